#pragma once

// One object exported at one path of a connection, unexported on
// destruction.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace quillet {

class BusObjectExport {
public:
    BusObjectExport() = default;
    ~BusObjectExport() { unexport(); }
    BusObjectExport(const BusObjectExport&) = delete;
    BusObjectExport& operator=(const BusObjectExport&) = delete;

    // Exports the adaptors of `object` at `path`; false (and logged) when
    // there is no bus or the path is taken. Replaces an earlier export.
    bool exportOn(const QDBusConnection& bus, const QString& path, QObject* object);
    void unexport();
    bool isExported() const { return exported_; }

private:
    QDBusConnection bus_{QString()};
    QString path_;
    bool exported_ = false;
};

}  // namespace quillet
