#include "sales/TransferSaleWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"
#include "engine/sales/TransferSalePosting.h"
#include "engine/sales/TransferSaleQueries.h"
#include "masterdata/PartnerPanel.h"
#include "sales/SaleCustomerDialog.h"
#include "sales/SaleSaveDialog.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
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

namespace {

const QString kMoney = QStringLiteral(",0.00;-,0.00");

TransferSaleWindow* transferWindow() {
    return WindowRegistry::exists(QStringLiteral("TF_Thxs"))
               ? WindowRegistry::windowAs<TransferSaleWindow>(QStringLiteral("TF_Thxs"))
               : nullptr;
}

GridColumn money(const char* field, const char* caption, bool sum = false) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Money, kMoney);
    c.footerSum = sum;
    return c;
}

GridColumn text(const char* field, const char* caption, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    return c;
}

GridColumn counted(const char* field, const char* caption, int width, const char* footer) {
    GridColumn c = text(field, caption, width);
    c.footerCount = true;
    c.footerCaption = QString::fromUtf8(footer);
    return c;
}

GridColumn qty(const char* field, const char* caption = "数量") {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Quantity);
    c.footerSum = true;
    return c;
}

GridColumn hidden(const char* field) {
    GridColumn c{QLatin1String(field), QLatin1String(field)};
    c.visible = false;
    return c;
}

// The transfer documents: one table of lines grouped by supplier, with the supplier's particulars.
const char* kTransferTemplate = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>商品调货单</title></head>
<body style="font-family:'Noto Serif CJK SC','Noto Sans CJK SC','SimSun',serif; font-size:10pt;">
<p align="center" style="font-size:18pt; font-weight:bold; text-decoration:underline;">商品调货单</p>
<table width="100%" cellspacing="0" cellpadding="3"><tr><td>单号：[number]</td><td>仓库名称：[ckName]</td>
<td>经办人：[uName]</td><td>开单日期：[jhDate]</td></tr></table>
<p style="font-weight:bold;">[part1]</p>
<table border="1" cellspacing="0" cellpadding="3" width="100%" style="border-collapse:collapse;">
<tr style="background-color:#e8e8e8; font-weight:bold;"><td>序号</td><td>供货单位</td><td>联系人</td><td>联系电话</td>
<td>商品编号</td><td>商品名称</td><td>单位</td><td>规格型号</td><td>颜色</td><td>调货单价</td><td>数量</td><td>调货总金额</td></tr>
<tr data-band="lines"><td>[#]</td><td>[ghs_name]</td><td>[ghs_lxr]</td><td>[ghs_tele]</td><td>[g_sn]</td><td>[g_name]</td>
<td>[dw_name]</td><td>[gg_name]</td><td>[color_name]</td><td align="right">[ls_dhdj:0.00]</td><td align="right">[ls_sl]</td>
<td align="right">[zje:0.00]</td></tr>
<tr><td colspan="10">合计</td><td align="right">[sum_ls_sl]</td><td align="right">[sum_zje:0.00]</td></tr></table>
[salePart]
<p>[yfCaption][yf]　　[sfCaption][sf]　　操作员：[aName]　　签字(章)：</p></body></html>)";

const char* kSalePart = R"(<p style="font-weight:bold;">商品销售清单</p>
<table border="1" cellspacing="0" cellpadding="3" width="100%" style="border-collapse:collapse;">
<tr><td>客户名称：[khName]</td><td>联系地址：[khAddress]</td><td>联系人：[khLxr]</td><td>联系电话：[khTele]</td></tr></table>
<table border="1" cellspacing="0" cellpadding="3" width="100%" style="border-collapse:collapse;">
<tr style="background-color:#e8e8e8; font-weight:bold;"><td>序号</td><td>商品编号</td><td>商品名称</td><td>单位</td>
<td>规格型号</td><td>颜色</td><td>销售单价</td><td>数量</td><td>合计金额</td><td>调货供货商</td></tr>
<tr data-band="sale"><td>[#]</td><td>[g_sn]</td><td>[g_name]</td><td>[dw_name]</td><td>[gg_name]</td><td>[color_name]</td>
<td align="right">[ls_dj:0.00]</td><td align="right">[ls_sl]</td><td align="right">[ls_zje:0.00]</td><td>[ghs_name]</td></tr>
</table><p>备注：[Note]</p>)";

}  // namespace

QString transferSaleNumber() {
    TransferSaleWindow* w = transferWindow();
    return w ? w->number() : QString();
}

