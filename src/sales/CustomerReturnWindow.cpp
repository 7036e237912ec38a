/*
 * Runs the customer return window: one tab enters a return, the other queries the stored ones.
 * Lines come from the goods picker, a whole sale or a single sale line and land in draft();
 * refreshLines then redraws the grid, settles the customer and warehouse lock and recomputes the
 * refund. Checking and posting both work from form(). The paths share sourceSale_ (the sale going
 * back whole), refundTyped_, chooseAgain_ and customerSn_, which startDocument sets anew. A
 * hand-over from a sale passes prepareHandOver before it touches the draft.
 */
#include "sales/CustomerReturnWindow.h"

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
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "engine/sales/SalesQueries.h"
#include "ui/PartnerPanel.h"
#include "sales/CustomerReturnGoodsPicker.h"
#include "sales/CustomerReturnLines.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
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

// The base builds the shared entry controls from this description. Many members set in the body
// are second names for widgets held by entry_, RzPanelKh or views_, so each is assigned after its
// source exists.
CustomerReturnWindow::CustomerReturnWindow(QWidget* parent)
    : ReturnWindow(*docKindByPrefix(QStringLiteral("XT")),
                   {.title = QStringLiteral("顾客退货"),
                    .entryCaption = QStringLiteral("销售退货"),
                    .entry = {.side = PartnerSide::Customer,
                              .wholeReturn = QStringLiteral("整单退货(F7)"),
                              .detailAtEnd = true,
                              .paidAccount = QStringLiteral("同时选择付款账户：")}},
                   parent) {
    // Entry tab
    RzPanelKh = new PartnerPanel(PartnerKind::Customer, {}, cxTab1, PartnerPanel::Modify);
    setChooser(RzPanelKh);
    gldjh = entry_.tools.number;
    tkh = entry_.head.partner;
    tkh->setReadOnly(true);  // chosen in the customer panel, so name and code always agree
    RzPanel_Kh1 = entry_.account.panel;
    urlYsje = entry_.account.due;
    urlSsje = entry_.account.paid;
    urlWsje = entry_.account.owed;
    QMenu* detail = entry_.detailMenu;
    detail->addAction(QStringLiteral("客户详细信息(&V)"), this,
                      [this] { open::partnerDetails(PartnerKind::Customer, customerSn_); });
    detail->addAction(QStringLiteral("客户往来帐务(&W)"), this, [this] {
        open::customerAccount(tkh->text().trimmed(), false);
        refreshLines();
    });
    detail->addAction(QStringLiteral("销售信息查询(&X)"), this,
                      [this] { SalesQueryWindow::showFor(tkh->text().trimmed(), saleTaker()); });
    detail->addAction(QStringLiteral("退货信息查询(&Y)"), this, [this] { showQueryFor(tkh->text().trimmed()); });
    detail->addAction(QStringLiteral("客户回款明细(&Z)"), this,
                      [this] { open::customerAccount(tkh->text().trimmed(), true); });
    tkey = RzPanelKh->tkey;
    gridKh = RzPanelKh->grid;
    btnKhOK = RzPanelKh->btnOK;
    btnKhExit = RzPanelKh->btnExit;
    btnKhModi = RzPanelKh->btnModi;

    QMenu* lineMenu = cxGrid->contextMenu();
    // A copy of lineActions_ that grows by the two submenus below. The menu handler captures it by
    // value, so an entry must be added before that connect to be greyed on an empty return.
    QList<QAction*> needLines = lineActions_;
    QMenu* printSub = lineMenu->addMenu(QStringLiteral("打印单据(&Y)"));
    addPrintActions(
        printSub, this, [this] { printDj(1); }, [this] { previewDj(); });
    QMenu* customerSub = lineMenu->addMenu(QStringLiteral("客户信息(&Z)"));
    // These two entries trigger the detail menu's actions by position, 0 for the customer's
    // details and 1 for the accounts, so those must stay the first two entries of that menu.
    customerSub->addAction(QStringLiteral("客户详细信息(&Y)"), this, [detail] { detail->actions().at(0)->trigger(); });
    customerSub->addAction(QStringLiteral("客户往来账务(&Z)"), this, [detail] { detail->actions().at(1)->trigger(); });
    needLines << printSub->menuAction() << customerSub->menuAction();
    connect(lineMenu, &QMenu::aboutToShow, this, [this, needLines] {
        for (QAction* a : needLines) a->setEnabled(cxGrid->rowCount() > 0);
    });

    lysje = entry_.pay.due;
    tssje = entry_.pay.paid;
    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("经办人："), cxTab1), 0, 0);
    bottom->addLayout(withChooser(comUser, btnUser), 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("备         注："), cxTab1), 1, 0);
    bottom->addWidget(tnote, 1, 1, 1, 3);
    bottom->addLayout(entry_.pay.row, 0, 2, 1, 2);
    bottom->setColumnStretch(1, 1);
    bottom->setColumnStretch(3, 2);
    entryLayout_->addLayout(bottom);

    // Query tab
    auto* p2 = new QVBoxLayout(cxTab2);
    period = new PeriodBar(
        QStringLiteral("开单日期："), [this] { searchQuery(); }, cxTab2);
    tchkKey = addKeyBox(period, QStringLiteral("客户/单据号："));
    tchkKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    p2->addWidget(period);
    auto* q2 = new QHBoxLayout;
    p2->addLayout(q2);
    buildViews(
        q2, p2,
        {.documents = {cols::text("gl_djh", "单据号", 120, true), cols::text("th_xsrq", "开单日期", 90),
                       cols::text("kh_name", "客户名称", 120), cols::text("ck_name", "仓库名称", 80),
                       documentAmountColumn("yfje", "应付金额", true), documentAmountColumn("sfje", "实付金额", true),
                       documentAmountColumn("wfje", "欠款金额", true), documentAmountColumn("yhje", "优惠金额", true),
                       cols::text("gtype", "单据类型", 70), cols::text("u_name", "经办人", 70),
                       cols::text("a_name", "操作员", 70), cols::text("th_note", "备注", 120), cols::hidden("kh_sn")},
         .lines = {cols::text("g_sn", "商品编号", 90, true), cols::text("g_name", "商品名称", 180),
                   cols::text("gg_name", "规格型号", 120), cols::text("color_name", "颜色", 60),
                   cols::text("dw_name", "单位", 50), amountColumn("th_dj", "单价"), cols::quantity("th_sl"),
                   amountColumn("th_zje", "总金额", true)},
         .goods = {cols::text("g_sn", "商品编号", 90, true), cols::text("g_name", "商品名称", 180),
                   cols::text("dw_name", "单位", 50), cols::quantity("sl"), amountColumn("zje", "总金额", true),
                   cols::quantity("g_kc", "库存数量", false), cols::text("gg_name", "规格型号", 120),
                   cols::text("color_name", "颜色", 60), cols::text("g_bz", "备注", 120)},
         .goodsRows = {cols::text("ghs_name", "客户名称", 120, true), cols::text("gl_kdrq", "开单日期", 90),
                       cols::text("gl_djh", "单据号", 120), cols::text("g_sn", "商品编号", 90),
                       cols::text("g_name", "商品名称", 160), amountColumn("gl_dj", "单价"), cols::quantity("sl"),
                       amountColumn("zje", "总金额", true), cols::text("dw_name", "单位", 50),
                       cols::text("gg_name", "规格型号", 100), cols::text("color_name", "颜色", 60),
                       cols::text("ck_name", "仓库名称", 80), cols::text("u_name", "经办人", 70)},
         .ledger = {cols::text("gl_kdrq", "销售日期", 90, true), cols::text("gl_djh", "单据号", 120),
                    cols::text("g_sn", "商品编号", 90), cols::text("g_name", "商品名称", 160),
                    amountColumn("gl_dj", "单价"), cols::quantity("sl"), amountColumn("zje", "总金额", true),
                    cols::text("gg_name", "规格型号", 100), cols::text("color_name", "颜色", 60),
                    cols::text("ck_name", "仓库", 80), cols::text("u_name", "经办人", 70),
                    cols::text("ghs_name", "客户名称", 120)},
         .partnerField = QStringLiteral("kh_name"),
         .linesCaption = QStringLiteral("单据的详细信息："),
         .goodsRowsCaption = QStringLiteral("商品退货明细：")});
    q2->addSpacing(20);
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), cxTab2);
    btn_Search = plainButton(QStringLiteral("高级查询"), cxTab2);
    btn_Exit = plainButton(QStringLiteral("退出"), cxTab2);
    for (QPushButton* b : {btn_ChaKan, btn_Search, btn_Exit}) q2->addWidget(b);
    q2->addStretch();
    views = views_.stack;
    gridXsthd = views_.documents;
    gname = views_.chosenDocument;
    gridXsth2 = views_.lines;
    gridGoodsKhHZ = views_.goods;
    gname2 = views_.chosenGoods;
    gridGoodsXsth = views_.goodsRows;
    gridGoodsList = views_.ledger;
    const QList<QPair<Grid*, QString>> listReports{{gridXsthd, QStringLiteral("销售退货单据表")},
                                                   {gridGoodsKhHZ, QStringLiteral("商品销售退货汇总表")},
                                                   {gridGoodsList, QStringLiteral("商品销售退货明细表")}};
    // The handlers run after this loop and its list are gone, so the grid pointer and title are
    // captured by value.
    for (const auto& lr : listReports) {
        Grid* g = lr.first;
        const QString title = lr.second;
        g->contextMenu()->addAction(QStringLiteral("打印(&Z)"), this, [g, title] { g->printList(title); });
    }

    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSeleGhs, &QPushButton::clicked, this, &CustomerReturnWindow::showKhPanel);
    connect(RzPanelKh, &PartnerPanel::chosen, this, &CustomerReturnWindow::customerChosen);
    onKey(Qt::Key_F2, [this] { btnAddOldClick(); });
    onKey(Qt::Key_F7, [this] { btnZdthClick(); });
    connect(gridXsthd, &Grid::rowDoubleClicked, this, [this](int) { previewQueried(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { previewQueried(); });
    connect(btn_Search, &QPushButton::clicked, this, &CustomerReturnWindow::openAdvancedSearch);
    entry_.pay.offerAccountWhilePaying({tkh, comCk, comUser, tnote, cxGrid});
    // Its list has no add-new entry of its own; the picker's refill brings one.
    offerHandlerPicker(comUser, btnUser, StaffDuty::Sales);
    // The box reports a change whether the user types or updateTotals sets a proposal.
    // proposingRefund_ is up in the second case, so that a proposal is not taken for a typed
    // amount and kept when the lines change.
    connect(tssje, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!proposingRefund_) refundTyped_ = true;
    });
}

