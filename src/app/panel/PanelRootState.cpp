/*
 * Answers the panel's bindings by reading the app model on each getter call; no result is cached,
 * so a binding is right only if the matching signal is emitted when an input changes.
 * setAppModel() swaps the model: it drops the old connections, lets attach() make new ones, brings
 * the question bar into line and then emits the signals. Deletions go round in a loop: the model's
 * pending item fills the bar through syncQuestion(), and the bar's answer goes back to the model.
 * Model, commands and appearance are held in QPointers and may be destroyed first, so each use
 * checks for null.
 */
#include "app/panel/PanelRootState.h"

#include "app/model/ConfirmationToastTexts.h"
#include "app/model/QuickEntryModelPort.h"
#include "app/panel/AccessPrompt.h"
#include "app/panel/PanelMode.h"
#include "app/panel/PanelScreens.h"
#include "calendar/CalendarStore.h"
#include "editing/EventDateTexts.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/workspace/FolderOpener.h"

namespace quillet {

namespace {

// Compared only with the key that Defaults::changed reports. The values are read elsewhere,
// through storedPanelTheme() and panelAppearance(), so a key renamed there must be renamed here
// too or the panel stops following it live.
const QString kPanelThemeKey = QStringLiteral("panelTheme");
const QString kPanelModeKey = QStringLiteral("panelMode");

}  // namespace

PanelRootState::PanelRootState(QObject* parent) : QObject(parent) {
    // The bar is a member and outlives each model, so these two connections are made once and kept
    // out of connections_. They look model_ up when the answer comes, which sends it to the
    // current model.
    connect(&question_, &QuestionBar::answered, this, [this](EditAnswer answer) {
        if (model_) model_->confirmDeletion(answer);
    });
    connect(&question_, &QuestionBar::dismissed, this, [this] {
        if (model_) model_->cancelDeletion();
    });
}

PanelRootState::~PanelRootState() {
    // QObject's own destructor would also disconnect, but it runs after the members are gone.
    // Cutting the connections here keeps a late signal from reaching a lambda that uses question_.
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    disconnect(appearanceConnection_);
}

QObject* PanelRootState::appModelObject() const { return model_.data(); }
// An object of another type casts to null and so clears the model, just as setting null does.
void PanelRootState::setAppModelObject(QObject* model) { setAppModel(qobject_cast<AppModel*>(model)); }

void PanelRootState::setAppModel(AppModel* model) {
    if (model == model_) return;
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
    model_ = model;
    if (model_) attach();
    // Comes before the signals, so that a handler reading the question finds the new model's one.
    // Without a model it clears what the old one left pending.
    syncQuestion();
    emit appModelChanged();
    emit screenChanged();
    emit themeChanged();
    emit overlayChanged();
}

void PanelRootState::attach() {
    AppModel* model = model_.data();
    // Each connection is recorded because the senders differ: the store, the defaults and the
    // quick entry are objects of their own, so disconnecting from the model alone would leave the
    // others firing after a swap.
    connections_ << connect(&model->store(), &CalendarStore::accessChanged, this, &PanelRootState::screenChanged);
    connections_ << connect(model, &AppModel::routeChanged, this, &PanelRootState::screenChanged);
    // The bar is filled before overlayChanged, so that it already has its question when the
    // overlay switches to it.
    connections_ << connect(model, &AppModel::pendingDeletionChanged, this, [this] {
        syncQuestion();
        emit overlayChanged();
    });
    connections_ << connect(&model->defaults(), &Defaults::changed, this, [this](const QString& key) {
        if (key == kPanelThemeKey || key == kPanelModeKey) emit themeChanged();
    });
    // Only the port offers a model with a confirmation signal. With another kind of quick entry
    // nothing is connected, and refreshConfirmation() has to be called after a change.
    if (auto* port = dynamic_cast<QuickEntryModelPort*>(&model->quickEntry())) {
        connections_ << connect(&port->model(), &QuickEntryModel::confirmationChanged, this,
                                &PanelRootState::overlayChanged);
    }
}

void PanelRootState::setCommands(QObject* commands) {
    if (commands == commands_) return;
    commands_ = commands;
    emit commandsChanged();
}

QObject* PanelRootState::appearanceObject() const { return appearance_.data(); }

void PanelRootState::setAppearanceObject(QObject* appearance) {
    auto* next = qobject_cast<Appearance*>(appearance);
    if (next == appearance_) return;
    // The old appearance may live on elsewhere, so its changes are cut off before it is replaced.
    // On the first call the connection is still empty and disconnecting it does nothing.
    disconnect(appearanceConnection_);
    appearance_ = next;
    if (next) appearanceConnection_ = connect(next, &Appearance::darkModeChanged, this, &PanelRootState::themeChanged);
    emit appearanceChanged();
    emit themeChanged();
}

void PanelRootState::syncQuestion() {
    std::optional<EditQuestion> question;
    // With no model or nothing pending the optional stays empty, which takes the question off the
    // bar.
    if (model_ && model_->pendingDeletion()) question = AgendaScreen::deletionQuestion(*model_->pendingDeletion());
    question_.setQuestion(question);
}

// ---- screens ------------------------------------------------------------------------------------

int PanelRootState::screen() const {
    if (!model_) return int(PanelScreen::accessPrompt);
    return int(PanelRootView::screen(model_->store().access(), model_->route().kind()));
}

int PanelRootState::routeScreen() const {
    const AppModel::Route::Kind route = model_ ? model_->route().kind() : AppModel::Route::Kind::agenda;
    // Access is passed as granted whatever it really is. With access denied and an event editor as
    // the route, screen() gives 0 while this gives 2.
    return int(PanelRootView::screen(CalendarAccess::granted, route));
}

bool PanelRootState::hasShortcuts() const {
    return model_ && PanelRootView::hasShortcuts(model_->store().access());
}

QString PanelRootState::routeTitle() const {
    if (!model_) return {};
    const AppModel::Route& route = model_->route();
    if (const AgendaEvent* event = route.detailEvent()) return event->title();
    if (const EventEditSession* editor = route.eventEditor()) return editor->event.title();
    if (const ReminderEditSession* editor = route.reminderEditor()) return editor->reminder.title;
    return {};
}

QString PanelRootState::backTitle() const {
    if (!model_) return {};
    const AppModel::Route& route = model_->route();
    // Stays invalid on the agenda, and for a reminder without a due date; the title is then empty.
    // An editor opened from the detail returns before the day matters.
    QDateTime day;
    if (const AgendaEvent* event = route.detailEvent()) day = event->start;
    if (const EventEditSession* editor = route.eventEditor()) {
        if (editor->opensDetails) return QStringLiteral("Details");
        day = editor->event.start;
    }
    if (const ReminderEditSession* editor = route.reminderEditor()) day = editor->reminder.due;
    if (!day.isValid()) return {};
    return relativeDayLabel(day, model_->scheduler().clock().now(), model_->calendar());
}

// ---- theme --------------------------------------------------------------------------------------

PanelTheme PanelRootState::panelTheme() const {
    return model_ ? storedPanelTheme(model_->defaults()) : PanelTheme::glass;
}

ColorScheme PanelRootState::colorScheme() const {
    const bool desktopDark = appearance_ && appearance_->darkMode();
    // No preferences can be read without a model, so the desktop's scheme decides alone; a missing
    // appearance counts as light.
    if (!model_) return desktopDark ? ColorScheme::dark : ColorScheme::light;
    return panelColorScheme(panelAppearance(panelTheme(), model_->defaults()), desktopDark);
}

QString PanelRootState::theme() const { return rawValue(panelTheme()); }
bool PanelRootState::dark() const { return colorScheme() == ColorScheme::dark; }
QColor PanelRootState::glassColor() const { return PanelSurface::glass(colorScheme()); }

// The list takes surface() and the header previewSurface(). The two differ only for the darkList
// theme.
std::optional<PanelThemeSurface> PanelRootState::listSurface() const { return surface(panelTheme(), colorScheme()); }
std::optional<PanelThemeSurface> PanelRootState::headerSurface() const {
    return previewSurface(panelTheme(), colorScheme());
}

QColor PanelRootState::listColor() const { return PanelSurface::fill(listSurface()); }
// A surface can bring its own scheme, so this may differ from dark(). With darkList in a light
// panel, dark() is false, listDark() true and headerDark() false; content must follow the flag of
// the area it is drawn on.
bool PanelRootState::listDark() const {
    return PanelSurface::colorScheme(listSurface(), colorScheme()) == ColorScheme::dark;
}
QColor PanelRootState::headerColor() const { return PanelSurface::fill(headerSurface()); }
bool PanelRootState::headerDark() const {
    return PanelSurface::colorScheme(headerSurface(), colorScheme()) == ColorScheme::dark;
}
double PanelRootState::dividerOpacity() const { return AgendaScreen::headerDividerOpacity(panelTheme(), colorScheme()); }
double PanelRootState::headerCornerRadius() const { return AgendaScreen::headerBottomCornerRadius(panelTheme()); }
QColor PanelRootState::backdropColor() const { return AgendaScreen::backdropColor(panelTheme(), colorScheme()); }

// ---- access prompt ------------------------------------------------------------------------------

namespace {
// Without a model the texts are those for access not yet determined, which matches screen()
// showing the prompt in that state.
AccessPromptContent promptContent(const AppModel* model) {
    return PermissionView::content(model ? model->store().access() : CalendarAccess::notDetermined);
}
}  // namespace

QString PanelRootState::promptTitle() const { return promptContent(model_).title; }
QString PanelRootState::promptMessage() const { return promptContent(model_).message; }
QString PanelRootState::promptButtonTitle() const { return promptContent(model_).buttonTitle; }

void PanelRootState::performPromptAction() {
    if (!model_) return;
    // The action is worked out again at the click, so it fits the access of that moment even if
    // the button was drawn for an earlier one.
    PermissionView::perform(promptContent(model_).action, *model_, workspace::FolderOpener());
}

// ---- the agenda's foot --------------------------------------------------------------------------

int PanelRootState::overlay() const {
    return int(AgendaScreen::overlay(model_ && model_->pendingDeletion().has_value(), hasConfirmation()));
}

bool PanelRootState::hasConfirmation() const {
    return model_ && model_->quickEntry().confirmation().has_value();
}

QString PanelRootState::toastHeadline() const {
    if (!model_) return {};
    const std::optional<QuickEntryConfirmation> confirmation = model_->quickEntry().confirmation();
    return confirmation ? ConfirmationToast::headline(confirmation->title) : QString();
}

QString PanelRootState::toastDetail() const {
    if (!model_) return {};
    const std::optional<QuickEntryConfirmation> confirmation = model_->quickEntry().confirmation();
    return confirmation ? ConfirmationToast::detailLine(*confirmation, model_->calendar()) : QString();
}

QString PanelRootState::toastUndoTitle() const { return ConfirmationToast::undoTitle(); }

void PanelRootState::undoConfirmation() {
    if (!model_) return;
    const std::optional<QuickEntryConfirmation> confirmation = model_->quickEntry().confirmation();
    // With no confirmation left there is nothing to undo, and the focus stays where it is.
    if (!confirmation) return;
    model_->quickEntry().undoConfirmation(confirmation->id);
    model_->requestFocus();
    // Needed for a quick entry without a signal. With the port it can notify a second time, which
    // only makes the bindings read again.
    refreshConfirmation();
}

void PanelRootState::cancelDeletion() {
    if (model_) model_->cancelDeletion();
}

void PanelRootState::refreshConfirmation() { emit overlayChanged(); }

// ---- shortcuts and links ------------------------------------------------------------------------

QVariantList PanelRootState::shortcuts() const {
    QVariantList list;
    for (const PanelShortcut shortcut : allPanelShortcuts) {
        // The key is upper-cased for the sequence: "t" becomes "Ctrl+T", while "[" stays as it is.
        // The number stored last is what triggerShortcut() takes back.
        list << QVariantMap{{QStringLiteral("title"), PanelShortcuts::title(shortcut)},
                            {QStringLiteral("sequence"), QStringLiteral("Ctrl+") + PanelShortcuts::key(shortcut).toUpper()},
                            {QStringLiteral("shortcut"), int(shortcut)}};
    }
    return list;
}

void PanelRootState::triggerShortcut(int shortcut) {
    // The size of the array bounds the cast: six entries allow 0 to 5. This holds while the array
    // lists each enumerator, so a new shortcut has to be added to both.
    if (!model_ || shortcut < 0 || shortcut >= int(allPanelShortcuts.size())) return;
    QPointer<QObject> commands = commands_;
    AppModel* model = model_.data();
    PanelShortcuts::trigger(
        PanelShortcut(shortcut), *model, [model] { model->soundAlert(); },
        [commands] {
            // Runs after the panel has been dismissed, which may have destroyed the commands
            // object; the QPointer then makes this a no-op. The method is found by name at run
            // time, so renaming openSettings() there breaks this without a compile error.
            if (commands) QMetaObject::invokeMethod(commands, "openSettings");
        });
}

void PanelRootState::quit() {
    if (model_ && model_->hasUnsavedEdits()) {
        model_->soundAlert();
        return;
    }
    if (commands_) QMetaObject::invokeMethod(commands_, "quit");
}

void PanelRootState::openURL(const QUrl& url) {
    if (!model_) return;
    if (PanelRootView::openURL(*model_, url)) return;
    // The workspace opener holds the scheme allow-list: anything else is
    // refused and logged there. A link that opens nothing sounds the alert,
    // as a failed action on an agenda row does.
    model_->openInWorkspace()(url, [model = model_](bool opened) {
        // The captured model is a QPointer copy, because the result may arrive after the model is
        // gone; the alert is then left out.
        if (!opened && model) model->soundAlert();
    });
}

}  // namespace quillet
