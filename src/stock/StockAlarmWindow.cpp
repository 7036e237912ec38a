#include "stock/StockAlarmWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/Lists.h"
#include "engine/stock/ReferenceService.h"
#include "engine/stock/StockQueries.h"
#include "stock/ReferenceListWindow.h"
#include "stock/StockQueryWindow.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {

GridColumn col(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0,
               bool sum = false) {
    return GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, {}, sum, false, width);
}

GridColumn hidden(const char* field) {
    GridColumn c = col(field, field);
    c.visible = false;
    return c;
}

}  // namespace

StockAlarmWindow::StockAlarmWindow(QWidget* parent) : QueryWindow(parent, QString(), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("库存报警查询"));
    resize(920, 640);
    btnCx = addToolButton(QStringLiteral("查询(F2)"), [this] { btnCxClick(); });
    btnModi1 = addToolButton(QStringLiteral("修改数量"), [this] { btnModi1Click(); });
    btnJhck = addToolButton(QStringLiteral("进货参考"), [this] {
        login().callerMode = QStringLiteral("jh");
        if (QDialog* w = WindowRegistry::window(QStringLiteral("TF_Kccx_Jth"))) JxcDialog::noteModalChild(this, w);
        WindowRegistry::showModal(QStringLiteral("TF_Kccx_Jth"));
    });
    btnThck = addToolButton(QStringLiteral("退货参考"), [this] {
        login().callerMode = QStringLiteral("th");
        if (QDialog* w = WindowRegistry::window(QStringLiteral("TF_Kccx_Jth"))) JxcDialog::noteModalChild(this, w);
        WindowRegistry::showModal(QStringLiteral("TF_Kccx_Jth"));
    });
    btnKcpc = addToolButton(QStringLiteral("库存批次"), [this] { btnKcpcClick(); });
    btnKcpc->hide();
    QHBoxLayout* filters = addFilterRow();
    filters->addWidget(new QLabel(QStringLiteral("商品编号、名称或简码："), this));
    tkey = new QLineEdit(this);
    KeyFilter::install(tkey);
    filters->addWidget(tkey, 1);
    filters->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    comCk = new CodeCombo(this);
    comCk->setMinimumWidth(110);
    filters->addWidget(comCk);
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!resetting_) btnCxClick();
    });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnCxClick(); });

    cxGrid1 = grid;
    GridColumn code = col("g_sn", "商品编号", GridColumn::Text, 100);
    code.footerCount = true;
    code.footerCaption = QStringLiteral("商品合计：");
    grid->setColumns({code, col("g_name", "商品名称", GridColumn::Text, 160),
                      col("dw_name", "单位", GridColumn::Text, 50), col("gg_name", "商品规格", GridColumn::Text, 100),
                      hidden("color_name"), col("kc", "当前库存", GridColumn::Quantity, 80),
                      col("g_zdkc", "最低库存", GridColumn::Quantity, 80),
                      col("g_sccs", "生产厂商", GridColumn::Text, 100)});
    connect(grid, &Grid::currentRowChanged, this, [this] {
        if (!resetting_) btnSearch1Click();
    });
    QMenu* menu = grid->contextMenu();
    menu->addAction(QStringLiteral("添加到进货参考(&Y)"), this, [this] {
        if (grid->rowCount())
            referenceEntry(grid->currentText(QStringLiteral("g_sn")), QStringLiteral("jadd"),
                           QStringLiteral("参考中已存在该商品，是否修改数量？"), this);
    });
    menu->addAction(QStringLiteral("添加到退货参考(&Z)"), this, [this] {
        if (grid->rowCount())
            referenceEntry(grid->currentText(QStringLiteral("g_sn")), QStringLiteral("tadd"),
                           QStringLiteral("参考中已存在该商品，是否修改数量？"), this);
    });

    khmsg = new QLabel(queryPage);
    khmsg->setStyleSheet(QStringLiteral("font-weight: bold;"));
    detailPeriod = new PeriodBar(
        QStringLiteral("查询日期："), [this] { btnSearch1Click(); }, queryPage);
    detailPeriod->btnSearch->setText(QStringLiteral("查询"));
    detailPeriod->row->insertWidget(0, khmsg);
    pageLayout->addWidget(detailPeriod);
    cxGrid2 = new Grid(queryPage);
    GridColumn date = col("rq", "日期", GridColumn::Text, 90);
    date.footerCount = true;
    date.footerCaption = QStringLiteral("单据合计：");
    cxGrid2->setColumns({date, col("djh", "单据号", GridColumn::Text, 120), col("dnote", "说明", GridColumn::Text, 80),
                         col("ghskh", "供货商/客户", GridColumn::Text, 120),
                         col("rksl", "入库数", GridColumn::Quantity, 60, true),
                         col("cksl", "出库数", GridColumn::Quantity, 60, true), hidden("ck_sn"),
                         col("ck_name", "仓库", GridColumn::Text, 80), col("u_name", "经办人", GridColumn::Text, 70),
                         col("a_name", "操作员", GridColumn::Text, 70), hidden("g_sn"), hidden("xh")});
    pageLayout->addWidget(cxGrid2, 2);
}

