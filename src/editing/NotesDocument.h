#pragma once

// Fills a read-only TextEdit's document with event notes as readableNotes()
// gives them: the text as plain text, each of its links as an anchor of
// that text. The view never parses markup: its TextEdit stays
// TextEdit.PlainText, and nothing but insertText() writes its document, so
// the notes' own markup can only ever show as text.
//
//   TextEdit { id: edit; textFormat: TextEdit.PlainText; readOnly: true }
//   NotesDocument { id: notes; document: edit.textDocument; notes: "…" }
//   // edit.onLinkActivated: (href) => open(notes.linkTarget(href))
//
// Main thread only.

#include "editing/NotesText.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace quillet {

class NotesDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The TextEdit's textDocument.
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    // The notes as stored with the event.
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    // The links' colour (they are underlined as well).
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    // The readable text, as the document holds it.
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(int linkCount READ linkCount NOTIFY contentChanged)

public:
    explicit NotesDocument(QObject* parent = nullptr);

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    const QString& notes() const { return notes_; }
    void setNotes(const QString& notes);
    const QColor& linkColor() const { return linkColor_; }
    void setLinkColor(const QColor& color);
    const QString& text() const { return readable_.text; }
    int linkCount() const { return int(readable_.links.size()); }
    const ReadableNotes& readable() const { return readable_; }

    // The target of one of this document's anchors, given the anchor's href
    // (as the TextEdit reports it on a click or hover); an invalid URL for
    // any other text.
    Q_INVOKABLE QUrl linkTarget(const QString& href) const;
    // The href of the anchor at `index` of linkCount, as the document holds
    // it.
    Q_INVOKABLE QString linkHref(int index) const;

    // Writes `readable` into `document`, replacing what it held.
    static void fill(QTextDocument& document, const ReadableNotes& readable, const QColor& linkColor);
    // What an anchor of `url` holds as its href.
    static QString href(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

signals:
    void documentChanged();
    void notesChanged();
    void linkColorChanged();
    void contentChanged();

private:
    void refill();

    QPointer<QQuickTextDocument> document_;
    QString notes_;
    QColor linkColor_ = QColor(0x00, 0x7a, 0xff);
    ReadableNotes readable_;
};

}  // namespace quillet
