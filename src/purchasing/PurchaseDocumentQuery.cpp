/*
 * Finds purchase receipts by period, supplier or receipt number, warehouse and operator, and shows
 * them as receipts with their lines, as goods totals with their ledger rows, or as the ledger
 * alone. The radio buttons pick the view and btnSearch2Click fills its grids; the current row of
 * an upper grid decides what the lower one shows. handOver passes a receipt or one of its lines to
 * the return window that opened the query, or else opens one. The criteria dialog writes its
 * choices back into the same search fields.
 */
#include "purchasing/PurchaseDocumentQuery.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Both forms hold the same 13 columns in a different order: the detail form starts with the date
// and ends with the supplier, the other starts with the supplier. gl_djh must stay in both,
// because currentReceipt reads the receipt number from it.
QList<GridColumn> ledgerColumns(bool detail) {
    QList<GridColumn> c;
    if (detail)
        c << cols::text("gl_kdrq", "开单日期", 90, true) << cols::text("gl_djh", "单据号", 120);
    else
        c << cols::text("ghs_name", "供货商名称", 140, true) << cols::text("gl_kdrq", "开单日期", 90)
          << cols::text("gl_djh", "单据号", 120);
    c << cols::text("g_sn", "商品编号", 90) << cols::text("g_name", "商品名称", 160) << yuanColumn("gl_dj", "单价")
      << cols::quantity("gl_sl") << yuanColumn("gl_zje", "总金额", true) << cols::text("dw_name", "单位", 50)
      << cols::text("gg_name", "规格型号", 100) << cols::text("color_name", "颜色", 60)
      << cols::text("ck_name", detail ? "仓库" : "仓库名称", 80) << cols::text("u_name", "经办人", 70);
    if (detail) c << cols::text("ghs_name", "供货商名称", 140);
    return c;
}

}  // namespace

