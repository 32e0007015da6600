/*
 * Gives gtest readable text for Qt geometry: stream operators for points, sizes and rectangles,
 * and for regions the PrintTo hook that gtest finds by argument-dependent lookup.
 */
#pragma once

// Readable failure messages for the geometry the spare kit's tests compare.

#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QPointF& p) {
    return os << "(" << p.x() << ", " << p.y() << ")";
}

inline std::ostream& operator<<(std::ostream& os, const QSizeF& s) { return os << s.width() << "×" << s.height(); }

inline std::ostream& operator<<(std::ostream& os, const QRectF& r) {
    return os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

// Goes through QRectF so that integer rectangles print in the same x, y, width, height form.
inline std::ostream& operator<<(std::ostream& os, const QRect& r) { return os << QRectF(r); }

inline void PrintTo(const QRegion& region, std::ostream* os) {
    *os << "{";
    for (const QRect& r : region) *os << " " << r;
    *os << " }";
}
