/*
 * Runs the purchase receipt window, with one tab for entering a receipt and one for receipts still
 * waiting for audit. Lines go into the draft, whether scanned, picked, imported or handed over
 * from a quotation, and refreshLines() then reads them back into the grid and updates buttons and
 * amount due. Saving passes through checkInput(), askSave() and post(), which either posts the
 * draft or stores it as pending. On the pending tab the chosen row's document number drives the
 * lines shown and the commands, and btnSearch2Click() reloads the list after changes. The supplier
 * is held twice, as the name in tghs and the key in supplierSn_, and both must change together.
 */
#include "purchasing/ReceiptWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/purchasing/QuotationService.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/PartnerDetails.h"
#include "purchasing/PaymentDifferenceDialog.h"
#include "purchasing/ReceiptAuditDialog.h"
#include "purchasing/ReceiptGoodsPicker.h"
#include "purchasing/ReceiptImportDialog.h"
#include "purchasing/ReceiptLines.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/PartnerPanel.h"
#include "ui/Report.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Captions that may stand in the supplier filter of the pending tab. btnSearch2Click() treats both
// as no supplier filter.
const QString kAllSuppliers = QStringLiteral("全部供货商");
const QString kListedSuppliers = QStringLiteral("当前供货商");

}  // namespace

// Builds both tabs first and connects the signals last, since the connections need the widgets the
// helpers create. The document kind is dereferenced at once, so the prefix CJ must be a known
// kind.
ReceiptWindow::ReceiptWindow(QWidget* parent) : DocumentWindow(*docKindByPrefix(QStringLiteral("CJ")), parent) {
    setWindowTitle(QStringLiteral("采购进货"));
    resize(980, 640);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    // Entry tab
    cxTab1 = new QWidget(cxPage);
    auto* p1 = new QVBoxLayout(cxTab1);
    btnAddNew = plainButton(QStringLiteral("新商品添加(F9)"), cxTab1);
    btnInOut = plainButton(QStringLiteral("导入、导出"), cxTab1);
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* inOutMenu = new QMenu(btnInOut);
    inOutMenu->addAction(QStringLiteral("从Excel导入采购进货单(&E)"), this, [this] { importFromExcel(); });
    inOutMenu->addAction(QStringLiteral("导出采购进货单到Excel(&X)"), this, [this] { cxGrid->exportWithDialog(); });
    btnInOut->setMenu(inOutMenu);
    btnInOut->hide();
    tools =
        lineTools(cxTab1, p1, {.add = QStringLiteral("老商品添加(F2)"), .afterAdd = {btnAddNew}, .atEnd = {btnInOut}});
    // Print and preview share one path: printDj(1) prints one copy, and previewDj() calls
    // printDj(0).
    addPrintActions(
        tools.printMenu, this, [this] { printDj(1); }, [this] { previewDj(); });
    buildHeader(cxTab1, p1,
                {.partner = QStringLiteral("供货商："),
                 .warehouse = QStringLiteral("收货仓库："),
                 .date = QStringLiteral("收货日期：")},
                StaffDuty::Purchase);
    tghs->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));

    // Supplier panel: shown while a supplier is being chosen.
    RzPanelGhs = new PartnerPanel(
        PartnerKind::Supplier, [] { return recentSuppliers(); }, cxTab1, 0);
    gridGhs = RzPanelGhs->grid;
    p1->addWidget(RzPanelGhs);

    barcode = barcodeBar(cxTab1, p1);
    cxGrid = new Grid(cxTab1);
    // The hidden id column holds the draft line's key, which btnModiClick() reads to open the
    // right line.
    cxGrid->setColumns({cols::text("g_name", "商品名称", 220, true), cols::text("dw_name", "单位", 50),
                        cols::text("gg_name", "规格型号", 150), cols::text("color_name", "颜色", 60),
                        amountColumn("jh_dj", "单价"), cols::quantity("jh_sl"), amountColumn("jh_zje", "总金额", true),
                        cols::hidden("id"), cols::hidden("g_sn")});
    p1->addWidget(cxGrid, 1);

    btnDetail = plainButton(QStringLiteral("详细信息"), cxTab1);
    auto* detailMenu = new QMenu(btnDetail);
    detailMenu->addAction(QStringLiteral("供货商详细信息(&V)"), this, [this] { showSupplierDetails(); });
    // This entry and the payment entry below open the same account view; the flag selects between
    // them.
    detailMenu->addAction(QStringLiteral("供货商往来帐务(&W)"), this,
                          [this] { open::supplierAccount(tghs->text(), false); });
    detailMenu->addAction(QStringLiteral("我方付款明细(&Z)"), this,
                          [this] { open::supplierAccount(tghs->text(), true); });
    btnDetail->setMenu(detailMenu);
    buildPaymentRows(cxTab1, p1, QStringLiteral("应付金额："), QStringLiteral("实付金额："),
                     QStringLiteral("同时选择付款账户："), PartnerSide::Supplier, btnDetail);
    cxPage->addTab(cxTab1, QStringLiteral("采购进货"));

    // Pending tab
    cxTab2 = new QWidget(cxPage);
    auto* p2 = new QVBoxLayout(cxTab2);
    btnModiGoods2 = plainButton(QStringLiteral("修改商品"), cxTab2);
    btnDelGoods2 = plainButton(QStringLiteral("删除商品"), cxTab2);
    btnDelDj = plainButton(QStringLiteral("删除单据"), cxTab2);
    btnView2 = plainButton(QStringLiteral("查看单据"), cxTab2);
    btnCheck = plainButton(QStringLiteral("审核数据"), cxTab2);
    btnExit2 = plainButton(QStringLiteral("退出"), cxTab2);
    toolRow(p2, {btnModiGoods2, btnDelGoods2, btnDelDj, btnView2, btnCheck, btnExit2});
    pending_ = pendingSearch(cxTab2, p2, QStringLiteral("供货商名称："), false);
    cxGrid2 = pendingDocumentGrid(cxTab2, PartnerSide::Supplier);
    p2->addWidget(cxGrid2, 3);
    ghsname = new QLabel(cxTab2);
    p2->addWidget(ghsname);
    cxGrid3 = pendingLineGrid(cxTab2);
    p2->addWidget(cxGrid3, 2);
    auto* note =
        new QLabel(QStringLiteral("说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                                  "“已审核”状态的单据不允许再修改，“待审核”的允许修改。"),
                   cxTab2);
    note->setWordWrap(true);
    p2->addWidget(note);
    cxPage->addTab(cxTab2, QStringLiteral("待审核采购单"));

    // From here on the widgets exist and are wired up. Double-clicking a line edits it, and
    // double-clicking a pending document previews it.
    connect(btnSave, &QPushButton::clicked, this, &ReceiptWindow::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);
    connect(btnAddOld, &QPushButton::clicked, this, &ReceiptWindow::btnAddOldClick);
    connect(btnAddNew, &QPushButton::clicked, this, &ReceiptWindow::btnAddNewClick);
    connect(btnModi, &QPushButton::clicked, this, &ReceiptWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &ReceiptWindow::btnDelClick);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(tSptm, &QLineEdit::returnPressed, this, &ReceiptWindow::tSptmEnter);
    connect(btnSeleGhs, &QPushButton::clicked, this, &ReceiptWindow::showGhsPanel);
    // textEdited is emitted for typing but not for setText(), so filling in the supplier's name
    // from code does not open the panel. The focus returns to the box so that typing can go on
    // while the panel filters.
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) {
        RzPanelGhs->showFiltered(t);
        tghs->setFocus();
    });
    connect(RzPanelGhs, &PartnerPanel::chosen, this, &ReceiptWindow::supplierChosen);
    connect(btnSearch2, &QPushButton::clicked, this, &ReceiptWindow::btnSearch2Click);
    // Moving through the documents reloads the lines below, so cxGrid3 follows the current row of
    // cxGrid2.
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { loadPendingLines(); });
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this](int) { btnView2Click(); });
    connect(btnCheck, &QPushButton::clicked, this, &ReceiptWindow::btnCheckClick);
    connect(btnDelDj, &QPushButton::clicked, this, &ReceiptWindow::btnDelDjClick);
    connect(btnDelGoods2, &QPushButton::clicked, this, &ReceiptWindow::btnDelGoods2Click);
    connect(btnModiGoods2, &QPushButton::clicked, this, &ReceiptWindow::btnModiGoods2Click);
    connect(btnView2, &QPushButton::clicked, this, &ReceiptWindow::btnView2Click);
    // The paying account is chosen while the paid amount is typed.
    pay.offerAccountWhilePaying({tghs, comCk, comUser, tnote, cxGrid});
}

