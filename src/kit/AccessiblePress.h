#pragma once

// `AccessiblePress` in QML: what an accessibility client's Press (or Toggle)
// does to a Qt Quick Controls button, which is what a click does. The
// controls of Qt 6.4 list a press action but run nothing for it, so every
// button of the program hands its `Accessible.onPressAction` here; views
// whose clicks land in a MouseArea call their click handler instead.
//
//   T.Button {
//       id: control
//       Accessible.onPressAction: AccessiblePress.click(control)
//   }

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class AccessiblePress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AccessiblePress(QObject* parent = nullptr) : QObject(parent) {}

    // Clicks `control`, an AbstractButton of Qt Quick Controls (Button,
    // CheckBox, Switch, TabButton...), as a mouse click would: nothing while
    // it is disabled; a checkable one first takes its next check state (one
    // that is checked and auto-exclusive stays checked, as a tab does) and
    // reports `toggled`; then it reports `clicked`. Returns whether it
    // clicked; anything other than such a button is left alone.
    Q_INVOKABLE static bool click(QQuickItem* control);
};

}  // namespace quillet
