/*
 * Runs the transfer sale window: one tab enters a sale and posts it, the other searches posted
 * sales to view, export or delete them. Entered lines live in the document's draft rather than in
 * the grid, so the dialogs write to the draft and refreshLines() then rereads it and renews
 * buttons and amounts. Saving asks about a payment difference, asks for confirmation, and posts
 * the draft with the form. Viewing and deleting on the query tab both start from the row selected
 * in the grid of the chosen view.
 */
#include "sales/TransferSaleWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/ShopService.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"
#include "engine/sales/TransferSalePosting.h"
#include "engine/sales/TransferSaleQueries.h"
#include "sales/CustomerMenu.h"
#include "sales/SaleCustomerDialog.h"
#include "sales/SaleDifferenceDialog.h"
#include "sales/TransferSaleGoodsPicker.h"
#include "sales/TransferSaleLineDialog.h"
#include "sales/TransferSalePrints.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/PartnerPanel.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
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

namespace {

// Makes a text column that also carries the footer's label. It is used for the first column of
// each query grid, so that the label stands to the left of the sums.
GridColumn counted(const char* field, const char* caption, int width, const char* footer) {
    GridColumn c = cols::text(field, caption, width, true);
    c.footerCaption = QString::fromUtf8(footer);
    return c;
}

}  // namespace

