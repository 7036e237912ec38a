/*
 * Shows the goods classes on two tabs, a tree and a flat 操作历史, and reports a choice on either as a
 * signal carrying the class's gc_sn. The constructor's options fix which widget fills the second
 * tab and which event counts as choosing, so one of historyList and historyGrid stays null for
 * good. reload() fills both tabs from the table, and currentClassSn() answers for the tab that is
 * showing.
 */
#include "ui/GoodsClassSide.h"

#include "engine/masterdata/GoodsService.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"

#include <QListWidget>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>

namespace jxc {

GoodsClassSide::GoodsClassSide(const Options& options, QWidget* parent) : QTabWidget(parent) {
    tree = new GoodsClassTree(this);
    // A side to choose a class from: renaming is the class list's.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addTab(tree, QStringLiteral("分类列表"));
    if (options.history == History::Grid) {
        historyGrid = new Grid(this);
        historyGrid->setColumns({GridColumn(QStringLiteral("gc_name"), QStringLiteral("类别名称"), GridColumn::Text, {},
                                            false, false, 150)});
        addTab(historyGrid, QStringLiteral("操作历史"));
    } else {
        historyList = new QListWidget(this);
        addTab(historyList, QStringLiteral("操作历史"));
    }

    auto treeSn = [this] { return tree->classModel()->snAt(tree->currentIndex()); };
    if (options.treeFollow == Follow::Click)
        connect(tree, &QTreeView::clicked, this, [this, treeSn] { emit treeChosen(treeSn()); });
    else
        connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, treeSn] { emit treeChosen(treeSn()); });

    if (historyGrid && options.historyFollow == Follow::Click)
        connect(historyGrid->view(), &QAbstractItemView::clicked, this, [this] { emit historyChosen(historySn()); });
    else if (historyGrid)
        connect(historyGrid, &Grid::currentRowChanged, this, [this] { emit historyChosen(historySn()); });
    else if (options.historyFollow == Follow::Click)
        connect(historyList, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { emit historyChosen(item->data(Qt::UserRole).toString()); });
    else
        connect(historyList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
            // The item is null when the list is left without a current row, and then there is no
            // code to report.
            if (item) emit historyChosen(item->data(Qt::UserRole).toString());
        });
}

GoodsClassSide::Leaf GoodsClassSide::reload() {
    {
        const QSignalBlocker block(tree);
        tree->reload();
    }
    const Rows classes = goodsClassList();
    if (historyGrid) {
        historyGrid->setRows(classes);
    } else {
        // Emptying and refilling can move the current item; with the list silenced, none of that
        // is reported as a choice.
        const QSignalBlocker block(historyList);
        historyList->clear();
        for (int r = 0; r < classes.count(); ++r) {
            auto* item = new QListWidgetItem(classes.text(r, QStringLiteral("gc_name")), historyList);
            item->setData(Qt::UserRole, classes.text(r, QStringLiteral("gc_sn")));
        }
    }
    // A class is a leaf when its gc_cid is no row's gc_pid. With the (cid, pid) rows (1, 0), (2,
    // 1) and (3, 1) the set is {0, 1}, so class 1 is passed over and 2 is returned.
    QSet<int> parents;
    for (int r = 0; r < classes.count(); ++r) parents.insert(classes.value(r, QStringLiteral("gc_pid")).toInt());
    for (int r = 0; r < classes.count(); ++r) {
        const int cid = classes.value(r, QStringLiteral("gc_cid")).toInt();
        if (!parents.contains(cid)) return {cid, classes.text(r, QStringLiteral("gc_sn"))};
    }
    return {};
}

QString GoodsClassSide::currentClassSn() const {
    // The tree is tab 0 because the constructor adds it first.
    return currentIndex() == 0 ? tree->classModel()->snAt(tree->currentIndex()) : historySn();
}

QString GoodsClassSide::historySn() const {
    // An empty grid gives an empty code, as a list without a current item does.
    if (historyGrid) return historyGrid->rowCount() ? historyGrid->currentText(QStringLiteral("gc_sn")) : QString();
    const QListWidgetItem* item = historyList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

}  // namespace jxc
