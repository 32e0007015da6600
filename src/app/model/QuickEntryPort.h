#pragma once

// What the app model needs of the quick-entry field's model. The quick-entry
// model sits below the app in the layering, so the app reaches it through
// this interface (an adapter over the real model implements it).

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace quillet {

class UndoManager;

// The item the quick entry has just added, as its toast names it.
struct QuickEntryConfirmation {
    enum class Kind { event, reminder };

    QUuid id;
    Kind kind = Kind::event;
    QString eventIdentifier;
    QString title;
    QDateTime start;
    bool isAllDay = false;
    std::optional<QString> listTitle;      // the list of an undated reminder
    std::optional<QString> agendaEventID;  // the agenda row of an added event

    bool operator==(const QuickEntryConfirmation&) const = default;
};

class QuickEntryPort {
public:
    virtual ~QuickEntryPort() = default;

    // The undo manager the quick entry registers its additions with.
    virtual void setUndoManager(UndoManager* manager) = 0;
    virtual UndoManager* undoManager() const = 0;
    // Forgets every undo registration of the quick entry (its undo tokens).
    virtual void clearUndoTokens() = 0;
    // An entry is being added.
    virtual bool isCommitting() const = 0;
    // Parses the current text again.
    virtual void textDidChange() = 0;
    // Clears a day hint (and its calendar override) when one is set.
    virtual void clearDayHint() = 0;
    // Clears the text and targets `day` for a new event or reminder.
    virtual void prepare(const QDateTime& day, bool isReminder) = 0;
    virtual std::optional<QuickEntryConfirmation> confirmation() const = 0;
    // Undoes the addition that the confirmation `id` names.
    virtual void undoConfirmation(const QUuid& id) = 0;
    // Prepares the language model, when one is available, before the user
    // types; returns at once.
    virtual void prewarmLanguageModel() = 0;
};

}  // namespace quillet