TransferSaleWindow::TransferSaleWindow(QWidget* parent) : DocumentWindow(entryKind(EntryKind::TransferSale), parent) {
    setWindowTitle(QStringLiteral("调货销售"));
    resize(1000, 660);
    const EntryPage entry = entryPage(this);
    cxPage = entry.tabs;
    cxTab1 = entry.page;
    QVBoxLayout* p1 = entry.layout;
    // The caption names F2 because FormKeyDown() binds that key to adding goods on this tab.
    tools = lineTools(cxTab1, p1, {.add = QStringLiteral("商品添加(F2)")});
    tools.printMenu->addAction(QStringLiteral("打印销售单(&W)"), this, [this] { printDj(1); });
    tools.printMenu->addAction(QStringLiteral("预览销售单(&X)"), this, [this] { previewDj(); });
    // The two transfer documents open as previews; among these four entries the first one alone
    // prints directly.
    tools.printMenu->addAction(QStringLiteral("打印调货销售单(&Y)"), this, [this] { previewTransferSale(); });
    tools.printMenu->addAction(QStringLiteral("打印调货单(&Z)"), this, [this] { previewTransfer(); });
    buildHeader(cxTab1, p1,
                {.partner = QStringLiteral("客户名称："),
                 .warehouse = QStringLiteral("出货仓库："),
                 .date = QStringLiteral("出货日期："),
                 .noteChooser = true},
                StaffDuty::Sales);

    RzPanelKh = new PartnerPanel(
        PartnerKind::Customer, [] { return recentCustomers(); }, cxTab1);
    p1->addWidget(RzPanelKh);

    barcode = barcodeBar(cxTab1, p1);
    // The button sits inside the barcode row and hides that row; the context menu's toggle below
    // works on the same panel.
    barcode.row->insertWidget(2, look::hideButton(RzPanel_Tm));

    cxGrid = new Grid(cxTab1);
    // The hidden id and g_sn columns are never shown but must stay: btnModiClick() reads them to
    // tell the edit dialog which line to open.
    cxGrid->setColumns({cols::text("g_name", "商品名称", 200, true), cols::text("dw_name", "单位", 50),
                        cols::text("gg_name", "规格型号", 120), cols::text("color_name", "颜色", 60),
                        cols::text("ghs_name", "供货商", 130), amountColumn("ls_dhdj", "调货单价"),
                        amountColumn("ls_dj", "销售单价"), cols::quantity("ls_sl"),
                        amountColumn("ls_zje", "总金额", true), cols::hidden("id"), cols::hidden("g_sn")});
    p1->addWidget(cxGrid, 1);

    QMenu* gm = cxGrid->contextMenu();
    gm->addAction(QStringLiteral("增加商品(&U)"), this, [this] { btnAddOldClick(); });
    // Collects the entries that make sense only for existing lines. Adding goods is left out,
    // since that is how an empty sale gets its first line.
    QList<QAction*> needLines;
    needLines << gm->addAction(QStringLiteral("修改商品(&V)"), this, [this] { btnModiClick(); });
    needLines << gm->addAction(QStringLiteral("删除商品(&W)"), this, [this] { btnDelClick(); });
    QMenu* gmPrint = gm->addMenu(QStringLiteral("打印单据(&X)"));
    gmPrint->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printDj(1); });
    gmPrint->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
    QMenu* gmKh = gm->addMenu(QStringLiteral("客户信息(&Y)"));
    gmKh->addAction(QStringLiteral("客户详细信息(&Y)"), this, [this] { showCustomerCard(); });
    // The customer's name is read when the entry is clicked, not when the menu is built, so it
    // follows later changes of the customer.
    gmKh->addAction(QStringLiteral("客户往来账务(&Z)"), this, [this] {
        openForCustomer(CustomerView::Accounts, QStringLiteral("客户往来帐务"), tkh->text());
    });
    // A submenu is represented by its menuAction(), so switching that one action governs the whole
    // submenu.
    needLines << gmPrint->menuAction() << gmKh->menuAction();
    enableWithLines(gm, cxGrid, needLines);
    addBarcodeToggle(gm, RzPanel_Tm);

    // The button has to exist before buildPaymentRows(), which takes it as an argument to place
    // it.
    btnKhInfo = plainButton(QStringLiteral("详细信息"), cxTab1);
    btnKhInfo->setMenu(customerDetailMenu(
        btnKhInfo, [this] { showCustomerCard(); }, [this] { return tkh->text(); }));
    buildPaymentRows(cxTab1, p1, QStringLiteral("应收金额："), QStringLiteral("实收金额："),
                     QStringLiteral("同时选择收款账户："), PartnerSide::Customer, btnKhInfo);
    RzPanel_Yhzh->layout()->addWidget(look::hideButton(RzPanel_Yhzh));
    cxPage->addTab(cxTab1, QStringLiteral("商品调货销售"));

    // Query tab
    cxTab2 = new QWidget(cxPage);
    auto* p2 = new QVBoxLayout(cxTab2);
    auto* tools2 = new QHBoxLayout;
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), cxTab2);
    auto* viewMenu = new QMenu(btn_ChaKan);
    viewMenu->addAction(QStringLiteral("销售单据(&X)"), this, [this] { viewSale(); });
    viewMenu->addAction(QStringLiteral("调货销售单(&Y)"), this, [this] { viewTransferSale(); });
    viewMenu->addAction(QStringLiteral("调货单(&Z)"), this, [this] { viewTransfer(); });
    btn_ChaKan->setMenu(viewMenu);
    btn_Dele = plainButton(QStringLiteral("删除单据"), cxTab2);
    btn_Export = plainButton(QStringLiteral("导出"), cxTab2);
    btn_Exit = plainButton(QStringLiteral("退出"), cxTab2);
    for (QPushButton* b : {btn_ChaKan, btn_Dele, btn_Export, btn_Exit}) tools2->addWidget(b);
    tools2->addStretch();
    p2->addLayout(tools2);
    period = new PeriodBar(
        QStringLiteral("开单日期："), [this] { searchQuery(); }, cxTab2);
    // Removes the unlimited period from the menu, so a search over every sale ever made is not
    // offered as a choice.
    if (QAction* all = period->menu->action(DatePeriod::AllTime)) all->setVisible(false);
    // Both widgets go in before the bar's last two items. With 6 items the label lands at 4; the
    // row then holds 7, so the key box lands at 5, to the right of its label.
    period->row->insertWidget(period->row->count() - 2, new QLabel(QStringLiteral("请输入单据信息查询："), period));
    tchkKey = new QLineEdit(period);
    KeyFilter::install(tchkKey);
    period->row->insertWidget(period->row->count() - 2, tchkKey, 1);
    p2->addWidget(period);
    auto* radios = new QHBoxLayout;
    const ViewChoice choice = viewChoice(cxTab2, radios);
    rDjb = choice.documents;
    rHzb = choice.summary;
    rMxb = choice.detail;
    radios->addStretch();
    p2->addLayout(radios);

    // The order in which pages are added is fixed: 0 documents, 1 goods, 2 detail. searchQuery()
    // selects them by these numbers.
    views = new QStackedWidget(cxTab2);
    const ListWithDetail documents = listWithDetail(views, QStringLiteral("单据的详细信息："));
    cxGrid2 = documents.list;
    gname = documents.name;
    cxGrid3 = documents.detail;
    cxGrid2->setColumns({counted("kh_name", "客户名称", 130, "单据合计："), cols::text("ls_xsrq", "开单日期", 90),
                         cols::text("gl_djh", "单据号", 130), documentAmountColumn("yfje", "应付金额", true),
                         documentAmountColumn("ls_sfje", "实付金额", true), documentAmountColumn("wfje", "欠款金额", true),
                         documentAmountColumn("ls_yhje", "优惠金额", true), cols::text("u_name", "经办人", 70),
                         cols::text("a_name", "操作员", 70), cols::text("ls_note", "备注", 120),
                         cols::hidden("kh_sn")});
    cxGrid3->setColumns({counted("g_sn", "商品编号", 90, "合计："), cols::text("g_name", "商品名称", 180),
                         cols::text("dw_name", "单位", 50), cols::text("gg_name", "规格型号", 120),
                         cols::text("ghs_name", "供货商", 130), amountColumn("ls_dhdj", "调货单价"),
                         amountColumn("ls_dj", "销售单价"), cols::quantity("ls_sl"),
                         amountColumn("ls_zje", "总金额", true)});
    views->addWidget(documents.panel);
    const ListWithDetail goods = listWithDetail(views, QStringLiteral("商品销售明细："));
    cxGrid4 = goods.list;
    gname2 = goods.name;
    cxGrid5 = goods.detail;
    cxGrid4->setColumns({counted("g_sn", "商品编号", 90, "品种合计："), cols::text("g_name", "商品名称", 180),
                         cols::text("dw_name", "单位", 50), cols::quantity("sl", "调货数量"),
                         amountColumn("zje", "调货总金额", true), cols::text("gg_name", "规格型号", 120),
                         cols::text("color_name", "颜色", 60), cols::text("g_sccs", "生产厂商", 100),
                         cols::text("g_bz", "备注", 120)});
    // This detail grid carries the document number, which lets the goods view open and delete a
    // sale although its main list has goods rows only.
    cxGrid5->setColumns({counted("kh_name", "客户名称", 130, "单据合计："), cols::text("gl_djh", "单据号", 130),
                         cols::text("ls_xsrq", "开单日期", 90), cols::text("ghs_name", "供货商名称", 130),
                         amountColumn("ls_dhdj", "调货单价"), amountColumn("ls_dj", "销售单价"),
                         cols::quantity("ls_sl"), amountColumn("ls_zje", "总金额", true), cols::hidden("kh_sn")});
    views->addWidget(goods.panel);
    cxGrid6 = new Grid(views);
    // The names are easy to confuse here: in these rows ghs_name is shown as the customer and
    // ghsname as the supplier, while in the other grids ghs_name is the supplier.
    cxGrid6->setColumns({counted("gl_kdrq", "销售日期", 90, "合计："), cols::text("ghs_name", "客户名称", 120),
                         cols::text("gl_djh", "单据号", 130), cols::text("g_sn", "商品编号", 90),
                         cols::text("g_name", "商品名称", 160), cols::text("dw_name", "单位", 50),
                         cols::text("gg_name", "规格型号", 100), cols::text("color_name", "颜色", 60),
                         cols::text("u_name", "经办人", 70), amountColumn("gl_dj", "销售单价"), cols::quantity("gl_sl"),
                         amountColumn("gl_zje", "销售总金额", true), cols::text("ghsname", "供货商名称", 120),
                         amountColumn("ls_dhdj", "调货单价"), amountColumn("dhzje", "调货总金额", true),
                         cols::text("ck_name", "仓库", 80)});
    views->addWidget(cxGrid6);
    p2->addWidget(views, 1);
    // These three grids have a document number in each row, so they offer viewing and deletion.
    // The goods list has none and gets just the export entry below.
    for (Grid* g : {cxGrid2, cxGrid5, cxGrid6}) {
        QMenu* m = g->contextMenu();
        QMenu* sub = m->addMenu(QStringLiteral("查看单据(&X)"));
        sub->addAction(QStringLiteral("销售单(&X)"), this, [this] { viewSale(); });
        sub->addAction(QStringLiteral("调货销售单(&Y)"), this, [this] { viewTransferSale(); });
        sub->addAction(QStringLiteral("调货单(&Z)"), this, [this] { viewTransfer(); });
        m->addAction(QStringLiteral("导出(&Y)"), this, [this] { exportQuery(); });
        m->addAction(QStringLiteral("删除调货单(&Z)"), this, [this] { deleteQueried(); });
        if (g != cxGrid6) connect(g, &Grid::rowDoubleClicked, this, [this](int) { viewSale(); });
    }
    cxGrid4->contextMenu()->addAction(QStringLiteral("导出(&Z)"), this, [this] { exportQuery(); });
    cxPage->addTab(cxTab2, QStringLiteral("调货销售查询"));

    // The handlers are matched by position: add, change, delete, save.
    tools.connectTo(this, cxGrid,
                    {[this] { btnAddOldClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); },
                     [this] { btnOKClick(); }});
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(tSptm, &QLineEdit::returnPressed, this, &TransferSaleWindow::tSptmEnter);
    connect(btnSeleGhs, &QPushButton::clicked, this, &TransferSaleWindow::showKhPanel);
    connect(btnDjbz, &QPushButton::clicked, this, [this] { open::pickRemark(tnote); });
    // A typed customer name only searches the panel: the customer is the row taken from it.
    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& t) {
        RzPanel_Yhzh->hide();
        RzPanelKh->showFiltered(t);
    });
    connect(RzPanelKh, &PartnerPanel::chosen, this, &TransferSaleWindow::customerChosen);
    // clicked is emitted for the operator's click but not for setChecked(), so selecting the
    // documents view in startDocument() does not start a search of its own.
    for (QRadioButton* r : {rDjb, rHzb, rMxb}) connect(r, &QRadioButton::clicked, this, [this] { searchQuery(); });
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { loadHeaderLines(); });
    connect(cxGrid4, &Grid::currentRowChanged, this, [this](int) { loadGoodsLines(); });
    connect(btn_Dele, &QPushButton::clicked, this, &TransferSaleWindow::deleteQueried);
    connect(btn_Export, &QPushButton::clicked, this, &TransferSaleWindow::exportQuery);
    // The receiving account is chosen while the received amount is typed.
    pay.offerAccountWhilePaying({tkh, comCk, comUser, tnote, dateCg, cxGrid});
}

