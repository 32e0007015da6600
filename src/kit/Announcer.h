#pragma once

// Announcements to assistive technologies ("Added Lunch"). Qt has no
// announcement event of its own, so this is best effort: the latest text is
// kept in `text`, which a view binds to the accessible name of an item with
// the alert role, and an alert event is posted for that item (`target`)
// while an accessibility client listens. Every announcement is also kept in
// `announcements`, in order, for tests and for the log of a session.
//
// An announcement is spoken once: `text` is cleared `kHold` after the last
// one, so the alert item does not stay in the accessibility tree holding an
// old message (a whole long entry, say) for a screen reader to come upon.
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>

#include "platform/app/Scheduler.h"

namespace quillet {

class Announcer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    // How long `text` holds an announcement: clients read the name when the
    // change reaches them, well within this.
    static constexpr std::chrono::milliseconds kHold{2000};

    explicit Announcer(Scheduler& scheduler, QObject* parent = nullptr);
    ~Announcer() override;

    // The announcement being made; empty before the first and once it has
    // been held for `kHold`.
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
    void textChanged();
    void targetChanged();

private:
    void setText(const QString& text);

    Scheduler& scheduler_;
    TimerToken clearTask_ = 0;
    QString text_;
    QStringList announcements_;
    QPointer<QObject> target_;
};

}  // namespace quillet
