#include "sales/LendingWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/LoanQueries.h"
#include "engine/sales/SalesQueries.h"
#include "masterdata/PartnerPanel.h"
#include "sales/LendingLines.h"
#include "sales/LoanCommon.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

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

LendingWindow::LendingWindow(QWidget* parent)
    : DocumentWindow({QStringLiteral("jxc_jhgl"), QStringLiteral("gl_djh"), QStringLiteral("JH"),
                      QStringLiteral("jxc_jhgl"), QStringLiteral("gl_djh")},
                     parent) {
    setWindowTitle(QStringLiteral("新增借货"));
    resize(860, 580);
    auto* outer = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btnAddOld = plainButton(QStringLiteral("添加商品(F2)"), this);
    btnModi = plainButton(QStringLiteral("修改"), this);
    btnDel = plainButton(QStringLiteral("删除"), this);
    btnPrin = plainButton(QStringLiteral("打印"), this);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { printDj(); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { previewDj(); });
    btnPrin->setMenu(printMenu);
    btnOK = plainButton(QStringLiteral("保存(F5)"), this);
    btnCancel = plainButton(QStringLiteral("退出(Esc)"), this);
    for (QPushButton* b : {btnAddOld, btnModi, btnDel, btnPrin, btnOK, btnCancel}) tools->addWidget(b);
    tools->addStretch();
    outer->addLayout(tools);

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

    auto* head = new QGridLayout;
    tkh = new QLineEdit(this);
    tkh->setMaxLength(32);
    tkh->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    KeyFilter::install(tkh);
    btnSeleGhs = look::chooserButton(this);
    auto* khRow = new QHBoxLayout;
    khRow->setSpacing(2);
    khRow->addWidget(tkh, 1);
    khRow->addWidget(btnSeleGhs);
    comCk = new CodeCombo(this);
    comUser = new CodeCombo(this);
    dateCg = new QDateEdit(this);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    head->addWidget(new QLabel(QStringLiteral("客户名称："), this), 0, 0);
    head->addLayout(khRow, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("出货仓库："), this), 0, 2);
    head->addWidget(comCk, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("借货日期："), this), 0, 4);
    head->addWidget(dateCg, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("经办人："), this), 1, 0);
    head->addWidget(comUser, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 2);
    head->addWidget(tnote, 1, 3, 1, 3);
    for (int c : {1, 3, 5}) head->setColumnStretch(c, 1);
    outer->addLayout(head);

    // Account figures of the chosen customer.
    RzPanel_Kh1 = new QFrame(this);
    RzPanel_Kh1->setFrameShape(QFrame::StyledPanel);
    auto* acc = new QHBoxLayout(RzPanel_Kh1);
    acc->addWidget(new QLabel(QStringLiteral("客户账目  应收金额："), RzPanel_Kh1));
    urlYsje = new QLabel(RzPanel_Kh1);
    acc->addWidget(urlYsje);
    acc->addWidget(new QLabel(QStringLiteral("实收金额："), RzPanel_Kh1));
    urlSsje = new QLabel(RzPanel_Kh1);
    acc->addWidget(urlSsje);
    acc->addWidget(new QLabel(QStringLiteral("未收金额："), RzPanel_Kh1));
    urlWsje = new QLabel(RzPanel_Kh1);
    look::emphasise(urlWsje, false);
    acc->addWidget(urlWsje);
    acc->addStretch();
    btnDetail = new QToolButton(RzPanel_Kh1);
    btnDetail->setText(QStringLiteral("详细信息"));
    btnDetail->setProperty("role", QStringLiteral("push"));
    btnDetail->setPopupMode(QToolButton::InstantPopup);
    auto* detail = new QMenu(btnDetail);
    detail->addAction(QStringLiteral("客户详细信息(&V)"), this, [this] {
        LoginState& s = login();
        s.presetSearchText = QStringLiteral("kh");
        const QString before = s.currentCustomerSn;
        s.currentCustomerSn = customerSn_;
        WindowRegistry::showModal(QStringLiteral("TF_Cgth_Ghs"));
        s.presetSearchText.clear();
        s.currentCustomerSn = before;
    });
    detail->addAction(QStringLiteral("客户往来帐务(&W)"), this,
                      [this] { openForCustomer(QStringLiteral("TF_WlzwKh"), QStringLiteral("spxs1")); });
    detail->addAction(QStringLiteral("消费信息查询(&X)"), this,
                      [this] { openForCustomer(QStringLiteral("TF_Xsdjcx"), QStringLiteral("spxs")); });
    detail->addAction(QStringLiteral("退货信息查询(&Y)"), this,
                      [this] { openForCustomer(QStringLiteral("TF_Xsth"), QStringLiteral("spxs")); });
    btnDetail->setMenu(detail);
    acc->addWidget(btnDetail);
    RzPanel_Kh1->hide();
    outer->addWidget(RzPanel_Kh1);

    RzPanelKh = new PartnerPanel(PartnerKind::Customer, {}, this);
    RzPanelKh->setMinimumHeight(200);
    outer->addWidget(RzPanelKh);

    cxGrid = new Grid(this);
    GridColumn name = text("g_name", "商品名称", 240);
    name.footerCount = true;
    name.footerCaption = QStringLiteral("商品种类：");
    cxGrid->setColumns({name, text("dw_name", "单位", 60), text("gg_name", "规格型号", 160),
                        text("color_name", "颜色", 70), qty("jh_sl", "数量"), hidden("id"), hidden("g_sn")});
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->addWidget(cxGrid, 1);

    connect(btnAddOld, &QPushButton::clicked, this, &LendingWindow::btnAddOldClick);
    connect(btnModi, &QPushButton::clicked, this, &LendingWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &LendingWindow::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSeleGhs, &QPushButton::clicked, this, &LendingWindow::showKhPanel);
    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& t) { RzPanelKh->showFiltered(t); });
    connect(RzPanelKh, &PartnerPanel::chosen, this, &LendingWindow::customerChosen);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(cxGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const bool lines = cxGrid->rowCount() > 0;
        QMenu menu;
        menu.addAction(QStringLiteral("增加商品(&T)"), this, &LendingWindow::btnAddOldClick);
        menu.addAction(QStringLiteral("修改商品(&U)"), this, &LendingWindow::btnModiClick)->setEnabled(lines);
        menu.addAction(QStringLiteral("删除商品(&V)"), this, &LendingWindow::btnDelClick)->setEnabled(lines);
        QMenu* print = menu.addMenu(QStringLiteral("打印单据(&W)"));
        print->setEnabled(lines);
        print->addAction(QStringLiteral("打印单据(&X)"), this, [this] { printDj(); });
        print->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
        QMenu* info = menu.addMenu(QStringLiteral("客户信息(&Y)"));
        info->setEnabled(lines);
        info->addActions(btnDetail->menu()->actions().mid(0, 2));
        menu.exec(cxGrid->mapToGlobal(p));
    });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (!activating_ && !number().isEmpty()) changeDate(dateCg->date());
    });
}