// Writing the name with setText() does not emit textEdited, so the customer panel stays as it is
// when the customer is set from code.
void TransferSaleWindow::setCustomer(const QString& sn, const QString& name) {
    customerSn_ = sn;
    tkh->setText(name);
}

void TransferSaleWindow::startDocument() {
    {
        // While this guard lives, searchQuery() returns at once. The block must close before the
        // search below, which then runs a single time with the view and period already set.
        Filling filling(this);
        resetHeader();
        cxPage->setCurrentWidget(cxTab1);
        RzPanelKh->hide();
        RzPanel_Yhzh->hide();
        RzPanel_Kh1->hide();
        // Every new sale starts with the default customer, so a code is present even if the
        // operator never opens the panel.
        setCustomer(getDefaultKhSn(), getDefaultKhName());
        RzPanelKh->reload();
        rDjb->setChecked(true);
        period->setPeriod(DatePeriod::LastMonth);
    }
    searchQuery();
    tSptm->setFocus();
}

void TransferSaleWindow::refreshLines() {
    // Reads the lines back by draft number and operator. The two calls that follow depend on the
    // new row count, so the grid has to be filled first.
    cxGrid->setRows(enteredTransferLines(draft().number(), draft().operatorName()));
    setLineButtons();
    updateBottomJe();
}