PurchaseDocumentQuery::PurchaseDocumentQuery(QWidget* parent)
    : QueryWindow(parent, QStringLiteral("开单日期："), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("采购单据查询"));
    resize(1000, 640);
    btn_ChaZhao = addToolButton(QStringLiteral("详细查找"), [this] { btnChaZhaoClick(); });
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { showReceipt(false); });
    btn_Zdth = addToolButton(QStringLiteral("整单退货"), [this] { btnZdthClick(); });

    // These members point to the period bar's own controls, so a range set through the bar is what
    // the search reads here.
    tdate1 = period->tdate1;
    tdate2 = period->tdate2;
    btnMenu = period->btnMenu;
    btnSearch2 = period->btnSearch;
    tchkKey = addKeyBox(period, QStringLiteral("供货商/单据号："));
    tchkKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    QHBoxLayout* crit = period->row;
    // takeAt gives up ownership of the layout item, hence the delete. It goes by position, so it
    // must run before the radios are added, or it would remove one of them.
    delete crit->takeAt(crit->count() - 1);  // the radios follow 查询(F2)
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {rDjb, rHzb, rMxb}) {
        group->addButton(r);
        crit->addWidget(r);
    }
    rDjb->setChecked(true);

    // The views: the base's grid becomes the receipt list of the first one.
    panels = new QStackedWidget(queryPage);
    auto* djb = new QWidget(panels);
    auto* djbLayout = new QVBoxLayout(djb);
    djbLayout->setContentsMargins(0, 0, 0, 0);
    // The grid is moved, not replaced: cxGrid2 and the base's grid remain one object, so whatever
    // the base does with grid acts on the receipt list.
    pageLayout->removeWidget(grid);
    cxGrid2 = grid;
    cxGrid2->setParent(djb);
    cxGrid2->setColumns({cols::text("j_sn", "单据号", 120, true), cols::text("j_jhrq", "开单日期", 90),
                         cols::text("ghs_name", "供货商名称", 140), cols::text("ck_name", "仓库名称", 80),
                         documentYuanColumn("j_yfje", "应付金额", true), documentYuanColumn("j_sfje", "实付金额", true),
                         documentYuanColumn("wfje", "欠款金额", true), documentYuanColumn("j_yhje", "优惠金额", true),
                         cols::text("gtype", "单据类型", 70), cols::text("j_sn2", "原始单号", 90),
                         cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70),
                         cols::text("j_note", "备注", 120), cols::hidden("j_th"), cols::hidden("ghs_sn")});
    cxGrid2->contextMenu()->addAction(QStringLiteral("整单退货(&Y)"), this, [this] { btnZdthClick(); });
    cxGrid2->contextMenu()->addAction(QStringLiteral("打印单据内容(&Z)"), this, [this] { showReceipt(true); });
    djbLayout->addWidget(cxGrid2, 3);
    ghsname = new QLabel(djb);
    djbLayout->addWidget(ghsname);
    cxGrid3 = new Grid(djb);
    // The hidden id identifies the line; btnRThClick needs it to return a single line.
    cxGrid3->setColumns({cols::text("g_sn", "商品编号", 90, true), cols::text("g_name", "商品名称", 180),
                         cols::text("dw_name", "单位", 50), yuanColumn("jh_dj", "单价"), cols::quantity("jh_sl"),
                         yuanColumn("jh_zje", "总金额", true), cols::text("gg_name", "规格型号", 120),
                         cols::text("color_name", "颜色", 60), cols::hidden("id")});
    cxGrid3->contextMenu()->addAction(QStringLiteral("退货(&Z)"), this, [this] { btnRThClick(); });
    djbLayout->addWidget(cxGrid3, 2);
    // The order of the addWidget calls on panels fixes the page numbers: 0 for the receipts, 1 for
    // the goods totals, 2 for the ledger. btnSearch2Click switches by these numbers, so both
    // places must change together.
    panels->addWidget(djb);

    auto* hzb = new QWidget(panels);
    auto* hzbLayout = new QVBoxLayout(hzb);
    hzbLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid4 = new Grid(hzb);
    cxGrid4->setColumns({cols::text("g_sn", "商品编号", 90, true), cols::text("g_name", "商品名称", 180),
                         cols::text("dw_name", "单位", 50), cols::quantity("sl"), yuanColumn("zje", "总金额", true),
                         cols::quantity("g_kc", "库存数量"), cols::text("gg_name", "规格型号", 120),
                         cols::text("color_name", "颜色", 60), cols::text("g_bz", "备注", 120)});
    hzbLayout->addWidget(cxGrid4, 3);
    gname = new QLabel(hzb);
    hzbLayout->addWidget(gname);
    cxGrid1 = new Grid(hzb);
    cxGrid1->setColumns(ledgerColumns(false));
    hzbLayout->addWidget(cxGrid1, 2);
    panels->addWidget(hzb);
    cxGrid5 = new Grid(panels);
    cxGrid5->setColumns(ledgerColumns(true));
    panels->addWidget(cxGrid5);
    pageLayout->addWidget(panels, 1);

    auto* prinMenu = new QMenu(btn_Prin);
    prinMenu->addAction(QStringLiteral("打印单据清单(&Y)"), this, [this] { printList(); });
    prinMenu->addAction(QStringLiteral("打印单据内容(&Z)"), this, [this] { showReceipt(true); });
    btn_Prin->setMenu(prinMenu);
    // The first entry exports the upper list and the second the lower one, so 汇总表 gives cxGrid4
    // and then cxGrid1. 明细表 has a single grid, and both entries export cxGrid5 there.
    auto* exportMenu = new QMenu(btn_Export);
    exportMenu->addAction(QStringLiteral("单据表/汇总表(&Y)"), this, [this] { exportList(); });
    exportMenu->addAction(QStringLiteral("单据的详细信息(&Z)"), this, [this] {
        (rHzb->isChecked() ? cxGrid1 : rMxb->isChecked() ? cxGrid5 : cxGrid3)->exportWithDialog();
    });
    btn_Export->setMenu(exportMenu);

    // Every search goes through the base's search, with a progress and 取消 should it take a while.
    connect(tchkKey, &QLineEdit::returnPressed, this, [this] { search(); });
    // buttonClicked comes from a user's click and not from setChecked, so choosing 单据表 in
    // FormActivate does not start a search through this connection.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { search(); });
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { loadLines(); });
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this](int) { showReceipt(false); });
    connect(cxGrid5, &Grid::rowDoubleClicked, this, [this](int) { showReceipt(false); });
    connect(cxGrid4, &Grid::currentRowChanged, this, [this](int) { loadGoodsRows(); });
}

