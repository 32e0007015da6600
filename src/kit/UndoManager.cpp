/*
 * Keeps undo and redo as two stacks of groups, each group being one step made of closures. `add`
 * puts a registration into `building_` when a group is open or a step runs, and otherwise pushes a
 * group of its own. `perform` moves the newest step into `running_`, collects its inverse in
 * `building_` and pushes that onto the opposite stack. Operations that can change what the
 * properties report take a snapshot first and hand it to `notify`, which signals the differences.
 */
#include "kit/UndoManager.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace quillet {

namespace {

const log::Logger& undoLog() {
    static const log::Logger logger(log::kKitSubsystem, "UndoManager");
    return logger;
}

}  // namespace

UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(QObject* target, Action action) { add(target, std::move(action), nullptr); }

void UndoManager::registerUndo(QObject* target, const QString& actionName, Action action) {
    add(target, std::move(action), &actionName);
}

// A null `actionName` leaves the step's name alone, whereas a pointer to an empty string clears
// it.
void UndoManager::add(QObject* target, Action action, const QString* actionName) {
    if (!action) {
        undoLog().error("Ignoring an empty undo action");
        return;
    }
    const Snapshot before = snapshot();
    watch(target);
    // A new edit makes the undone steps unreachable.
    if (mode_ == Mode::Normal) redoStack_.clear();
    Entry entry{target, std::move(action)};
    if (building_) {
        building_->entries.push_back(std::move(entry));
    } else {
        Group group;
        group.entries.push_back(std::move(entry));
        undoStack_.push_back(std::move(group));
    }
    // Naming follows the insertion, because without an open group the name goes to the top of the
    // undo stack, which must already be the new step.
    if (actionName) nameCurrentStep(*actionName);
    notify(before);
}

void UndoManager::nameCurrentStep(const QString& actionName) {
    if (building_) {
        building_->name = actionName;
    } else if (!undoStack_.empty()) {
        undoStack_.back().name = actionName;
    }
}

void UndoManager::setActionName(const QString& actionName) {
    const Snapshot before = snapshot();
    nameCurrentStep(actionName);
    notify(before);
}

void UndoManager::beginUndoGrouping() {
    // Only the outermost call opens a group. During an undo or redo `building_` already holds the
    // inverse, and replacing it would lose what was registered so far.
    if (groupingLevel_++ == 0 && mode_ == Mode::Normal) building_ = Group{};
}

void UndoManager::endUndoGrouping() {
    if (groupingLevel_ == 0) {
        undoLog().error("endUndoGrouping without a matching beginUndoGrouping");
        return;
    }
    // Inner ends only count down, and while a step runs `perform` itself closes `building_`.
    if (--groupingLevel_ > 0 || mode_ != Mode::Normal) return;
    const Snapshot before = snapshot();
    Group group = std::move(*building_);
    building_.reset();
    // A group without registrations leaves no step, and its name is dropped with it.
    if (!group.entries.empty()) undoStack_.push_back(std::move(group));
    notify(before);
}

void UndoManager::closeOpenGroups() {
    while (groupingLevel_ > 0) endUndoGrouping();
}

bool UndoManager::canUndo() const {
    if (!undoStack_.empty()) return true;
    // An open group counts because `undo()` would close it and run it. During an undo or redo
    // `building_` is the inverse, so it is left out.
    return mode_ == Mode::Normal && building_ && !building_->entries.empty();
}

bool UndoManager::canRedo() const { return !redoStack_.empty(); }

QString UndoManager::undoActionName() const {
    if (mode_ == Mode::Normal && building_ && !building_->entries.empty()) return building_->name;
    return undoStack_.empty() ? QString() : undoStack_.back().name;
}

QString UndoManager::redoActionName() const { return redoStack_.empty() ? QString() : redoStack_.back().name; }

QString UndoManager::undoMenuItemTitle() const {
    const QString name = undoActionName();
    return name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const {
    const QString name = redoActionName();
    return name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name);
}

bool UndoManager::undo() { return perform(Mode::Undoing); }

bool UndoManager::redo() { return perform(Mode::Redoing); }