QString transferSaleWarehouseSn() {
    TransferSaleWindow* w = transferWindow();
    return w ? w->comCk->currentCode() : QString();
}

QString transferSaleCustomerSn() {
    TransferSaleWindow* w = transferWindow();
    return w ? w->customerSn() : QString();
}

TransferSaleWindow::TransferSaleWindow(QWidget* parent)
    : DocumentWindow({QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                      QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh")},
                     parent) {
    setWindowTitle(QStringLiteral("调货销售"));
    resize(1000, 660);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    // Entry tab
    cxTab1 = new QWidget(cxPage);
    auto* p1 = new QVBoxLayout(cxTab1);
    auto* tools = new QHBoxLayout;
    btnAddOld = plainButton(QStringLiteral("商品添加(F2)"), cxTab1);
    btnModi = plainButton(QStringLiteral("修改"), cxTab1);
    btnDel = plainButton(QStringLiteral("删除"), cxTab1);
    btnPrin = plainButton(QStringLiteral("打印"), cxTab1);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印销售单(&W)"), this, [this] { printDj(1); });
    printMenu->addAction(QStringLiteral("预览销售单(&X)"), this, [this] { previewDj(); });
    printMenu->addAction(QStringLiteral("打印调货销售单(&Y)"), this, [this] { previewTransferSale(); });
    printMenu->addAction(QStringLiteral("打印调货单(&Z)"), this, [this] { previewTransfer(); });
    btnPrin->setMenu(printMenu);
    btnOK = plainButton(QStringLiteral("保存(F5)"), cxTab1);
    btnCancel = plainButton(QStringLiteral("退出(Esc)"), cxTab1);
    for (QPushButton* b : {btnAddOld, btnModi, btnDel, btnPrin, btnOK, btnCancel}) tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(new QLabel(QStringLiteral("单号："), cxTab1));
    gldjh = new QLabel(cxTab1);
    look::emphasise(gldjh);
    tools->addWidget(gldjh);
    p1->addLayout(tools);

    auto* head = new QGridLayout;
    tkh = new QLineEdit(cxTab1);
    tkh->setMaxLength(32);
    KeyFilter::install(tkh);
    btnSeleGhs = look::chooserButton(cxTab1);
    auto* khRow = new QHBoxLayout;
    khRow->setSpacing(2);
    khRow->addWidget(tkh, 1);
    khRow->addWidget(btnSeleGhs);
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
    head->addWidget(new QLabel(QStringLiteral("客户名称："), cxTab1), 0, 0);
    head->addLayout(khRow, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("出货仓库："), cxTab1), 0, 2);
    head->addWidget(comCk, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("出货日期："), cxTab1), 0, 4);
    head->addWidget(dateCg, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("经办人："), cxTab1), 1, 0);
    head->addWidget(comUser, 1, 1);
    btnDjbz = look::chooserButton(cxTab1);
    btnDjbz->setToolTip(QStringLiteral("常用备注"));
    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(2);
    noteRow->addWidget(tnote, 1);
    noteRow->addWidget(btnDjbz);
    head->addWidget(new QLabel(QStringLiteral("备注："), cxTab1), 1, 2);
    head->addLayout(noteRow, 1, 3);
    head->addWidget(LSN2, 1, 4);
    head->addWidget(tsn2, 1, 5);
    head->setColumnStretch(1, 3);
    head->setColumnStretch(3, 2);
    head->setColumnStretch(5, 2);
    p1->addLayout(head);

    RzPanelKh = new PartnerPanel(
        PartnerKind::Customer, [] { return recentCustomers(); }, cxTab1);
    p1->addWidget(RzPanelKh);

    RzPanel_Tm = new QWidget(cxTab1);
    auto* tm = new QHBoxLayout(RzPanel_Tm);
    tm->setContentsMargins(0, 0, 0, 0);
    tm->addWidget(new QLabel(QStringLiteral("条码："), RzPanel_Tm));
    tSptm = new QLineEdit(RzPanel_Tm);
    tm->addWidget(tSptm, 1);
    auto* tmClose = plainButton(QStringLiteral("X"), RzPanel_Tm);
    tmClose->setFixedWidth(36);
    tm->addWidget(tmClose);
    tm->addStretch(2);
    p1->addWidget(RzPanel_Tm);

    cxGrid = new Grid(cxTab1);
    cxGrid->setColumns({counted("g_name", "商品名称", 200, ""), text("dw_name", "单位", 50),
                        text("gg_name", "规格型号", 120), text("color_name", "颜色", 60),
                        text("ghs_name", "供货商", 130), money("ls_dhdj", "调货单价"), money("ls_dj", "销售单价"),
                        qty("ls_sl"), money("ls_zje", "总金额", true), hidden("id"), hidden("g_sn")});
    p1->addWidget(cxGrid, 1);

    QMenu* gm = cxGrid->contextMenu();
    gm->addAction(QStringLiteral("增加商品(&U)"), this, [this] { btnAddOldClick(); });
    QList<QAction*> needLines;
    needLines << gm->addAction(QStringLiteral("修改商品(&V)"), this, [this] { btnModiClick(); });
    needLines << gm->addAction(QStringLiteral("删除商品(&W)"), this, [this] { btnDelClick(); });
    QMenu* gmPrint = gm->addMenu(QStringLiteral("打印单据(&X)"));
    gmPrint->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printDj(1); });
    gmPrint->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
    QMenu* gmKh = gm->addMenu(QStringLiteral("客户信息(&Y)"));
    gmKh->addAction(QStringLiteral("客户详细信息(&Y)"), this,
                    [this] { SaleCustomerDialog::showFor(customerSn_, false); });
    gmKh->addAction(QStringLiteral("客户往来账务(&Z)"), this, [this] {
        openForCustomer(QStringLiteral("TF_WlzwKh"), QStringLiteral("spxs1"), QStringLiteral("客户往来帐务"));
    });
    needLines << gmPrint->menuAction() << gmKh->menuAction();
    QAction* actBarcode = gm->addAction(QString());
    connect(actBarcode, &QAction::triggered, this, [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); });
    connect(gm, &QMenu::aboutToShow, this, [this, needLines, actBarcode] {
        for (QAction* a : needLines) a->setEnabled(cxGrid->rowCount() > 0);
        actBarcode->setText(RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&Z)")
                                                    : QStringLiteral("显示条码输入面板(&Z)"));
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("应收金额："), cxTab1));
    lFlag = new QLabel(QStringLiteral("￥"), cxTab1);
    lysje = new QLabel(cxTab1);
    lysje->setMinimumWidth(90);
    look::emphasise(lysje);
    bottom->addLayout(look::tight({lFlag, lysje}));
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("实收金额："), cxTab1));
    tssje = new QDoubleSpinBox(cxTab1);
    tssje->setRange(-9999999.99, 9999999.99);
    tssje->setDecimals(2);
    tssje->setPrefix(QStringLiteral("￥"));
    tssje->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tssje->setMinimumWidth(110);
    bottom->addWidget(tssje);
    RzPanel_Yhzh = new QWidget(cxTab1);
    auto* yh = new QHBoxLayout(RzPanel_Yhzh);
    yh->setContentsMargins(0, 0, 0, 0);
    yh->addWidget(new QLabel(QStringLiteral("同时选择收款账户："), RzPanel_Yhzh));
    comYhzh = new CodeCombo(RzPanel_Yhzh);
    comYhzh->setMinimumWidth(110);
    yh->addWidget(comYhzh);
    auto* yhClose = plainButton(QStringLiteral("X"), RzPanel_Yhzh);
    yhClose->setFixedWidth(36);
    yh->addWidget(yhClose);
    bottom->addWidget(RzPanel_Yhzh);
    bottom->addStretch();
    RzPanel_Kh1 = new QWidget(cxTab1);
    auto* acc = new QHBoxLayout(RzPanel_Kh1);
    acc->setContentsMargins(0, 0, 0, 0);
    acc->addWidget(new QLabel(QStringLiteral("客户账目  应收金额："), RzPanel_Kh1));
    urlYsje = new QLabel(RzPanel_Kh1);
    acc->addWidget(urlYsje);
    acc->addWidget(new QLabel(QStringLiteral("实收金额："), RzPanel_Kh1));
    urlSsje = new QLabel(RzPanel_Kh1);
    acc->addWidget(urlSsje);
    acc->addWidget(new QLabel(QStringLiteral("未收金额："), RzPanel_Kh1));
    urlWsje = new QLabel(RzPanel_Kh1);
    acc->addWidget(urlWsje);
    btnKhInfo = plainButton(QStringLiteral("详细信息"), RzPanel_Kh1);
    auto* infoMenu = new QMenu(btnKhInfo);
    infoMenu->addAction(QStringLiteral("客户详细信息(&V)"), this, [gmKh] { gmKh->actions().at(0)->trigger(); });
    infoMenu->addAction(QStringLiteral("客户往来帐务(&W)"), this, [gmKh] { gmKh->actions().at(1)->trigger(); });
    infoMenu->addAction(QStringLiteral("销售信息查询(&X)"), this, [this] {
        openForCustomer(QStringLiteral("TF_Xsdjcx"), QStringLiteral("spxs"), QStringLiteral("销售信息查询"));
    });
    infoMenu->addAction(QStringLiteral("退货信息查询(&Y)"), this, [this] {
        openForCustomer(QStringLiteral("TF_Xsth"), QStringLiteral("spxs"), QStringLiteral("退货信息查询"));
    });
    infoMenu->addAction(QStringLiteral("客户回款明细(&Z)"), this, [this] {
        openForCustomer(QStringLiteral("TF_WlzwKh"), QStringLiteral("spxs5"), QStringLiteral("客户回款明细"));
    });
    btnKhInfo->setMenu(infoMenu);
    acc->addWidget(btnKhInfo);
    bottom->addWidget(RzPanel_Kh1);
    p1->addLayout(bottom);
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
    if (QAction* all = period->menu->action(DatePeriod::AllTime)) all->setVisible(false);
    period->row->insertWidget(period->row->count() - 2, new QLabel(QStringLiteral("请输入单据信息查询："), period));
    tchkKey = new QLineEdit(period);
    KeyFilter::install(tchkKey);
    period->row->insertWidget(period->row->count() - 2, tchkKey, 1);
    p2->addWidget(period);
    auto* radios = new QHBoxLayout;
    rDjb = new QRadioButton(QStringLiteral("单据表"), cxTab2);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), cxTab2);
    rMxb = new QRadioButton(QStringLiteral("明细表"), cxTab2);
    rDjb->setChecked(true);
    for (QRadioButton* r : {rDjb, rHzb, rMxb}) radios->addWidget(r);
    radios->addStretch();
    p2->addLayout(radios);

    views = new QStackedWidget(cxTab2);
    auto* djb = new QWidget(views);
    auto* djbLayout = new QVBoxLayout(djb);
    djbLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid2 = new Grid(djb);
    cxGrid2->setColumns({counted("kh_name", "客户名称", 130, "单据合计："), text("ls_xsrq", "开单日期", 90),
                         text("gl_djh", "单据号", 130), money("yfje", "应付金额", true),
                         money("ls_sfje", "实付金额", true), money("wfje", "欠款金额", true),
                         money("ls_yhje", "优惠金额", true), text("u_name", "经办人", 70), text("a_name", "操作员", 70),
                         text("ls_note", "备注", 120), hidden("kh_sn")});
    djbLayout->addWidget(cxGrid2, 3);
    auto* djbCaption = new QHBoxLayout;
    djbCaption->addWidget(new QLabel(QStringLiteral("单据的详细信息："), djb));
    gname = new QLabel(djb);
    djbCaption->addWidget(gname, 1);
    djbLayout->addLayout(djbCaption);
    cxGrid3 = new Grid(djb);
    cxGrid3->setColumns({counted("g_sn", "商品编号", 90, "合计："), text("g_name", "商品名称", 180),
                         text("dw_name", "单位", 50), text("gg_name", "规格型号", 120), text("ghs_name", "供货商", 130),
                         money("ls_dhdj", "调货单价"), money("ls_dj", "销售单价"), qty("ls_sl"),
                         money("ls_zje", "总金额", true)});
    djbLayout->addWidget(cxGrid3, 2);
    views->addWidget(djb);
    auto* hzb = new QWidget(views);
    auto* hzbLayout = new QVBoxLayout(hzb);
    hzbLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid4 = new Grid(hzb);
    cxGrid4->setColumns({counted("g_sn", "商品编号", 90, "品种合计："), text("g_name", "商品名称", 180),
                         text("dw_name", "单位", 50), qty("sl", "调货数量"), money("zje", "调货总金额", true),
                         text("gg_name", "规格型号", 120), text("color_name", "颜色", 60),
                         text("g_sccs", "生产厂商", 100), text("g_bz", "备注", 120)});
    hzbLayout->addWidget(cxGrid4, 3);
    auto* hzbCaption = new QHBoxLayout;
    hzbCaption->addWidget(new QLabel(QStringLiteral("商品销售明细："), hzb));
    gname2 = new QLabel(hzb);
    hzbCaption->addWidget(gname2, 1);
    hzbLayout->addLayout(hzbCaption);
    cxGrid5 = new Grid(hzb);
    cxGrid5->setColumns({counted("kh_name", "客户名称", 130, "单据合计："), text("gl_djh", "单据号", 130),
                         text("ls_xsrq", "开单日期", 90), text("ghs_name", "供货商名称", 130),
                         money("ls_dhdj", "调货单价"), money("ls_dj", "销售单价"), qty("ls_sl"),
                         money("ls_zje", "总金额", true), hidden("kh_sn")});
    hzbLayout->addWidget(cxGrid5, 2);
    views->addWidget(hzb);
    cxGrid6 = new Grid(views);
    cxGrid6->setColumns({counted("gl_kdrq", "销售日期", 90, "合计："), text("ghs_name", "客户名称", 120),
                         text("gl_djh", "单据号", 130), text("g_sn", "商品编号", 90), text("g_name", "商品名称", 160),
                         text("dw_name", "单位", 50), text("gg_name", "规格型号", 100), text("color_name", "颜色", 60),
                         text("u_name", "经办人", 70), money("gl_dj", "销售单价"), qty("gl_sl"),
                         money("gl_zje", "销售总金额", true), text("ghsname", "供货商名称", 120),
                         money("ls_dhdj", "调货单价"), money("dhzje", "调货总金额", true),
                         text("ck_name", "仓库", 80)});
    views->addWidget(cxGrid6);
    p2->addWidget(views, 1);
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

    connect(btnOK, &QPushButton::clicked, this, &TransferSaleWindow::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnAddOld, &QPushButton::clicked, this, &TransferSaleWindow::btnAddOldClick);
    connect(btnModi, &QPushButton::clicked, this, &TransferSaleWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TransferSaleWindow::btnDelClick);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(tSptm, &QLineEdit::returnPressed, this, &TransferSaleWindow::tSptmEnter);
    connect(tmClose, &QPushButton::clicked, RzPanel_Tm, &QWidget::hide);
    connect(yhClose, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    connect(btnSeleGhs, &QPushButton::clicked, this, &TransferSaleWindow::showKhPanel);
    connect(btnDjbz, &QPushButton::clicked, this, [this] { open::pickRemark(tnote); });
    // A typed customer name only searches the panel: the customer is the row taken from it.
    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& t) {
        RzPanel_Yhzh->hide();
        RzPanelKh->showFiltered(t);
    });
    connect(RzPanelKh, &PartnerPanel::chosen, this, &TransferSaleWindow::customerChosen);
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChanged(); });
    for (QRadioButton* r : {rDjb, rHzb, rMxb}) connect(r, &QRadioButton::clicked, this, [this] { searchQuery(); });
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { loadHeaderLines(); });
    connect(cxGrid4, &Grid::currentRowChanged, this, [this](int) { loadGoodsLines(); });
    connect(btn_Dele, &QPushButton::clicked, this, &TransferSaleWindow::deleteQueried);
    connect(btn_Export, &QPushButton::clicked, this, &TransferSaleWindow::exportQuery);
    connect(comUser, &QComboBox::currentIndexChanged, this, [this] {
        if (activating_ || comUser->currentCode() != kExtraEntryCode) return;
        comUser->setCurrentIndex(-1);
        open::pickHandler(comUser, StaffDuty::Sales);
    });
    // The receiving account is chosen while the received amount is typed.
    tssje->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{tkh, comCk, comUser, tnote, dateCg, cxGrid})
        w->installEventFilter(this);
}

