/*
 * Turns JSON values into text and back, names and lists the dated copies of a document, and reads,
 * copies and writes the files through AtomicFile. A path is split by namesOf; copyName joins the
 * parts into a copy's name, and copyPattern has to match what copyName builds, or preservedCopies
 * would stop listing the copies. No state is kept between calls. Failures come back as values:
 * file errors with the system's number, text that does not parse with 0.
 */
#include "kit/spare/StoreFileSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/files/AtomicFile.h"

namespace quillet::storefile {
namespace {

using files::AtomicFile;

// A copy is never more readable than its document; a copy whose
// document's bits are unknown is the owner's alone.
constexpr mode_t kPrivate = 0600;

StoreFileError errorOf(const files::FileOutcome& outcome) { return {outcome.errorCode, outcome.error}; }

}  // namespace

QByteArray encode(const QJsonValue& value) {
    if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    // A lone value is written as the one element of a list, without the
    // brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact text has no trailing newline, so one byte goes at each end: the number 5 is wrapped
    // as "[5]" and comes out as "5".
    return wrapped.mid(1, wrapped.size() - 2);
}

StoreFileResult<QJsonValue> parse(const QByteArray& bytes) {
    // Qt reads only objects and lists as documents: a lone value is read as
    // the one element of a list around it.
    QJsonParseError error{};
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError) {
        return StoreFileError{0, QStringLiteral("not JSON: %1").arg(error.errorString())};
    }
    const QJsonArray array = wrapped.array();
    // The added brackets make some bad texts parse: an empty document becomes "[]" with no
    // element, and "1,2" becomes a list of two. Only the count tells these from a lone value.
    if (array.size() != 1) return StoreFileError{0, QStringLiteral("not one JSON value")};
    return array.first();
}

Names namesOf(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers both no dot (-1) and a leading dot (0), so ".store" stays whole as the base. Only the
    // last dot splits: "a.b.json" gives "a.b" and "json".
    if (dot <= 0) return {info.absolutePath(), name, QString()};
    return {info.absolutePath(), name.left(dot), name.mid(dot + 1)};
}

// Whole seconds only, so two copies made within one second get the same stamp and are told apart
// by copyName's attempt number.
QString stamp(const QDateTime& now) { return now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss")); }

QString copyName(const Names& names, const QString& stamp, int attempt) {
    QString name = names.base + QLatin1Char(' ') + stamp;
    if (attempt > 1) name += QStringLiteral(" (%1)").arg(attempt);
    if (!names.extension.isEmpty()) name += QLatin1Char('.') + names.extension;
    return name;
}

QString copyPattern(const Names& names) {
    // The base is escaped so that dots or brackets in a file name match literally. The optional
    // group takes the " (2)" of later attempts; a change to the form in stamp or copyName has to
    // be made here too.
    QString pattern = QLatin1Char('^') + QRegularExpression::escape(names.base) +
                      QStringLiteral(" \\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2}( \\(\\d+\\))?");
    if (!names.extension.isEmpty()) pattern += QStringLiteral("\\.") + QRegularExpression::escape(names.extension);
    return pattern + QLatin1Char('$');
}

QStringList preservedCopies(const QString& path) {
    const Names names = namesOf(path);
    const QRegularExpression pattern(copyPattern(names));
    if (!pattern.isValid()) return {};
    const QDir folder(names.folder);
    if (!folder.exists()) return {};
    QStringList found;
    // Hidden entries are asked for because the copies of a document such as ".store" start with a
    // dot themselves.
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (pattern.match(name).hasMatch()) found.append(name);
    }
    // Fixed-width stamps make name order time order between seconds. Within one second it is plain
    // text order: "(10)" comes before "(2)", and " (2).json" before ".json".
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const QString& name : found) paths.append(folder.filePath(name));
    return paths;
}

Read read(const QString& path) {
    const files::FileContents contents = AtomicFile::read(path);
    Read found;
    if (contents.outcome) {
        found.kind = Read::Kind::found;
        found.bytes = contents.data;
        found.permissions = contents.permissions;
    } else {
        // Only ENOENT means missing. Any other error, such as denied access, has to stay
        // unreadable, since a missing document loads as the default value without a copy being
        // made.
        found.kind = contents.outcome.errorCode == ENOENT ? Read::Kind::missing : Read::Kind::unreadable;
        found.error = errorOf(contents.outcome);
    }
    return found;
}

StoreFileResult<QString> preserve(const QString& path, const std::optional<QByteArray>& bytes,
                                  std::optional<mode_t> permissions, const QDateTime& now) {
    const QString when = stamp(now);
    const Names names = namesOf(path);
    QByteArray data;
    if (bytes) {
        data = *bytes;
        // With bytes from the caller but no bits, the document on disk is asked for them. If that
        // fails too, `permissions` stays empty and the copy gets kPrivate.
        if (!permissions) {
            struct stat st {};
            if (::stat(QFile::encodeName(path).constData(), &st) == 0) permissions = st.st_mode & 0777;
        }
    } else {
        // Bytes and bits come from the same read here, so bits passed in by the caller are
        // replaced.
        const files::FileContents contents = AtomicFile::read(path);
        if (!contents.outcome) return errorOf(contents.outcome);
        data = contents.data;
        permissions = contents.permissions;
    }
    const mode_t mode = permissions ? (*permissions & 0777) : kPrivate;
    const QDir folder(names.folder);
    // The loop has no upper limit: it ends on a written copy or on an error other than EEXIST. The
    // create-new write itself finds out that a name is taken, so no separate check comes before
    // it.
    for (int attempt = 1;; ++attempt) {
        const QString copy = folder.filePath(copyName(names, when, attempt));
        const files::FileOutcome outcome = AtomicFile::write(copy, data, AtomicFile::Mode::CreateNew, mode);
        if (outcome) return copy;
        if (outcome.errorCode != EEXIST) return errorOf(outcome);
    }
}

std::optional<StoreFileError> write(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath returns only true or false, so the reason is taken from errno. Clearing it first
    // keeps an older error from being reported; if it is still 0 after a failure, EIO stands in.
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int code = errno != 0 ? errno : EIO;
        return StoreFileError{
            code, QStringLiteral("making the folder failed: %1").arg(QString::fromLocal8Bit(std::strerror(code)))};
    }
    const files::FileOutcome outcome = AtomicFile::write(path, bytes);
    if (!outcome) return errorOf(outcome);
    return std::nullopt;
}

}  // namespace quillet::storefile
