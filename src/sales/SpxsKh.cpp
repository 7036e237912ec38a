#include "sales/SpxsKh.h"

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

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

TF_Spxs_Kh::TF_Spxs_Kh(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("往来单位管理"));
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    auto* basic = new QGroupBox(QStringLiteral("基本信息"), this);
    auto* g = new QGridLayout(basic);
    auto value = [basic] {
        auto* l = new QLabel(basic);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(160);
        return l;
    };
    lname = value();
    lxr = value();
    tele = value();
    address = value();
    note = value();
    note->setWordWrap(true);
    yfje = value();
    sfje = value();
    wfje = value();
    for (QLabel* l : {yfje, sfje, wfje}) l->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    g->addWidget(new QLabel(QStringLiteral("单位名称："), basic), 0, 0, Qt::AlignRight);
    g->addWidget(lname, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("联  系  人："), basic), 1, 0, Qt::AlignRight);
    g->addWidget(lxr, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("联系电话："), basic), 1, 2, Qt::AlignRight);
    g->addWidget(tele, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("联系地址："), basic), 2, 0, Qt::AlignRight);
    g->addWidget(address, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备        注："), basic), 3, 0, Qt::AlignRight);
    g->addWidget(note, 3, 1, 1, 3);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("应  付  款："), basic));
    totals->addWidget(yfje);
    totals->addWidget(new QLabel(QStringLiteral("实  付  款："), basic));
    totals->addWidget(sfje);
    totals->addWidget(new QLabel(QStringLiteral("欠款："), basic));
    totals->addWidget(wfje);
    totals->addStretch();
    g->addLayout(totals, 4, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    layout->addWidget(basic);

    auto* quotes = new QGroupBox(QStringLiteral("报价信息"), this);
    auto* q = new QVBoxLayout(quotes);
    quoteGrid = new Grid(quotes);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    GridColumn name = column("g_name", "商品名称", GridColumn::Text, 180);
    name.footerCount = true;
    quoteGrid->setColumns({code, name, column("kb_bjrq", "报价日期", GridColumn::Text, 90),
                           column("kb_bj", "报价", GridColumn::Money), column("g_jj", "预设进价", GridColumn::Money),
                           column("g_sj", "预设售价", GridColumn::Money), column("dw_name", "单位"),
                           column("gg_name", "规格型号"), column("color_name", "颜色"),
                           column("kb_note", "备注", GridColumn::Text, 140)});
    q->addWidget(quoteGrid);
    layout->addWidget(quotes, 1);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layout->addLayout(buttonRow({btnExit}));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(quoteGrid, &Grid::rowDoubleClicked, this, [this](int) { openQuotation(); });
}

void TF_Spxs_Kh::FormActivate() {
    LoginState& s = login();
    customerSn_ = s.currentCustomerSn;
    fromSale_ = s.partnerSearchText == QLatin1String("xs");
    const Rows k = openSelect(QStringLiteral("select * from jxc_khxx where kh_sn=? order by id limit 1"), {customerSn_});
    lname->setText(k.text(0, QStringLiteral("kh_name")));
    lxr->setText(k.text(0, QStringLiteral("kh_lxr")));
    tele->setText(k.text(0, QStringLiteral("kh_tele")));
    address->setText(k.text(0, QStringLiteral("kh_address")));
    note->setText(k.text(0, QStringLiteral("kh_note")));
    s.partnerYfje = s.partnerSfje = s.partnerWfje = QStringLiteral("0");
    calcKhBalance(customerSn_);
    yfje->setText(s.partnerYfje + QStringLiteral(" 元"));
    sfje->setText(s.partnerSfje + QStringLiteral(" 元"));
    wfje->setText(s.partnerWfje + QStringLiteral(" 元"));
    loadQuotations();
}

void TF_Spxs_Kh::loadQuotations() {
    quoteGrid->open(QStringLiteral("select a.id,a.kb_bjrq,a.kb_bj,a.kb_note,b.g_sn,b.g_name,b.dw_name,b.gg_name,"
                                   "b.color_name,b.g_jj,b.g_sj from jxc_khbj a,jxc_goods b where a.g_sn=b.g_sn and "
                                   "a.kh_sn=? order by a.id"),
                    {customerSn_});
}

void TF_Spxs_Kh::openQuotation() {
    LoginState& s = login();
    if (quoteGrid->currentRow() < 0 || !fromSale_) return;
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    s.currentCustomerSn = customerSn_;
    s.payingDocumentNo = quoteGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxs_Sele"));
    s.payingDocumentNo.clear();
    s.lineCallerMode.clear();
    loadQuotations();
}

}  // namespace jxc