// Puts both tabs into their starting state, then picks up what the draft still holds. activating_
// is up while the controls are filled; searchQuery waits until it is down and the period is set,
// so that it reads the new dates.
void CustomerReturnWindow::startDocument() {
    activating_ = true;
    sourceSale_.clear();
    refundTyped_ = false;
    // Lines present at the start belong to a return taken back, while the customer set below is
    // the default one. The flag makes refreshLines leave the customer open to choice until one is
    // chosen or restored.
    chooseAgain_ = lineCount() > 0;
    cxPage->setCurrentWidget(cxTab1);
    RzPanelKh->hide();
    RzPanel_Kh1->hide();
    RzPanel_Yhzh->hide();
    entry_.lockPartner(false);
    tkh->setText(getDefaultKhName());
    customerSn_ = getDefaultKhSn();
    tnote->clear();
    fillCxComboBoxWhere(comUser, lists::staff(StaffDuty::Sales), QStringLiteral("u_name"), QString(),
                        QStringLiteral("u_sn"));
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    fillComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    fillComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    dateCg->setDate(Clock::today());
    RzPanelKh->reload();
    period->setRange(firstOfLastMonth(Clock::today()), Clock::today());
    // Signals are held back so that checking the button runs no connected handler; the view index
    // and the search follow explicitly.
    rDjb->blockSignals(true);
    rDjb->setChecked(true);
    rDjb->blockSignals(false);
    views->setCurrentIndex(0);
    activating_ = false;
    searchQuery();
    // A return taken back after a crash goes on against the sale it took whole, also when that sale
    // is gone since (the posting then refuses it).
    bool whole = false;
    QString sale;
    // The operands must stay in this order: draft().source fills `sale` and `whole` inside the
    // second one, and the last two read them.
    if (chooseAgain_ && runService([&] { sale = draft().source(&whole); }) && whole && !sale.isEmpty()) {
        sourceSale_ = sale;
        const Rows h = returnquery::saleForReturn(sale);
        if (h.isEmpty()) return;
        showWholeSale(h, sale);
        showBalance();
    }
}

