/*
 * Enters, checks and stores a single line of a transfer sale, new or existing. An opener leaves a
 * request in the dialog, FormActivate() turns it into a mode, a target and filled boxes, and
 * storeLine() follows that mode to write either to the operator's staged rows or to the sale's
 * draft. The shared base class adds the transfer price and supplier inputs, keeps the total
 * current and refuses a line before anything is written. Hiding a dialog drops its request, so an
 * opener has to run before each use.
 */
#include "sales/TransferSaleLineDialog.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "engine/sales/SaleQueries.h"
#include "engine/sales/TransferSalePosting.h"
#include "engine/sales/TransferSaleQueries.h"
#include "sales/SaleLineDialog.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/PartnerPanel.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Captions are Chinese literals and need fromUtf8(), while field names are plain ASCII. A Money
// column gets its own display format; other kinds keep what GridColumn starts with.
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

bool is(const QString& tag, const char* value) { return tag == QLatin1String(value); }

}  // namespace

TransferSaleLineDialog::TransferSaleLineDialog(const QString& caption, QWidget* parent)
    : LineDialog(LineDocument::TransferSale, caption, parent) {
    resize(700, 560);
    // A transfer line may take goods back from the customer: negative quantities are lines too.
    tsl->setRange(-9999999, 9999999);
    priceCaption->setText(QStringLiteral("销售价："));
    // The base's price box serves as the sale price, so txsj and tgpjjj are one widget. With the
    // price held at 0 or above, goods taken back are expressed by the sign of the quantity alone.
    txsj = tgpjjj;
    txsj->setMinimum(0);
    tthj = new MoneyBox(this, 8);
    // The second item of the base's layout has to be the row with the price box. If that box sits
    // at index 4, the spacing goes to 5, the label to 6 and the transfer price to 7, directly
    // behind it.
    auto* inputs = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout());
    if (inputs) {
        inputs->insertSpacing(inputs->indexOf(txsj) + 1, 16);
        inputs->insertWidget(inputs->indexOf(txsj) + 2, new QLabel(QStringLiteral("调货价："), this));
        inputs->insertWidget(inputs->indexOf(txsj) + 3, tthj, 1);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("供货商："), this));
    tghs = new QLineEdit(this);
    tghs->setMaxLength(32);
    KeyFilter::install(tghs);
    tghs->setPlaceholderText(QStringLiteral("从供货商列表中选择"));
    row->addWidget(tghs, 2);
    btnGhs = look::chooserButton(this);
    row->addWidget(btnGhs);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("总计："), this));
    lzje = new QLabel(this);
    lzje->setMinimumWidth(90);
    look::emphasise(lzje);
    row->addWidget(lzje);
    // The cast relies on the base using a vertical layout. The supplier row goes in at 2, below
    // the inputs, and the panel at 3, so the list unfolds right under the box that searches it.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertLayout(2, row);
    RzPanelGhs = new PartnerPanel(PartnerKind::Supplier, {}, this);
    v->insertWidget(3, RzPanelGhs, 1);

    useSalesHistoryPage(*this);
    quoteGrid = new Grid(pages);
    quoteGrid->setColumns({column("kb_bjrq", "报价日期", GridColumn::Text, 90),
                           column("kb_bj", "报价", GridColumn::Money), column("g_jj", "预设进价", GridColumn::Money),
                           column("g_sj", "预设售价", GridColumn::Money), column("u_name", "报价人"),
                           column("kb_note", "备注", GridColumn::Text, 160)});
    pages->insertTab(1, quoteGrid, QStringLiteral("报价记录"));

    connect(txsj, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(tsl, &QSpinBox::valueChanged, this, [this] { recompute(); });
    connect(btnGhs, &QPushButton::clicked, this, &TransferSaleLineDialog::showSupplierPanel);
    // A typed name is only a search: the supplier is the one taken from the list.
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires for typing but not for setText(), so setSupplier() can write a name
        // without coming through here and losing the code it has just stored.
        supplierSn_.clear();
        RzPanelGhs->showFiltered(t);
    });
    connect(RzPanelGhs, &PartnerPanel::chosen, this, [this](const QString& sn, const QString& name) {
        setSupplier(sn, name);
        tsl->setFocus();
    });
}

// An empty code blanks the name as well, whatever name is passed, so the box cannot show a
// supplier that the line would not carry.
void TransferSaleLineDialog::setSupplier(const QString& sn, const QString& name) {
    supplierSn_ = sn;
    tghs->setText(sn.isEmpty() ? QString() : name);
}

void TransferSaleLineDialog::showSupplierPanel() { RzPanelGhs->open(supplierSn_); }

// Uses the sale price, not the transfer price. The sign follows the quantity: 12.50 at -2 gives
// -25.
double TransferSaleLineDialog::lineAmount() const { return round4(txsj->value() * tsl->value()); }

void TransferSaleLineDialog::recompute() { lzje->setText(moneyText(lineAmount())); }

