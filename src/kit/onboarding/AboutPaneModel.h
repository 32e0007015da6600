#pragma once

// The about pane's state: who the program is (its name and version line, the
// rights notice), the links the program gives, and the acknowledged works.
// A click on the version line copies the whole line ("Version 2.3 (41)"),
// gives selection feedback and shows "Copied" until 1.4 s after the last
// click. Links open only through the workspace's allow-list of schemes.
//
// The acknowledgements are the ".txt" files of one folder (the program's
// ":/Quillet/Acknowledgements"), each listed by its file name without the
// last extension, ordered as titles are (case ignored, digits by value). A
// text that is not UTF-8 is listed with an empty page.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>

#include "kit/FeedbackEvent.h"
#include "kit/onboarding/HeroArtwork.h"
#include "platform/app/Scheduler.h"

namespace quillet {

struct AboutLink {
    QString title;
    QUrl url;
};

struct Acknowledgement {
    QString name;
    QString path;
    bool operator==(const Acknowledgement&) const = default;

    // The works in `folder`, sorted by name.
    static QList<Acknowledgement> loadAll(const QString& folder = QStringLiteral(":/Quillet/Acknowledgements"));
    // The file's text; empty when it cannot be read or is not UTF-8.
    static QString text(const QString& path);
};

class AboutPaneModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AboutPaneModel)
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    // The program's icon, as the hero draws it.
    Q_PROPERTY(quillet::HeroArtwork* icon READ icon CONSTANT)
    Q_PROPERTY(QString versionString READ versionString CONSTANT)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY copiedChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString rightsNotice READ rightsNotice CONSTANT)
    Q_PROPERTY(bool showsLinksSection READ showsLinksSection CONSTANT)
    Q_PROPERTY(QStringList linkTitles READ linkTitles CONSTANT)
    Q_PROPERTY(QStringList acknowledgementNames READ acknowledgementNames CONSTANT)

public:
    static constexpr std::chrono::milliseconds kCopiedHold{1400};

    // The program's own values; any may be empty.
    struct Info {
        QString displayName;
        QString name;
        QString shortVersion;
        QString buildVersion;
        QString rightsNotice;
    };

    struct Services {
        Scheduler& scheduler;
        // Puts plain text on the clipboard; the workspace's clipboard when empty.
        std::function<void(const QString& text)> copy;
        // Opens a link; the workspace's URL opener (its allow-list) when empty.
        std::function<void(const QUrl& url)> openUrl;
        // Feedback; the kit's when empty.
        std::function<void(FeedbackEvent event)> feedback;
    };

    AboutPaneModel(Info info, QList<AboutLink> links, QList<Acknowledgement> acknowledgements, Services services,
                   QObject* parent = nullptr);
    ~AboutPaneModel() override;

    // The display name, else the name, else the process's application name.
    QString appName() const;
    HeroArtwork* icon() const { return icon_; }
    // "Version <short> (<build>)", "—" standing in for either.
    QString versionString() const;
    QString versionLabel() const { return copied_ ? QStringLiteral("Copied") : versionString(); }
    bool copied() const { return copied_; }
    QString rightsNotice() const { return info_.rightsNotice; }
    // Links, acknowledgements or a rights notice.
    bool showsLinksSection() const;
    QStringList linkTitles() const;
    QStringList acknowledgementNames() const;
    const QList<Acknowledgement>& acknowledgements() const { return acknowledgements_; }

    Q_INVOKABLE void copyVersion();
    // The pane left the window: it shows the version line again when it is back.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void openLink(int index) const;
    Q_INVOKABLE QString acknowledgementText(int index) const;

signals:
    void copiedChanged();

private:
    Info info_;
    QList<AboutLink> links_;
    QList<Acknowledgement> acknowledgements_;
    Services services_;
    HeroArtwork* icon_;
    bool copied_ = false;
    TimerToken reset_ = 0;
};

}  // namespace quillet