QString LendingWindow::warehouseSn() const { return comCk->currentCode(); }

void LendingWindow::startDocument() {
    activating_ = true;
    RzPanelKh->hide();
    RzPanel_Kh1->hide();
    customerSn_ = getDefaultKhSn();
    tkh->setText(getDefaultKhName());
    tnote->clear();
    dateCg->setDate(Clock::today());
    fillStaff(comUser, true);
    fillWarehouses(comCk);
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    RzPanelKh->reload();
    activating_ = false;
}

void LendingWindow::showNumber(const QString& n) { gldjh->setText(n); }

void LendingWindow::refreshLines() {
    cxGrid->setRows(loanquery::lendingLines(number(), login().operatorName));
    const bool lines = cxGrid->rowCount() > 0;
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines);
}

void LendingWindow::setButtons() {
    if (cxGrid->rowCount() > 0) return;
    btnModi->hide();
    btnDel->hide();
    btnPrin->hide();
}

void LendingWindow::showKhPanel() { RzPanelKh->showFiltered(tkh->text()); }

void LendingWindow::chooseCustomer() { RzPanelKh->choose(); }

void LendingWindow::customerChosen(const QString& sn, const QString& name) {
    RzPanel_Kh1->hide();
    customerSn_ = sn;
    tkh->setText(name);
    if (customerSn_ != getDefaultKhSn()) {
        const PartnerBalance b = customerBalance(customerSn_);
        urlYsje->setText(b.due + QStringLiteral(" 元"));
        urlSsje->setText(b.paid + QStringLiteral(" 元"));
        urlWsje->setText(b.owed + QStringLiteral(" 元"));
        RzPanel_Kh1->show();
    }
    RzPanelKh->hide();
}