void PurchaseDocumentQuery::exportList() {
    (rHzb->isChecked() ? cxGrid4 : rMxb->isChecked() ? cxGrid5 : cxGrid2)->exportWithDialog();
}

void PurchaseDocumentQuery::printList() {
    const QString dates = QStringLiteral("查询日期：%1 至 %2")
                               .arg(tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
                                    tdate2->date().toString(QStringLiteral("yyyy-MM-dd")));
    // In the two-part views the upper grid is printed, not the lines or ledger rows under it.
    if (rHzb->isChecked())
        cxGrid4->printList(QStringLiteral("商品采购汇总表  ") + dates);
    else if (rMxb->isChecked())
        cxGrid5->printList(QStringLiteral("商品采购明细表  ") + dates);
    else
        cxGrid2->printList(QStringLiteral("采购进货单据表  ") + dates);
}

void PurchaseDocumentQuery::FormActivate() {
    // While this is set btnSearch2Click returns at once, so a search set off by changing the dates
    // cannot run on half-reset criteria. The one search of an opening is the call at the end,
    // after the flag is cleared.
    activating_ = true;
    const QDate today = Clock::today();
    tdate1->setDate(firstOfLastMonth(today));
    tdate2->setDate(today);
    rDjb->setChecked(true);
    // No filter stays hidden from the user across openings.
    warehouseFilter.clear();
    operatorFilter.clear();
    activating_ = false;
    // The preset is used up by the exchange, so it serves one opening only. No preset leaves the
    // text in the box as it is, while a preset empty string clears it.
    if (const std::optional<QString> key = std::exchange(presetKey_, std::nullopt)) tchkKey->setText(*key);
    search();
}

// Leaves the search text and the callback in the window before FormActivate needs them. The
// callback gets the receipt number and a line id, and its result decides in handOver whether the
// query closes.
bool PurchaseDocumentQuery::openFromReturn(const std::optional<QString>& partner, ReceiptTaker take) {
    WindowRegistry::open<PurchaseDocumentQuery>(QStringLiteral("TF_Cgth_Zdth"), [&](PurchaseDocumentQuery& q) {
        q.presetKey_ = partner;
        q.take_ = std::move(take);
    });
    return true;
}

bool PurchaseDocumentQuery::isOpen() {
    // A registered but hidden window counts as closed. The exists test comes first, so the window
    // is only asked for when there is one.
    return WindowRegistry::exists(QStringLiteral("TF_Cgth_Zdth")) &&
           WindowRegistry::window(QStringLiteral("TF_Cgth_Zdth"))->isVisible();
}

// A spontaneous hide comes from the window system, as when the user minimizes the window, and
// keeps the callback. A hide by the program, such as close(), drops it.
void PurchaseDocumentQuery::hideEvent(QHideEvent* event) {
    // Opened again from elsewhere, it hands over to a return window of its own.
    if (!event->spontaneous()) take_ = nullptr;
    QueryWindow::hideEvent(event);
}

void PurchaseDocumentQuery::btnSearch2Click() {
    if (activating_) return;
    // The criteria are gathered once and passed whole to whichever query the view needs. An empty
    // warehouse or operator is what the criteria dialog stores for "all".
    const ReturnSearch search{tdate1->date(), tdate2->date(), filterText(tchkKey->text().trimmed()), warehouseFilter,
                              operatorFilter};
    if (rHzb->isChecked()) {
        panels->setCurrentIndex(1);
        cxGrid4->setRows(receivedGoodsFound(search));
        if (cxGrid4->rowCount() > 0) cxGrid4->setCurrentRow(0);
        // Called directly as well as through the row signal: with an empty result no row is
        // selected, and this call then clears the ledger left from the search before.
        loadGoodsRows();
    } else if (rMxb->isChecked()) {
        panels->setCurrentIndex(2);
        // Paged: a month of a large shop's ledger rows would be read whole at every search.
        cxGrid5->setPaged(receiptLedgerPaged(search));
    } else {
        panels->setCurrentIndex(0);
        cxGrid2->setRows(receiptsFound(search));
        if (cxGrid2->rowCount() > 0) cxGrid2->setCurrentRow(0);
        // As with the goods totals, the direct call empties the caption and the lines when nothing
        // was found.
        loadLines();
    }
}

