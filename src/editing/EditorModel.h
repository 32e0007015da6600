#pragma once

// An open editor as its frame (EditorScaffold.qml) sees it: whether the
// working copy differs from the stored values, can be saved and is being
// saved; the texts of the header and the delete button; the last failure;
// the pending question; and the frame's actions, which call the editor's
// own (cancel, done, show in the other application, answer). The working
// copy itself belongs to the concrete editor (ReminderEditor).
//
// The frame's rules are EditorScaffold's; this class only follows their
// inputs. Main thread only.

#include "editing/EditQuestion.h"
#include "editing/EditorScaffold.h"
#include "editing/QuestionBar.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class EditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Editors are made by the app's editor host.")
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY stateChanged)
    Q_PROPERTY(QString showInAppTitle READ showInAppTitle CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    // Empty while there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // The pending question (a QuestionBar); the frame shows it over its foot.
    Q_PROPERTY(QObject* question READ questionObject CONSTANT)

    // ---- the header, by EditorScaffold::header ----
    Q_PROPERTY(bool showsBackChevron READ showsBackChevron NOTIFY stateChanged)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY stateChanged)
    Q_PROPERTY(QString backHelpText READ backHelpText NOTIFY stateChanged)
    Q_PROPERTY(bool showsDone READ showsDone NOTIFY stateChanged)
    Q_PROPERTY(bool isDoneEnabled READ isDoneEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString doneHelpText READ doneHelpText CONSTANT)
    Q_PROPERTY(QString showInAppHelpText READ showInAppHelpText CONSTANT)
    Q_PROPERTY(bool isShowInAppEnabled READ isShowInAppEnabled NOTIFY stateChanged)
    // The form and the delete button: not while a question is pending or a
    // save runs.
    Q_PROPERTY(bool isFormEnabled READ isFormEnabled NOTIFY stateChanged)
    // Ctrl+Return and Ctrl+O: not while a save runs.
    Q_PROPERTY(bool acceptsCommands READ acceptsCommands NOTIFY stateChanged)

public:
    explicit EditorModel(QObject* parent = nullptr);
    ~EditorModel() override;

    virtual bool hasChanges() const = 0;
    virtual bool canSave() const = 0;
    virtual bool isSaving() const = 0;
    virtual QString backTitle() const = 0;
    virtual QString showInAppTitle() const = 0;
    virtual QString deleteTitle() const = 0;
    // What the delete button asks.
    virtual EditQuestion deleteQuestion() const = 0;

    const QString& errorMessage() const { return errorMessage_; }
    QuestionBar& question() { return question_; }
    QObject* questionObject() { return &question_; }

    EditorScaffold::Header header() const;
    bool showsBackChevron() const { return header().showsChevron; }
    QString backLabel() const { return header().backLabel; }
    QString backHelpText() const { return header().backHelpText; }
    bool showsDone() const { return header().showsDone; }
    bool isDoneEnabled() const { return header().isDoneEnabled; }
    QString doneHelpText() const { return header().doneHelpText; }
    QString showInAppHelpText() const { return header().showInAppHelpText; }
    bool isShowInAppEnabled() const { return header().isShowInAppEnabled; }
    bool isFormEnabled() const { return EditorScaffold::isFormEnabled(question_.isPending(), isSaving()); }
    bool acceptsCommands() const { return EditorScaffold::acceptsCommands(isSaving()); }

    // ---- the frame's actions ----
    // The back or Cancel button: leaves without saving.
    Q_INVOKABLE virtual void cancel() = 0;
    // Done, Ctrl+Return and Return in a single-line field: the editor decides
    // what an unchanged or invalid form means.
    Q_INVOKABLE virtual void done() = 0;
    // The show-in-app button and Ctrl+O.
    Q_INVOKABLE virtual void showInApp() = 0;
    // The delete button: asks the delete question (nothing is deleted yet).
    Q_INVOKABLE void requestDelete();
    // Escape: a pending question is dismissed first; otherwise the editor is
    // left as with `cancel`.
    Q_INVOKABLE void escape();
    // Ctrl+Return: `done`, unless a save runs.
    Q_INVOKABLE void submit();
    // Ctrl+O: `showInApp`, unless a save runs.
    Q_INVOKABLE void openInApp();
    // Return pressed in a single-line field with `modifiers` (see
    // EditorScaffold::ignoresKeyPress): true when the editor took it and
    // saved, false when it stays with the field.
    Q_INVOKABLE bool returnPressed(int modifiers);

signals:
    void stateChanged();
    void errorMessageChanged();
    // The title field is to take the keyboard (the app's Edit command while
    // the editor shows).
    void titleFocusRequested();
    // The editor screen is to take the keyboard back (the panel opened on
    // it).
    void focusRequested();

protected:
    // A choice in the question bar, after the question was cleared.
    virtual void answer(EditAnswer answer) = 0;
    void setErrorMessage(const QString& message);

private:
    QuestionBar question_;
    QString errorMessage_;
};

}  // namespace quillet
