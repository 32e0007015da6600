#pragma once

// Desktop entries and mimeapps.list files written into the test's private XDG
// folders, so that lookups see a small made-up desktop.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "support/TestEnvironment.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace quillet::test {

class DesktopFixture : public testing::Test {
protected:
    void SetUp() override {
        qunsetenv("XDG_CURRENT_DESKTOP");
        // Two system data folders, so that precedence between them shows.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData(0) + QLatin1Char(':') + systemData(1)));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemConfig()));
    }
    void TearDown() override { qunsetenv("XDG_CURRENT_DESKTOP"); }

    static QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
    static QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }
    static QString systemData(int index) { return privateRoot() + QStringLiteral("/share%1").arg(index); }
    static QString systemConfig() { return privateRoot() + QStringLiteral("/etc-xdg"); }
    static QString userApplications() { return dataHome() + QStringLiteral("/applications"); }
    static QString systemApplications(int index) { return systemData(index) + QStringLiteral("/applications"); }

    static void writeFile(const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8());
    }

    // An application entry; `extra` lines go into the group as written.
    static void writeApp(const QString& folder, const QString& fileName, const QString& exec,
                         const QStringList& mimeTypes = {}, const QString& extra = {}) {
        QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(fileName, exec);
        if (!mimeTypes.isEmpty()) text += QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
        text += extra;
        writeFile(folder + QLatin1Char('/') + fileName, text);
    }
};

}  // namespace quillet::test
