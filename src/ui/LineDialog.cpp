/*
 * Fills one dialog from a goods record and turns its boxes into a draft line. showGoods() comes
 * first: it sets goodsSn_, which line() and storeLine() put into the line, and loads the grids.
 * Taking a history or quotation row only fills the boxes. btnOKClick() then has the engine check
 * them, passes them to storeLine() and closes the dialog if that returns true. Derived dialogs
 * change the storing through storeLine() and the quotations through quotationSupplierSn().
 */
#include "ui/LineDialog.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/GoodsHistory.h"
#include "engine/masterdata/GoodsService.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/MoneyBox.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

LineDialog::LineDialog(LineDocument document, const QString& caption, QWidget* parent)
    : JxcDialog(parent), document_(document) {
    setWindowTitle(caption);
    resize(620, 460);
    auto* layout = new QVBoxLayout(this);
    auto* info = new QGridLayout;
    auto label = [this] {
        auto* l = new QLabel(this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    gsn = label();
    gname = label();
    ggname = label();
    dwname = label();
    gsccs = label();
    colorname = label();
    gkc = label();
    gbz = label();
    const QList<QPair<QString, QLabel*>> fields{
        {QStringLiteral("商品编号："), gsn},   {QStringLiteral("商品名称："), gname}, {QStringLiteral("规格型号："), ggname},
        {QStringLiteral("单位："), dwname},     {QStringLiteral("品牌："), gsccs},     {QStringLiteral("颜色："), colorname},
        {QStringLiteral("当前库存："), gkc},   {QStringLiteral("备注："), gbz}};
    // Two caption and value pairs share a row: i = 5 (颜色) gives row 2, with the caption in column
    // 2 and the value in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        // Captions flush left, like the price, quantity and supplier captions below them.
        info->addWidget(new QLabel(fields[i].first, this), i / 2, (i % 2) * 2);
        info->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // Only the value columns stretch, so the captions keep their natural width.
    info->setColumnStretch(1, 1);
    info->setColumnStretch(3, 1);
    layout->addLayout(info);

    auto* inputs = new QHBoxLayout;
    priceCaption = new QLabel(QStringLiteral("参考进价："), this);
    // Eight characters typed; a loaded price shows whole, and the engine bounds it on 确定.
    tgpjjj = new MoneyBox(this, 8, true);
    tsl = new QSpinBox(this);
    // Zero stays enterable so that the engine's check can refuse it in the document's own words.
    tsl->setRange(0, 9999999);
    tsl->setValue(1);
    tsl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    inputs->addWidget(priceCaption);
    inputs->addWidget(tgpjjj, 1);
    // Kept as a member because showEvent() changes its width; the layout owns it.
    priceGap_ = new QSpacerItem(16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    inputs->addItem(priceGap_);
    inputs->addWidget(new QLabel(QStringLiteral("数量："), this));
    inputs->addWidget(tsl, 1);
    layout->addLayout(inputs);

    pages = new QTabWidget(this);
    historyGrid = new Grid(pages);
    GridColumn date(QStringLiteral("j_jhrq"), QStringLiteral("供货日期"));
    GridColumn number(QStringLiteral("j_sn"), QStringLiteral("单据号"));
    GridColumn price(QStringLiteral("jh_dj"), QStringLiteral("采购单价"), GridColumn::Money, QStringLiteral(",0.00;-,0.00"));
    GridColumn qty(QStringLiteral("jh_sl"), QStringLiteral("数量"), GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn amount(QStringLiteral("jh_zje"), QStringLiteral("总金额"), GridColumn::Money, QStringLiteral(",0.00;-,0.00"));
    historyGrid->setColumns({date, number, price, qty, amount});
    pages->addTab(historyGrid, QStringLiteral("该商品进货记录"));
    auto* serialPage = new QWidget(pages);
    auto* sp = new QVBoxLayout(serialPage);
    sp->addWidget(new QLabel(QStringLiteral("此处可输入序列编号或标签信息(支持手工输入或条码扫描)"), serialPage));
    txlh = new QPlainTextEdit(serialPage);
    sp->addWidget(txlh);
    pages->addTab(serialPage, QStringLiteral("输入商品序列号"));
    layout->addWidget(pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    // Push buttons in a QDialog are auto-default, so Enter in a box could click one of them. With
    // this off, Enter does not trigger them that way.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &LineDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
}

void LineDialog::addQuotationPage() {
    if (quoteGrid) return;
    quoteGrid = new Grid(pages);
    quoteGrid->setColumns({GridColumn(QStringLiteral("gb_bjrq"), QStringLiteral("报价日期")),
                           GridColumn(QStringLiteral("gb_bj"), QStringLiteral("报价"), GridColumn::Money,
                                      QStringLiteral(",0.00;-,0.00")),
                           GridColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), GridColumn::Money,
                                      QStringLiteral(",0.00;-,0.00")),
                           GridColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), GridColumn::Money,
                                      QStringLiteral(",0.00;-,0.00")),
                           GridColumn(QStringLiteral("u_name"), QStringLiteral("报价人")),
                           GridColumn(QStringLiteral("gb_note"), QStringLiteral("备注"))});
    // Goes between history and serial numbers, so the serial page stays last, which showGoods()
    // relies on. It is hidden until showGoods() finds quotations.
    pages->insertTab(1, quoteGrid, QStringLiteral("报价记录"));
    pages->setTabVisible(1, false);
    enableHistoryTake();
    quoteGrid->contextMenu()->addAction(QStringLiteral("确定(&Z)"), this, [this] { takeQuoteRow(); });
    connect(quoteGrid, &Grid::rowDoubleClicked, this, [this](int) { takeQuoteRow(); });
}

void LineDialog::enableHistoryTake() {
    // addQuotationPage() also comes through here. A second pass would add the menu item twice and
    // take a row twice for one double click.
    if (historyTake_) return;
    historyTake_ = true;
    historyGrid->contextMenu()->addAction(QStringLiteral("确定(&Y)"), this, [this] { takeHistoryRow(); });
    connect(historyGrid, &Grid::rowDoubleClicked, this, [this](int row) { takeHistoryRow(row); });
}

// Refreshes everything that depends on the goods. The price, quantity and serial boxes keep their
// contents.
void LineDialog::showGoods(const QString& goodsSn, const QString& stockText) {
    goodsSn_ = goodsSn;
    // Otherwise enteredLine() would still return the line stored for the goods shown before.
    entered_.reset();
    const Rows g = goodsBySn(goodsSn);
    gsn->setText(goodsSn);
    gname->setText(g.text(0, QStringLiteral("g_name")));
    ggname->setText(g.text(0, QStringLiteral("gg_name")));
    dwname->setText(g.text(0, QStringLiteral("dw_name")));
    gsccs->setText(g.text(0, QStringLiteral("g_sccs")));
    colorname->setText(g.text(0, QStringLiteral("color_name")));
    gbz->setText(g.text(0, QStringLiteral("g_bz")));
    gkc->setText(stockText);
    historyGrid->setRows(goodsReceiptHistory(goodsSn));
    if (quoteGrid) {
        // The supplier is asked for at each call, so a supplier changed since the last goods is
        // picked up.
        quoteGrid->setRows(supplierQuotations(goodsSn, quotationSupplierSn()));
        pages->setTabVisible(pages->indexOf(quoteGrid), quoteGrid->rowCount() > 0);
    }
    // The last page is the one for serial numbers, with or without the quotation page.
    pages->setCurrentIndex(pages->count() - 1);
    tsl->setFocus();
    // With the old quantity selected, the first digit typed replaces it.
    tsl->selectAll();
}

// A current row of -1 (nothing selected) fails the second test, so the boxes stay untouched. The
// quantity box clamps to its range: 12 arrives as 12, a negative quantity as 0.
bool LineDialog::takeHistoryRow(int row) {
    if (row < 0) row = historyGrid->currentRow();
    if (row < 0 || row >= historyGrid->rowCount()) return false;
    tgpjjj->setValue(historyGrid->value(row, historyColumns_.price).toDouble());
    // A stored quantity is whole; rounding keeps one read back as 2.9999... from losing a piece.
    tsl->setValue(qRound(historyGrid->value(row, historyColumns_.quantity).toDouble()));
    return true;
}

// An empty number is turned away first, as it would match a row whose number is blank. Of several
// rows with the same number the first is taken, and it is made current so that the grid shows
// where the values came from.
bool LineDialog::takeHistoryDocument(const QString& number) {
    if (number.isEmpty()) return false;
    for (int r = 0; r < historyGrid->rowCount(); ++r) {
        if (historyGrid->text(r, historyColumns_.number) != number) continue;
        historyGrid->setCurrentRow(r);
        return takeHistoryRow(r);
    }
    return false;
}

// Sets the price alone; the quantity stays as typed.
void LineDialog::takeQuoteRow() {
    if (!quoteGrid || quoteGrid->currentRow() < 0) return;
    tgpjjj->setValue(quoteGrid->value(quoteGrid->currentRow(), QStringLiteral("gb_bj")).toDouble());
}

QString LineDialog::serials() const { return filterText2(txlh->toPlainText().trimmed()); }

// Reads the boxes as they are at this moment, without the engine's check. enteredLine() instead
// holds what was last stored.
DraftLine LineDialog::line() const {
    DraftLine l;
    l.goodsSn = goodsSn_;
    l.price = tgpjjj->value();
    l.quantity = tsl->value();
    l.serials = serials();
    return l;
}

bool LineDialog::storeLine(double price, double quantity, const QString& serials) {
    DraftLine l;
    l.goodsSn = goodsSn_;
    l.price = price;
    l.quantity = quantity;
    l.serials = serials;
    // Set before the signal, so a slot that asks for enteredLine() already finds this line. When
    // called from btnOKClick(), the dialog is still open at this point.
    entered_ = l;
    emit lineEntered(l);
    return true;
}

// Decided at each show, because the price box may be hidden after the constructor has run.
void LineDialog::showEvent(QShowEvent* event) {
    // A dialog without the price starts 数量 where the captions below it start.
    priceGap_->changeSize(tgpjjj->isHidden() ? 0 : 16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer resized after joining a layout takes effect only once the layout is invalidated.
    layout()->invalidate();
    JxcDialog::showEvent(event);
}

// Reached from both the button and F5. A failed check returns before storeLine(), so nothing is
// stored and the boxes keep their contents for correction.
void LineDialog::btnOKClick() {
    // The engine bounds the price (the box shows a loaded one whole) and the amount.
    if (!attempt([&] { checkLineEntry(document_, tgpjjj->value(), tsl->value()); })) return;
    if (storeLine(tgpjjj->value(), tsl->value(), serials())) accept();
}

}  // namespace jxc
