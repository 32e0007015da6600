/*
 * Reads typed text into an event or reminder draft, first by rules and then, if enabled, by a
 * language model. setText leads to textDidChange, which publishes the rule draft at once and lets
 * startModelTask replace it after a pause. parsed_, draft_ and parseTask_ belong together: parsed_
 * records which text was read and whether that reading is final, and finalDraft uses them to
 * reuse, await or repeat a reading. Setters store before they emit, and those whose value feeds
 * the target or the placeholder also run updateDerived.
 */
#include "quickentry/QuickEntryModel.h"

#include <QVariantMap>

#include "calendar/CalendarStore.h"
#include "calendar/DisplayTitle.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "platform/defaults/Defaults.h"
#include "platform/format/DateFormatter.h"
#include "platform/log/Log.h"
#include "quickentry/ParsedEvent.h"
#include "quickentry/QuickEntryInstructions.h"
#include "quickentry/QuickEntryLog.h"
#include "quickentry/QuickEntryTask.h"

namespace quillet {

namespace {

QStringList displayTitles(const QList<store::StoreCalendar>& calendars) {
    QStringList titles;
    titles.reserve(calendars.size());
    for (const store::StoreCalendar& calendar : calendars) titles.append(displayTitle(calendar));
    return titles;
}

std::vector<EventResolver::CalendarOption> options(const QList<store::StoreCalendar>& calendars) {
    std::vector<EventResolver::CalendarOption> out;
    out.reserve(size_t(calendars.size()));
    for (const store::StoreCalendar& calendar : calendars) out.push_back({calendar.identifier, displayTitle(calendar)});
    return out;
}

DateTextParser::Recognizer recognizerIn(CalendarSource calendar) {
    // The calendar source is called anew for each recognition, so a changed time zone or locale
    // counts from the next parse without rebuilding the detector.
    return [calendar = std::move(calendar)](const QString& text, const QDateTime& now) {
        return DateRecognizer(calendar()).firstMatch(text, now);
    };
}

}  // namespace

QuickEntryModel::QuickEntryModel(Services services, QObject* parent)
    : QObject(parent),
      store_(services.store),
      scheduler_(services.scheduler),
      clock_(services.scheduler.clock()),
      defaults_(services.defaults),
      languageModel_(services.languageModel),
      calendar_(services.calendar ? std::move(services.calendar) : CalendarSource(currentCalendar)),
      detector_(recognizerIn(calendar_)),
      announcer_(new Announcer(services.scheduler, this)) {
    // A jump of the wall clock ends the reuse of the last parse: its dates
    // were read against a "now" that no longer holds.
    connect(&scheduler_, &Scheduler::wallClockChanged, this, [this] { ++clockEpoch_; });
    // The placeholder writes the hinted day in the current calendar, so a new time zone can change
    // its text.
    connect(&scheduler_, &Scheduler::timeZoneChanged, this, &QuickEntryModel::updateDerived);
    connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
        if (key == prefs::useAppleIntelligence) updateDerived();
        else if (key == prefs::defaultCalendarID || key == prefs::defaultReminderListID) emit defaultTargetChanged();
    });
    connect(&languageModel_, &model::LanguageModel::availabilityChanged, this, &QuickEntryModel::updateDerived);
    connect(&store_, &CalendarStore::writableCalendarsChanged, this, &QuickEntryModel::updateDerived);
    connect(&store_.reminders(), &ReminderStore::writableListsChanged, this, &QuickEntryModel::updateDerived);
    // Seeds the cached values without emitting. updateDerived compares against them, so its first
    // run signals only what has really changed since construction.
    usesLanguageModel_ = usesLanguageModel();
    placeholder_ = placeholder();
    targetsReminderList_ = targetsReminderList();
}

QuickEntryModel::~QuickEntryModel() {
    // Timers hold this model; the callbacks of model requests have it as
    // their context and are dropped with it.
    if (parseTask_) parseTask_->cancel();
    // This timer has no context object that would drop it, so it has to be cancelled by hand.
    if (confirmationTask_) scheduler_.cancel(confirmationTask_);
}

// ---- fields ------------------------------------------------------------------------------

