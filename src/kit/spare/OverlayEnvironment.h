#pragma once

// What an overlay panel tells its content about the notch: the size of the
// camera housing on the panel's screen, and how far below the panel's top
// edge the area the user can see begins. Read in QML as
// `OverlayPanel.environment` on any item of the content.

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace quillet {

class OverlayEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An overlay panel makes its own environment")
    Q_PROPERTY(bool hasNotch READ hasNotch NOTIFY notchChanged)
    Q_PROPERTY(QSizeF notch READ notchSize NOTIFY notchChanged)
    Q_PROPERTY(qreal topInset READ topInset NOTIFY topInsetChanged)
    Q_PROPERTY(bool isAtNotch READ isAtNotch NOTIFY topInsetChanged)

public:
    explicit OverlayEnvironment(std::optional<QSizeF> notch = std::nullopt, qreal topInset = 0,
                                QObject* parent = nullptr);

    std::optional<QSizeF> notch() const { return notch_; }
    bool hasNotch() const { return notch_.has_value(); }
    QSizeF notchSize() const { return notch_.value_or(QSizeF()); }
    // Tells observers only when the size (or its absence) changes.
    void setNotch(std::optional<QSizeF> notch);

    // From the panel's top edge to the first line below the notch.
    qreal topInset() const { return topInset_; }
    void setTopInset(qreal topInset);

    bool isAtNotch() const { return topInset_ > 0; }

signals:
    void notchChanged();
    void topInsetChanged();

private:
    std::optional<QSizeF> notch_;
    qreal topInset_ = 0;
};

}  // namespace quillet
