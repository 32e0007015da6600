#pragma once

// The quick-entry model over a real store folder in the test's private
// folders: an events calendar "Calendar", a second one whose stored title
// holds an HTML reference ("Work &amp; Play"), a reminder list "Reminders",
// a fake clock at 10:00 on Tuesday 10 March 2026 in Berlin and a scripted
// language model (not available until a test says so).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>

#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "calendar/StoreFolder.h"
#include "kit/UndoManager.h"
#include "platform/format/CalendarContext.h"
#include "platform/log/Log.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"
#include "quickentry/QuickEntryInstructions.h"
#include "quickentry/QuickEntryModel.h"

namespace quillet::test {

using namespace std::chrono_literals;
using log::LogCapture;

inline const QString kCalendar = QStringLiteral("Calendar");
inline const QString kWork = QStringLiteral("Work");
inline const QString kReminders = QStringLiteral("Reminders");

inline void PrintTo(const EventDraft& d, std::ostream* os) {
    *os << "{" << d.title.toStdString() << ", ";
    ::PrintTo(d.start, os);
    *os << " – ";
    ::PrintTo(d.end, os);
    *os << (d.isAllDay ? ", all day" : "") << (d.kind == EventDraft::Kind::reminder ? ", reminder" : "")
        << (d.isUndated ? ", undated" : "") << (d.source == EventDraft::Source::appleIntelligence ? ", model" : "")
        << "}";
}

class QuickEntryModelTest : public StoreTest {
protected:
    void SetUp() override {
        folder.collection(kCalendar, QStringLiteral("events"), kCalendar);
        folder.collection(kWork, QStringLiteral("events"), QStringLiteral("Work &amp; Play"));
        folder.collection(kReminders, QStringLiteral("reminders"), kReminders);
        makeModel();
    }

    void TearDown() override {
        model.reset();
        undo.reset();
        store.reset();
        languageModel.reset();
        connection.reset();
        StoreTest::TearDown();
    }

    void makeModel() {
        model.reset();
        store.reset();
        if (!connection) connection = folder.open();
        store = std::make_unique<CalendarStore>(CalendarStore::Services{*connection, time, defaults});
        model = std::make_unique<QuickEntryModel>(
            QuickEntryModel::Services{*store, time, defaults, *languageModel, fixedCalendar(calendar())});
    }

    // A new connection, store and model (after the folder changed).
    void reopen() {
        model.reset();
        store.reset();
        connection.reset();
        makeModel();
    }

    static format::CalendarContext calendar() {
        return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    }

    void useModel() { backend->setAvailability(model::Availability::available); }

    // Gives the model a panel undo manager.
    UndoManager& undoManager() {
        if (!undo) undo = std::make_unique<UndoManager>();
        model->setUndoManager(undo.get());
        return *undo;
    }

    // Moves the fake time on and lets queued deliveries (cancelled model
    // requests, store answers) run.
    void advance(std::chrono::milliseconds by) {
        time.advance(by);
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            time.runDue();
        }
    }

    // Commits and waits for the result (the commit may wait for the model
    // or the permission prompt).
    std::optional<QuickEntryModel::Confirmation> commitNow() {
        bool finished = false;
        std::optional<QuickEntryModel::Confirmation> result;
        model->commit([&](std::optional<QuickEntryModel::Confirmation> c) {
            finished = true;
            result = std::move(c);
        });
        EXPECT_TRUE(waitFor([&] {
            time.runDue();
            return finished;
        })) << "the commit did not finish";
        return result;
    }

    // Types `text` and presses Return.
    std::optional<QuickEntryModel::Confirmation> add(const QString& text) {
        model->setText(text);
        return commitNow();
    }

    // A connection of another program to the same folder: what is on disk.
    std::unique_ptr<store::EventStore> reader() const { return folder.open(false); }

    std::optional<store::StoreEvent> eventOnDisk(const QString& identifier) const { return reader()->event(identifier); }

    std::optional<store::StoreReminder> reminderOnDisk(const QString& identifier) const {
        const std::optional<store::StoreItem> item = reader()->item(identifier);
        if (!item || !std::holds_alternative<store::StoreReminder>(*item)) return std::nullopt;
        return std::get<store::StoreReminder>(*item);
    }

    // A model answer with the seven properties.
    static model::FakeModelBackend::Answer answer(const QString& title, const QString& date, const QString& time,
                                                  const QString& location = {}, const QString& calendarName = {},
                                                  std::chrono::milliseconds delay = 0ms) {
        return model::FakeModelBackend::reply(
            QStringLiteral(R"({"title":"%1","location":"%2","startTime":"%3","date":"%4","isAllDay":false,)"
                           R"("calendar":"%5","alertMinutesBefore":0})")
                .arg(title, location, time, date, calendarName)
                .toUtf8(),
            delay);
    }

    std::shared_ptr<model::FakeModelBackend> backend =
        std::make_shared<model::FakeModelBackend>(time, model::Availability::notConfigured);
    std::unique_ptr<model::LanguageModel> languageModel = std::make_unique<model::LanguageModel>(backend);
    std::unique_ptr<CalendarStore> store;
    std::unique_ptr<UndoManager> undo;
    std::unique_ptr<QuickEntryModel> model;
};

}  // namespace quillet::test
