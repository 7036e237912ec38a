/*
 * Enters, posts and looks up purchase returns. Lines live in the draft: the picker, the line
 * dialogs and a taken-over receipt change it, and refreshLines then redraws the grid, the total
 * and the supplier lock from it. sourceReceipt_, wholeReturn_ and chooseAgain_ carry the state
 * between those steps, so they must be set before refreshLines runs. Posting reads the fields
 * through form(). The query tab feeds its three views from one set of criteria built by search(),
 * and both tabs print through fillReport.
 */
#include "purchasing/PurchaseReturnWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/masterdata/ShopService.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/PurchaseDocumentQuery.h"
#include "purchasing/PurchaseReturnGoodsPicker.h"
#include "purchasing/PurchaseReturnLines.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/PartnerPanel.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

PurchaseReturnWindow::PurchaseReturnWindow(QWidget* parent)
    : ReturnWindow(*docKindByPrefix(QStringLiteral("CT")),
                   {.title = QStringLiteral("采购退货"),
                    .entryCaption = QStringLiteral("采购退货"),
                    .entry = {.side = PartnerSide::Supplier,
                              .wholeReturn = QStringLiteral("整单退货"),
                              .paidAccount = QStringLiteral("同时选择收款账户：")}},
                   parent) {
    // ---- entry tab
    RzPanelGhs = new PartnerPanel(PartnerKind::Supplier, {}, cxTab1, PartnerPanel::Modify);
    setChooser(RzPanelGhs);
    // The members assigned here and further down are second names for widgets that the base form
    // has built; pointing one elsewhere would not change what the form shows.
    jsn = entry_.tools.number;
    tghs = entry_.head.partner;
    tghs->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    RzPanel_Ghs1 = entry_.account.panel;
    urlYfje = entry_.account.due;
    urlSfje = entry_.account.paid;
    urlWfje = entry_.account.owed;
    // A whole-receipt return made in either window comes into this window's return.
    entry_.detailMenu->addAction(QStringLiteral("供货商往来帐务(&W)"), this, [this] {
        // The account window reports just a receipt number, so line id 0 is added, which
        // takeOverReceipt treats as the whole receipt.
        const auto take = receiptTaker();
        open::supplierAccount(tghs->text(), false, [take](const QString& receipt) { return take(receipt, 0); });
    });
    // The supplier typed here is handed over as the search key, unlike in btnZdthClick, which
    // passes none.
    entry_.detailMenu->addAction(QStringLiteral("进货信息查询(&X)"), this, [this] {
        PurchaseDocumentQuery::openFromReturn(tghs->text().trimmed(), receiptTaker());
    });
    entry_.detailMenu->addAction(QStringLiteral("退货信息查询(&Y)"), this, [this] {
        cxPage->setCurrentWidget(cxTab2);
        // The key has to be in the box before the search, because search() reads it from there.
        tchkKey->setText(tghs->text());
        btnSearch2Click();
    });
    entry_.detailMenu->addAction(QStringLiteral("我方付款明细(&Z)"), this,
                                 [this] { open::supplierAccount(tghs->text(), true); });
    tkey = RzPanelGhs->tkey;
    cxGridGhs = RzPanelGhs->grid;
    btnGhsModi = RzPanelGhs->btnModi;
    btnGhsOK = RzPanelGhs->btnOK;
    btnGhsExit = RzPanelGhs->btnExit;
    cxGrid->contextMenu()->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printDj(); });
    cxGrid->contextMenu()->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });

    QHBoxLayout* bottom = entry_.pay.row;
    yfje = entry_.pay.due;
    tsfje = entry_.pay.paid;
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("经办人："), cxTab1));
    bottom->addLayout(withChooser(comUser, btnUser));
    bottom->addWidget(new QLabel(QStringLiteral("备注："), cxTab1));
    bottom->addWidget(tnote, 1);
    entryLayout_->addLayout(bottom);

    // ---- query tab
    auto* p2 = new QVBoxLayout(cxTab2);
    period = new PeriodBar(
        QStringLiteral("开单日期："), [this] { btnSearch2Click(); }, cxTab2);
    tdate1 = period->tdate1;
    tdate2 = period->tdate2;
    btnMenu = period->btnMenu;
    btnSearch2 = period->btnSearch;
    tchkKey = addKeyBox(period, QStringLiteral("供货商/单据号："));
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), cxTab2);
    btn_Search = plainButton(QStringLiteral("高级查询"), cxTab2);
    btn_Exit = plainButton(QStringLiteral("退出"), cxTab2);
    // Inserting at count() - 1 keeps the row's last item last: with 6 items the buttons land at 5,
    // 6 and 7 in this order, and the old last item moves to 8.
    for (QPushButton* b : {btn_ChaKan, btn_Search, btn_Exit}) period->row->insertWidget(period->row->count() - 1, b);
    p2->addWidget(period);
    auto* radios = new QHBoxLayout;
    p2->addLayout(radios);
    // The hidden ghs_sn columns of the documents, goodsRows and ledger grids must stay:
    // btnChaKanClick reads the supplier of the chosen row from that field to fill the print. The
    // gl_djh column gives it the return's number in the same way.
    buildViews(
        radios, p2,
        {.documents = {cols::text("gl_djh", "单据号", 120, true), cols::text("th_thrq", "开单日期", 90),
                       cols::text("ghs_name", "供货商名称", 140), cols::text("ck_name", "仓库名称", 80),
                       documentYuanColumn("yfje", "应付金额", true), documentYuanColumn("sfje", "实付金额", true),
                       documentYuanColumn("wfje", "欠款金额", true), documentYuanColumn("yhje", "优惠金额", true),
                       cols::text("gtype", "单据类型", 70), cols::text("u_name", "经办人", 70),
                       cols::text("a_name", "操作员", 70), cols::text("th_note", "备注", 120), cols::hidden("ghs_sn")},
         .lines = {cols::text("gl_djh", "单据号", 120), cols::text("g_sn", "商品编号", 90, true),
                   cols::text("g_name", "商品名称", 180), cols::text("dw_name", "单位", 50),
                   yuanColumn("th_dj", "单价"), cols::quantity("th_sl"), yuanColumn("th_zje", "总金额", true),
                   cols::text("gg_name", "规格型号", 120), cols::text("color_name", "颜色", 60)},
         .goods = {cols::text("g_sn", "商品编号", 90), cols::text("g_name", "商品名称", 180, true),
                   cols::text("dw_name", "单位", 50), cols::quantity("sl"), yuanColumn("zje", "总金额", true),
                   cols::quantity("g_kc", "库存数量"), cols::text("gg_name", "规格型号", 120),
                   cols::text("color_name", "颜色", 60), cols::text("g_bz", "备注", 120)},
         .goodsRows = {cols::text("ghs_name", "供货商名称", 140, true), cols::text("gl_kdrq", "开单日期", 90),
                       cols::text("gl_djh", "单据号", 120), cols::text("g_sn", "商品编号", 90),
                       cols::text("g_name", "商品名称", 160), yuanColumn("gl_dj", "单价"), cols::quantity("sl"),
                       yuanColumn("zje", "总金额", true), cols::text("dw_name", "单位", 50),
                       cols::text("gg_name", "规格型号", 100), cols::text("color_name", "颜色", 60),
                       cols::text("ck_name", "仓库名称", 80), cols::text("u_name", "经办人", 70),
                       cols::hidden("ghs_sn")},
         .ledger = {cols::text("gl_kdrq", "开单日期", 90, true), cols::text("gl_djh", "单据号", 120),
                    cols::text("g_sn", "商品编号", 90), cols::text("g_name", "商品名称", 160),
                    yuanColumn("gl_dj", "单价"), cols::quantity("sl"), yuanColumn("zje", "总金额", true),
                    cols::text("dw_name", "单位", 50), cols::text("gg_name", "规格型号", 100),
                    cols::text("color_name", "颜色", 60), cols::text("ck_name", "仓库", 80),
                    cols::text("u_name", "经办人", 70), cols::text("ghs_name", "供货商名称", 140),
                    cols::hidden("ghs_sn")},
         .partnerField = QStringLiteral("ghs_name")});
    radios->addStretch();
    panels = views_.stack;
    cxGrid2 = views_.documents;
    gname = views_.chosenDocument;
    cxGrid3 = views_.lines;
    cxGrid4 = views_.goods;
    gname2 = views_.chosenGoods;
    cxGrid1 = views_.goodsRows;
    cxGrid5 = views_.ledger;
    for (Grid* g : {cxGrid2, cxGrid4, cxGrid5})
        g->contextMenu()->addAction(QStringLiteral("打印(&Z)"), this, [this] { printList(); });

    // ---- signals
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // The panel gets a function rather than a value, since supplierSn_ changes with each choice
    // and each receipt taken over.
    RzPanelGhs->attach(tghs, btnSeleGhs, [this] { return supplierSn_; });
    onKey(Qt::Key_F2, [this] { btnSearch2Click(); });
    connect(RzPanelGhs, &PartnerPanel::chosen, this, &PurchaseReturnWindow::supplierChosen);
    offerHandlerPicker(comUser, btnUser, StaffDuty::Purchase);
    connect(btn_ChaKan, &QPushButton::clicked, this, &PurchaseReturnWindow::btnChaKanClick);
    connect(btn_Search, &QPushButton::clicked, this, &PurchaseReturnWindow::btnSearchClick);
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this](int) { btnChaKanClick(); });
    connect(cxGrid4, &Grid::rowDoubleClicked, this, [this](int) { btnChaKanClick(); });
}

