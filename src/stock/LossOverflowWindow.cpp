#include "stock/LossOverflowWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/stock/StockDocumentLines.h"
#include "stock/StockCommon.h"
#include "stock/StockDocumentQuery.h"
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

#include <QComboBox>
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

namespace {

DocumentWindow::Numbering numberingOf(LossKind kind) {
    const LossTables t = lossTables(kind);
    return {t.header, QStringLiteral("gl_djh"), t.prefix, t.lines, QStringLiteral("gl_djh")};
}

}  // namespace

LossOverflowWindow::LossOverflowWindow(QWidget* parent) : DocumentWindow(numberingOf(LossKind::Loss), parent) {
    setWindowTitle(QStringLiteral("商品报损/报溢"));
    resize(900, 600);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    cxTab1 = new QWidget(cxPage);
    auto* p1 = new QVBoxLayout(cxTab1);
    auto* tools = new QHBoxLayout;
    btnAddOld = plainButton(QStringLiteral("添加商品(F2)"), cxTab1);
    btnModi = plainButton(QStringLiteral("修改商品(F3)"), cxTab1);
    btnDel = plainButton(QStringLiteral("删除商品(F4)"), cxTab1);
    btnPrin = plainButton(QStringLiteral("打印商品(F8)"), cxTab1);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { printDj(); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { previewDj(); });
    btnPrin->setMenu(printMenu);
    btnOK = plainButton(QStringLiteral("保存(F5)"), cxTab1);
    btnCancel = plainButton(QStringLiteral("退出(Esc)"), cxTab1);
    for (QPushButton* b : {btnAddOld, btnModi, btnDel, btnPrin, btnOK, btnCancel}) tools->addWidget(b);
    tools->addStretch();
    p1->addLayout(tools);

    auto* title = new QHBoxLayout;
    LabelTitle = new QLabel(QStringLiteral("商品报损"), cxTab1);
    LabelTitle->setStyleSheet(QStringLiteral("font-size:16pt; font-weight:bold;"));
    title->addStretch();
    title->addWidget(LabelTitle);
    title->addStretch();
    title->addWidget(new QLabel(QStringLiteral("单号："), cxTab1));
    gldjh = new QLabel(cxTab1);
    look::emphasise(gldjh);
    title->addWidget(gldjh);
    p1->addLayout(title);

    auto* head = new QGridLayout;
    comDjlx = new QComboBox(cxTab1);
    comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    LabelRq = new QLabel(QStringLiteral("报损日期："), cxTab1);
    dateCg = new QDateEdit(cxTab1);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    comCk = new CodeCombo(cxTab1);
    comUser = new CodeCombo(cxTab1);
    tnote = new QLineEdit(cxTab1);
    tnote->setMaxLength(32);
    KeyFilter::install(tnote);
    head->addWidget(new QLabel(QStringLiteral("单据类型："), cxTab1), 0, 0);
    head->addWidget(comDjlx, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("仓库："), cxTab1), 0, 2);
    head->addWidget(comCk, 0, 3);
    head->addWidget(LabelRq, 0, 4);
    head->addWidget(dateCg, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("经办人："), cxTab1), 1, 0);
    head->addWidget(comUser, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("备注："), cxTab1), 1, 2);
    head->addWidget(tnote, 1, 3, 1, 3);
    for (int c : {1, 3, 5}) head->setColumnStretch(c, 1);
    p1->addLayout(head);

    cxGrid = new Grid(cxTab1);
    GridColumn name = textColumn("g_name", "商品名称", 220);
    name.footerCount = true;
    cxGrid->setColumns({name, textColumn("dw_name", "单位", 60), textColumn("gg_name", "规格型号", 150),
                        textColumn("color_name", "颜色", 70), qtyColumn("sl", "数量"), textColumn("dnote", "备注", 160),
                        hiddenColumn("id"), hiddenColumn("g_sn")});
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    p1->addWidget(cxGrid, 1);
    cxPage->addTab(cxTab1, QStringLiteral("报损/报溢"));

    cxTab2 = new StockDocumentQuery(StockDocumentQuery::Mode::Loss, cxPage);
    cxPage->addTab(cxTab2, QStringLiteral("报损/报溢查询"));

    connect(btnAddOld, &QPushButton::clicked, this, &LossOverflowWindow::btnAddOldClick);
    connect(btnModi, &QPushButton::clicked, this, &LossOverflowWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &LossOverflowWindow::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cxTab2, &StockDocumentQuery::closeRequested, this, &QDialog::close);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(cxGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const bool lines = cxGrid->rowCount() > 0;
        QMenu menu;
        menu.addAction(QStringLiteral("增加商品(&W)"), this, &LossOverflowWindow::btnAddOldClick);
        menu.addAction(QStringLiteral("修改商品(&X)"), this, &LossOverflowWindow::btnModiClick)->setEnabled(lines);
        menu.addAction(QStringLiteral("删除商品(&Y)"), this, &LossOverflowWindow::btnDelClick)->setEnabled(lines);
        QMenu* print = menu.addMenu(QStringLiteral("打印单据(&Z)"));
        print->setEnabled(lines);
        print->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printDj(); });
        print->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
        menu.exec(cxGrid->mapToGlobal(p));
    });
    connect(comDjlx, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!activating_) chooseKind(i);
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

