/*
 * Lets the user choose goods for a sale and hands the staged lines to their document. pickFor()
 * aims at the draft of a sale being entered and pickForPending() at a stored pending sale; sale_
 * and pendingNumber_ hold that target. A picked item passes the stock test of pickGoods() on its
 * way to the line dialog, and commitChosen() moves the staged lines to the target. An extra list
 * page offers the goods recently bought or sold.
 */
#include "sales/SaleGoodsPicker.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/sales/SaleQueries.h"
#include "engine/documents/DocumentDraft.h"
#include "sales/SaleLineDialog.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <cmath>

namespace jxc {

namespace {

// Captions hold Chinese text and must be read as UTF-8; the field names are plain ASCII, for which
// Latin-1 is enough.
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

SaleGoodsPicker::SaleGoodsPicker(QWidget* parent) : GoodsPicker(QStringLiteral("增加商品(商品销售)"), parent) {
    setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
    setFrequency(QStringLiteral("g_xspl"), QStringLiteral("按销售频率排序(&X)"));
    setFilterCaptions(QStringLiteral("只显示所选仓库的商品信息"), QString());
    startWithWarehouseFilter(true);
    chkGhs->hide();
    setCloseQuestion(QStringLiteral("所选商品还未保存，是否保存？"));
    GridColumn amount = column("ts_zje", "总金额", GridColumn::Money);
    amount.footerSum = true;
    setChosenColumns({column("g_name", "商品名称", GridColumn::Text, 200), column("dw_name", "单位"),
                      column("ts_dj", "单价", GridColumn::Money), column("ts_dzl", "打折率"),
                      column("g_sj", "折后价", GridColumn::Money), column("ts_sl", "数量", GridColumn::Quantity),
                      amount, column("g_xlh", "序列号", GridColumn::Text, 160)});

    cxGridRecent = new Grid(this);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    code.footerCount = true;
    cxGridRecent->setColumns({code, column("g_name", "商品名称", GridColumn::Text, 200), column("dw_name", "单位"),
                              column("gg_name", "规格型号"), column("color_name", "颜色"),
                              column("gl_kdrq", "进货日期", GridColumn::Text, 90)});
    cxGridRecent->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")});
    addListPage(cxGridRecent, QStringLiteral("最近商品"), [this](bool) { loadRecent(); });
    rJh = new QRadioButton(QStringLiteral("最近进货商品"), this);
    rXs = new QRadioButton(QStringLiteral("最近销售商品"), this);
    rJh->setChecked(true);
    // If the window's first layout item is not a box layout, the radio buttons are created but get
    // no place in a layout.
    if (auto* top = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) {
        top->addWidget(rJh);
        top->addWidget(rXs);
    }
    auto showRadios = [this] {
        const bool recent = currentList() == cxGridRecent;
        rJh->setVisible(recent);
        rXs->setVisible(recent);
    };
    connect(cxPage, &QTabWidget::currentChanged, this, showRadios);
    // One connection is enough: the two buttons exclude each other, so a switch either way toggles
    // rJh, and connecting rXs as well would load the list twice.
    connect(rJh, &QRadioButton::toggled, this, [this] { loadRecent(); });
    for (Grid* g : {cxGridGoods, cxGridClass, cxGridRecent}) {
        QMenu* split = g->contextMenu()->addMenu(QStringLiteral("拆分捆绑商品(&Z)"));
        split->addAction(QStringLiteral("拆分(&Y)"), this, [this] { splitOrBundle(QStringLiteral("cf")); });
        split->addAction(QStringLiteral("捆绑(&Z)"), this, [this] { splitOrBundle(QStringLiteral("kb")); });
    }
    // Sets the buttons for the page that is open at the start, for which no currentChanged arrives
    // here.
    showRadios();
}

void SaleGoodsPicker::pickFor(const DocumentTarget& sale) {
    WindowRegistry::open<SaleGoodsPicker>(QStringLiteral("TF_Spxs_Add"), [&](SaleGoodsPicker& picker) {
        picker.sale_ = sale;
        // commitChosen() looks at the pending number first, so one left from an earlier call would
        // draw the lines away from this draft.
        picker.pendingNumber_.clear();
    });
}

void SaleGoodsPicker::pickForPending(const QString& number, const QString& warehouseSn, const QString& customerSn) {
    WindowRegistry::open<SaleGoodsPicker>(QStringLiteral("TF_Spxs_Add"), [&](SaleGoodsPicker& picker) {
        // There is no draft here; the warehouse and the customer are still needed for the lists
        // and the line dialog.
        picker.sale_ = {nullptr, warehouseSn, customerSn};
        picker.pendingNumber_ = number;
    });
}

void SaleGoodsPicker::FormActivate() {
    {
        // Without the blocker, going back from rXs to rJh would run loadRecent() before the base
        // class has activated the window.
        const QSignalBlocker block(rJh);
        rJh->setChecked(true);
    }
    GoodsPicker::FormActivate();
}

void SaleGoodsPicker::loadRecent() {
    const bool bought = rJh->isChecked();
    // The goods of the newest 100 ledger rows of the kind that the warehouse holds, by frequency.
    cxGridRecent->setRows(recentlyMovedGoods(bought, warehouseSn()));
    // The new rows get the search text already typed, so switching between bought and sold goods
    // keeps the search.
    cxGridRecent->setQuickFilter(tkey->text().trimmed());
}

QString SaleGoodsPicker::warehouseSn() const { return sale_.warehouseSn; }

// The stock is read from the selected row, under a different field name on the recent page, and
// cut to whole units: 2.7 is passed on as 2, while 0.8 becomes 0 and counts as no stock. Goods
// without stock go through only if cs_kc is on and cs_cbjs is not "1"; otherwise the message
// appears and no line dialog opens.
void SaleGoodsPicker::pickGoods(const QString& goodsSn) {
    const LoginState& s = login();
    Grid* list = currentList();
    const QString field = list == cxGridRecent ? QStringLiteral("g_kc") : QStringLiteral("kc_sl");
    const double stock = std::trunc(list->value(list->currentRow(), field).toDouble());
    if (stock > 0 || (isOn(s.cs_kc) && s.cs_cbjs != QLatin1String("1"))) {
        SaleLineRequest r;
        r.goodsSn = goodsSn;
        r.customerSn = sale_.partnerSn;
        r.stockText = moneyText(stock);
        r.warehouseSn = sale_.warehouseSn;
        SaleLineAddDialog::open(r);
    } else {
        msg::info(QStringLiteral("库存为零不能销售！"));
    }
}

void SaleGoodsPicker::splitOrBundle(const QString& tag) {
    Grid* list = currentList();
    if (!list || list->rowCount() == 0 || list->currentRow() < 0) return;
    // Only the tag "kb" means bundling; any other tag splits. The warehouse is passed by its name,
    // not its number.
    if (!open::splitOrBundle(tag == QLatin1String("kb"), warehouseName(sale_.warehouseSn),
                             list->currentText(QStringLiteral("g_sn"))))
        msg::info(QStringLiteral("该功能尚未开放：拆分、捆绑"));
}

void SaleGoodsPicker::modifyChosen(qint64 id) { SaleLineEditDialog::openStagedRow(sale_.warehouseSn, id); }

void SaleGoodsPicker::addNewGoods() {
    // sale_ is copied into the callback, so the new goods go to the sale they were created for
    // even if the picker has a new target by then. The stock test of pickGoods() is not applied;
    // the opening stock is just passed on as text.
    openNewGoods([sale = sale_](const QString& goodsSn, const QString& openingStock) {
        SaleLineRequest r;
        r.goodsSn = goodsSn;
        r.customerSn = sale.partnerSn;
        r.stockText = openingStock;
        r.warehouseSn = sale.warehouseSn;
        SaleLineAddDialog::open(r);
    });
}

void SaleGoodsPicker::commitChosen() {
    // Runs inside the picker's transaction: a refusal keeps the chosen rows.
    const QString op = login().operatorName;
    // A pending number takes precedence, and the return is needed: pickForPending() leaves the
    // draft null, so going on would end at the empty draft below, which refuses the lines.
    if (!pendingNumber_.isEmpty()) {
        addStagedLinesToPendingSale(pendingNumber_, op);
        return;
    }
    // Without a sale the closed draft refuses, and the chosen goods stay.
    DocumentDraft none;
    (sale_.draft ? *sale_.draft : none).add(stagedSaleLines(op));
}

}  // namespace jxc