// Resets the entry to an empty return for the default supplier and warehouse, then looks whether
// the draft still holds lines. activating_ marks the time in which code, not the operator, fills
// the fields; it is lowered before queryTabActivation, which raises and lowers it itself.
void PurchaseReturnWindow::startDocument() {
    activating_ = true;
    LoginState& s = login();
    wholeReturn_ = false;
    sourceReceipt_.clear();
    // Lines present at the start belong to a return taken back. The supplier box has just been set
    // to the default, so refreshLines must leave it open until a supplier is chosen.
    chooseAgain_ = lineCount() > 0;
    RzPanelGhs->hide();
    RzPanel_Ghs1->hide();
    // Undoes the lock that showSource puts on the supplier for a return taken from a receipt.
    entry_.lockPartner(false);
    tghs->setText(getDefaultGhsName());
    supplierSn_ = getDefaultGhsSn();
    yfje->setText(moneyFixed(0));
    tsfje->setValue(0);
    fillStaffBox(comUser, StaffDuty::Purchase);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    // findText gives -1 when the default warehouse is not in the list, which leaves the box
    // without a choice instead of on a wrong warehouse.
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    fillCxComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QString(), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(0);
    RzPanel_Yhzh->setVisible(isOn(s.cs_xjyh));
    tnote->clear();
    activating_ = false;
    queryTabActivation();
    // A return taken back after a crash goes on against the receipt it was taken from.
    bool whole = false;
    // If src stays empty, the supplier remains open for choice through chooseAgain_; if it is
    // filled, showSource sets the receipt's supplier, locks it and clears chooseAgain_.
    std::optional<ReturnSource> src;
    if (chooseAgain_ && runService([&] { src = returnSourceOf(draft(), &whole); }) && src) {
        showSource(*src, whole);
        // This comes after showSource, whose refreshLines has just written the total into yfje.
        // The paid amount starts as the full total here, while takeOverReceipt uses the amount
        // that came with the receipt.
        tsfje->setValue(toNumber(yfje->text()));
    }
}

