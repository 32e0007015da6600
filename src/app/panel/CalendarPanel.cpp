#include "app/panel/CalendarPanel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/model/AppModel.h"
#include "app/panel/PanelKeys.h"
#include "calendar/CalendarStore.h"
#include "kit/UndoManager.h"
#include "platform/format/DateFormatter.h"
#include "platform/windowing/X11DesktopState.h"

namespace quillet {

QString panelDateTitle(const QDateTime& now) {
    return format::formatDate(now, QStringLiteral("EEEEMMMMd"));
}

QStringList panelEventLines(const AppModel& model, int limit) {
    QStringList lines;
    const QDateTime now = model.now();
    for (const AgendaEvent& event : model.store().events(now)) {
        if (lines.size() >= limit) break;
        if (event.isCancelled() || (!event.isAllDay() && event.end <= now)) continue;
        const QString when = event.isAllDay() ? QStringLiteral("All day")
                                            : format::formatDate(event.start, QStringLiteral("jm"));
        lines << when + QStringLiteral("  ") + event.title();
    }
    return lines;
}

QRegion panelShape(const QSize& size, int radius) {
    if (size.isEmpty()) return {};
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(), size), radius, radius);
    return QRegion(outline.toFillPolygon().toPolygon());
}

CalendarPanel::CalendarPanel(AppModel& model, QQmlEngine* engine, QWindow* parent)
    : QQuickView(engine, parent), model_(model) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QStringLiteral("Quillet"));
    setColor(Qt::transparent);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setSource(QUrl(QStringLiteral("qrc:/Quillet/App/Panel/PanelRoot.qml")));
    connect(this, &QQuickWindow::frameSwapped, this, &CalendarPanel::preparedFrame, Qt::QueuedConnection);
    connect(this, &QWindow::activeChanged, this, [this] {
        if (!isActive() && ordered_ && isVisible()) emit resignedActive();
        emit typingTargetChanged();
    });
    connect(this, &QQuickWindow::activeFocusItemChanged, this, &CalendarPanel::typingTargetChanged);
    refreshContent();
}

CalendarPanel::~CalendarPanel() {
    if (animation_) animation_->stop();
}

void CalendarPanel::refreshContent() {
    QQuickItem* root = rootObject();
    if (!root) return;
    root->setProperty("appModel", QVariant::fromValue<QObject*>(&model_));
}

