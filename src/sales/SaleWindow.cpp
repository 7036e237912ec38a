/*
 * Runs the sales window: one tab enters a new sale, the other lists saved sales waiting for audit.
 * Scans, the goods picker, the imports and a quotation all add to one draft, and refreshLines then
 * redraws grid, buttons and totals from it. Saving is driven by the base class through the
 * overrides checkInput, askSave, post and savedPrint, and the answer from askSave decides between
 * a posted and a pending sale. The pending tab works by document number, using the sale's own
 * header, and reloads its list after changes while keeping the same document selected.
 */
#include "sales/SaleWindow.h"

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
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"
#include "ui/PartnerPanel.h"
#include "sales/CustomerMenu.h"
#include "sales/SaleCustomerDialog.h"
#include "sales/SaleGoodsPicker.h"
#include "sales/SaleImportDialog.h"
#include "sales/SaleLineDialog.h"
#include "sales/SaleDifferenceDialog.h"
#include "ui/DocumentSaveDialog.h"
#include "sales/SalesQueryWindow.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Texts the customer box of the pending tab shows when no single customer is meant.
// btnSearch2Click turns either into an empty customer filter, and showPendingCustomers lists
// everyone for them.
const QString kAllCustomers = QStringLiteral("全部客户");
const QString kListedCustomers = QStringLiteral("当前客户");

Rows customers() { return activePartnerList(PartnerKind::Customer); }

}  // namespace

