#pragma once

// A side of a rectangle, for surfaces joined to their container and views
// that slide in from a side. Leading is the side of the smaller x, trailing
// that of the larger; y grows downwards. `None` stands for "no edge".
//
// In QML the enumeration is `Edge` (Edge.Top).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillet {
namespace Edges {
Q_NAMESPACE
QML_NAMED_ELEMENT(Edge)

enum class Edge { None, Top, Leading, Bottom, Trailing };
Q_ENUM_NS(Edge)

}  // namespace Edges

using Edge = Edges::Edge;

}  // namespace quillet
