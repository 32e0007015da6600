/*
 * Reconciles the page list with a wanted list of months, one row at a time, and serves each page
 * and its month to views through two roles. Only sync() changes pages_; the other methods read it.
 */
#include "agenda/MonthPageModel.h"

#include "agenda/MonthPage.h"

namespace quillet {

MonthPageModel::MonthPageModel(QObject* parent) : QAbstractListModel(parent) {}

MonthPage* MonthPageModel::page(const QDateTime& month) const {
    for (MonthPage* p : pages_) {
        if (p->month() == month) return p;
    }
    return nullptr;
}

void MonthPageModel::sync(const QList<QDateTime>& months, const std::function<MonthPage*(const QDateTime&)>& make) {
    const int before = count();
    // Removals first (from the back, so indexes stay valid), then insertions
    // in order; both lists are ascending, so the kept pages stay in order.
    for (int i = int(pages_.size()) - 1; i >= 0; --i) {
        if (months.contains(pages_[i]->month())) continue;
        beginRemoveRows(QModelIndex(), i, i);
        MonthPage* gone = pages_.takeAt(i);
        endRemoveRows();
        // Deletion waits for the event loop, so code still holding the page during this call does
        // not lose it midway.
        gone->deleteLater();
    }
    for (int i = 0; i < months.size(); ++i) {
        // Before step i the first i pages already match. Going from March, April, May to April,
        // May, June, March is gone by now and only i = 2 inserts.
        if (i < pages_.size() && pages_[i]->month() == months[i]) continue;
        beginInsertRows(QModelIndex(), i, i);
        pages_.insert(i, make(months[i]));
        endInsertRows();
    }
    // Swapping one month for another leaves the count at 3 and emits nothing.
    if (count() != before) emit countChanged();
}

int MonthPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(pages_.size()); }

QVariant MonthPageModel::data(const QModelIndex& index, int role) const {
    if (index.parent().isValid() || index.row() < 0 || index.row() >= pages_.size()) return {};
    MonthPage* p = pages_[index.row()];
    switch (role) {
    case PageRole: return QVariant::fromValue(p);
    case MonthRole: return p->month();
    default: return {};
    }
}

QHash<int, QByteArray> MonthPageModel::roleNames() const { return {{PageRole, "page"}, {MonthRole, "month"}}; }

}  // namespace quillet
