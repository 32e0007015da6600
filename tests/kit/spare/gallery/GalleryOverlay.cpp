/*
 * Keeps at most one overlay panel and turns what happens to it into text for the page and for a
 * driving test. Changing a setting only drops the panel; the next show() builds another from the
 * current settings. The panel's callbacks run through note(), which reports the line, logs it and
 * emits stateChanged, so that the page rereads the values computed from the panel.
 */
#include "GalleryOverlay.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "GalleryReport.h"

namespace quillet {

GalleryOverlay::GalleryOverlay(QQmlEngine& engine, DisplaySource& displays, Scheduler& scheduler, QObject* parent)
    : QObject(parent), engine_(engine), displays_(displays), scheduler_(scheduler) {}

GalleryOverlay::~GalleryOverlay() = default;

void GalleryOverlay::setInput(int input) {
    // Setting the same value again must not drop a panel that may be on screen.
    if (input_ == input) return;
    input_ = input;
    panel_.reset();
    emit settingsChanged();
    // Dropping the panel also changes shown, placed and regions, which are announced by this
    // signal and not by settingsChanged.
    emit stateChanged();
}

void GalleryOverlay::setPlacement(int placement) {
    if (placement_ == placement) return;
    placement_ = placement;
    panel_.reset();
    emit settingsChanged();
    emit stateChanged();
}

void GalleryOverlay::rebuild() {
    using P = OverlayPanel::Placement;
    // The anchor is passed as a function, so the panel reads the current anchor_ when it asks; it
    // is empty until setAnchor() is first called. A number other than 0 or 2 falls to the menu
    // bar.
    const P placement = placement_ == 0   ? P::below([this] { return anchor_; })
                        : placement_ == 2 ? P::notch()
                                          : P::belowMenuBar();
    // The cast is unchecked: the page's numbers have to match the enum's values.
    const auto input = OverlayPanel::Input(input_);
    const auto content = [this] {
        QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/KitGallery/OverlayContent.qml")));
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("gallery"), QVariant::fromValue(this)}, {QStringLiteral("input"), input_}});
        // A failed load is logged and the cast of null hands the panel a null item.
        if (!made) qWarning("%s", qPrintable(component.errorString()));
        return qobject_cast<QQuickItem*>(made);
    };
    panel_ = std::make_unique<OverlayPanel>(
        input, placement, placement_ == 0 ? OverlayPanel::Display::anchor() : OverlayPanel::Display::pointer(),
        OverlayPanel::Spaces::all, QSizeF(360, 200), content, displays_, scheduler_);
    panel_->setOnPointerInside([this](bool inside) {
        note(QStringLiteral("inside %1").arg(inside ? QStringLiteral("true") : QStringLiteral("false")));
    });
    panel_->setOnCancel([this] {
        note(QStringLiteral("cancel"));
        panel_->fadeOut();
    });
    panel_->setOnResignKey([this] { note(QStringLiteral("resign")); });
    // The window can change visibility after show() or fadeOut() has returned, so their own
    // signals aren't enough to keep shown up to date.
    connect(panel_->window(), &QWindow::visibleChanged, this, &GalleryOverlay::stateChanged);
}

void GalleryOverlay::show() {
    if (!panel_) rebuild();
    panel_->show(input_ == int(OverlayPanel::Input::keyboard));
    emit stateChanged();
}

void GalleryOverlay::fadeOut() {
    if (panel_) panel_->fadeOut();
    emit stateChanged();
}

void GalleryOverlay::hide() {
    if (panel_) panel_->hide();
    emit stateChanged();
}

void GalleryOverlay::fadeOutThenShow(int ms) {
    // Without a panel there is nothing to fade, and no show is scheduled either. If a setting
    // drops the panel during the wait, show() builds a new one.
    if (!panel_) return;
    panel_->fadeOut();
    scheduler_.after(std::chrono::milliseconds(ms), [this] { show(); });
}

void GalleryOverlay::regionClicked(const QString& name) { note(QStringLiteral("clicked %1").arg(name)); }

void GalleryOverlay::note(const QString& line) {
    gallery::report(line);
    log_.prepend(line);
    // Newest first, so the ninth line pushes out the oldest.
    if (log_.size() > 8) log_.removeLast();
    emit stateChanged();
}

QString GalleryOverlay::placed() const {
    if (!panel_ || !panel_->placed()) return QStringLiteral("Not placed yet");
    const QRectF f = panel_->placed()->frame;
    return QStringLiteral("%1 at %2, %3, %4 × %5")
        .arg(panel_->placed()->screen)
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height());
}

QStringList GalleryOverlay::regions() const {
    QStringList out;
    if (!panel_) return out;
    for (const QRectF& r : panel_->hitRegionOnScreen()) {
        out << QStringLiteral("%1, %2, %3 × %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

void GalleryOverlay::reportPlacement() const {
    if (!panel_) return;
    const QRect g = panel_->window()->geometry();
    gallery::report(QStringLiteral("overlay %1 %2 %3 %4 %5")
                        .arg(panel_->window()->winId())
                        .arg(g.x())
                        .arg(g.y())
                        .arg(g.width())
                        .arg(g.height()));
    for (const QRectF& r : panel_->hitRegionOnScreen()) {
        // Rounds outwards to whole units: a region from 10.4 to 30.6 is reported as starting at 10
        // and 21 wide.
        const QRect a = r.toAlignedRect();
        gallery::report(QStringLiteral("region %1 %2 %3 %4").arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height()));
    }
}

}  // namespace quillet
