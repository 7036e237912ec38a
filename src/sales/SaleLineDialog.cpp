/*
 * Lets the user enter or change one sale line, with price, rate and quantity turned into totals as
 * they are typed. The shared base dialog builds the boxes, recomputes the totals and asks about
 * price and stock. The add dialog fills the boxes from a request and the edit dialog from a stored
 * line, both in FormActivate, so the opener has to hand over the request or the place first. On
 * confirming, storeLine checks the rate, asks the questions and sends the line where its purpose
 * or place says. The free functions give the history page its sales form, also for other line
 * dialogs.
 */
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

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

// With basePrice 50 and a last price of 45, the result is 45 when cs_xsdj is "1" and 50 otherwise.
// An empty text means there is no last price and falls back to basePrice, while a last price of 0
// is a real value and is taken.
double defaultSalePrice(const QString& goodsSn, double basePrice) {
    if (login().cs_xsdj == QLatin1String("1")) {
        const QString last = getLastRetailPrice(goodsSn);
        if (!last.isEmpty()) return toNumber(last);
    }
    return basePrice;
}

void useSalesHistoryPage(LineDialog& dialog) {
    // The tab is looked up by its grid, not by a fixed number, because the position of the page
    // can differ between dialogs.
    dialog.pages->setTabText(dialog.pages->indexOf(dialog.historyGrid), QStringLiteral("客户消费该商品记录"));
    GridColumn date = column("ls_xsrq", "销售日期", GridColumn::Text, 90);
    date.footerCount = true;
    GridColumn qty = column("ls_sl", "数量", GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn amount = column("ls_zje", "总金额", GridColumn::Money);
    amount.footerSum = true;
    dialog.historyGrid->setColumns({date, column("gl_djh", "单据号", GridColumn::Text, 130),
                                    column("ls_dj", "销售单价", GridColumn::Money), qty, amount});
    // Names the fields of the document number, price and quantity, in that order. They must stay
    // the same as the field names of the columns set just above.
    dialog.setHistoryColumns({QStringLiteral("gl_djh"), QStringLiteral("ls_dj"), QStringLiteral("ls_sl")});
}

void addSalesHistoryTake(LineDialog& dialog) {
    dialog.enableHistoryTake();
    // &dialog is also the context object of the action, so the connection ends with the dialog and
    // the captured reference is not used after it.
    dialog.historyGrid->contextMenu()->addAction(QStringLiteral("查询(&Z)"), &dialog,
                                                 [&dialog] { SaleHistorySearch::openFor(&dialog); });
}

void showSalesHistory(LineDialog& dialog, const QString& goodsSn) {
    dialog.historyGrid->setRows(goodsSalesHistory(goodsSn));
}

SaleLineDialog::SaleLineDialog(LineDocument document, const QString& caption, QWidget* parent)
    : LineDialog(document, caption, parent) {
    resize(660, 500);
    priceCaption->setText(QStringLiteral("参考售价："));
    tgpjjj->setMinimum(0);
    btnSpsj = look::chooserButton(this);
    btnSpsj->setToolTip(QStringLiteral("商品售价列表"));
    // The price-list button sits right of the price box.
    if (auto* inputs = qobject_cast<QHBoxLayout*>(tgpjjj->parentWidget()->layout()->itemAt(1)->layout())) {
        // The cast gives null when the second item of that layout is not a horizontal row, and the
        // button is then left out of the row.
        inputs->insertWidget(inputs->indexOf(tgpjjj) + 1, btnSpsj);
    }
    auto* row = new QHBoxLayout;
    lDzl = new QLabel(QStringLiteral("打折率："), this);
    tdzl = new QDoubleSpinBox(this);
    // Zero and negative rates can be typed here; storeLine of both dialogs turns them down with a
    // message.
    tdzl->setRange(-9.99, 9.99);
    // QDoubleSpinBox rounds to these two decimals, so a rate of 0.123 would be shown, and stored
    // again, as 0.12.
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
    // Relies on the base dialog having a vertical box as its layout; the row goes in as the third
    // item from the top.
    static_cast<QVBoxLayout*>(layout())->insertLayout(2, row);

    useSalesHistoryPage(*this);
    quoteGrid = new Grid(pages);
    quoteGrid->setColumns({column("kb_bjrq", "报价日期", GridColumn::Text, 90),
                           column("kb_bj", "报价", GridColumn::Money), column("g_jj", "预设进价", GridColumn::Money),
                           column("g_sj", "预设售价", GridColumn::Money), column("u_name", "报价人"),
                           column("kb_note", "备注", GridColumn::Text, 160)});
    // The grid is itself the page. pages->indexOf(quotePage) therefore gives its tab number while
    // it is shown as a tab and -1 otherwise, which SaleLineAddDialog::FormActivate uses to tell
    // the two apart.
    quotePage = quoteGrid;
    // A page only while the customer has quotations; until then it must not float over the pages.
    quoteGrid->hide();

    // These signals cover typing. A spin box emits nothing when it is set to the value it already
    // has, so code that fills the boxes also calls recompute() itself.
    connect(tgpjjj, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(tdzl, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(tsl, &QSpinBox::valueChanged, this, [this] { recompute(); });
    // Takes the quoted price alone; the rate and quantity already entered stay.
    connect(quoteGrid, &Grid::rowDoubleClicked, this, [this](int) {
        tgpjjj->setValue(quoteGrid->value(quoteGrid->currentRow(), QStringLiteral("kb_bj")).toDouble());
        recompute();
    });
    tdzl->installEventFilter(this);
}

// Just watches: every event is still passed on to the base class, so the rate box gets its focus
// as usual.
bool SaleLineDialog::eventFilter(QObject* watched, QEvent* event) {
    // The hint shows from the moment the rate gets the focus until the next opening.
    if (watched == tdzl && event->type() == QEvent::FocusIn && tdzl->isVisible()) lHint->show();
    return LineDialog::eventFilter(watched, event);
}

// The product is rounded once, after all three factors are multiplied: 12.5 x 0.8 x 3 gives 30.
double SaleLineDialog::lineAmount() const { return round4(tgpjjj->value() * tdzl->value() * tsl->value()); }

// The labels are for display. storeLine works from the boxes and the values passed to it, so
// nothing is read back from these texts. A price of 12.5 at rate 0.8 shows 10 as the unit price
// and, for 3 pieces, 30 as the total.
void SaleLineDialog::recompute() {
    lzhj->setText(moneyText(tgpjjj->value() * tdzl->value()));
    lzje->setText(moneyText(lineAmount()));
}

// Fields not set here keep the defaults of DraftLine; the line amount is not among the values
// handed over.
DraftLine SaleLineDialog::enteredLine(double price, double rate, double quantity, const QString& serials) const {
    DraftLine line;
    line.goodsSn = goodsSn();
    line.price = price;
    line.rate = rate;
    line.quantity = quantity;
    line.serials = serials;
    return line;
}

void SaleLineDialog::loadSalesHistory(const QString& goodsSn) { showSalesHistory(*this, goodsSn); }

// Asks up to three questions in turn and stops at the first no. The unit price after discount is
// what counts, and an equal price also asks: 10 at rate 0.8 is 8, which asks against a purchase
// price of 8 but not against a cost of 7.5. For stock, equality passes: 5 pieces from a stock of 5
// ask nothing, 6 do. `cost` is ignored unless askBelowCost is set.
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

SaleLineAddDialog::SaleLineAddDialog(QWidget* parent)
    : SaleLineDialog(LineDocument::Sale, QStringLiteral("商品信息(商品销售)"), parent) {
    addSalesHistoryTake(*this);
    quoteGrid->contextMenu()->addAction(QStringLiteral("确定(&Z)"), this, [this] {
        // The menu can be opened with no row current, unlike the double click, so the row is
        // checked first.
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

void SaleLineAddDialog::open(const SaleLineRequest& request) {
    WindowRegistry::open<SaleLineAddDialog>(QStringLiteral("TF_Spxs_Sele"),
                                            [&](SaleLineAddDialog& d) { d.setRequest(request); });
}

// Fills the dialog from request_ alone, resetting rate, quantity and serials so that nothing from
// an earlier line remains. The price goes through up to three steps: the retail price, then the
// quotation's price if this is not a pick and the quotation has one, then whatever
// defaultSalePrice makes of it.
void SaleLineAddDialog::FormActivate() {
    const LoginState& s = login();
    const SaleLineRequest& r = request_;
    const QString goods = r.goodsSn;
    const bool picked = r.purpose == SaleLineRequest::Picker;
    setWindowTitle(QStringLiteral("增加商品(商品销售)"));
    const SaleGoods g = saleGoods(goods);
    showGoods(goods, picked ? r.stockText : g.stockText);
    double price = g.retailPrice;
    if (!picked) {
        if (const auto quoted = quotedPrice(r.quotationId)) price = *quoted;
    }
    tgpjjj->setValue(defaultSalePrice(goods, price));
    tdzl->setValue(1);
    tsl->setValue(1);
    // The price box and the price list are locked together, since the list would otherwise be a
    // second way to change the price.
    const bool priceFree = isOn(s.cs_xgdj);
    tgpjjj->setEnabled(priceFree);
    btnSpsj->setEnabled(priceFree);
    recompute();
    loadSalesHistory(goods);
    quoteGrid->setRows(goodsQuotations(goods, r.customerSn, false));
    // The tab is inserted when missing and removed when present, because the dialog can be filled
    // again for other goods. removeTab does not delete the page, so the same grid can come back
    // later.
    const int quotes = pages->indexOf(quotePage);
    if (quoteGrid->rowCount() > 0 && quotes < 0)
        pages->insertTab(1, quotePage, QStringLiteral("报价记录"));
    else if (quoteGrid->rowCount() == 0 && quotes >= 0)
        pages->removeTab(quotes);
    lHint->hide();
    txlh->clear();
    // Has to follow the insert or removal above, as both change which number the last page has.
    pages->setCurrentIndex(pages->count() - 1);
    tsl->setFocus();
    tsl->selectAll();
}

SaleHistorySearch::SaleHistorySearch(QWidget* parent)
    : SearchDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("单据选择"));
    tdjh = addBox(QStringLiteral("单据号："), 32);
    KeyFilter::install(tdjh);
    // The search works on the dialog it was opened for, which it does not own. It refuses when
    // none was set or when takeHistoryDocument() does not find the number typed.
    setSearch([this](const QStringList& texts) {
        refuseIf(!dialog_ || !dialog_->takeHistoryDocument(texts.at(0)),
                 QStringLiteral("列表中没有该数据,请重新输入！"));
    });
}

void SaleHistorySearch::openFor(LineDialog* dialog) {
    WindowRegistry::open<SaleHistorySearch>(QStringLiteral("TF_Spxs_Sele_Search"),
                                            [&](SaleHistorySearch& s) { s.dialog_ = dialog; });
}

// Returns true when the line is dealt with and false when the user has to correct something or
// answered no. The rate is checked before the questions, so that they are not asked about a price
// that cannot be used.
bool SaleLineAddDialog::storeLine(double price, double quantity, const QString& serials) {
    const double rate = tdzl->value();
    if (rate <= 0) {
        msg::info(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    // The purchase price stands as the cost unless this is a pick and the warehouse has its own
    // stock cost for the goods.
    double cost = saleGoods(goodsSn()).purchasePrice;
    if (request_.purpose == SaleLineRequest::Picker) {
        if (const auto avg = warehouseStockCost(goodsSn(), request_.warehouseSn)) cost = *avg;
    }
    // The stock is read back from the gkc text, so the question rests on the figure the user sees.
    if (!confirmPriceAndStock(cost, toNumber(gkc->text()), true)) return false;
    const DraftLine line = enteredLine(price, rate, quantity, serials);
    switch (request_.purpose) {
        case SaleLineRequest::Quotation:
            // The line starts the next sale, where the opener takes it.
            if (request_.handOver && !request_.handOver(line)) return false;
            // Clearing the request also drops handOver, and with it the reference to the sale
            // window it holds.
            request_ = {};
            return true;
        case SaleLineRequest::Picker:
            return attempt([&] { stageSaleLine(login().operatorName, line); });
        // The rate check and the questions have run by now, but the line is not stored.
        case SaleLineRequest::QuotationPreview:
            return true;
    }
    return true;
}

SaleLineEditDialog::SaleLineEditDialog(QWidget* parent)
    : SaleLineDialog(LineDocument::Sale, QStringLiteral("商品信息"), parent) {
    // This dialog changes a line; the price list and the two lists have nothing to do here.
    btnSpsj->hide();
    // The quotation grid needs no such step: it gets its tab in SaleLineAddDialog::FormActivate,
    // which this dialog does not run.
    pages->removeTab(pages->indexOf(historyGrid));
}

// The three openers share one window name, so the same dialog may serve a different place next
// time; edit() therefore replaces place, id and target together.
void SaleLineEditDialog::openEntryLine(const DocumentTarget& sale, qint64 id) {
    WindowRegistry::open<SaleLineEditDialog>(QStringLiteral("TF_Spxs_Modi"),
                                             [&](SaleLineEditDialog& d) { d.edit(Place::Entry, id, sale); });
}

// An empty target is enough, because FormActivate gets the warehouse along with the line.
void SaleLineEditDialog::openPendingLine(qint64 id) {
    WindowRegistry::open<SaleLineEditDialog>(QStringLiteral("TF_Spxs_Modi"),
                                             [&](SaleLineEditDialog& d) { d.edit(Place::Pending, id, {}); });
}

void SaleLineEditDialog::openStagedRow(const QString& warehouseSn, qint64 id) {
    WindowRegistry::open<SaleLineEditDialog>(QStringLiteral("TF_Spxs_Modi"), [&](SaleLineEditDialog& d) {
        // Carries the warehouse for the stock display and no draft: the line lives in the staged
        // rows.
        DocumentTarget picker;
        picker.warehouseSn = warehouseSn;
        d.edit(Place::Staged, id, picker);
    });
}

void SaleLineEditDialog::edit(Place place, qint64 id, const DocumentTarget& sale) {
    place_ = place;
    rowId_ = id;
    sale_ = sale;
}

// Reads the line from its place and works out whose stock to show. An Entry line comes from the
// draft by id, the others from editableSaleLine(); for a pending line that call also fills in the
// warehouse.
void SaleLineEditDialog::FormActivate() {
    const LoginState& s = login();
    DraftLine l;
    QString warehouse;
    switch (place_) {
        case Place::Entry:
            if (sale_.draft) l = sale_.draft->line(rowId_);
            warehouse = sale_.warehouseSn;
            break;
        case Place::Pending:
            l = editableSaleLine(SaleLinePlace::Pending, rowId_, s.operatorName, &warehouse);
            break;
        case Place::Staged:
            l = editableSaleLine(SaleLinePlace::Staged, rowId_, s.operatorName);
            warehouse = sale_.warehouseSn;
            break;
    }
    const QString goods = l.goodsSn;
    showGoods(goods, getStockQty(warehouse, goods));
    tgpjjj->setValue(l.price);
    // Without goods there is no line to show, so the rate falls back to 1, no discount.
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
    const double rate = tdzl->value();
    if (rate <= 0) {
        msg::info(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    // The cost of 0 is not compared with anything, because askBelowCost is false here.
    if (!confirmPriceAndStock(0, std::floor(saleGoods(goodsSn()).stock), false)) return false;
    const DraftLine line = enteredLine(price, rate, quantity, serials);
    switch (place_) {
        case Place::Entry: {
            DocumentDraft* sale = sale_.draft;
            return !sale || attempt([&] { sale->modify(rowId_, line); });
        }
        case Place::Pending:
            // The sale's receivable is not touched here; SaleWindow::btnTab2ModiClick brings it up
            // to date after the dialog.
            return attempt([&] { storeSaleLine(SaleLinePlace::Pending, rowId_, s.operatorName, line); });
        case Place::Staged:
            return attempt([&] { storeSaleLine(SaleLinePlace::Staged, rowId_, s.operatorName, line); });
    }
    return true;
}

}  // namespace jxc
