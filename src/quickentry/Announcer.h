#pragma once

// Announcements to assistive technologies ("Added Lunch"). Qt has no
// announcement event of its own, so this is best effort: the latest text is
// kept in `text`, which a view binds to the accessible name of an item with
// the alert role, and an alert event is posted for that item (`target`)
// while an accessibility client listens. Every announcement is also kept in
// `announcements`, in order, for tests and for the log of a session.
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace quillet {

class Announcer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY announced)
    Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit Announcer(QObject* parent = nullptr);

    // The latest announcement; empty before the first.
    const QString& text() const { return text_; }
    const QStringList& announcements() const { return announcements_; }

    // The item whose accessible name shows `text`; none until a view sets it.
    QObject* target() const { return target_; }
    void setTarget(QObject* target);

    // Announces `text`; an empty text is ignored. Emits `announced` for
    // every announcement, also one equal to the last.
    Q_INVOKABLE void announce(const QString& text);

signals:
    void announced(const QString& text);
    void targetChanged();

private:
    QString text_;
    QStringList announcements_;
    QPointer<QObject> target_;
};

}  // namespace quillet