// Adds to the base header which receipt the return comes from and whether it takes all of it.
DraftHeader PurchaseReturnWindow::draftHeader() const {
    DraftHeader h = ReturnWindow::draftHeader();
    h.source = sourceReceipt_;
    h.whole = wholeReturn_;
    return h;
}

// Puts the query tab back to its starting criteria while the entry tab stays in front. The
// warehouse and operator filters are set by the advanced search and have no box on the tab, so
// they are cleared here.
void PurchaseReturnWindow::queryTabActivation() {
    activating_ = true;
    warehouseFilter.clear();
    operatorFilter.clear();
    cxPage->setCurrentWidget(cxTab1);
    dateCg->setDate(Clock::today());
    RzPanelGhs->reload();
    rDjb->setChecked(true);
    const QDate today = Clock::today();
    // On 15 March the period starts on 1 February.
    tdate1->setDate(firstOfLastMonth(today));
    tdate2->setDate(today);
    activating_ = false;
    // The search comes last, once view, dates and filters that it depends on are in place.
    btnSearch2Click();
}

// Redraws everything that follows from the draft's lines. The supplier ends up in one of three
// states: locked with lines present and chooseAgain_ off, open when that does not hold and there
// is no source receipt, and otherwise left as it was.
void PurchaseReturnWindow::refreshLines() {
    cxGrid->setRows(draft().lines());
    setLineButtons();
    const bool lines = cxGrid->rowCount() > 0;
    yfje->setText(moneyFixed(returnTotal(draft())));
    lFlag->setVisible(lines);
    // With the last line gone there is nothing left to match to a supplier, so lines added later
    // lock the box in the normal way.
    if (!lines) chooseAgain_ = false;
    // The supplier stays while the return has lines.
    if (lines && !chooseAgain_) {
        tghs->setEnabled(false);
        btnSeleGhs->hide();
    } else if (sourceReceipt_.isEmpty()) {
        // Not reached for a return from a receipt: when its last line is deleted, the supplier
        // stays locked as showSource left it.
        tghs->setEnabled(true);
        btnSeleGhs->show();
    }
}