void TransferSaleWindow::setCustomer(const QString& sn, const QString& name) {
    customerSn_ = sn;
    tkh->setText(name);
}

void TransferSaleWindow::startDocument() {
    activating_ = true;
    LoginState& s = login();
    s.partnerSearchText.clear();
    s.differenceMode.clear();
    const bool external = isOn(s.cs_ysdh);
    LSN2->setVisible(external);
    tsn2->setVisible(external);
    cxPage->setCurrentWidget(cxTab1);
    RzPanelKh->hide();
    RzPanel_Yhzh->hide();
    RzPanel_Kh1->hide();
    setCustomer(getDefaultKhSn(), getDefaultKhName());
    tnote->clear();
    tsn2->clear();
    dateCg->setDate(Clock::today());
    fillCxComboBoxWhere(comUser, lists::staff(StaffDuty::Sales), QStringLiteral("u_name"),
                        QStringLiteral("新增经办人....."), QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    fillCxComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QString(), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(0);
    RzPanelKh->reload();
    rDjb->setChecked(true);
    period->setPeriod(DatePeriod::LastMonth);
    activating_ = false;
    searchQuery();
    tSptm->setFocus();
}

void TransferSaleWindow::showNumber(const QString& number) { gldjh->setText(number); }

void TransferSaleWindow::refreshLines() {
    cxGrid->setRows(enteredTransferLines(number(), login().operatorName));
    setLineButtons();
    updateBottomJe();
}

void TransferSaleWindow::setLineButtons() {
    const bool lines = cxGrid->rowCount() > 0;
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines);
}