void PurchaseDocumentQuery::loadLines() {
    if (cxGrid2->currentRow() < 0) {
        ghsname->clear();
        cxGrid3->clear();
        return;
    }
    // The receipt number is the key for the lines and also the start of the caption, followed by
    // the supplier's name.
    const QString n = cxGrid2->currentText(QStringLiteral("j_sn"));
    ghsname->setText(n + QStringLiteral("  ") + cxGrid2->currentText(QStringLiteral("ghs_name")));
    cxGrid3->setRows(receiptLines(n));
    if (cxGrid3->rowCount() > 0) cxGrid3->setCurrentRow(0);
}

void PurchaseDocumentQuery::loadGoodsRows() {
    // Without a current goods row the lower half is emptied, so it cannot show the ledger of goods
    // no longer in the list.
    if (cxGrid4->currentRow() < 0) {
        gname->clear();
        cxGrid1->clear();
        return;
    }
    gname->setText(cxGrid4->currentText(QStringLiteral("g_name")));
    cxGrid1->setRows(receiptLedgerOfGoods(cxGrid4->currentText(QStringLiteral("g_sn")), tchkKey->text().trimmed(),
                                          tdate1->date(), tdate2->date()));
    if (cxGrid1->rowCount() > 0) cxGrid1->setCurrentRow(0);
}

void PurchaseDocumentQuery::btnChaZhaoClick() {
    // run changes the period, the search text and both filters in place. When it returns false
    // they are untouched, and the list on screen stays as it is.
    if (PurchaseDocumentFilterDialog::run(period, tchkKey, warehouseFilter, operatorFilter)) search();
}

// In 汇总表 the upper rows are goods, so the receipt comes from the ledger row below them. An empty
// string means that nothing is selected, and showReceipt and btnZdthClick stop on it.
QString PurchaseDocumentQuery::currentReceipt() const {
    if (rHzb->isChecked())
        return cxGrid1->currentRow() < 0 ? QString() : cxGrid1->currentText(QStringLiteral("gl_djh"));
    if (rMxb->isChecked())
        return cxGrid5->currentRow() < 0 ? QString() : cxGrid5->currentText(QStringLiteral("gl_djh"));
    return cxGrid2->currentRow() < 0 ? QString() : cxGrid2->currentText(QStringLiteral("j_sn"));
}

// Fills the cgjh report with one receipt, then prints it when direct is true or previews it
// otherwise. It returns false when no receipt is selected or the report does not load, and
// otherwise the result of printing or previewing.
bool PurchaseDocumentQuery::showReceipt(bool direct) {
    const QString n = currentReceipt();
    if (n.isEmpty()) return false;
    Report report;
    if (!report.load(QStringLiteral("cgjh"))) return false;
    // Must come before the first setVariable, since it would wipe the values set below.
    report.clearVariables();
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    const Rows h = receiptHeader(n);
    report.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("j_jhrq")));
    report.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("Note"), h.text(0, QStringLiteral("j_note")));
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(h.number(0, QStringLiteral("j_yfje")))));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyText(h.number(0, QStringLiteral("j_sfje")))));
    // The supplier's code comes from the receipt header, so the header has to be read first.
    const Rows g = supplierRecord(h.text(0, QStringLiteral("ghs_sn")));
    report.setVariable(QStringLiteral("ghsName"), g.text(0, QStringLiteral("ghs_name")));
    report.setVariable(QStringLiteral("ghsLxr"), g.text(0, QStringLiteral("ghs_lxr")));
    report.setVariable(QStringLiteral("ghsTele"), g.text(0, QStringLiteral("ghs_tele")));
    report.setVariable(QStringLiteral("ghsAddress"), g.text(0, QStringLiteral("ghs_address")));
    report.setLines(receiptPrintLines(n));
    return direct ? report.print(1) : report.preview();
}

// A lineId of 0 stands for the whole receipt, as btnZdthClick passes it; a positive one names a
// single line.
void PurchaseDocumentQuery::handOver(const QString& receipt, qint64 lineId) {
    if (take_) {
        // The query closes only when the callback accepts the receipt. On false it stays open with
        // its callback, and the user can pick another.
        if (take_(receipt, lineId)) close();  // the return window that opened this one takes over
        return;
    }
    if (!PurchaseReturnWindow::openForReceipt(receipt, lineId)) return;
    // Reached only when the return window reported success; the list is then read afresh.
    search();
}