// `whole` is derived from sourceSale_, so the two cannot disagree: with a sale number held it is
// true, with an empty one false. startDocument reads the same pair from draft().source to resume a
// return.
DraftHeader CustomerReturnWindow::draftHeader() const {
    DraftHeader h = ReturnWindow::draftHeader();
    h.source = sourceSale_;
    h.whole = !sourceSale_.isEmpty();
    return h;
}

void CustomerReturnWindow::showDraftHeader(const DraftHeader& kept) {
    // A whole sale's return stays that sale's customer's (shown as it was taken back), while the sale is there.
    const bool ofSale = !sourceSale_.isEmpty() && !returnquery::saleForReturn(sourceSale_).isEmpty();
    // The kept customer replaces the default one from startDocument. chooseAgain_ falls before
    // refreshLines runs, otherwise that call would leave the customer unlocked although the return
    // has lines. Without a kept customer the flag stays as it was.
    if (!ofSale && !kept.partnerSn.isEmpty()) {
        tkh->setText(kept.partnerName);
        customerSn_ = kept.partnerSn;
        chooseAgain_ = false;
        showBalance();
    }
    // Locks the customer and warehouse with the lines; the refund they propose gives way to the kept one.
    refreshLines();
    ReturnWindow::showDraftHeader(kept);
}

