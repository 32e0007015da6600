// The app model with the real quick-entry model behind its port: typed text
// becomes an event in the store, the agenda reveals it, and the toast's undo
// and the panel's undo history reach the quick entry.

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/QuickEntryModelPort.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/StoreFolder.h"
#include "kit/UndoManager.h"
#include "platform/format/CalendarContext.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"

namespace quillet::test {
namespace {

// AppModel gets its quick entry from a factory that is handed the store. The fixture's factory
// builds the real model inside its port and keeps a bare pointer to it in entry; the port goes to
// the app model, so entry is good only while model lives.
class AppModelQuickEntryTest : public StoreTest {
protected:
    void SetUp() override { work = folder.collection(QStringLiteral("Work"), QStringLiteral("events")); }

    // Call this before add(): entry is null until the factory has run.
    AppModel& makeModel() {
        connection = folder.open(false);
        AppModel::Services services{*connection, time, defaults, [this](CalendarStore& store) {
                                        auto port = std::make_unique<QuickEntryModelPort>(QuickEntryModel::Services{
                                            store, time, defaults, *languageModel, fixedCalendar(berlinCalendar())});
                                        entry = &port->model();
                                        return port;
                                    }};
        services.beep = [] {};
        model = std::make_unique<AppModel>(std::move(services));
        model->setUndoManager(&undo);
        return *model;
    }

    // The commit answers through a callback on a later turn, so the fake clock's due work is run
    // until it does. An empty result means that nothing was added.
    std::optional<QuickEntryModel::Confirmation> add(const QString& text) {
        entry->setText(text);
        bool finished = false;
        std::optional<QuickEntryModel::Confirmation> result;
        entry->commit([&](std::optional<QuickEntryModel::Confirmation> c) {
            finished = true;
            result = std::move(c);
        });
        EXPECT_TRUE(waitFor([&] {
            time.runDue();
            return finished;
        }));
        return result;
    }

    // A fixed zone and locale, so that "Fri 1pm" means the same on every machine.
    static format::CalendarContext berlinCalendar() {
        return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    }

    QString work;
    // With the backend not configured, the typed text has to be understood without a language
    // model.
    std::shared_ptr<model::FakeModelBackend> backend =
        std::make_shared<model::FakeModelBackend>(time, model::Availability::notConfigured);
    std::unique_ptr<model::LanguageModel> languageModel = std::make_unique<model::LanguageModel>(backend);
    UndoManager undo;
    QuickEntryModel* entry = nullptr;
    // Declared last and so destroyed first, while the undo manager and the language model it uses
    // still exist.
    std::unique_ptr<AppModel> model;
};

TEST_F(AppModelQuickEntryTest, TypedTextBecomesAnEventThatTheToastCanUndo) {
    AppModel& app = makeModel();
    const auto added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->title, QStringLiteral("Lunch"));
    // Tuesday 10 March 2026 10:00 in Berlin: Friday is the 13th.
    EXPECT_EQ(added->start, berlin(2026, 3, 13, 13));
    // Opened anew, so the event is read from the folder and not from the model's memory.
    ASSERT_TRUE(folder.open(false)->event(added->eventIdentifier).has_value());

    const std::optional<QuickEntryConfirmation> shown = app.quickEntry().confirmation();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, QuickEntryConfirmation::Kind::event);
    EXPECT_EQ(shown->agendaEventID, added->agendaEventID);
    EXPECT_TRUE(undo.canUndo());

    // A toast that was replaced since does nothing; the one on show undoes.
    app.quickEntry().undoConfirmation(QUuid::createUuid());
    // A random id cannot match the toast on show, so the event stays.
    EXPECT_TRUE(folder.open(false)->event(added->eventIdentifier).has_value());
    app.quickEntry().undoConfirmation(shown->id);
    EXPECT_TRUE(waitFor([&] {
        time.runDue();
        return !folder.open(false)->event(added->eventIdentifier).has_value();
    }));
}

TEST_F(AppModelQuickEntryTest, OpeningThePanelEmptiesTheQuickEntryUndoHistory) {
    AppModel& app = makeModel();
    ASSERT_TRUE(add(QStringLiteral("Standup tomorrow 9am")).has_value());
    // There must be history first, or finding it empty later would show nothing.
    ASSERT_FALSE(entry->undoTokens().isEmpty());
    app.panelDidOpen();
    EXPECT_TRUE(entry->undoTokens().isEmpty());
}

}  // namespace
}  // namespace quillet::test
