/*
 * Builds a read-only dialog in steps that depend on their order. The constructor lays out the
 * particulars, a stretch and the exit button; addQuotations() may then put a grid where the
 * stretch was; showPartner() fills the labels from one read of the partner's facts. The quotation
 * rows are not loaded here: the grid gets its columns only.
 */
#include "ui/PartnerCard.h"

#include "engine/masterdata/PartnerService.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/Look.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

PartnerCard::PartnerCard(const QString& caption, QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* basic = new QGroupBox(QStringLiteral("基本信息"), this);
    auto* g = new QGridLayout(basic);
    // Makes the labels that hold values: the user can select and copy their text but not edit it,
    // and the minimum width keeps an empty one from collapsing.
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
    for (QLabel* l : {yfje, sfje, wfje}) look::emphasise(l);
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
    // The totals sit in a row of their own across all four columns, so their widths do not push
    // the columns above apart.
    g->addLayout(totals, 4, 0, 1, 4);
    // Only the value columns 1 and 3 take up extra width; the captions in 0 and 2 keep theirs.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    layout->addWidget(basic);
    layout->addStretch();
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layout->addLayout(buttonRow({btnExit}));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

// To be called at most once, on the layout as the constructor left it. With the prefix gb_ the
// quotation's own fields become gb_bjrq, gb_bj and gb_note; the goods' fields carry no prefix.
void PartnerCard::addQuotations(const QString& prefix) {
    auto* quotes = new QGroupBox(QStringLiteral("报价信息"), this);
    auto* q = new QVBoxLayout(quotes);
    quoteGrid = new Grid(quotes);
    auto column = [](const QString& field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
        GridColumn c(field, QString::fromUtf8(caption), kind);
        c.width = width;
        if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
        return c;
    };
    GridColumn code = column(QStringLiteral("g_sn"), "商品编号", GridColumn::Text, 90);
    code.footerCount = true;
    quoteGrid->setColumns({code, column(QStringLiteral("g_name"), "商品名称", GridColumn::Text, 180),
                           column(prefix + QStringLiteral("bjrq"), "报价日期", GridColumn::Text, 90),
                           column(prefix + QStringLiteral("bj"), "报价", GridColumn::Money),
                           column(QStringLiteral("g_jj"), "预设进价", GridColumn::Money),
                           column(QStringLiteral("g_sj"), "预设售价", GridColumn::Money),
                           column(QStringLiteral("dw_name"), "单位"), column(QStringLiteral("gg_name"), "规格型号"),
                           column(QStringLiteral("color_name"), "颜色"),
                           column(prefix + QStringLiteral("note"), "备注", GridColumn::Text, 140)});
    q->addWidget(quoteGrid);
    // `this->` is needed, as the new variable hides the method of the same name. The cast holds
    // because the constructor installed a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // In place of the stretch under the particulars.
    delete layout->takeAt(1);
    // Item 0 is the particulars and the button row has moved up to 1, so the group goes between
    // them. takeAt() handed the old item over, hence the delete. The stretch of 1 gives the grid
    // the spare height.
    layout->insertWidget(1, quotes, 1);
    resize(820, 560);
    // The row number is dropped, so an override of quoteChosen() has to ask the grid which row is
    // meant.
    connect(quoteGrid, &Grid::rowDoubleClicked, this, [this](int) { quoteChosen(); });
}

// Writes all eight labels on each call, so nothing of an earlier partner stays. The totals arrive
// as text and only get the unit: "12.50" shows as "12.50 元".
void PartnerCard::showPartner(bool supplier, const QString& code) {
    const PartnerCardFacts f = partnerCard(supplier ? PartnerKind::Supplier : PartnerKind::Customer, code);
    lname->setText(f.name);
    lxr->setText(f.lxr);
    tele->setText(f.tele);
    address->setText(f.address);
    note->setText(f.note);
    yfje->setText(f.balance.due + QStringLiteral(" 元"));
    sfje->setText(f.balance.paid + QStringLiteral(" 元"));
    wfje->setText(f.balance.owed + QStringLiteral(" 元"));
}

}  // namespace jxc