// A document kind with the prefix XS must exist, as the result of the lookup is dereferenced
// directly.
SaleWindow::SaleWindow(QWidget* parent) : DocumentWindow(*docKindByPrefix(QStringLiteral("XS")), parent) {
    setWindowTitle(QStringLiteral("商品销售"));
    resize(1000, 660);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    // Entry tab
    cxTab1 = new QWidget(cxPage);
    auto* p1 = new QVBoxLayout(cxTab1);
    // Built but shown by nothing: new goods come from the goods picker, lines from it or the barcode.
    btnAddNew = plainButton(QStringLiteral("新商品添加(F9)"), cxTab1);
    btnAddNew->hide();
    btnInOut = plainButton(QStringLiteral("导入、导出"), cxTab1);
    auto* inOut = new QMenu(btnInOut);
    actImportExcel = inOut->addAction(QStringLiteral("从Excel导入商品销售单(&E)"), this, [this] { importFromExcel(); });
    actImportReceipt =
        inOut->addAction(QStringLiteral("从采购进货单导入商品(&Z)"), this, [this] { importFromReceipt(); });
    actExportExcel =
        inOut->addAction(QStringLiteral("导出商品销售单到Excel(&X)"), this, [this] { cxGrid->exportWithDialog(); });
    btnInOut->setMenu(inOut);
    btnInOut->hide();
    tools =
        lineTools(cxTab1, p1, {.add = QStringLiteral("商品添加(F2)"), .afterAdd = {btnAddNew}, .atEnd = {btnInOut}});
    addPrintActions(
        tools.printMenu, this, [this] { printDj(1); }, [this] { previewDj(); });
    buildHeader(cxTab1, p1,
                {.partner = QStringLiteral("客户名称："),
                 .warehouse = QStringLiteral("出货仓库："),
                 .date = QStringLiteral("出货日期：")},
                StaffDuty::Sales);

    // Customer panel: shown while a customer is being chosen.
    RzPanelKh = new PartnerPanel(
        PartnerKind::Customer, [] { return recentCustomers(); }, cxTab1);
    gridKh = RzPanelKh->grid;
    p1->addWidget(RzPanelKh);

    barcode = barcodeBar(cxTab1, p1);
    auto* tmMenu = new QMenu(RzPanel_Tm);
    QAction* openAfterScan = tmMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    openAfterScan->setCheckable(true);
    // The name lets the action be found from outside; the window itself has it just as a local
    // that the scan handler below captures.
    openAfterScan->setObjectName(QStringLiteral("openAfterScan"));
    tmMenu->addAction(QStringLiteral("隐藏条码输入面板(&Y)"), RzPanel_Tm, &QWidget::hide);
    barcode.row->insertWidget(2, look::menuButton(RzPanel_Tm, tmMenu));

    cxGrid = new Grid(cxTab1);
    // The hidden id column is needed: btnModiClick takes the line to edit from it.
    cxGrid->setColumns({cols::text("g_name", "商品名称", 220, true), cols::text("dw_name", "单位", 50),
                        cols::text("gg_name", "规格型号", 130), cols::text("color_name", "颜色", 60),
                        amountColumn("ls_dj", "单价"), GridColumn(QStringLiteral("ls_dzl"), QStringLiteral("折扣")),
                        amountColumn("sj", "折后价"), cols::quantity("ls_sl"), amountColumn("ls_zje", "总金额", true),
                        cols::hidden("id"), cols::hidden("g_sn")});
    p1->addWidget(cxGrid, 1);

    // The line grid's menu.
    QMenu* gm = cxGrid->contextMenu();
    gm->addAction(QStringLiteral("增加商品(&T)"), this, [this] { btnAddOldClick(); });
    QAction* actModi = gm->addAction(QStringLiteral("修改商品(&U)"), this, [this] { btnModiClick(); });
    QAction* actDel = gm->addAction(QStringLiteral("删除商品(&V)"), this, [this] { btnDelClick(); });
    QMenu* gmPrint = gm->addMenu(QStringLiteral("打印单据(&W)"));
    gmPrint->addAction(QStringLiteral("打印单据(&X)"), this, [this] { printDj(1); });
    gmPrint->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
    QMenu* gmHold = gm->addMenu(QStringLiteral("单据内容暂存(&X)"));
    actHold = gmHold->addAction(QStringLiteral("本单据数据暂存(挂单)(&Y)"), this, [this] { holdLines(); });
    actRecall = gmHold->addAction(QStringLiteral("取出暂存单据(解挂)(&Z)"), this, [this] { recallLines(); });
    QMenu* gmKh = gm->addMenu(QStringLiteral("客户信息(&Y)"));
    gmKh->addAction(QStringLiteral("客户详细信息(&Y)"), this, [this] { showCustomerCard(); });
    gmKh->addAction(QStringLiteral("客户往来账务(&Z)"), this, [this] {
        openForCustomer(CustomerView::Accounts, QStringLiteral("客户往来账务"));
    });
    gm->addSeparator();
    actBarcodePanel = gm->addAction(QStringLiteral("隐藏条码输入面板(&Z)"), this,
                                    [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); });
    // The states are worked out at each opening of the menu. Hold and recall exclude each other:
    // an operator with a held sale can recall it but not hold another. The actions are captured by
    // value, since the constructor's locals are gone when this runs.
    connect(gm, &QMenu::aboutToShow, this, [=, this] {
        const bool lines = cxGrid->rowCount() > 0;
        for (QAction* a : {actModi, actDel, gmPrint->menuAction(), gmKh->menuAction()}) a->setEnabled(lines);
        const bool held = hasHeldSale(login().operatorName);
        actHold->setEnabled(!held);
        actRecall->setEnabled(held);
        // The text follows the panel's real state, because the panel can also be hidden from its
        // own menu.
        actBarcodePanel->setText(RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&Z)")
                                                         : QStringLiteral("显示条码输入面板(&Z)"));
    });

    btnKhInfo = plainButton(QStringLiteral("详细信息"), cxTab1);
    btnKhInfo->setMenu(customerDetailMenu(
        btnKhInfo, [this] { showCustomerCard(); }, [this] { return tkh->text(); }));
    buildPaymentRows(cxTab1, p1, QStringLiteral("应收金额："), QStringLiteral("实收金额："),
                     QStringLiteral("同时选择收款账户："), PartnerSide::Customer, btnKhInfo);
    cxPage->addTab(cxTab1, QStringLiteral("商品销售"));

    // Pending tab
    cxTab2 = new QWidget(cxPage);
    auto* p2 = new QVBoxLayout(cxTab2);
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), cxTab2);
    btn_Check = plainButton(QStringLiteral("审核数据"), cxTab2);
    btn_Dele = plainButton(QStringLiteral("删除单据"), cxTab2);
    btn_Prin = plainButton(QStringLiteral("打印"), cxTab2);
    btn_Export = plainButton(QStringLiteral("导出"), cxTab2);
    btn_Exit = plainButton(QStringLiteral("退出"), cxTab2);
    toolRow(p2, {btn_ChaKan, btn_Check, btn_Dele, btn_Export, btn_Prin, btn_Exit});
    pending_ = pendingSearch(cxTab2, p2, QStringLiteral("客户名称："), true);
    RzPanel_Kh2 = new QFrame(cxTab2);
    RzPanel_Kh2->setFrameShape(QFrame::StyledPanel);
    auto* k2 = new QVBoxLayout(RzPanel_Kh2);
    cxGrid4 = new Grid(RzPanel_Kh2);
    cxGrid4->setColumns({cols::text("kh_sn", "编号", 70), cols::text("kh_name", "客户名称", 180),
                         cols::text("kh_lxr", "联系人", 80), cols::text("kh_tele", "联系电话", 110),
                         cols::text("kh_address", "联系地址", 200), cols::hidden("kh_jm")});
    // kh_jm is a hidden column and is still searched.
    cxGrid4->setFilterFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                              QStringLiteral("kh_tele"), QStringLiteral("kh_address")});
    k2->addWidget(cxGrid4);
    auto* k2Row = new QHBoxLayout;
    chkAllKh = new QCheckBox(QStringLiteral("查询全部客户"), RzPanel_Kh2);
    chkListedKh = new QCheckBox(QStringLiteral("查询当前列表中的客户"), RzPanel_Kh2);
    k2Row->addWidget(chkAllKh);
    k2Row->addWidget(chkListedKh);
    k2Row->addStretch();
    btnKh2OK = plainButton(QStringLiteral("确定(F5)"), RzPanel_Kh2);
    btnKh2Exit = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Kh2);
    k2Row->addWidget(btnKh2OK);
    k2Row->addWidget(btnKh2Exit);
    k2->addLayout(k2Row);
    RzPanel_Kh2->setMinimumHeight(200);
    RzPanel_Kh2->hide();
    p2->addWidget(RzPanel_Kh2);
    cxGrid2 = pendingDocumentGrid(cxTab2, PartnerSide::Customer);
    QMenu* pm = cxGrid2->contextMenu();
    pm->addAction(QStringLiteral("单据审核(&W)"), this, [this] { btnCheckClick(); });
    pm->addAction(QStringLiteral("查看单据(&X)"), this, [this] { btnChaKanClick(); });
    pm->addAction(QStringLiteral("删除单据(&Y)"), this, [this] { btnDeleClick(); });
    pm->addAction(QStringLiteral("打印(&Z)"), this, [this] { printPendingList(); });
    p2->addWidget(cxGrid2, 3);
    // From here on this local hides the lineTools() function that built the buttons of the entry
    // tab.
    auto* lineTools = new QHBoxLayout;
    ghsname = new QLabel(cxTab2);
    look::inform(ghsname, true);
    lineTools->addWidget(ghsname);
    lineTools->addStretch();
    btnAdd = plainButton(QStringLiteral("新增商品"), cxTab2);
    btnTab2Modi = plainButton(QStringLiteral("修改商品"), cxTab2);
    btnDele = plainButton(QStringLiteral("删除商品"), cxTab2);
    for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele}) lineTools->addWidget(b);
    p2->addLayout(lineTools);
    cxGrid3 = pendingLineGrid(cxTab2);
    QMenu* lm = cxGrid3->contextMenu();
    QAction* lAdd = lm->addAction(QStringLiteral("增加商品(&X)"), this, [this] { btnAddPendingClick(); });
    QAction* lModi = lm->addAction(QStringLiteral("修改商品(&Y)"), this, [this] { btnTab2ModiClick(); });
    QAction* lDel = lm->addAction(QStringLiteral("删除商品(&Z)"), this, [this] { btnDeleLineClick(); });
    // loadPendingLines sets the three buttons alike, so btnAdd can speak for all three menu
    // entries.
    connect(lm, &QMenu::aboutToShow, this, [=, this] {
        for (QAction* a : {lAdd, lModi, lDel}) a->setEnabled(btnAdd->isEnabled());
    });
    p2->addWidget(cxGrid3, 2);
    auto* note = new QLabel(QStringLiteral("说明：“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。"
                                           "“已审核”的单据会影响帐务，且不允许修改。"),
                            cxTab2);
    note->setWordWrap(true);
    p2->addWidget(note);
    cxPage->addTab(cxTab2, QStringLiteral("待审核销售单"));

    connect(btnOK, &QPushButton::clicked, this, &SaleWindow::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnAddOld, &QPushButton::clicked, this, &SaleWindow::btnAddOldClick);
    connect(btnModi, &QPushButton::clicked, this, &SaleWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &SaleWindow::btnDelClick);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    // A scan may add nothing, so the row counts before and after decide whether the edit dialog
    // opens. tSptmEnter leaves the new line current, and that is the row btnModiClick then opens.
    connect(tSptm, &QLineEdit::returnPressed, this, [this, openAfterScan] {
        const int before = cxGrid->rowCount();
        tSptmEnter();
        if (openAfterScan->isChecked() && cxGrid->rowCount() > before) btnModiClick();
    });
    connect(btnSeleGhs, &QPushButton::clicked, this, &SaleWindow::showKhPanel);
    connect(RzPanelKh, &PartnerPanel::chosen, this, &SaleWindow::customerChosen);
    connect(btnSearch2, &QPushButton::clicked, this, &SaleWindow::btnSearch2Click);
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { loadPendingLines(); });
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this](int) { btnChaKanClick(); });
    connect(btn_Check, &QPushButton::clicked, this, &SaleWindow::btnCheckClick);
    connect(btn_Dele, &QPushButton::clicked, this, &SaleWindow::btnDeleClick);
    connect(btn_ChaKan, &QPushButton::clicked, this, &SaleWindow::btnChaKanClick);
    connect(btn_Prin, &QPushButton::clicked, this, &SaleWindow::printPendingList);
    connect(btn_Export, &QPushButton::clicked, this, [this] { cxGrid2->exportWithDialog(); });
    pm->addAction(QStringLiteral("导出Excel表(&E)"), this, [this] { cxGrid2->exportWithDialog(); });
    connect(btnSearchGhs, &QPushButton::clicked, this, &SaleWindow::showPendingCustomers);
    // textEdited reports typing and not setText(). Choosing a customer writes the name into this
    // box, and with textChanged that would open the customer list again.
    connect(tGhsName, &QLineEdit::textEdited, this, [this] { showPendingCustomers(); });
    connect(btnKh2OK, &QPushButton::clicked, this, &SaleWindow::choosePendingCustomer);
    connect(cxGrid4, &Grid::rowDoubleClicked, this, [this](int) { choosePendingCustomer(); });
    connect(btnKh2Exit, &QPushButton::clicked, RzPanel_Kh2, &QWidget::hide);
    for (QCheckBox* c : {chkAllKh, chkListedKh}) {
        // clicked is sent for the user's click and not for setChecked(), so showPendingCustomers
        // can untick both boxes without starting a search. `c` is captured by value because it
        // changes with the loop.
        connect(c, &QCheckBox::clicked, this, [this, c] {
            tGhsName->setText(c == chkAllKh ? kAllCustomers : kListedCustomers);
            RzPanel_Kh2->hide();
            btnSearch2Click();
        });
    }
    connect(btnAdd, &QPushButton::clicked, this, &SaleWindow::btnAddPendingClick);
    connect(btnTab2Modi, &QPushButton::clicked, this, &SaleWindow::btnTab2ModiClick);
    connect(btnDele, &QPushButton::clicked, this, &SaleWindow::btnDeleLineClick);
    // The receiving account is chosen while the received amount is typed.
    pay.offerAccountWhilePaying({tkh, comCk, comUser, tnote, cxGrid});
}

