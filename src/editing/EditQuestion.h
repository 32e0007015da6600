#pragma once

// The questions an editor or the agenda asks before a destructive or
// ambiguous change, and the answers they offer. Constant data: each question
// has a fixed text and a fixed, ordered list of answer choices.

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace quillet {

struct AgendaEvent;
struct AgendaReminder;

// What the user chose. `deleteItem` confirms deleting one item (a single
// event or a reminder).
enum class EditAnswer { thisEvent, futureEvents, deleteThisEvent, deleteFutureEvents, deleteItem };

// One button of a question: its text (shown verbatim), the answer it gives
// and whether it carries the destructive role.
struct AnswerChoice {
    QString title;
    EditAnswer answer = EditAnswer::deleteItem;
    bool isDestructive = false;

    bool operator==(const AnswerChoice&) const = default;
};

struct EditQuestion {
    enum class Kind {
        deleteItem,       // delete one item; `itemTitle` names it and may be empty
        saveRepeating,    // a change to a repeating event: this one or this and the future ones
        deleteRepeating,  // deleting a repeating event: this one or this and the future ones
    };

    Kind kind = Kind::deleteItem;
    // The item's title for `deleteItem`; always empty for the other kinds, so
    // that two questions are equal exactly when their kind and (for
    // `deleteItem`) their titles are.
    QString itemTitle;

    bool operator==(const EditQuestion&) const = default;

    static EditQuestion deleteItem(const QString& title) { return {Kind::deleteItem, title}; }
    static EditQuestion saveRepeating() { return {Kind::saveRepeating, {}}; }
    static EditQuestion deleteRepeating() { return {Kind::deleteRepeating, {}}; }

    // The question that confirms deleting an agenda item: the repeating-event
    // question for an event that repeats, else a plain delete with the
    // item's title.
    static EditQuestion forDeletion(const AgendaEvent& event);
    static EditQuestion forDeletion(const AgendaReminder& reminder);

    // The question's text, shown verbatim: "Delete “Lunch”?" (the title
    // unchanged between typographic quotes), "Delete this item?" for an
    // empty title, "Delete this repeating event?", "This event repeats.".
    QString title() const;

    // The buttons, in display order: one destructive "Delete" for
    // `deleteItem`; "Only This Event" and "All Future Events" for the two
    // repeating questions, destructive only when deleting.
    QList<AnswerChoice> answers() const;

    // Whether `answer` is one of this question's choices.
    bool offers(EditAnswer answer) const;
};

size_t qHash(const EditQuestion& question, size_t seed = 0);

}  // namespace quillet
