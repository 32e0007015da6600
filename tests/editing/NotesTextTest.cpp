// Notes to readable text: the formatted test, the markup reader, the link
// detector and the limit, as tables of notes and the text they give, links
// written inline as ⟦label⟧⟨target⟩.

#include "editing/NotesText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "editing/NotesTestSupport.h"

namespace quillet {
namespace {

using test::renderedNotes;

// Reads up to the first NUL, and UTF-8 has no form for a lone surrogate, so cases that need either
// append a QChar instead.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// One row of a table: the notes as stored, and the text expected with its links written inline.
// The name appears in the trace when the row fails.
struct Case {
    const char* name;
    QString notes;
    QString shown;
};

// Reads each case once and checks that result twice. The rendered string shows wrong text, labels
// or targets; the soundness check adds what a string can hide, such as an empty range or a target
// the allow-list refuses. Both use EXPECT, so one bad row does not stop the rest.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadableNotes notes = readableNotes(c.notes);
        EXPECT_EQ(renderedNotes(notes), c.shown);
        test::expectSoundLinks(notes);
    }
}

// The formatted test exists twice, as a regular expression and as isFormattedNotes(). Both are
// held to one expected answer per row, so a change to either that moves a boundary fails here. The
// answer matters because it decides whether notes are kept character for character or read as
// markup.
TEST(NotesText, FormattedTestMatchesThePatternExactly) {
    const QRegularExpression pattern(QString::fromUtf16(formattedNotesPattern));
    // An invalid pattern matches nothing and would fail the rows for the wrong reason, so the test
    // stops here.
    ASSERT_TRUE(pattern.isValid());
    struct Row {
        QString notes;
        bool formatted;
    };
    // Near misses stand beside the forms that count. A tag name must end at a word boundary:
    // "<b-x>" counts, "<b1>" and "<b_>" do not. A ">" must follow somewhere later, so "<b then >
    // later" counts and "> before <b" does not. Closing tags are narrower than opening ones:
    // "</P>" counts, while "</p >" and "</br>" do not. Of the entities, "&amp;" and "&nbsp;" count
    // in either case, but "&lt;" and "&gt;" alone leave the notes plain.
    const Row rows[] = {
        {s("Lunch & a chat < 5 min"), false},
        {s("Tom &amp; Jerry"), true},
        {s("Tom &AMP; Jerry"), true},
        {s("a&nbsp;b"), true},
        {s("a&NbSp;b"), true},
        {s("a &lt; b &gt; c"), false},
        {s("A<BR>B"), true},
        {s("a<br/>b"), true},
        {s("a<br />b"), true},
        {s("a</br>b"), false},
        {s("</html></body>"), false},
        {s("<html>"), true},
        {s("<body class=x>"), true},
        {s("<img src=x>"), false},
        {s("<bra>"), false},
        {s("<b_>"), false},
        {s("<b1>"), false},
        {s("<b-x>"), true},
        {s("<b\n>"), true},
        {s("<b"), false},
        {s("<b> with the > far away"), true},
        {s("<b then > later"), true},
        {s("> before <b"), false},
        {s("</P>"), true},
        {s("</p >"), false},
        {s("</span>"), true},
        {s("</br>"), false},
        {s("< b>"), false},
        {s("<\u017Fpan>"), true},  // long s: the search folds it to "s"
        {s("&nb\u017Fp;"), true},
        {s("<b\u00E9>"), true},  // \b without Unicode: é is no word character
        {s("<\u0130>"), false},
        {s("<ul><li>x"), true},
        {QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notes.toStdString());
        EXPECT_EQ(isFormattedNotes(row.notes), row.formatted);
        EXPECT_EQ(pattern.match(row.notes).hasMatch(), row.formatted);
    }
}