void QuickEntryModel::setText(const QString& text) {
    // Setting the same text again does nothing at all: no new parse, and an error message stays.
    // Callers that need those effects must bring them about themselves, as prepare does.
    if (text == text_) return;
    text_ = text;
    // Listeners of textChanged see the new text together with the old draft, which textDidChange
    // replaces only afterwards.
    emit textChanged();
    textDidChange();
}

void QuickEntryModel::setDraft(const std::optional<EventDraft>& draft) {
    if (draft == draft_) return;
    draft_ = draft;
    emit draftChanged();
    updateDerived();
}

void QuickEntryModel::setIsThinking(bool thinking) {
    if (thinking == isThinking_) return;
    isThinking_ = thinking;
    emit isThinkingChanged();
}

void QuickEntryModel::setIsCommitting(bool committing) {
    if (committing == isCommitting_) return;
    isCommitting_ = committing;
    emit isCommittingChanged();
}

void QuickEntryModel::setConfirmation(const std::optional<Confirmation>& confirmation) {
    if (confirmation == confirmation_) return;
    confirmation_ = confirmation;
    emit confirmationChanged();
}

void QuickEntryModel::setErrorMessage(const std::optional<QString>& message) {
    if (message == errorMessage_) return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

void QuickEntryModel::setCalendarOverrideID(const std::optional<QString>& id) {
    if (id == calendarOverrideID_) return;
    calendarOverrideID_ = id;
    emit calendarOverrideIDChanged();
    updateDerived();
}

void QuickEntryModel::setCalendarOverrideIDText(const QString& id) {
    setCalendarOverrideID(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void QuickEntryModel::setDayHint(const std::optional<QDateTime>& day) {
    // An invalid date counts as no day, so a set dayHint_ can be formatted and resolved without a
    // further check. The change does not re-read the text; clearDayHint does that itself.
    const std::optional<QDateTime> value = day && day->isValid() ? day : std::nullopt;
    if (value == dayHint_) return;
    dayHint_ = value;
    emit dayHintChanged();
    updateDerived();
}

void QuickEntryModel::setUndoManager(UndoManager* manager) {
    if (manager == undoManager_) return;
    undoManager_ = manager;
    emit undoManagerChanged();
}

void QuickEntryModel::setUndoTokens(const UndoTokens& tokens) {
    undoTokens_ = tokens;
    emit undoTokensChanged();
}

void QuickEntryModel::setParsed(const std::optional<LastParse>& parsed) {
    // Emits without comparing, since a repeated reading of the same text still carries a new time.
    parsed_ = parsed;
    emit parsedChanged();
}

QVariant QuickEntryModel::draftValue() const {
    // Without a draft the result is an invalid QVariant, which QML sees as undefined; absent
    // optional fields within the map are invalid in the same way.
    if (!draft_) return {};
    const EventDraft& d = *draft_;
    QVariantMap map{
        {QStringLiteral("title"), d.title},
        {QStringLiteral("start"), d.start},
        {QStringLiteral("end"), d.end},
        {QStringLiteral("isAllDay"), d.isAllDay},
        {QStringLiteral("location"), d.location ? QVariant(*d.location) : QVariant()},
        {QStringLiteral("calendarID"), d.calendarID ? QVariant(*d.calendarID) : QVariant()},
        {QStringLiteral("alertMinutesBefore"), d.alertMinutesBefore ? QVariant(*d.alertMinutesBefore) : QVariant()},
        {QStringLiteral("source"), d.source == EventDraft::Source::appleIntelligence ? QStringLiteral("appleIntelligence")
                                                                                     : QStringLiteral("detector")},
        {QStringLiteral("kind"), kindName(d.kind)},
        {QStringLiteral("isUndated"), d.isUndated},
    };
    return map;
}

QVariant QuickEntryModel::confirmationValue() const {
    if (!confirmation_) return {};
    return QVariant::fromValue(*confirmation_);
}

// ---- derived values -------------------------------------------------------------------------

bool QuickEntryModel::usesLanguageModel() const {
    // A preference that was never set counts as on. Both conditions are read live, while
    // usesLanguageModel_ only remembers what was last announced.
    if (!defaults_.boolValue(prefs::useAppleIntelligence).value_or(true)) return false;
    return languageModel_.isAvailable();
}

bool QuickEntryModel::targetsReminderList() const {
    // A picked target outranks the draft's kind: a reminder draft with a writable calendar picked
    // gives false. An identifier found in neither store, such as that of a removed list, is
    // ignored and the draft decides.
    if (calendarOverrideID_) {
        if (store_.writableCalendar(*calendarOverrideID_)) return false;
        if (store_.reminders().writableList(*calendarOverrideID_)) return true;
    }
    return draft_ && draft_->kind == EventDraft::Kind::reminder;
}

QString QuickEntryModel::placeholder() const {
    if (!dayHint_) return QStringLiteral("New event, like \u201CLunch Fri 1pm\u201D");
    const QString lead = targetsReminderList() ? QStringLiteral("New reminder on ") : QStringLiteral("New event on ");
    return lead + format::formatDate(*dayHint_, QStringLiteral("EEEdMMM"), calendar_());
}

void QuickEntryModel::updateDerived() {
    // Each cached value is stored before its signal goes out, so a slot that leads back here finds
    // it up to date and does not cause the same signal again.
    if (const bool uses = usesLanguageModel(); uses != usesLanguageModel_) {
        usesLanguageModel_ = uses;
        emit usesLanguageModelChanged();
    }
    if (const bool reminders = targetsReminderList(); reminders != targetsReminderList_) {
        targetsReminderList_ = reminders;
        emit targetsReminderListChanged();
    }
    if (QString text = placeholder(); text != placeholder_) {
        placeholder_ = std::move(text);
        emit placeholderChanged();
    }
}

EventResolver QuickEntryModel::makeResolver(const std::optional<QDateTime>& defaultDay) const {
    const std::optional<qint64> minutes = defaults_.intValue(prefs::defaultDurationMinutes);
    EventResolver resolver{calendar_()};
    // The stored 64-bit value is used only if it is positive and fits an int: 45 stays 45, while
    // 0, -5, 3000000000 or no value give 60. Testing the range first keeps the cast from wrapping.
    resolver.defaultDurationMinutes = minutes && *minutes > 0 && *minutes <= INT_MAX ? int(*minutes) : 60;
    resolver.calendars = options(store_.writableCalendars());
    resolver.reminderLists = options(store_.reminders().writableLists());
    resolver.defaultDay = defaultDay;
    return resolver;
}

// ---- text changes ---------------------------------------------------------------------------

QuickEntryModel::LastParse QuickEntryModel::lastParse(const QString& text, const QDateTime& at, bool isFinal) const {
    // Takes two times: the wall-clock moment that relative dates were read against, and a
    // monotonic one for measuring age.
    return LastParse{text, at, clock_.monotonicNow(), clockEpoch_, isFinal};
}

bool QuickEntryModel::isFresh(const LastParse& parse) const {
    // Age is measured on the monotonic clock, which a change of the wall clock does not shift; the
    // epoch catches that change separately. An age of exactly kReuseWindow is already too old.
    return parse.clockEpoch == clockEpoch_ && clock_.monotonicNow() - parse.monotonicAt < kReuseWindow;
}

std::optional<EventDraft> QuickEntryModel::ruleDraft(const QString& text, const DateTextParser::Result& parsed,
                                                     const QDateTime& now,
                                                     const std::optional<QDateTime>& defaultDay) const {
    // The missing model answer makes the resolver work from the rule parser's result alone.
    return makeResolver(defaultDay).resolve(text, parsed, std::nullopt, now);
}

void QuickEntryModel::textDidChange() {
    // Comes first so that a pending answer for the previous text cannot overwrite the draft set
    // below.
    if (parseTask_) parseTask_->cancel();
    setErrorMessage(std::nullopt);
    const QString trimmed = text_.trimmed();
    // Text of spaces alone is treated as empty here and gives no draft, although
    // QuickEntryField::hasText counts it as text.
    if (trimmed.isEmpty()) {
        setDraft(std::nullopt);
        setParsed(std::nullopt);
        setIsThinking(false);
        // With a day hint the list that `prepare` chose survives an emptied
        // field.
        if (!dayHint_) setCalendarOverrideID(std::nullopt);
        return;
    }
    const QDateTime now = clock_.now();
    const DateTextParser::Result parsed = detector_.parse(trimmed, now);
    // Shown at once, so the user has a draft while the model is still to answer, and keeps it if
    // the model fails.
    setDraft(ruleDraft(trimmed, parsed, now, dayHint_));
    // Read once, so that the final flag and the choice below agree. A reading marked as not final
    // with no task started would stay that way.
    const bool usesModel = usesLanguageModel();
    const LastParse parse = lastParse(trimmed, now, !usesModel);
    setParsed(parse);
    if (usesModel) {
        setIsThinking(true);
        startModelTask(trimmed, parsed, parse);
    } else {
        setIsThinking(false);
    }
}

void QuickEntryModel::startModelTask(const QString& text, const DateTextParser::Result& parsed,
                                     const LastParse& parse) {
    // The work holds its task until it ends, so that whoever waits for the
    // task hears of its end also after a newer task took its place.
    auto task = std::make_shared<QuickEntryTask>();
    parseTask_ = task;
    // The task stores the cancel handler below; a shared_ptr in that handler would make the task
    // own itself and leak.
    const std::weak_ptr<QuickEntryTask> weak = task;

    // The pause keeps fast typing from sending a request per keystroke: each change cancels the
    // task still waiting here and starts a new one.
    const TimerToken sleep = scheduler_.after(kModelDelay, [this, task, text, parsed, parse] {
        if (task->isFinished()) return;
        model::GenerationTask request =
            modelDraft(text, parsed, parse.at, dayHint_, [this, task, parse](std::optional<EventDraft> draft) {
                // An answer for an older text ends here.
                if (!task->isCancelled()) {
                    // With no answer the rule draft stays and the reading still becomes final, so
                    // a failed request is not repeated by finalDraft while the reading is fresh.
                    if (draft) setDraft(*draft);
                    // Copies the times taken when the text changed, so the pause and the request
                    // use up part of the reuse window.
                    LastParse final = parse;
                    final.isFinal = true;
                    setParsed(final);
                    setIsThinking(false);
                }
                // Finishing comes last: whoever waits on the task then finds the draft and the
                // final flag already set. A cancelled task is finished too, or its waiters would
                // hang.
                task->finish();
            });
        // Cancelling now stops the request, which then reports back as
        // cancelled and ends the task.
        task->setCancelHandler([request]() mutable { request.cancel(); });
    });

    // Cancelling the sleep ends the task on the next turn.
    task->setCancelHandler([this, sleep, weak] {
        scheduler_.cancel(sleep);
        if (std::shared_ptr<QuickEntryTask> task = weak.lock()) {
            // The cancelled timer can no longer end the task, so this one does. It captures the
            // task and not the model, and may therefore run after the model's destruction.
            scheduler_.after(std::chrono::milliseconds(0), [task] { task->finish(); });
        }
    });
}

// ---- the model request ---------------------------------------------------------------------

model::GenerationTask QuickEntryModel::modelDraft(const QString& text, const DateTextParser::Result& parsed,
                                                  const QDateTime& now, const std::optional<QDateTime>& defaultDay,
                                                  DraftHandler done) {
    // The rule parser has already told reminders from events, so the model is offered just the
    // names of that kind.
    const QStringList names = parsed.isReminder ? displayTitles(store_.reminders().writableLists())
                                                : displayTitles(store_.writableCalendars());
    const model::LanguageModelSession session =
        languageModel_.makeSession(quickEntryInstructions(now, names, calendar_()));
    model::GenerationOptions options;
    // Greedy sampling takes the likeliest token at each step, so the answer does not vary by
    // chance for the same note.
    options.sampling = model::GenerationOptions::Sampling::greedy;
    options.includeSchemaInPrompt = true;
    return session.respond(
        parsed.body, ParsedEvent::generationSchema(), options, this,
        [this, text, parsed, now, defaultDay, done = std::move(done)](const model::GenerationResult& result) {
            // Cancelling is part of normal typing, so it ends without a log entry. Each path of
            // this callback calls done once, with nothing when there is no usable answer.
            if (result.wasCancelled()) {
                done(std::nullopt);
                return;
            }
            std::optional<ParsedEvent> answer;
            QString failure;
            if (result.succeeded()) {
                answer = ParsedEvent::fromContent(*result.content);
                if (!answer) failure = QStringLiteral("The answer does not fit the schema.");
            } else {
                failure = result.error.description;
            }
            if (!answer) {
                quickEntryLog().error("Language model parse failed: %s", failure);
                done(std::nullopt);
                return;
            }
            // The calendar lists are read again for the answer.
            done(makeResolver(defaultDay).resolve(text, parsed, answer, now));
        });
}

// ---- the draft to add ----------------------------------------------------------------------

void QuickEntryModel::finalDraft(const QString& text, const std::optional<QDateTime>& defaultDay, DraftHandler done) {
    // This may run long after the call, when the task ends. If the model is gone by then, done is
    // not called.
    const auto decide = [self = QPointer<QuickEntryModel>(this), text, defaultDay, done = std::move(done)] {
        if (!self) return;
        // Checked after the wait, not before it. If "lunch 1pm" was awaited and the field now says
        // "lunch 2pm", the texts differ and "lunch 1pm" is parsed again instead of handing out the
        // wrong draft.
        if (self->parsed_ && self->parsed_->text == text && self->parsed_->isFinal && self->isFresh(*self->parsed_)) {
            done(self->draft_);
            return;
        }
        self->parseAgain(text, defaultDay, done);
    };
    // textDidChange records trimmed text, so an untrimmed argument such as " lunch" does not match
    // and goes to a new parse.
    if (parsed_ && parsed_->text == text && parseTask_) {
        parseTask_->whenFinished(decide);
    } else {
        decide();
    }
}

// Hands its result to done alone and leaves draft_, parsed_ and isThinking_ as they are, so the
// field's display does not change while this runs.
void QuickEntryModel::parseAgain(const QString& text, const std::optional<QDateTime>& defaultDay, DraftHandler done) {
    const QDateTime now = clock_.now();
    const DateTextParser::Result parsed = detector_.parse(text, now);
    if (!usesLanguageModel()) {
        done(ruleDraft(text, parsed, now, defaultDay));
        return;
    }
    modelDraft(text, parsed, now, defaultDay,
               [this, text, parsed, now, defaultDay, done = std::move(done)](std::optional<EventDraft> draft) {
                   if (draft) {
                       done(std::move(draft));
                       return;
                   }
                   // The model gave nothing, so the rules decide, using the same parse and the
                   // same now as the request.
                   done(ruleDraft(text, parsed, now, defaultDay));
               });
}

// ---- the day ---------------------------------------------------------------------------------

void QuickEntryModel::clearDayHint() {
    if (!dayHint_) return;
    setDayHint(std::nullopt);
    // Cleared here because textDidChange drops the picked calendar only when the field is empty.
    setCalendarOverrideID(std::nullopt);
    // The draft may have taken its date from the hint, so the text is read again without it. While
    // a commit runs the draft is left alone.
    if (!isCommitting_) textDidChange();
}

void QuickEntryModel::prepare(const QDateTime& day, bool isReminder) {
    // Emptied before the hint changes, so that old text is not read against the new day.
    setText(QString());
    setDayHint(day);
    std::optional<QString> list;
    if (isReminder) {
        if (const std::optional<store::StoreCalendar> defaultList = store_.reminders().defaultList()) {
            list = defaultList->identifier;
        }
    }
    // Set for events as well, where it is empty and removes a list left over from an earlier day:
    // textDidChange keeps the override while a hint is set.
    setCalendarOverrideID(list);
    // Needed when the field was already empty: setText then returned early and left the old error
    // in place.
    setErrorMessage(std::nullopt);
}

// The qualifier is required: unqualified, the name would find this member function and hide the
// free one.
void QuickEntryModel::prewarmLanguageModel() const { quillet::prewarmLanguageModel(languageModel_); }

}  // namespace quillet
