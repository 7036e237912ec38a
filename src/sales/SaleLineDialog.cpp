#include "sales/SaleLineDialog.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Refusal.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"
#include "sales/SaleWindow.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace jxc {

namespace {

QString g_returnWarehouse;

SaleWindow* saleWindow() {
    return WindowRegistry::exists(QStringLiteral("TF_Spxs"))
               ? WindowRegistry::windowAs<SaleWindow>(QStringLiteral("TF_Spxs"))
               : nullptr;
}

bool is(const QString& tag, const char* value) { return tag == QLatin1String(value); }

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

QString saleWarehouseSn() {
    SaleWindow* w = saleWindow();
    return w ? w->comCk->currentCode() : QString();
}

QString saleCustomerSn() {
    SaleWindow* w = saleWindow();
    return w ? w->customerSn() : QString();
}

void setReturnWarehouseSn(const QString& ckSn) { g_returnWarehouse = ckSn; }
QString returnWarehouseSn() { return g_returnWarehouse; }

double defaultSalePrice(const QString& goodsSn, double basePrice) {
    if (login().cs_xsdj == QLatin1String("1")) {
        const QString last = getLastRetailPrice(goodsSn);
        if (!last.isEmpty()) return toNumber(last);
    }
    return basePrice;
}

SaleLineDialog::SaleLineDialog(const QString& caption, QWidget* parent) : LineDialog(caption, parent) {
    resize(660, 500);
    priceCaption->setText(QStringLiteral("参考售价："));
    tgpjjj->setRange(0, 99999.99);
    btnSpsj = look::chooserButton(this);
    btnSpsj->setToolTip(QStringLiteral("商品售价列表"));
    // The price-list button sits right of the price box.
    if (auto* inputs = qobject_cast<QHBoxLayout*>(tgpjjj->parentWidget()->layout()->itemAt(1)->layout())) {
        inputs->insertWidget(inputs->indexOf(tgpjjj) + 1, btnSpsj);
    }
    auto* row = new QHBoxLayout;
    lDzl = new QLabel(QStringLiteral("打折率："), this);
    tdzl = new QDoubleSpinBox(this);
    tdzl->setRange(-9.99, 9.99);
    tdzl->setDecimals(2);
    tdzl->setSingleStep(0.05);
    tdzl->setValue(1);
    tdzl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lHint = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), this);
    look::inform(lHint);
    // Its room is kept while it is hidden, so that showing it moves nothing.
    QSizePolicy hintPolicy = lHint->sizePolicy();
    hintPolicy.setRetainSizeWhenHidden(true);
    lHint->setSizePolicy(hintPolicy);
    lHint->hide();
    lZhjCaption = new QLabel(QStringLiteral("折后单价："), this);
    lzhj = new QLabel(this);
    lZjeCaption = new QLabel(QStringLiteral("总计："), this);
    lzje = new QLabel(this);
    for (QLabel* l : {lzhj, lzje}) {
        l->setMinimumWidth(80);
        look::emphasise(l);
    }
    row->addWidget(lDzl);
    row->addWidget(tdzl);
    row->addWidget(lHint);
    // The hint never runs into 折后单价, even in the narrowest window.
    row->addSpacing(24);
    row->addStretch();
    row->addWidget(lZhjCaption);
    row->addWidget(lzhj);
    row->addSpacing(12);
    row->addWidget(lZjeCaption);
    row->addWidget(lzje);
    static_cast<QVBoxLayout*>(layout())->insertLayout(2, row);

    pages->setTabText(pages->indexOf(historyGrid), QStringLiteral("客户消费该商品记录"));
    GridColumn qty = column("ls_sl", "数量", GridColumn::Quantity);
    qty.footerSum = true;
    historyGrid->setColumns(
        {column("ls_xsrq", "销售日期", GridColumn::Text, 90), column("gl_djh", "单据号", GridColumn::Text, 130),
         column("ls_dj", "销售单价", GridColumn::Money), qty, column("ls_zje", "总金额", GridColumn::Money)});
    quoteGrid = new Grid(pages);
    quoteGrid->setColumns({column("kb_bjrq", "报价日期", GridColumn::Text, 90),
                           column("kb_bj", "报价", GridColumn::Money), column("g_jj", "预设进价", GridColumn::Money),
                           column("g_sj", "预设售价", GridColumn::Money), column("u_name", "报价人"),
                           column("kb_note", "备注", GridColumn::Text, 160)});
    quotePage = quoteGrid;
    // A page only while the customer has quotations; until then it must not float over the pages.
    quoteGrid->hide();

    connect(tgpjjj, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(tdzl, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(tsl, &QSpinBox::valueChanged, this, [this] { recompute(); });
    connect(historyGrid, &Grid::rowDoubleClicked, this, [this](int) {
        tgpjjj->setValue(historyGrid->value(historyGrid->currentRow(), QStringLiteral("ls_dj")).toDouble());
        tsl->setValue(int(historyGrid->value(historyGrid->currentRow(), QStringLiteral("ls_sl")).toDouble()));
        recompute();
    });
    connect(quoteGrid, &Grid::rowDoubleClicked, this, [this](int) {
        tgpjjj->setValue(quoteGrid->value(quoteGrid->currentRow(), QStringLiteral("kb_bj")).toDouble());
        recompute();
    });
    tdzl->installEventFilter(this);
}

void SaleLineDialog::setReturnLook(bool returnLine) {
    priceCaption->setText(returnLine ? QStringLiteral("退货单价：") : QStringLiteral("参考售价："));
    for (QWidget* w : std::initializer_list<QWidget*>{btnSpsj, lDzl, tdzl, lZhjCaption, lzhj, lZjeCaption, lzje})
        w->setVisible(!returnLine);
    lHint->hide();
    if (returnLine) tdzl->setValue(1);
}

bool SaleLineDialog::eventFilter(QObject* watched, QEvent* event) {
    // The hint shows from the moment the rate gets the focus until the next opening.
    if (watched == tdzl && event->type() == QEvent::FocusIn && tdzl->isVisible()) lHint->show();
    return LineDialog::eventFilter(watched, event);
}

double SaleLineDialog::lineAmount() const { return round4(tgpjjj->value() * tdzl->value() * tsl->value()); }

void SaleLineDialog::recompute() {
    lzhj->setText(moneyText(tgpjjj->value() * tdzl->value()));
    lzje->setText(moneyText(lineAmount()));
}

DraftLine SaleLineDialog::enteredLine(double price, double rate, double quantity, const QString& serials) const {
    DraftLine line;
    line.goodsSn = goodsSn();
    line.price = price;
    line.rate = rate;
    line.quantity = quantity;
    line.serials = serials;
    return line;
}

void SaleLineDialog::loadSalesHistory(const QString& goodsSn) { historyGrid->setRows(goodsSalesHistory(goodsSn)); }

bool SaleLineDialog::confirmPriceAndStock(double cost, double stock, bool askBelowCost) {
    const double unit = tgpjjj->value() * tdzl->value();
    const double purchasePrice = saleGoods(goodsSn()).purchasePrice;
    if (compareMoney(unit, purchasePrice) <= 0 &&
        !msg::ask(QStringLiteral("打折后售价小于进价，继续销售吗?"), msg::Answer::Yes))
        return false;
    if (askBelowCost && compareMoney(unit, cost) <= 0 &&
        !msg::ask(QStringLiteral("该商品销售价格低于其成本价格，是否继续操作?"), msg::Answer::Yes))
        return false;
    if (tsl->value() > stock &&
        !msg::ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), msg::Answer::Yes))
        return false;
    return true;
}