// Opens the sale window first and, from its setup, the line dialog on top of the request. The
// confirmed line comes back through handOver into this window, and handOver answers true so that
// the line dialog can close.
bool SaleWindow::openForQuotation(const QString& goodsSn, qint64 quotationId) {
    WindowRegistry::open<SaleWindow>(QStringLiteral("TF_Spxs"), [&](SaleWindow& w) {
        SaleLineRequest r;
        r.purpose = SaleLineRequest::Quotation;
        r.goodsSn = goodsSn;
        r.quotationId = quotationId;
        r.handOver = [&w](const DraftLine& line) {
            w.handOverLine(line);
            return true;
        };
        SaleLineAddDialog::open(r);
    });
    return true;
}

// Number and name are set together. customerSn_ is what form() saves; the text in the box is for
// display, printing and the customer views.
void SaleWindow::setCustomer(const QString& sn, const QString& name) {
    customerSn_ = sn;
    tkh->setText(name);
}

// Puts the window in its state for a new sale: entry tab in front, panels closed, default
// customer. The pending list is read again here, since a sale just saved as pending belongs in it.
// The focus is set last, so that none of the earlier steps can take it from the barcode box.
void SaleWindow::startDocument() {
    Filling filling(this);
    resetHeader();
    cxPage->setCurrentWidget(cxTab1);
    RzPanelKh->hide();
    RzPanel_Yhzh->hide();
    setCustomer(getDefaultKhSn(), getDefaultKhName());
    RzPanel_Kh1->hide();
    RzPanelKh->reload();
    btnSearch2Click();
    tSptm->setFocus();
}

