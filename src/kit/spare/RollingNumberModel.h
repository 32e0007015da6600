#pragma once

// The slots of a rolling number (RollingNumber.qml): the number formatted
// in the user's locale, one row per character of the text, aligned from the
// right so that a row keeps its place (its delegate) while the number
// changes; each row knows what it showed before, which way to roll, and
// where it stands. Digits stand in cells of one width (TabularDigits), so
// a changing number does not jitter; the text between them keeps its own.
//
// The locale is the one the program started with (or `localeId`): a change
// of the user's locale shows at the next start.

#include <QAbstractListModel>
#include <QFont>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "kit/spare/RollingDigits.h"

namespace quillet {

class RollingNumberModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    // Whole numbers show no fraction; others up to six fraction digits.
    Q_PROPERTY(bool wholeNumber READ isWholeNumber WRITE setWholeNumber NOTIFY formatChanged)
    // A locale such as "de_DE"; empty for the user's.
    Q_PROPERTY(QString localeId READ localeId WRITE setLocaleId NOTIFY formatChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY textChanged)

public:
    // `change` holds what a roll reads, in one value so that a view sees
    // its parts change together: { previous, direction, generation }.
    enum Role {
        CharacterRole = Qt::UserRole + 1,
        PreviousRole,
        DirectionRole,
        GenerationRole,
        ChangeRole,
        CellXRole,
        CellWidthRole
    };
    using Format = std::function<QString(double)>;

    explicit RollingNumberModel(QObject* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    bool isWholeNumber() const { return wholeNumber_; }
    void setWholeNumber(bool wholeNumber);
    QString localeId() const { return localeId_; }
    void setLocaleId(const QString& localeId);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    // Any format of the caller's, in place of the two above.
    void setFormat(Format format);

    QString text() const { return text_; }
    qreal contentWidth() const { return width_; }
    const QList<RollingSlot>& slotList() const { return slots_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void valueChanged();
    void formatChanged();
    void fontChanged();
    void textChanged();

private:
    QString format(double value) const;
    // Shows `text`; `grew` says which way changed slots roll.
    void show(const QString& text, bool grew);
    void layOut();

    double value_ = 0;
    bool wholeNumber_ = false;
    QString localeId_;
    QFont font_;
    Format custom_;
    QString text_;
    QList<RollingSlot> slots_;
    QList<int> generations_;  // per row: how often it changed
    QList<qreal> x_;
    QList<qreal> widths_;
    qreal width_ = 0;
};

}  // namespace quillet