void TransferSaleWindow::setLineButtons() { tools.showForLines(cxGrid->rowCount() > 0); }

// The received amount starts equal to the receivable after every change of lines.
void TransferSaleWindow::updateBottomJe() { pay.showDue(draft().totals().amount, cxGrid->rowCount() > 0); }

TransferSaleForm TransferSaleWindow::form() const {
    TransferSaleForm f = entryForm<TransferSaleForm>(&TransferSaleForm::received);
    // The customer is taken from the stored code and not from the text box, where an unfinished
    // search may be standing.
    f.customerSn = customerSn_;
    return f;
}

// Runs the same conversion as post() and discards its result, so input that would be refused on
// posting is refused before any question is asked.
void TransferSaleWindow::checkInput() { transferSaleInput(form()); }

DocumentWindow::SaveAnswer TransferSaleWindow::askSave() {
    SaveAnswer a;
    // Compares the draft's total with the amount received: 100 due and 100 received skips the
    // dialog, 100 due and 80 received opens it.
    const double difference = saleDifference(draft().totals().amount, form().received);
    if (!isZero(difference)) {
        // A cancelled difference dialog leaves no mode: the save goes on and books none.
        const SaleDifferenceDialog::Answer d = SaleDifferenceDialog::ask(difference);
        a.differenceMode = d.differenceMode;
        a.reminderDate = d.reminderDate;
    }
    // The choice becomes Post only on a yes; otherwise the answer keeps its initial choice,
    // whatever was entered for the difference.
    if (msg::ask(QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！"),
                 msg::Answer::Yes))
        a.choice = SaveAnswer::Post;
    return a;
}