void LendingWindow::openForCustomer(const QString& className, const QString& caller) {
    if (!WindowRegistry::isRegistered(className)) return;
    LoginState& s = login();
    const QString before = s.currentCustomerSn;
    s.callerMode = caller;
    s.partnerSearchText = tkh->text().trimmed();
    s.currentCustomerSn = customerSn_;
    WindowRegistry::showModal(className);
    s.callerMode.clear();
    s.partnerSearchText.clear();
    s.currentCustomerSn = before;
    RzPanelKh->reload();
}

void LendingWindow::btnAddOldClick() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    WindowRegistry::showModal(QStringLiteral("TF_Khjhgl_Jh_Add"));
    refreshLines();
    if (cxGrid->rowCount() > 0) comUser->setFocus();
}

void LendingWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    const int row = cxGrid->currentRow();
    LoanLineDialog::openEdit(true, cxGrid->currentText(QStringLiteral("id")).toLongLong(),
                             cxGrid->currentText(QStringLiteral("g_sn")));
    refreshLines();
    cxGrid->setCurrentRow(row);
}

void LendingWindow::btnDelClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    if (deleteLine(cxGrid->currentText(QStringLiteral("id")).toLongLong())) refreshLines();
}

QString LendingWindow::checkBeforeSave() {
    if (lineCount() == 0) return QStringLiteral("还没有添加商品信息，不能保存！");
    if (comUser->currentText().isEmpty() || comUser->currentCode().isEmpty()) return QStringLiteral("请选择经办人！");
    if (comCk->currentText().isEmpty() || comCk->currentCode().isEmpty()) return QStringLiteral("请选择仓库！");
    return QString();
}

bool LendingWindow::saveDocument() {
    if (!msg::ask(QStringLiteral("数据保存后不能再修改，是否确认保存！"), msg::Answer::Yes)) return false;
    Loan loan;
    loan.number = number();
    loan.customerSn = customerSn_;
    loan.warehouseSn = comCk->currentCode();
    loan.staffSn = comUser->currentCode();
    loan.note = filterText2(tnote->text().trimmed());
    if (!attempt([&] { postLoan(loan, login()); })) return false;
    showTip(QStringLiteral("信息保存成功！"));
    return true;
}

bool LendingWindow::fillReport(Report& report) {
    if (cxGrid->rowCount() == 0 || !report.load(QStringLiteral("khjh"))) return false;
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
    report.setLines(loanquery::lendingLines(number(), s.operatorName));
    return true;
}

bool LendingWindow::printDj() {
    Report report;
    if (!fillReport(report)) return false;
    skipNextActivation = true;  // the print dialog must not start a new document
    const bool done = report.print(1);
    skipNextActivation = false;
    return done;
}

bool LendingWindow::previewDj() {
    Report report;
    if (!fillReport(report)) return false;
    skipNextActivation = true;
    const bool done = report.preview();
    skipNextActivation = false;
    return done;
}

bool LendingWindow::FormKeyDown(QKeyEvent* event) {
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
