// What views see of the quick-entry model: its properties and calls from
// QML, and the announcement posted for assistive technologies.

#include "quickentry/QuickEntryModelTestFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace quillet::test {
namespace {

using Confirmation = QuickEntryModel::Confirmation;

// Loads a small QML object whose bindings mirror the model and whose functions call back into it,
// so the model is tested through the meta-object as a view uses it. The first test types, commits
// and undoes in that order, since each step needs the state left by the one before, and compares
// the bindings with the model and the store folder. The second commits one line twice and reads
// what the announcer kept.
TEST_F(QuickEntryModelTest, QmlTypesTheLineReadsTheDraftAndUndoesFromTheToast) {
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("quickEntry"), model.get());
    QQmlComponent component(&engine);
    // The draft and the confirmation can be absent, so each binding tests them first and falls
    // back to "" or false instead of reading a property of null.
    component.setData(R"(
        import QtQml
        QtObject {
            readonly property string placeholder: quickEntry.placeholder
            readonly property string draftTitle: quickEntry.draft ? quickEntry.draft.title : ""
            readonly property string draftKind: quickEntry.draft ? quickEntry.draft.kind : ""
            readonly property string shownTitle: quickEntry.confirmation ? quickEntry.confirmation.title : ""
            readonly property bool shownIsReminder: quickEntry.confirmation ? quickEntry.confirmation.isReminder : false
            readonly property string error: quickEntry.errorMessage
            function type(text) { quickEntry.text = text }
            function pressReturn() { quickEntry.commit() }
            function undoShown() { quickEntry.undoConfirmation(quickEntry.confirmation) }
        })",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_EQ(view->property("placeholder").toString(), QStringLiteral("New event, like \u201CLunch Fri 1pm\u201D"));

    // QML exposes an untyped function parameter as a QVariant, so the text has to be passed as one
    // for the invocation to match.
    QMetaObject::invokeMethod(view.get(), "type", Q_ARG(QVariant, QStringLiteral("Lunch Fri 1pm")));
    EXPECT_EQ(model->text(), QStringLiteral("Lunch Fri 1pm"));
    EXPECT_EQ(view->property("draftTitle").toString(), QStringLiteral("Lunch"));
    EXPECT_EQ(view->property("draftKind").toString(), QStringLiteral("event"));

    // The spy is connected before Return is pressed, so even a commit that finished at once would
    // be counted.
    QSignalSpy committed(model.get(), &QuickEntryModel::committed);
    QMetaObject::invokeMethod(view.get(), "pressReturn");
    ASSERT_TRUE(waitFor([&] { return committed.count() == 1; }));
    ASSERT_TRUE(model->confirmation());
    // Copied because the undo empties the confirmation, while the event's identifier is still
    // needed to look on disk.
    const Confirmation added = *model->confirmation();
    EXPECT_EQ(view->property("shownTitle").toString(), QStringLiteral("Lunch"));
    EXPECT_FALSE(view->property("shownIsReminder").toBool());
    EXPECT_EQ(view->property("draftTitle").toString(), QString()) << "the line was cleared";

    QMetaObject::invokeMethod(view.get(), "undoShown");
    EXPECT_FALSE(eventOnDisk(added.eventIdentifier));
    EXPECT_EQ(view->property("shownTitle").toString(), QString());
    EXPECT_EQ(view->property("error").toString(), QString());
}

// The alert event itself goes out only while an accessibility client
// listens, which no test platform has: the text is what a view binds to.
TEST_F(QuickEntryModelTest, AnAdditionIsAnnouncedInTheAnnouncersText) {
    QObject alertItem;
    model->announcer()->setTarget(&alertItem);
    QSignalSpy announced(model->announcer(), &Announcer::announced);
    ASSERT_TRUE(add(QStringLiteral("Lunch Fri 1pm")));
    // add() waits for its commit to finish, so these are two separate additions with equal text.
    ASSERT_TRUE(add(QStringLiteral("Lunch Fri 1pm")));
    EXPECT_EQ(model->announcer()->text(), QStringLiteral("Added Lunch"));
    EXPECT_EQ(model->announcer()->property("text").toString(), QStringLiteral("Added Lunch"));
    EXPECT_EQ(announced.count(), 2) << "the same text twice is announced twice";
    EXPECT_EQ(model->announcer()->announcements(), (QStringList{QStringLiteral("Added Lunch"), QStringLiteral("Added Lunch")}));
    EXPECT_EQ(model->announcer()->target(), &alertItem);
}

}  // namespace
}  // namespace quillet::test
