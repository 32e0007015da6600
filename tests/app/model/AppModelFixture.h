#pragma once

// An app model over a real store folder, with the fake clock and scheduler,
// a quick entry that records what the model asks of it, and captured beeps,
// URLs, maps and clipboard texts.

#include "app/model/AppModel.h"
#include "app/model/QuickEntryPort.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/ReminderStore.h"
#include "calendar/StoreFolder.h"
#include "kit/UndoManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

namespace quillet::test {

class RecordingQuickEntry : public QuickEntryPort {
public:
    void setUndoManager(UndoManager* manager) override { manager_ = manager; }
    UndoManager* undoManager() const override { return manager_; }
    void clearUndoTokens() override { calls << QStringLiteral("clearUndoTokens"); }
    bool isCommitting() const override { return committing; }
    void textDidChange() override { calls << QStringLiteral("textDidChange"); }
    void clearDayHint() override { calls << QStringLiteral("clearDayHint"); }
    void prepare(const QDateTime& day, bool isReminder) override {
        calls << QStringLiteral("prepare %1 %2").arg(day.toString(Qt::ISODate), isReminder ? "reminder" : "event");
    }
    std::optional<QuickEntryConfirmation> confirmation() const override { return shownConfirmation; }
    void undoConfirmation(const QUuid& id) override {
        calls << QStringLiteral("undoConfirmation");
        if (shownConfirmation && shownConfirmation->id == id) shownConfirmation.reset();
    }
    void prewarmLanguageModel() override { calls << QStringLiteral("prewarm"); }

    bool committing = false;
    // The addition the toast confirms, none by default.
    std::optional<QuickEntryConfirmation> shownConfirmation;
    QStringList calls;

private:
    UndoManager* manager_ = nullptr;
};

// Reloads the model's store and waits until that reload has reached the
// agenda (the results of earlier loads are dropped, so the next completed
// load is this one) and the reminders.
inline void settleAgenda(AppModel& model, store::EventStore& connection) {
    CalendarStore& store = model.store();
    const qint64 before = store.feed().revision();
    store.reload();
    ASSERT_TRUE(waitFor([&] { return store.feed().revision() > before; }));
    ASSERT_TRUE(drainFetches(connection));
}

class AppModelTest : public StoreTest {
protected:
    void SetUp() override {
        work = folder.collection(QStringLiteral("Work"), QStringLiteral("events"));
        lists = folder.collection(QStringLiteral("Reminders"), QStringLiteral("reminders"));
    }

    // The model with the recording quick entry, or with the one that
    // `makeQuickEntry` builds.
    AppModel& makeModel(std::function<std::unique_ptr<QuickEntryPort>(CalendarStore&)> makeQuickEntry = {}) {
        model.reset();
        if (!connection) connection = folder.open(false);
        if (!makeQuickEntry) {
            makeQuickEntry = [this](CalendarStore&) {
                auto entry = std::make_unique<RecordingQuickEntry>();
                quick = entry.get();
                return entry;
            };
        }
        AppModel::Services services{*connection, time, defaults, std::move(makeQuickEntry)};
        services.openInWorkspace = [this](const QUrl& url, std::function<void(bool)> completion) {
            opened << url.toString();
            const bool ok = !refusedSchemes.contains(url.scheme());
            time.after(std::chrono::milliseconds(0), [completion, ok] { completion(ok); });
        };
        services.openInMaps = [this](const QString& place, std::optional<double> lat, std::optional<double> lon) {
            maps << QStringLiteral("%1|%2|%3").arg(place, lat ? QString::number(*lat) : "-",
                                                   lon ? QString::number(*lon) : "-");
        };
        services.beep = [this] { ++beeps; };
        services.eventDetailsText = [](const AgendaEvent& e) { return QStringLiteral("event ") + e.title(); };
        services.reminderDetailsText = [](const AgendaReminder& r) { return QStringLiteral("reminder ") + r.title; };
        services.copyToClipboard = [this](const QString& text) { copied << text; };
        model = std::make_unique<AppModel>(std::move(services));
        settleStore();
        return *model;
    }

    // Installs a calendar application of the test's own as the default for
    // calendar data, in the test's private XDG folders; it leaves the
    // returned file behind when it starts. removeCalendarApp() takes it
    // away again.
    static QString installCalendarApp() {
        const QString marker = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/calendar-opened");
        const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        EXPECT_TRUE(QDir().mkpath(apps));
        QFile entry(apps + QStringLiteral("/test-calendar.desktop"));
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Test Calendar\nExec=touch " + marker.toUtf8() +
                    "\nMimeType=text/calendar;\n");
        entry.close();
        QFile list(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/calendar=test-calendar.desktop\n");
        return marker;
    }
    static void removeCalendarApp() {
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        QFile::remove(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/test-calendar.desktop"));
    }

    void settleStore() { settleAgenda(*model, *connection); }
    void reload() { settleStore(); }

    QString work;
    QString lists;
    std::unique_ptr<AppModel> model;
    RecordingQuickEntry* quick = nullptr;
    QStringList opened;
    QStringList refusedSchemes;
    QStringList maps;
    QStringList copied;
    int beeps = 0;
};

}  // namespace quillet::test
