#pragma once
// Small pieces the administration windows share: read-only grids filled from rows, and the
// typing filter of their search and password boxes.

#include "datalayer/Db.h"

#include <QList>
#include <QString>

class QLineEdit;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace jxc {

struct AdminColumn {
    QString field;
    QString caption;   // empty: hidden column
    QString format;    // display format of a number column (formatFloat), empty for text
};

// A read-only, whole-row-selecting table view with its own item model.
QTableView* makeAdminGrid(QWidget* parent);
// Refills the grid; keeps the current row when it is still there.
void fillAdminGrid(QTableView* grid, const Rows& rows, const QList<AdminColumn>& columns);
// Text of a column of the grid's current row ("" when there is none).
QString currentGridText(QTableView* grid, const QString& field);
int gridRowCount(QTableView* grid);

// Drops the characters 33..47, 63 and 64 as they are typed.
void dropTypedPunctuation(QLineEdit* edit);

}  // namespace jxc