// A waiting query request is applied after the base activation, because a return started there
// turns to the entry tab. It is cleared as it is taken, so it serves one activation. Being
// optional, it tells an empty customer text, which still opens the query tab, from no request.
void CustomerReturnWindow::FormActivate() {
    DocumentWindow::FormActivate();
    // Opened for a customer's returns (showQueryOf), also over a return it holds already.
    if (const std::optional<QString> preset = std::exchange(queryPreset_, std::nullopt)) showQueryFor(*preset);
}

bool CustomerReturnWindow::showQueryOf(const QString& customerText) {
    WindowRegistry::open<CustomerReturnWindow>(QStringLiteral("TF_Xsth"),
                                               [&](CustomerReturnWindow& w) { w.queryPreset_ = customerText; });
    return true;
}

// Fills the window before showing it: a refused sale returns false without a showing, and a window
// already on screen takes the sale without being shown a second time.
bool CustomerReturnWindow::openForWholeSale(const QString& saleNumber) {
    auto& w = WindowRegistry::get<CustomerReturnWindow>(QStringLiteral("TF_Xsth"));
    if (!w.takeWholeSale(saleNumber)) return false;
    if (!w.isVisible()) WindowRegistry::showModal(QStringLiteral("TF_Xsth"));
    return true;
}

bool CustomerReturnWindow::openForSaleLine(qint64 saleLineId, const std::function<void()>& taken) {
    auto& w = WindowRegistry::get<CustomerReturnWindow>(QStringLiteral("TF_Xsth"));
    if (!w.takeSaleLine(saleLineId)) return false;
    // Runs once the line is on the return and before the modal showing starts, so the caller can
    // react first; an empty function is skipped.
    if (taken) taken();
    if (!w.isVisible()) WindowRegistry::showModal(QStringLiteral("TF_Xsth"));
    return true;
}

SalesQueryWindow::ReturnTaker CustomerReturnWindow::saleTaker() {
    return {[this](const QString& saleNumber) { return takeWholeSale(saleNumber); },
            [this](qint64 saleLineId) { return takeSaleLine(saleLineId); }};
}

void CustomerReturnWindow::refreshLines() {
    cxGrid->setRows(draft().lines());
    setLineButtons();
    // The customer and warehouse stay while the return has lines or comes from a whole sale.
    const bool lines = cxGrid->rowCount() > 0;
    if (!lines) chooseAgain_ = false;
    // Lines lock the pair, unless chooseAgain_ is up. No lines and no source sale unlock it, so
    // the customer can be chosen again once the last line of an ordinary return is gone. No lines
    // with a source sale skip the call, and the lock stays as it was.
    if (lines || sourceSale_.isEmpty()) entry_.lockPartner(lines && !chooseAgain_);
    updateTotals();
}

