/*
 * Shows the selling prices of one goods, lets the user pick one for the opener, and edits the name
 * and price of a level. The opener calls offer() before the list is activated, since loading needs
 * the goods code. A chosen price goes out through the callback given there. The editor works on
 * values handed over from the grid row and writes them back by level id.
 */
#include "masterdata/PriceList.h"

#include "engine/masterdata/GoodsService.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

SellingPriceList::SellingPriceList(QWidget* parent) : ListWindow(parent, Modify | Exit, false) {
    setWindowTitle(QStringLiteral("商品售价列表"));
    btn_Exit2 = btn_Exit;
    grid->setColumns({GridColumn(QStringLiteral("gp_name"), QStringLiteral("售价名称"), GridColumn::Text, {}, false, false, 150),
                      GridColumn(QStringLiteral("gp_price"), QStringLiteral("售价"), GridColumn::Money,
                                 QStringLiteral("￥,0.00;￥-,0.00"), false, false, 110)});
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    // Keeps Enter from pressing this button by itself, which would deliver a price and close the
    // window.
    btnOK->setAutoDefault(false);
    bottom->addWidget(btnOK);
    mainLayout->addLayout(bottom);
    resize(340, 320);
    connect(btnOK, &QPushButton::clicked, this, &SellingPriceList::btnOKClick);
}

void SellingPriceList::FormActivate() {
    // A goods without levels gets its five, and the list shows them at once.
    attempt([this] { ensurePriceLevels(goodsSn_); });
    ListWindow::FormActivate();
    // A row that is already current is kept; otherwise the first level is taken, so 确定 has a price
    // to deliver without a click.
    if (grid->currentRow() < 0) grid->setCurrentRow(0);
}

void SellingPriceList::loadList() { grid->setRows(priceLevels(goodsSn_)); }

// With no current row nothing happens and the window stays open. Otherwise the price is delivered
// before the window closes, and without a receiver it just closes.
void SellingPriceList::btnOKClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    if (deliver_) deliver_(grid->value(row, QStringLiteral("gp_price")).toDouble());
    close();
}

void SellingPriceList::modifyRecord() {
    const int row = grid->currentRow();
    // The id, name and price stand in the parameter order of SellingPriceEditor::editRecord and
    // must change together with it.
    openEditorOn<SellingPriceEditor>(QStringLiteral("TF_Spxxgl_Price_Modi"), QStringLiteral("id"),
                                     grid->value(row, QStringLiteral("id")).toInt(), grid->text(row, QStringLiteral("gp_name")),
                                     grid->value(row, QStringLiteral("gp_price")).toDouble());
}

SellingPriceEditor::SellingPriceEditor(QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("修改售价"));
    btnSave = btnOK;
    btnExit = btnCancel;
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 0);
    tname = new QLineEdit(this);
    limitText(tname, 32, true);
    form->addWidget(tname, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("价格："), this), 1, 0);
    // Eight characters typed; a stored price shows whole, so saving the name never cuts it.
    tprice = new MoneyBox(this, 8, true);
    tprice->setPrefix(QStringLiteral("￥"));
    form->addWidget(tprice, 1, 1);
    form->setColumnStretch(1, 1);
    body->addLayout(form);
    resize(300, 130);
}

void SellingPriceEditor::FormActivate() {
    // The values come from editRecord and are not read again here, so that call has to precede the
    // activation.
    tname->setText(levelName_);
    tprice->setValue(levelPrice_);
    tname->setFocus();
}

QString SellingPriceEditor::save() {
    updatePriceLevel(levelId_, tname->text(), tprice->value());
    return QString::number(levelId_);
}

}  // namespace jxc
