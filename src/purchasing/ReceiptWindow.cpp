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
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/ReceiptAuditDialog.h"
#include "purchasing/ReceiptLines.h"
#include "purchasing/ReceiptSaveDialog.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QColor>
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kMoney = QStringLiteral(",0.00;-,0.00");
const QString kAllSuppliers = QStringLiteral("全部供货商");
const QString kListedSuppliers = QStringLiteral("当前供货商");

GridColumn money(const char* field, const char* caption, bool sum = false) {
    return cols::money(field, caption, kMoney, sum);
}

QList<GridColumn> supplierColumns() {
    GridColumn name = cols::text("ghs_name", "供货商名称", 180);
    name.footerCount = true;
    return {name,
            cols::text("ghs_lxr", "联系人", 80),
            cols::text("ghs_tele", "联系电话", 110),
            cols::text("ghs_address", "联系地址", 200),
            cols::text("gt_name", "供货商类型", 90),
            cols::hidden("ghs_sn"),
            cols::hidden("ghs_jm")};
}

}  // namespace

ReceiptWindow::ReceiptWindow(QWidget* parent) : DocumentWindow(*docKindByPrefix(QStringLiteral("CJ")), parent) {
    setWindowTitle(QStringLiteral("采购进货"));
    resize(980, 640);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    // Entry tab
    cxTab1 = new QWidget(cxPage);
    auto* p1 = new QVBoxLayout(cxTab1);
    auto* tools = new QHBoxLayout;
    btnAddOld = plainButton(QStringLiteral("老商品添加(F2)"), cxTab1);
    btnAddNew = plainButton(QStringLiteral("新商品添加(F9)"), cxTab1);
    btnModi = plainButton(QStringLiteral("修改"), cxTab1);
    btnDel = plainButton(QStringLiteral("删除"), cxTab1);
    btnPrin = plainButton(QStringLiteral("打印"), cxTab1);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] {
        skipNextActivation = true;
        printDj(1);
        skipNextActivation = false;
    });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { previewDj(); });
    btnPrin->setMenu(printMenu);
    btnSave = plainButton(QStringLiteral("保存(F5)"), cxTab1);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), cxTab1);
    btnInOut = plainButton(QStringLiteral("导入、导出"), cxTab1);
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* inOutMenu = new QMenu(btnInOut);
    inOutMenu->addAction(QStringLiteral("从Excel导入采购进货单(&E)"), this, [this] {
        WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Import"));
        refreshLines();
    });
    inOutMenu->addAction(QStringLiteral("导出采购进货单到Excel(&X)"), this, [this] { cxGrid->exportWithDialog(); });
    btnInOut->setMenu(inOutMenu);
    btnInOut->hide();
    for (QPushButton* b : {btnAddOld, btnAddNew, btnModi, btnDel, btnPrin, btnSave, btnExit, btnInOut})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(new QLabel(QStringLiteral("单号："), cxTab1));
    jsn = new QLabel(cxTab1);
    look::emphasise(jsn);
    tools->addWidget(jsn);
    p1->addLayout(tools);

    auto* head = new QGridLayout;
    tghs = new QLineEdit(cxTab1);
    tghs->setMaxLength(32);
    tghs->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    KeyFilter::install(tghs);
    btnSeleGhs = look::chooserButton(cxTab1);
    auto* ghsRow = new QHBoxLayout;
    ghsRow->setSpacing(2);
    ghsRow->addWidget(tghs, 1);
    ghsRow->addWidget(btnSeleGhs);
    comCk = new CodeCombo(cxTab1);
    dateCg = new QDateEdit(cxTab1);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    comUser = new CodeCombo(cxTab1);
    tnote = new QLineEdit(cxTab1);
    tnote->setMaxLength(32);
    KeyFilter::install(tnote);
    LSN2 = new QLabel(QStringLiteral("原始单号："), cxTab1);
    tsn2 = new QLineEdit(cxTab1);
    tsn2->setMaxLength(16);
    KeyFilter::install(tsn2);
    head->addWidget(new QLabel(QStringLiteral("供货商："), cxTab1), 0, 0);
    head->addLayout(ghsRow, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("收货仓库："), cxTab1), 0, 2);
    head->addWidget(comCk, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("收货日期："), cxTab1), 0, 4);
    head->addWidget(dateCg, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("经办人："), cxTab1), 1, 0);
    head->addWidget(comUser, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("备注："), cxTab1), 1, 2);
    head->addWidget(tnote, 1, 3);
    head->addWidget(LSN2, 1, 4);
    head->addWidget(tsn2, 1, 5);
    head->setColumnStretch(1, 3);
    head->setColumnStretch(3, 2);
    head->setColumnStretch(5, 2);
    p1->addLayout(head);

    // Supplier panel: shown while a supplier is being chosen.
    RzPanelGhs = new QFrame(cxTab1);
    RzPanelGhs->setFrameShape(QFrame::StyledPanel);
    auto* gp = new QVBoxLayout(RzPanelGhs);
    auto* gpTop = new QHBoxLayout;
    gpTop->addWidget(new QLabel(QStringLiteral("查找供货商(F2)："), RzPanelGhs));
    tkey = new QLineEdit(RzPanelGhs);
    KeyFilter::install(tkey);
    gpTop->addWidget(tkey, 1);
    btnGhsOK = plainButton(QStringLiteral("确定(F5)"), RzPanelGhs);
    btnGhsExit = plainButton(QStringLiteral("退出(Esc)"), RzPanelGhs);
    gpTop->addWidget(btnGhsOK);
    gpTop->addWidget(btnGhsExit);
    gp->addLayout(gpTop);
    ghsPage = new QTabWidget(RzPanelGhs);
    gridGhs = new Grid(ghsPage);
    gridGhs->setColumns(supplierColumns());
    gridGhsLs = new Grid(ghsPage);
    gridGhsLs->setColumns(supplierColumns());
    for (Grid* g : {gridGhs, gridGhsLs}) {
        g->setFilterFields({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"),
                            QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")});
        connect(g, &Grid::rowDoubleClicked, this, [this](int) { chooseSupplier(); });
    }
    ghsPage->addTab(gridGhs, QStringLiteral("全部供货商信息"));
    ghsPage->addTab(gridGhsLs, QStringLiteral("最近往来供货商"));
    gp->addWidget(ghsPage);
    RzPanelGhs->setMinimumHeight(220);
    RzPanelGhs->hide();
    p1->addWidget(RzPanelGhs);

    // Barcode panel
    RzPanel_Tm = new QWidget(cxTab1);
    auto* tm = new QHBoxLayout(RzPanel_Tm);
    tm->setContentsMargins(0, 0, 0, 0);
    tm->addWidget(new QLabel(QStringLiteral("条码："), RzPanel_Tm));
    tSptm = new QLineEdit(RzPanel_Tm);
    tm->addWidget(tSptm, 1);
    tm->addStretch(2);
    p1->addWidget(RzPanel_Tm);

    cxGrid = new Grid(cxTab1);
    GridColumn qty(QStringLiteral("jh_sl"), QStringLiteral("数量"), GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn goodsName = cols::text("g_name", "商品名称", 220);
    goodsName.footerCount = true;
    cxGrid->setColumns({goodsName, cols::text("dw_name", "单位", 50), cols::text("gg_name", "规格型号", 150),
                        cols::text("color_name", "颜色", 60), money("jh_dj", "单价"), qty,
                        money("jh_zje", "总金额", true), cols::hidden("id"), cols::hidden("g_sn")});
    p1->addWidget(cxGrid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("应付金额："), cxTab1));
    lFlag = new QLabel(QStringLiteral("￥"), cxTab1);
    yfje = new QLabel(cxTab1);
    yfje->setMinimumWidth(90);
    look::emphasise(yfje);
    bottom->addLayout(look::tight({lFlag, yfje}));
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("实付金额："), cxTab1));
    tsfje = new QDoubleSpinBox(cxTab1);
    tsfje->setRange(-9999999.99, 9999999.99);
    tsfje->setDecimals(2);
    tsfje->setPrefix(QStringLiteral("￥"));
    tsfje->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tsfje->setMinimumWidth(110);
    bottom->addWidget(tsfje);
    RzPanel_Yhzh = new QWidget(cxTab1);
    auto* yh = new QHBoxLayout(RzPanel_Yhzh);
    yh->setContentsMargins(0, 0, 0, 0);
    yh->addWidget(new QLabel(QStringLiteral("同时选择付款账户："), RzPanel_Yhzh));
    comYhzh = new CodeCombo(RzPanel_Yhzh);
    comYhzh->setMinimumWidth(110);
    yh->addWidget(comYhzh);
    bottom->addWidget(RzPanel_Yhzh);
    bottom->addStretch();
    RzPanel_Ghs1 = new QWidget(cxTab1);
    auto* acc = new QHBoxLayout(RzPanel_Ghs1);
    acc->setContentsMargins(0, 0, 0, 0);
    acc->addWidget(new QLabel(QStringLiteral("供货商账目  应付金额："), RzPanel_Ghs1));
    urlYfje = new QLabel(RzPanel_Ghs1);
    acc->addWidget(urlYfje);
    acc->addWidget(new QLabel(QStringLiteral("实付金额："), RzPanel_Ghs1));
    urlSfje = new QLabel(RzPanel_Ghs1);
    acc->addWidget(urlSfje);
    acc->addWidget(new QLabel(QStringLiteral("未付金额："), RzPanel_Ghs1));
    urlWfje = new QLabel(RzPanel_Ghs1);
    acc->addWidget(urlWfje);
    btnDetail = plainButton(QStringLiteral("详细信息"), RzPanel_Ghs1);
    auto* detailMenu = new QMenu(btnDetail);
    detailMenu->addAction(QStringLiteral("供货商详细信息(&V)"), this, [this] { showSupplierDetails(); });
    btnDetail->setMenu(detailMenu);
    acc->addWidget(btnDetail);
    bottom->addWidget(RzPanel_Ghs1);
    p1->addLayout(bottom);
    cxPage->addTab(cxTab1, QStringLiteral("采购进货"));

    // Pending tab
    cxTab2 = new QWidget(cxPage);
    auto* p2 = new QVBoxLayout(cxTab2);
    auto* tools2 = new QHBoxLayout;
    btnModiGoods2 = plainButton(QStringLiteral("修改商品"), cxTab2);
    btnDelGoods2 = plainButton(QStringLiteral("删除商品"), cxTab2);
    btnDelDj = plainButton(QStringLiteral("删除单据"), cxTab2);
    btnView2 = plainButton(QStringLiteral("查看单据"), cxTab2);
    btnCheck = plainButton(QStringLiteral("审核数据"), cxTab2);
    btnExit2 = plainButton(QStringLiteral("退出"), cxTab2);
    for (QPushButton* b : {btnModiGoods2, btnDelGoods2, btnDelDj, btnView2, btnCheck, btnExit2}) tools2->addWidget(b);
    tools2->addStretch();
    p2->addLayout(tools2);
    auto* search2 = new QHBoxLayout;
    search2->addWidget(new QLabel(QStringLiteral("供货商名称："), cxTab2));
    tGhsName = new QLineEdit(cxTab2);
    KeyFilter::install(tGhsName);
    search2->addWidget(tGhsName, 1);
    search2->addWidget(new QLabel(QStringLiteral("请输入单据相关信息进行查询："), cxTab2));
    tchkKey = new QLineEdit(cxTab2);
    KeyFilter::install(tchkKey);
    search2->addWidget(tchkKey, 1);
    btnSearch2 = plainButton(QStringLiteral("查询(F2)"), cxTab2);
    search2->addWidget(btnSearch2);
    p2->addLayout(search2);
    cxGrid2 = new Grid(cxTab2);
    GridColumn number = cols::text("gl_djh", "单据号", 120);
    number.footerCount = true;
    cxGrid2->setColumns({number, cols::text("sh_rq", "开单日期", 90), cols::text("ghs_name", "供货商", 120),
                         cols::text("ck_name", "仓库名称", 80), money("sh_yfje", "应付金额", true),
                         money("sh_sfje", "实付金额", true), money("wfje", "欠款金额", true),
                         money("sh_yhje", "优惠金额", true), cols::text("u_name", "经办人", 70),
                         cols::text("a_name", "操作员", 70), cols::text("status", "状态", 60),
                         cols::text("gl_djh2", "原始单号", 90), cols::text("sh_note", "备注", 120)});
    p2->addWidget(cxGrid2, 3);
    ghsname = new QLabel(cxTab2);
    p2->addWidget(ghsname);
    cxGrid3 = new Grid(cxTab2);
    GridColumn qty3(QStringLiteral("sh_sl"), QStringLiteral("数量"), GridColumn::Quantity);
    qty3.footerSum = true;
    cxGrid3->setColumns({cols::text("gl_djh", "单据号", 120), cols::text("g_sn", "商品编号", 90),
                         cols::text("g_name", "商品名称", 180), cols::text("gg_name", "规格型号", 120),
                         cols::text("color_name", "颜色", 60), cols::text("dw_name", "单位", 50),
                         money("sh_dj", "单价"), qty3, money("sh_zje", "总金额", true), cols::hidden("id")});
    p2->addWidget(cxGrid3, 2);
    auto* note =
        new QLabel(QStringLiteral("说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                                  "“已审核”状态的单据不允许再修改，“待审核”的允许修改。"),
                   cxTab2);
    note->setWordWrap(true);
    p2->addWidget(note);
    cxGrid2->setCellColour([this](int row, const QString& field) {
        return field == QLatin1String("status") && cxGrid2->text(row, field) == QStringLiteral("未审核")
                   ? look::emphasisColour()
                   : QColor();
    });
    cxPage->addTab(cxTab2, QStringLiteral("待审核采购单"));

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
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) {
        showGhsPanel();
        ghsFilter(t.trimmed());
    });
    connect(tkey, &QLineEdit::textEdited, this, [this](const QString& t) { ghsFilter(t.trimmed()); });
    connect(btnGhsOK, &QPushButton::clicked, this, &ReceiptWindow::chooseSupplier);
    connect(btnGhsExit, &QPushButton::clicked, RzPanelGhs, &QWidget::hide);
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChanged(); });
    connect(btnSearch2, &QPushButton::clicked, this, &ReceiptWindow::btnSearch2Click);
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { loadPendingLines(); });
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this](int) { btnView2Click(); });
    connect(btnCheck, &QPushButton::clicked, this, &ReceiptWindow::btnCheckClick);
    connect(btnDelDj, &QPushButton::clicked, this, &ReceiptWindow::btnDelDjClick);
    connect(btnDelGoods2, &QPushButton::clicked, this, &ReceiptWindow::btnDelGoods2Click);
    connect(btnModiGoods2, &QPushButton::clicked, this, &ReceiptWindow::btnModiGoods2Click);
    connect(btnView2, &QPushButton::clicked, this, &ReceiptWindow::btnView2Click);
    connect(comUser, &QComboBox::currentIndexChanged, this, [this] {
        if (activating_ || comUser->currentCode() != kExtraEntryCode) return;
        comUser->setCurrentIndex(-1);
        login().callerMode = QStringLiteral("jh");
        WindowRegistry::showModal(QStringLiteral("TF_User2"));
        login().callerMode.clear();
    });
}

