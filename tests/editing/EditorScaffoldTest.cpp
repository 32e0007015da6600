// The editor frame's rules: the header in each state, what a pending
// question and a running save allow, Escape, and the Return filter of the
// editors' single-line fields.

#include "editing/EditorModel.h"
#include "editing/EditorScaffold.h"

#include "ScriptedEditor.h"
#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace quillet {
namespace {

using test::ScriptedEditor;

// header() is static and works from its arguments alone, so no editor or window is needed.
// hasChanges decides between the chevron with the given back title and a plain Cancel, and whether
// Done shows at all. Done is enabled when canSave holds and no save is running, even in the first
// row, where it is hidden. Show in App depends on isSaving alone.
TEST(EditorScaffold, TheHeaderFollowsChangesSaveabilityAndSaving) {
    struct Case {
        const char* state;
        bool hasChanges, canSave, isSaving;
        bool chevron;
        const char* back;
        const char* backHelp;
        bool showsDone, doneEnabled, showInAppEnabled;
    };
    const Case cases[] = {
        {"unchanged", false, true, false, true, "Tomorrow", "Back (Esc)", false, true, true},
        {"changed", true, true, false, false, "Cancel", "Cancel (Esc)", true, true, true},
        {"changed, cannot be saved", true, false, false, false, "Cancel", "Cancel (Esc)", true, false, true},
        {"saving", true, true, true, false, "Cancel", "Cancel (Esc)", true, false, false},
        {"saving, unchanged", false, true, true, true, "Tomorrow", "Back (Esc)", false, false, false},
    };
    for (const Case& c : cases) {
        const EditorScaffold::Header h = EditorScaffold::header(c.hasChanges, c.canSave, c.isSaving,
                                                                QStringLiteral("Tomorrow"), QStringLiteral("Show in Reminders"));
        EXPECT_EQ(h.showsChevron, c.chevron) << c.state;
        EXPECT_EQ(h.backLabel, QString::fromLatin1(c.back)) << c.state;
        EXPECT_EQ(h.backHelpText, QString::fromLatin1(c.backHelp)) << c.state;
        EXPECT_EQ(h.showsDone, c.showsDone) << c.state;
        EXPECT_EQ(h.isDoneEnabled, c.doneEnabled) << c.state;
        EXPECT_EQ(h.isShowInAppEnabled, c.showInAppEnabled) << c.state;
        EXPECT_EQ(h.doneHelpText, QStringLiteral("Save (Ctrl+Return)"));
        EXPECT_EQ(h.showInAppHelpText, QStringLiteral("Show in Reminders (Ctrl+O)"));
    }
}

// A press is either handled, which runs the action once, or left to the field, which must not run
// it at all. Shift, Alt or Meta wins over Control, as the Ctrl+Shift row shows, and a composing
// input method wins over both plain Return and Ctrl+Return, because Return then belongs to the
// composition.
TEST(EditorScaffold, ReturnStaysWithTheFieldUnderAltMetaShiftOrAComposingInputMethod) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool composing;
        bool handled;
    };
    const Case cases[] = {
        {Qt::NoModifier, false, true},
        {Qt::ControlModifier, false, true},  // Ctrl+Return saves
        {Qt::KeypadModifier, false, true},   // the keypad's Enter
        {Qt::ShiftModifier, false, false},
        {Qt::AltModifier, false, false},
        {Qt::MetaModifier, false, false},
        {Qt::ControlModifier | Qt::ShiftModifier, false, false},
        {Qt::NoModifier, true, false},
        {Qt::ControlModifier, true, false},
    };
    for (const Case& c : cases) {
        // Counted afresh for each row, so a second run of the action would show as 2 and not be
        // hidden by a plain flag.
        int runs = 0;
        const auto result = EditorScaffold::ignoresKeyPress(c.modifiers, c.composing, [&runs] { ++runs; });
        EXPECT_EQ(result == EditorScaffold::KeyPress::handled, c.handled) << int(c.modifiers) << " " << c.composing;
        EXPECT_EQ(runs, c.handled ? 1 : 0);
    }
    // Without a focus window nothing composes.
    int runs = 0;
    EXPECT_EQ(EditorScaffold::ignoresKeyPress(Qt::NoModifier, [&runs] { ++runs; }), EditorScaffold::KeyPress::handled);
    EXPECT_EQ(runs, 1);
}

// Escape does one thing per press. The first clears the question and leaves calls empty; only the
// second reaches the editor as "cancel".
TEST(EditorModel, EscapeDismissesAPendingQuestionBeforeItLeaves) {
    ScriptedEditor editor;
    editor.requestDelete();
    ASSERT_TRUE(editor.question().isPending());
    EXPECT_EQ(editor.question().title(), QStringLiteral("Delete this repeating event?"));
    EXPECT_FALSE(editor.isFormEnabled());
    editor.escape();
    EXPECT_FALSE(editor.question().isPending());
    EXPECT_TRUE(editor.calls.isEmpty());
    editor.escape();
    EXPECT_EQ(editor.calls, QStringList{"cancel"});
}

TEST(EditorModel, AChoiceReachesTheEditorAfterTheQuestionIsCleared) {
    ScriptedEditor editor;
    editor.requestDelete();
    editor.question().choose(1);
    // Index 1 is the second answer of the repeating delete question. The recorded text carries the
    // pending state along with the answer, so pending=0 fixes the order: clear the question first,
    // then deliver.
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("answer %1 pending=0").arg(int(EditAnswer::deleteFutureEvents))});
}

TEST(EditorModel, WhileSavingOnlyLeavingWorks) {
    ScriptedEditor editor;
    editor.setSaving(true);
    EXPECT_FALSE(editor.isFormEnabled());
    EXPECT_FALSE(editor.acceptsCommands());
    // None of these four may leave a trace, and requestDelete() may not even raise its question.
    // The list is compared once, after Escape, so a lone "cancel" also proves that the earlier
    // commands recorded nothing.
    editor.submit();
    editor.openInApp();
    editor.requestDelete();
    editor.returnPressed(Qt::NoModifier);
    EXPECT_FALSE(editor.question().isPending());
    editor.escape();
    EXPECT_EQ(editor.calls, QStringList{"cancel"});

    // calls keeps growing until it is cleared; without this the earlier "cancel" would stay in the
    // next comparison.
    editor.calls.clear();
    editor.setSaving(false);
    // A pending question stops neither Ctrl+Return nor Ctrl+O.
    editor.requestDelete();
    editor.submit();
    editor.openInApp();
    EXPECT_EQ(editor.calls, (QStringList{"done", "showInApp"}));
}

}  // namespace
}  // namespace quillet