// The quotations tab is hidden when the goods have none. The last tab is opened in either case, so
// inserting pages elsewhere in the order changes what the operator sees first.
void TransferSaleLineDialog::loadHistory(const QString& goodsSn, const QString& customerSn, bool anyCustomer) {
    showSalesHistory(*this, goodsSn);
    quoteGrid->setRows(goodsQuotations(goodsSn, customerSn, anyCustomer));
    pages->setTabVisible(pages->indexOf(quoteGrid), quoteGrid->rowCount() > 0);
    pages->setCurrentIndex(pages->count() - 1);
}

// A transfer price out of bounds returns at once, because choosing another supplier would not cure
// it. A refusal by checkTransferLine() clears the supplier and opens the panel instead.
bool TransferSaleLineDialog::checkLine(const TransferSaleLine& line) {
    if (!attempt([&] { requireUnitPriceInBound(line.transferPrice); })) return false;
    if (attempt([&] { checkTransferLine(line); })) return true;
    // A supplier taken earlier may have been deleted or disabled since: another one is chosen.
    if (!supplierSn_.isEmpty()) setSupplier(QString(), QString());
    showSupplierPanel();
    return false;
}

// The supplier panel sees unmodified keys before the base does, so a key it handles while the
// operator is searching does not also act on the dialog.
bool TransferSaleLineDialog::FormKeyDown(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && RzPanelGhs->handleKey(event->key())) return true;
    return LineDialog::FormKeyDown(event);
}

// ---- new line --------------------------------------------------------------------------------

TransferSaleLineAddDialog::TransferSaleLineAddDialog(QWidget* parent)
    : TransferSaleLineDialog(QStringLiteral("调货销售商品信息(调货销售)"), parent) {}

void TransferSaleLineAddDialog::openForSale(const DocumentTarget& target, const QString& goodsSn,
                                            const QString& stock) {
    // Both openers use the same registry name and differ in the mode they hand over: "thxstm"
    // makes storeLine() write to the sale's draft, "thxsadd" to the operator's staged rows.
    WindowRegistry::open<TransferSaleLineAddDialog>(QStringLiteral("TF_Thxs_Sele"), [&](TransferSaleLineAddDialog& d) {
        d.request_ = Request{QStringLiteral("thxstm"), goodsSn, stock, target};
    });
}

void TransferSaleLineAddDialog::openToStage(const DocumentTarget& target, const QString& goodsSn,
                                            const QString& stock) {
    WindowRegistry::open<TransferSaleLineAddDialog>(QStringLiteral("TF_Thxs_Sele"), [&](TransferSaleLineAddDialog& d) {
        d.request_ = Request{QStringLiteral("thxsadd"), goodsSn, stock, target};
    });
}

void TransferSaleLineAddDialog::FormActivate() {
    const LoginState& s = login();
    const Request r = request_.value_or(Request{});
    mode_ = r.mode;
    target_ = r.target;
    const QString sn = r.goodsSn;
    const SaleGoods g = saleGoods(sn);
    // Both openers pass the stock text they want shown, so the figure from the goods record is
    // used only when no such request is present.
    const bool staged = is(mode_, "thxsadd") || is(mode_, "thxstm");
    showGoods(sn, staged ? r.stock : moneyText(g.stock));
    txsj->setValue(defaultSalePrice(sn, g.retailPrice));
    // The setting picks the proposed transfer price: with last purchase 10, purchase price 9 and
    // average 9.50, "1" proposes 10, "2" proposes 9 and any other value 9.50.
    tthj->setValue(s.cs_cgdj == QLatin1String("1")   ? g.lastPurchasePrice
                   : s.cs_cgdj == QLatin1String("2") ? g.purchasePrice
                                                     : g.averagePurchasePrice);
    tsl->setValue(1);
    txsj->setEnabled(isOn(s.cs_xgdj));
    // A spin box emits valueChanged only when its value really changes, so reopening with the same
    // price and quantity would not refresh the total without this call.
    recompute();
    RzPanelGhs->hide();
    // The supplier taken last is offered again, as it stands now.
    if (!supplierSn().isEmpty()) {
        // An empty answer means the supplier can no longer be taken, and then the remembered code
        // is dropped together with the name.
        const QString name = activeSupplierName(supplierSn());
        setSupplier(name.isEmpty() ? QString() : supplierSn(), name);
    }
    // A new line shows just the quotations made to this sale's customer.
    loadHistory(sn, target_.partnerSn, false);
    txlh->clear();
    tsl->setFocus();
    tsl->selectAll();
}

// Price, quantity and serial numbers come from the caller; the goods, transfer price and supplier
// are read from the dialog itself. Both storeLine() versions build their line here.
TransferSaleLine TransferSaleLineDialog::enteredLine(double price, double quantity, const QString& serials) const {
    TransferSaleLine line;
    line.goodsSn = goodsSn();
    line.price = price;
    line.quantity = quantity;
    line.transferPrice = tthj->value();
    line.supplierSn = supplierSn();
    line.serials = serials;
    return line;
}

