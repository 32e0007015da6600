// Golden files: invitation bodies in the manner of the meeting services and
// the clients that write them (tests/fixtures/notes/<case>.notes, bytes as
// stored, CR LF where the client writes it), each with the readable text
// expected beside it (<case>.ref): the text with every link written as
// ⟦label⟧⟨target⟩, then one LF that is not part of it. One test walks the
// folder, so a new kind of invitation is one new file pair.
//
// When a case differs, what it gave is written to
// <build>/tests/editing/notes-golden/<case>.ref for a look.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editing/NotesTestSupport.h"

namespace quillet {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

TEST(NotesGolden, EveryInvitationReadsAsExpected) {
    const QDir dir(QStringLiteral(QUILLET_FIXTURES_DIR "/notes"));
    const QStringList files = dir.entryList({QStringLiteral("*.notes")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    const QString actualDir = QStringLiteral(QUILLET_BINARY_DIR "/tests/editing/notes-golden");
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString base = name.chopped(6);
        const QString notes = QString::fromUtf8(readAll(dir.filePath(name)));
        const QByteArray ref = readAll(dir.filePath(base + QStringLiteral(".ref")));
        EXPECT_TRUE(ref.endsWith('\n')) << "no .ref beside it, or one without its final LF";
        const QString expected = ref.endsWith('\n') ? QString::fromUtf8(ref.chopped(1)) : QString();

        const ReadableNotes result = readableNotes(notes);
        test::expectSoundLinks(result);
        const QString shown = test::renderedNotes(result);
        EXPECT_EQ(shown, expected);
        if (shown != expected) {
            QDir().mkpath(actualDir);
            QFile out(actualDir + QLatin1Char('/') + base + QStringLiteral(".ref"));
            if (out.open(QIODevice::WriteOnly)) out.write(shown.toUtf8() + '\n');
        }
    }
}

}  // namespace
}  // namespace quillet