// Brings the window to the start of a new receipt: entry tab in front, panels closed, default
// supplier filled in and the pending list reloaded. The filling guard lives until the method
// returns and so covers all these steps.
void ReceiptWindow::startDocument() {
    Filling filling(this);
    resetHeader();
    RzPanel_Tm->show();
    cxPage->setCurrentWidget(cxTab1);
    RzPanelGhs->hide();
    RzPanel_Yhzh->hide();
    // Name and key of the default supplier are set as a pair: the name is for the operator, while
    // form() takes the key.
    tghs->setText(getDefaultGhsName());
    supplierSn_ = getDefaultGhsSn();
    RzPanel_Ghs1->hide();
    RzPanelGhs->reload();
    btnSearch2Click();
    // The focus is set last, so that scanning can start at once.
    tSptm->setFocus();
}

// Reads the lines again after the draft may have changed. The rows must be set first, because the
// buttons and the amount due both depend on the grid's row count.
void ReceiptWindow::refreshLines() {
    cxGrid->setRows(receiptEntryLines(number(), login().operatorName));
    setLineButtons();
    updateBottomJe();
}

void ReceiptWindow::setLineButtons() { tools.showForLines(cxGrid->rowCount() > 0); }

// The amount due comes from the draft's totals and not from adding up the grid; the grid just
// tells whether there are lines.
void ReceiptWindow::updateBottomJe() { pay.showDue(draft().totals().amount, cxGrid->rowCount() > 0); }

