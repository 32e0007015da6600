#pragma once

// A store on a private folder with the collections "Calendar", "Work" and
// "Reminders", a fake clock, and helpers to find what a write left.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <memory>

#include "platform/app/FakeTime.h"
#include "platform/store/EventStore.h"
#include "platform/store/support/StoreFiles.h"
#include "support/TestEnvironment.h"

namespace quillet::test {

class StoreWriteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = storeRoot();
        QDir().mkpath(root + QStringLiteral("/Calendar"));
        QDir().mkpath(root + QStringLiteral("/Work"));
        writeStoreFile(root + QStringLiteral("/Reminders/.quillet-kind"), "reminders\n");
        reopen();
    }

    // A fresh connection (as after a restart of the program).
    void reopen(bool watch = false) {
        store::StoreOptions o;
        o.root = root;
        o.watch = watch;
        o.scheduler = &time;
        store = std::make_unique<store::EventStore>(o);
        changes = 0;
        QObject::connect(store.get(), &store::EventStore::changed, [this] { ++changes; });
    }

    // Delivers queued signals (the store raises `changed` queued).
    void deliver() { QCoreApplication::processEvents(); }

    QString folder(const char* collection) const { return root + QLatin1Char('/') + QLatin1String(collection); }
    QString file(const char* collection, const QString& name) const { return folder(collection) + QLatin1Char('/') + name; }

    // The only `.ics` file of a collection (fails the test otherwise).
    QByteArray onlyFile(const char* collection) {
        const QStringList files = icsFiles(folder(collection));
        EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        return files.isEmpty() ? QByteArray() : readStoreFile(folder(collection) + QLatin1Char('/') + files.first());
    }

    std::vector<store::StoreEvent> events(const QDate& from, const QDate& to) {
        store->reset();
        return store->events({QDateTime(from, QTime(0, 0), Qt::LocalTime), QDateTime(to, QTime(0, 0), Qt::LocalTime), {}});
    }

    // The occurrence whose (local) start day is `day`.
    std::optional<store::StoreEvent> occurrenceOn(const QDate& day) {
        for (const store::StoreEvent& e : events(day, day.addDays(1))) {
            if (e.start().toLocalTime().date() == day) return e;
        }
        return std::nullopt;
    }

    static QDateTime local(int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
    }

    FakeTime time{QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC)};
    QString root;
    std::unique_ptr<store::EventStore> store;
    int changes = 0;
};

}  // namespace quillet::test
