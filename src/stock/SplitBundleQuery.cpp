/*
 * Shows the history of goods split into parts or bundled from parts, with the documents in the
 * upper grid and the lines of the chosen one below. The type combo decides nearly everything:
 * captions, field names, the query and the print template all follow bundles(). A search fills the
 * upper grid and then the lines, and moving to another document refreshes the lines alone. The
 * advanced dialog supplies a warehouse and a staff member, which the page keeps as filters for
 * later searches.
 */
#include "stock/SplitBundleQuery.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/stock/SplitBundleLines.h"
#include "stock/StockCommon.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DateMenu.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

SplitBundleQuery::SplitBundleQuery(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    labelType = new QLabel(QStringLiteral("拆分时间："), this);
    tdate11 = new QDateEdit(this);
    tdate12 = new QDateEdit(this);
    for (QDateEdit* d : {tdate11, tdate12}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // A range picked from the menu sets both date boxes and then runs the callback, so the result
    // follows without a press of the query button.
    auto* btnMenu = look::menuButton(this, new DateMenu(
                                               tdate11, tdate12, [this] { search(); }, this));
    comType = new QComboBox(this);
    comType->addItems({QStringLiteral("商品拆分"), QStringLiteral("商品捆绑")});
    tGoodsName = new QLineEdit(this);
    tGoodsName->setPlaceholderText(QStringLiteral("回车键开始查询"));
    KeyFilter::install(tGoodsName);
    top->addWidget(labelType);
    top->addWidget(tdate11);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate12);
    top->addWidget(btnMenu);
    top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
    top->addWidget(comType);
    top->addWidget(new QLabel(QStringLiteral("商品编号："), this));
    top->addWidget(tGoodsName, 1);
    layout->addLayout(top);
    auto* tools = new QHBoxLayout;
    btnSearch1 = plainButton(QStringLiteral("查询(F2)"), this);
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), this);
    btn_Dele = plainButton(QStringLiteral("高级查询"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnSearch1, btn_ChaKan, btn_Dele, btn_Exit}) tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);
    gridHead = new Grid(this);
    layout->addWidget(gridHead, 3);
    djbh = new QLabel(QStringLiteral("单据详细信息："), this);
    layout->addWidget(djbh);
    gridLines = new Grid(this);
    layout->addWidget(gridLines, 2);
    // Needs the combo and both grids, so it comes after they are made. The combo's signal is not
    // connected yet, and no search runs until enter() or the user asks for one.
    setColumns();

    connect(btnSearch1, &QPushButton::clicked, this, &SplitBundleQuery::search);
    connect(tGoodsName, &QLineEdit::returnPressed, this, &SplitBundleQuery::search);
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { preview(); });
    connect(btn_Dele, &QPushButton::clicked, this, &SplitBundleQuery::advanced);
    connect(btn_Exit, &QPushButton::clicked, this, &SplitBundleQuery::closeRequested);
    // The columns change before the search, since the lines of the two types use different field
    // names and the new rows must meet matching columns.
    connect(comType, &QComboBox::currentIndexChanged, this, [this] {
        setColumns();
        search();
    });
    connect(gridHead, &Grid::currentRowChanged, this, [this](int) { showLines(); });
    connect(gridHead, &Grid::rowDoubleClicked, this, [this](int) { preview(); });
}

// Index 1 is 商品捆绑, the second entry added in the constructor; reordering the entries would swap
// the two types.
bool SplitBundleQuery::bundles() const { return comType->currentIndex() == 1; }

