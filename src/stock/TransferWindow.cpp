#include "stock/TransferWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "engine/stock/StockDocumentLines.h"
#include "engine/stock/StockPosting.h"
#include "stock/StockCommon.h"
#include "stock/StockDocumentQuery.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

TransferWindow::TransferWindow(QWidget* parent)
    : DocumentWindow({QStringLiteral("jxc_kcdbd"), QStringLiteral("gl_djh"), QStringLiteral("DB"),
                      QStringLiteral("jxc_dbsp"), QStringLiteral("gl_djh")},
                     parent) {
    setWindowTitle(QStringLiteral("库存调拨"));
    resize(900, 600);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    cxTab1 = new QWidget(cxPage);
    auto* p1 = new QVBoxLayout(cxTab1);
    auto* tools = new QHBoxLayout;
    btnAddOld = plainButton(QStringLiteral("添加商品(F2)"), cxTab1);
    btnModi = plainButton(QStringLiteral("修改"), cxTab1);
    btnDel = plainButton(QStringLiteral("删除"), cxTab1);
    btnPrin = plainButton(QStringLiteral("打印"), cxTab1);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { printDj(); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { previewDj(); });
    btnPrin->setMenu(printMenu);
    btnOK = plainButton(QStringLiteral("保存(F5)"), cxTab1);
    btnCancel = plainButton(QStringLiteral("退出(Esc)"), cxTab1);
    btnInOut = plainButton(QStringLiteral("导入、导出"), cxTab1);
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* inOut = new QMenu(btnInOut);
    inOut->addAction(QStringLiteral("从Excel导入库存调拨单(&E)"), this,
                     [] { WindowRegistry::showModal(QStringLiteral("TF_Kcdb_Import")); });
    inOut->addAction(QStringLiteral("导出库存调拨单到Excel(&X)"), this, [this] { cxGrid->exportWithDialog(); });
    btnInOut->setMenu(inOut);
    btnInOut->hide();
    for (QPushButton* b : {btnAddOld, btnModi, btnDel, btnPrin, btnOK, btnCancel, btnInOut}) tools->addWidget(b);
    btnInOut->hide();
    tools->addStretch();
    tools->addWidget(new QLabel(QStringLiteral("单号："), cxTab1));
    gldjh = new QLabel(cxTab1);
    look::emphasise(gldjh);
    tools->addWidget(gldjh);
    p1->addLayout(tools);

    auto* head = new QGridLayout;
    comCk = new CodeCombo(cxTab1);
    comCk2 = new CodeCombo(cxTab1);
    dateCg = new QDateEdit(cxTab1);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    comUser = new CodeCombo(cxTab1);
    tnote = new QLineEdit(cxTab1);
    tnote->setMaxLength(32);
    KeyFilter::install(tnote);
    head->addWidget(new QLabel(QStringLiteral("调出仓库："), cxTab1), 0, 0);
    head->addWidget(comCk, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("调入仓库："), cxTab1), 0, 2);
    head->addWidget(comCk2, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("调拨日期："), cxTab1), 0, 4);
    head->addWidget(dateCg, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("经办人："), cxTab1), 1, 0);
    head->addWidget(comUser, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("备注："), cxTab1), 1, 2);
    head->addWidget(tnote, 1, 3, 1, 3);
    for (int c : {1, 3, 5}) head->setColumnStretch(c, 1);
    p1->addLayout(head);

    cxGrid = new Grid(cxTab1);
    GridColumn name = textColumn("g_name", "商品名称", 240);
    name.footerCount = true;
    cxGrid->setColumns({name, textColumn("dw_name", "单位", 60), textColumn("gg_name", "规格型号", 160),
                        textColumn("color_name", "颜色", 70), qtyColumn("db_sl", "数量"), hiddenColumn("id"),
                        hiddenColumn("g_sn")});
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    p1->addWidget(cxGrid, 1);
    cxPage->addTab(cxTab1, QStringLiteral("库存调拨单"));

    cxTab2 = new StockDocumentQuery(StockDocumentQuery::Mode::Transfer, cxPage);
    cxPage->addTab(cxTab2, QStringLiteral("库存调拨查询"));

    connect(btnAddOld, &QPushButton::clicked, this, &TransferWindow::btnAddOldClick);
    connect(btnModi, &QPushButton::clicked, this, &TransferWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TransferWindow::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cxTab2, &StockDocumentQuery::closeRequested, this, &QDialog::close);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(cxGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction(QStringLiteral("增加商品(&W)"), this, &TransferWindow::btnAddOldClick);
        menu.addAction(QStringLiteral("修改商品(&X)"), this, &TransferWindow::btnModiClick)
            ->setEnabled(btnModi->isVisible());
        menu.addAction(QStringLiteral("删除商品(&Y)"), this, &TransferWindow::btnDelClick)
            ->setEnabled(btnDel->isVisible());
        QMenu* print = menu.addMenu(QStringLiteral("打印单据(&Z)"));
        print->setEnabled(btnPrin->isVisible());
        print->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printDj(); });
        print->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
        menu.exec(cxGrid->mapToGlobal(p));
    });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (!activating_ && !number().isEmpty()) changeDate(dateCg->date());
    });
    connect(comUser, &QComboBox::currentIndexChanged, this, [this] {
        if (activating_ || comUser->currentCode() != kExtraEntryCode) return;
        pickStaff(comUser);
    });
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (!activating_ && i == 1) cxTab2->enter();
    });
}