// A refund typed by the user survives a change of lines, an untyped one follows the proposal: with
// 80 proposed and nothing typed the box shows 80; once the user has typed 50, a later proposal of
// 120 leaves 50. The typed value is read first, before the calls below can alter the box.
void CustomerReturnWindow::updateTotals() {
    const double typed = tssje->value();
    proposingRefund_ = true;
    entry_.pay.showDue(returnRefund(draft()), cxGrid->rowCount() > 0);
    // A whole sale refunds what the customer paid for it, not what it charged.
    tssje->setValue(refundTyped_ ? typed : proposedRefund(draft(), sourceSale_));
    proposingRefund_ = false;
}

CustomerReturnForm CustomerReturnWindow::form() const {
    CustomerReturnForm f;
    f.header = headerValues();
    f.customerSn = customerSn_;
    f.date = dateCg->date();
    f.paid = tssje->value();
    f.account = comYhzh->currentText();
    f.remark = tnote->text();
    f.sourceSale = sourceSale_;
    return f;
}

void CustomerReturnWindow::checkInput() { checkReturnQuantities(draft(), customerReturnInput(form())); }

void CustomerReturnWindow::post(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    postCustomerReturn(draft(), customerReturnInput(form()), login());
}

DocumentWindow::SavedPrint CustomerReturnWindow::savedPrint(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    // Copied now, as the returned function runs later, when number() may have moved on. If the
    // report cannot be loaded, that function ends without printing.
    const QString number = this->number();
    // Printed after the posting, while the window still shows the saved return: its stored lines.
    return [this, number](int copies) {
        Report report;
        if (!report.load(QStringLiteral("xsth"))) return;
        fillReport(report, returnquery::returnLines(number));
        report.print(copies);
    };
}

void CustomerReturnWindow::afterSave(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    sourceSale_.clear();
}

void CustomerReturnWindow::btnAddOldClick() {
    if (!passes({{comCk->count() == 0, QStringLiteral("请添加仓库信息！")}})) return;
    if (!attempt([&] { checkReturnCustomer(tkh->text()); })) return;
    CustomerReturnGoodsPicker::openFor(target(), [this] {
        refreshLines();
        comUser->setFocus();
    });
}

// A whole sale needs a return without unsaved lines, so these are refused before the query opens;
// prepareHandOver asks again at the hand-over. The search starts with an empty text, as the chosen
// sale brings its own customer through showWholeSale.
void CustomerReturnWindow::btnZdthClick() {
    if (!passes({{comCk->count() == 0, QStringLiteral("请添加仓库信息！")}})) return;
    if (!attempt([&] { checkNoUnsavedReturnLines(lineCount()); })) return;
    if (!attempt([&] { checkReturnCustomer(tkh->text()); })) return;
    if (!passes({{SalesQueryWindow::isOpen(),
                  QStringLiteral("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！")}}))
        return;
    SalesQueryWindow::showFor(QString(), saleTaker());
}

void CustomerReturnWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    CustomerReturnEditLineDialog::open(target(), false, cxGrid->currentText(QStringLiteral("id")).toLongLong());
    refreshLines();
}

void CustomerReturnWindow::btnDelClick() { deleteCurrentLine(cxGrid); }

void CustomerReturnWindow::showKhPanel() {
    RzPanel_Yhzh->hide();
    RzPanelKh->open(customerSn_);
}

void CustomerReturnWindow::chooseCustomer() {
    if (!RzPanelKh->choose()) RzPanelKh->hide();
}

bool CustomerReturnWindow::chooserKey(int key) { return RzPanelKh->handleKey(key); }

void CustomerReturnWindow::choosePartner() { chooseCustomer(); }

// With chooseAgain_ up the return has lines but an open customer; the flag is cleared before
// refreshLines, so that this call locks the choice. With the flag down no reload is needed.
void CustomerReturnWindow::customerChosen(const QString& sn, const QString& name) {
    tkh->setText(name);
    customerSn_ = sn;
    showBalance();
    // A return taken back keeps its customer from now on.
    if (std::exchange(chooseAgain_, false)) refreshLines();
}

// The default customer is passed as an empty code, another one by its own. customerSn_ is read
// here, so the call has to follow its change, as in customerChosen and the take methods.
void CustomerReturnWindow::showBalance() {
    entry_.account.showPartner(customerSn_ == getDefaultKhSn() ? QString() : customerSn_);
}