// Gathers the fields as they stand now. supplierSn_ goes along as the code because the text in
// tghs can be typed over without changing it.
PurchaseReturnForm PurchaseReturnWindow::form() const {
    PurchaseReturnForm f;
    f.header = headerValues();
    f.supplierSn = supplierSn_;
    f.date = dateCg->date();
    f.received = tsfje->value();
    f.account = comYhzh->currentText();
    f.remark = tnote->text();
    f.sourceReceipt = sourceReceipt_;
    f.wholeDocument = wholeReturn_;
    return f;
}

// The result is dropped, as the call is made for its checks; post() builds the input again from
// the fields.
void PurchaseReturnWindow::checkInput() { purchaseReturnInput(form()); }

void PurchaseReturnWindow::post(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    postPurchaseReturn(draft(), purchaseReturnInput(form()), login());
}

// Without this the next return would still name the old receipt in draftHeader() and form(), and
// refreshLines would not open the supplier for it.
void PurchaseReturnWindow::afterSave(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    sourceReceipt_.clear();
    wholeReturn_ = false;
}

// The supplier is required first, because the picker may limit its goods to those bought from the
// one in target().
void PurchaseReturnWindow::btnAddOldClick() {
    if (!attempt([&] { requireReturnSupplier(tghs->text()); })) return;
    PurchaseReturnGoodsPicker::openFor(target(), [this] {
        linesChanged();
        // The operator moves on to the handler box once there is something to return; with no
        // lines the focus stays.
        if (cxGrid->rowCount() > 0) comUser->setFocus();
    });
}

// Makes the paid amount follow the total: a new total of 25 sets tsfje to 25 and replaces an
// amount typed there before. Callers that need another amount set it after the refresh, as
// takeOverReceipt does.
void PurchaseReturnWindow::linesChanged() {
    refreshLines();
    tsfje->setValue(toNumber(yfje->text()));
}

void PurchaseReturnWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    // No callback is passed, so the refresh on the next line counts on the dialog being finished
    // when this call returns.
    PurchaseReturnLineEditDialog::openReturnLine(target(), cxGrid->currentText(QStringLiteral("id")).toLongLong());
    linesChanged();
}

void PurchaseReturnWindow::btnDelClick() {
    if (deleteCurrentLine(cxGrid)) linesChanged();
}

// Starts a return from a receipt. The start conditions are checked first, on line count, supplier
// text and the sizes of the warehouse and staff lists.
void PurchaseReturnWindow::btnZdthClick() {
    if (!attempt([&] { checkReturnOfReceiptStart({lineCount(), tghs->text(), comCk->count(), comUser->count()}); }))
        return;
    // The query window can be showing already, namely when this return was started from it; the
    // message then asks to close the return and choose the receipt there.
    if (!passes({{PurchaseDocumentQuery::isOpen(),
                  QStringLiteral("“采购单据查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！")}}))
        return;
    // No supplier is preset, because the receipt brings its own and showSource puts it into the
    // box.
    PurchaseDocumentQuery::openFromReturn(std::nullopt, receiptTaker());
}