// The rows must be set first: the button state and the payment row both look at the grid's row
// count.
void SaleWindow::refreshLines() {
    cxGrid->setRows(draft().lines());
    setLineButtons();
    updateBottomJe();
}

void SaleWindow::setLineButtons() { tools.showForLines(cxGrid->rowCount() > 0); }

// The received amount starts equal to the receivable after every change of lines.
void SaleWindow::updateBottomJe() { pay.showDue(draft().totals().amount, cxGrid->rowCount() > 0); }

// The customer comes from customerSn_ and not from the text in the customer box.
SaleForm SaleWindow::form() const {
    SaleForm f = entryForm<SaleForm>(&SaleForm::received);
    f.customerSn = customerSn_;
    return f;
}

// The header that saleInput builds is dropped here, as the call is made for its checks. post()
// builds it again once the answer is known.
void SaleWindow::checkInput() { saleInput(form()); }

// The difference between the draft's amount and the received money is worked out before the dialog
// opens and captured by value. The callback is the step that settles it: with no difference it
// passes at once, otherwise it asks how to treat the rest, and an empty mode means no choice was
// made and returns false.
DocumentWindow::SaveAnswer SaleWindow::askSave() {
    const double difference = saleDifference(draft().totals().amount, form().received);
    return DocumentSaveDialog::ask(
        {.name = QStringLiteral("TF_Spxs_Save"),
         .postQuestion =
             QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！"),
         .holdQuestion = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\n\n处于“未审核”状态的销售单，"
                                        "可以在“待审核销\n\n售单”面板中，进行修改及审核操作！"),
         .difference = [difference](SaveAnswer& a) {
             if (difference == 0) return true;
             const SaleDifferenceDialog::Answer d = SaleDifferenceDialog::ask(difference);
             a.differenceMode = d.differenceMode;
             a.reminderDate = d.reminderDate;
             return !a.differenceMode.isEmpty();
         }});
}