void TransferSaleWindow::post(const SaveAnswer& answer) {
    // The form is read again from the window, and the answer adds only the difference mode and the
    // reminder date. The conversion comes before keepHeaderNow(), so refused input stops the save
    // before the header is kept.
    TransferSaleForm f = form();
    f.differenceMode = answer.differenceMode;
    f.reminderDate = answer.reminderDate;
    const SaleHeader sale = transferSaleInput(f);
    keepHeaderNow();
    // A document of thousands of lines is posted aside on copies of the draft and the form, followed by
    // a bar with 取消 (nothing is saved when stopped); the window repaints meanwhile but takes no input
    // until the bar shows, and keeps its draft and form unless the posting commits.
    JobProgress bar(this, 0, false, QStringLiteral("保存"));
    bar.repaintsMeanwhile();
    postTransferSale(draft(), sale, login(), bar.asideReporter(QStringLiteral("正在保存单据……")));
}

DocumentWindow::SavedPrint TransferSaleWindow::savedPrint(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    // Printed once posted: as the sale was stored.
    const QString n = number();
    // The number is copied now because the window may hold another document's number by the time
    // this runs. By then the sale is posted, so shownDocument() takes the stored header.
    return [this, n](int copies) { showSaleOf(n, true, copies); };
}

void TransferSaleWindow::btnOKClick() {
    // With the customer panel open, the button and F5 take the highlighted customer instead of
    // saving, so confirming a search cannot post the sale.
    if (RzPanelKh->isVisible()) {
        RzPanelKh->choose();
        return;
    }
    save();
}

// A scan that yields no goods ends here. Otherwise the dialog stores the line in the draft, and
// the grid is reread afterwards because the dialog never touches it.
void TransferSaleWindow::tSptmEnter() {
    const QString sn = scannedGoods(tSptm);
    if (sn.isEmpty()) return;
    TransferSaleLineAddDialog::openForSale(target(), sn, warehouseStockText(sn, comCk->currentCode()));
    refreshLines();
}

void TransferSaleWindow::btnAddOldClick() {
    if (!warehousesExist(comCk)) return;
    // The row count before and after shows whether the picker added anything. If 3 lines are still
    // 3, the focus stays where it was; if they became 5, it moves on to the staff box.
    const int before = cxGrid->rowCount();
    TransferSaleGoodsPicker::openFor(target());
    refreshLines();
    if (cxGrid->rowCount() != before) comUser->setFocus();
}

void TransferSaleWindow::btnModiClick() {
    // Without a current row there is no id to hand over. The check comes before any cell is read.
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    TransferSaleLineEditDialog::openSaleLine(target(), cxGrid->currentText(QStringLiteral("id")).toLongLong(),
                                             cxGrid->currentText(QStringLiteral("g_sn")));
    refreshLines();
}

