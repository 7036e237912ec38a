/*
 * Lays out a gift list above a list of gift movements, with a search row for the one and a period
 * bar for the other. Opening the window clears the search, sets the period and runs giftSearch;
 * the buttons, F2, F3 and a change of the gift row lead to the two search methods. These only
 * empty their grids. GiftAddDialog takes the data of one gift, has them checked by the engine and
 * closes the matter there.
 */
#include "masterdata/GiftWindow.h"

#include "datalayer/Clock.h"
#include "engine/masterdata/GoodsService.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/QueryWindow.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc {


GiftWindow::GiftWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("赠品管理"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    btn_Jh = plainButton(QStringLiteral("进货"), this);
    btn_Add = plainButton(QStringLiteral("增加"), this);
    btn_Modi = plainButton(QStringLiteral("修改"), this);
    btn_Dele = plainButton(QStringLiteral("删除"), this);
    // The order of this list, not that of creation, places the buttons, which puts 退出 last.
    for (QPushButton* b : {btn_Jh, btn_Add, btn_Modi, btn_Dele, btn_Exit}) bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入赠品相关信息进行查询赠品："), this));
    tkey = new QLineEdit(this);
    KeyFilter::install(tkey);
    searchRow->addWidget(tkey, 1);
    btnSearch1 = plainButton(QStringLiteral("查询(F2)"), this);
    searchRow->addWidget(btnSearch1);
    layout->addLayout(searchRow);
    giftGrid = new Grid(this);
    giftGrid->setColumns({GridColumn(QStringLiteral("zp_sn"), QStringLiteral("赠品编号"), GridColumn::Text, {}, false, true, 90),
                          GridColumn(QStringLiteral("zp_name"), QStringLiteral("赠品名称"), GridColumn::Text, {}, false, false, 160),
                          GridColumn(QStringLiteral("zp_jm"), QStringLiteral("简码"), GridColumn::Text, {}, false, false, 80),
                          GridColumn(QStringLiteral("zp_sl"), QStringLiteral("库存数量"), GridColumn::Quantity, {}, true, false, 80),
                          GridColumn(QStringLiteral("zp_jf"), QStringLiteral("兑换积分"), GridColumn::Number, {}, false, false, 80)});
    // Both grids are added with stretch 1, so they share the spare height evenly when the window
    // grows.
    layout->addWidget(giftGrid, 1);
    auto* dateRow = new QHBoxLayout;
    // The bar calls movementSearch through the function handed to it, so its button needs no
    // connection of its own below.
    periodBar = new PeriodBar(QStringLiteral("查询日期："), [this] { movementSearch(); }, this);
    periodBar->btnSearch->setText(QStringLiteral("查询(F3)"));  // F2 searches the gifts
    // These four members are other names for widgets that the period bar holds. Setting the range
    // on the bar therefore changes tdate1 and tdate2 as well.
    tdate1 = periodBar->tdate1;
    tdate2 = periodBar->tdate2;
    btnDate = periodBar->btnMenu;
    btnSearch2 = periodBar->btnSearch;
    dateRow->addWidget(periodBar);
    dateRow->addStretch(1);
    dateRow->addWidget(new QLabel(QStringLiteral("单据的详细信息："), this));
    lblDetail = new QLabel(this);
    dateRow->addWidget(lblDetail);
    layout->addLayout(dateRow);
    movementGrid = new Grid(this);
    movementGrid->setColumns(
        {GridColumn(QStringLiteral("zp_note"), QStringLiteral("业务类型"), GridColumn::Text, {}, false, true, 90),
         GridColumn(QStringLiteral("zp_jhrq"), QStringLiteral("业务日期"), GridColumn::Text, {}, false, false, 90),
         GridColumn(QStringLiteral("zp_sn"), QStringLiteral("赠品编号"), GridColumn::Text, {}, false, false, 90),
         GridColumn(QStringLiteral("zp_name"), QStringLiteral("赠品名称"), GridColumn::Text, {}, false, false, 140),
         GridColumn(QStringLiteral("zp_sl"), QStringLiteral("业务数量"), GridColumn::Quantity, {}, true, false, 80),
         GridColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), GridColumn::Text, {}, false, false, 80)});
    layout->addWidget(movementGrid, 1);
    resize(820, 600);

    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // The dialog is opened by its registered name. The list is not read again afterwards, as the
    // dialog stores nothing that could appear in it.
    connect(btn_Add, &QPushButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_Zpgl2_Add")); });
    connect(btnSearch1, &QPushButton::clicked, this, &GiftWindow::giftSearch);
    // The signal carries a row that the slot does not take; Qt drops surplus arguments, so one
    // method serves the row change, the bar and F3.
    connect(giftGrid, &Grid::currentRowChanged, this, &GiftWindow::movementSearch);
    bindKey(Qt::Key_F2, [this] { giftSearch(); });
    bindKey(Qt::Key_F3, [this] { movementSearch(); });
}

void GiftWindow::FormActivate() {
    tkey->clear();
    lblDetail->clear();
    // The day is read once, so that both ends of the range rest on the same date even around
    // midnight.
    const QDate today = Clock::today();
    // The period runs from the first of the month to today: opened on 17 May, it shows 1 May to 17
    // May. On the first of a month both ends are the same day.
    periodBar->setRange(QDate(today.year(), today.month(), 1), today);
    giftSearch();
}

// The register is not in use: both lists stay empty.
void GiftWindow::giftSearch() { giftGrid->clear(); }

// Neither the period nor the current gift is looked at, so each way into this method gives the
// same empty list.
void GiftWindow::movementSearch() { movementGrid->clear(); }

GiftAddDialog::GiftAddDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)")) {
    setWindowTitle(QStringLiteral("增加赠品信息"));
    auto* group = new QGroupBox(QStringLiteral("赠品信息"), this);
    auto* form = new QGridLayout(group);
    tsn = new QLineEdit(group);
    tname = new QLineEdit(group);
    limitText(tsn, 8, true);
    limitText(tname, 32, true);
    tsl = new QDoubleSpinBox(group);
    tsl->setDecimals(2);
    // Without a range of its own a QDoubleSpinBox stops at 99.99 and a QSpinBox at 99. Both fields
    // here accept negative values too.
    tsl->setRange(-999999, 999999);
    tsl->setGroupSeparatorShown(true);
    tjf = new QSpinBox(group);
    tjf->setRange(-999999, 999999);
    form->addWidget(new QLabel(QStringLiteral("赠品编号："), group), 0, 0);
    form->addWidget(tsn, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("赠品名称："), group), 1, 0);
    form->addWidget(tname, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("库存数量："), group), 2, 0);
    form->addWidget(tsl, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("兑换积分："), group), 3, 0);
    form->addWidget(tjf, 3, 1);
    form->setColumnStretch(1, 1);
    body->addWidget(group);
    resize(340, 220);
}

// Empties the fields so that an earlier gift's data do not show again; quantity and points start
// at 0.
void GiftAddDialog::FormActivate() {
    tsn->clear();
    tname->clear();
    tsl->setValue(0);
    tjf->setValue(0);
}

// The register is not in use: the gift is checked and not stored.
QString GiftAddDialog::save() {
    // No result of the check is used here, so a refusal has to arrive as an exception, which
    // leaves save() before it can return normally.
    checkGift(tsn->text(), tname->text(), tsl->value(), tjf->value());
    return QString();
}

}  // namespace jxc