// Notes that fail the formatted test skip the markup reader: entities, tags, tabs and trailing
// line ends come out as they went in. The one change to the text is CR LF to LF; a lone CR stays.
// Links may still be found, but they are ranges laid over the text and do not alter it.
TEST(NotesText, PlainNotesKeepEveryCharacter) {
    const QString nul = s("a") + QChar(0) + s("b");
    // The letter between them keeps the high and low halves from forming a valid pair, so both are
    // lone.
    const QString lone = s("a") + QChar(0xD800) + s("b") + QChar(0xDC00);
    expectCases({
        {"simple", s("Lunch at noon"), s("Lunch at noon")},
        {"trailing line ends stay", s("a\nb\n\n"), s("a\nb\n\n")},
        {"CR LF becomes LF", s("a\r\nb\r\n"), s("a\nb\n")},
        {"a lone CR stays", s("a\rb"), s("a\rb")},
        {"ampersand and less-than", s("Tom & Jerry < Spike"), s("Tom & Jerry < Spike")},
        {"entities that do not count stay", s("a &lt; b &copy; c"), s("a &lt; b &copy; c")},
        {"a closing br", s("a</br>b"), s("a</br>b")},
        {"an image tag, its address found", s("x <img src=\"https://t.example/p.png\"> y"),
         s("x <img src=\"⟦https://t.example/p.png⟧⟨https://t.example/p.png⟩\"> y")},
        {"closing html and body", s("</body></html>"), s("</body></html>")},
        {"white space stays", s("  a   b\t"), s("  a   b\t")},
        {"NUL", nul, nul},
        {"lone surrogates", lone, lone},
        {"empty", QString(), QString()},
        {"bracketed address in plain notes",
         s("Join: <https://x.example/j/1?a=1&copy=2>"),
         s("Join: <⟦https://x.example/j/1?a=1&copy=2⟧⟨https://x.example/j/1?a=1&copy=2⟩>")},
    });
}