void PurchaseDocumentQuery::btnZdthClick() {
    const QString n = currentReceipt();
    if (n.isEmpty()) return;
    handOver(n, 0);
}

void PurchaseDocumentQuery::btnRThClick() {
    if (cxGrid2->currentRow() < 0 || cxGrid3->currentRow() < 0) return;
    // toLongLong gives 0 for empty or non-numeric text. The check below must reject that, because
    // handOver would take 0 as a return of the whole receipt.
    const qint64 id = cxGrid3->currentText(QStringLiteral("id")).toLongLong();
    if (id <= 0) return;
    handOver(cxGrid2->currentText(QStringLiteral("j_sn")), id);
}

bool PurchaseDocumentQuery::FormKeyDown(QKeyEvent* event) {
    // Esc is reported as handled here, so the base's key handling does not get it.
    if (event->key() == Qt::Key_Escape) return true;  // 退出 closes this window
    return QueryWindow::FormKeyDown(event);
}

// ---- criteria dialog

PurchaseDocumentFilterDialog::PurchaseDocumentFilterDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("查找"), parent, QStringLiteral("查询(F5)"), QStringLiteral("退出(Esc)")) {
    auto* grid = new QGridLayout;
    body->addLayout(grid);
    criteria_ =
        searchCriteria(this, grid, QStringLiteral("供货商："), QStringLiteral("仓库："), QStringLiteral("操作员："));
    // These are shortcuts to the controls criteria_ already holds; run reads the choices through
    // them.
    tghs = criteria_.partner;
    btnGhs = criteria_.choosePartner;
    tdate1 = criteria_.from;
    tdate2 = criteria_.to;
    comCk = criteria_.warehouse;
    comAdmin = criteria_.operatorBox;
    connect(btnGhs, &QPushButton::clicked, this, [this] { SupplierChooser::chooseInto(tghs); });
}

void PurchaseDocumentFilterDialog::FormActivate() {
    // Each activation starts from reset criteria and an unconfirmed state, so an earlier
    // confirmation cannot count for this opening.
    criteria_.reset();
    confirmed_ = false;
}

bool PurchaseDocumentFilterDialog::run(PeriodBar* period, QLineEdit* key, QString& warehouseSn, QString& operatorName) {
    auto* dlg = &WindowRegistry::get<PurchaseDocumentFilterDialog>(QStringLiteral("TF_Cgth_Zdth_Search"));
    // The call is modal: the controls are read below only after the user has finished with the
    // dialog.
    WindowRegistry::showModal(QStringLiteral("TF_Cgth_Zdth_Search"));
    if (!dlg->confirmed()) return false;
    period->setRange(dlg->tdate1->date(), dlg->tdate2->date());
    key->setText(dlg->tghs->text().trimmed());
    // The combo's extra entry is no real warehouse, so its code becomes an empty filter.
    warehouseSn = dlg->comCk->currentCode() == kExtraEntryCode ? QString() : dlg->comCk->currentCode();
    // The operator is matched by caption, not by code: 所有操作员 becomes an empty filter and another
    // entry is taken as the operator's name. The text here must stay equal to the entry in the
    // combo.
    operatorName =
        dlg->comAdmin->currentText() == QStringLiteral("所有操作员") ? QString() : dlg->comAdmin->currentText();
    return true;
}

void PurchaseDocumentFilterDialog::confirm() {
    // Set before the dialog ends, because run checks it as soon as showModal returns.
    confirmed_ = true;
    accept();
}

void PurchaseDocumentFilterDialog::cancel() { confirmed_ = false; }

// ---- supplier chooser of the criteria dialog

SupplierChooser::SupplierChooser(QWidget* parent) : PartnerChooserDialog(PartnerKind::Supplier, parent) {
    setWindowTitle(QStringLiteral("选择供货商"));
    resize(640, 360);
}

void SupplierChooser::chooseInto(QLineEdit* box) {
    // The chooser gets a function that returns the box, with the pointer captured by value, so the
    // box must still exist when a supplier is chosen.
    WindowRegistry::open<SupplierChooser>(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"),
                                          [&](SupplierChooser& c) { c.target = [box] { return box; }; });
}

}  // namespace jxc