// The answer's mode and reminder date have to be in the form before saleInput turns it into a
// header. Any choice other than Post leaves the sale pending.
void SaleWindow::post(const SaveAnswer& answer) {
    SaleForm f = form();
    f.differenceMode = answer.differenceMode;
    f.reminderDate = answer.reminderDate;
    const SaleHeader sale = saleInput(f);
    if (answer.choice == SaveAnswer::Post)
        postSale(draft(), sale, login());
    else
        savePendingSale(draft(), sale, login());
}

// Returns a function that prints later, so what it needs from the entry tab is copied now; the
// boxes and the draft may hold something else by then. For a posted sale, lines and receivable are
// read again by number at printing time, while a pending one uses the copies taken here.
DocumentWindow::SavedPrint SaleWindow::savedPrint(const SaveAnswer& answer) {
    const QString number = this->number();
    const bool audited = answer.choice == SaveAnswer::Post;
    // A pending save takes the lines out of the line table: they are read now.
    const Rows lines = saleLines(number, login().operatorName);
    const double receivable = draft().totals().amount;
    const double received = tssje->value();
    const QString customer = tkh->text().trimmed();
    const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    return [=, this](int copies) {
        Report report;
        if (!report.load(QStringLiteral("spxs"))) return;
        fillReport(report, audited ? saleLines(number) : lines, customer,
                   audited ? postedSaleReceivable(number) : receivable, received, date);
        report.print(copies);
    };
}

// While the customer panel is open, this button and F5 take the customer and save nothing; a
// second press is needed to save.
void SaleWindow::btnOKClick() {
    if (RzPanelKh->isVisible()) {
        chooseCustomer();
        return;
    }
    save();
}

// Turns a scan into a line of one piece at the goods' default price. It goes straight into the
// draft, without the line dialog and its questions on price and stock. Nothing happens when the
// scan yields no goods, and a line the draft turns down leaves the grid as it was.
void SaleWindow::tSptmEnter() {
    const QString sn = scannedGoods(tSptm);
    if (sn.isEmpty()) return;
    const double base = saleGoods(sn).retailPrice;
    DraftLine line;
    line.goodsSn = sn;
    line.price = defaultSalePrice(sn, base);
    line.quantity = 1;
    if (!attempt([&] { draft().add(line); })) return;
    refreshLines();
    // Relies on the draft listing the new line last. The scan handler in the constructor may open
    // this row for editing.
    cxGrid->setCurrentRow(cxGrid->rowCount() - 1);
}

// The grid is redrawn from the callback once lines were added and again when openFor() returns, so
// it is right whether or not that call waits for the dialog.
void SaleWindow::importFromExcel() {
    SaleImportDialog::openFor(target(), [this] { refreshLines(); });
    refreshLines();
}

void SaleWindow::importFromReceipt() {
    // `false` marks the target as a sale and not a transfer sale.
    SaleReceiptImportDialog::importInto(target(), false, [this] { refreshLines(); });
    refreshLines();
}

// A warehouse is needed before the picker can open, because its lists and costs depend on it.
void SaleWindow::btnAddOldClick() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const int before = cxGrid->rowCount();
    SaleGoodsPicker::pickFor(target());
    refreshLines();
    // A changed row count means the pick brought lines, and the focus then moves on to the next
    // field to fill in.
    if (cxGrid->rowCount() != before) comUser->setFocus();
}

void SaleWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    // The line is named by its id and not by its row number, which depends on what the grid shows.
    SaleLineEditDialog::openEntryLine(target(), cxGrid->currentText(QStringLiteral("id")).toLongLong());
    refreshLines();
}

void SaleWindow::btnDelClick() { deleteCurrentLine(cxGrid); }

// No is the preset answer, since going on wipes what was held before. The grid is redrawn even
// when holding fails: it shows the draft, in whatever state that now is.
void SaleWindow::holdLines() {
    const QString op = login().operatorName;
    if (anyHeldSale() &&
        !msg::ask(QStringLiteral("暂存本单数据会清除上一次暂存的单据信息，确定要暂存本单据数据吗？"), msg::Answer::No))
        return;
    attempt([&] { holdSale(draft()); });
    refreshLines();
}

void SaleWindow::recallLines() {
    attempt([&] { recallHeldSale(draft()); });
    refreshLines();
}

// Closes the account list first, so that the two panels do not take up room together, and opens
// the customer list on the current customer.
void SaleWindow::showKhPanel() {
    RzPanel_Yhzh->hide();
    RzPanelKh->open(customerSn_);
}

void SaleWindow::chooseCustomer() { RzPanelKh->choose(); }

// For the default customer an empty number goes to the account display; any other customer is
// passed on by number.
void SaleWindow::customerChosen(const QString& sn, const QString& name) {
    setCustomer(sn, name);
    account.showPartner(sn != getDefaultKhSn() ? sn : QString());
}

void SaleWindow::addCustomer(bool takeIt) { RzPanelKh->addPartner(takeIt); }

void SaleWindow::modifyCustomer() { RzPanelKh->modifyPartner(); }

void SaleWindow::showCustomerCard() { SaleCustomerDialog::showFor(customerSn_, true); }

void SaleWindow::openForCustomer(CustomerView view, const QString& caption) {
    // The qualifier is needed: without jxc:: the name finds this member, which takes two
    // arguments, and the call would not compile.
    jxc::openForCustomer(view, caption, tkh->text());
}

// Shared by printing the draft and printing after a save, so lines, amounts, name and date come in
// as parameters. The contact fields are looked up here by the customer's number.
void SaleWindow::fillReport(Report& report, const Rows& lines, const QString& customer, double receivable,
                            double received, const QString& date) {
    setDocumentVariables(report, date);
    report.setVariable(QStringLiteral("khName"), customer);
    const Rows k = customerRow(customerSn_);
    report.setVariable(QStringLiteral("khLxr"), k.text(0, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), k.text(0, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), k.text(0, QStringLiteral("kh_address")));
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(receivable)));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(received, 2)));
    report.setLines(lines);
}

// 0 copies means preview. The print variables are filled from the draft and the boxes as they
// stand, so an unsaved sale can be printed too; the line buttons are set again after a real print
// and not after a preview.
bool SaleWindow::printDj(int copies) {
    const bool printed = printDraft(
        [this](Report& report) {
            fillReport(report, draft().lines(), tkh->text().trimmed(), draft().totals().amount, tssje->value(),
                       dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
        },
        copies);
    if (copies > 0) setLineButtons();
    return printed;
}

bool SaleWindow::previewDj() { return printDj(0); }

// ---- pending tab ----------------------------------------------------------------------------

QString SaleWindow::currentPendingNumber() const { return chosenPendingNumber(cxGrid2); }

// Reloads the list while keeping the user's place. The current number has to be read before
// setRows() replaces the rows. With A, B, C listed and C current, a reload giving A, C selects row
// 1; if C is gone, row 0 is selected, and an empty list selects nothing.
void SaleWindow::btnSearch2Click() {
    QString customer = filterText(tGhsName->text().trimmed());
    if (customer == kAllCustomers || customer == kListedCustomers) customer.clear();
    const QString key = filterText(tchkKey->text().trimmed());
    const QString before = currentPendingNumber();
    cxGrid2->setRows(pendingSales(customer, key));
    int row = cxGrid2->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < cxGrid2->rowCount(); ++r)
        if (cxGrid2->text(r, QStringLiteral("gl_djh")) == before) row = r;
    if (row >= 0) cxGrid2->setCurrentRow(row);
    // Called directly as well, because the grid need not report a row change when the row number
    // stays the same or the list is empty, and the lines would then be out of date.
    loadPendingLines();
}

