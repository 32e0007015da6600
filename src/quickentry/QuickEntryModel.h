#pragma once

// The state behind the panel's quick-entry field. Main thread only; one
// instance for the whole run, owned by the app model.
//
// Parsing (QuickEntryModel.cpp). Every real change of `text` cancels the
// pending model request and at once parses the trimmed line with the rules
// (DateTextParser, EventResolver) into `draft`. When the language model is
// allowed ("useAppleIntelligence") and available, a request follows 0.35 s
// after the last change; its answer, resolved the same way, replaces the
// draft, and a failure keeps the rules' draft (logged). Late answers are
// dropped by cancellation alone: a change cancels the task before anything
// else, so only the task of the current text can write.
//
// Adding (QuickEntryModelCommit.cpp). `commit` adds the draft of the typed
// line as an event or a reminder, one commit at a time: it reuses the
// previewed draft when its parse is final and less than 60 s old (measured
// on the monotonic clock, and never across a jump of the wall clock or a
// sleep), otherwise it parses again. A success shows a confirmation for 6 s,
// announces "Added <title>", registers "Add Event" / "Add Reminder" with the
// undo manager and clears the line; a failure leaves everything as it was
// and sets `errorMessage`. Undo removes the item only while it is unchanged;
// redo adds the same draft again.
//
// Properties notify only when their value changes, except `undoTokens` and
// `parsed`, which notify at every assignment. Asynchronous operations take a
// callback that runs on the main thread; none runs after the model is gone.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "calendar/CalendarSource.h"
#include "calendar/EditableFields.h"
#include "calendar/EventDraft.h"
#include "calendar/ValueHash.h"
#include "kit/UndoManager.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"
#include "platform/model/LanguageModel.h"
#include "kit/Announcer.h"
#include "quickentry/DateTextParser.h"
#include "quickentry/EventResolver.h"

namespace quillet {

class CalendarStore;
class Defaults;
class QuickEntryTask;

// The quick entry's own error: its message is shown as it is, without the
// "Couldn’t add …" prefix of the store's errors.
struct EntryError {
    QString message;

    friend bool operator==(const EntryError&, const EntryError&) = default;
};

// The target of the undo registrations of one addition, so that exactly
// those can be taken off the undo manager.
class UndoToken : public QObject {
public:
    UndoToken() = default;
};

// One completed addition of the quick entry (`QuickEntryModel::Confirmation`),
// as the confirmation toast shows it and as undo finds the item again.
struct QuickEntryModelConfirmation {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id CONSTANT)
    Q_PROPERTY(bool isReminder READ isReminder CONSTANT)
    Q_PROPERTY(QString eventIdentifier MEMBER eventIdentifier CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QDateTime start MEMBER start CONSTANT)
    Q_PROPERTY(bool isAllDay MEMBER isAllDay CONSTANT)
    // Empty when there is none.
    Q_PROPERTY(QString listTitle READ listTitleText CONSTANT)
    Q_PROPERTY(QString agendaEventID READ agendaEventIDText CONSTANT)

public:
    // New for every addition, and for every redo.
    QUuid id;
    EventDraft::Kind kind = EventDraft::Kind::event;
    // The added event's identifier in the store, or the new reminder's.
    QString eventIdentifier;
    QString title;
    // The draft's start, for reminders too, dated or not.
    QDateTime start;
    bool isAllDay = false;
    // Only for a reminder added without a due date: the display title of
    // the list that took it (none when the list could not be found).
    std::optional<QString> listTitle;
    // Only for an event: the occurrence id of the added event.
    std::optional<QString> agendaEventID;
    // Only for a reminder: it was added with a due date. Undo compares the
    // reminder's due date with `start` then, and with none otherwise; it
    // does not guess this from `listTitle`, which is missing also when the
    // list of an undated reminder could not be found after the addition.
    bool hasDueDate = false;

    bool isReminder() const { return kind == EventDraft::Kind::reminder; }
    QString listTitleText() const { return listTitle.value_or(QString()); }
    QString agendaEventIDText() const { return agendaEventID.value_or(QString()); }