LossKind LossOverflowWindow::kind() const { return comDjlx->currentIndex() == 1 ? LossKind::Overflow : LossKind::Loss; }

QString LossOverflowWindow::warehouseSn() const { return comCk->currentCode(); }

void LossOverflowWindow::startDocument() {
    activating_ = true;
    LoginState& s = login();
    const bool query = s.callerMode == QLatin1String("yyfx");
    if (kind() != LossKind::Loss) {
        // Every showing starts a loss.
        comDjlx->setCurrentIndex(0);
        switchNumbering(numberingOf(LossKind::Loss));
    }
    LabelTitle->setText(QStringLiteral("商品报损"));
    LabelRq->setText(QStringLiteral("报损日期："));
    dateCg->setDate(Clock::today());
    fillStockStaff(comUser, true);
    comUser->setCurrentIndex(0);
    fillWarehouses(comCk);
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    tnote->clear();
    s.callerMode.clear();
    cxPage->setCurrentWidget(query ? static_cast<QWidget*>(cxTab2) : cxTab1);
    activating_ = false;
    if (query) cxTab2->enter();
}

void LossOverflowWindow::chooseKind(int index) {
    const bool overflow = index == 1;
    LabelTitle->setText(overflow ? QStringLiteral("商品报溢") : QStringLiteral("商品报损"));
    LabelRq->setText(overflow ? QStringLiteral("报溢日期：") : QStringLiteral("报损日期："));
    activating_ = true;
    dateCg->setDate(Clock::today());
    activating_ = false;
    switchNumbering(numberingOf(kind()));
}

void LossOverflowWindow::showNumber(const QString& n) { gldjh->setText(n); }

void LossOverflowWindow::refreshLines() {
    cxGrid->setRows(stocklines::lossLines(kind(), number(), login().operatorName));
    setLineButtons();
}

void LossOverflowWindow::setLineButtons() {
    const bool lines = cxGrid->rowCount() > 0;
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines);
    comDjlx->setEnabled(!lines);
}

void LossOverflowWindow::btnAddOldClick() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    WindowRegistry::showModal(QStringLiteral("TF_Bsby_Add"));
    refreshLines();
    if (cxGrid->rowCount() > 0) comUser->setFocus();
}

void LossOverflowWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = cxGrid->currentText(QStringLiteral("g_sn"));
    s.payingDocumentNo = cxGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Bsby_Modi"));
    refreshLines();
}

void LossOverflowWindow::btnDelClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    if (deleteLine(cxGrid->currentText(QStringLiteral("id")).toLongLong())) refreshLines();
}

QString LossOverflowWindow::checkBeforeSave() {
    if (lineCount() == 0) return QStringLiteral("请选择商品！");
    const QString staff = comUser->currentCode();
    if (comUser->currentText().isEmpty() || staff.isEmpty() || staff == kExtraEntryCode)
        return QStringLiteral("请选择经办人！");
    if (comCk->currentText().isEmpty()) return QStringLiteral("请选择仓库！");
    return QString();
}

