/*
 * Puts plain fields behind the state getters and collects the commands and answers it receives in
 * one list, in order of arrival. The setters store their values before emitting stateChanged, so a
 * slot reads the new state; assigning a field directly emits nothing.
 */
#pragma once

// An editor for the frame's tests: its state is what the test sets, and it
// records the frame's calls.

#include "editing/EditorModel.h"

#include <QStringList>

namespace quillet::test {

class ScriptedEditor : public EditorModel {
public:
    bool hasChanges() const override { return changed; }
    bool canSave() const override { return saveable; }
    bool isSaving() const override { return saving; }
    QString backTitle() const override { return QStringLiteral("Today"); }
    QString showInAppTitle() const override { return QStringLiteral("Show in Calendar"); }
    QString deleteTitle() const override { return QStringLiteral("Delete Event"); }
    EditQuestion deleteQuestion() const override { return EditQuestion::deleteRepeating(); }
    void cancel() override { calls << QStringLiteral("cancel"); }
    void done() override { calls << QStringLiteral("done"); }
    void showInApp() override { calls << QStringLiteral("showInApp"); }
    void setSaving(bool value) {
        saving = value;
        emit stateChanged();
    }
    // Sets all three values under a single signal, so no listener sees a half-changed state.
    void setState(bool hasChanges, bool canSave, bool isSaving) {
        changed = hasChanges;
        saveable = canSave;
        saving = isSaving;
        emit stateChanged();
    }
    void fail(const QString& message) { setErrorMessage(message); }

    bool changed = false;
    bool saveable = true;
    bool saving = false;
    QStringList calls;

protected:
    // Records the answer as its enum number and the pending flag as 0 or 1, so reordering
    // EditAnswer changes the text that tests compare.
    void answer(EditAnswer answer) override {
        // The question is gone before the answer arrives.
        calls << QStringLiteral("answer %1 pending=%2").arg(int(answer)).arg(question().isPending());
    }
};

}  // namespace quillet::test
