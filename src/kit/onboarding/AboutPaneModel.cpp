/*
 * Supplies the about pane with its texts, links and acknowledged works, and carries out its
 * clicks. loadAll lists the works without reading them; a text is read only when
 * acknowledgementText asks for it by index. A click on the version line sets `copied_` and starts
 * a timer that clears it, which leave() can do earlier. Copying, opening and feedback go through
 * the functions in `services_` where they are set.
 */
#include "kit/onboarding/AboutPaneModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "kit/Feedback.h"
#include "platform/format/TitleCollator.h"
#include "platform/workspace/Clipboard.h"
#include "platform/workspace/UrlOpener.h"

namespace quillet {
namespace {

const QString kMissing = QStringLiteral("—");

}  // namespace

QList<Acknowledgement> Acknowledgement::loadAll(const QString& folder) {
    QList<Acknowledgement> list;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        // The name filter ignores case by default, so "README.TXT" gets through it; this exact
        // test drops it.
        if (file.suffix() != QLatin1String("txt")) continue;
        // completeBaseName cuts only the last extension: "zlib.1.3.txt" is listed as "zlib.1.3",
        // where baseName would give "zlib".
        list << Acknowledgement{file.completeBaseName(), file.filePath()};
    }
    format::TitleCollator collator({}, format::TitleCollator::Strength::IgnoringCase);
    collator.stableSort(list.begin(), list.end(), [](const Acknowledgement& a) { return a.name; });
    return list;
}

QString Acknowledgement::text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return {};
    return text;
}

AboutPaneModel::AboutPaneModel(Info info, QList<AboutLink> links, QList<Acknowledgement> acknowledgements,
                               Services services, QObject* parent)
    : QObject(parent),
      info_(std::move(info)),
      links_(std::move(links)),
      acknowledgements_(std::move(acknowledgements)),
      services_(std::move(services)),
      icon_(new HeroArtwork(HeroIcon::appIcon(), QColor(Qt::gray), HeroBackdrop::custom(), this)) {}

// The timer's callback captures `this`, so it must not outlive the model. The scheduler is held by
// reference and has to outlive the model too.
AboutPaneModel::~AboutPaneModel() { services_.scheduler.cancel(reset_); }

QString AboutPaneModel::appName() const {
    if (!info_.displayName.isEmpty()) return info_.displayName;
    if (!info_.name.isEmpty()) return info_.name;
    return QCoreApplication::applicationName();
}

QString AboutPaneModel::versionString() const {
    const QString shortVersion = info_.shortVersion.isEmpty() ? kMissing : info_.shortVersion;
    const QString build = info_.buildVersion.isEmpty() ? kMissing : info_.buildVersion;
    return QStringLiteral("Version ") + shortVersion + QStringLiteral(" (") + build + QLatin1Char(')');
}

bool AboutPaneModel::showsLinksSection() const {
    return !links_.isEmpty() || !acknowledgements_.isEmpty() || !info_.rightsNotice.isEmpty();
}

// Same order as `links_`, since openLink takes a position in this list.
QStringList AboutPaneModel::linkTitles() const {
    QStringList titles;
    for (const AboutLink& link : links_) titles << link.title;
    return titles;
}

QStringList AboutPaneModel::acknowledgementNames() const {
    QStringList names;
    for (const Acknowledgement& work : acknowledgements_) names << work.name;
    return names;
}

// Copies versionString, not versionLabel, which may read "Copied" at that moment. A second click
// during the hold copies again and restarts the timer, but emits no signal because `copied_` is
// already true.
void AboutPaneModel::copyVersion() {
    if (services_.copy) {
        services_.copy(versionString());
    } else {
        workspace::Clipboard::setText(versionString());
    }
    if (!copied_) {
        copied_ = true;
        emit copiedChanged();
    }
    if (services_.feedback) {
        services_.feedback(FeedbackEvent::Selection);
    } else {
        Feedback::play(FeedbackEvent::Selection);
    }
    // "Copied" stays until 1.4 s after the last click.
    services_.scheduler.cancel(reset_);
    // With clicks at 0 s and 1 s the first timer is cancelled and the label returns at 2.4 s.
    reset_ = services_.scheduler.after(kCopiedHold, [this] {
        reset_ = 0;
        copied_ = false;
        emit copiedChanged();
    });
}

// Cancels the timer first, so that it cannot clear a later click's "Copied" too soon.
void AboutPaneModel::leave() {
    services_.scheduler.cancel(reset_);
    reset_ = 0;
    if (!copied_) return;
    copied_ = false;
    emit copiedChanged();
}

void AboutPaneModel::openLink(int index) const {
    if (index < 0 || index >= links_.size()) return;
    const QUrl& url = links_[index].url;
    if (services_.openUrl) {
        services_.openUrl(url);
    } else {
        workspace::UrlOpener().open(url);
    }
}

QString AboutPaneModel::acknowledgementText(int index) const {
    if (index < 0 || index >= acknowledgements_.size()) return {};
    return Acknowledgement::text(acknowledgements_[index].path);
}

}  // namespace quillet