void TransferSaleWindow::updateBottomJe() {
    const bool lines = cxGrid->rowCount() > 0;
    const double receivable = saleReceivable(number(), login().operatorName);
    lysje->setText(moneyFixed(lines ? receivable : 0));
    lFlag->setVisible(lines);
    // The received amount starts equal to the receivable after every change of lines.
    tssje->setValue(receivable);
}

QString TransferSaleWindow::checkBeforeSave() {
    if (lineCount() == 0) return QStringLiteral("单据中没有业务发生，不能保存！");
    if (tkh->text().trimmed().isEmpty() || customerSn_.isEmpty()) return QStringLiteral("请选择客户！");
    const QString staff = comUser->currentCode();
    if (comUser->currentText().isEmpty() || staff.isEmpty() || staff == kExtraEntryCode)
        return QStringLiteral("请选择经办人！");
    if (comCk->currentText().isEmpty()) return QStringLiteral("请选择仓库！");
    return QString();
}

bool TransferSaleWindow::saveDocument() {
    LoginState& s = login();
    const double receivable = saleReceivable(number(), s.operatorName);
    const double received = tssje->value();
    const double difference = saleDifference(receivable, received);
    QString reminder;
    QString differenceMode;
    if (!isZero(difference)) differenceMode = SaleDifferenceDialog::ask(difference, &reminder);
    if (!msg::ask(QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！"),
                  msg::Answer::Yes))
        return false;
    Sale sale;
    sale.number = number();
    sale.customerSn = customerSn_;
    sale.warehouseSn = comCk->currentCode();
    sale.staffSn = comUser->currentCode();
    sale.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    sale.received = received;
    sale.account = comYhzh->currentText();
    sale.remark = filterText(tnote->text().trimmed());
    sale.externalNumber = filterText(tsn2->text().trimmed());
    sale.differenceMode = differenceMode;
    sale.reminderDate = reminder;
    if (!attempt([&] { postTransferSale(sale, login()); })) return false;
    if (isOn(s.cs_djzddy)) showSaleOf(sale.number, true, qMax(1, s.cs_djzddysl.toInt()));
    return true;
}

