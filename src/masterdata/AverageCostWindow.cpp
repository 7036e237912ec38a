/*
 * Lists stock rows with their average cost per warehouse and lets the user overwrite the cost of
 * one row. The search gathers text, warehouse and the zero-only switch into one filter and fills
 * the grid from it. Modifying passes the current row's id and texts to AverageCostEditor, which
 * shows them and sends the newly typed cost to the engine under that id. StockAverageCostDialog is
 * the same editor with an added note.
 */
#include "masterdata/AverageCostWindow.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/Lists.h"
#include "ui/Attempt.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MoneyBox.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

AverageCostWindow::AverageCostWindow(QWidget* parent) : ListWindow(parent, Modify | Export | Print | Exit) {
    setWindowTitle(QStringLiteral("商品均价修改"));
    resize(900, 560);
    btn_Modi->setText(QStringLiteral("修改均价"));
    // A search may read a great many stock rows, so typing alone does not start one; the warehouse
    // box and the check box do.
    setFilterAsYouType(false);
    // tName is a second name for the base window's search box, not another widget.
    tName = tkey;
    lblKey->setText(QStringLiteral("输入商品编号/名称："));
    dropTypedPunctuation();
    auto* ckLabel = new QLabel(QStringLiteral("请选择仓库："), this);
    comCk = new CodeCombo(this);
    chkZero = new QCheckBox(QStringLiteral("只显示成本均价为零的商品"), this);
    // Inserting at the button's own place pushes it to the right. With the button at 2, the label
    // takes 2, the warehouse box 3, the check box 4, and the button ends at 5.
    const int at = searchLayout->indexOf(btnSearch);
    searchLayout->insertWidget(at, ckLabel);
    searchLayout->insertWidget(at + 1, comCk);
    searchLayout->insertWidget(at + 2, chkZero);
    grid->setColumns({
        GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, true, 180),
        GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), GridColumn::Text, {}, false, false, 50),
        GridColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("kc_cbj"), QStringLiteral("本库成本均价"), GridColumn::Money,
                   QStringLiteral("￥,0.00;-￥,0.00"), false, false, 100),
        GridColumn(QStringLiteral("kc_sl"), QStringLiteral("本库存量"), GridColumn::Quantity, {}, true, false, 80),
    });
    // This signal also fires when code changes the index, hence the filling_ guard. The check box
    // below uses clicked, which only the user causes, so resetting it needs no guard.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) search();
    });
    connect(chkZero, &QCheckBox::clicked, this, &AverageCostWindow::search);
}

void AverageCostWindow::FormActivate() {
    // The flag covers the refill and the jump to entry 0, which would otherwise each start a
    // search. It holds back only the box's handler; a direct call of search() still runs.
    filling_ = true;
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    tName->clear();
    chkZero->setChecked(false);
    ListWindow::FormActivate();
    filling_ = false;
}

void AverageCostWindow::search() {
    // The lambda below holds this filter by reference, so the progress helper has to run it before
    // search() returns.
    AverageCostFilter f;
    f.text = tName->text();
    f.ckSn = getCxComboSn(comCk, comCk->currentIndex());
    f.zeroOnly = chkZero->isChecked();
    // Every stock row of every warehouse: a progress and 取消 should they take a while.
    searchWithProgress(this, [&] { grid->setRows(averageCostList(f)); });
}

void AverageCostWindow::modifyRecord() {
    // The id is taken from the row's data, as no column shows it; a query for this grid must
    // therefore deliver id beside the visible fields.
    const int row = grid->currentRow();
    // The list shows the new cost at once, on the same row.
    openEditorOn<AverageCostEditor>(QStringLiteral("TF_Spjjxg_Modi"), QStringLiteral("id"),
                                    grid->value(row, QStringLiteral("id")).toInt(), grid->text(row, QStringLiteral("g_sn")),
                                    grid->text(row, QStringLiteral("g_name")), grid->text(row, QStringLiteral("ck_name")),
                                    grid->text(row, QStringLiteral("kc_cbj")));
}

void AverageCostWindow::printList() {
    grid->printList(QStringLiteral("商品均价信息　操作员：") + login().operatorName);
}

AverageCostEditor::AverageCostEditor(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    btnExit = btnCancel;
    auto* form = new QGridLayout;
    // Adds one caption and an empty value label in grid row r, and returns the label so that
    // FormActivate can fill it.
    auto row = [this, form](int r, const QString& caption) {
        form->addWidget(new QLabel(caption, this), r, 0);
        auto* value = new QLabel(this);
        form->addWidget(value, r, 1);
        return value;
    };
    gsn = row(0, QStringLiteral("商品编号："));
    gname = row(1, QStringLiteral("商品名称："));
    ckname = row(2, QStringLiteral("仓库名称："));
    cbj = row(3, QStringLiteral("当前均价："));
    form->addWidget(new QLabel(QStringLiteral("新均价："), this), 4, 0);
    txdj = new QLineEdit(this);
    // Nine characters typed; the current cost it starts at shows whole.
    limitTyping(txdj, 9);
    look::emphasise(txdj);
    form->addWidget(txdj, 4, 1);
    form->setColumnStretch(1, 1);
    body->addLayout(form);
    resize(340, 200);
}

void AverageCostEditor::FormActivate() {
    // The texts are those set by editRecord, which has to be called before the dialog opens;
    // nothing is read from the stock here.
    gsn->setText(goodsSn_);
    gname->setText(goodsName_);
    ckname->setText(warehouseName_);
    cbj->setText(currentCost_ + QStringLiteral("(元)"));
    // The cost arrives as text, is turned into a number and formatted again for editing, while the
    // label above keeps the text as it came.
    txdj->setText(moneyFixed(toNumber(currentCost_)));
    txdj->setFocus();
    txdj->selectAll();
}

QString AverageCostEditor::save() {
    // The new cost is handed on as typed text, so its conversion is left to the engine function.
    // The id returned matches the key field named in modifyRecord.
    correctAverageCost(kcspId_, txdj->text());
    return QString::number(kcspId_);
}

StockAverageCostDialog::StockAverageCostDialog(QWidget* parent) : AverageCostEditor(parent) {
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    // The three names point at widgets the base constructor has built. Filling and saving
    // therefore work unchanged through the base class.
    gkc = ckname;
    gbz = cbj;
    txjj = txdj;
    auto* note = new QLabel(
        QStringLiteral("(注意：因为成本均价是由程序累计计算得到，在计算销售利润的时候会用到。所以，成本均价\n"
                       "不建议经常手动修改。)"),
        this);
    look::emphasise(note, false);
    body->addWidget(note);
    resize(520, 240);
}

}  // namespace jxc
