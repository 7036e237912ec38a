/*
 * Lets the user enter or change one line of a transfer sale, where goods sold to a customer are
 * bought from a supplier at a separate transfer price. TransferLineDialog builds the shared parts:
 * both price boxes, the supplier search, the running total and the history pages. The two derived
 * dialogs fill these in FormActivate from the shared login state, and remember the caller mode
 * there because storeLine uses it to choose between the scratch table jxc_tempspxf and the
 * document table jxc_lsxssp. Neither stores a line until checkSupplier has confirmed a supplier
 * that still exists and is not disabled.
 */
#include "sales/ThxsLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "masterdata/PartnerPanel.h"
#include "sales/SpxsLines.h"
#include "sales/Thxs.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/Look.h"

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

// Field names go through QLatin1String and must stay plain ASCII or Latin-1; captions are read as
// UTF-8 because they are Chinese. Money columns get two decimals and thousands separators.
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

QDoubleSpinBox* priceBox(QDoubleSpinBox* box) {
    box->setRange(0, 99999.99);  // eight characters with the decimals
    box->setDecimals(2);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

bool is(const QString& tag, const char* value) { return tag == QLatin1String(value); }

}  // namespace

TransferLineDialog::TransferLineDialog(const QString& caption, QWidget* parent) : LineDialog(caption, parent) {
    resize(700, 560);
    zeroQuantityMessage = QStringLiteral("数量不能为0，重新输入！");
    // A transfer line may take goods back from the customer: negative quantities are lines too.
    tsl->setRange(-9999999, 9999999);
    priceCaption->setText(QStringLiteral("销售价："));
    txsj = priceBox(tgpjjj);
    tthj = priceBox(new QDoubleSpinBox(this));
    // Relies on the base dialog's layout: its second item must be the horizontal row that holds
    // the price box. If LineDialog changes that order, the transfer price box and its label are
    // not placed in the row.
    auto* inputs = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout());
    if (inputs) {
        // Positions are counted from the sale price box. If that box is at index 3, the gap goes
        // to 4, the label to 5 and the transfer price to 6, so the three calls must stay in this
        // order.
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
    auto* v = static_cast<QVBoxLayout*>(layout());
    // The supplier row goes in at index 2, directly under the inputs, and the panel at 3, directly
    // under that row. Inserting them the other way round with these indexes would put the panel at
    // the wrong place.
    v->insertLayout(2, row);
    RzPanelGhs = new PartnerPanel(PartnerKind::Supplier, QString(), this);
    v->insertWidget(3, RzPanelGhs, 1);

    pages->setTabText(pages->indexOf(historyGrid), QStringLiteral("客户消费该商品记录"));
    GridColumn qty = column("ls_sl", "数量", GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn amount = column("ls_zje", "总金额", GridColumn::Money);
    amount.footerSum = true;
    GridColumn date = column("ls_xsrq", "销售日期", GridColumn::Text, 90);
    date.footerCount = true;
    historyGrid->setColumns({date, column("gl_djh", "单据号", GridColumn::Text, 130),
                             column("ls_dj", "销售单价", GridColumn::Money), qty, amount});
    quoteGrid = new Grid(pages);
    quoteGrid->setColumns({column("kb_bjrq", "报价日期", GridColumn::Text, 90), column("kb_bj", "报价", GridColumn::Money),
                           column("g_jj", "预设进价", GridColumn::Money), column("g_sj", "预设售价", GridColumn::Money),
                           column("u_name", "报价人"), column("kb_note", "备注", GridColumn::Text, 160)});
    pages->insertTab(1, quoteGrid, QStringLiteral("报价记录"));

    // Only sale price and quantity refresh the total. The transfer price is stored beside the line
    // and does not enter its amount.
    connect(txsj, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    connect(tsl, &QSpinBox::valueChanged, this, [this] { recompute(); });
    connect(btnGhs, &QPushButton::clicked, this, &TransferLineDialog::showSupplierPanel);
    // A typed name is only a search: the supplier is the one taken from the list.
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) {
        supplierSn_.clear();
        RzPanelGhs->showFiltered(t);
    });
    connect(RzPanelGhs, &PartnerPanel::chosen, this, [this](const QString& sn, const QString& name) {
        setSupplier(sn, name);
        tsl->setFocus();
    });
}

// An empty code empties the box as well, so a name is never left showing without a supplier behind
// it. The login state is updated only for a real supplier and otherwise keeps the last one taken.
void TransferLineDialog::setSupplier(const QString& sn, const QString& name) {
    supplierSn_ = sn;
    tghs->setText(sn.isEmpty() ? QString() : name);
    if (!sn.isEmpty()) login().currentSupplierSn = sn;
}

