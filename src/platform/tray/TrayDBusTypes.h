#pragma once

// The structured values the tray item and its menu exchange over D-Bus, with
// their marshalling. Call `registerTrayDBusTypes()` once before any of them
// crosses the bus (the tray item does so itself).

#include <QDBusArgument>
#include <QDBusVariant>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace quillet {

// One picture of the item at one size: (iiay). `bytes` holds width × height
// pixels of four bytes each, A R G B, most significant byte first.
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;

    bool operator==(const IconPixmap&) const = default;
};
using IconPixmapList = QList<IconPixmap>;

// The pixels of `image` in that order (not premultiplied); a null image
// gives an empty pixmap.
IconPixmap iconPixmap(const QImage& image);
// And back, for tests and for the fallback icon. A pixmap whose byte count
// does not fit its size gives a null image.
QImage imageFromIconPixmap(const IconPixmap& pixmap);

// The item's tool tip: (sa(iiay)ss) — icon name, icon pixmaps, title, and a
// description that hosts may render as markup.
struct TrayToolTip {
    QString iconName;
    IconPixmapList iconPixmaps;
    QString title;
    QString description;

    bool operator==(const TrayToolTip&) const = default;
};

// One menu item with its children: (ia{sv}av), every child a variant that
// holds the same structure.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
// Compared by hand: the type holds a list of itself.
bool operator==(const DBusMenuLayoutItem& a, const DBusMenuLayoutItem& b);
inline bool operator!=(const DBusMenuLayoutItem& a, const DBusMenuLayoutItem& b) { return !(a == b); }

// The properties of one item: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;

    bool operator==(const DBusMenuItemProperties&) const = default;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// The names of properties removed from one item: (ias).
struct DBusMenuItemPropertyNames {
    int id = 0;
    QStringList names;

    bool operator==(const DBusMenuItemPropertyNames&) const = default;
};
using DBusMenuItemPropertyNamesList = QList<DBusMenuItemPropertyNames>;

// One event of a group: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

// A key shortcut: one list of key names per chord (aas).
using DBusMenuShortcut = QList<QStringList>;

QDBusArgument& operator<<(QDBusArgument& arg, const IconPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, IconPixmap& value);
QDBusArgument& operator<<(QDBusArgument& arg, const TrayToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, TrayToolTip& value);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& value);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemPropertyNames& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemPropertyNames& value);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& value);

// Registers every type above with Qt's D-Bus type system (once per process).
void registerTrayDBusTypes();

}  // namespace quillet

Q_DECLARE_METATYPE(quillet::IconPixmap)
Q_DECLARE_METATYPE(quillet::TrayToolTip)
Q_DECLARE_METATYPE(quillet::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(quillet::DBusMenuItemProperties)
Q_DECLARE_METATYPE(quillet::DBusMenuItemPropertyNames)
Q_DECLARE_METATYPE(quillet::DBusMenuEvent)
