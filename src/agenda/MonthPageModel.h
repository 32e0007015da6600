#pragma once

// The grid's pages side by side (previous, displayed and next month, or the
// displayed month alone under reduced motion), as a list model. Pages are
// matched by month when the list changes, so a page that stays keeps its
// object and its delegate.

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace quillet {

class MonthPage;

class MonthPageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pages come from the month grid.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PageRole = Qt::UserRole + 1, MonthRole };

    explicit MonthPageModel(QObject* parent = nullptr);

    int count() const { return int(pages_.size()); }
    const QList<MonthPage*>& pages() const { return pages_; }
    MonthPage* page(const QDateTime& month) const;
    Q_INVOKABLE quillet::MonthPage* at(int index) const { return pages_.value(index); }

    // Makes the pages those of `months` (ascending): pages of months that
    // stay are kept, others removed and deleted, missing ones made by `make`.
    void sync(const QList<QDateTime>& months, const std::function<MonthPage*(const QDateTime&)>& make);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<MonthPage*> pages_;
};

}  // namespace quillet
