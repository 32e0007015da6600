#pragma once

// The sidebar of a settings window: its panes in groups, as rows of a list.
// A pane is a map with "pane" (its name, which the window stores), "title",
// "systemImage" and "tint"; `groups` lists the groups in order, each a list
// of panes in order. Rows know their group and whether they open it, so the
// list can set the groups apart.
//
//   ListView { model: SettingsPaneList { groups: [[general, appearance], [about]] } }

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class SettingsPaneList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList groups READ groups WRITE setGroups NOTIFY groupsChanged)
    Q_PROPERTY(int count READ count NOTIFY groupsChanged)
public:
    enum Role { PaneRole = Qt::UserRole + 1, TitleRole, SystemImageRole, TintRole, GroupRole, FirstInGroupRole };
    Q_ENUM(Role)

    struct Row {
        QString pane;
        QString title;
        QString systemImage;
        QColor tint;
        int group = 0;
        bool firstInGroup = false;
    };

    explicit SettingsPaneList(QObject* parent = nullptr);

    QVariantList groups() const { return groups_; }
    void setGroups(const QVariantList& groups);
    int count() const { return int(rows_.size()); }
    const QList<Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of `pane`, -1 when the list has none.
    Q_INVOKABLE int indexOf(const QString& pane) const;
    // The title of `pane`, empty when the list has none.
    Q_INVOKABLE QString titleOf(const QString& pane) const;
    // The pane `offset` rows from `pane`, kept within the list; the first
    // row for a pane the list does not have; empty for an empty list.
    Q_INVOKABLE QString paneAfter(const QString& pane, int offset) const;

signals:
    void groupsChanged();

private:
    QVariantList groups_;
    QList<Row> rows_;
};

}  // namespace quillet
