#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace quillet {

// Undo and redo history in which every step registers its own inverse.
//
// - An action is a closure with a target (the object it belongs to, used only
//   for identity: `removeAllActions(target)` drops exactly its actions). A
//   target that is destroyed takes its actions with it.
// - Each registration outside an explicit group (`beginUndoGrouping` /
//   `endUndoGrouping`) is one undo step; `setActionName` names the step
//   registered last ("Add Event").
// - `undo()` takes the newest step off the undo stack and runs its actions,
//   newest first. Whatever they register meanwhile forms the redo step, which
//   starts with the undone step's name; a closure that calls `setActionName`
//   renames it. `redo()` is the mirror image and refills the undo stack.
// - A registration outside undo and redo (a new edit) clears the redo stack.
// - An action returns whether it succeeded. When one returns false the
//   step is used up, the rest of its actions do not run, and whatever the
//   step registered before is discarded: a failed undo offers no redo (and a
//   failed redo no undo). An action that does nothing on failure, like one
//   that registers its inverse only on success, behaves the same.
//
// Actions run synchronously inside `undo()` and `redo()` and must make their
// registrations before they return: the manager cannot tell a later
// registration from a new edit, which would clear the redo stack. Work that
// has to wait for something must finish before it reports success.
//
// Main thread only. Property change signals are emitted after a whole
// operation (never from inside a running undo or redo), and only for values
// that changed.
class UndoManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app owns the undo manager")
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoActionName READ undoActionName NOTIFY undoActionNameChanged)
    Q_PROPERTY(QString redoActionName READ redoActionName NOTIFY redoActionNameChanged)
    Q_PROPERTY(QString undoMenuItemTitle READ undoMenuItemTitle NOTIFY undoActionNameChanged)
    Q_PROPERTY(QString redoMenuItemTitle READ redoMenuItemTitle NOTIFY redoActionNameChanged)

public:
    // Returns false when the step could not be undone (or redone).
    using Action = std::function<bool()>;

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Registers `action` with `target` (may be null: then only
    // `removeAllActions()` drops it). During `undo()` it goes into the redo
    // step being built, during `redo()` into the undo step being built;
    // otherwise it becomes a new undo step (or joins the open group) and the
    // redo stack is cleared. An empty action is ignored.
    void registerUndo(QObject* target, Action action);
    // The same and `setActionName(actionName)`, reported as one change.
    void registerUndo(QObject* target, const QString& actionName, Action action);

    // Names the step being built: the open group, the redo step during
    // `undo()`, the undo step during `redo()`, else the newest undo step.
    Q_INVOKABLE void setActionName(const QString& actionName);

    // Registrations between these form one step; groups may nest (the inner
    // ones join the outermost). A group left open is closed by `undo()` and
    // `redo()`. Groups opened inside a running undo or redo join the step
    // being built.
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return groupingLevel_; }

    bool canUndo() const;
    bool canRedo() const;
    // Names of the steps that `undo()` and `redo()` would run ("" if none).
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo", or "Undo " and the action name; likewise for redo.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    bool isUndoing() const { return mode_ == Mode::Undoing; }
    bool isRedoing() const { return mode_ == Mode::Redoing; }

    // Runs the newest undo (redo) step. Returns false when there was none,
    // when an undo or redo is already running, or when an action failed.
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();

    // Drops every step of both stacks, including what a running undo or redo
    // has not yet run or has registered so far.
    Q_INVOKABLE void removeAllActions();
    // Drops every action of `target` from both stacks; steps left empty go.
    Q_INVOKABLE void removeAllActionsWithTarget(QObject* target);

signals:
    void canUndoChanged();
    void canRedoChanged();
    void undoActionNameChanged();
    void redoActionNameChanged();

private:
    enum class Mode { Normal, Undoing, Redoing };

    struct Entry {
        QObject* target = nullptr;  // identity only; never dereferenced
        Action action;              // empty once run or removed
    };
    struct Group {
        QString name;
        std::vector<Entry> entries;
    };
    struct Snapshot {
        bool canUndo;
        bool canRedo;
        QString undoName;
        QString redoName;
    };

    void add(QObject* target, Action action, const QString* actionName);
    void nameCurrentStep(const QString& actionName);
    bool perform(Mode mode);
    bool runSteps();
    void closeOpenGroups();
    void watch(QObject* target);
    Snapshot snapshot() const;
    void notify(const Snapshot& before);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    // The step receiving registrations: an open group, or the inverse step
    // while an undo or redo runs.
    std::optional<Group> building_;
    // The step whose actions an undo or redo is running.
    std::optional<Group> running_;
    Mode mode_ = Mode::Normal;
    int groupingLevel_ = 0;
    QHash<QObject*, QMetaObject::Connection> watched_;
};

}  // namespace quillet
