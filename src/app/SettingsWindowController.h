#pragma once

// The one settings window of the program. It is made on the first request
// and kept for the program's life; each request shows it on the screen under
// the pointer and brings it forward. A second launch of the program brings an
// open settings window back instead of dropping down the panel.

#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;

namespace quillet {

class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QSize size;
        int minimumHeight = 0;
        QString source;                  // the content's QML file
        QVariantMap initialProperties;   // handed to the content's root object
    };

    // The window the program keeps: "Settings", 700 × 600, at least 460 high,
    // showing the settings view.
    static Options settingsOptions(QVariantMap initialProperties);

    SettingsWindowController(QQmlEngine& engine, Options options, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Makes the content if it is not there yet, restores a minimised window,
    // centres it on the screen under the pointer when it was closed, shows it
    // and asks for the focus.
    void show();

    // The answer to a re-open request: an open window is brought forward and
    // the answer is true; a minimised one is restored and the answer is false;
    // with no window to bring back `fallback` runs and the answer is false.
    bool handleReopen(const std::function<void()>& fallback);

    QQuickView* window() const { return window_.get(); }  // none before the first show
    const Options& options() const { return options_; }

private:
    void ensureWindow();

    QQmlEngine& engine_;
    Options options_;
    std::unique_ptr<QQuickView> window_;
};

}  // namespace quillet
