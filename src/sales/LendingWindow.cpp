/*
 * Drives the form for lending goods to a customer: header, account bar, customer panel and line
 * grid. The lines belong to the draft, and refreshLines() reads them back into the grid after the
 * picker or the line dialog has worked on them. The customer is kept as a number in customerSn_
 * beside the name shown in tkh; startDocument() sets both to the default customer and
 * customerChosen() replaces both. The input check and the posting each collect the controls again
 * through form().
 */
#include "sales/LendingWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/PostingHelpers.h"
#include "engine/masterdata/ShopService.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/LoanQueries.h"
#include "engine/sales/SalesQueries.h"
#include "sales/CustomerMenu.h"
#include "sales/LendingLines.h"
#include "sales/LoanCommon.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/PartnerPanel.h"
#include "ui/Report.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

using namespace loans;

// The widget names declared as references are aliases of slots in tools, header and account. tkh
// therefore has no widget before buildHeader() has run, nor RzPanel_Kh1 before account is
// assigned, so the building order below must stay.
LendingWindow::LendingWindow(QWidget* parent) : DocumentWindow(entryKind(EntryKind::Lending), parent) {
    setWindowTitle(QStringLiteral("新增借货"));
    resize(860, 580);
    auto* outer = new QVBoxLayout(this);
    tools = lineTools(this, outer, {.number = false});
    addPrintActions(
        tools.printMenu, this, [this] { printDj(); }, [this] { previewDj(); });

    auto* title = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("客户借货"), this);
    heading->setStyleSheet(QStringLiteral("font-size:16pt; font-weight:bold;"));
    title->addStretch();
    title->addWidget(heading);
    title->addStretch();
    title->addWidget(new QLabel(QStringLiteral("单号："), this));
    gldjh = new QLabel(this);
    look::emphasise(gldjh);
    title->addWidget(gldjh);
    outer->addLayout(title);

    buildHeader(this, outer,
                {.partner = QStringLiteral("客户名称："),
                 .warehouse = QStringLiteral("出货仓库："),
                 .date = QStringLiteral("借货日期："),
                 .externalNumber = false},
                StaffDuty::Stock);
    tkh->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));

    // Account figures of the chosen customer.
    account = accountBar(this, PartnerSide::Customer);
    look::emphasise(urlWsje, false);
    account.row->addStretch();
    btnDetail = plainButton(QStringLiteral("详细信息"), RzPanel_Kh1);
    auto* detail = new QMenu(btnDetail);
    detail->addAction(QStringLiteral("客户详细信息(&V)"), this,
                      [this] { open::partnerDetails(PartnerKind::Customer, customerSn_); });
    const struct {
        const char* action;
        CustomerView view;
        const char* caption;
    } views[] = {{"客户往来帐务(&W)", CustomerView::Accounts, "客户往来帐务"},
                 {"消费信息查询(&X)", CustomerView::Sales, "消费信息查询"},
                 {"退货信息查询(&Y)", CustomerView::Returns, "退货信息查询"}};
    for (const auto& v : views) {
        // v is captured by copy because the handler runs long after the loop and the local views
        // array are gone; the strings it points to are literals and stay valid.
        detail->addAction(QString::fromUtf8(v.action), this, [this, v] {
            openForCustomer(v.view, QString::fromUtf8(v.caption), tkh->text());
            RzPanelKh->reload();
        });
    }
    btnDetail->setMenu(detail);
    account.row->addWidget(btnDetail);
    outer->addWidget(RzPanel_Kh1);

    RzPanelKh = new PartnerPanel(PartnerKind::Customer, {}, this);
    RzPanelKh->setMinimumHeight(200);
    outer->addWidget(RzPanelKh);

    cxGrid = new Grid(this);
    GridColumn name = cols::text("g_name", "商品名称", 240, true);
    name.footerCaption = QStringLiteral("商品种类：");
    // id and g_sn are hidden but needed: btnModiClick() reads them from the current row to tell
    // the line dialog which line and goods to open.
    cxGrid->setColumns({name, cols::text("dw_name", "单位", 60), cols::text("gg_name", "规格型号", 160),
                        cols::text("color_name", "颜色", 70), cols::quantity("jh_sl"), cols::hidden("id"),
                        cols::hidden("g_sn")});
    outer->addWidget(cxGrid, 1);
    QMenu* gm = cxGrid->contextMenu();
    gm->addAction(QStringLiteral("增加商品(&T)"), this, &LendingWindow::btnAddOldClick);
    QMenu* print = new QMenu(QStringLiteral("打印单据(&W)"), gm);
    print->addAction(QStringLiteral("打印单据(&X)"), this, [this] { printDj(); });
    print->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
    QMenu* info = new QMenu(QStringLiteral("客户信息(&Y)"), gm);
    // Reuses the action objects of the detail menu, so both menus trigger the same handlers.
    // mid(0, 2) takes the first two by position, here 客户详细信息 and 客户往来帐务; an action inserted before
    // them above would change what appears here.
    info->addActions(detail->actions().mid(0, 2));
    enableWithLines(gm, cxGrid,
                    {gm->addAction(QStringLiteral("修改商品(&U)"), this, &LendingWindow::btnModiClick),
                     gm->addAction(QStringLiteral("删除商品(&V)"), this, &LendingWindow::btnDelClick),
                     gm->addMenu(print), gm->addMenu(info)});

    tools.connectTo(
        this, cxGrid,
        {[this] { btnAddOldClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); }, [this] { save(); }});
    connect(btnSeleGhs, &QPushButton::clicked, this, &LendingWindow::showKhPanel);
    // textEdited fires for typing only, not for setText(), so putting a chosen or default name
    // into tkh does not bring the panel up again. The handler filters and leaves customerSn_ as it
    // was.
    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& t) { RzPanelKh->showFiltered(t); });
    connect(RzPanelKh, &PartnerPanel::chosen, this, &LendingWindow::customerChosen);
}

