#pragma once

// The program-wide commands that views and menus offer: the settings and
// about windows, the calendar application, quitting and showing a waiting
// update. The app delegate owns the one instance and installs the handlers;
// the status menu and the panel's own menu call the same object, so every
// opener shares one settings window.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace quillet {

class AppCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app delegate makes the one command set.")
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY canOpenSettingsChanged)
    Q_PROPERTY(QString pendingUpdateVersion READ pendingUpdateVersion NOTIFY pendingUpdateVersionChanged)
public:
    struct Handlers {
        std::function<void()> openSettings = {};     // none: no settings window
        std::function<void()> openAbout = {};        // none: no about page
        std::function<void()> openCalendarApp = {};  // none: nothing to open
        std::function<void()> quit = {};             // none: QCoreApplication::quit
        // Shows the waiting update (the update service's check, which
        // brings it forward); none while the program has no update service.
        std::function<void()> installUpdate = {};
        // Closes the panel before another application takes over.
        std::function<void()> dismissPanel = {};
    };

    explicit AppCommands(QObject* parent = nullptr);
    ~AppCommands() override;

    void setHandlers(Handlers handlers);

    bool canOpenSettings() const;
    // The version of an update that was found and waits to be seen; empty
    // when there is none.
    QString pendingUpdateVersion() const { return pendingUpdateVersion_; }
    void setPendingUpdateVersion(const QString& version);

    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openAbout();
    Q_INVOKABLE void openCalendarApp();
    Q_INVOKABLE void quit();
    // Does nothing while no update waits.
    Q_INVOKABLE void installUpdate();

signals:
    void canOpenSettingsChanged();
    void pendingUpdateVersionChanged();

private:
    Handlers handlers_;
    QString pendingUpdateVersion_;
};

}  // namespace quillet