// The upper grid has the same fields for both types and only changes captions. The lower grid also
// changes fields, such as cf_sl for a split and kb_sl for a bundle. The warehouse captions are
// opposites: a split takes the whole goods out of stock and puts the parts in, so 出库仓库 stands
// above and 入库仓库 below, and a bundle has them the other way round.
void SplitBundleQuery::setColumns() {
    const bool kb = bundles();
    const QString p = kb ? QStringLiteral("kb") : QStringLiteral("cf");
    // Takes the column by value and returns the changed copy, so a caption chosen at run time can
    // be set inside the column list.
    auto caption = [](GridColumn c, const QString& text) {
        c.caption = text;
        return c;
    };
    GridColumn number = cols::text("gl_djh", "", 130);
    number.footerCount = true;
    number.footerCaption = QStringLiteral("单据合计：");
    gridHead->setColumns(
        {caption(number, kb ? QStringLiteral("捆绑单号") : QStringLiteral("拆分单号")),
         caption(cols::text("rq", "", 90), kb ? QStringLiteral("捆绑日期") : QStringLiteral("拆分日期")),
         caption(cols::text("ck_name", ""), kb ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库")),
         cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称", 150), amountColumn("cbj", "成本价"),
         cols::quantity("sl", "数量"), amountColumn("zje", "总金额", true), cols::text("u_name", "经办人"),
         cols::text("a_name", "操作员"), cols::text("note", "备注")});
    GridColumn code = cols::text("g_sn", "商品编号", 90);
    code.footerCount = true;
    code.footerCaption = QStringLiteral("商品合计：");
    gridLines->setColumns(
        {code, cols::text("g_name", "商品名称", 150), amountColumn(kb ? "kb_dj" : "cf_dj", "单价"),
         cols::quantity(kb ? "kb_sl" : "cf_sl", "数量"), amountColumn(kb ? "kb_zje" : "cf_zje", "总金额", true),
         cols::text("dw_name", "单位"), cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
         caption(cols::text("ck_name", ""), kb ? QStringLiteral("出库仓库") : QStringLiteral("入库仓库"))});
    Q_UNUSED(p);
}

// Puts the page back to its starting state: splits, no goods text, and the current month up to
// today. On the 17th the range is the 1st to the 17th.
void SplitBundleQuery::enter() {
    const QDate today = Clock::today();
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    // Without the block, a page left on bundles would search at once, with the old goods text
    // still in the box. The columns are then set by hand, and one search follows when everything
    // is reset.
    comType->blockSignals(true);
    comType->setCurrentIndex(0);
    comType->blockSignals(false);
    setColumns();
    tGoodsName->clear();
    search();
}

void SplitBundleQuery::search() {
    const bool kb = bundles();
    labelType->setText(kb ? QStringLiteral("捆绑时间：") : QStringLiteral("拆分时间："));
    conversion::HistoryFilter f;
    f.from = tdate11->date();
    f.to = tdate12->date();
    f.goodsText = filterText(tGoodsName->text().trimmed());
    // These two come from the last advanced query and stay in force for each later search, whether
    // begun by button, Enter, date menu or type change.
    f.warehouseSn = filterCk;
    f.staffSn = filterStaff;
    // The history takes true for splits, so the bundle flag is negated here and in the calls to
    // documentLines.
    gridHead->setRows(conversion::history(!kb, f));
    if (gridHead->rowCount() > 0) gridHead->setCurrentRow(0);
    // Called directly as well as through the row signal: an empty result selects no row, yet the
    // old document's lines and number still have to go.
    showLines();
}

// No current row gives an empty number, which clears the lines instead of asking for a document
// without a number.
void SplitBundleQuery::showLines() {
    const QString n = gridHead->currentRow() < 0 ? QString() : gridHead->currentText(QStringLiteral("gl_djh"));
    djbh->setText(QStringLiteral("单据详细信息：") + n);
    if (n.isEmpty()) {
        gridLines->clear();
        return;
    }
    gridLines->setRows(conversion::documentLines(!bundles(), n));
}

// Prints the chosen document with the template of its type, kbd for a bundle and cfd for a split.
// Returns false with no document chosen or when the template does not load.
bool SplitBundleQuery::preview() {
    if (gridHead->rowCount() == 0 || gridHead->currentRow() < 0) return false;
    Report report;
    if (!report.load(bundles() ? QStringLiteral("kbd") : QStringLiteral("cfd"))) return false;
    // The template's variables and the fields of the chosen document they show.
    static const std::pair<const char*, const char*> kVariables[] = {
        {"jhDate", "rq"},      {"aName", "a_name"},   {"ckName", "ck_name"},
        {"uName", "u_name"},   {"gName", "g_name"},   {"gSn", "g_sn"},
        {"dwName", "dw_name"}, {"ggName", "gg_name"}, {"colorName", "color_name"},
        {"cfCbj", "cbj"},      {"cfSl", "sl"},        {"cfZje", "zje"},
        {"cfNote", "note"}};
    // The same variable names serve both templates, so a bundle's quantity also goes out as cfSl.
    // Some fields, such as dw_name and color_name, have no column in the upper grid and must come
    // with the history rows.
    for (const auto& [variable, field] : kVariables)
        report.setVariable(QLatin1String(variable), gridHead->currentText(QLatin1String(field)));
    report.setVariable(QStringLiteral("tScrq"), QString());
    const QString n = gridHead->currentText(QStringLiteral("gl_djh"));
    // The lines are queried by document number rather than copied from the lower grid.
    report.setLines(conversion::documentLines(!bundles(), n));
    return report.preview();
}

void SplitBundleQuery::advanced() {
    SplitBundleSearchDialog::ask(bundles());
    // Closing the dialog either way applies its choices.
    applyAdvanced();
}

// Reads the choices from the dialog registered under the name that ask() ran; the two names have
// to stay the same.
void SplitBundleQuery::applyAdvanced() {
    const auto& d = WindowRegistry::get<SplitBundleSearchDialog>(QStringLiteral("TF_Cfkb_Cx"));
    filterCk = d.warehouseSn();
    filterStaff = d.staffSn();
    search();
}

SplitBundleSearchDialog::SplitBundleSearchDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("拆分/捆绑查询"), parent) {
    auto* grid = new QGridLayout;
    ckname = new QLabel(QStringLiteral("拆分仓库："), this);
    comCk = new CodeCombo(this);
    comUser = new CodeCombo(this);
    grid->addWidget(ckname, 0, 0);
    grid->addWidget(comCk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人："), this), 1, 0);
    grid->addWidget(comUser, 1, 1);
    grid->setColumnMinimumWidth(1, 180);
    body->addLayout(grid);
}

// Fills both combos from the current master data and puts them back on the first entry, so a
// choice from an earlier query does not carry over into the dialog.
void SplitBundleSearchDialog::FormActivate() {
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    fillCxComboBoxWhere2(comUser, lists::staff(StaffDuty::Stock), QStringLiteral("u_name"),
                         QStringLiteral("所有经办人"), QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
}

// The caption is set before the dialog runs, because it depends on the page's type, which the
// dialog itself does not know.
void SplitBundleSearchDialog::ask(bool bundles) {
    const QString name = QStringLiteral("TF_Cfkb_Cx");
    WindowRegistry::get<SplitBundleSearchDialog>(name).ckname->setText(bundles ? QStringLiteral("捆绑仓库：")
                                                                               : QStringLiteral("拆分仓库："));
    ChoiceDialog::run(name);
}

// The extra entry kExtraEntryCode is no real warehouse code, so it becomes an empty filter text;
// passed on as it is, it would be searched for as a code.
QString SplitBundleSearchDialog::warehouseSn() const {
    return comCk->currentCode() == kExtraEntryCode ? QString() : comCk->currentCode();
}

// Follows the same rule as warehouseSn() for the staff combo.
QString SplitBundleSearchDialog::staffSn() const {
    return comUser->currentCode() == kExtraEntryCode ? QString() : comUser->currentCode();
}

void SplitBundleSearchDialog::confirm() { accept(); }
void SplitBundleSearchDialog::cancel() {}

}  // namespace jxc