// Adds the supplier's key to the fields gathered by the shared entryForm(). Checking, asking and
// posting all read the entry through this method, so a new field belongs here.
ReceiptForm ReceiptWindow::form() const {
    ReceiptForm f = entryForm<ReceiptForm>(&ReceiptForm::paid);
    f.supplierSn = supplierSn_;
    return f;
}

// The Receipt returned is dropped because the call serves as a check. post() builds it again once
// the difference mode is known.
void ReceiptWindow::checkInput() { receiptInput(form()); }

// Puts the save question. The amounts are read before the dialog opens and copied into the
// callback, which does not go back to the input fields.
DocumentWindow::SaveAnswer ReceiptWindow::askSave() {
    const double payable = draft().totals().amount;
    const double paid = form().paid;
    return DocumentSaveDialog::ask(
        {.name = QStringLiteral("TF_Cgjh_Save"),
         .postQuestion = QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！\n\n"
                                        "或者在系统设置中启用单据审核功能！"),
         .holdQuestion = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\n\n处于“未审核”状态的采购单，"
                                        "可以在“待审核采\n\n购单(订单)”面板中，进行修改及审核操作！"),
         .difference = [payable, paid](SaveAnswer& a) {
             // With 500 payable and 450 paid the difference is 50, so the operator is asked how to
             // book it. With 500 or more paid it is zero or negative, and differenceMode is left
             // as it was.
             const double difference = -amountDifference(paid, payable);  // payable - paid
             if (difference <= 0) return true;
             a.differenceMode = PaymentDifferenceDialog::ask(moneyText(difference));
             // An empty mode means the difference question was cancelled; false reports that, so
             // the save does not go on without a way to book the shortfall.
             return !a.differenceMode.isEmpty();
         }});
}

// Reads the form once more and adds the chosen difference mode before building the Receipt. Any
// choice other than Post is stored as pending, so a cancelled answer must not get here.
void ReceiptWindow::post(const SaveAnswer& answer) {
    ReceiptForm f = form();
    f.differenceMode = answer.differenceMode;
    const Receipt r = receiptInput(f);
    if (answer.choice == SaveAnswer::Post)
        postReceipt(draft(), r, login());
    else
        savePendingReceipt(draft(), r, login());
}