void SaleWindow::showPendingCustomers() {
    cxGrid4->setRows(customers());
    // The list is what the box says: every customer for 全部客户 and 当前列表中的客户.
    const QString key = tGhsName->text().trimmed();
    cxGrid4->setQuickFilter(key == kAllCustomers || key == kListedCustomers ? QString() : key);
    for (QCheckBox* c : {chkAllKh, chkListedKh}) c->setChecked(false);
    RzPanel_Kh2->show();
}

// The name must be in the box before the search, which reads its filter from there.
void SaleWindow::choosePendingCustomer() {
    if (cxGrid4->currentRow() < 0) return;
    tGhsName->setText(cxGrid4->currentText(QStringLiteral("kh_name")));
    RzPanel_Kh2->hide();
    btnSearch2Click();
}

// The name label is cleared first, so it cannot keep the previous customer when no document is
// selected. The three line buttons are off without a document and also for a document without
// lines.
void SaleWindow::loadPendingLines() {
    const QString n = currentPendingNumber();
    ghsname->clear();
    if (n.isEmpty()) {
        for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele}) b->setEnabled(false);
        cxGrid3->clear();
        return;
    }
    ghsname->setText(cxGrid2->currentText(QStringLiteral("kh_name")));
    cxGrid3->setRows(pendingSaleLines(n));
    const bool lines = cxGrid3->rowCount() > 0;
    for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele}) b->setEnabled(lines);
}

// Number and shown row are read once at the start, because the reload before the audit may move
// the selection; the audit dialog still gets the document the user chose. The last reload runs
// even when the check failed, so that the list catches up with what is stored.
void SaleWindow::btnCheckClick() {
    const QString n = currentPendingNumber();
    if (n.isEmpty()) return;
    // The dialog shows the pending sale the row shows, or none.
    const qint64 shown = chosenPendingRow(cxGrid2);
    if (attempt([&] { requireShownPending(n, shown); })) {
        // Another program may have changed the document: the list shows it as the dialog reads it.
        btnSearch2Click();
        PendingSaleAuditDialog::audit(n, shown);
    }
    btnSearch2Click();
}

void SaleWindow::btnDeleClick() {
    if (currentPendingNumber().isEmpty()) {
        cxGrid3->clear();
        return;
    }
    // The identity of the row shown goes along with the number, so deletePendingSale can tell
    // whether it is still the document the user saw.
    deleteChosenPending(cxGrid2, [](const QString& n, qint64 shown) { deletePendingSale(n, shown); });
    btnSearch2Click();
}

// Reloads when a line was really deleted; a declined or failed deletion leaves list and selection
// alone.
void SaleWindow::btnDeleLineClick() {
    if (deleteChosenPendingLine(cxGrid2, cxGrid3, [](const QString& n, qint64 id) { deletePendingSaleLine(n, id); }))
        btnSearch2Click();
}

// The number is taken before the dialog opens. Changing a line changes what the sale is worth, so
// its receivable is worked out again before the list is read, or the list would show the old
// amount.
void SaleWindow::btnTab2ModiClick() {
    const QString n = currentPendingNumber();
    if (n.isEmpty() || cxGrid3->currentRow() < 0) return;
    SaleLineEditDialog::openPendingLine(cxGrid3->currentText(QStringLiteral("id")).toLongLong());
    attempt([&] { updatePendingReceivable(n); });
    btnSearch2Click();
}

void SaleWindow::btnAddPendingClick() {
    const QString n = currentPendingNumber();
    if (n.isEmpty()) return;
    // The pending sale's own warehouse and customer (kept in ghs_sn), not those of the sale being entered.
    const Rows h = pendingSaleHeader(n);
    SaleGoodsPicker::pickForPending(n, h.text(0, QStringLiteral("ck_sn")), h.text(0, QStringLiteral("ghs_sn")));
    btnSearch2Click();
}

// Previews the chosen pending sale and returns false when none is chosen or the report form cannot
// be loaded.
bool SaleWindow::btnChaKanClick() {
    const QString n = currentPendingNumber();
    if (n.isEmpty()) return false;
    Report report;
    if (!report.load(QStringLiteral("spxs"))) return false;
    const Rows lines = pendingSalePrintLines(n);
    const Rows h = pendingSaleHeader(n);
    // The pending sale's own header fills the document, not the sale being entered.
    const LoginState& s = login();
    // The variables are set one by one, since fillReport() takes its customer from the sale being
    // entered.
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    report.setVariable(QStringLiteral("khName"), h.text(0, QStringLiteral("kh_name")));
    report.setVariable(QStringLiteral("khLxr"), h.text(0, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), h.text(0, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), h.text(0, QStringLiteral("kh_address")));
    report.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("sh_rq")));
    report.setVariable(QStringLiteral("Note"), h.text(0, QStringLiteral("sh_note")));
    report.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(h.number(0, QStringLiteral("sh_yfje")))));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(h.number(0, QStringLiteral("sh_sfje")), 2)));
    report.setLines(lines);
    return report.preview();
}