// Many cases carry a <b> that does nothing but make the notes formatted. Without it "&foo; &copy
// &amp" would be plain and the reader's handling of unknown and unterminated entities would not be
// reached. Keep such a tag, or an "&amp;" or "<br>", when adding a case.
TEST(NotesText, MarkupBecomesText) {
    // Line feeds depend on what stands before them. In "<b>Hi</b>\nthere" the line ends in ">", so
    // the feed becomes a space; in "<html>a\nb" it ends in text and stays a break. Block ends
    // merge: three closing tags in a row before "b" give one break, and a feed between two
    // paragraphs adds none. Trailing breaks are trimmed but leading ones are kept, so "<br>a"
    // gives "\na" and "<br>" gives nothing. References are decoded in one pass: "&amp;amp;" ends
    // as "&amp;", not "&".
    expectCases({
        {"ampersand entity", s("Tom &amp; Jerry"), s("Tom & Jerry")},
        {"capital entity and br", s("Tom &AMP; Jerry<BR>next"), s("Tom & Jerry\nnext")},
        {"self-closing br", s("a<br/>b"), s("a\nb")},
        {"opening html", s("<html>a\nb"), s("a\nb")},
        {"trailing breaks trimmed", s("<b>a</b><br><br>\n\n"), s("a")},
        {"trailing empty lines trimmed", s("<b>a</b>\n\n\n"), s("a")},
        {"a line ending in > is followed by a space", s("<b>Hi</b>\nthere"), s("Hi there")},
        {"an empty line between lines is a blank line", s("<b>a</b> x\n\ny"), s("a x\n\ny")},
        {"breaks between blocks are white space", s("<p>a</p>\n<p>b</p>"), s("a\nb")},
        {"blocks", s("<div>a</div><div>b</div><p>c</p>"), s("a\nb\nc")},
        {"nested blocks give one break", s("<div><div><p>a</p></div></div>b"), s("a\nb")},
        {"capital tags", s("<P>a</P><P>b</P>"), s("a\nb")},
        {"white space collapses", s("<p>  a   \t b  </p>  c"), s("a b\nc")},
        {"pre keeps white space", s("<b>x</b><pre>\na  b\n  c</pre>d"), s("x\na  b\n  c\nd")},
        {"lists", s("<ul><li>one</li><li>two</li></ul><ol><li>x</li><li>y</li></ol>"),
         s("\u2022 one\n\u2022 two\n1. x\n2. y")},
        {"table cells", s("<div><table><tr><td>Meeting ID</td><td>123</td></tr><tr><td>Code</td><td>abc</td></tr></table></div>"),
         s("Meeting ID 123\nCode abc")},
        {"head, script, style, title and comments go with their contents",
         s("<html><head><title>T</title><style>p{color:red}</style></head><body><!-- hidden -->"
           "<p>Shown</p><script>alert(1)</script></body></html>"),
         s("Shown")},
        {"a head without end tag ends where the body starts", s("<head><style>x</style><body><p>a</p>"), s("a")},
        {"conditional comments", s("<!--[if mso]><v:shape>x</v:shape><![endif]--><p><![if !supportLists]>-<![endif]>a</p>"),
         s("-a")},
        {"doctype and processing instruction", s("<!DOCTYPE html><?xml version=\"1.0\"?><p>a</p>"), s("a")},
        {"images are dropped", s("<p>a<img src=\"https://tracker.example/p.png\" alt=\"A\">b</p>"), s("ab")},
        {"named, decimal and hex references",
         s("<b>&eacute;&#233;&#xE9;&#XE9;&apos;&hellip;&euro;&lang;</b>"), s("éééé'…€\u2329")},
        {"bad code points", s("<b>&#0;&#x110000;&#xD800;&#99999999999999999999;</b>"),
         s("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {"Windows-1252 references", s("<b>&#150;&#147;x&#148;&#129;</b>"), s("\u2013\u201Cx\u201D\u0081")},
        {"numeric reference without semicolon", s("<b>&#38</b>x"), s("&x")},
        {"unknown and unterminated entities stay", s("<b>&foo; &copy &amp</b>"), s("&foo; &copy &amp")},
        {"entity names are case-sensitive", s("<b>&Eacute;&EACUTE;</b>"), s("É&EACUTE;")},
        {"no-break space", s("a&nbsp;b"), s("a\u00A0b")},
        {"a referenced line feed is white space", s("<b>a</b>&#10;b"), s("a b")},
        {"a less-than that opens no tag", s("<b>1 < 2</b> <<<<b>x</b> <3"), s("1 < 2 <<<x <3")},
        {"a tag that runs to the end is text", s("<b>bold</b> and <i unclosed"), s("bold and <i unclosed")},
        {"a quoted > does not end a tag that runs to the end", s("<b>a</b><span title=\"<b>z\""),
         s("a<span title=\"<b>z\"")},
        {"a quote never closed is part of the value", s("<span title=\"oops>x</span> y"), s("x y")},
        {"a quoted > does not end the tag", s("<span title='a > b'>x</span>"), s("x")},
        {"an unclosed comment is text", s("<b>a</b><!-- b"), s("a<!-- b")},
        {"a script without end tag shows its text", s("<b>a</b><script>b"), s("ab")},
        {"NUL is dropped from markup", s("<b>a") + QChar(0) + s("b</b>"), s("ab")},
        {"a lone surrogate stays", s("<b>a") + QChar(0xD800) + s("</b>"), s("a") + QChar(0xD800)},
        {"a closing br is a break in formatted notes", s("a</br>b<br>"), s("a\nb")},
        {"references are decoded once", s("<b>&amp;amp; &amp;lt;</b>"), s("&amp; &lt;")},
        {"CR and a referenced CR in pre are breaks", s("<b>x</b><pre>a\rb&#13;c</pre>"), s("x\na\nb\nc")},
        {"capital tag and attribute names", s("<A HREF=\"https://x.example/\">X</A>"), s("⟦X⟧⟨https://x.example/⟩")},
        {"an anchor in pre", s("<b>x</b><pre><a href=\"https://x.example/\">a  b</a></pre>"),
         s("x\n⟦a  b⟧⟨https://x.example/⟩")},
        {"a break leads", s("<br>a"), s("\na")},
        {"only a break", s("<br>"), QString()},
        {"only a no-break space", s("&nbsp;"), s("\u00A0")},
    });
}

// Line ends steer both paths, so each is tried: formatted notes, where a feed may become a space
// or a break, and plain notes, where it is kept.
TEST(NotesText, CrLfReadsLikeLf) {
    const QString lf = s("<b>Weekly sync</b>\nAgenda:\n<ul><li>one</li>\n<li>two</li></ul>\nJoin https://x.example/j\n\n");
    QString crlf = lf;
    crlf.replace(s("\n"), s("\r\n"));
    // Compares whole results, link ranges included; a CR left in the text would shift the link
    // after it by one and fail here.
    EXPECT_EQ(readableNotes(crlf), readableNotes(lf));
    // Equality alone would pass if both forms were read wrongly in the same way, so the text is
    // pinned too. The first feed follows ">" and becomes a space, "Agenda:" keeps its break, and
    // the two feeds at the end are trimmed.
    EXPECT_EQ(renderedNotes(readableNotes(lf)),
              s("Weekly sync Agenda:\n\u2022 one\n\u2022 two\nJoin ⟦https://x.example/j⟧⟨https://x.example/j⟩"));
    const QString plain = s("Line one\nLine two\n");
    QString plainCrlf = plain;
    plainCrlf.replace(s("\n"), s("\r\n"));
    // The final line end survives here, as plain notes are not trimmed.
    EXPECT_EQ(readableNotes(plainCrlf), readableNotes(plain));
}

// An anchor becomes a link only if its decoded and trimmed href passes the allow-list. Otherwise
// the anchor goes and its text stays, so "click" is still readable when its target is refused.
TEST(NotesText, AnchorsLinkOnlyToAllowedTargets) {
    expectCases({
        {"an anchor links its text to its target, even when the text is another address",
         s("<a href=\"https://good.example/\">https://evil.example/</a>"),
         s("⟦https://evil.example/⟧⟨https://good.example/⟩")},
        {"mailto and tel", s("<a href=\"mailto:ann@example.com\">Ann</a>, <a href=\"tel:+15551234567,,123456#\">call</a>"),
         s("⟦Ann⟧⟨mailto:ann@example.com⟩, ⟦call⟧⟨tel:+15551234567,,123456#⟩")},
        {"meeting schemes", s("<a href='msteams:/l/meetup-join/19%3a1'>Teams</a> <a href=zoommtg://zoom.us/join?confno=1>Zoom</a>"),
         s("⟦Teams⟧⟨msteams:/l/meetup-join/19%3A1⟩ ⟦Zoom⟧⟨zoommtg://zoom.us/join?confno=1⟩")},
        {"javascript", s("<a href=\"javascript:alert(1)\">click</a>"), s("click")},
        {"javascript in capitals and with spaces", s("<a href=\" JavaScript:alert(1)\">click</a>"), s("click")},
        {"file", s("<a href=\"file:///etc/passwd\">passwords</a>"), s("passwords")},
        {"data", s("<a href=\"data:text/html,<script>alert(1)</script>\">data</a>"), s("data")},
        {"relative", s("<a href=\"/calendar/event?id=1\">event</a> <a href=\"x.html\">x</a>"), s("event x")},
        {"scheme-relative", s("<a href=\"//evil.example/\">host</a>"), s("host")},
        {"no host", s("<a href=\"https:///x\">a</a> <a href=\"http://\">b</a> <a href=\"https:x\">c</a>"), s("a b c")},
        {"no href", s("<a>text</a> <a name=\"top\">top</a>"), s("text top")},
        {"an empty href", s("<a href>x</a><a href=\"\">y</a>"), s("xy")},
        {"not a URL in strict reading", s("<a href=\"https://x.example/a b\">x</a>"), s("x")},
        {"references in the href are decoded", s("<a href=\"https://x.example/?a=1&amp;b=2\">x</a>"),
         s("⟦x⟧⟨https://x.example/?a=1&b=2⟩")},
        {"an unterminated entity in the href stays", s("<a href=\"https://x.example/?a=1&copy=2\">x</a>"),
         s("⟦x⟧⟨https://x.example/?a=1&copy=2⟩")},
        {"white space around the href", s("<a href=\" https://x.example/\n\">x</a>"), s("⟦x⟧⟨https://x.example/⟩")},
        {"the first href counts", s("<a href=\"https://a.example/\" HREF=\"https://b.example/\">x</a>"),
         s("⟦x⟧⟨https://a.example/⟩")},
        {"a refused anchor's written address is still found",
         s("<a href=\"javascript:x\">www.x.example</a>"), s("⟦www.x.example⟧⟨https://www.x.example⟩")},
        {"an anchor opened in an anchor closes it",
         s("<a href=\"https://a.example/\">A<a href=\"https://b.example/\">B</a></a>"),
         s("⟦A⟧⟨https://a.example/⟩⟦B⟧⟨https://b.example/⟩")},
        {"an anchor left open runs to the end", s("<a href=\"https://a.example/\"> Join now <br>"),
         s("⟦Join now⟧⟨https://a.example/⟩")},
        {"white space around the text is not linked", s("x<a href=\"https://a.example/\">  Join  </a>y"),
         s("x ⟦Join⟧⟨https://a.example/⟩ y")},
        {"an anchor over lines", s("<a href=\"https://a.example/\">one<br>two</a>"),
         s("⟦one\ntwo⟧⟨https://a.example/⟩")},
    });
}

// An address in angle brackets looks like a tag and would vanish from formatted notes. The reader
// recognises it first and copies it as written, brackets included.
TEST(NotesText, BracketedAddressesStayAsWritten) {
    // Nothing inside is decoded: "&amp;b" stays in both text and target, where an href would have
    // given "&b". The line feed after such an address also stays a break, although the line ends
    // in ">". What does not fit the bracketed form, such as a space in the address or a capital
    // scheme, is read as a tag and dropped. Inside an anchor the address is mere text, because
    // links cannot nest.
    expectCases({
        {"formatted notes keep the address as written and link exactly it",
         s("<p>Join <https://x.example/?a=1&copy=2&amp;b></p>"),
         s("Join <⟦https://x.example/?a=1&copy=2&amp;b⟧⟨https://x.example/?a=1&copy=2&amp;b⟩>")},
        {"its line still breaks", s("<b>Join</b>: <https://x.example/a>\nPhone"),
         s("Join: <⟦https://x.example/a⟧⟨https://x.example/a⟩>\nPhone")},
        {"http", s("&amp; <http://x.example/>"), s("& <⟦http://x.example/⟧⟨http://x.example/⟩>")},
        {"not an address of the pattern: a tag", s("<b>a</b> <https://x.example/a b> c"), s("a c")},
        {"capital scheme is no bracketed address", s("<b>a</b> <HTTPS://x.example/>"), s("a")},
        {"a bracketed address that is no strict URL is left to the detector", s("<b>a</b> <https://x.example/{}>"),
         s("a <⟦https://x.example/{}⟧⟨https://x.example/%7B%7D⟩>")},
        {"NUL is dropped from it like from any text of markup",
         s("<b>a</b> <https://x.example/a") + QChar(0) + s("b>"),
         s("a <⟦https://x.example/ab⟧⟨https://x.example/ab⟩>")},
        {"inside an anchor it is the anchor's text",
         s("<a href=\"https://a.example/\">see <https://b.example/></a>"),
         s("⟦see <https://b.example/>⟧⟨https://a.example/⟩")},
    });
}

// Tags are gone by the time addresses are looked for, so text from inside and outside an anchor
// can join into one address. Anchors have priority, and a detected range that touches their inside
// is dropped whole, not shortened.
TEST(NotesText, DetectedLinksNeverOverlapAnchors) {
    expectCases({
        {"a written address that runs into an anchor is skipped",
         s("<a href=\"https://a.example/\">see www</a>.b.example"),
         s("⟦see www⟧⟨https://a.example/⟩.b.example")},
        {"one that starts inside an anchor is skipped",
         s("<a href=\"https://a.example/\">mail ann</a>@example.com"),
         s("⟦mail ann⟧⟨https://a.example/⟩@example.com")},
        {"addresses beside anchors are found",
         s("<a href=\"https://a.example/\">A</a> and https://b.example/ and www.c.example"),
         s("⟦A⟧⟨https://a.example/⟩ and ⟦https://b.example/⟧⟨https://b.example/⟩ and "
           "⟦www.c.example⟧⟨https://www.c.example⟩")},
    });
}

TEST(NotesText, DetectorFindsWrittenAddresses) {
    // Plain notes, so that only the detector makes links.
    expectCases({
        {"trailing punctuation", s("See https://x.example/a. Or https://x.example/b, https://x.example/c!"),
         s("See ⟦https://x.example/a⟧⟨https://x.example/a⟩. Or ⟦https://x.example/b⟧⟨https://x.example/b⟩, "
           "⟦https://x.example/c⟧⟨https://x.example/c⟩!")},
        {"balanced brackets stay", s("(see https://x.example/wiki/A_(b))."),
         s("(see ⟦https://x.example/wiki/A_(b)⟧⟨https://x.example/wiki/A_(b)⟩).")},
        {"unbalanced brackets go", s("[https://x.example/] {https://y.example/}"),
         s("[⟦https://x.example/⟧⟨https://x.example/⟩] {⟦https://y.example/⟧⟨https://y.example/⟩}")},
        {"query and fragment", s("https://x.example/p?q=1&r=2#f"), s("⟦https://x.example/p?q=1&r=2#f⟧⟨https://x.example/p?q=1&r=2#f⟩")},
        {"port", s("http://x.example:8080/p"), s("⟦http://x.example:8080/p⟧⟨http://x.example:8080/p⟩")},
        {"capitals", s("HTTPS://X.EXAMPLE/A"), s("⟦HTTPS://X.EXAMPLE/A⟧⟨https://x.example/A⟩")},
        {"www host", s("visit www.example.com today"), s("visit ⟦www.example.com⟧⟨https://www.example.com⟩ today")},
        {"www host with path", s("www.example.com/path?x=1#f."),
         s("⟦www.example.com/path?x=1#f⟧⟨https://www.example.com/path?x=1#f⟩.")},
        {"www without a domain", s("www.example and www."), s("www.example and www.")},
        {"e-mail", s("Mail ann.lee+cal@example.co.uk."), s("Mail ⟦ann.lee+cal@example.co.uk⟧⟨mailto:ann.lee+cal@example.co.uk⟩.")},
        {"e-mail on a www host", s("user@www.example.com"), s("⟦user@www.example.com⟧⟨mailto:user@www.example.com⟩")},
        {"not e-mail", s("a@b @example.com x@.com x@y.c"), s("a@b @example.com x@.com x@y.c")},
        {"tel and geo", s("tel:+15551234567 geo:52.5,13.4"),
         s("⟦tel:+15551234567⟧⟨tel:+15551234567⟩ ⟦geo:52.5,13.4⟧⟨geo:52.5,13.4⟩")},
        {"meeting schemes", s("zoommtg://zoom.us/join?confno=123 msteams:/l/meetup-join/19%3ameeting"),
         s("⟦zoommtg://zoom.us/join?confno=123⟧⟨zoommtg://zoom.us/join?confno=123⟩ "
           "⟦msteams:/l/meetup-join/19%3ameeting⟧⟨msteams:/l/meetup-join/19%3Ameeting⟩")},
        {"words ending in a colon", s("Tel: +1 555 Passcode:abc Mailto: x"), s("Tel: +1 555 Passcode:abc Mailto: x")},
        {"refused schemes", s("javascript:alert(1) file:///etc/passwd data:text/html,x"),
         s("javascript:alert(1) file:///etc/passwd data:text/html,x")},
        {"nothing inside another scheme's URL", s("ftp://user@host.example/ smb://www.x.example/"),
         s("ftp://user@host.example/ smb://www.x.example/")},
        {"a scheme inside a word", s("xhttps://x.example"), s("xhttps://x.example")},
        {"no host", s("https:// https:///x http:x.example"), s("https:// https:///x http:x.example")},
        {"typographic quotes end an address", s("\u201Chttps://x.example/\u201D \u00ABwww.y.example\u00BB"),
         s("\u201C⟦https://x.example/⟧⟨https://x.example/⟩\u201D \u00AB⟦www.y.example⟧⟨https://www.y.example⟩\u00BB")},
        {"angle brackets end an address", s("<https://x.example/>"), s("<⟦https://x.example/⟧⟨https://x.example/⟩>")},
        {"emoji in a path", s("https://x.example/\U0001F600 end"),
         s("⟦https://x.example/\U0001F600⟧⟨https://x.example/%F0%9F%98%80⟩ end")},
        {"a lone surrogate ends an address", s("https://x.example/a") + QChar(0xD800) + s("b"),
         s("⟦https://x.example/a⟧⟨https://x.example/a⟩") + QChar(0xD800) + s("b")},
        {"international host", s("https://b\u00FCcher.example/"),
         s("⟦https://b\u00FCcher.example/⟧⟨https://xn--bcher-kva.example/⟩")},
        {"dots and ellipsis at the end", s("https://x.example/a.... https://x.example/b\u2026"),
         s("⟦https://x.example/a⟧⟨https://x.example/a⟩.... ⟦https://x.example/b⟧⟨https://x.example/b⟩\u2026")},
    });
}

// The limit counts UTF-16 units and includes the ellipsis, so cut text keeps at most limit - 1
// units of its own. The cut moves back further when it would split what a reader sees as one
// character.
TEST(NotesText, LongTextIsCutOnACharacterBoundary) {
    const qsizetype limit = kReadableNotesLimit;
    {
        const ReadableNotes exact = readableNotes(QString(limit, u'a'));
        // Exactly at the limit nothing is cut and no ellipsis appears.
        EXPECT_EQ(exact.text, QString(limit, u'a'));
    }
    {
        const ReadableNotes longer = readableNotes(QString(limit + 1, u'a'));
        // One unit too many costs two letters: limit - 1 are kept and the ellipsis fills the last
        // place.
        EXPECT_EQ(longer.text, QString(limit - 1, u'a') + QChar(0x2026));
    }
    {
        // The cut would fall between the halves of the pair.
        const QString notes = QString(limit - 2, u'a') + s("\U0001F600bbb");
        // The emoji's halves sit at limit - 2 and limit - 1. A cut after limit - 1 units would
        // keep only the first, so it moves back one, and the result is one unit short of the
        // limit.
        EXPECT_EQ(readableNotes(notes).text, QString(limit - 2, u'a') + QChar(0x2026));
    }
    {
        // ... or between a letter and its accent.
        const QString notes = QString(limit - 2, u'a') + s("e\u0301bbb");
        // Here "e" is at limit - 2 and its combining accent at limit - 1; the letter goes with the
        // accent rather than standing bare.
        EXPECT_EQ(readableNotes(notes).text, QString(limit - 2, u'a') + QChar(0x2026));
    }
    {
        // A written address cut short is no link.
        const QString notes = QString(limit - 10, u'a') + s(" https://x.example/abcdefghijklmnop");
        const ReadableNotes cut = readableNotes(notes);
        EXPECT_EQ(cut.text.size(), limit);
        // A link made from the shortened address would lead somewhere the notes never named.
        EXPECT_TRUE(cut.links.isEmpty());
    }
    {
        // An anchor's text cut short keeps its target.
        const QString notes = s("<a href=https://x.example/>") + QString(limit * 2, u'a') + s("</a>");
        const ReadableNotes cut = readableNotes(notes);
        EXPECT_EQ(cut.text, QString(limit - 1, u'a') + QChar(0x2026));
        // Stops the test before links[0] would index an empty list.
        ASSERT_EQ(cut.links.size(), 1);
        // The target comes from the href, so shortening the label does no harm. The range ends
        // before the ellipsis, which is not part of the anchor's text.
        EXPECT_EQ(cut.links[0], (NotesLink{0, limit - 1, QUrl(s("https://x.example/"))}));
    }
    {
        // Trailing breaks are trimmed before the length counts.
        const QString notes = s("<br>") + QString(limit - 1, u'a') + s("<br>").repeated(1000);
        const ReadableNotes kept = readableNotes(notes);
        // The leading break and the letters fill the limit exactly. If the 1000 closing breaks
        // counted, the text would be cut and end in an ellipsis.
        EXPECT_EQ(kept.text, s("\n") + QString(limit - 1, u'a'));
    }
}

// Notes that break readers: each gives its text and sound links, and
// nothing hangs. 8 MiB is the store's cap for a whole item.
TEST(NotesText, BadInputGivesText) {
    const qsizetype big = 8 * 1024 * 1024;
    const QString cut = QString(QChar(0x2026));
    const auto times = [](const QString& part, qsizetype size) { return part.repeated(size / part.size()); };
    // The last two fields default to the usual outcome for huge input: cut at the limit, with no
    // links. Rows that end differently spell them out.
    struct Row {
        const char* name;
        QString notes;
        QString start;       // what the text starts with
        qsizetype size = -1;  // its size, -1: the limit (cut)
        qsizetype links = 0;
    };
    const QString lone = QString(QChar(0xD800));
    // Several rows add a "<br>" or "&amp;" because the broken part alone would count as plain and
    // never reach the markup reader. Where a size is given it can be worked out: the nested pre
    // row has one break from "<br>" and 1000 times "x\n", less the last trimmed break, so 1 + 2000
    // - 1 = 2000. The row of 100,000 anchors gives one "x" and one link each, and so needs a limit
    // of at least that many units.
    const Row rows[] = {
        {"only tags", s("<b>").repeated(100000), QString(), 0},
        {"runs of <", QString(big, u'<'), s("<<<<")},
        {"unclosed tags", times(s("<b"), big), s("<b<b")},
        {"unclosed quotes", s("<br>") + times(s("<a href=\""), big), s("\n<a href=\"<a href=")},
        {"unclosed anchors without targets", times(s("<a href='x'>"), big) + s("<br>x"), s("\nx"), 2},
        {"unclosed comments", s("<br>") + times(s("<!--"), big), s("\n<!--<!--")},
        {"unclosed scripts", times(s("<script>"), big) + s("<br>x"), s("\nx"), 2},
        {"unclosed heads", times(s("<head>"), big) + s("<br>x"), s("\nx"), 2},
        {"references without digits", times(s("&#"), big) + s("&amp;"), s("&#&#")},
        {"references to controls", times(s("&#x1"), big) + s("&amp;"), QString(2, QChar(1))},
        {"unknown entities", times(s("&zzz;"), big) + s("&amp;"), s("&zzz;&zzz;")},
        {"NUL in markup", s("&amp;") + QString(big, QChar(0)), s("&"), 1},
        {"NUL in plain notes", QString(big, QChar(0)), QString(2, QChar(0))},
        {"lone high surrogates", s("&amp;") + QString(big, QChar(0xD800)), s("&") + lone},
        {"lone low surrogates", QString(big, QChar(0xDC00)) + s("<br>"), QString(2, QChar(0xDC00))},
        {"one long address", s("https://x.example/") + QString(big, u'a'), s("https://x.example/aaa")},
        {"broken hosts", times(s("https://["), big), s("https://[https://[")},
        {"at signs", times(s("a@"), big), s("a@a@")},
        {"www hosts", times(s("www.a."), big), s("www.a.www.a.")},
        {"brackets", times(s("(https://x.example/"), big / 2) + QString(big / 2, u')'), s("(https://x.example/(")},
        {"100,000 anchors", s("<a href=\"https://x.example/\">x</a>").repeated(100000), QString(10, u'x'), 100000,
         100000},
        {"nested pre", s("<br>") + s("<pre>").repeated(100000) + s("x\n").repeated(1000), s("\nx\nx\n"), 2000},
        {"nested lists", s("<ul><li>").repeated(200000), s("\u2022\n\u2022\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Quadratic work on input of this size would show up as a test that barely ends, so the
        // call itself is part of what is tested.
        const ReadableNotes result = readableNotes(row.notes);
        test::expectSoundLinks(result);
        // Only the start is compared, as the full text may run to the limit.
        EXPECT_TRUE(result.text.startsWith(row.start));
        if (row.size < 0) {
            // Equality holds because no row has a pair or an accent at the cut, which would make
            // the text shorter.
            EXPECT_EQ(result.text.size(), kReadableNotesLimit);
            EXPECT_TRUE(result.text.endsWith(cut));
        } else {
            EXPECT_EQ(result.text.size(), row.size);
        }
        EXPECT_EQ(result.links.size(), row.links);
    }
}

// The allow-list on its own, without notes around it. Anchors depend on it for their targets, and
// the soundness check asks it again about each link in a result.
TEST(NotesText, AllowedLinkTargets) {
    struct Row {
        const char* address;
        const char* target;  // nullptr: none
    };
    const Row rows[] = {
        {"https://x.example/a?b#c", "https://x.example/a?b#c"},
        {"HTTPS://X.EXAMPLE", "https://x.example"},
        {"  https://x.example/\n", "https://x.example/"},
        {"https://x.exa\tmple/", "https://x.example/"},
        {"mailto:ann@example.com", "mailto:ann@example.com"},
        {"tel:+1555", "tel:+1555"},
        {"geo:1,2", "geo:1,2"},
        {"zoomus://zoom.us/join", "zoomus://zoom.us/join"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"data:text/plain,x", nullptr},
        {"ftp://x.example/", nullptr},
        {"/relative", nullptr},
        {"relative.html", nullptr},
        {"//x.example/", nullptr},
        {"https://", nullptr},
        {"https:///x", nullptr},
        {"https:x", nullptr},
        {"https://x.example/a b", nullptr},
        {"https://x.example/%zz", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        const std::optional<QUrl> target = allowedLinkTarget(s(row.address));
        if (!row.target) {
            // The message reads the target only when the check fails, which is when there is one.
            EXPECT_FALSE(target.has_value()) << target->toString().toStdString();
        } else {
            // Ends the test at a missing target, because the next line dereferences it.
            ASSERT_TRUE(target.has_value());
            // Compared fully encoded, the form the other checks use, so that Qt's prettier display
            // form cannot hide a difference.
            EXPECT_EQ(target->toString(QUrl::FullyEncoded), s(row.target));
        }
    }
}

}  // namespace
}  // namespace quillet