bool UndoManager::perform(Mode mode) {
    if (mode_ != Mode::Normal) {
        undoLog().error("Ignoring an undo or redo requested while one runs");
        return false;
    }
    const Snapshot before = snapshot();
    // A group still open becomes the newest undo step before the stacks are looked at, and the
    // grouping level starts from 0 for the actions.
    closeOpenGroups();
    std::vector<Group>& source = mode == Mode::Undoing ? undoStack_ : redoStack_;
    std::vector<Group>& destination = mode == Mode::Undoing ? redoStack_ : undoStack_;
    if (source.empty()) {
        notify(before);
        return false;
    }
    running_ = std::move(source.back());
    source.pop_back();
    // The inverse and the mode must be in place before the first action runs, since its
    // registrations are sorted by them.
    building_ = Group{running_->name, {}};
    mode_ = mode;

    const bool succeeded = runSteps();

    // Reset before `notify`, which stays silent in any other mode.
    mode_ = Mode::Normal;
    groupingLevel_ = 0;  // groups an action left open end with the step
    Group inverse = std::move(*building_);
    building_.reset();
    running_.reset();
    // Actions A, B, C run as C, B, A and register their inverses in that order, so running the new
    // step newest first restores A, B, C.
    if (succeeded && !inverse.entries.empty()) destination.push_back(std::move(inverse));
    notify(before);
    return succeeded;
}

bool UndoManager::runSteps() {
    // Newest first. Entries stay in place while actions run, so that an
    // action may remove others (they are emptied, not erased).
    for (size_t i = running_->entries.size(); i-- > 0;) {
        // Moved into a local so that the closure outlives its own call even if it removes all
        // actions. The slot is then nulled explicitly, because a moved-from `std::function` is not
        // guaranteed to be empty.
        Action action = std::move(running_->entries[i].action);
        running_->entries[i].action = nullptr;
        // A removed action counts as neither run nor failed.
        if (!action) continue;
        if (!action()) return false;
    }
    return true;
}

void UndoManager::removeAllActions() {
    const Snapshot before = snapshot();
    undoStack_.clear();
    redoStack_.clear();
    // The group itself stays open with its name, so `endUndoGrouping` or `perform` can still close
    // it.
    if (building_) building_->entries.clear();
    if (running_) {
        for (Entry& entry : running_->entries) entry.action = nullptr;
    }
    for (const QMetaObject::Connection& connection : std::as_const(watched_)) disconnect(connection);
    watched_.clear();
    notify(before);
}

void UndoManager::removeAllActionsWithTarget(QObject* target) {
    // Entries without a target share the null pointer and must not be removed as if they belonged
    // together.
    if (!target) return;
    const Snapshot before = snapshot();
    const auto ofTarget = [target](const Entry& entry) { return entry.target == target; };
    for (std::vector<Group>* stack : {&undoStack_, &redoStack_}) {
        for (Group& group : *stack) std::erase_if(group.entries, ofTarget);
        // An empty group left behind would make `canUndo` offer a step that does nothing.
        std::erase_if(*stack, [](const Group& group) { return group.entries.empty(); });
    }
    if (building_) std::erase_if(building_->entries, ofTarget);
    if (running_) {
        for (Entry& entry : running_->entries) {
            if (ofTarget(entry)) entry.action = nullptr;
        }
    }
    if (const auto it = watched_.find(target); it != watched_.end()) {
        disconnect(*it);
        // Forgetting the address matters: a later object at the same address must be connected
        // afresh.
        watched_.erase(it);
    }
    notify(before);
}

void UndoManager::watch(QObject* target) {
    if (!target || watched_.contains(target)) return;
    // Only the address is kept: the object is gone when this runs.
    watched_.insert(target, connect(target, &QObject::destroyed, this,
                                    [this, target] { removeAllActionsWithTarget(target); }));
}

UndoManager::Snapshot UndoManager::snapshot() const {
    return Snapshot{canUndo(), canRedo(), undoActionName(), redoActionName()};
}

// Compares values, so adding an unnamed step after a named one signals only the changed undo name,
// not `canUndo`.
void UndoManager::notify(const Snapshot& before) {
    // A running undo or redo reports once, when it has finished.
    if (mode_ != Mode::Normal) return;
    const Snapshot after = snapshot();
    if (after.canUndo != before.canUndo) emit canUndoChanged();
    if (after.canRedo != before.canRedo) emit canRedoChanged();
    if (after.undoName != before.undoName) emit undoActionNameChanged();
    if (after.redoName != before.redoName) emit redoActionNameChanged();
}

}  // namespace quillet
