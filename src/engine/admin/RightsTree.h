#pragma once
// The rights tree: six groups, one right string each; an item's place in its group is its
// position in the string. The role editor, the main window's menu and the maintenance window
// all read positions from here.

#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc {

struct RightGroup {
    QString column;   // right string column of jxc_role
    QString caption;  // group node text
    QStringList items;
};

// The six groups in tree order.
const QVector<RightGroup>& rightGroups();

// 1-based position of `item` in the group of `column`; 0 when there is no such item.
int rightPosition(const QString& column, const QString& item);

// A string of `column`'s length with every right off.
QString emptyRightString(const QString& column);

}  // namespace jxc
