#pragma once

// Brings the rows of a list model to a new list in place, matching rows by
// a key: rows whose key is gone are removed, rows that stay are moved to
// their new place and told of a change only when they differ, new ones are
// inserted. Views keep the delegates of the rows that stay, so a reload of
// hundreds of calendars redraws only what changed.
//
//   syncKeyedRows(*this, rows_, next, [](const Row& r) { return r.id; },
//                 [](Row& row, const Row& incoming) { … return changed; });

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace quillet {

// The model's protected row notifications, for syncKeyedRows.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // `update(row, incoming)` makes a kept row equal to its new value and
    // answers whether anything shown changed.
    template <typename Row, typename KeyOf, typename Update>
    void syncRows(QList<Row>& rows, const QList<Row>& next, KeyOf keyOf, Update update) {
        using Key = decltype(keyOf(next.first()));
        QSet<Key> nextKeys;
        for (const Row& row : next) nextKeys.insert(keyOf(row));
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (nextKeys.contains(keyOf(rows.at(i)))) continue;
            beginRemoveRows(QModelIndex(), int(i), int(i));
            rows.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            const Key key = keyOf(next.at(i));
            qsizetype found = -1;
            for (qsizetype j = i; j < rows.size(); ++j) {
                if (keyOf(rows.at(j)) == key) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                beginInsertRows(QModelIndex(), int(i), int(i));
                rows.insert(i, next.at(i));
                endInsertRows();
                continue;
            }
            if (found != i) {
                beginMoveRows(QModelIndex(), int(found), int(found), QModelIndex(), int(i));
                rows.move(found, i);
                endMoveRows();
            }
            if (update(rows[i], next.at(i))) emit dataChanged(index(int(i)), index(int(i)));
        }
        // Rows left over share a key with an earlier one.
        if (rows.size() > next.size()) {
            beginRemoveRows(QModelIndex(), int(next.size()), int(rows.size() - 1));
            rows.resize(next.size());
            endRemoveRows();
        }
    }
    // The same, a kept row told of a change whenever it differs in anything.
    template <typename Row, typename KeyOf>
    void syncRows(QList<Row>& rows, const QList<Row>& next, KeyOf keyOf) {
        syncRows(rows, next, keyOf, [](Row& row, const Row& incoming) {
            if (row == incoming) return false;
            row = incoming;
            return true;
        });
    }
};

}  // namespace quillet