void TransferSaleWindow::btnOKClick() {
    if (RzPanelKh->isVisible()) {
        RzPanelKh->choose();
        return;
    }
    save();
}

void TransferSaleWindow::tSptmEnter() {
    const QString sn = scannedGoods(tSptm);
    if (sn.isEmpty()) return;
    LoginState& s = login();
    s.differenceMode = warehouseStockText(sn, comCk->currentCode());
    s.lineCallerMode = QStringLiteral("thxstm");
    s.currentGoodsSn = sn;
    WindowRegistry::showModal(QStringLiteral("TF_Thxs_Sele"));
    refreshLines();
    s.differenceMode.clear();
    s.lineCallerMode.clear();
    s.currentGoodsSn.clear();
}

void TransferSaleWindow::btnAddOldClick() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const int before = cxGrid->rowCount();
    WindowRegistry::showModal(QStringLiteral("TF_Thxs_Add"));
    refreshLines();
    if (cxGrid->rowCount() != before) comUser->setFocus();
}

void TransferSaleWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    LoginState& s = login();
    s.currentGoodsSn = cxGrid->currentText(QStringLiteral("g_sn"));
    s.lineCallerMode = QStringLiteral("thxs");
    s.payingDocumentNo = cxGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Thxs_Modi"));
    s.lineCallerMode.clear();
    s.payingDocumentNo.clear();
    refreshLines();
}

