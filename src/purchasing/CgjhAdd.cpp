#include "purchasing/CgjhAdd.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "purchasing/Cgjh.h"
#include "purchasing/CgjhLines.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("增加商品(采购进货)"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询："), this));
    tkey = new QLineEdit(this);
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    KeyFilter::install(tkey);
    top->addWidget(tkey, 1);
    chkCk = new QCheckBox(QStringLiteral("只显示所选仓库的商品信息"), this);
    chkGhs = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
    top->addWidget(chkCk);
    top->addWidget(chkGhs);
    layout->addLayout(top);

    cxPage = new QTabWidget(this);
    cxGridGoods = new Grid(cxPage);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    code.footerCount = true;
    cxGridGoods->setColumns({code, column("g_name", "商品名称", GridColumn::Text, 200), column("dw_name", "单位"),
                             column("gg_name", "规格"), column("color_name", "颜色"),
                             column("g_jj", "参考进价", GridColumn::Money), column("kc_sl", "库存数", GridColumn::Quantity)});
    cxGridGoods->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")});
    cxPage->addTab(cxGridGoods, QStringLiteral("商品清单"));
    cxGridRecent = new Grid(cxPage);
    cxGridRecent->setColumns({column("g_sn", "商品编号", GridColumn::Text, 90), column("name", "商品名称", GridColumn::Text, 200),
                              column("sl", "数量", GridColumn::Quantity), column("dj", "单价", GridColumn::Money),
                              column("dwname", "单位"), column("ggname", "规格"), column("colorname", "颜色"),
                              column("kdrq", "进货日期")});
    cxGridRecent->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("name"), QStringLiteral("jm")});
    cxPage->addTab(cxGridRecent, QStringLiteral("最近进货"));
    layout->addWidget(cxPage, 3);

    auto* mid = new QHBoxLayout;
    mid->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    mid->addStretch();
    btnSele = button(QStringLiteral("加入所选商品(F8)"), this);
    btnModi = button(QStringLiteral("修改(F9)"), this);
    btnDel = button(QStringLiteral("删除(Del)"), this);
    for (QPushButton* b : {btnSele, btnModi, btnDel}) mid->addWidget(b);
    layout->addLayout(mid);
    cxGridChosen = new Grid(this);
    GridColumn qty = column("ts_sl", "数量", GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn id = column("id", "id");
    id.visible = false;
    cxGridChosen->setColumns({column("g_name", "商品名称", GridColumn::Text, 220), column("dw_name", "单位"),
                              column("ts_dj", "进价", GridColumn::Money), qty, column("g_xlh", "序列号", GridColumn::Text, 200),
                              id});
    layout->addWidget(cxGridChosen, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = button(QStringLiteral("确定(F5)"), this);
    btnCancel = button(QStringLiteral("取消(Esc)"), this);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& t) {
        cxGridGoods->setQuickFilter(t.trimmed());
        cxGridRecent->setQuickFilter(t.trimmed());
    });
    connect(chkCk, &QCheckBox::toggled, this, [this] { loadGoods(); });
    connect(chkGhs, &QCheckBox::toggled, this, [this] { loadGoods(); });
    connect(cxGridGoods, &Grid::rowDoubleClicked, this, [this](int) { btnSeleClick(); });
    connect(cxGridRecent, &Grid::rowDoubleClicked, this, [this](int) { btnSeleClick(); });
    connect(cxGridChosen, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(btnSele, &QPushButton::clicked, this, &TF_Cgjh_Add::btnSeleClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Cgjh_Add::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Cgjh_Add::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgjh_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TF_Cgjh_Add::FormActivate() {
    cxPage->setCurrentIndex(0);
    chkCk->blockSignals(true);
    chkGhs->blockSignals(true);
    chkCk->setChecked(false);
    chkGhs->setChecked(false);
    chkCk->blockSignals(false);
    chkGhs->blockSignals(false);
    clearTempSpxf();
    loadGoods();
    cxGridRecent->open(QStringLiteral(
        "select g_sn,max(g_name) as name,max(g_jm) as jm,max(dw_name) as dwname,max(gg_name) as ggname,"
        "max(color_name) as colorname,max(gl_kdrq) as kdrq,max(gl_dj) as dj,max(gl_sl) as sl,count(*) as cgpl from "
        "(select g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_kdrq,gl_dj,gl_sl from jxc_goodslist where gl_flag='cj' "
        "and g_sn<>'00000000' order by id desc limit 100) t group by g_sn order by count(*) desc"));
    loadChosen();
}

void TF_Cgjh_Add::loadGoods() {
    const QString warehouse = receiptWarehouseSn();
    const QString supplier = login().currentSupplierSn;
    QString sql;
    QVariantList params;
    if (chkCk->isChecked()) {
        sql = QStringLiteral("select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                             "a.g_sn<>'00000000' and b.ck_sn=?");
        params << warehouse;
    } else {
        sql = QStringLiteral("select a.*,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'");
    }
    if (chkGhs->isChecked()) {
        sql += QStringLiteral(" and a.ghs_sn=?");
        params << supplier;
    }
    cxGridGoods->open(sql + QStringLiteral(" order by a.g_cgpl desc"), params);
}

void TF_Cgjh_Add::loadChosen() {
    cxGridChosen->open(QStringLiteral("select b.g_name,b.dw_name,a.* from jxc_tempspxf a,jxc_goods b where "
                                      "a.g_sn=b.g_sn and a.a_name=? order by a.id desc"),
                       {login().operatorName});
}

void TF_Cgjh_Add::btnSeleClick() {
    Grid* g = cxPage->currentIndex() == 0 ? cxGridGoods : cxGridRecent;
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("cgjh_add");
    s.currentGoodsSn = g->currentText(QStringLiteral("g_sn"));
    s.partnerSearchText = chkCk->isChecked() ? QString() : QStringLiteral("all");
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Sele"));
    s.partnerSearchText.clear();
    loadChosen();
}

void TF_Cgjh_Add::btnModiClick() {
    if (cxGridChosen->rowCount() == 0 || cxGridChosen->currentRow() < 0) return;
    LoginState& s = login();
    s.callerMode = QStringLiteral("cgjh_add");
    s.payingDocumentNo = cxGridChosen->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Modi"));
    s.callerMode.clear();
    loadChosen();
}

void TF_Cgjh_Add::btnDelClick() {
    if (cxGridChosen->rowCount() == 0 || cxGridChosen->currentRow() < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    execSQL(QStringLiteral("delete from jxc_tempspxf where id=? and a_name=?"),
            {cxGridChosen->currentText(QStringLiteral("id")).toLongLong(), login().operatorName});
    loadChosen();
}

void TF_Cgjh_Add::btnOKClick() {
    const LoginState& s = login();
    Transaction tx;
    if (s.lineEditMode == QLatin1String("2")) {
        auto* w = WindowRegistry::windowAs<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        const QString pending = w ? w->currentPendingNumber() : QString();
        execSQL(QStringLiteral("insert into jxc_shsp (gl_djh,sh_dj,sh_sl,sh_zje,g_sn,a_name,sh_dzl,sh_zhje,g_xlh) "
                               "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,0,0,g_xlh from jxc_tempspxf where a_name=? "
                               "order by id"),
                {pending, s.operatorName});
        execSQL(QStringLiteral("update jxc_shdj set sh_yfje=(select coalesce(round(sum(sh_zje),4),0) from jxc_shsp "
                               "where gl_djh=?) where gl_djh=?"),
                {pending, pending});
    } else {
        execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,g_xlh) "
                               "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? order by id"),
                {receiptNumber(), s.operatorName});
    }
    clearTempSpxf();
    tx.commit();
    loadChosen();
    accept();
}

void TF_Cgjh_Add::reject() {
    if (cxGridChosen->rowCount() > 0) {
        switch (msg::askYesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case msg::Answer::Yes:
            btnOKClick();
            return;
        case msg::Answer::No:
            clearTempSpxf();
            loadChosen();
            break;
        default:
            return;
        }
    }
    JxcDialog::reject();
}

bool TF_Cgjh_Add::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        btnOKClick();
        return true;
    case Qt::Key_F8:
        btnSeleClick();
        return true;
    case Qt::Key_F9:
        btnModiClick();
        return true;
    case Qt::Key_Delete:
        btnDelClick();
        return true;
    default:
        return JxcDialog::FormKeyDown(event);
    }
}

}  // namespace jxc
