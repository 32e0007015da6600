// libFuzzer target: notes through readableNotes(). Traps when a result
// breaks what the reader promises: links inside the text, in order, never
// cutting a surrogate pair, only to targets the allow-list opens; the text
// within its limit; plain notes kept whole; CR LF read as LF; the one-pass
// formatted test giving the pattern's answer; the same notes giving the
// same result.
//
// Input: byte 0 says how the rest is decoded (bit 0: raw UTF-16, which may
// hold lone surrogates and NUL; else UTF-8); the rest is the notes.

#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "editing/NotesText.h"

using namespace quillet;

namespace {

// Names the promise that broke, then traps.
void check(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_notes: the check on line %d failed\n", line);
    __builtin_trap();
}
#define check(condition) check((condition), __LINE__)

QString decode(const uint8_t* data, size_t size, bool utf16) {
    if (!utf16) return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    text.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2) text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

bool splitsPair(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
}

bool isTrailingBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

void checkLinks(const QString& text, const QList<NotesLink>& links) {
    qsizetype previousEnd = 0;
    for (const NotesLink& link : links) {
        check(link.length > 0 && link.start >= previousEnd && link.end() <= text.size());
        check(!splitsPair(text, link.start) && !splitsPair(text, link.end()));
        check(link.url.isValid());
        check(allowedLinkTarget(link.url.toString(QUrl::FullyEncoded)).has_value());
        previousEnd = link.end();
    }
}

const QRegularExpression& formattedPattern() {
    static const QRegularExpression pattern(QString::fromUtf16(formattedNotesPattern));
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    const QString notes = decode(data + 1, size - 1, data[0] & 1);
    QString normalised = notes;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const ReadableNotes result = readableNotes(notes);
    check(result.text.size() <= kReadableNotesLimit);
    checkLinks(result.text, result.links);
    check(readableNotes(notes) == result);

    const bool formatted = isFormattedNotes(normalised);
    if (normalised.size() <= 4096) check(formattedPattern().match(normalised).hasMatch() == formatted);

    if (!formatted && normalised.size() <= kReadableNotesLimit) {
        check(result.text == normalised);
        check(result.links == detectLinks(normalised));
    }
    if (formatted && !result.text.isEmpty() && result.text.size() < kReadableNotesLimit) {
        check(!isTrailingBreak(result.text.back()));
        check(!result.text.contains(QChar(0)));
    }
    if (!notes.contains(u'\r')) {
        QString crlf = notes;
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        check(readableNotes(crlf) == result);
    }
    checkLinks(result.text, detectLinks(result.text));
    return 0;
}