void PurchaseReturnWindow::showGhsPanel() { RzPanelGhs->open(supplierSn_); }

void PurchaseReturnWindow::chooseSupplier() { RzPanelGhs->choose(); }

bool PurchaseReturnWindow::chooserKey(int key) { return RzPanelGhs->handleKey(key); }

void PurchaseReturnWindow::choosePartner() { chooseSupplier(); }

// Name and code are set together: the name is what btnAddOldClick checks, the code is what form()
// posts.
void PurchaseReturnWindow::supplierChosen(const QString& sn, const QString& name) {
    tghs->setText(name);
    supplierSn_ = sn;
    // For the default supplier an empty code is passed, so no partner's account is asked for.
    entry_.account.showPartner(sn != getDefaultGhsSn() ? sn : QString());
    // A return taken back keeps its supplier from now on.
    if (std::exchange(chooseAgain_, false)) refreshLines();
}

void PurchaseReturnWindow::btnGhsModiClick() { RzPanelGhs->modifyPartner(); }

// Loads a receipt, or one line of it, into this window's draft and shows it in the fields. It
// returns true when the receipt was taken; on false openForReceipt does not show the window.
bool PurchaseReturnWindow::takeOverReceipt(const QString& receipt, qint64 lineId) {
    // Opened from elsewhere: its return starts now, with its number, lists and account list, and
    // the showing keeps it.
    if (!isVisible()) FormActivate();
    if (!draft().isOpen()) return false;
    ReturnSource src;
    // The draft is filled before any field changes, so a refusal leaves the entry fields without
    // the receipt's data. A window that was started above but will not be shown has to give back
    // what the start took.
    if (!runService([&] { src = prepareReturnFromReceipt(draft(), receipt, lineId, draftHeader()); })) {
        giveBackUnshown();
        return false;
    }
    // Line id 0 means the whole receipt, so wholeReturn_ becomes true; an id such as 57 makes it
    // false.
    showSource(src, lineId <= 0);
    // Must follow showSource, so that the amount of the source is what remains in the box.
    tsfje->setValue(src.received);
    return true;
}

// Fills the head fields from a source receipt and ties the return to it. The staff and warehouse
// lists are reloaded first, since selectCode picks from the entries in the box.
void PurchaseReturnWindow::showSource(const ReturnSource& src, bool whole) {
    activating_ = true;
    fillCxComboBoxWhere(comUser, lists::staff(), QStringLiteral("u_name"), staffText::kAddNewEntry,
                        QStringLiteral("u_sn"));
    comUser->selectCode(src.staffSn);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    comCk->selectCode(src.warehouseSn);
    // A filled account list is left alone, so an account already chosen is kept.
    if (comYhzh->count() == 0) {
        fillCxComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QString(), QStringLiteral("yh_sn"));
        comYhzh->setCurrentIndex(0);
    }
    tghs->setText(src.supplierName);
    supplierSn_ = src.supplierSn;
    tnote->setText(src.remark);
    entry_.lockPartner(true);
    activating_ = false;
    // These three are set before refreshLines, which reads sourceReceipt_ and chooseAgain_; with
    // an empty receipt and the flag still up it would open the supplier again.
    sourceReceipt_ = src.receipt;
    wholeReturn_ = whole;
    chooseAgain_ = false;
    refreshLines();
}

// The function holds a plain pointer to this window, so it must not be called after the window is
// gone.
std::function<bool(const QString&, qint64)> PurchaseReturnWindow::receiptTaker() {
    return [this](const QString& receipt, qint64 lineId) { return takeOverReceipt(receipt, lineId); };
}

