#pragma once

// The state behind the question bar: the pending question, its text and
// buttons, and what happens when the user picks a button, closes the bar or
// presses Escape. The owner (an editor, or the agenda screen for a pending
// deletion) sets the question and listens to `answered` and `dismissed`.
// Main thread only.

#include "editing/EditQuestion.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>

namespace quillet {

class QuestionBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPending READ isPending NOTIFY questionChanged)
    Q_PROPERTY(QString title READ title NOTIFY questionChanged)
    // One map per button, in display order: "title" (string) and
    // "isDestructive" (bool); `choose` takes the index.
    Q_PROPERTY(QVariantList answers READ answerList NOTIFY questionChanged)
    Q_PROPERTY(QString closeHelpText READ closeHelpText CONSTANT)
    Q_PROPERTY(QString closeAccessibilityLabel READ closeAccessibilityLabel CONSTANT)

public:
    explicit QuestionBar(QObject* parent = nullptr);

    const std::optional<EditQuestion>& question() const { return question_; }
    // Notifies only when the question changes.
    void setQuestion(const std::optional<EditQuestion>& question);

    bool isPending() const { return question_.has_value(); }
    // The pending question's text; empty without one. It is also the bar's
    // accessibility label.
    QString title() const;
    QList<AnswerChoice> answers() const;
    QVariantList answerList() const;

    // A button pressed: the question is cleared first, then `answered` is
    // emitted, so that a handler may ask a new question. An answer that the
    // pending question does not offer, or no pending question, does nothing.
    void choose(EditAnswer answer);
    Q_INVOKABLE void choose(int index);
    // The close button: clears the question and emits `dismissed`; nothing
    // when no question is pending.
    Q_INVOKABLE void dismiss();
    // Escape: with a question pending it dismisses the bar and returns true
    // (the key is used up); otherwise it returns false and the owner handles
    // the key (an editor then leaves).
    Q_INVOKABLE bool handleEscape();

    static QString closeHelpText() { return QStringLiteral("Cancel (Esc)"); }
    static QString closeAccessibilityLabel() { return QStringLiteral("Cancel"); }

signals:
    void questionChanged();
    void answered(quillet::EditAnswer answer);
    void dismissed();

private:
    std::optional<EditQuestion> question_;
};

}  // namespace quillet