void TransferSaleWindow::btnDelClick() { deleteCurrentLine(cxGrid); }

void TransferSaleWindow::showKhPanel() {
    // The account row and the customer panel are not shown together, so the one gives way to the
    // other.
    RzPanel_Yhzh->hide();
    RzPanelKh->open(customerSn_);
}

void TransferSaleWindow::customerChosen(const QString& sn, const QString& name) {
    setCustomer(sn, name);
    // The default customer is treated as having no accounts of its own: an empty code is passed,
    // so that none is shown for it.
    account.showPartner(sn != getDefaultKhSn() ? sn : QString());
}

void TransferSaleWindow::showCustomerCard() { SaleCustomerDialog::showFor(customerSn_, false); }

// ---- documents -------------------------------------------------------------------------------

namespace {

// A document as printed: the sale being entered as the window shows it, with its draft's lines; a
// saved one as it was posted.
struct Shown {
    PrintedSale header;
    QString linesOperator;  // "" for every line of a posted sale
};

Shown shownDocument(TransferSaleWindow& w, const QString& n) {
    // The window's values are used only for its own sale and only until that is posted. Any other
    // number, or the same one after posting, is read from the stored sale, so later edits in the
    // window cannot show up in its print.
    if (n != w.number() || salePosted(n)) return {postedTransferSale(n), QString()};
    const DocumentDraft& d = w.draft();
    // The values are matched to PrintedSale by position. Seven strings stand in a row, so
    // reordering that struct would still compile and print them in the wrong places.
    return {{w.customerSn(), w.tkh->text().trimmed(), w.comCk->currentText(),
             w.dateCg->date().toString(QStringLiteral("yyyy-MM-dd")), w.tnote->text(), w.comUser->currentText(),
             d.operatorName(), d.totals().amount, w.tssje->value()},
            d.operatorName()};
}

}  // namespace

// The operator passed along narrows the lines to those of the sale being entered; for a posted
// sale it is empty and every line is printed.
bool TransferSaleWindow::showSaleOf(const QString& n, bool print, int copies) {
    const Shown shown = shownDocument(*this, n);
    const bool done = showTransferSaleAsSale(shown.header, saleLines(n, shown.linesOperator), print, copies);
    setLineButtons();
    return done;
}

bool TransferSaleWindow::showTransferOf(const QString& n, bool withSale) {
    const Shown shown = shownDocument(*this, n);
    return previewTransferDocument(shown.header, n, transferLines(n, shown.linesOperator), withSale);
}

// These four act on the sale in the entry tab and do nothing without lines. The view functions of
// the query tab share the same two helpers but take their number from the selected row.
bool TransferSaleWindow::printDj(int copies) { return cxGrid->rowCount() > 0 && showSaleOf(number(), true, copies); }
bool TransferSaleWindow::previewDj() { return cxGrid->rowCount() > 0 && showSaleOf(number(), false, 1); }
bool TransferSaleWindow::previewTransferSale() { return cxGrid->rowCount() > 0 && showTransferOf(number(), true); }
bool TransferSaleWindow::previewTransfer() { return cxGrid->rowCount() > 0 && showTransferOf(number(), false); }

// ---- query tab -------------------------------------------------------------------------------

void TransferSaleWindow::searchQuery() {
    // Setting up the window changes the period and the view, and each change could start a search;
    // startDocument() runs one itself when it is done.
    if (filling()) return;
    const QString key = filterText(tchkKey->text().trimmed());
    const QString from = period->fromText(), to = period->toText();
    if (rDjb->isChecked()) {
        views->setCurrentIndex(0);
        cxGrid2->setRows(transferSaleDocuments(key, from, to));
        if (cxGrid2->rowCount() > 0) cxGrid2->setCurrentRow(0);
        // Called explicitly as well as through currentRowChanged, because an empty result, or a
        // row that was already current, need not raise that signal.
        loadHeaderLines();
    } else if (rHzb->isChecked()) {
        views->setCurrentIndex(1);
        cxGrid4->setRows(transferSaleGoodsSummary(key, from, to));
        if (cxGrid4->rowCount() > 0) cxGrid4->setCurrentRow(0);
        loadGoodsLines();
    } else {
        views->setCurrentIndex(2);
        cxGrid6->setRows(transferSaleDetail(key, from, to));
        if (cxGrid6->rowCount() > 0) cxGrid6->setCurrentRow(0);
    }
}