QString ReceiptWindow::savedTip(const SaveAnswer& answer) const {
    return answer.choice == SaveAnswer::Post ? QStringLiteral("采购进货单保存成功！")
                                             : QStringLiteral("采购单已保存为“未审核”状态！");
}

// Collects what the printout needs and returns a function that prints it later. Number, amounts
// and date are copied into that function, so they stay those of this receipt when the window moves
// on to the next.
DocumentWindow::SavedPrint ReceiptWindow::savedPrint(const SaveAnswer& answer) {
    // The local variable hides the method of the same name, hence this->. The returned function
    // uses the copy.
    const QString number = this->number();
    const bool audited = answer.choice == SaveAnswer::Post;
    // A pending save takes the lines out of the line table: they are read now.
    const Rows lines = draft().lines();
    const double payable = draft().totals().amount;
    const double paid = tsfje->value();
    const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    return [=, this](int copies) {
        Report report;
        if (!report.load(QStringLiteral("cgjh"))) return;
        // An audited receipt's lines are fetched by number when printing runs; a pending one uses
        // the rows taken from the draft above.
        fillReport(report, audited ? receiptPrintLines(number) : lines, payable, paid, date);
        report.print(copies);
    };
}

// While the supplier panel is open, the save button and F5 pick the supplier in it. Saving takes a
// second press after the panel has closed.
void ReceiptWindow::btnOKClick() {
    if (RzPanelGhs->isVisible()) {
        chooseSupplier();
        return;
    }
    save();
}

// Adds one piece of the scanned goods at its default purchase price. An empty result from
// scannedGoods() ends the method, and a refused line leaves grid and selection untouched.
void ReceiptWindow::tSptmEnter() {
    const QString sn = scannedGoods(tSptm);
    if (sn.isEmpty()) return;
    DraftLine line;
    line.goodsSn = sn;
    line.price = defaultPurchasePrice(sn, login().cs_cgdj);
    line.quantity = 1;
    if (!runService([&] { draft().add(line); })) return;
    refreshLines();
    // Moves to the last row: with four lines that is row 3, as rows count from 0.
    cxGrid->setCurrentRow(cxGrid->rowCount() - 1);
}

void ReceiptWindow::btnAddOldClick() {
    // The picker works on the draft through target(), not on this grid, so the lines are read
    // again afterwards.
    ReceiptGoodsPicker::openFor(target());
    refreshLines();
}

void ReceiptWindow::btnAddNewClick() {
    // The receipt's target is copied when the command starts and travels with the callback, which
    // opens the line dialog for the goods just created. The request keeps its default purpose, so
    // the line is added to this draft.
    open::newGoods([receipt = target()](const QString& goodsSn, const QString&) {
        ReceiptLineRequest r;
        r.goodsSn = goodsSn;
        r.target = receipt;
        ReceiptLineDialog::open(r);
    });
    refreshLines();
}

void ReceiptWindow::importFromExcel() {
    // The grid is refreshed when the import reports added lines, and once more after the call
    // returns.
    ReceiptImportDialog::openFor(target(), [this] { refreshLines(); });
    refreshLines();
}

// Opens the receipt window and, from its setup callback, the line dialog for a quoted goods. The
// request carries the window's supplier for the quotation page and a callback that brings the
// finished line back.
void ReceiptWindow::openForQuotation(const QString& goodsSn, qint64 quotationId) {
    WindowRegistry::open<ReceiptWindow>(QStringLiteral("TF_Cgjh"), [&](ReceiptWindow& w) {
        ReceiptLineRequest r;
        r.purpose = ReceiptLineRequest::Quotation;
        r.goodsSn = goodsSn;
        r.quotationId = quotationId;
        r.target.partnerSn = w.supplierSn();
        // The callback holds the window by reference, so the window must live until the line is
        // taken or the dialog drops its request.
        r.handOver = [&w](const DraftLine& line) { return w.takeQuotedLine(line); };
        ReceiptLineDialog::open(r);
    });
}