void TransferSaleWindow::btnDelClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    if (deleteLine(cxGrid->currentText(QStringLiteral("id")).toLongLong())) refreshLines();
}

void TransferSaleWindow::showKhPanel() {
    RzPanel_Yhzh->hide();
    RzPanelKh->reload();
    RzPanelKh->show();
    RzPanelKh->tkey->setFocus();
}

void TransferSaleWindow::customerChosen(const QString& sn, const QString& name) {
    setCustomer(sn, name);
    if (sn != getDefaultKhSn()) {
        LoginState& s = login();
        // Zeros first: a customer without any figure must not show the previous one's.
        s.partnerYfje = s.partnerSfje = s.partnerWfje = QStringLiteral("0");
        calcKhBalance(sn);
        urlYsje->setText(s.partnerYfje + QStringLiteral(" 元"));
        urlSsje->setText(s.partnerSfje + QStringLiteral(" 元"));
        urlWsje->setText(s.partnerWfje + QStringLiteral(" 元"));
        RzPanel_Kh1->show();
    } else {
        RzPanel_Kh1->hide();
    }
}

void TransferSaleWindow::openForCustomer(const QString& className, const QString& caller, const QString& name) {
    if (!WindowRegistry::isRegistered(className)) {
        msg::info(QStringLiteral("该功能尚未开放：") + name);
        return;
    }
    LoginState& s = login();
    s.callerMode = caller;
    s.partnerSearchText = tkh->text().trimmed();
    s.currentCustomerSn = customerSn_;
    WindowRegistry::showModal(className);
    s.callerMode.clear();
    s.partnerSearchText.clear();
}