bool SaleWindow::printPendingList() {
    if (cxGrid2->rowCount() == 0) return false;
    report::ListParts parts;
    parts.before = QStringLiteral("<html><body><h2 align=\"center\">销售审核单据清单</h2><p>打印时间：") +
                   Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("</p>");
    parts.tableTag = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    // Fields and captions are paired by position, ten of each. Adding a column means changing both
    // lists and the footer row, whose cells are laid out for ten columns.
    const QStringList fields{"gl_djh",  "sh_rq",  "kh_name", "ck_name", "sh_yfje",
                             "sh_sfje", "u_name", "a_name",  "status",  "gl_djh2"};
    const QStringList captions{"单据号",   "开单日期", "客户名称", "仓库", "应收金额",
                               "实收金额", "经办人",   "操作员",   "状态", "原始单号"};
    parts.headRows = QStringLiteral("<tr>");
    for (const QString& c : captions) parts.headRows += QStringLiteral("<th>") + c + QStringLiteral("</th>");
    parts.headRows += QStringLiteral("</tr>");
    const Grid* g = cxGrid2;
    parts.lines = g->rowCount();
    // The texts are escaped so that a name containing < or & cannot break the table. The field
    // list is captured by value because it is a local.
    parts.line = [g, fields](int r) {
        QString html = QStringLiteral("<tr>");
        for (const QString& f : fields)
            html += QStringLiteral("<td>") + g->text(r, f).toHtmlEscaped() + QStringLiteral("</td>");
        return html + QStringLiteral("</tr>");
    };
    // Sums receivable and received from the same grid texts the rows print. The cells add up to
    // the ten columns: one for the caption, three empty, two sums and one spanning four.
    parts.footRows = [g] {
        double yf = 0, sf = 0;
        for (int r = 0; r < g->rowCount(); ++r) {
            yf += toNumber(g->text(r, QStringLiteral("sh_yfje")));
            sf += toNumber(g->text(r, QStringLiteral("sh_sfje")));
        }
        return QStringLiteral("<tr><td>合计</td><td></td><td></td><td></td><td>") + moneyFixed(yf) +
               QStringLiteral("</td><td>") + moneyFixed(sf) + QStringLiteral("</td><td colspan=\"4\">共") +
               QString::number(g->rowCount()) + QStringLiteral("条</td></tr>");
    };
    parts.after = [] { return QStringLiteral("</body></html>"); };
    return report::previewPages(report::listPages(std::move(parts), true), QStringLiteral("销售审核单据清单"));
}

// The same key does different things on the two tabs and while a customer list is open. The keys
// handled here return true even when there is nothing to do, so F8 on the pending tab is used up
// without effect; other keys go to the base class.
bool SaleWindow::FormKeyDown(QKeyEvent* event) {
    const bool entry = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F5:
            if (entry)
                btnOKClick();
            else if (RzPanel_Kh2->isVisible())
                choosePendingCustomer();
            return true;
        case Qt::Key_F2:
            if (!entry)
                btnSearch2Click();
            else if (RzPanelKh->isVisible())
                RzPanelKh->tkey->setFocus();
            else
                btnAddOldClick();
            return true;
        case Qt::Key_F8:
            if (entry) addCustomer(false);
            return true;
        case Qt::Key_F9:
            if (entry && RzPanelKh->isVisible()) modifyCustomer();
            return true;
        case Qt::Key_Escape:
            // Escape closes one thing at a time: first the customer panel if it takes the key,
            // then the customer list of the pending tab, and the window when neither is open.
            if (RzPanelKh->handleKey(Qt::Key_Escape)) return true;
            if (RzPanel_Kh2->isVisible()) {
                RzPanel_Kh2->hide();
                return true;
            }
            close();
            return true;
        default:
            return DocumentWindow::FormKeyDown(event);
    }
}

// The base class runs first because it may leave the window open; whether it is hidden afterwards
// tells if the held sale can be dropped.
void SaleWindow::reject() {
    DocumentWindow::reject();
    // Closed for good: the operator's held sale goes with the window; other operators keep theirs.
    if (isHidden()) attempt([] { discardHeldSales(login().operatorName); });
}

}  // namespace jxc
