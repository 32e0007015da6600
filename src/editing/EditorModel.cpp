/*
 * Connects the pending question to the editor's state and gates the frame's actions before they
 * reach the concrete editor's own cancel, done, showInApp and answer.
 */
#include "editing/EditorModel.h"

namespace quillet {

EditorModel::EditorModel(QObject* parent) : QObject(parent) {
    // The form's enabled state depends on the pending question, so its change must notify the
    // state properties too.
    connect(&question_, &QuestionBar::questionChanged, this, &EditorModel::stateChanged);
    connect(&question_, &QuestionBar::answered, this, [this](EditAnswer choice) { answer(choice); });
}

EditorModel::~EditorModel() = default;

EditorScaffold::Header EditorModel::header() const {
    return EditorScaffold::header(hasChanges(), canSave(), isSaving(), backTitle(), showInAppTitle());
}

void EditorModel::requestDelete() {
    // A request during a save or a pending question is dropped, so it cannot replace that
    // question.
    if (!isFormEnabled()) return;
    question_.setQuestion(deleteQuestion());
}

void EditorModel::escape() {
    if (question_.handleEscape()) return;
    cancel();
}

void EditorModel::submit() {
    if (acceptsCommands()) done();
}

void EditorModel::openInApp() {
    if (acceptsCommands()) showInApp();
}

bool EditorModel::returnPressed(int modifiers) {
    return EditorScaffold::ignoresKeyPress(Qt::KeyboardModifiers(modifiers), [this] { submit(); }) ==
           EditorScaffold::KeyPress::handled;
}

void EditorModel::setErrorMessage(const QString& message) {
    if (errorMessage_ == message) return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

}  // namespace quillet