// Takes a quotation's line in one of two ways: an open draft receives it directly, otherwise it is
// stored first and its number is handed over. False means storing was refused, which keeps the
// line dialog open.
bool ReceiptWindow::takeQuotedLine(const DraftLine& line) {
    if (draft().isOpen()) {
        handOverLine(line);
        return true;
    }
    // Stored at once, under a number reserved for the receipt the window starts next.
    QString number;
    if (!runService([&] { number = addQuotedReceiptLine(line.goodsSn, line.price, line.quantity, line.serials, login()); }))
        return false;
    handOverDraft(number);
    return true;
}

QString ReceiptWindow::warehouseSn() const { return comCk->currentCode(); }

void ReceiptWindow::showSupplierDetails() {
    SupplierDetails::openFor(target());
    // Goods quoted in the supplier details can be added to this draft from there, so the grid is
    // read again.
    refreshLines();
}

void ReceiptWindow::btnModiClick() {
    // An empty grid or one without a current row has no id to open.
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    ReceiptEntryLineDialog::open(target(), cxGrid->currentText(QStringLiteral("id")).toLongLong());
    refreshLines();
}

void ReceiptWindow::btnDelClick() { deleteCurrentLine(cxGrid); }

void ReceiptWindow::showGhsPanel() { RzPanelGhs->open(supplierSn_); }

void ReceiptWindow::chooseSupplier() { RzPanelGhs->choose(); }

// Keeps the shown name and the key in step after a choice in the panel. The default supplier is
// passed to the account display as an empty key, any other with its own.
void ReceiptWindow::supplierChosen(const QString& sn, const QString& name) {
    tghs->setText(name);
    supplierSn_ = sn;
    account.showPartner(sn != getDefaultGhsSn() ? sn : QString());
}

// Fills the print layout shared by the draft, a saved receipt and the pending preview. Lines,
// amounts and date are arguments because each of these callers takes them from a different place.
void ReceiptWindow::fillReport(Report& report, const Rows& lines, double payable, double paid, const QString& date) {
    setDocumentVariables(report, date);
    report.setVariable(QStringLiteral("ghsName"), tghs->text().trimmed());
    const Rows g = supplierRecord(supplierSn_);
    report.setVariable(QStringLiteral("ghsLxr"), g.text(0, QStringLiteral("ghs_lxr")));
    report.setVariable(QStringLiteral("ghsTele"), g.text(0, QStringLiteral("ghs_tele")));
    report.setVariable(QStringLiteral("ghsAddress"), g.text(0, QStringLiteral("ghs_address")));
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(payable)));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(paid, 2)));
    report.setLines(lines);
}