// The line is checked before the mode is looked at, so both destinations obey the same rules.
// False means the line was refused or the write failed.
bool TransferSaleLineAddDialog::storeLine(double price, double quantity, const QString& serials) {
    const TransferSaleLine line = enteredLine(price, quantity, serials);
    if (!checkLine(line)) return false;
    const QString op = login().operatorName;
    if (is(mode_, "thxsadd")) return attempt([&] { stageTransferLine(op, line); });
    if (is(mode_, "thxs") || is(mode_, "thxstm")) {
        if (!target_.draft) return true;
        return attempt([&] { addTransferSaleLine(*target_.draft, line); });
    }
    return true;
}

// ---- change a line ---------------------------------------------------------------------------

TransferSaleLineEditDialog::TransferSaleLineEditDialog(QWidget* parent)
    : TransferSaleLineDialog(QStringLiteral("调货销售商品信息"), parent) {
    // Eight characters are typed in the add dialog only.
    txsj->setTypedLength(0);
    tthj->setTypedLength(0);
}

// After this, an activation without an opener finds no request: the mode becomes empty and
// storeLine() writes nothing.
void TransferSaleLineAddDialog::hideEvent(QHideEvent* event) {
    request_.reset();
    TransferSaleLineDialog::hideEvent(event);
}

void TransferSaleLineEditDialog::hideEvent(QHideEvent* event) {
    request_.reset();
    TransferSaleLineDialog::hideEvent(event);
}

void TransferSaleLineEditDialog::openSaleLine(const DocumentTarget& target, qint64 id, const QString& goodsSn) {
    WindowRegistry::open<TransferSaleLineEditDialog>(QStringLiteral("TF_Thxs_Modi"),
                                                     [&](TransferSaleLineEditDialog& d) {
                                                         // The flag decides what the id refers to: false
                                                         // means a line of the sale's draft, true a staged
                                                         // row of the operator.
                                                         d.request_ = Request{id, goodsSn, false, target};
                                                     });
}

void TransferSaleLineEditDialog::openStagedRow(const DocumentTarget& target, qint64 id, const QString& goodsSn) {
    WindowRegistry::open<TransferSaleLineEditDialog>(QStringLiteral("TF_Thxs_Modi"),
                                                     [&](TransferSaleLineEditDialog& d) {
                                                         d.request_ = Request{id, goodsSn, true, target};
                                                     });
}

void TransferSaleLineEditDialog::FormActivate() {
    const LoginState& s = login();
    const Request q = request_.value_or(Request{});
    // A missing request gives an empty mode rather than "thxs", so a default request with id 0 is
    // not taken for a line of a sale.
    mode_ = !request_ ? QString() : q.staged ? QStringLiteral("thxsadd") : QStringLiteral("thxs");
    rowId_ = q.id;
    target_ = q.target;
    const QString handedSn = q.goodsSn;
    const bool staged = is(mode_, "thxsadd");
    // A staged row is looked up by id and operator, a sale line by draft and id. With neither
    // source the boxes are filled from an empty line.
    const TransferSaleLine r = staged          ? stagedTransferLine(rowId_, s.operatorName)
                               : target_.draft ? transferSaleLine(*target_.draft, rowId_)
                                               : TransferSaleLine{};
    // The stored row decides which goods are shown; the code handed over by the opener steps in
    // when the row yields none.
    const QString sn = r.goodsSn.isEmpty() ? handedSn : r.goodsSn;
    showGoods(sn, getStockQty(target_.warehouseSn, sn));
    // Unlike in the add dialog, the price can be changed here whatever the operator's setting
    // says.
    txsj->setEnabled(true);
    txsj->setValue(r.price);
    tthj->setValue(r.transferPrice);
    tsl->setValue(int(r.quantity));
    // A supplier deleted since shows no name, so the line must take another.
    setSupplier(r.supplierName.isEmpty() ? QString() : r.supplierSn, r.supplierName);
    txlh->setPlainText(r.serials);
    recompute();
    RzPanelGhs->hide();
    // An empty customer together with true asks for the quotations to every customer.
    loadHistory(sn, QString(), true);
    tsl->setFocus();
    tsl->selectAll();
}

// The whole line is replaced under rowId_, so every box counts, including those the operator left
// as they were loaded.
bool TransferSaleLineEditDialog::storeLine(double price, double quantity, const QString& serials) {
    const TransferSaleLine line = enteredLine(price, quantity, serials);
    if (!checkLine(line)) return false;
    const QString op = login().operatorName;
    if (is(mode_, "thxsadd")) return attempt([&] { modifyStagedTransferLine(rowId_, op, line); });
    if (is(mode_, "thxs") && target_.draft)
        return attempt([&] { modifyTransferSaleLine(*target_.draft, rowId_, line); });
    return true;
}

}  // namespace jxc