    friend bool operator==(const QuickEntryModelConfirmation&, const QuickEntryModelConfirmation&) = default;
};

class QuickEntryModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The draft as a map (title, start, end, isAllDay, location, calendarID,
    // alertMinutesBefore, source, kind, isUndated); null when there is none.
    Q_PROPERTY(QVariant draft READ draftValue NOTIFY draftChanged)
    Q_PROPERTY(bool isThinking READ isThinking NOTIFY isThinkingChanged)
    Q_PROPERTY(bool isCommitting READ isCommitting NOTIFY isCommittingChanged)
    // A Confirmation, or null.
    Q_PROPERTY(QVariant confirmation READ confirmationValue NOTIFY confirmationChanged)
    // Empty when there is none.
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    // Empty when there is none; writing an empty text clears it.
    Q_PROPERTY(QString calendarOverrideID READ calendarOverrideIDText WRITE setCalendarOverrideIDText NOTIFY
                   calendarOverrideIDChanged)
    // Invalid when there is none.
    Q_PROPERTY(QDateTime dayHint READ dayHintValue NOTIFY dayHintChanged)
    Q_PROPERTY(quillet::UndoManager* undoManager READ undoManager WRITE setUndoManager NOTIFY undoManagerChanged)
    Q_PROPERTY(bool usesLanguageModel READ usesLanguageModel NOTIFY usesLanguageModelChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY placeholderChanged)
    Q_PROPERTY(bool targetsReminderList READ targetsReminderList NOTIFY targetsReminderListChanged)
    Q_PROPERTY(quillet::Announcer* announcer READ announcer CONSTANT)

public:
    // One completed addition (QuickEntryModelConfirmation).
    using Confirmation = QuickEntryModelConfirmation;
    using UndoTokens = QHash<QUuid, std::shared_ptr<UndoToken>>;
    using DraftHandler = std::function<void(std::optional<EventDraft>)>;
    using CommitHandler = std::function<void(std::optional<Confirmation>)>;
    // What an addition can fail with.
    using AddError = std::variant<EntryError, CalendarError>;
    using AddResult = store::Expected<Confirmation, AddError>;

    // The pause after the last change before the model is asked.
    static constexpr std::chrono::milliseconds kModelDelay{350};
    // How long a confirmation stays.
    static constexpr std::chrono::milliseconds kConfirmationDuration{6000};
    // How long a final parse may be added without parsing again.
    static constexpr std::chrono::milliseconds kReuseWindow{60000};

    // The last parse of the line.
    struct LastParse {
        // The trimmed text that was parsed.
        QString text;
        // When it was parsed (wall clock).
        QDateTime at;
        // The same moment on the monotonic clock, which its age is measured on.
        Clock::MonotonicPoint monotonicAt;
        // How many times the wall clock had jumped before it (see `isFresh`).
        quint64 clockEpoch = 0;
        // No model answer is still to come for it.
        bool isFinal = false;

        friend bool operator==(const LastParse&, const LastParse&) = default;
    };

    struct Services {
        CalendarStore& store;
        // Timers; its clock gives the wall and the monotonic time.
        Scheduler& scheduler;
        // "useAppleIntelligence" and "defaultDurationMinutes".
        Defaults& defaults;
        model::LanguageModel& languageModel;
        // The user's calendar, for parsing, resolving and the placeholder.
        CalendarSource calendar = currentCalendar;
    };

    // Nothing is parsed until the text changes or `textDidChange` is called.
    explicit QuickEntryModel(Services services, QObject* parent = nullptr);
    ~QuickEntryModel() override;
    QuickEntryModel(const QuickEntryModel&) = delete;
    QuickEntryModel& operator=(const QuickEntryModel&) = delete;

    // ---- fields ----
    const QString& text() const { return text_; }
    // A different value runs `textDidChange`; the same value does nothing.
    void setText(const QString& text);
    const std::optional<EventDraft>& draft() const { return draft_; }
    bool isThinking() const { return isThinking_; }
    bool isCommitting() const { return isCommitting_; }
    const std::optional<Confirmation>& confirmation() const { return confirmation_; }
    // The panel may clear the confirmation itself; its timer keeps running.
    void setConfirmation(const std::optional<Confirmation>& confirmation);
    Q_INVOKABLE void clearConfirmation() { setConfirmation(std::nullopt); }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(const std::optional<QString>& message);
    const std::optional<QString>& calendarOverrideID() const { return calendarOverrideID_; }
    void setCalendarOverrideID(const std::optional<QString>& id);
    const std::optional<QDateTime>& dayHint() const { return dayHint_; }
    void setDayHint(const std::optional<QDateTime>& day);
    UndoManager* undoManager() const { return undoManager_; }
    void setUndoManager(UndoManager* manager);
    CalendarStore& store() const { return store_; }
    const DateTextParser& detector() const { return detector_; }
    const UndoTokens& undoTokens() const { return undoTokens_; }
    void setUndoTokens(const UndoTokens& tokens);
    Q_INVOKABLE void clearUndoTokens() { setUndoTokens({}); }
    const std::optional<LastParse>& parsed() const { return parsed_; }
    Announcer* announcer() const { return announcer_; }
    // The user's calendar, as parsing and the placeholder use it.
    format::CalendarContext calendar() const { return calendar_(); }

    // ---- parsing (QuickEntryModel.cpp) ----
    Q_INVOKABLE void textDidChange();
    // The preference allows the model and the model is available; read
    // afresh at every use.
    bool usesLanguageModel() const;
    // A resolver with the current calendar, preferences and calendar lists.
    EventResolver makeResolver(const std::optional<QDateTime>& defaultDay) const;
    // The prompt of the empty field.
    QString placeholder() const;
    // The entry goes to a reminder list (the placeholder and the calendar
    // picker's label follow this).
    bool targetsReminderList() const;
    // Asks the model about the parser's `body` and resolves its answer;
    // `done` gets none when the request fails (logged) or is cancelled (not
    // logged). Cancel the returned task to stop the request.
    model::GenerationTask modelDraft(const QString& text, const DateTextParser::Result& parsed, const QDateTime& now,
                                     const std::optional<QDateTime>& defaultDay, DraftHandler done);
    // The draft to add for the trimmed `text`: the previewed one when its
    // parse is final, for the same text and fresh (after waiting for the
    // pending model task of that text), else a new parse. Writes no field.
    void finalDraft(const QString& text, const std::optional<QDateTime>& defaultDay, DraftHandler done);
    // Whether a final parse may still be added as it is.
    bool isFresh(const LastParse& parse) const;
    Q_INVOKABLE void clearDayHint();
    // Empties the field for a new item on `day`, in the default reminder
    // list when `isReminder`.
    Q_INVOKABLE void prepare(const QDateTime& day, bool isReminder);
    // Loads the language model ahead of the user's typing, whatever the
    // preference says; nothing when it is unavailable.
    Q_INVOKABLE void prewarmLanguageModel() const;

    // ---- adding (QuickEntryModelCommit.cpp) ----
    // Adds the typed line. `done` gets the confirmation, or none when
    // nothing was added. Also emits `committed`.
    void commit(CommitHandler done);
    Q_INVOKABLE void commit() { commit(CommitHandler()); }
    // The override, else the draft's own calendar, else the default
    // calendar or list of the draft's kind.
    std::optional<QString> targetCalendarID(const EventDraft& draft, const std::optional<QString>& override) const;
    AddResult addReminder(const EventDraft& draft);
    void showConfirmation(const Confirmation& confirmation);
    void registerUndo(const Confirmation& confirmation, const EventDraft& draft);
    // True when the item was removed.
    bool undoAdd(const Confirmation& confirmation);
    // True when the item was added again (and its undo registered).
    bool redoAdd(const EventDraft& draft, const Confirmation& confirmation);
    Q_INVOKABLE void undoConfirmation(const quillet::QuickEntryModelConfirmation& confirmation);

    // The sentence for an addition's error.
    static QString addErrorDescription(const AddError& error);
    // The name of a kind as the log writes it: "event" or "reminder".
    static QString kindName(EventDraft::Kind kind);

signals:
    void textChanged();
    void draftChanged();
    void isThinkingChanged();
    void isCommittingChanged();
    void confirmationChanged();
    void errorMessageChanged();
    void calendarOverrideIDChanged();
    void dayHintChanged();
    void undoManagerChanged();
    void undoTokensChanged();
    void parsedChanged();
    void usesLanguageModelChanged();
    void placeholderChanged();
    void targetsReminderListChanged();
    // The preference of the calendar or the list that items without one
    // go to changed ("defaultCalendarID", "defaultReminderListID"): the
    // draft may stay the same while its target moves.
    void defaultTargetChanged();
    // Every commit ends with this: a Confirmation, or null.
    void committed(const QVariant& confirmation);

private:
    // Property helpers for QML.
    QVariant draftValue() const;
    QVariant confirmationValue() const;
    QString errorMessageText() const { return errorMessage_.value_or(QString()); }
    QString calendarOverrideIDText() const { return calendarOverrideID_.value_or(QString()); }
    void setCalendarOverrideIDText(const QString& id);
    QDateTime dayHintValue() const { return dayHint_.value_or(QDateTime()); }

    void setDraft(const std::optional<EventDraft>& draft);
    void setIsThinking(bool thinking);
    void setIsCommitting(bool committing);
    void setParsed(const std::optional<LastParse>& parsed);
    LastParse lastParse(const QString& text, const QDateTime& at, bool isFinal) const;
    void startModelTask(const QString& text, const DateTextParser::Result& parsed, const LastParse& parse);
    std::optional<EventDraft> ruleDraft(const QString& text, const DateTextParser::Result& parsed,
                                        const QDateTime& now, const std::optional<QDateTime>& defaultDay) const;
    void parseAgain(const QString& text, const std::optional<QDateTime>& defaultDay, DraftHandler done);
    // Re-evaluates the derived properties and notifies those that changed.
    void updateDerived();

    // The steps of commit after the draft is known.
    void addDraft(EventDraft draft, const QString& trimmed, const std::optional<QDateTime>& capturedDay,
                  CommitHandler done);
    void finishCommit(const AddResult& result, const EventDraft& draft, const QString& trimmed,
                      const std::optional<QDateTime>& capturedDay, const CommitHandler& done);
    void endCommit(const std::optional<Confirmation>& confirmation, const CommitHandler& done);
    AddResult addEvent(const EventDraft& draft);

    CalendarStore& store_;
    Scheduler& scheduler_;
    const Clock& clock_;
    Defaults& defaults_;
    model::LanguageModel& languageModel_;
    CalendarSource calendar_;
    DateTextParser detector_;
    Announcer* announcer_;

    QString text_;
    std::optional<EventDraft> draft_;
    bool isThinking_ = false;
    bool isCommitting_ = false;
    std::optional<Confirmation> confirmation_;
    std::optional<QString> errorMessage_;
    std::optional<QString> calendarOverrideID_;
    std::optional<QDateTime> dayHint_;
    QPointer<UndoManager> undoManager_;
    std::shared_ptr<QuickEntryTask> parseTask_;
    UndoTokens undoTokens_;
    TimerToken confirmationTask_ = 0;
    std::optional<LastParse> parsed_;

    // Jumps of the wall clock (wake from sleep, clock or zone set) so far.
    quint64 clockEpoch_ = 0;
    // The derived values as last reported.
    bool usesLanguageModel_ = false;
    QString placeholder_;
    bool targetsReminderList_ = false;
};

inline size_t qHash(const QuickEntryModelConfirmation& c, size_t seed = 0) {
    seed = qHashMulti(seed, c.id, c.kind, c.eventIdentifier, c.title, c.start, c.isAllDay, c.hasDueDate);
    seed = hashOptional(c.listTitle, seed);
    return hashOptional(c.agendaEventID, seed);
}

}  // namespace quillet

Q_DECLARE_METATYPE(quillet::QuickEntryModelConfirmation)
