/*
 * Holds one optional question and derives the title and buttons from it on demand, so the single
 * signal sent by setQuestion() covers them all. A press by index, a press by answer and Escape all
 * end in clearing the question before the outcome is emitted.
 */
#include "editing/QuestionBar.h"

#include <QVariantMap>

namespace quillet {

QuestionBar::QuestionBar(QObject* parent) : QObject(parent) {}

void QuestionBar::setQuestion(const std::optional<EditQuestion>& question) {
    if (question_ == question) return;
    question_ = question;
    emit questionChanged();
}

QString QuestionBar::title() const { return question_ ? question_->title() : QString(); }

QList<AnswerChoice> QuestionBar::answers() const { return question_ ? question_->answers() : QList<AnswerChoice>(); }

QVariantList QuestionBar::answerList() const {
    QVariantList list;
    for (const AnswerChoice& choice : answers()) {
        list.append(QVariantMap{{QStringLiteral("title"), choice.title},
                                {QStringLiteral("isDestructive"), choice.isDestructive}});
    }
    return list;
}

void QuestionBar::choose(EditAnswer answer) {
    if (!question_ || !question_->offers(answer)) return;
    setQuestion(std::nullopt);
    emit answered(answer);
}

void QuestionBar::choose(int index) {
    const QList<AnswerChoice> choices = answers();
    // With two answers, 0 and 1 pass while -1 and 2 do nothing; with no question the list is
    // empty, so every index is refused.
    if (index < 0 || index >= choices.size()) return;
    choose(choices[index].answer);
}

void QuestionBar::dismiss() {
    if (!question_) return;
    setQuestion(std::nullopt);
    emit dismissed();
}

bool QuestionBar::handleEscape() {
    if (!question_) return false;
    dismiss();
    return true;
}

}  // namespace quillet
