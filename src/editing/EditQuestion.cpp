/*
 * Builds the confirmation questions and derives their texts and buttons from the kind alone, plus
 * the item's title for a plain delete. The forDeletion overloads choose the kind; title, answers
 * and offers then read it without changing anything.
 */
#include "editing/EditQuestion.h"

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"

#include <algorithm>

namespace quillet {

EditQuestion EditQuestion::forDeletion(const AgendaEvent& event) {
    // The title is dropped for a repeating event, so such questions compare equal whichever event
    // they concern.
    return event.isRecurring() ? deleteRepeating() : deleteItem(event.title());
}

EditQuestion EditQuestion::forDeletion(const AgendaReminder& reminder) { return deleteItem(reminder.title); }

QString EditQuestion::title() const {
    switch (kind) {
    case Kind::deleteItem:
        if (itemTitle.isEmpty()) return QStringLiteral("Delete this item?");
        return QStringLiteral("Delete \u201C") + itemTitle + QStringLiteral("\u201D?");
    case Kind::deleteRepeating:
        return QStringLiteral("Delete this repeating event?");
    case Kind::saveRepeating:
        return QStringLiteral("This event repeats.");
    }
    // Reached only when kind holds none of the listed values.
    return {};
}

QList<AnswerChoice> EditQuestion::answers() const {
    const QString onlyThis = QStringLiteral("Only This Event");
    const QString allFuture = QStringLiteral("All Future Events");
    switch (kind) {
    case Kind::deleteItem:
        return {{QStringLiteral("Delete"), EditAnswer::deleteItem, true}};
    case Kind::deleteRepeating:
        return {{onlyThis, EditAnswer::deleteThisEvent, true}, {allFuture, EditAnswer::deleteFutureEvents, true}};
    case Kind::saveRepeating:
        return {{onlyThis, EditAnswer::thisEvent, false}, {allFuture, EditAnswer::futureEvents, false}};
    }
    return {};
}

bool EditQuestion::offers(EditAnswer answer) const {
    // Searching the button list itself keeps this check in step with what is displayed.
    const QList<AnswerChoice> choices = answers();
    return std::any_of(choices.begin(), choices.end(),
                       [answer](const AnswerChoice& choice) { return choice.answer == answer; });
}

size_t qHash(const EditQuestion& question, size_t seed) {
    // Hashes the same two fields that equality compares, so equal questions get equal hashes.
    return qHashMulti(seed, static_cast<int>(question.kind), question.itemTitle);
}

}  // namespace quillet