void LendingWindow::startDocument() {
    Filling filling(this);
    RzPanelKh->hide();
    RzPanel_Kh1->hide();
    customerSn_ = getDefaultKhSn();
    tkh->setText(getDefaultKhName());
    tnote->clear();
    dateCg->setDate(Clock::today());
    fillStaff(comUser, true);
    fillWarehouses(comCk);
    // The list has to be filled first, since the default warehouse is found by its name. A name
    // that is not in the list gives index -1, which leaves nothing selected.
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    RzPanelKh->reload();
}

void LendingWindow::showNumber(const QString& n) { gldjh->setText(n); }

void LendingWindow::refreshLines() {
    cxGrid->setRows(draft().lines());
    tools.showForLines(cxGrid->rowCount() > 0);
}

void LendingWindow::setButtons() {
    if (cxGrid->rowCount() == 0) tools.showForLines(false);
}

void LendingWindow::showKhPanel() { RzPanelKh->showFiltered(tkh->text()); }

void LendingWindow::chooseCustomer() { RzPanelKh->choose(); }

void LendingWindow::customerChosen(const QString& sn, const QString& name) {
    customerSn_ = sn;
    tkh->setText(name);
    // The account bar gets an empty number for the default customer and the real one for others.
    // customerSn_ above keeps the real number either way, so a loan to the default customer is
    // still posted under it.
    account.showPartner(sn != getDefaultKhSn() ? sn : QString());
    RzPanelKh->hide();
}

void LendingWindow::btnAddOldClick() {
    if (!warehousesExist(comCk)) return;
    // The callback refreshes the grid once picked goods have become lines; the call after it
    // refreshes again when openFor() returns. The row count tested next is therefore that of the
    // draft, not of the old grid.
    LendingGoodsPicker::openFor(target(), [this] { refreshLines(); });
    refreshLines();
    if (cxGrid->rowCount() > 0) comUser->setFocus();
}

void LendingWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    // The row is remembered before refreshLines() replaces the grid's rows and is selected again
    // afterwards. The true passed below marks the id as a line of the document rather than a
    // scratch row.
    const int row = cxGrid->currentRow();
    LoanLineDialog::openEdit(target(), true, cxGrid->currentText(QStringLiteral("id")).toLongLong(),
                             cxGrid->currentText(QStringLiteral("g_sn")));
    refreshLines();
    cxGrid->setCurrentRow(row);
}

void LendingWindow::btnDelClick() { deleteCurrentLine(cxGrid); }

LoanForm LendingWindow::form() const {
    LoanForm f;
    f.header = headerValues();
    f.customerSn = customerSn_;
    f.note = tnote->text();
    return f;
}

// The input built here is dropped. post() calls loanInput() again, so what is stored comes from
// the controls as they stand at posting time, after the save question.
void LendingWindow::checkInput() { loanInput(form()); }

QString LendingWindow::saveQuestion() const { return QStringLiteral("数据保存后不能再修改，是否确认保存！"); }

void LendingWindow::post(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    postLoan(draft(), loanInput(form()), login());
}

QString LendingWindow::savedTip(const SaveAnswer& answer) const {
    Q_UNUSED(answer);
    return QStringLiteral("信息保存成功！");
}

// Takes the lines from the draft and the other fields from the login, the controls and a contact
// lookup by customerSn_, so the report can be filled before the loan is posted.
void LendingWindow::fillReport(Report& report) {
    const LoginState& s = login();
    const Rows kh = salesquery::customerContact(customerSn_);
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    report.setVariable(QStringLiteral("khName"), tkh->text().trimmed());
    report.setVariable(QStringLiteral("khLxr"), kh.text(0, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), kh.text(0, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), kh.text(0, QStringLiteral("kh_address")));
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("jhDate"), Clock::dateText(dateCg->date()));
    report.setVariable(QStringLiteral("Note"), tnote->text());
    report.setVariable(QStringLiteral("uName"), comUser->currentText());
    report.setLines(draft().lines());
}

bool LendingWindow::printDj() { return printOrPreview(1); }

bool LendingWindow::previewDj() { return printOrPreview(0); }

bool LendingWindow::printOrPreview(int copies) {
    return printDraft([this](Report& report) { fillReport(report); }, copies);
}

bool LendingWindow::FormKeyDown(QKeyEvent* event) {
    // A visible customer panel gets the key first, and a key it handles goes no further. F5 and F2
    // reach the cases below only when the panel is hidden or leaves them alone.
    if (RzPanelKh->isVisible() && RzPanelKh->handleKey(event->key())) return true;
    switch (event->key()) {
        case Qt::Key_F5:
            save();
            return true;
        case Qt::Key_F2:
            btnAddOldClick();
            return true;
        default:
            break;
    }
    return DocumentWindow::FormKeyDown(event);
}

}  // namespace jxc