SaleLineAddDialog::SaleLineAddDialog(QWidget* parent) : SaleLineDialog(QStringLiteral("商品信息(商品销售)"), parent) {
    QMenu* hm = historyGrid->contextMenu();
    hm->addAction(QStringLiteral("确定(&Y)"), this, [this] {
        if (historyGrid->currentRow() >= 0) takeFromHistory(historyGrid->currentText(QStringLiteral("gl_djh")));
    });
    hm->addAction(QStringLiteral("查询(&Z)"), this,
                  [] { WindowRegistry::showModal(QStringLiteral("TF_Spxs_Sele_Search")); });
    quoteGrid->contextMenu()->addAction(QStringLiteral("确定(&Z)"), this, [this] {
        if (quoteGrid->currentRow() < 0) return;
        tgpjjj->setValue(quoteGrid->value(quoteGrid->currentRow(), QStringLiteral("kb_bj")).toDouble());
        recompute();
    });
    connect(btnSpsj, &QPushButton::clicked, this, [this] {
        open::pickSellingPrice(goodsSn(), [this](double price) {
            tgpjjj->setValue(price);
            recompute();
        });
    });
}

void SaleLineAddDialog::FormActivate() {
    LoginState& s = login();
    const QString tag = s.lineCallerMode;
    const QString goods = s.currentGoodsSn;
    const bool staged = is(tag, "spxs_add") || is(tag, "xsth_add");
    setReturnLook(is(tag, "xsth_add"));
    setWindowTitle(is(tag, "xsth_add") ? QStringLiteral("增加商品(销售退货)") : QStringLiteral("增加商品(商品销售)"));
    const SaleGoods g = saleGoods(goods);
    showGoods(goods, staged ? s.differenceMode : g.stockText);
    double price = g.retailPrice;
    if (is(tag, "3") || is(tag, "bjgl")) {
        if (const auto quoted = quotedPrice(s.payingDocumentNo.toLongLong())) price = *quoted;
        if (is(tag, "3")) s.lineCallerMode = QStringLiteral("1");
    }
    tgpjjj->setValue(defaultSalePrice(goods, price));
    tdzl->setValue(1);
    tsl->setValue(1);
    const bool priceFree = isOn(s.cs_xgdj);
    tgpjjj->setEnabled(priceFree);
    btnSpsj->setEnabled(priceFree);
    recompute();
    loadSalesHistory(goods);
    quoteGrid->setRows(goodsQuotations(goods, s.currentCustomerSn, false));
    const int quotes = pages->indexOf(quotePage);
    if (quoteGrid->rowCount() > 0 && quotes < 0)
        pages->insertTab(1, quotePage, QStringLiteral("报价记录"));
    else if (quoteGrid->rowCount() == 0 && quotes >= 0)
        pages->removeTab(quotes);
    lHint->hide();
    s.differenceMode.clear();
    txlh->clear();
    pages->setCurrentIndex(pages->count() - 1);
    tsl->setFocus();
    tsl->selectAll();
}