void CustomerReturnWindow::btnKhModiClick() { RzPanelKh->modifyPartner(); }

// Header and amounts come from the controls and customerSn_, so it must run while they still show
// the return being printed. The caller picks the lines: the draft's during entry, the stored ones
// after saving.
void CustomerReturnWindow::fillReport(Report& report, const Rows& lines) {
    fillDocumentReport(report,
                       {PartnerSide::Customer, customerSn_, comCk->currentText(),
                        dateCg->date().toString(QStringLiteral("yyyy-MM-dd")), tnote->text(), comUser->currentText(),
                        toNumber(lysje->text()), tssje->value(), tkh->text().trimmed()},
                       salesquery::customerContact(customerSn_), lines);
}

void CustomerReturnWindow::fillEntryReport(Report& report) { fillReport(report, draft().lines()); }

// ---- query tab ------------------------------------------------------------------------------

DocFilter CustomerReturnWindow::plainFilter() const {
    DocFilter f;
    f.from = period->from();
    f.to = period->to();
    f.key = filterText(tchkKey->text().trimmed());
    return f;
}

void CustomerReturnWindow::searchQuery() { searchViews(); }

void CustomerReturnWindow::runQuery(const DocFilter& filter) {
    // The advanced search's filter holds for this search; the next one reads the criteria again.
    advanced_ = filter;
    searchViews();
    advanced_.reset();
}

// documentsFound, goodsFound and ledgerFound all come here for their criteria, so while runQuery
// holds a filter it replaces the period bar and key box for each of them.
DocFilter CustomerReturnWindow::currentFilter() const { return advanced_ ? *advanced_ : plainFilter(); }

Rows CustomerReturnWindow::documentsFound() { return returnquery::returnHeaders(currentFilter()); }

Rows CustomerReturnWindow::goodsFound() { return returnquery::returnedGoodsTotals(currentFilter()); }

Rows CustomerReturnWindow::ledgerFound() { return returnquery::returnLedgerRows(currentFilter()); }

Rows CustomerReturnWindow::linesOf(const QString& number) { return returnquery::returnLines(number); }

Rows CustomerReturnWindow::goodsRowsOf(const QString& goodsSn) { return returnquery::goodsReturnRows(goodsSn); }

// Reads header and lines anew by the number in the chosen row; false if no row is chosen, the
// header is not found or the report cannot be loaded. Both amounts change sign on the way to the
// report: a th_yfje of -120 is passed as 120.
bool CustomerReturnWindow::previewQueried() {
    const Grid* g = chosenReturnRow();
    if (!g) return false;
    const QString n = g->currentText(QStringLiteral("gl_djh"));
    const Rows h = returnquery::returnHeader(n);
    if (h.isEmpty()) return false;
    Report report;
    if (!report.load(QStringLiteral("xsth"))) return false;
    // The document's own customer; the return being entered keeps its customer.
    fillDocumentReport(report,
                       {PartnerSide::Customer, h.text(0, QStringLiteral("kh_sn")), h.text(0, QStringLiteral("ck_name")),
                        h.text(0, QStringLiteral("th_xsrq")), h.text(0, QStringLiteral("th_note")),
                        h.text(0, QStringLiteral("u_name")), -h.number(0, QStringLiteral("th_yfje")),
                        -h.number(0, QStringLiteral("th_sfje"))},
                       salesquery::customerContact(h.text(0, QStringLiteral("kh_sn"))), returnquery::returnLines(n));
    return report.preview();
}

void CustomerReturnWindow::openAdvancedSearch() {
    SalesSearchDialog::run([this](const DocFilter& f) {
        // The bar takes over the dates of the advanced search, so a later plain search starts from
        // the same period, without the other criteria in `f`.
        period->setRange(f.from, f.to);
        runQuery(f);
    });
}

void CustomerReturnWindow::showQueryFor(const QString& customerText) {
    cxPage->setCurrentWidget(cxTab2);
    tchkKey->setText(customerText);
    searchQuery();
}

// ---- hand-over from the sales document query ------------------------------------------------

