/*
 * Turns a Markdown note into either styled rich text or plain words. Both go through one block
 * walker that parses the note into a document and calls a function on each text fragment; they
 * differ in that function and in the separator that joins the blocks. The styled form escapes text
 * before wrapping it in tags, and keeps a link's address only if it passes the same test that
 * callers can use.
 */
#include "kit/onboarding/NoteMarkdown.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "platform/workspace/UrlOpener.h"

namespace quillet::NoteMarkdown {
namespace {

// A document that never loads a resource: images, style sheets and
// anything else a note names stay unloaded.
class ClosedDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Covers the characters that mean something in element text and in quoted attribute values alike,
// as `span` uses it for both.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        case 0x2028:  // line separator, as the document keeps a hard break
            out += QLatin1String("<br>");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString span(const QTextFragment& fragment) {
    const QTextCharFormat format = fragment.charFormat();
    QString text;
    if (format.isImageFormat()) {
        text = escaped(format.property(QTextFormat::ImageAltText).toString());
    } else {
        text = escaped(fragment.text());
    }
    // Without this, a styled image with no alternative text would leave empty tags behind, and
    // `blocksOf` would no longer see its block as empty.
    if (text.isEmpty()) return text;
    // Each wrap encloses the one before, so the nesting is fixed: code innermost, then
    // strike-through, italic, bold, and the link outermost.
    if (format.fontFixedPitch() || format.fontFamilies().toStringList().contains(QStringLiteral("monospace"))) {
        text = QStringLiteral("<code>") + text + QStringLiteral("</code>");
    }
    if (format.fontStrikeOut()) text = QStringLiteral("<s>") + text + QStringLiteral("</s>");
    if (format.fontItalic()) text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
    if (format.fontWeight() >= QFont::DemiBold) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    if (format.isAnchor()) {
        const std::optional<QUrl> url = workspace::UrlOpener::parse(format.anchorHref());
        // A refused link falls through with its styled text kept. For an accepted one the encoded
        // URL is escaped too, so that an ampersand or a quote cannot break the attribute.
        if (url && isOpenable(*url)) {
            text = QStringLiteral("<a href=\"") + escaped(QString::fromUtf8(url->toEncoded())) + QStringLiteral("\">") +
                   text + QStringLiteral("</a>");
        }
    }
    return text;
}

// The note's blocks, each the concatenation of `piece` over its fragments;
// empty blocks left out.
template <typename Piece>
QStringList blocksOf(const QString& markdown, Piece&& piece) {
    ClosedDocument document;
    document.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                   QTextDocument::MarkdownNoHTML));
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid()) line += piece(it.fragment());
        }
        if (!line.isEmpty()) blocks.append(line);
    }
    return blocks;
}

}  // namespace

QString render(const QString& markdown) { return blocksOf(markdown, span).join(QStringLiteral("<br>")); }

QString spoken(const QString& markdown) {
    return blocksOf(markdown, [](const QTextFragment& fragment) {
               const QTextCharFormat format = fragment.charFormat();
               // The text of an image's fragment is only a placeholder character, so the words
               // come from its format.
               QString text = format.isImageFormat() ? format.property(QTextFormat::ImageAltText).toString()
                                                     : fragment.text();
               return text.replace(QChar(0x2028), QLatin1Char('\n'));
           })
        .join(QLatin1Char('\n'));
}

bool isOpenable(const QUrl& url) {
    return url.isValid() && !url.scheme().isEmpty() && workspace::UrlOpener::isAllowedScheme(url.scheme());
}

}  // namespace quillet::NoteMarkdown