// Takes the receipt before the window is shown, so a refused one never brings up an empty return.
// True means the receipt was taken, not that the return was saved.
bool PurchaseReturnWindow::openForReceipt(const QString& receipt, qint64 lineId) {
    auto& w = WindowRegistry::get<PurchaseReturnWindow>(QStringLiteral("TF_Cgth"));
    if (!w.takeOverReceipt(receipt, lineId)) return false;
    // Open already (under the window that handed over): it holds the return as it is.
    if (!w.isVisible()) WindowRegistry::showModal(QStringLiteral("TF_Cgth"));
    return true;
}

void PurchaseReturnWindow::fillReport(Report& report, const QString& number, const QString& supplierSn) {
    // An empty number stands for the return being entered, printed from the fields and the draft;
    // otherwise the stored header and lines are read by number.
    if (number.isEmpty()) {
        fillDocumentReport(report,
                           {PartnerSide::Supplier, supplierSn, comCk->currentText(),
                            dateCg->date().toString(QStringLiteral("yyyy-MM-dd")), tnote->text(),
                            comUser->currentText(), toNumber(yfje->text()), tsfje->value()},
                           supplierRecord(supplierSn), draft().lines());
        return;
    }
    // A saved return: its stored amounts are negated, the print shows them positive.
    const Rows h = returnHeader(number);
    // A stored th_yfje of -120 is passed as 120.
    fillDocumentReport(
        report,
        {PartnerSide::Supplier, supplierSn, h.text(0, QStringLiteral("ck_name")), h.text(0, QStringLiteral("th_thrq")),
         h.text(0, QStringLiteral("th_note")), h.text(0, QStringLiteral("u_name")),
         -h.number(0, QStringLiteral("th_yfje")), -h.number(0, QStringLiteral("th_sfje"))},
        supplierRecord(supplierSn), returnPrintLines(number));
}

void PurchaseReturnWindow::fillEntryReport(Report& report) { fillReport(report, QString(), supplierSn_); }

// ---- query tab

void PurchaseReturnWindow::btnSearch2Click() { searchViews(); }

// The three views share these criteria, so switching between documents, summary and ledger does
// not change what is searched for.
ReturnSearch PurchaseReturnWindow::search() const {
    return {tdate1->date(), tdate2->date(), filterText(tchkKey->text().trimmed()), warehouseFilter, operatorFilter};
}

Rows PurchaseReturnWindow::documentsFound() { return returnsFound(search()); }

Rows PurchaseReturnWindow::goodsFound() { return returnedGoodsFound(search()); }

Rows PurchaseReturnWindow::ledgerFound() { return returnLedgerFound(search()); }

Rows PurchaseReturnWindow::linesOf(const QString& number) { return returnLines(number); }

Rows PurchaseReturnWindow::goodsRowsOf(const QString& goodsSn) { return returnLedgerOfGoods(goodsSn); }

void PurchaseReturnWindow::btnSearchClick() {
    // run() writes the period, the key and both filters itself; when the dialog is left without a
    // search it returns false and the views stay as they are.
    if (PurchaseDocumentFilterDialog::run(period, tchkKey, warehouseFilter, operatorFilter)) btnSearch2Click();
}

// Previews the saved return of the chosen row; false means no row was chosen, the form did not
// load or the preview reported failure.
bool PurchaseReturnWindow::btnChaKanClick() {
    const Grid* g = chosenReturnRow();
    if (!g) return false;
    Report report;
    if (!report.load(QStringLiteral("cgth"))) return false;
    fillReport(report, g->currentText(QStringLiteral("gl_djh")), g->currentText(QStringLiteral("ghs_sn")));
    return report.preview();
}

bool PurchaseReturnWindow::printList() {
    // This local text hides the member of the same name, the period bar, for the rest of the
    // method.
    const QString period = QStringLiteral("查询日期：%1 至 %2")
                               .arg(tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
                                    tdate2->date().toString(QStringLiteral("yyyy-MM-dd")));
    if (rHzb->isChecked()) return cxGrid4->printList(QStringLiteral("商品采购退货汇总表  ") + period);
    if (rMxb->isChecked()) return cxGrid5->printList(QStringLiteral("商品采购退货明细表  ") + period);
    // Reached when neither summary nor detail is checked, which leaves the documents view.
    return cxGrid2->printList(QStringLiteral("采购退货单据表  ") + period);
}

}  // namespace jxc