void TransferSaleWindow::dateCgChanged() {
    if (activating_ || number().isEmpty()) return;
    changeDate(dateCg->date());
}

// ---- documents -------------------------------------------------------------------------------

namespace {

// What a printed transfer sale shows of its header: the posted one, or the window's while it is entered.
struct PrintedHeader {
    QString customerSn, customerName, warehouse, date, note, staff, operatorName;
    double receivable = 0, received = 0;
};

PrintedHeader postedHeader(const QString& n) {
    const Rows h = postedSaleHeader(n);
    PrintedHeader p;
    p.customerSn = h.text(0, QStringLiteral("kh_sn"));
    p.customerName = h.text(0, QStringLiteral("kh_name"));
    p.warehouse = h.text(0, QStringLiteral("ck_name"));
    p.date = h.text(0, QStringLiteral("ls_xsrq"));
    p.note = h.text(0, QStringLiteral("ls_note"));
    p.staff = h.text(0, QStringLiteral("u_name"));
    p.operatorName = h.text(0, QStringLiteral("a_name"));
    p.receivable = h.number(0, QStringLiteral("ls_yfje"));
    p.received = h.number(0, QStringLiteral("ls_sfje"));
    return p;
}

void setHeaderVariables(Report& report, const PrintedHeader& p) {
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    report.setVariable(QStringLiteral("khName"), p.customerName);
    const Rows k = customerRow(p.customerSn);
    report.setVariable(QStringLiteral("khLxr"), k.text(0, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), k.text(0, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), k.text(0, QStringLiteral("kh_address")));
    report.setVariable(QStringLiteral("ckName"), p.warehouse);
    report.setVariable(QStringLiteral("jhDate"), p.date);
    report.setVariable(QStringLiteral("Note"), p.note);
    report.setVariable(QStringLiteral("uName"), p.staff);
    report.setVariable(QStringLiteral("aName"), p.operatorName);
}

}  // namespace

bool TransferSaleWindow::showSaleOf(const QString& n, bool print, int copies) {
    const bool entered = n == number() && !salePosted(n);
    PrintedHeader p;
    if (entered) {
        p = {customerSn_,          tkh->text().trimmed(),
             comCk->currentText(), dateCg->date().toString(QStringLiteral("yyyy-MM-dd")),
             tnote->text(),        comUser->currentText(),
             login().operatorName, saleReceivable(n, login().operatorName),
             tssje->value()};
    } else {
        p = postedHeader(n);
    }
    Report report;
    if (!report.load(QStringLiteral("spxs"))) return false;
    setHeaderVariables(report, p);
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(p.receivable)));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(p.received, 2)));
    report.setLines(saleLines(n));
    // The print dialog hands the focus back: that is no new document.
    skipNextActivation = true;
    const bool shown = print ? report.print(copies) : report.preview();
    skipNextActivation = false;
    setLineButtons();
    return shown;
}