void TransferLineDialog::showSupplierPanel() {
    RzPanelGhs->reload();
    RzPanelGhs->show();
    // The selection follows the reload, since it has to find the supplier among the freshly loaded
    // rows.
    if (!supplierSn_.isEmpty()) RzPanelGhs->selectSn(supplierSn_);
    RzPanelGhs->tkey->setFocus();
}

// Reads the boxes directly, so the total on screen and the stored amount come from the same
// calculation. A negative quantity gives a negative amount: 12.50 x -3 is -37.5.
double TransferLineDialog::lineAmount() const { return round4(txsj->value() * tsl->value()); }

void TransferLineDialog::recompute() { lzje->setText(moneyText(lineAmount())); }

void TransferLineDialog::loadHistory(const QString& goodsSn, const QString& customerSn, bool anyCustomer) {
    historyGrid->open(QStringLiteral("select b.ls_xsrq,a.* from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and "
                                     "a.g_sn=? order by a.id desc"),
                      {goodsSn});
    // The last parameter switches the customer condition off: with 1 the quotations to every
    // customer are listed, with 0 only those to customerSn. The left join keeps a quotation whose
    // user no longer exists.
    quoteGrid->open(QStringLiteral("select a.g_jj,a.g_sj,b.kb_bjrq,b.kb_bj,b.kb_note,c.u_name from jxc_goods a,jxc_khbj b "
                                   "left join jxc_user c on b.u_sn=c.u_sn where a.g_sn=b.g_sn and b.g_sn=? and "
                                   "(b.kh_sn=? or ?=1) order by b.id"),
                    {goodsSn, customerSn, anyCustomer ? 1 : 0});
    // The quotation page is hidden when it has no rows. The last page is then brought to the
    // front, whatever was open before.
    pages->setTabVisible(pages->indexOf(quoteGrid), quoteGrid->rowCount() > 0);
    pages->setCurrentIndex(pages->count() - 1);
}

// Looks the supplier up again just before storing and drops it if it is gone or disabled. With no
// supplier left it tells the user, opens the panel and returns false, which makes storeLine stop
// before writing.
bool TransferLineDialog::checkSupplier() {
    // A supplier taken earlier may have been deleted or disabled since.
    if (!supplierSn_.isEmpty() &&
        getFieldValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_sn=? and ghs_forbid=0 limit 1"), {supplierSn_})
            .isEmpty())
        setSupplier(QString(), QString());
    if (!supplierSn_.isEmpty()) return true;
    msg::info(QStringLiteral("供货商必须输入！"));
    showSupplierPanel();
    return false;
}

bool TransferLineDialog::FormKeyDown(QKeyEvent* event) {
    // The supplier panel gets plain keys first; those it does not handle, and keys with a
    // modifier, go on to the base dialog.
    if (event->modifiers() == Qt::NoModifier && RzPanelGhs->handleKey(event->key())) return true;
    return LineDialog::FormKeyDown(event);
}

// ---- new line --------------------------------------------------------------------------------

TF_Thxs_Sele::TF_Thxs_Sele(QWidget* parent) : TransferLineDialog(QStringLiteral("调货销售商品信息(调货销售)"), parent) {}

void TF_Thxs_Sele::FormActivate() {
    LoginState& s = login();
    mode_ = s.lineCallerMode;
    const QString sn = s.currentGoodsSn;
    const Rows g = openSelect(QStringLiteral("select * from jxc_goods where g_sn=? order by id limit 1"), {sn});
    // In these two modes the opener has already put the stock figure into differenceMode, so it is
    // shown as it stands. In other modes the stock comes from the goods record's g_kc.
    const bool staged = is(mode_, "thxsadd") || is(mode_, "thxstm");
    showGoods(sn, staged ? s.differenceMode : moneyText(g.number(0, QStringLiteral("g_kc"))));
    txsj->setValue(defaultSalePrice(sn, g.number(0, QStringLiteral("g_sj"))));
    // The setting cs_cgdj picks the price offered as transfer price: "1" takes g_scjj, "2" takes
    // g_jj and anything else g_pjjj.
    const QString priceField = s.cs_cgdj == QLatin1String("1")   ? QStringLiteral("g_scjj")
                               : s.cs_cgdj == QLatin1String("2") ? QStringLiteral("g_jj")
                                                                 : QStringLiteral("g_pjjj");
    tthj->setValue(g.number(0, priceField));
    tsl->setValue(1);
    txsj->setEnabled(isOn(s.cs_xgdj));
    // Called directly because a spin box sends valueChanged only when its value really changes;
    // the same price and quantity as last time would otherwise cause no refresh.
    recompute();
    RzPanelGhs->hide();
    // The supplier taken last is offered again, as it stands now.
    if (!supplierSn().isEmpty()) {
        const QString name = getFieldValue(
            QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=? and ghs_forbid=0 limit 1"), {supplierSn()});
        // A renamed supplier appears under its new name. One that was deleted or disabled returns
        // no name and is cleared.
        setSupplier(name.isEmpty() ? QString() : supplierSn(), name);
    }
    loadHistory(sn, transferSaleCustomerSn(), false);
    s.differenceMode.clear();
    txlh->clear();
    tsl->setFocus();
    tsl->selectAll();
}

bool TF_Thxs_Sele::storeLine(double price, double quantity, const QString& serials) {
    if (!checkSupplier()) return false;
    const LoginState& s = login();
    const double amount = lineAmount();
    if (is(mode_, "thxsadd")) {
        // The scratch table's ts_dzl holds the transfer price for these lines, not a rate as in
        // the sales return. TF_Thxs_Modi reads it back under the name dhdj.
        execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,ghs_sn,g_xlh) "
                               "values (?,?,?,?,?,?,?,?)"),
                {goodsSn(), price, quantity, amount, tthj->value(), s.operatorName, supplierSn(), serials});
    } else if (is(mode_, "thxs") || is(mode_, "thxstm")) {
        const QString number = transferSaleNumber();
        if (number.isEmpty()) return true;
        // In the document table the transfer price has its own column, ls_dhdj. The rate ls_dzl is
        // fixed at 1, so ls_zje and ls_zhje both receive the same amount.
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,ls_dhdj,"
                               "ls_dhbz,ghs_sn,g_xlh) values (?,?,?,?,?,?,1,?,?,1,?,?)"),
                {number, price, quantity, amount, goodsSn(), s.operatorName, amount, tthj->value(), supplierSn(),
                 serials});
    }
    return true;
}