void TransferWindow::startDocument() {
    activating_ = true;
    LoginState& s = login();
    const bool query = s.callerMode == QLatin1String("yyfx");
    cxTab2->filterOut.clear();
    cxTab2->filterIn.clear();
    cxTab2->filterStaff.clear();
    dateCg->setDate(Clock::today());
    fillStockStaff(comUser, true);
    comUser->setCurrentIndex(0);
    fillWarehouses(comCk);
    fillWarehouses(comCk2);
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : -1);
    // The note stays: a new transfer starts with the note of the previous one.
    s.callerMode.clear();
    cxPage->setCurrentWidget(query ? static_cast<QWidget*>(cxTab2) : cxTab1);
    activating_ = false;
    if (query) cxTab2->enter();
}

void TransferWindow::showNumber(const QString& n) { gldjh->setText(n); }

void TransferWindow::refreshLines() {
    cxGrid->setRows(stocklines::transferLines(number(), login().operatorName));
    setLineButtons();
}

void TransferWindow::setLineButtons() {
    const bool lines = cxGrid->rowCount() > 0;
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines);
    comCk->setEnabled(!lines);
}

QString TransferWindow::warehouseSn() const { return comCk->currentCode(); }

void TransferWindow::btnAddOldClick() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    WindowRegistry::showModal(QStringLiteral("TF_Kcdb_Add"));
    refreshLines();
    if (cxGrid->rowCount() > 0) comUser->setFocus();
}

void TransferWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = cxGrid->currentText(QStringLiteral("g_sn"));
    s.payingDocumentNo = cxGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Kcdb_Modi"));
    refreshLines();
}

void TransferWindow::btnDelClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    if (deleteLine(cxGrid->currentText(QStringLiteral("id")).toLongLong())) refreshLines();
}

QString TransferWindow::checkBeforeSave() {
    if (lineCount() == 0) return QStringLiteral("没有调拨商品，不能保存！");
    const QString staff = comUser->currentCode();
    if (comUser->currentText().isEmpty() || staff.isEmpty() || staff == kExtraEntryCode)
        return QStringLiteral("请选择经办人！");
    if (comCk->currentText().isEmpty()) return QStringLiteral("请选择调出仓库！");
    if (comCk2->currentText().isEmpty()) return QStringLiteral("请选择调入仓库！");
    if (comCk->currentText() == comCk2->currentText()) return QStringLiteral("调出仓库与调入仓库不能相同！");
    return QString();
}

bool TransferWindow::saveDocument() {
    if (!msg::ask(QStringLiteral("单据保存后不能再修改，是否确认保存！"), msg::Answer::Yes)) return false;
    TransferDoc d;
    d.number = number();
    d.outWarehouseSn = comCk->currentCode();
    d.inWarehouseSn = comCk2->currentCode();
    d.date = Clock::dateText(dateCg->date());
    d.staffSn = comUser->currentCode();
    d.note = filterText2(tnote->text().trimmed().left(64));
    return runService([&] { postTransfer(d, login()); });
}

bool TransferWindow::fillReport(Report& report) {
    if (comCk->currentText() == comCk2->currentText()) {
        msg::info(QStringLiteral("调出仓库与调入仓库不能相同！"));
        return false;
    }
    if (cxGrid->rowCount() == 0 || !report.load(QString::fromLatin1(kTransferTemplate))) return false;
    report.setVariable(QStringLiteral("jhDate"), Clock::dateText(dateCg->date()));
    report.setVariable(QStringLiteral("uName"), comUser->currentText().trimmed());
    report.setVariable(QStringLiteral("ckOut"), comCk->currentText().trimmed());
    report.setVariable(QStringLiteral("ckIn"), comCk2->currentText().trimmed());
    report.setLines(stocklines::transferLines(number(), login().operatorName));
    return true;
}

bool TransferWindow::printDj() {
    Report report;
    return fillReport(report) && report.print(1);
}

bool TransferWindow::previewDj() {
    Report report;
    return fillReport(report) && report.preview();
}

bool TransferWindow::FormKeyDown(QKeyEvent* event) {
    const bool entry = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F5:
            if (entry) save();
            return true;
        case Qt::Key_F2:
            entry ? btnAddOldClick() : cxTab2->search();
            return true;
        default:
            return DocumentWindow::FormKeyDown(event);
    }
}

}  // namespace jxc