void ReceiptWindow::startDocument() {
    activating_ = true;
    LoginState& s = login();
    s.documentMode = QStringLiteral("0");
    s.differenceMode.clear();
    const bool external = isOn(s.cs_ysdh);
    LSN2->setVisible(external);
    tsn2->setVisible(external);
    RzPanel_Tm->show();
    cxPage->setCurrentWidget(cxTab1);
    RzPanelGhs->hide();
    tghs->setText(getDefaultGhsName());
    s.currentSupplierSn = getDefaultGhsSn();
    RzPanel_Ghs1->hide();
    tnote->clear();
    tsn2->clear();
    fillCxComboBoxWhere(comUser, lists::staff(StaffDuty::Purchase), QStringLiteral("u_name"),
                        QStringLiteral("新增经办人....."), QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    fillCxComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QString(), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(0);
    dateCg->setDate(Clock::today());
    gridGhs->setRows(openGhsList());
    gridGhsLs->setRows(recentSuppliers());
    btnSearch2Click();
    activating_ = false;
    tSptm->setFocus();
}

void ReceiptWindow::showNumber(const QString& number) { jsn->setText(number); }

void ReceiptWindow::refreshLines() {
    cxGrid->setRows(receiptEntryLines(number(), login().operatorName));
    setLineButtons();
    updateBottomJe();
}

void ReceiptWindow::setLineButtons() {
    const bool lines = cxGrid->rowCount() > 0;
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines);
}