bool LossOverflowWindow::saveDocument() {
    auto* confirm = WindowRegistry::windowAs<LossOverflowConfirmDialog>(QStringLiteral("TF_Bsby_Confirm"));
    if (!confirm) return false;
    confirm->confirmed = false;
    ChoiceDialog::run(QStringLiteral("TF_Bsby_Confirm"));
    if (!confirm->confirmed) return false;
    if (!msg::ask(QStringLiteral("单据保存后不能修改！是否确认？"), msg::Answer::Yes)) return false;
    LossDoc d;
    d.kind = kind();
    d.number = number();
    d.warehouseSn = comCk->currentCode();
    d.date = Clock::dateText(dateCg->date());
    d.staffSn = comUser->currentCode();
    d.note = filterText2(tnote->text().trimmed());
    if (!runService([&] { postLossDoc(d, login()); })) return false;
    showTip(QStringLiteral("信息已成功保存！"));
    return true;
}

bool LossOverflowWindow::fillReport(Report& report) {
    if (cxGrid->rowCount() == 0 || !report.load(QString::fromLatin1(kLossTemplate))) return false;
    report.setVariable(QStringLiteral("title"),
                       kind() == LossKind::Overflow ? QStringLiteral("商品报溢单") : QStringLiteral("商品报损单"));
    report.setVariable(QStringLiteral("jhDate"), Clock::dateText(dateCg->date()));
    report.setVariable(QStringLiteral("aName"), login().operatorName);
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("uName"), comUser->currentText());
    report.setVariable(QStringLiteral("dNote"), tnote->text().trimmed());
    report.setLines(stocklines::lossLines(kind(), number(), login().operatorName));
    return true;
}

bool LossOverflowWindow::printDj() {
    Report report;
    return fillReport(report) && report.print(1);
}

bool LossOverflowWindow::previewDj() {
    Report report;
    return fillReport(report) && report.preview();
}

bool LossOverflowWindow::FormKeyDown(QKeyEvent* event) {
    const bool entry = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F5:
            if (entry) save();
            return true;
        case Qt::Key_F2:
            entry ? btnAddOldClick() : cxTab2->search();
            return true;
        case Qt::Key_F3:
            if (entry) btnModiClick();
            return true;
        case Qt::Key_F4:
            if (entry) btnDelClick();
            return true;
        default:
            return DocumentWindow::FormKeyDown(event);
    }
}

// ---------------------------------------------------------------- confirmation

LossOverflowConfirmDialog::LossOverflowConfirmDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("报损确认"), parent) {
    resize(640, 420);
    caption = new QLabel(QStringLiteral("请确认您的报损信息："), this);
    caption->setStyleSheet(QStringLiteral("font-weight:bold;"));
    body->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("仓库："), this));
    ckname = new QLabel(this);
    row->addWidget(ckname);
    row->addSpacing(30);
    row->addWidget(new QLabel(QStringLiteral("总金额："), this));
    zje = new QLabel(this);
    look::emphasise(zje);
    row->addWidget(zje);
    row->addStretch();
    body->addLayout(row);
    cxGrid = new Grid(this);
    body->addWidget(cxGrid, 1);
}

void LossOverflowConfirmDialog::FormActivate() {
    auto* w = WindowRegistry::windowAs<LossOverflowWindow>(QStringLiteral("TF_Bsby"));
    if (!w) return;
    const bool overflow = w->kind() == LossKind::Overflow;
    const QString noun = overflow ? QStringLiteral("报溢") : QStringLiteral("报损");
    setWindowTitle(noun + QStringLiteral("确认"));
    caption->setText(QStringLiteral("请确认您的") + noun + QStringLiteral("信息："));
    ckname->setText(w->comCk->currentText());
    double total = 0;
    attempt([&] { total = fillLossPreview(w->kind(), w->number(), login()); });
    zje->setText(moneyText(total));
    GridColumn name = textColumn("g_name", "", 200);
    name.caption = noun + QStringLiteral("商品名称");
    name.footerCount = true;
    GridColumn qty = qtyColumn("tmp_cksl", "");
    qty.caption = noun + QStringLiteral("数量");
    GridColumn after = qtyColumn("tmp_kc", "", false);
    after.caption = noun + QStringLiteral("后库存数量");
    GridColumn price = moneyColumn("tmp_ckje", "成本价");
    price.displayFormat = QStringLiteral("￥,0.00;-￥,0.00");
    cxGrid->setColumns({name, price, qty, qtyColumn("tmp_currkc", "当前库存数量", false), after});
    cxGrid->setRows(stocklines::preview(login().operatorName));
}

void LossOverflowConfirmDialog::confirm() {
    confirmed = true;
    accept();
}

void LossOverflowConfirmDialog::cancel() { confirmed = false; }

}  // namespace jxc
