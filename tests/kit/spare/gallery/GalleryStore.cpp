/*
 * Backs the store page with a real StoreFile in a temporary folder and turns each outcome into
 * text the page reads through properties. writeDocument plants a file behind the store's back,
 * while load and save go through the store and set result_ when its answer arrives. Each of these
 * paths ends in refresh, which rereads the file and emits changed, so result_ has to be set before
 * refresh is called.
 */
#include "GalleryStore.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "GalleryReport.h"

namespace quillet {
namespace {

QString listed(const QList<int>& values) {
    QStringList parts;
    for (int v : values) parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// In the session's runtime folder (a test's private one), else the temporary
// folder.
QString folderTemplate() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return (runtime.isEmpty() ? QDir::tempPath() : runtime) + QStringLiteral("/kit-gallery-XXXXXX");
}

}  // namespace

// dir_ is declared before store_, so the folder exists when the store is given its path and is
// removed only after the store is gone. The default 1, 2, 3 differs from the "good" document,
// which lets the page tell a missing file from a loaded one.
GalleryStore::GalleryStore(QObject* parent) : QObject(parent), dir_(folderTemplate()) {
    store_ = std::make_unique<Numbers>(dir_.filePath(QStringLiteral("numbers.json")), LossyArray<int>{{1, 2, 3}, 0},
                                       [] { return QDateTime::currentDateTimeUtc(); });
    writeDocument(QStringLiteral("good"));
}

GalleryStore::~GalleryStore() = default;

void GalleryStore::writeDocument(const QString& kind) {
    const QString path = store_->path();
    QFile::remove(path);
    QByteArray bytes;
    if (kind == QLatin1String("good")) bytes = "[4, 8, 15, 16, 23, 42]\n";
    if (kind == QLatin1String("lossy")) bytes = "[1, \"x\", 3]\n";
    if (kind == QLatin1String("garbage")) bytes = "{ this is not JSON\n";
    // No branch above names "empty", so bytes stays empty and a file of zero length is written;
    // "none" skips the write and leaves no file at the path.
    if (kind != QLatin1String("none")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    refresh();
}

void GalleryStore::load() {
    store_->load().then(this, [this](const StoreFileResult<Numbers::LoadResult>& loaded) {
        using Kind = Numbers::LoadResult::Kind;
        if (!loaded.ok()) {
            result_ = QStringLiteral("The load failed: %1").arg(loaded.error().message);
        } else {
            const Numbers::LoadResult& r = loaded.value();
            const QString copy = QFileInfo(r.preserved).fileName();
            switch (r.kind) {
                case Kind::missing:
                    result_ = QStringLiteral("missing: the default %1").arg(listed(r.value->values));
                    break;
                case Kind::loaded: result_ = QStringLiteral("loaded %1").arg(listed(r.value->values)); break;
                case Kind::partial:
                    result_ = QStringLiteral("partial %1, %2 dropped, kept as “%3”")
                                  .arg(listed(r.value->values))
                                  .arg(r.dropped)
                                  .arg(copy);
                    break;
                case Kind::unreadable:
                    // Both values go into one arg call, so a "%2" inside the error message is not
                    // taken for a placeholder.
                    result_ = QStringLiteral("unreadable (%1), kept as “%2”").arg(r.error.message, copy);
                    break;
                case Kind::notLoaded: result_ = QStringLiteral("not loaded"); break;
            }
        }
        gallery::report(QStringLiteral("store %1").arg(result_));
        refresh();
    });
}

void GalleryStore::save(const QString& numbers) {
    LossyArray<int> value;
    // toInt gives 0 for text that is no number, and only empty parts are skipped: "4, x,,8" saves
    // 4, 0, 8.
    for (const QString& part : numbers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        value.values << part.trimmed().toInt();
    store_->save(value).then(this, [this](const std::optional<StoreFileError>& error) {
        result_ = error ? QStringLiteral("The save failed: %1").arg(error->message) : QStringLiteral("saved");
        refresh();
    });
}

void GalleryStore::refresh() {
    QFile file(store_->path());
    document_ =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QStringLiteral("(no file)");
    // The copies and the clean-up answer may come later, one after the other, so changed is
    // emitted twice: at the end of refresh for the new document, and again once both answers are
    // in.
    store_->preservedCopies().then(this, [this](const QStringList& copies) {
        copies_.clear();
        for (const QString& c : copies) copies_ << QFileInfo(c).fileName();
        store_->canCleanUp().then(this, [this](bool can) {
            canCleanUp_ = can;
            emit changed();
        });
    });
    emit changed();
}

}  // namespace quillet
