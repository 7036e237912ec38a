/*
 * Builds read-only grids over a QStandardItemModel and fills them from query rows, and filters
 * punctuation out of line edits. Filling keeps the field name in each header's UserRole and the
 * unformatted text in each cell's UserRole. currentGridText relies on both to find a column by
 * field and return its raw value, even from a hidden column.
 */
#include "shell/AdminUi.h"

#include "ui/DisplayFormat.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace jxc {

QTableView* makeAdminGrid(QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setModel(new QStandardItemModel(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void fillAdminGrid(QTableView* grid, const Rows& rows, const QList<AdminColumn>& columns) {
    auto* model = qobject_cast<QStandardItemModel*>(grid->model());
    // Read before clear(), which drops the current index along with the rows and headers. The row
    // is kept by position, not by record.
    const int oldRow = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    model->clear();
    model->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, columns.at(c).caption.isEmpty() ? columns.at(c).field : columns.at(c).caption);
        model->setHeaderData(c, Qt::Horizontal, columns.at(c).field, Qt::UserRole);
    }
    for (int r = 0; r < rows.count(); ++r) {
        QList<QStandardItem*> items;
        for (const AdminColumn& col : columns) {
            const QString raw = rows.text(r, col.field);
            auto* item = new QStandardItem(col.format.isEmpty() ? raw : formatFloat(raw.toDouble(), col.format));
            item->setData(raw, Qt::UserRole);
            items << item;
        }
        model->appendRow(items);
    }
    for (int c = 0; c < columns.size(); ++c) grid->setColumnHidden(c, columns.at(c).caption.isEmpty());
    if (model->rowCount() > 0) {
        int firstVisible = 0;
        while (firstVisible < columns.size() && columns.at(firstVisible).caption.isEmpty()) ++firstVisible;
        // Clamps to what is left: with old row 5 and 3 new rows, row 2 becomes current. If all
        // columns are hidden, the last one is used.
        grid->setCurrentIndex(model->index(qMin(oldRow, model->rowCount() - 1), qMin(firstVisible, int(columns.size()) - 1)));
    }
}

// Returns the stored text rather than the formatted one. An unknown field gives the same empty
// string as having no current row.
QString currentGridText(QTableView* grid, const QString& field) {
    auto* model = qobject_cast<QStandardItemModel*>(grid->model());
    const QModelIndex cur = grid->currentIndex();
    if (!cur.isValid()) return QString();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field)
            return model->index(cur.row(), c).data(Qt::UserRole).toString();
    return QString();
}

int gridRowCount(QTableView* grid) { return grid->model()->rowCount(); }

void dropTypedPunctuation(QLineEdit* edit) {
    // textEdited fires for user edits but not for setText, so the correction below does not call
    // this handler again, and text set by code is not filtered.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString kept;
        for (const QChar ch : text) {
            const ushort u = ch.unicode();
            if ((u >= 33 && u <= 47) || u == 63 || u == 64) continue;
            kept += ch;
        }
        if (kept != text) {
            // Moves the cursor back by the number of dropped characters: "ab#" with the cursor at
            // 3 becomes "ab" at 2. Typing "a" before a preset "-/" gives 1 - 2 = -1, hence the
            // clamp to 0.
            const int pos = edit->cursorPosition() - int(text.size() - kept.size());
            edit->setText(kept);
            edit->setCursorPosition(qMax(0, pos));
        }
    });
}

}  // namespace jxc
