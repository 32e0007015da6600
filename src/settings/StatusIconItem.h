#pragma once

// The tray icon as the tray shows it, drawn in a view: the calendar page
// with a day number (and the development build's badge in such a build),
// in dark ink, or in light ink on a dark background. The menu-bar preview
// of the General tab shows it beside its sample title.
//
//   StatusIconItem { width: 18; height: 18; day: 4; dark: false }

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class StatusIconItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The day of the month on the page.
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY dayChanged)
    // Light ink, for a dark background.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit StatusIconItem(QQuickItem* parent = nullptr);

    int day() const { return day_; }
    void setDay(int day);
    bool dark() const { return dark_; }
    void setDark(bool dark);

    // In the item's smaller side, at the window's device pixel ratio, so
    // that the page's edges fall on whole pixels as in the tray.
    void paint(QPainter* painter) override;

signals:
    void dayChanged();
    void darkChanged();

private:
    int day_ = 1;
    bool dark_ = false;
};

}  // namespace quillet