void StockAlarmWindow::FormActivate() {
    resetting_ = true;
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    tkey->clear();
    detailPeriod->setRange(QDate(Clock::today().year(), Clock::today().month(), 1), Clock::today());
    resetting_ = false;
    btnCxClick();
}

void StockAlarmWindow::btnCxClick() {
    const QString code = comCk->currentCode();
    const stockquery::Query q = stockquery::alarmList(tkey->text(), code == kExtraEntryCode ? QString() : code);
    resetting_ = true;
    grid->setRows(q.rows());
    resetting_ = false;
    btnSearch1Click();
}

void StockAlarmWindow::btnSearch1Click() {
    const int row = grid->currentRow() < 0 && grid->rowCount() ? 0 : grid->currentRow();
    const QString goods = row < 0 ? QString() : grid->text(row, QStringLiteral("g_sn"));
    khmsg->setText(row < 0 ? QString() : grid->text(row, QStringLiteral("g_name")));
    const QString code = comCk->currentCode();
    const stockquery::Query q = stockquery::ledger(goods, detailPeriod->fromText(), detailPeriod->toText(),
                                                   code == kExtraEntryCode ? QString() : code, 4);
    cxGrid2->setRows(q.rows());
}

void StockAlarmWindow::btnModi1Click() {
    if (!grid->rowCount() || comCk->currentCode() != kExtraEntryCode) return;
    const int row = grid->currentRow() < 0 ? 0 : grid->currentRow();
    auto* dlg = WindowRegistry::windowAs<MinimumStockDialog>(QStringLiteral("TF_Kcbj_Modi"));
    if (!dlg) return;
    dlg->goodsSn = grid->text(row, QStringLiteral("g_sn"));
    disconnect(dlg, &EditDialog::saved, this, nullptr);
    connect(dlg, &EditDialog::saved, this, [this] { btnCxClick(); });
    JxcDialog::noteModalChild(this, dlg);
    WindowRegistry::showModal(QStringLiteral("TF_Kcbj_Modi"));
}

void StockAlarmWindow::printList() {
    if (!grid->rowCount()) return;
    grid->printList(QStringLiteral("库存报警商品　当前仓库：") + comCk->currentText() + QStringLiteral("　打印日期：") +
                    Clock::todayText());
}

// ---------------------------------------------------------------- minimum stock

MinimumStockDialog::MinimumStockDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("修改商品库存下限"));
    auto* form = new QGridLayout;
    int r = 0;
    auto row = [this, form, &r](const QString& caption) {
        form->addWidget(new QLabel(caption, this), r, 0);
        auto* value = new QLabel(this);
        form->addWidget(value, r++, 1);
        return value;
    };
    gsn = row(QStringLiteral("商品编号："));
    gname = row(QStringLiteral("商品名称："));
    ggname = row(QStringLiteral("商品规格："));
    dwname = row(QStringLiteral("单位："));
    colorname = row(QStringLiteral("颜色："));
    gkc = row(QStringLiteral("当前库存："));
    gbz = row(QStringLiteral("备注："));
    gzdkc = row(QStringLiteral("库存下限："));
    form->addWidget(new QLabel(QStringLiteral("新库存下限："), this), r, 0);
    tsl = new QLineEdit(this);
    tsl->setMaxLength(5);
    tsl->setValidator(new QIntValidator(0, 99999, tsl));
    look::emphasise(tsl);
    form->addWidget(tsl, r, 1);
    form->setColumnStretch(1, 1);
    body->addLayout(form);
    addRequired(tsl, QStringLiteral("新库存下限必须填写！"));
    resize(340, 300);
}

