#pragma once

#include <QFont>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quillet {

// `TabularDigits` (kit/TabularDigits.h) in QML, for TabularText.
class TabularDigitsSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TabularDigits)
    QML_SINGLETON

public:
    explicit TabularDigitsSingleton(QObject* parent = nullptr) : QObject(parent) {}

    // The layout of `text` in `font`: { width, runs: [{ text, digit, x,
    // width }] }.
    Q_INVOKABLE QVariantMap layout(const QString& text, const QFont& font) const;
};

}  // namespace quillet
