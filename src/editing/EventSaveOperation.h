#pragma once

// Runs one event save at a time for the whole panel (the editors' saves and
// the agenda's move to another calendar).
//
// `start` is ignored while a save runs. Otherwise it raises `generation`,
// sets `isSaving` and runs the work in a later turn of the main thread's event
// loop. The work gets a cancel flag and a finish callback that it calls once,
// on the main thread, when it is done. A finish acts only while the
// generation it started with is still current: a save that was cancelled, or
// overtaken by a newer start, neither reports its error nor touches
// `isSaving`. A cancellation error is never reported.
//
// `cancel` raises the generation, sets the running work's cancel flag, drops
// it and sets `isSaving` false. The abandoned work still runs to its end.
//
// Main thread only.

#include "calendar/CancelFlag.h"
#include "calendar/EditableFields.h"

#include <QObject>
#include <functional>
#include <memory>

namespace quillet {

class EventSaveOperation : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
public:
    using Finish = std::function<void(CalendarResult<void>)>;
    using Work = std::function<void(const CancelFlag& cancel, Finish finish)>;
    using ErrorAction = std::function<void(const CalendarError& error)>;

    explicit EventSaveOperation(QObject* parent = nullptr);
    ~EventSaveOperation() override;

    bool isSaving() const { return isSaving_; }
    // Raised by every start and every cancel.
    qint64 generation() const { return generation_; }
    // A save is held (from its start until it finishes or is cancelled).
    bool hasTask() const { return task_ != nullptr; }

    void start(Work work, ErrorAction onError);
    void cancel();

signals:
    void isSavingChanged();

private:
    struct Task;
    void setSaving(bool saving);
    void finished(const std::shared_ptr<Task>& task, const CalendarResult<void>& result);

    bool isSaving_ = false;
    qint64 generation_ = 0;
    std::shared_ptr<Task> task_;
};

}  // namespace quillet
