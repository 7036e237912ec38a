#include "purchasing/PartnerCard.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Cgth_Ghs::TF_Cgth_Ghs(QWidget* parent) : TF_Cgth_Ghs(QStringLiteral("往来单位信息"), parent) {}

TF_Cgth_Ghs::TF_Cgth_Ghs(const QString& caption, QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(caption);
    layout_ = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("基本信息"), this);
    auto* g = new QGridLayout(group);
    auto value = [group] {
        auto* l = new QLabel(group);
        l->setMinimumWidth(160);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lname = value();
    lxr = value();
    tele = value();
    address = value();
    note = value();
    yfje = value();
    sfje = value();
    wfje = value();
    const QList<QPair<QString, QLabel*>> rows{
        {QStringLiteral("单位名称："), lname}, {QStringLiteral("联  系  人："), lxr},
        {QStringLiteral("联系电话："), tele},  {QStringLiteral("联系地址："), address},
        {QStringLiteral("备        注："), note}, {QStringLiteral("应  付  款："), yfje},
        {QStringLiteral("实  付  款："), sfje}, {QStringLiteral("欠款："), wfje}};
    for (int i = 0; i < rows.size(); ++i) {
        g->addWidget(new QLabel(rows[i].first, group), i, 0, Qt::AlignRight);
        g->addWidget(rows[i].second, i, 1);
    }
    g->setColumnStretch(1, 1);
    layout_->addWidget(group);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layout_->addLayout(buttonRow({btnExit}));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

void TF_Cgth_Ghs::FormActivate() {
    const LoginState& s = login();
    if (s.presetSearchText == QLatin1String("ghs"))
        showPartner(true, s.currentSupplierSn);
    else if (s.presetSearchText == QLatin1String("kh"))
        showPartner(false, s.currentCustomerSn);
}

void TF_Cgth_Ghs::showPartner(bool supplier, const QString& code) {
    const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    const Rows r = openSelect(supplier ? QStringLiteral("select * from jxc_ghsxx where ghs_sn=? order by id limit 1")
                                       : QStringLiteral("select * from jxc_khxx where kh_sn=? order by id limit 1"),
                              {code});
    lname->setText(r.text(0, p + QStringLiteral("name")));
    lxr->setText(r.text(0, p + QStringLiteral("lxr")));
    tele->setText(r.text(0, p + QStringLiteral("tele")));
    address->setText(r.text(0, p + QStringLiteral("address")));
    note->setText(r.text(0, p + QStringLiteral("note")));
    // The totals always belong to this code: an unknown one gives zeros, never the last partner's.
    supplier ? calcGhsBalance(code) : calcKhBalance(code);
    const LoginState& s = login();
    yfje->setText(s.partnerYfje + QStringLiteral(" 元"));
    sfje->setText(s.partnerSfje + QStringLiteral(" 元"));
    wfje->setText(s.partnerWfje + QStringLiteral(" 元"));
}

TF_Cgjh_Ghs::TF_Cgjh_Ghs(QWidget* parent) : TF_Cgth_Ghs(QStringLiteral("往来单位管理"), parent) {
    auto* group = new QGroupBox(QStringLiteral("报价信息"), this);
    auto* g = new QVBoxLayout(group);
    quoteGrid = new Grid(group);
    auto col = [](const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text) {
        GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
        if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
        return c;
    };
    GridColumn code = col("g_sn", "商品编号");
    code.footerCount = true;
    quoteGrid->setColumns({code, col("g_name", "商品名称"), col("gb_bjrq", "报价日期"), col("gb_bj", "报价", GridColumn::Money),
                           col("g_jj", "预设进价", GridColumn::Money), col("g_sj", "预设售价", GridColumn::Money),
                           col("dw_name", "单位"), col("gg_name", "规格型号"), col("color_name", "颜色"),
                           col("gb_note", "备注")});
    g->addWidget(quoteGrid);
    layout_->insertWidget(1, group, 1);
    resize(760, 520);
    connect(quoteGrid, &Grid::rowDoubleClicked, this, [this](int) { quoteChosen(); });
}

void TF_Cgjh_Ghs::FormActivate() {
    showPartner(true, login().currentSupplierSn);
    loadQuotes();
}

void TF_Cgjh_Ghs::loadQuotes() {
    quoteGrid->open(QStringLiteral("select b.id,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,b.gb_bjrq,"
                                   "b.gb_bj,b.gb_note from jxc_goods a,jxc_ghsbj b where a.g_sn=b.g_sn and b.ghs_sn=? "
                                   "order by b.id"),
                    {login().currentSupplierSn});
}

void TF_Cgjh_Ghs::quoteChosen() {
    if (quoteGrid->rowCount() == 0 || quoteGrid->currentRow() < 0) return;
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Sele"));
    s.lineCallerMode.clear();
    loadQuotes();
}

double quotedPriceInSupplierDetails() {
    if (!WindowRegistry::exists(QStringLiteral("TF_Cgjh_Ghs"))) return 0;
    auto* w = WindowRegistry::windowAs<TF_Cgjh_Ghs>(QStringLiteral("TF_Cgjh_Ghs"));
    if (!w || w->quoteGrid->currentRow() < 0) return 0;
    return w->quoteGrid->value(w->quoteGrid->currentRow(), QStringLiteral("gb_bj")).toDouble();
}

}  // namespace jxc
