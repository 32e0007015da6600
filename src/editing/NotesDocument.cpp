/*
 * Keeps a text document in step with notes and a link colour. setNotes() converts the notes once
 * into readable_; a new document or colour only writes that result again through refill() and
 * fill(). Clicks come back as href strings, which linkTarget() matches against the same links.
 */
#include "editing/NotesDocument.h"

#include <QQuickTextDocument>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quillet {

NotesDocument::NotesDocument(QObject* parent) : QObject(parent) {}

void NotesDocument::setDocument(QQuickTextDocument* document) {
    if (document == document_) return;
    document_ = document;
    emit documentChanged();
    refill();
}

void NotesDocument::setNotes(const QString& notes) {
    if (notes == notes_) return;
    notes_ = notes;
    // The conversion runs once per notes value.
    readable_ = readableNotes(notes_);
    // readable_ is already new when this signal goes out; contentChanged waits until the document
    // is rewritten too.
    emit notesChanged();
    refill();
    emit contentChanged();
}

void NotesDocument::setLinkColor(const QColor& color) {
    if (color == linkColor_) return;
    linkColor_ = color;
    emit linkColorChanged();
    refill();
}

void NotesDocument::refill() {
    // The QPointer turns null when the document object is destroyed.
    if (document_ && document_->textDocument()) fill(*document_->textDocument(), readable_, linkColor_);
}

void NotesDocument::fill(QTextDocument& document, const ReadableNotes& readable, const QColor& linkColor) {
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Passed explicitly, since insertText() without a format would carry on the preceding link's.
    const QTextCharFormat plain;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setForeground(linkColor);
    link.setFontUnderline(true);
    qsizetype at = 0;
    const QString& text = readable.text;
    // Links must be in ascending order without overlap. With "See docs now" and a link at 4 of
    // length 4, "See " goes in plain, "docs" as the anchor, and at becomes 8 for " now".
    for (const NotesLink& l : readable.links) {
        if (l.start > at) cursor.insertText(text.mid(at, l.start - at), plain);
        link.setAnchorHref(href(l.url));
        cursor.insertText(text.mid(l.start, l.length), link);
        at = l.end();
    }
    if (at < text.size()) cursor.insertText(text.mid(at), plain);
    cursor.endEditBlock();
    // Nothing to undo in a read-only view.
    document.clearUndoRedoStacks();
}

QUrl NotesDocument::linkTarget(const QString& href) const {
    for (const NotesLink& l : readable_.links)
        if (NotesDocument::href(l.url) == href) return l.url;
    return {};
}

QString NotesDocument::linkHref(int index) const {
    if (index < 0 || index >= readable_.links.size()) return {};
    return href(readable_.links.at(index).url);
}

}  // namespace quillet
