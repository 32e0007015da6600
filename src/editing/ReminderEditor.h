#pragma once

// The open reminder editor: the working copy of one reminder's fields,
// started from its session's values and changed by the form, and what the
// editor does with it. Nothing reaches the store until `done` (save): an
// unchanged copy writes nothing and returns to the agenda with the reminder
// highlighted; a changed one is saved through the reminder store, which
// writes what differs. Deleting (after the frame's question), showing the
// reminder in the calendar application and leaving go through the host.
// A failed save or delete sounds the alert and keeps the copy, with one
// sentence in `errorMessage`.
//
// The toggles keep the copy consistent: turning the date off turns the
// time off and keeps the day; turning the time on turns the date on and
// moves a due date at midnight to 09:00 of its day.
//
// Made and kept by the app's editor host for as long as its route stands,
// so the copy outlives the panel's closing and the store's reloads. Main
// thread only.

#include "editing/EditorHost.h"
#include "editing/EditorModel.h"
#include "editing/ReminderEditSession.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class ReminderEditor : public EditorModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reminder editors are made by the app's editor host.")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasDate READ hasDate WRITE setHasDate NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasTime READ hasTime WRITE setHasTime NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime due READ due WRITE setDue NOTIFY fieldsChanged)
    Q_PROPERTY(QString listID READ listID WRITE setListID NOTIFY fieldsChanged)
    // An index into `priorityRows`: none, low, medium, high.
    Q_PROPERTY(int priority READ priorityIndex WRITE setPriorityIndex NOTIFY fieldsChanged)

    // ---- the pickers ----
    // The list picker's menu rows (QuickMenu): one header per account, in
    // the accounts' order, then its lists with their colours.
    Q_PROPERTY(QVariantList listRows READ listRows CONSTANT)
    // The chosen list's title and colour, for the picker's button; the list
    // identifier itself when it is not among the writable lists.
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QColor listColor READ listColor NOTIFY fieldsChanged)
    // "None", "Low", "Medium", "High", with the ids "0" to "3".
    Q_PROPERTY(QVariantList priorityRows READ priorityRows CONSTANT)
    Q_PROPERTY(QString priorityTitle READ priorityTitle NOTIFY fieldsChanged)

    // ---- the screen ----
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool focusesTitle READ focusesTitle CONSTANT)
    Q_PROPERTY(QString reminderID READ reminderID CONSTANT)

public:
    ReminderEditor(EditorHost& host, ReminderEditSession session, QObject* parent = nullptr);
    ~ReminderEditor() override;

    const ReminderEditSession& session() const { return session_; }
    const ReminderFields& fields() const { return fields_; }

    QString title() const { return fields_.title; }
    void setTitle(const QString& title);
    QString notes() const { return fields_.notes; }
    void setNotes(const QString& notes);
    bool hasDate() const { return fields_.hasDate; }
    // False also turns the time off; the due day stays.
    void setHasDate(bool hasDate);
    bool hasTime() const { return fields_.hasTime; }
    // True also turns the date on and moves a due at 00:00 to 09:00 of its
    // day (the next existing time; unchanged when there is none).
    void setHasTime(bool hasTime);
    QDateTime due() const { return fields_.due; }
    void setDue(const QDateTime& due);
    QString listID() const { return fields_.listID; }
    void setListID(const QString& listID);
    ReminderFields::Priority priority() const { return fields_.priority; }
    void setPriority(ReminderFields::Priority priority);
    int priorityIndex() const;
    void setPriorityIndex(int index);

    QVariantList listRows() const;
    QString listTitle() const;
    QColor listColor() const;
    QVariantList priorityRows() const;
    QString priorityTitle() const;
    // "None", "Low", "Medium", "High".
    static QString priorityName(ReminderFields::Priority priority);

    QDateTime now() const;
    bool focusesTitle() const { return session_.focusesTitle; }
    QString reminderID() const { return session_.reminder.id; }

    // ---- EditorModel ----
    bool hasChanges() const override { return fields_ != session_.original; }
    bool canSave() const override { return true; }
    bool isSaving() const override { return false; }
    // The reminder's due day relative to today, as the agenda had it.
    QString backTitle() const override;
    QString showInAppTitle() const override { return QStringLiteral("Show in Reminders"); }
    QString deleteTitle() const override { return QStringLiteral("Delete Reminder"); }
    // Names the title as loaded, not as edited.
    EditQuestion deleteQuestion() const override { return EditQuestion::deleteItem(session_.original.title); }
    void cancel() override;
    // Saves (see the header comment).
    void done() override;
    // Without an application for calendar data: the alert, and the panel
    // and the editor stay. Otherwise the panel closes first, then the
    // application opens; nothing is saved and the editor is kept.
    void showInApp() override;

    // The delete question's "Delete".
    void deleteReminder();

signals:
    void fieldsChanged();
    void nowChanged();

protected:
    void answer(EditAnswer answer) override;

private:
    void setFields(const ReminderFields& fields);
    template <typename T>
    void setField(T ReminderFields::*field, const T& value) {
        ReminderFields next = fields_;
        next.*field = value;
        setFields(next);
    }
    void fail(const QString& sentence, const CalendarError& error);

    QPointer<EditorHost> host_;
    ReminderEditSession session_;
    ReminderFields fields_;
};

}  // namespace quillet