void MinimumStockDialog::FormActivate() {
    const Rows g = reference::goodsCard(goodsSn);
    gsn->setText(g.text(0, QStringLiteral("g_sn")));
    gname->setText(g.text(0, QStringLiteral("g_name")));
    ggname->setText(g.text(0, QStringLiteral("gg_name")));
    dwname->setText(g.text(0, QStringLiteral("dw_name")));
    colorname->setText(g.text(0, QStringLiteral("color_name")));
    gkc->setText(g.text(0, QStringLiteral("g_kc")));
    gbz->setText(g.text(0, QStringLiteral("g_bz")));
    gzdkc->setText(g.text(0, QStringLiteral("g_zdkc")));
    tsl->setText(QStringLiteral("1"));
    tsl->setFocus();
    tsl->selectAll();
}

QString MinimumStockDialog::save() {
    stockquery::setMinimumStock(gsn->text(), tsl->text().trimmed().toInt());
    return gsn->text();
}

}  // namespace jxc

namespace jxc {

void StockAlarmWindow::btnKcpcClick() {
    login().callerMode = QStringLiteral("kcbj");
    login().currentGoodsSn = grid->rowCount() ? grid->currentText(QStringLiteral("g_sn")) : QString();
    if (QDialog* w = WindowRegistry::window(QStringLiteral("TF_Kccx_Pc"))) JxcDialog::noteModalChild(this, w);
    WindowRegistry::showModal(QStringLiteral("TF_Kccx_Pc"));
    login().callerMode.clear();
    login().currentGoodsSn.clear();
}

// ---------------------------------------------------------------- batch window

GoodsBatchWindow::GoodsBatchWindow(QWidget* parent) : QueryWindow(parent, QString(), Exit) {
    setWindowTitle(QStringLiteral("商品批次信息"));
    resize(640, 420);
    btn_Exit->setText(QStringLiteral("退出(Esc)"));
    auto* facts = new QGridLayout;
    auto fact = [&](int row, int column, const char* caption) {
        facts->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column * 2);
        auto* value = new QLabel(this);
        value->setMinimumWidth(150);
        facts->addWidget(value, row, column * 2 + 1);
        return value;
    };
    gsn = fact(0, 0, "商品编号：");
    gname = fact(0, 1, "商品名称：");
    dwname = fact(1, 0, "单位：");
    ggname = fact(1, 1, "规格型号：");
    ckname = fact(2, 0, "所在仓库：");
    facts->setColumnStretch(3, 1);
    stripLayout->addLayout(facts);
    GridColumn code = col("g_sn", "商品编号", GridColumn::Text, 100);
    code.footerCount = true;
    grid->setColumns(
        {code, col("g_name", "商品名称", GridColumn::Text, 160), col("t_jhrq", "进货日期", GridColumn::Text, 90),
         col("t_sl", "库存数量", GridColumn::Quantity, 80), col("t_scrq", "生产日期", GridColumn::Text, 90)});
}

void GoodsBatchWindow::FormActivate() {
    const QString goods = login().currentGoodsSn;
    const Rows g = reference::goodsCard(goods);
    gsn->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("g_sn")));
    gname->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("g_name")));
    dwname->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("dw_name")));
    ggname->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("gg_name")));
    // The warehouse chosen in the opener's list.
    const CodeCombo* warehouses = nullptr;
    if (login().callerMode == QLatin1String("kccx")) {
        if (auto* w = WindowRegistry::windowAs<StockQueryWindow>(QStringLiteral("TF_Kccx"))) warehouses = w->comCk;
    } else if (auto* w = WindowRegistry::windowAs<StockAlarmWindow>(QStringLiteral("TF_Kcbj"))) {
        warehouses = w->comCk;
    }
    ckname->setText(warehouses ? warehouses->currentText() : QString());
    grid->setRows(stockquery::goodsBatches(
        goods, warehouses && warehouses->currentCode() != kExtraEntryCode ? warehouses->currentCode() : QString()));
}

}  // namespace jxc