bool SaleLineAddDialog::takeFromHistory(const QString& saleNumber) {
    for (int r = 0; r < historyGrid->rowCount(); ++r) {
        if (historyGrid->text(r, QStringLiteral("gl_djh")) != saleNumber) continue;
        tgpjjj->setValue(historyGrid->value(r, QStringLiteral("ls_dj")).toDouble());
        tsl->setValue(int(historyGrid->value(r, QStringLiteral("ls_sl")).toDouble()));
        recompute();
        return true;
    }
    return false;
}

SaleHistorySearch::SaleHistorySearch(QWidget* parent)
    : SearchDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("单据选择"));
    tdjh = addBox(QStringLiteral("单据号："), 32);
    KeyFilter::install(tdjh);
    setSearch([](const QStringList& texts) {
        auto* sele = WindowRegistry::windowAs<SaleLineAddDialog>(QStringLiteral("TF_Spxs_Sele"));
        refuseIf(!sele || !sele->takeFromHistory(texts.at(0)), QStringLiteral("列表中没有该数据,请重新输入！"));
    });
}

bool SaleLineAddDialog::storeLine(double price, double quantity, const QString& serials) {
    LoginState& s = login();
    const QString tag = s.lineCallerMode;
    const bool returnLine = is(tag, "xsth_add");
    const double rate = returnLine ? 1.0 : tdzl->value();
    if (rate <= 0) {
        msg::info(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    if (!returnLine) {
        double cost = saleGoods(goodsSn()).purchasePrice;
        if (is(tag, "spxs_add")) {
            if (const auto avg = warehouseStockCost(goodsSn(), saleWarehouseSn())) cost = *avg;
        }
        if (!confirmPriceAndStock(cost, toNumber(gkc->text()), true)) return false;
    }
    const DraftLine line = enteredLine(price, rate, quantity, serials);
    if (is(tag, "bjgl")) {
        s.lineCallerMode.clear();
        s.documentMode = QStringLiteral("spxs");
        // The line starts the next sale: the open one takes it, or the window opened next.
        if (auto* w = WindowRegistry::windowAs<SaleWindow>(QStringLiteral("TF_Spxs"))) w->handOverLine(line);
    } else if (is(tag, "spxs_add") || returnLine) {
        return attempt([&] { stageSaleLine(s.operatorName, line); });
    }
    return true;
}

SaleLineEditDialog::SaleLineEditDialog(QWidget* parent) : SaleLineDialog(QStringLiteral("商品信息"), parent) {
    // This dialog changes a line; the price list and the two lists have nothing to do here.
    btnSpsj->hide();
    pages->removeTab(pages->indexOf(historyGrid));
}

void SaleLineEditDialog::FormActivate() {
    const LoginState& s = login();
    mode_ = s.lineEditMode;
    rowId_ = s.payingDocumentNo.toLongLong();
    setReturnLook(is(mode_, "xsth") || is(mode_, "xsth_add"));
    DraftLine l;
    QString warehouse;
    if (is(mode_, "spxs")) {
        if (SaleWindow* w = saleWindow()) l = w->draft().line(rowId_);
        warehouse = saleWarehouseSn();
    } else if (is(mode_, "5")) {
        l = editableSaleLine(SaleLinePlace::Pending, rowId_, s.operatorName, &warehouse);
    } else if (is(mode_, "spxs_add") || is(mode_, "xsth_add")) {
        l = editableSaleLine(SaleLinePlace::Staged, rowId_, s.operatorName);
        warehouse = is(mode_, "spxs_add") ? saleWarehouseSn() : returnWarehouseSn();
    } else if (is(mode_, "xsth")) {
        l = editableSaleLine(SaleLinePlace::CustomerReturn, rowId_, s.operatorName);
        warehouse = returnWarehouseSn();
    }
    const QString goods = l.goodsSn;
    showGoods(goods, getStockQty(warehouse, goods));
    tgpjjj->setValue(l.price);
    tdzl->setValue(goods.isEmpty() ? 1.0 : l.rate);
    tsl->setValue(int(l.quantity));
    txlh->setPlainText(l.serials);
    recompute();
    lHint->hide();
    pages->setCurrentIndex(pages->count() - 1);
    tsl->setFocus();
    tsl->selectAll();
}

bool SaleLineEditDialog::storeLine(double price, double quantity, const QString& serials) {
    const LoginState& s = login();
    const bool returnLine = is(mode_, "xsth") || is(mode_, "xsth_add");
    const double rate = returnLine ? 1.0 : tdzl->value();
    if (rate <= 0) {
        msg::info(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    if (!is(mode_, "xsth") && !confirmPriceAndStock(0, std::floor(saleGoods(goodsSn()).stock), false)) return false;
    const DraftLine line = enteredLine(price, rate, quantity, serials);
    if (is(mode_, "spxs")) {
        SaleWindow* w = saleWindow();
        return !w || attempt([&] { w->draft().modify(rowId_, line); });
    }
    if (is(mode_, "5")) return attempt([&] { storeSaleLine(SaleLinePlace::Pending, rowId_, s.operatorName, line); });
    if (is(mode_, "spxs_add") || is(mode_, "xsth_add"))
        return attempt([&] { storeSaleLine(SaleLinePlace::Staged, rowId_, s.operatorName, line); });
    if (is(mode_, "xsth"))
        return attempt([&] { storeSaleLine(SaleLinePlace::CustomerReturn, rowId_, s.operatorName, line); });
    return true;
}

}  // namespace jxc