bool TransferSaleWindow::showTransferOf(const QString& n, bool withSale) {
    const bool entered = n == number() && !salePosted(n);
    PrintedHeader p;
    if (entered) {
        p = {customerSn_,          tkh->text().trimmed(),
             comCk->currentText(), dateCg->date().toString(QStringLiteral("yyyy-MM-dd")),
             tnote->text(),        comUser->currentText(),
             login().operatorName, saleReceivable(n, login().operatorName),
             tssje->value()};
    } else {
        p = postedHeader(n);
    }
    const Rows lines = transferLines(n);
    Report report;
    QString html = QString::fromUtf8(kTransferTemplate);
    html.replace(QStringLiteral("[salePart]"), withSale ? QString::fromUtf8(kSalePart) : QString());
    report.setTemplateHtml(html, withSale ? QStringLiteral("调货销售单") : QStringLiteral("调货单"));
    setHeaderVariables(report, p);
    report.setVariable(QStringLiteral("number"), n);
    report.setVariable(QStringLiteral("part1"), withSale ? QStringLiteral("商品调货清单") : QString());
    if (withSale) {
        report.setVariable(QStringLiteral("yfCaption"), QStringLiteral("销售应收金额："));
        report.setVariable(QStringLiteral("sfCaption"), QStringLiteral("销售实收金额："));
        report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(p.receivable)));
        report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(p.received, 2)));
        report.setLines(lines, QStringLiteral("sale"));
    } else {
        double total = 0;
        for (int i = 0; i < lines.count(); ++i) total += lines.number(i, QStringLiteral("zje"));
        report.setVariable(QStringLiteral("yfCaption"), QStringLiteral("调货总金额(大写)："));
        report.setVariable(QStringLiteral("sfCaption"), QStringLiteral("调货总金额(小写)："));
        report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(total)));
        report.setVariable(QStringLiteral("sf"), moneyText(total));
    }
    report.setLines(lines);
    skipNextActivation = true;
    const bool shown = report.preview();
    skipNextActivation = false;
    return shown;
}

bool TransferSaleWindow::printDj(int copies) { return cxGrid->rowCount() > 0 && showSaleOf(number(), true, copies); }
bool TransferSaleWindow::previewDj() { return cxGrid->rowCount() > 0 && showSaleOf(number(), false, 1); }
bool TransferSaleWindow::previewTransferSale() { return cxGrid->rowCount() > 0 && showTransferOf(number(), true); }
bool TransferSaleWindow::previewTransfer() { return cxGrid->rowCount() > 0 && showTransferOf(number(), false); }

// ---- query tab -------------------------------------------------------------------------------

void TransferSaleWindow::searchQuery() {
    if (activating_) return;
    const QString key = filterText(tchkKey->text().trimmed());
    const QString from = period->fromText(), to = period->toText();
    if (rDjb->isChecked()) {
        views->setCurrentIndex(0);
        cxGrid2->setRows(transferSaleDocuments(key, from, to));
        if (cxGrid2->rowCount() > 0) cxGrid2->setCurrentRow(0);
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
    if (cxGrid2->currentRow() < 0) {
        gname->clear();
        cxGrid3->clear();
        return;
    }
    const QString n = cxGrid2->currentText(QStringLiteral("gl_djh"));
    gname->setText(n + QStringLiteral("  ") + cxGrid2->currentText(QStringLiteral("kh_name")));
    cxGrid3->setRows(transferSaleLinesOf(n));
}

void TransferSaleWindow::loadGoodsLines() {
    if (cxGrid4->currentRow() < 0) {
        gname2->clear();
        cxGrid5->clear();
        return;
    }
    gname2->setText(cxGrid4->currentText(QStringLiteral("g_name")));
    cxGrid5->setRows(transferLinesOfGoods(cxGrid4->currentText(QStringLiteral("g_sn"))));
    if (cxGrid5->rowCount() > 0) cxGrid5->setCurrentRow(0);
}

QString TransferSaleWindow::currentQueryNumber() const {
    Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid5 : cxGrid6;
    return g->rowCount() == 0 || g->currentRow() < 0 ? QString() : g->currentText(QStringLiteral("gl_djh"));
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
    Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid4 : cxGrid6;
    return g->exportWithDialog();
}

void TransferSaleWindow::deleteQueried() {
    const QString n = currentQueryNumber();
    if (n.isEmpty()) return;
    if (!msg::ask(QStringLiteral("删除调货销售单时，与之相关的采购单也会自动删除掉。\n\n确定要删除该调货销售单吗？"),
                  msg::Answer::No))
        return;
    attempt([&] { deleteTransferSale(n, login()); });
    searchQuery();
}

bool TransferSaleWindow::FormKeyDown(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && RzPanelKh->handleKey(event->key())) return true;
    const bool entry = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F5:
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

bool TransferSaleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == tssje)
            RzPanel_Yhzh->setVisible(isOn(login().cs_xjyh));
        else
            RzPanel_Yhzh->hide();
    }
    return DocumentWindow::eventFilter(watched, event);
}

}  // namespace jxc