// ---- change a line ---------------------------------------------------------------------------

TF_Thxs_Modi::TF_Thxs_Modi(QWidget* parent) : TransferLineDialog(QStringLiteral("调货销售商品信息"), parent) {}

void TF_Thxs_Modi::FormActivate() {
    LoginState& s = login();
    mode_ = s.lineCallerMode;
    rowId_ = s.payingDocumentNo.toLongLong();
    const bool staged = is(mode_, "thxsadd");
    // Both queries give their columns the same names, so the boxes are filled alike from either
    // table. The left join keeps the line readable even when its supplier is gone, and the
    // operator name limits it to the user's own rows.
    const Rows r =
        staged ? openSelect(QStringLiteral("select a.g_sn,a.ts_dj as dj,a.ts_dzl as dhdj,a.ts_sl as sl,a.ghs_sn,a.g_xlh,"
                                           "b.ghs_name from jxc_tempspxf a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                           "where a.id=? and a.a_name=?"),
                            {rowId_, s.operatorName})
               : openSelect(QStringLiteral("select a.g_sn,a.ls_dj as dj,a.ls_dhdj as dhdj,a.ls_sl as sl,a.ghs_sn,a.g_xlh,"
                                           "b.ghs_name from jxc_lsxssp a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                           "where a.id=? and a.a_name=?"),
                            {rowId_, s.operatorName});
    // If the row is not found, the goods code left in the login state is shown instead.
    const QString sn = r.isEmpty() ? s.currentGoodsSn : r.text(0, QStringLiteral("g_sn"));
    showGoods(sn, getStockQty(transferSaleWarehouseSn(), sn));
    txsj->setEnabled(true);
    txsj->setValue(r.number(0, QStringLiteral("dj")));
    tthj->setValue(r.number(0, QStringLiteral("dhdj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    // A supplier deleted since shows no name, so the line must take another.
    const QString supplierName = r.text(0, QStringLiteral("ghs_name"));
    setSupplier(supplierName.isEmpty() ? QString() : r.text(0, QStringLiteral("ghs_sn")), supplierName);
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
    recompute();
    RzPanelGhs->hide();
    // When changing a line, the quotations to every customer are listed, so no customer code is
    // needed.
    loadHistory(sn, QString(), true);
    tsl->setFocus();
    tsl->selectAll();
}

// Writes to the table chosen by the mode saved on activation, so a later change of the login state
// cannot redirect the update. Both document amounts are set together to stay equal.
bool TF_Thxs_Modi::storeLine(double price, double quantity, const QString& serials) {
    if (!checkSupplier()) return false;
    const QString op = login().operatorName;
    const double amount = lineAmount();
    if (is(mode_, "thxsadd")) {
        execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,ts_dzl=?,ghs_sn=?,g_xlh=? "
                               "where id=? and a_name=?"),
                {price, quantity, amount, tthj->value(), supplierSn(), serials, rowId_, op});
    } else if (is(mode_, "thxs")) {
        execSQL(QStringLiteral("update jxc_lsxssp set ls_dj=?,ls_sl=?,ls_zje=?,ls_zhje=?,ls_dhdj=?,ghs_sn=?,g_xlh=? "
                               "where id=? and a_name=?"),
                {price, quantity, amount, amount, tthj->value(), supplierSn(), serials, rowId_, op});
    }
    return true;
}

}  // namespace jxc