void CalendarPanel::prepare(const QSize& size) {
    if (prepared_ || isVisible() || size.isEmpty()) return;
    prepared_ = true;
    preparing_ = true;
    preparedFrames_ = 0;
    // The first frame of a window builds its scene graph, its graphics
    // context and pipelines and its glyphs (with a software renderer a
    // quarter of a second): drawn here, where no screen shows it, without
    // the window manager placing, framing or focusing it.
    shownFlags_ = flags();
    setFlags(shownFlags_ | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens |= screen->geometry();
    setGeometry(QRect(screens.topLeft() - QPoint(size.width() + 100, size.height() + 100), size));
    setOpacity(1.0);
    if (QQuickItem* root = rootObject()) root->setOpacity(1.0);
    show();
    // A platform that never draws a window off its screens leaves nothing
    // mapped for long.
    QTimer::singleShot(kPreparationLimit, this, &CalendarPanel::endPreparation);
}

void CalendarPanel::preparedFrame() {
    if (!preparing_) return;
    // Fully opaque content and content faded in part take different
    // pipelines; what the first frame asked for (the canvases' pictures)
    // comes with the next.
    ++preparedFrames_;
    if (preparedFrames_ == 2) {
        if (QQuickItem* root = rootObject()) root->setOpacity(0.5);
    }
    if (preparedFrames_ < 4) {
        update();
        return;
    }
    endPreparation();
}

void CalendarPanel::endPreparation() {
    if (!preparing_) return;
    preparing_ = false;
    hide();
    setFlags(shownFlags_);
    if (QQuickItem* root = rootObject()) root->setOpacity(1.0);
}

void CalendarPanel::setCommands(QObject* commands) {
    if (QQuickItem* root = rootObject()) root->setProperty("commands", QVariant::fromValue<QObject*>(commands));
}

void CalendarPanel::setAppearance(QObject* appearance) {
    if (QQuickItem* root = rootObject()) root->setProperty("appearance", QVariant::fromValue<QObject*>(appearance));
}

void CalendarPanel::setPanelFrame(const QRectF& frame) {
    endPreparation();
    setGeometry(frame.toAlignedRect());
}

void CalendarPanel::setPanelOpacity(qreal opacity) {
    endPreparation();
    applyOpacity(opacity);
}

void CalendarPanel::applyOpacity(qreal opacity) {
    if (composited_) {
        setOpacity(opacity);
    } else if (QQuickItem* root = rootObject()) {
        root->setOpacity(opacity);
    }
}

qreal CalendarPanel::currentOpacity() const {
    if (composited_) return opacity();
    const QQuickItem* root = rootObject();
    return root ? root->opacity() : 1.0;
}

void CalendarPanel::updateShape() {
    setMask(composited_ ? QRegion() : panelShape(size(), kCornerRadius));
}

void CalendarPanel::activatePanel() {
    endPreparation();
    ordered_ = true;
    refreshContent();
    if (!isVisible()) {
        // A compositing manager may have come or gone since the last
        // opening: the opacity moves to the side now in use, the other
        // stays opaque.
        const qreal opacity = currentOpacity();
        composited_ = hasCompositingManager();
        setOpacity(1.0);
        if (QQuickItem* root = rootObject()) root->setOpacity(1.0);
        applyOpacity(opacity);
        updateShape();
        markOnEveryDesktop(*this);
    }
    show();
    raise();
    requestActivate();
}

void CalendarPanel::animatePanel(const PanelAnimation& animation) {
    if (animation_) animation_->stop();  // which deletes it
    auto* run = new QVariantAnimation(this);
    const qreal fromOpacity = currentOpacity();
    const QRect fromFrame = geometry();
    const std::optional<QRect> toFrame =
        animation.frame ? std::optional<QRect>(animation.frame->toAlignedRect()) : std::nullopt;
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    run->setDuration(int(animation.duration.count()));
    run->setEasingCurve(animation.easing);
    connect(run, &QVariantAnimation::valueChanged, this,
            [this, run, fromOpacity, fromFrame, toFrame, animation](const QVariant& v) {
        const qreal t = v.toReal();
        applyOpacity(fromOpacity + (animation.opacity - fromOpacity) * t);
        if (toFrame) {
            // The corner and the size are rounded each on its own: a slide
            // keeps the window's size, where a rectangle aligned outwards
            // would make it a pixel larger between whole pixels, to be laid
            // out and drawn at a second size on every opening.
            const QPointF corner = QPointF(fromFrame.topLeft()) + QPointF(toFrame->topLeft() - fromFrame.topLeft()) * t;
            const QSizeF size = QSizeF(fromFrame.size()) + QSizeF(toFrame->size() - fromFrame.size()) * t;
            const QRect frame(corner.toPoint(), size.toSize());
            if (run == opening_ && slideHeld_) {
                heldFrame_ = frame;
            } else {
                setGeometry(frame);
            }
        }
    });
    animation_ = run;
    // Until the window manager has mapped the window, moves are lost to its
    // own placement: an opening moves the window once it is on screen, from
    // where the slide would stand by then. The animation runs from now all
    // the same, so that its clock is going by the first frame.
    if (!isExposed()) {
        opening_ = run;
        openingSince_.start();
        slideHeld_ = true;
        heldFrame_.reset();
    }
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

void CalendarPanel::orderOutPanel() {
    ordered_ = false;
    if (animation_) animation_->stop();
    slideHeld_ = false;
    heldFrame_.reset();
    hide();
}

bool CalendarPanel::takesTyping() const { return isActive() && activeFocusItem(); }

QQuickItem* CalendarPanel::focusedItem() const {
    QQuickItem* item = contentItem();
    while (item && item->isFocusScope() && item->scopedFocusItem()) item = item->scopedFocusItem();
    return item == contentItem() ? nullptr : item;
}

bool CalendarPanel::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    // Keys typed before the panel opened reach it while the window manager
    // withholds the focus from it: they go to the item that has the focus
    // inside, which an inactive window otherwise leaves without keys.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !isActive()) {
        if (QQuickItem* item = focusedItem()) {
            QCoreApplication::sendEvent(item, event);
            return true;
        }
    }
    // The first exposure lets the slide move the window, to where it
    // stands by now (its end, when it is over). A frame drawn for an
    // exposure does not step the animations: before each, the opening
    // catches up with the time since the showing, so that every frame shows
    // the panel as far faded in as that says.
    if (event->type() == QEvent::Expose && isExposed()) {
        if (slideHeld_) {
            slideHeld_ = false;
            if (heldFrame_) setGeometry(*std::exchange(heldFrame_, std::nullopt));
        }
        if (opening_) {
            const int since = int(std::min<qint64>(openingSince_.elapsed(), opening_->duration()));
            if (since > opening_->currentTime()) opening_->setCurrentTime(since);
        }
    }
    const bool handled = QQuickView::event(event);
    if (event->type() == QEvent::Resize && !composited_) updateShape();
    return handled;
}

// Edit commands that no focused field takes go to the highlighted item or
// the app's undo history.
bool CalendarPanel::handleKey(QKeyEvent* key) {
    const std::optional<EditAction> action =
        panelEditAction(PanelKeyPress{key->key(), key->modifiers()});
    if (!action) return false;
    QQuickItem* focus = activeFocusItem();
    const QString kind = focus ? QString::fromLatin1(focus->metaObject()->className()) : QString();
    EditFocus state;
    state.isTextField = kind.contains(QLatin1String("TextInput")) || kind.contains(QLatin1String("TextEdit"));
    if (state.isTextField) {
        state.hasSelection = !focus->property("selectedText").toString().isEmpty();
        state.canUndo = focus->property("canUndo").toBool();
        state.canRedo = focus->property("canRedo").toBool();
    }
    switch (editTarget(*action, state)) {
    case EditTarget::focusedField:
        return false;
    case EditTarget::selectedItem:
        return model_.copyCurrentItem();
    case EditTarget::undoManager:
        if (UndoManager* undo = model_.undoManager()) {
            if (*action == EditAction::undo) undo->undo();
            else if (*action == EditAction::redo) undo->redo();
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace quillet
