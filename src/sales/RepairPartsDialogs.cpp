/*
 * Collects goods of the parts warehouse as the operator's scratch rows and enters or changes one
 * part line at a time. A pick passes from pickGoods() to RepairPartDialog, whose storeLine()
 * writes a scratch row or, for a line already on the order, the draft itself; commitChosen() later
 * turns the scratch rows into draft lines and afterCommit() tells the opener. The setup lambdas
 * given to WindowRegistry fill the fields that FormActivate() reads, so they have to run first.
 * The draft is held by plain pointer and has to outlive the showing.
 */
#include "sales/RepairPartsDialogs.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/RepairPosting.h"
#include "engine/sales/RepairQueries.h"
#include "engine/sales/SalesQueries.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

namespace jxc {

namespace {

// Field names must be Latin-1 and captions UTF-8, as each goes through its own conversion. A Money
// column gets two decimals here, with a separate pattern for negative amounts.
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

// One source for the picker's warehouse, the recent list, the stock shown and the average cost, so
// that they all speak of the same warehouse.
QString partsWarehouse() { return QString::fromLatin1(kRepairWarehouse); }

// Stock of the goods in the parts warehouse as shown: "0" without a stock row.
QString partsStockText(const QString& goodsSn) { return repairquery::stockText(goodsSn, partsWarehouse()); }

}  // namespace

RepairPartsPicker::RepairPartsPicker(QWidget* parent) : GoodsPicker(QStringLiteral("选择维修配件"), parent) {
    setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
    setFrequency(QStringLiteral("g_xspl"), QStringLiteral("按销售频率排序(&X)"));
    // The lists always show the parts warehouse's goods; new goods are not made here.
    startWithWarehouseFilter(true);
    chkCk->hide();
    chkGhs->hide();
    btnNew->hide();
    setCloseQuestion(QStringLiteral("所选商品还未保存，是否保存？"));
    GridColumn amount = column("ts_zje", "总金额", GridColumn::Money);
    amount.footerSum = true;
    GridColumn name = column("g_name", "商品名称", GridColumn::Text, 200);
    name.footerCount = true;
    // g_sj is the price after the rate in these rows, while the goods lists show the preset price
    // under the same field name; ts_dj is the price before the rate.
    setChosenColumns({name, column("dw_name", "单位"), column("ts_dj", "单价", GridColumn::Money),
                      column("ts_dzl", "打折率"), column("g_sj", "折后价", GridColumn::Money),
                      column("ts_sl", "数量", GridColumn::Quantity), amount,
                      column("g_xlh", "序列号", GridColumn::Text, 160)});

    cxGrid2 = new Grid(this);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    code.footerCount = true;
    // The rows must also bring g_kc, which has no column here: pickGoods() reads it from the
    // current row.
    cxGrid2->setColumns({code, column("g_name", "商品名称", GridColumn::Text, 200), column("dw_name", "单位"),
                         column("gg_name", "规格型号"), column("color_name", "颜色"),
                         column("gl_kdrq", "进货日期", GridColumn::Text, 90)});
    cxGrid2->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")});
    addListPage(cxGrid2, QStringLiteral("最近商品"), [this](bool) { loadRecent(); });
    rJh = new QRadioButton(QStringLiteral("最近进货商品"), this);
    rXs = new QRadioButton(QStringLiteral("最近销售商品"), this);
    // Checked before toggled is connected below, so building the window runs no query.
    rJh->setChecked(true);
    // Relies on the base's first layout item being its top strip. If that item is no box layout
    // the cast gives null and the radios are left unplaced.
    if (auto* top = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) {
        top->addWidget(rJh);
        top->addWidget(rXs);
    }
    auto showRadios = [this] {
        const bool recent = currentList() == cxGrid2;
        rJh->setVisible(recent);
        rXs->setVisible(recent);
    };
    connect(cxPage, &QTabWidget::currentChanged, this, showRadios);
    // Checking either radio toggles rJh, on or off, so this one connection covers both choices.
    connect(rJh, &QRadioButton::toggled, this, [this] { loadRecent(); });
    // Needed once by hand, because currentChanged comes only when the page changes.
    showRadios();
}

// `added` is moved into the picker, so the setup lambda can serve one call only.
void RepairPartsPicker::openFor(DocumentDraft& order, std::function<void()> added) {
    WindowRegistry::open<RepairPartsPicker>(QStringLiteral("TF_Wxgl_Add2"), [&](RepairPartsPicker& picker) {
        picker.order_ = &order;
        picker.added_ = std::move(added);
    });
}

// Returns to the recent purchases with signals blocked; otherwise a change of the radio would run
// loadRecent() ahead of the base's activation.
void RepairPartsPicker::FormActivate() {
    rJh->blockSignals(true);
    rJh->setChecked(true);
    rJh->blockSignals(false);
    GoodsPicker::FormActivate();
}

QString RepairPartsPicker::warehouseSn() const { return partsWarehouse(); }

// The typed key is applied again after the rows are replaced, so switching the radio keeps the
// search.
void RepairPartsPicker::loadRecent() {
    const bool bought = rJh->isChecked();
    cxGrid2->setRows(repairquery::recentGoods(bought, partsWarehouse()));
    cxGrid2->setQuickFilter(tkey->text().trimmed());
}

void RepairPartsPicker::pickGoods(const QString& goodsSn) {
    LoginState& s = login();
    Grid* list = currentList();
    // The recent list counts the goods' stock over all warehouses.
    const QString field = list == cxGrid2 ? QStringLiteral("g_kc") : QStringLiteral("kc_sl");
    // Fractions are cut off before the test: a stock of 0.8 counts as 0.
    const double stock = std::trunc(list->value(list->currentRow(), field).toDouble());
    // Goods without stock pass only when cs_kc is on and cs_cbjs is not "1"; with cs_kc on and
    // cs_cbjs "1" they are refused as well.
    if (stock <= 0 && !(isOn(s.cs_kc) && s.cs_cbjs != QLatin1String("1"))) {
        msg::info(QStringLiteral("库存为零不能销售！"));
        return;
    }
    RepairPartDialog::open(RepairPartDialog::Target::NewChosen, goodsSn, 0, moneyText(stock));
}

// The goods number comes from the grid's current row, so `id` must be that row's. No stock text is
// passed, as FormActivate() looks it up for a chosen part.
void RepairPartsPicker::modifyChosen(qint64 id) {
    RepairPartDialog::open(RepairPartDialog::Target::Chosen, cxGridChosen->currentText(QStringLiteral("g_sn")), id);
}

void RepairPartsPicker::commitChosen() {
    // The draft may have been closed since the picker was opened, so this is checked before the
    // scratch rows are handed to it.
    refuseIf(!order_ || !order_->isOpen(), QStringLiteral("请先打开维修单，再选择配件！"));
    repairquery::addChosenParts(*order_);
}

void RepairPartsPicker::afterCommit() {
    if (added_) added_();
}

RepairPartDialog::RepairPartDialog(QWidget* parent)
    : SaleLineDialog(LineDocument::Repair, QStringLiteral("配件信息-故障维修-商品销售"), parent) {
    // A part line has its price, rate, quantity and serials; no history and no price list here.
    btnSpsj->hide();
    // removeTab() takes the page out without deleting it, so the grid still exists and is hidden
    // separately.
    pages->removeTab(pages->indexOf(historyGrid));
    historyGrid->hide();
    tsl->setRange(0, 9999999);
}

// Sets every field, so nothing of an earlier showing stays behind. Not for OrderLine: with order_
// null, storeLine() would store nothing and return false.
void RepairPartDialog::open(Target target, const QString& goodsSn, qint64 rowId, const QString& stockText) {
    WindowRegistry::open<RepairPartDialog>(QStringLiteral("TF_Wxgl_Sele"), [&](RepairPartDialog& d) {
        d.target_ = target;
        d.order_ = nullptr;
        d.goodsSn_ = goodsSn;
        d.rowId_ = rowId;
        d.stockText_ = stockText;
    });
}

void RepairPartDialog::openOrderLine(DocumentDraft& order, const QString& goodsSn, qint64 lineId) {
    WindowRegistry::open<RepairPartDialog>(QStringLiteral("TF_Wxgl_Sele"), [&](RepairPartDialog& d) {
        d.target_ = Target::OrderLine;
        d.order_ = &order;
        d.goodsSn_ = goodsSn;
        d.rowId_ = lineId;
        d.stockText_.clear();
    });
}

// Fills the inputs from the draft line, the scratch row or, for a new part, the retail price with
// rate 1 and quantity 1. The first two look up the stock anew; a new part shows the text the
// picker passed.
void RepairPartDialog::FormActivate() {
    const LoginState& s = login();
    const QString goods = goodsSn_;
    double price = 0, rate = 1;
    int quantity = 1;
    QString serials;
    if (target_ == Target::OrderLine && order_) {
        const DraftLine l = order_->line(rowId_);
        price = l.price;
        rate = l.rate;
        quantity = int(l.quantity);
        serials = l.serials;
        showGoods(goods, partsStockText(goods));
    } else if (target_ == Target::Chosen) {
        const Rows r = repairquery::chosenPart(rowId_, s.operatorName);
        price = r.number(0, QStringLiteral("dj"));
        // A scratch row that is gone gives rate 1, since storeLine() refuses a rate of 0.
        rate = r.isEmpty() ? 1.0 : r.number(0, QStringLiteral("dzl"));
        quantity = int(r.number(0, QStringLiteral("sl")));
        serials = r.text(0, QStringLiteral("g_xlh"));
        showGoods(goods, partsStockText(goods));
    } else {
        showGoods(goods, stockText_);
        price = salesquery::retailPrice(goods);
    }
    // With cs_xsdj "1" every mode starts from the goods' last retail price.
    tgpjjj->setValue(defaultSalePrice(goods, price));
    tdzl->setValue(rate);
    tsl->setValue(quantity);
    txlh->setPlainText(serials);
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    recompute();
    lHint->show();
    pages->setCurrentIndex(0);
    tsl->setFocus();
    tsl->selectAll();
}

// Checks the rate, asks up to three questions, then writes to the target; false means nothing was
// stored. With price 100, rate 0.85 and quantity 3 the unit price is 85 and the amount 255.
bool RepairPartDialog::storeLine(double price, double quantity, const QString& serials) {
    const double rate = tdzl->value();
    if (rate <= 0) {
        msg::info(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    const double unit = price * rate;
    const double purchasePrice = salesquery::purchasePrice(goodsSn());
    // An equal price asks too: 85 against a purchase price of 85 raises this question, but the
    // cost question below needs a price under the cost.
    if (compareMoney(unit, purchasePrice) <= 0 &&
        !msg::ask(QStringLiteral("打折后售价小于进价，继续销售吗?"), msg::Answer::Yes))
        return false;
    const QString average = repairquery::averageCostText(goodsSn(), partsWarehouse());
    // Without an average cost the purchase price stands in, so a unit price below it raises both
    // questions.
    const double cost = average.isEmpty() ? purchasePrice : toNumber(average);
    if (compareMoney(unit, cost) < 0 &&
        !msg::ask(QStringLiteral("该商品销售价格低于其成本价格，是否继续操作?"), msg::Answer::Yes))
        return false;
    // Compares with the stock shown in the dialog, which is not read again here.
    if (quantity > toNumber(gkc->text()) &&
        !msg::ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), msg::Answer::Yes))
        return false;
    const double amount = round4(price * rate * quantity);
    const LoginState& s = login();
    if (target_ == Target::NewChosen) {
        repairquery::addChosenPart(goodsSn(), price, quantity, amount, rate, serials, s.operatorName);
    } else if (target_ == Target::Chosen) {
        repairquery::updateChosenPart(rowId_, price, quantity, amount, rate, serials, s.operatorName);
    } else {
        // Refused when the order was saved meanwhile or the line is no longer the order's: the dialog stays.
        if (!order_ ||
            !attempt([&] { repairquery::updatePartLine(*order_, rowId_, price, quantity, amount, rate, serials); }))
            return false;
    }
    return true;
}

}  // namespace jxc
