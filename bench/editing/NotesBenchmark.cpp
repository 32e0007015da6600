// Event notes to readable text (readableNotes), as the notes view converts
// them once per event:
//   - BM_Invitation: a 20 KB invitation, the formatted golden invitations
//     of tests/fixtures/notes one after another, repeated, ended after the
//     last ">" within 20,480 bytes (target: under 2 ms);
//   - BM_Hostile/<kind>: 1, 2, 4 and 8 MiB of notes made to hurt a reader,
//     with the fitted growth (BigO, RMS) after each kind: elements opened
//     and never closed; tags never ended ("<a href=\"…" with no ">"); short
//     anchors to one allowed target (100,000 in about 2.6 MiB), and to
//     distinct ones; runs of "<"; plain text thick with written addresses;
//     and, read to their end since they give no text, tags and anchors
//     without text. The others stop once their text passes the limit of
//     200,000 units, so they grow slower than their input; "text" and
//     "links" say what came out.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "editing/NotesText.h"

using namespace quillet;

namespace {

QString invitation() {
    const QDir dir(QStringLiteral(QUILLET_NOTES_DIR));
    QString all;
    for (const QString& name : dir.entryList({QStringLiteral("*.notes")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(name));
        const QString notes = QString::fromUtf8(file.readAll());
        if (isFormattedNotes(notes)) all += notes;
    }
    if (all.isEmpty()) qFatal("no formatted invitations in %s", QUILLET_NOTES_DIR);
    QString body;
    while (body.toUtf8().size() < 20480) body += all;
    QByteArray bytes = body.toUtf8().left(20480);
    bytes.truncate(bytes.lastIndexOf('>') + 1);
    return QString::fromUtf8(bytes);
}

void BM_Invitation(benchmark::State& state) {
    const QString notes = invitation();
    for (auto _ : state) benchmark::DoNotOptimize(readableNotes(notes));
    state.counters["bytes"] = double(notes.toUtf8().size());
    state.counters["links"] = double(readableNotes(notes).links.size());
}
BENCHMARK(BM_Invitation)->Unit(benchmark::kMicrosecond);

QString repeatedTo(const QString& prefix, const QString& part, qsizetype size) {
    return prefix + part.repeated((size - prefix.size()) / part.size());
}

// Distinct anchors, so that no target is read twice.
QString distinctAnchors(qsizetype size) {
    QString out;
    out.reserve(size + 64);
    for (int n = 0; out.size() < size; ++n) out += QStringLiteral("<a href=http://a.bc/%1>x</a>").arg(n);
    return out;
}

QString hostile(int kind, qsizetype size) {
    switch (kind) {
    case 0:
        return repeatedTo(QStringLiteral("<br>"), QStringLiteral("<div><span class=\"x\"><b><i>text "), size);
    case 1:
        return repeatedTo(QStringLiteral("<br>"), QStringLiteral("<a href=\"https://x.example/?a=1&amp;b "), size);
    case 2:
        return repeatedTo(QString(), QStringLiteral("<a href=http://a.bc/>x</a>"), size);
    case 3:
        return distinctAnchors(size);
    case 4:
        return repeatedTo(QStringLiteral("&amp;"), QStringLiteral("<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< "), size);
    case 5:
        return repeatedTo(QString(), QStringLiteral("see https://x.example/a_(b)?q=1, www.y.example or ann@z.example. "),
                          size);
    case 6:
        return repeatedTo(QStringLiteral("<br>"), QStringLiteral("<div class=\"a\"><span><b><i></i></b></span></div>"), size);
    default:
        return repeatedTo(QString(), QStringLiteral("<a href=http://a.bc/></a>"), size);
    }
}

void BM_Hostile(benchmark::State& state, int kind) {
    const QString notes = hostile(kind, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(readableNotes(notes));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    const ReadableNotes result = readableNotes(notes);
    state.counters["text"] = double(result.text.size());
    state.counters["links"] = double(result.links.size());
}

#define HOSTILE(name, kind)                                                                         \
    BENCHMARK_CAPTURE(BM_Hostile, name, kind)                                                      \
        ->RangeMultiplier(2)                                                                       \
        ->Range(1 << 20, 8 << 20)                                                                  \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Complexity(benchmark::oN)
HOSTILE(unclosed_elements, 0);
HOSTILE(unended_tags, 1);
HOSTILE(anchors, 2);
HOSTILE(distinct_anchors, 3);
HOSTILE(runs_of_less_than, 4);
HOSTILE(written_addresses, 5);
HOSTILE(tags_without_text, 6);
HOSTILE(anchors_without_text, 7);

}  // namespace

BENCHMARK_MAIN();