bool CustomerReturnWindow::prepareHandOver(const QString& customerSn) {
    // Not shown yet: its return starts now (or the one it holds stays) and the showing keeps it.
    if (!isVisible()) FormActivate();
    if (!draft().isOpen()) return false;
    // A sale line may join lines already entered if it is for the customer shown, no whole sale is
    // being returned and the customer is settled. Otherwise the line count is checked: with K01
    // shown and two lines entered, another K01 line passes straight on, while a K02 line has to
    // pass the check. A whole sale comes with an empty code and so takes the check each time.
    if (customerSn.isEmpty() || customerSn != customerSn_ || !sourceSale_.isEmpty() || chooseAgain_)
        if (!attempt([&] { checkNoUnsavedReturnLines(lineCount()); })) return false;
    return true;
}

// The lookup and the test for an earlier whole return come first, so a refusal there leaves window
// and draft alone. Once the lines are in, showWholeSale must precede refreshLines, which reads
// sourceSale_ for the lock and the proposed refund.
bool CustomerReturnWindow::takeWholeSale(const QString& saleNumber) {
    const Rows h = returnquery::saleForReturn(saleNumber);
    if (h.isEmpty()) return false;
    if (!attempt([&] { checkSaleNotReturnedWhole(saleNumber); })) return false;
    // Each line keeps its sale line, so that no sale line goes back twice.
    if (!prepareHandOver(QString()) || !attempt([&] { returnquery::addWholeSaleLines(draft(), saleNumber); })) {
        // prepareHandOver may have started a return in a window not shown yet, so a failure in
        // either step ends with this call.
        giveBackUnshown();
        return false;
    }
    showWholeSale(h, saleNumber);
    refreshLines();
    showBalance();
    cxPage->setCurrentWidget(cxTab1);
    return true;
}

// Shows the sale in the entry controls and makes it the source of the return. The staff list is
// refilled before findText searches it; a name not in it gives -1, no selection. Callers run
// showBalance themselves, as startDocument and takeWholeSale do.
void CustomerReturnWindow::showWholeSale(const Rows& h, const QString& saleNumber) {
    activating_ = true;
    fillCxComboBoxWhere(comUser, lists::staff(StaffDuty::Sales), QStringLiteral("u_name"), QString(),
                        QStringLiteral("u_sn"));
    comUser->setCurrentIndex(comUser->findText(h.text(0, QStringLiteral("u_name"))));
    comCk->setCurrentIndex(comCk->indexOfCode(h.text(0, QStringLiteral("ck_sn"))));
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    tkh->setText(h.text(0, QStringLiteral("kh_name")));
    customerSn_ = h.text(0, QStringLiteral("kh_sn"));
    tnote->setText(h.text(0, QStringLiteral("ls_note")));
    sourceSale_ = saleNumber;
    refundTyped_ = false;  // the sale's refund, what its customer paid
    chooseAgain_ = false;
    activating_ = false;
}

bool CustomerReturnWindow::takeSaleLine(qint64 saleLineId) {
    const Rows l = returnquery::saleLineForReturn(saleLineId);
    if (l.isEmpty()) return false;
    const QString customer = l.text(0, QStringLiteral("kh_sn"));
    if (!prepareHandOver(customer)) {
        giveBackUnshown();
        return false;
    }
    // Read before the line is added, since afterwards the count is no longer zero. The first line
    // sets the customer and warehouse; a later one has passed prepareHandOver beside the lines
    // already there.
    const bool first = lineCount() == 0;
    if (!attempt([&] { returnquery::addSaleLine(draft(), saleLineId, draftHeader()); })) {
        giveBackUnshown();
        return false;
    }
    if (first) {
        // The line goes back for the customer who bought it, into the warehouse it left.
        activating_ = true;
        tkh->setText(l.text(0, QStringLiteral("kh_name")));
        customerSn_ = customer;
        const int ck = comCk->indexOfCode(l.text(0, QStringLiteral("ck_sn")));
        // A warehouse not in the list gives a negative index and leaves the current selection,
        // where setting -1 would clear it.
        if (ck >= 0) comCk->setCurrentIndex(ck);
        chooseAgain_ = false;
        activating_ = false;
        showBalance();
    }
    // Comes after the customer and warehouse are set and chooseAgain_ is down, as this call locks
    // them now that the return has a line.
    refreshLines();
    cxPage->setCurrentWidget(cxTab1);
    return true;
}

}  // namespace jxc