void ReceiptWindow::updateBottomJe() {
    const bool lines = cxGrid->rowCount() > 0;
    const double payable = draft().totals().amount;
    yfje->setText(lines ? moneyFixed(payable) : QString());
    lFlag->setVisible(lines);
    tsfje->setValue(payable);
}

QString ReceiptWindow::checkBeforeSave() {
    if (lineCount() == 0) return QStringLiteral("单据中没有业务发生，不能保存！");
    if (tghs->text().trimmed().isEmpty()) return QStringLiteral("请选择供货商！");
    const QString staff = comUser->currentCode();
    if (comUser->currentText().isEmpty() || staff.isEmpty() || staff == kExtraEntryCode)
        return QStringLiteral("请选择经办人！");
    if (comCk->currentText().isEmpty()) return QStringLiteral("请选择仓库！");
    return QString();
}

bool ReceiptWindow::saveDocument() {
    const double payable = draft().totals().amount;
    const double paid = tsfje->value();
    const int choice = ReceiptSaveDialog::ask(payable, paid);
    if (choice == 2) return false;
    Receipt r;
    const QString number = this->number();
    r.supplierSn = login().currentSupplierSn;
    r.warehouseSn = comCk->currentCode();
    r.staffSn = comUser->currentCode();
    r.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.paid = paid;
    r.account = comYhzh->currentText();
    r.remark = filterText(tnote->text().trimmed());
    r.externalNumber = filterText(tsn2->text().trimmed());
    r.differenceMode = login().differenceMode;
    const bool audited = choice == 1;
    // The lines printed after a pending save have left the line table: read them first.
    const Rows lines = draft().lines();
    if (!runService([&] { audited ? postReceipt(draft(), r, login()) : savePendingReceipt(draft(), r, login()); }))
        return false;
    showTip(audited ? QStringLiteral("采购进货单保存成功！") : QStringLiteral("采购单已保存为“未审核”状态！"));
    if (isOn(login().cs_djzddy)) {
        Report report;
        if (report.load(QStringLiteral("cgjh"))) {
            const Rows printed = audited ? receiptPrintLines(number) : lines;
            fillReport(report, printed, payable, paid, r.date);
            report.print(qMax(1, login().cs_djzddysl.toInt()));
        }
    }
    return true;
}