void TransferSaleWindow::loadHeaderLines() {
    // The number is read once and captured by value, so the caption and the lines are certain to
    // belong to the same document.
    const QString n = cxGrid2->currentText(QStringLiteral("gl_djh"));
    showDetailOf(
        cxGrid2, gname, cxGrid3,
        [this, n] { return n + QStringLiteral("  ") + cxGrid2->currentText(QStringLiteral("kh_name")); },
        [n] { return transferSaleLinesOf(n); });
}

void TransferSaleWindow::loadGoodsLines() {
    // Selecting the first document gives currentQueryGrid() a row to work with, so viewing and
    // deleting are possible right after the goods were chosen.
    if (showDetailOf(
            cxGrid4, gname2, cxGrid5, [this] { return cxGrid4->currentText(QStringLiteral("g_name")); },
            [this] { return transferLinesOfGoods(cxGrid4->currentText(QStringLiteral("g_sn"))); }) &&
        cxGrid5->rowCount() > 0)
        cxGrid5->setCurrentRow(0);
}

Grid* TransferSaleWindow::currentQueryGrid() const {
    // In the goods view the selection is taken from the detail grid, since that is where the
    // documents are listed. An empty grid or one without a current row gives a null pointer.
    Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid5 : cxGrid6;
    return g->rowCount() == 0 || g->currentRow() < 0 ? nullptr : g;
}

QString TransferSaleWindow::currentQueryNumber() const {
    Grid* g = currentQueryGrid();
    // An empty string stands for no selection, and the callers stop on it.
    return g ? g->currentText(QStringLiteral("gl_djh")) : QString();
}

bool TransferSaleWindow::viewSale() {
    const QString n = currentQueryNumber();
    return !n.isEmpty() && showSaleOf(n, false, 1);
}

bool TransferSaleWindow::viewTransferSale() {
    const QString n = currentQueryNumber();
    return !n.isEmpty() && showTransferOf(n, true);
}

bool TransferSaleWindow::viewTransfer() {
    const QString n = currentQueryNumber();
    return !n.isEmpty() && showTransferOf(n, false);
}

bool TransferSaleWindow::exportQuery() {
    // Differs from currentQueryGrid() in the goods view: the list of goods is exported, not the
    // documents of the selected one.
    Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid4 : cxGrid6;
    return g->exportWithDialog();
}

void TransferSaleWindow::deleteQueried() {
    const QString n = currentQueryNumber();
    // A number that is not empty also proves that currentQueryGrid() returns a grid, which the
    // next statement dereferences without a check of its own.
    if (n.isEmpty()) return;
    // The sale the row shows, not whichever holds its number by the time the question is answered.
    const qint64 shown = currentQueryGrid()->currentText(QStringLiteral("hid")).toLongLong();
    if (!msg::ask(QStringLiteral("删除调货销售单时，与之相关的采购单也会自动删除掉。\n\n确定要删除该调货销售单吗？"),
                  msg::Answer::No))
        return;
    // The search is repeated whether or not the deletion went through, so the list shows the
    // stored state after a refusal too.
    attempt([&] { deleteTransferSale(n, login(), shown); });
    searchQuery();
}

bool TransferSaleWindow::FormKeyDown(QKeyEvent* event) {
    // The customer panel gets plain keys first, and a key it handles goes no further, so it can
    // use keys that would otherwise save or close.
    if (event->modifiers() == Qt::NoModifier && RzPanelKh->handleKey(event->key())) return true;
    const bool entry = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F5:
            // On the query tab F5 does nothing but still counts as handled, so it does not reach
            // the base class.
            if (entry) btnOKClick();
            return true;
        case Qt::Key_F2:
            if (entry)
                btnAddOldClick();
            else
                searchQuery();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            return DocumentWindow::FormKeyDown(event);
    }
}

}  // namespace jxc