// Prints the receipt being entered straight from the draft and the input fields, before anything
// is saved. Zero copies stands for a preview.
bool ReceiptWindow::printDj(int copies) {
    return printDraft(
        [this](Report& report) {
            fillReport(report, draft().lines(), draft().totals().amount, tsfje->value(),
                       dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
        },
        copies);
}

bool ReceiptWindow::previewDj() { return printDj(0); }

QString ReceiptWindow::currentPendingNumber() const { return chosenPendingNumber(cxGrid2); }

// Reloads the pending list with the supplier and keyword filters. It also runs after audits, edits
// and deletions, so it has to keep the operator's place.
void ReceiptWindow::btnSearch2Click() {
    QString supplier = filterText(tGhsName->text().trimmed());
    if (supplier == kAllSuppliers || supplier == kListedSuppliers) supplier.clear();
    const QString key = filterText(tchkKey->text().trimmed());
    // The document chosen stays chosen while the list still holds it.
    const QString before = currentPendingNumber();
    cxGrid2->setRows(pendingReceipts(supplier, key));
    for (int r = 0; r < cxGrid2->rowCount(); ++r)
        if (cxGrid2->text(r, QStringLiteral("gl_djh")) == before) cxGrid2->setCurrentRow(r);
    // Called directly as well as through the row signal, so the lines are reloaded even when the
    // current row number stays the same.
    loadPendingLines();
}

// Shows the lines of the chosen document. Without one, the two line buttons are disabled and the
// lines and supplier name cleared, so nothing of an earlier document stays visible.
void ReceiptWindow::loadPendingLines() {
    const QString n = currentPendingNumber();
    const bool any = !n.isEmpty();
    btnModiGoods2->setEnabled(any);
    btnDelGoods2->setEnabled(any);
    if (!any) {
        cxGrid3->clear();
        ghsname->clear();
        return;
    }
    ghsname->setText(cxGrid2->currentText(QStringLiteral("ghs_name")));
    cxGrid3->setRows(pendingReceiptLines(n));
}

void ReceiptWindow::btnCheckClick() {
    // Number and row id are both taken before the list is reloaded below, as the reload can change
    // the current row; check and dialog then work on the same document.
    const QString n = currentPendingNumber();
    if (n.isEmpty()) return;
    // The dialog shows the pending receipt the row shows, or none.
    const qint64 shown = chosenPendingRow(cxGrid2);
    if (attempt([&] { requireShownPending(n, shown); })) {
        // Another program may have changed the document: the list shows it as the dialog reads it.
        btnSearch2Click();
        ReceiptAuditDialog::open(n, shown);
    }
    // Runs after a refusal too, so that a list that had gone out of date is corrected, and after
    // the dialog, which may have changed the document.
    btnSearch2Click();
}

// The helper passes the number together with the row shown, and the deletion receives both. The
// list is reloaded whatever the outcome.
void ReceiptWindow::btnDelDjClick() {
    deleteChosenPending(cxGrid2, [](const QString& n, qint64 shown) { deletePendingReceipt(n, shown); });
    btnSearch2Click();
}

void ReceiptWindow::btnDelGoods2Click() {
    // The list is reloaded when a line was really deleted; otherwise it stays as it is.
    if (deleteChosenPendingLine(cxGrid2, cxGrid3, [](const QString& n, qint64 id) { deletePendingReceiptLine(n, id); }))
        btnSearch2Click();
}

void ReceiptWindow::btnModiGoods2Click() {
    const QString n = currentPendingNumber();
    if (n.isEmpty() || cxGrid3->currentRow() < 0) return;
    // The line's id is enough: the edit dialog reads receipt number, supplier and warehouse from
    // the row itself.
    ReceiptLineEditDialog::openPendingLine(cxGrid3->currentText(QStringLiteral("id")).toLongLong());
    btnSearch2Click();
}

// Previews the chosen pending receipt with its stored lines, amounts and date. Returns false when
// no document is chosen or the layout cannot be loaded.
bool ReceiptWindow::btnView2Click() {
    const QString n = currentPendingNumber();
    if (n.isEmpty()) return false;
    Report report;
    if (!report.load(QStringLiteral("cgjh"))) return false;
    const Rows lines = pendingReceiptPrintLines(n);
    const Rows h = pendingReceiptHeader(n);
    fillReport(report, lines, h.number(0, QStringLiteral("sh_yfje")), h.number(0, QStringLiteral("sh_sfje")),
               h.text(0, QStringLiteral("sh_rq")));
    return report.preview();
}

// Handles the window's shortcuts by tab. F5 counts as handled on the pending tab too, though it
// does nothing there, while F2 adds existing goods on the entry tab and searches on the other.
bool ReceiptWindow::FormKeyDown(QKeyEvent* event) {
    const bool entry = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F5:
            if (entry) btnOKClick();
            return true;
        case Qt::Key_F2:
            entry ? btnAddOldClick() : btnSearch2Click();
            return true;
        case Qt::Key_F9:
            // With the supplier panel open, or on the pending tab, F9 is left to the base class.
            if (entry && !RzPanelGhs->isVisible()) {
                btnAddNewClick();
                return true;
            }
            break;
        case Qt::Key_Escape:
            // The panel gets Escape first; the window closes when the panel did not use the key.
            if (!RzPanelGhs->handleKey(Qt::Key_Escape)) close();
            return true;
        default:
            break;
    }
    return DocumentWindow::FormKeyDown(event);
}

}  // namespace jxc