void ReceiptWindow::btnOKClick() {
    if (RzPanelGhs->isVisible()) {
        chooseSupplier();
        return;
    }
    save();
}

void ReceiptWindow::tSptmEnter() {
    const QString sn = scannedGoods(tSptm);
    if (sn.isEmpty()) return;
    DraftLine line;
    line.goodsSn = sn;
    line.price = defaultPurchasePrice(sn, login().cs_cgdj);
    line.quantity = 1;
    if (!runService([&] { draft().add(line); })) return;
    refreshLines();
    cxGrid->setCurrentRow(cxGrid->rowCount() - 1);
}

void ReceiptWindow::btnAddOldClick() {
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Add"));
    refreshLines();
}

void ReceiptWindow::btnAddNewClick() {
    login().lineCallerMode = QStringLiteral("cgjh");
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Goods_Add"));
    login().lineCallerMode.clear();
    refreshLines();
}

void ReceiptWindow::showSupplierDetails() {
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Ghs"));
    refreshLines();
}

void ReceiptWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    auto* dialog = WindowRegistry::windowAs<ReceiptEntryLineDialog>(QStringLiteral("TF_Cgjh_Modi2"));
    if (!dialog) return;
    dialog->editLine(cxGrid->currentText(QStringLiteral("id")).toLongLong());
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Modi2"));
    refreshLines();
}

