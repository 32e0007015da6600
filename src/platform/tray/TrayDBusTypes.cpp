/*
 * Converts pictures between QImage and the byte layout used on the bus, and writes and reads the
 * tray's structures field by field. D-Bus matches fields by position and not by name, so each
 * reading operator must take them in the order its writing partner puts them; change both
 * together. A menu layout contains itself, wrapped in variants, so its two operators recurse
 * through the tree. Registration hands these operators to Qt's meta-type system, which needs them
 * before such a value can travel inside a QVariant or a call.
 */
#include "platform/tray/TrayDBusTypes.h"

#include <QDBusMetaType>
#include <QtEndian>
#include <mutex>

namespace quillet {

IconPixmap iconPixmap(const QImage& image) {
    if (image.isNull()) return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    IconPixmap out;
    out.width = argb.width();
    out.height = argb.height();
    // Widened before multiplying, so that a large picture does not overflow int.
    out.bytes.resize(qsizetype(out.width) * out.height * 4);
    uchar* dest = reinterpret_cast<uchar*>(out.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // A QRgb is the number 0xAARRGGBB in the machine's own byte order. Writing it
            // big-endian puts alpha first on every machine: 0x80FF0000 becomes the bytes 80 FF 00
            // 00.
            qToBigEndian<quint32>(line[x], dest);
            dest += 4;
        }
    }
    return out;
}

QImage imageFromIconPixmap(const IconPixmap& pixmap) {
    // This check bounds the reads below: a 2 × 2 pixmap must bring exactly 16 bytes, since src
    // advances four bytes per pixel with no further test.
    if (pixmap.width <= 0 || pixmap.height <= 0 || pixmap.bytes.size() != qsizetype(pixmap.width) * pixmap.height * 4) {
        return {};
    }
    // If the pixels cannot be allocated the image is null and its height 0, so the loop is skipped
    // and the caller gets a null image.
    QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
    const uchar* src = reinterpret_cast<const uchar*>(pixmap.bytes.constData());
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qFromBigEndian<quint32>(src);
            src += 4;
        }
    }
    return image;
}

// Compares the cheap parts first and then descends into the children pair by pair. The same
// children in another order count as different.
bool operator==(const DBusMenuLayoutItem& a, const DBusMenuLayoutItem& b) {
    if (a.id != b.id || a.properties != b.properties || a.children.size() != b.children.size()) return false;
    for (qsizetype i = 0; i < a.children.size(); ++i) {
        if (!(a.children[i] == b.children[i])) return false;
    }
    return true;
}

QDBusArgument& operator<<(QDBusArgument& arg, const IconPixmap& value) {
    arg.beginStructure();
    arg << value.width << value.height << value.bytes;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, IconPixmap& value) {
    arg.beginStructure();
    arg >> value.width >> value.height >> value.bytes;
    arg.endStructure();
    return arg;
}

// The pixmap list goes through Qt's list operator, which calls the IconPixmap operator above for
// each picture.
QDBusArgument& operator<<(QDBusArgument& arg, const TrayToolTip& value) {
    arg.beginStructure();
    arg << value.iconName << value.iconPixmaps << value.title << value.description;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, TrayToolTip& value) {
    arg.beginStructure();
    arg >> value.iconName >> value.iconPixmaps >> value.title >> value.description;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& value) {
    arg.beginStructure();
    arg << value.id << value.properties;
    // The element type is a variant because a D-Bus signature cannot refer to itself. Each child
    // is wrapped, and marshalling the wrapped value comes back to this operator for the next
    // level, which works only once the type is registered.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : value.children) arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& value) {
    // Children are appended below, so a reused target would otherwise keep its old ones.
    value = {};
    arg.beginStructure();
    arg >> value.id >> value.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant wrapped;
        arg >> wrapped;
        DBusMenuLayoutItem child;
        const QVariant inner = wrapped.variant();
        // A child that came over the bus is still an unread QDBusArgument and is demarshalled here
        // by recursion; one that never left the process holds the finished type. With neither, the
        // child keeps id 0 and no properties but still takes its place in the list.
        if (inner.canConvert<QDBusArgument>()) {
            inner.value<QDBusArgument>() >> child;
        } else if (inner.canConvert<DBusMenuLayoutItem>()) {
            child = inner.value<DBusMenuLayoutItem>();
        }
        value.children.append(child);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

// The map goes out as a{sv}, so each property value must hold a type that D-Bus can marshal.
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& value) {
    arg.beginStructure();
    arg << value.id << value.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& value) {
    arg.beginStructure();
    arg >> value.id >> value.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemPropertyNames& value) {
    arg.beginStructure();
    arg << value.id << value.names;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemPropertyNames& value) {
    arg.beginStructure();
    arg >> value.id >> value.names;
    arg.endStructure();
    return arg;
}

// The data stays a QDBusVariant so that it is written as a variant, whatever type it holds, and
// the signature does not change with the event.
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& value) {
    arg.beginStructure();
    arg << value.id << value.eventId << value.data << value.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& value) {
    arg.beginStructure();
    arg >> value.id >> value.eventId >> value.data >> value.timestamp;
    arg.endStructure();
    return arg;
}

void registerTrayDBusTypes() {
    // Repeated calls, also from several threads, run the block once; a call that arrives meanwhile
    // waits until it is done.
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<IconPixmapList>();
        qDBusRegisterMetaType<TrayToolTip>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuItemPropertyNames>();
        qDBusRegisterMetaType<DBusMenuItemPropertyNamesList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        qDBusRegisterMetaType<DBusMenuShortcut>();
        // The adaptors name some of these by their aliases.
        qRegisterMetaType<IconPixmapList>("quillet::IconPixmapList");
        qRegisterMetaType<DBusMenuItemPropertiesList>("quillet::DBusMenuItemPropertiesList");
        qRegisterMetaType<DBusMenuItemPropertyNamesList>("quillet::DBusMenuItemPropertyNamesList");
        qRegisterMetaType<DBusMenuEventList>("quillet::DBusMenuEventList");
        qRegisterMetaType<DBusMenuShortcut>("quillet::DBusMenuShortcut");
    });
}

}  // namespace quillet
