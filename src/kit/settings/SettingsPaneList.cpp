/*
 * Flattens nested groups of pane maps into one list of rows, which serves both the view, through
 * the model's roles, and callers that look a pane up by name. `setGroups` is the one place that
 * rebuilds the rows; the lookups all go through `indexOf`, a linear search in which the first of
 * two equal names wins.
 */
#include "kit/settings/SettingsPaneList.h"

#include <algorithm>

namespace quillet {

SettingsPaneList::SettingsPaneList(QObject* parent) : QAbstractListModel(parent) {}

void SettingsPaneList::setGroups(const QVariantList& groups) {
    // Equal groups stop here, because a reset makes attached views discard their state.
    if (groups_ == groups) return;
    beginResetModel();
    groups_ = groups;
    rows_.clear();
    // For [[a, b], [], [c]], a and b get group 0 and c gets group 1; a and c are the first in
    // theirs.
    int group = 0;
    for (const QVariant& entry : groups) {
        bool first = true;
        for (const QVariant& value : entry.toList()) {
            const QVariantMap pane = value.toMap();
            rows_.append(Row{pane.value(QStringLiteral("pane")).toString(), pane.value(QStringLiteral("title")).toString(),
                             pane.value(QStringLiteral("systemImage")).toString(),
                             pane.value(QStringLiteral("tint")).value<QColor>(), group, first});
            first = false;
        }
        // An empty group sets nothing apart.
        if (!first) ++group;
    }
    endResetModel();
    // Sent after the reset has ended, so that a handler finds `count` and the rows already
    // matching the new groups.
    emit groupsChanged();
}

int SettingsPaneList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant SettingsPaneList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case PaneRole:
        return row.pane;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case SystemImageRole:
        return row.systemImage;
    case TintRole:
        return row.tint;
    case GroupRole:
        return row.group;
    case FirstInGroupRole:
        return row.firstInGroup;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsPaneList::roleNames() const {
    return {{PaneRole, "pane"},           {TitleRole, "title"}, {SystemImageRole, "systemImage"},
            {TintRole, "tint"},           {GroupRole, "group"}, {FirstInGroupRole, "firstInGroup"}};
}

int SettingsPaneList::indexOf(const QString& pane) const {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).pane == pane) return int(i);
    }
    return -1;
}

QString SettingsPaneList::titleOf(const QString& pane) const {
    const int row = indexOf(pane);
    return row < 0 ? QString() : rows_.at(row).title;
}

QString SettingsPaneList::paneAfter(const QString& pane, int offset) const {
    if (rows_.isEmpty()) return {};
    const int row = indexOf(pane);
    if (row < 0) return rows_.first().pane;
    // Of three rows, offset 1 from the last stays at row 2, and offset -5 from it gives row 0.
    return rows_.at(std::clamp(qsizetype(row) + offset, qsizetype(0), rows_.size() - 1)).pane;
}

}  // namespace quillet
