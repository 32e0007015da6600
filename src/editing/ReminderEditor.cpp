/*
 * Keeps a working copy of a reminder's fields beside the values it was loaded with, and carries
 * the form's edits to the store on request. Setters build a changed copy and hand it to
 * `setFields`, which replaces the working copy and announces it. `done` and `deleteReminder` call
 * the store first and leave through the host only on success; `fail` reports an error and the
 * editor stays open. The host is held by a guarded pointer, so actions check that it still exists.
 */
#include "editing/ReminderEditor.h"

#include "calendar/ReminderStore.h"
#include "editing/CalendarChoiceSections.h"
#include "editing/EventDateTexts.h"

#include <QVariantMap>

namespace quillet {

namespace {

QString priorityID(int index) { return QString::number(index); }

}  // namespace

// `session_` is declared before `fields_`, so it is already filled when the copy is taken from it;
// the `session` parameter has been moved from by then.
ReminderEditor::ReminderEditor(EditorHost& host, ReminderEditSession session, QObject* parent)
    : EditorModel(parent), host_(&host), session_(std::move(session)), fields_(session_.original) {
    connect(&host, &EditorHost::nowChanged, this, &ReminderEditor::nowChanged);
    connect(&host, &EditorHost::titleFocusRequestChanged, this, &EditorModel::titleFocusRequested);
    connect(&host, &EditorHost::editorFocusRequestChanged, this, &EditorModel::focusRequested);
    // `hasChanges` depends on the fields, so each field change is also announced as the base
    // model's state change.
    connect(this, &ReminderEditor::fieldsChanged, this, &EditorModel::stateChanged);
}

ReminderEditor::~ReminderEditor() = default;

// The equality check stops a form control that writes back the value it just received from setting
// off another round of signals.
void ReminderEditor::setFields(const ReminderFields& fields) {
    if (fields_ == fields) return;
    fields_ = fields;
    emit fieldsChanged();
}

void ReminderEditor::setTitle(const QString& title) { setField(&ReminderFields::title, title); }

void ReminderEditor::setNotes(const QString& notes) { setField(&ReminderFields::notes, notes); }

void ReminderEditor::setHasDate(bool hasDate) {
    // Both flags change in one copy, so listeners get a single signal and never see a time without
    // a date in between.
    ReminderFields next = fields_;
    next.hasDate = hasDate;
    if (!hasDate) next.hasTime = false;
    setFields(next);
}

void ReminderEditor::setHasTime(bool hasTime) {
    ReminderFields next = fields_;
    next.hasTime = hasTime;
    if (hasTime) {
        next.hasDate = true;
        const format::CalendarContext& calendar = session_.calendar;
        // The hour is read in the session calendar's zone. Both parts must be zero: 00:00 becomes
        // 09:00, while 00:30 and 14:00 stay.
        const format::DateTimeFields at = calendar.fields(next.due);
        // A due date without a time of day gets the morning of its day.
        if (at.hour == 0 && at.minute == 0) {
            if (std::optional<QDateTime> morning = calendar.settingTime(9, 0, 0, next.due)) next.due = *morning;
        }
    }
    setFields(next);
}

void ReminderEditor::setDue(const QDateTime& due) {
    if (due.isValid()) setField(&ReminderFields::due, due);
}

void ReminderEditor::setListID(const QString& listID) { setField(&ReminderFields::listID, listID); }

void ReminderEditor::setPriority(ReminderFields::Priority priority) { setField(&ReminderFields::priority, priority); }

int ReminderEditor::priorityIndex() const {
    const auto& all = ReminderFields::kAllPriorities;
    return int(std::find(all.begin(), all.end(), fields_.priority) - all.begin());
}

// An index outside the table is ignored, so -1 for no selection keeps the current priority.
void ReminderEditor::setPriorityIndex(int index) {
    if (index < 0 || index >= int(ReminderFields::kAllPriorities.size())) return;
    setPriority(ReminderFields::kAllPriorities[size_t(index)]);
}

QVariantList ReminderEditor::listRows() const { return menuRows(groupedByAccount(session_.lists)); }

QString ReminderEditor::listTitle() const {
    for (const CalendarChoice& choice : session_.lists)
        if (choice.id == fields_.listID) return choice.title;
    return fields_.listID;
}

QColor ReminderEditor::listColor() const {
    for (const CalendarChoice& choice : session_.lists)
        if (choice.id == fields_.listID) return choice.color;
    return QColor::fromRgba(store::kDefaultCollectionColor);
}

QString ReminderEditor::priorityName(ReminderFields::Priority priority) {
    switch (priority) {
    case ReminderFields::Priority::none: return QStringLiteral("None");
    case ReminderFields::Priority::low: return QStringLiteral("Low");
    case ReminderFields::Priority::medium: return QStringLiteral("Medium");
    case ReminderFields::Priority::high: return QStringLiteral("High");
    }
    return {};
}

QVariantList ReminderEditor::priorityRows() const {
    QVariantList rows;
    // The id is the position in `kAllPriorities`, the same number `priorityIndex` returns and
    // `setPriorityIndex` takes.
    for (size_t i = 0; i < ReminderFields::kAllPriorities.size(); ++i) {
        rows << QVariantMap{{QStringLiteral("kind"), QStringLiteral("entry")},
                            {QStringLiteral("id"), priorityID(int(i))},
                            {QStringLiteral("title"), priorityName(ReminderFields::kAllPriorities[i])}};
    }
    return rows;
}

QString ReminderEditor::priorityTitle() const { return priorityName(fields_.priority); }

QDateTime ReminderEditor::now() const { return host_ ? host_->now() : QDateTime(); }

QString ReminderEditor::backTitle() const {
    if (!host_) return {};
    return relativeDayLabel(session_.reminder.due, host_->clockNow(), host_->calendar());
}

void ReminderEditor::cancel() {
    if (host_) host_->closeEditor();
}

void ReminderEditor::done() {
    if (!host_) return;
    // The host may end this editor on the way back to the agenda.
    QPointer<EditorHost> host = host_;
    QString highlighted = session_.reminder.id;
    if (fields_ != session_.original) {
        const CalendarResult<QString> saved = host->reminderStore().save(fields_, session_.original, session_.reminder.id);
        if (!saved) {
            fail(QStringLiteral("Couldn\u2019t save the reminder. "), saved.error());
            return;
        }
        // A move to another list names the reminder anew.
        highlighted = *saved;
    }
    // `backToAgenda` comes last because members must not be touched once the editor has ended;
    // `host` and `highlighted` are locals and outlive it.
    host->setHighlightedID(highlighted);
    host->backToAgenda();
}

void ReminderEditor::deleteReminder() {
    if (!host_) return;
    QPointer<EditorHost> host = host_;
    const CalendarResult<void> deleted = host->reminderStore().deleteReminder(session_.reminder.id);
    if (!deleted) {
        fail(QStringLiteral("Couldn\u2019t delete the reminder. "), deleted.error());
        return;
    }
    // Cleared before returning, since the highlight could otherwise name a reminder that no longer
    // exists.
    host->setHighlightedID(std::nullopt);
    host->backToAgenda();
}

void ReminderEditor::showInApp() {
    if (!host_) return;
    if (!host_->hasCalendarApplication()) {
        host_->soundAlert();
        return;
    }
    // Local copies keep the second call possible even if dismissing the panel ends this editor;
    // the guarded pointer turns null if the host goes too.
    QPointer<EditorHost> host = host_;
    const QString id = session_.reminder.id;
    host->dismissPanel();
    if (host) host->showInReminders(id);
}

void ReminderEditor::answer(EditAnswer answer) {
    if (answer == EditAnswer::deleteItem) deleteReminder();
}

// `sentence` must end with a space, since the error's description is appended directly.
void ReminderEditor::fail(const QString& sentence, const CalendarError& error) {
    if (host_) host_->soundAlert();
    setErrorMessage(sentence + errorDescription(error));
}

}  // namespace quillet
