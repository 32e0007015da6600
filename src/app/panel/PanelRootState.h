#pragma once

// The panel root view's window on the app model, for QML: which screen it
// shows (by calendar access and route), the chosen theme's surfaces in the
// panel's colour scheme (following "panelTheme", "panelMode" and the
// desktop's scheme live), the access prompt's texts and action, what sits
// over the agenda's foot (the delete question before the quick-entry
// toast), the hidden Ctrl shortcuts and the links opened inside the panel.
//
//   PanelRootState { id: state; appModel: root.appModel; commands: root.commands }
//
// All the rules live in PanelScreens, PanelTheme, PanelMode, AccessPrompt
// and ConfirmationToastTexts; this class only follows their inputs and
// notifies when a result may have changed.

#include "app/model/AppModel.h"
#include "app/panel/PanelTheme.h"
#include "editing/QuestionBar.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace quillet {

class Appearance;

class PanelRootState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppModel.
    Q_PROPERTY(QObject* appModel READ appModelObject WRITE setAppModelObject NOTIFY appModelChanged)
    // The app's commands (openSettings()), or null.
    Q_PROPERTY(QObject* commands READ commands WRITE setCommands NOTIFY commandsChanged)
    // The desktop's appearance (its dark mode), or null for a light desktop.
    Q_PROPERTY(QObject* appearance READ appearanceObject WRITE setAppearanceObject NOTIFY appearanceChanged)

    // ---- screens ----
    // A PanelScreen: 0 access prompt, 1 agenda, 2 event (detail or editor),
    // 3 reminder editor.
    Q_PROPERTY(int screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(bool hasShortcuts READ hasShortcuts NOTIFY screenChanged)
    // The screen of the route alone, as it shows once access is granted
    // (what the screens fade from or to while the prompt comes or goes).
    Q_PROPERTY(int routeScreen READ routeScreen NOTIFY screenChanged)
    // The route's item, for the detail and editor screens: its title, and
    // the back button's text ("Details" in an editor opened from the
    // detail, else the item's day named relative to today: "Today",
    // "Tomorrow", a weekday within six days, else day and month).
    Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY screenChanged)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY screenChanged)

    // ---- theme ----
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    // The scheme the panel is drawn in.
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    // The window's washed glass in that scheme.
    Q_PROPERTY(QColor glassColor READ glassColor NOTIFY themeChanged)
    // The main area's surface (list, detail, editors, prompt).
    Q_PROPERTY(bool hasListSurface READ hasListSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor listColor READ listColor NOTIFY themeChanged)
    Q_PROPERTY(bool listDark READ listDark NOTIFY themeChanged)
    // The agenda header's surface (quick entry and month grid).
    Q_PROPERTY(bool hasHeaderSurface READ hasHeaderSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor headerColor READ headerColor NOTIFY themeChanged)
    Q_PROPERTY(bool headerDark READ headerDark NOTIFY themeChanged)
    Q_PROPERTY(double dividerOpacity READ dividerOpacity NOTIFY themeChanged)
    Q_PROPERTY(double headerCornerRadius READ headerCornerRadius NOTIFY themeChanged)
    Q_PROPERTY(QColor backdropColor READ backdropColor NOTIFY themeChanged)

    // ---- access prompt ----
    Q_PROPERTY(QString promptTitle READ promptTitle NOTIFY screenChanged)
    Q_PROPERTY(QString promptMessage READ promptMessage NOTIFY screenChanged)
    Q_PROPERTY(QString promptButtonTitle READ promptButtonTitle NOTIFY screenChanged)

    // ---- the agenda's foot ----
    // An AgendaOverlay: 0 none, 1 the delete question, 2 the toast.
    Q_PROPERTY(int overlay READ overlay NOTIFY overlayChanged)
    // The delete question (a QuestionBar), pending while an item waits.
    Q_PROPERTY(QObject* deleteQuestion READ deleteQuestionObject CONSTANT)
    Q_PROPERTY(bool hasConfirmation READ hasConfirmation NOTIFY overlayChanged)
    Q_PROPERTY(QString toastHeadline READ toastHeadline NOTIFY overlayChanged)
    Q_PROPERTY(QString toastDetail READ toastDetail NOTIFY overlayChanged)
    Q_PROPERTY(QString toastUndoTitle READ toastUndoTitle CONSTANT)

    // ---- shortcuts ----
    // One map per hidden button: "title", "sequence" (Ctrl in place of
    // Command: "Ctrl+T") and "shortcut" (the PanelShortcut to trigger).
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)

public:
    explicit PanelRootState(QObject* parent = nullptr);
    ~PanelRootState() override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QObject* appModelObject() const;
    void setAppModelObject(QObject* model);
    QObject* commands() const { return commands_; }
    void setCommands(QObject* commands);
    QObject* appearanceObject() const;
    void setAppearanceObject(QObject* appearance);

    int screen() const;
    bool hasShortcuts() const;
    int routeScreen() const;
    QString routeTitle() const;
    QString backTitle() const;

    QString theme() const;
    bool dark() const;
    QColor glassColor() const;
    bool hasListSurface() const { return listSurface().has_value(); }
    QColor listColor() const;
    bool listDark() const;
    bool hasHeaderSurface() const { return headerSurface().has_value(); }
    QColor headerColor() const;
    bool headerDark() const;
    double dividerOpacity() const;
    double headerCornerRadius() const;
    QColor backdropColor() const;
    PanelTheme panelTheme() const;
    ColorScheme colorScheme() const;

    QString promptTitle() const;
    QString promptMessage() const;
    QString promptButtonTitle() const;

    int overlay() const;
    QuestionBar& deleteQuestion() { return question_; }
    QObject* deleteQuestionObject() { return &question_; }
    bool hasConfirmation() const;
    QString toastHeadline() const;
    QString toastDetail() const;
    QString toastUndoTitle() const;

    QVariantList shortcuts() const;

    // The access prompt's button.
    Q_INVOKABLE void performPromptAction();
    // The toast's "Undo": undoes the addition and gives the quick-entry
    // field the focus again.
    Q_INVOKABLE void undoConfirmation();
    // The invisible "Cancel" behind the question bar (Escape).
    Q_INVOKABLE void cancelDeletion();
    // A hidden shortcut button (a PanelShortcut).
    Q_INVOKABLE void triggerShortcut(int shortcut);
    // Ctrl+Q: quits through the app's commands, but sounds the alert instead
    // while an editor holds unsaved edits.
    Q_INVOKABLE void quit();
    // A link opened inside the panel: a meeting link closes the panel and
    // joins; any other link goes to the desktop through the URL allow-list
    // and the panel stays open; a link that is refused or that no
    // application takes sounds the alert.
    Q_INVOKABLE void openURL(const QUrl& url);
    // Reads the quick entry's confirmation again (it has no signal of its
    // own when it is not the real quick-entry model).
    Q_INVOKABLE void refreshConfirmation();

signals:
    void appModelChanged();
    void commandsChanged();
    void appearanceChanged();
    void screenChanged();
    void themeChanged();
    void overlayChanged();

private:
    void attach();
    void syncQuestion();
    std::optional<PanelThemeSurface> listSurface() const;
    std::optional<PanelThemeSurface> headerSurface() const;

    QPointer<AppModel> model_;
    QPointer<QObject> commands_;
    QPointer<Appearance> appearance_;
    QList<QMetaObject::Connection> connections_;
    QMetaObject::Connection appearanceConnection_;
    QuestionBar question_;
};

}  // namespace quillet