void ReceiptWindow::btnDelClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    if (deleteLine(cxGrid->currentText(QStringLiteral("id")).toLongLong())) refreshLines();
}

void ReceiptWindow::showGhsPanel() {
    RzPanelGhs->show();
    tkey->setFocus();
}

void ReceiptWindow::ghsFilter(const QString& text) {
    Grid* g = ghsPage->currentIndex() == 0 ? gridGhs : gridGhsLs;
    g->setQuickFilter(text);
}

void ReceiptWindow::chooseSupplier() {
    Grid* g = ghsPage->currentIndex() == 0 ? gridGhs : gridGhsLs;
    if (g->currentRow() < 0) return;
    LoginState& s = login();
    tghs->setText(g->currentText(QStringLiteral("ghs_name")));
    s.currentSupplierSn = g->currentText(QStringLiteral("ghs_sn"));
    if (s.currentSupplierSn != getDefaultGhsSn()) {
        // Zeros first: a supplier without any figure must not show the previous one's.
        s.partnerYfje = s.partnerSfje = s.partnerWfje = QStringLiteral("0");
        calcGhsBalance(s.currentSupplierSn);
        urlYfje->setText(s.partnerYfje + QStringLiteral(" 元"));
        urlSfje->setText(s.partnerSfje + QStringLiteral(" 元"));
        urlWfje->setText(s.partnerWfje + QStringLiteral(" 元"));
        RzPanel_Ghs1->show();
    } else {
        RzPanel_Ghs1->hide();
    }
    RzPanelGhs->hide();
}

void ReceiptWindow::dateCgChanged() {
    if (activating_ || number().isEmpty()) return;
    changeDate(dateCg->date());
}

void ReceiptWindow::fillReport(Report& report, const Rows& lines, double payable, double paid, const QString& date) {
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    report.setVariable(QStringLiteral("ghsName"), tghs->text().trimmed());
    const Rows g = supplierRecord(s.currentSupplierSn);
    report.setVariable(QStringLiteral("ghsLxr"), g.text(0, QStringLiteral("ghs_lxr")));
    report.setVariable(QStringLiteral("ghsTele"), g.text(0, QStringLiteral("ghs_tele")));
    report.setVariable(QStringLiteral("ghsAddress"), g.text(0, QStringLiteral("ghs_address")));
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("jhDate"), date);
    report.setVariable(QStringLiteral("Note"), tnote->text());
    report.setVariable(QStringLiteral("uName"), comUser->currentText());
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(payable)));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(paid, 2)));
    report.setLines(lines);
}

bool ReceiptWindow::printDj(int copies) {
    if (cxGrid->rowCount() == 0) return false;
    Report report;
    if (!report.load(QStringLiteral("cgjh"))) return false;
    const Rows lines = draft().lines();
    fillReport(report, lines, draft().totals().amount, tsfje->value(),
               dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
    return report.print(copies);
}

bool ReceiptWindow::previewDj() {
    if (cxGrid->rowCount() == 0) return false;
    Report report;
    if (!report.load(QStringLiteral("cgjh"))) return false;
    const Rows lines = draft().lines();
    fillReport(report, lines, draft().totals().amount, tsfje->value(),
               dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
    return report.preview();
}

QString ReceiptWindow::currentPendingNumber() const {
    return cxGrid2->currentRow() < 0 ? QString() : cxGrid2->currentText(QStringLiteral("gl_djh"));
}

void ReceiptWindow::btnSearch2Click() {
    QString supplier = filterText(tGhsName->text().trimmed());
    if (supplier == kAllSuppliers || supplier == kListedSuppliers) supplier.clear();
    const QString key = filterText(tchkKey->text().trimmed());
    cxGrid2->setRows(pendingReceipts(supplier, key));
    if (cxGrid2->rowCount() > 0 && cxGrid2->currentRow() < 0) cxGrid2->setCurrentRow(0);
    loadPendingLines();
}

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
    if (currentPendingNumber().isEmpty()) return;
    auto* dialog = WindowRegistry::windowAs<ReceiptAuditDialog>(QStringLiteral("TF_Cgjh_Check"));
    if (!dialog) return;
    dialog->audit(currentPendingNumber());
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Check"));
    btnSearch2Click();
}

void ReceiptWindow::btnDelDjClick() {
    const QString n = currentPendingNumber();
    if (!n.isEmpty() && msg::ask(QStringLiteral("您确定要删除“待审核”单据吗！"), msg::Answer::No)) {
        runService([&] { deletePendingReceipt(n); });
    }
    btnSearch2Click();
}

void ReceiptWindow::btnDelGoods2Click() {
    const QString n = currentPendingNumber();
    if (n.isEmpty() || cxGrid3->currentRow() < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return;
    const qlonglong id = cxGrid3->currentText(QStringLiteral("id")).toLongLong();
    runService([&] { deletePendingReceiptLine(n, id); });
    btnSearch2Click();
}

void ReceiptWindow::btnModiGoods2Click() {
    const QString n = currentPendingNumber();
    if (n.isEmpty() || cxGrid3->currentRow() < 0) return;
    auto* dialog = WindowRegistry::windowAs<ReceiptLineEditDialog>(QStringLiteral("TF_Cgjh_Modi"));
    if (!dialog) return;
    dialog->editPendingLine(cxGrid3->currentText(QStringLiteral("id")).toLongLong());
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Modi"));
    btnSearch2Click();
}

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
            if (entry && !RzPanelGhs->isVisible()) {
                btnAddNewClick();
                return true;
            }
            break;
        case Qt::Key_Escape:
            if (RzPanelGhs->isVisible()) {
                RzPanelGhs->hide();
                return true;
            }
            close();
            return true;
        default:
            break;
    }
    return DocumentWindow::FormKeyDown(event);
}

}  // namespace jxc
