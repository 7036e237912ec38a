/*
 * Runs the window that splits one stocked goods into pieces or bundles components into one goods,
 * with a query tab beside the two. Both pages are one class, and its split_ flag picks the
 * captions, column prefixes and checks. A page leads through three steps: next1() checks the
 * header goods, the lines step fills draft_, and next2() builds the stock preview that post() then
 * books. The lines live in the draft, not in the grid, so loadLines() must follow whatever changes
 * them. The window enters a page when its tab is shown and asks each page before it closes.
 */
#include "stock/SplitBundleWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/stock/SplitBundleLines.h"
#include "engine/stock/StockDocumentLines.h"
#include "stock/StockCommon.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/LeftDocument.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace jxc {

namespace {

// These labels are often empty, since resetFields() clears them. The minimum width keeps their
// place in the row when there is no text.
QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setMinimumWidth(90);
    look::inform(l);
    return l;
}

// Takes up two grid columns, the caption in col and the field in col + 1, so a second pair on the
// same row starts at col 2. The caption takes its parent from w, which must therefore have been
// created with one.
void addField(QGridLayout* g, int row, int col, const QString& caption, QWidget* w) {
    g->addWidget(new QLabel(caption, w->parentWidget()), row, col, Qt::AlignRight);
    g->addWidget(w, row, col + 1);
}

}  // namespace

// In a split the header goods leaves its warehouse and the lines come in; in a bundle the lines
// leave and the header goods comes in. That is why the warehouse captions of step 1 and of the
// lines are swapped between the two kinds.
ConversionPage::ConversionPage(bool split, QWidget* parent) : QWidget(parent), split_(split) {
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    gldjh = new QLabel(this);
    look::emphasise(gldjh);
    date = new QDateEdit(this);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    comUser = new CodeCombo(this);
    comUser->setMinimumWidth(100);
    btnUser = staffChooserButton(this);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    KeyFilter::install(tnote);
    head->addWidget(new QLabel(QStringLiteral("单号："), this));
    head->addWidget(gldjh);
    head->addSpacing(12);
    head->addWidget(new QLabel(split ? QStringLiteral("拆分日期：") : QStringLiteral("捆绑日期："), this));
    head->addWidget(date);
    head->addWidget(new QLabel(QStringLiteral("经办人："), this));
    head->addLayout(withChooser(comUser, btnUser));
    head->addWidget(new QLabel(QStringLiteral("备注："), this));
    head->addWidget(tnote, 1);
    layout->addLayout(head);

    steps = new QStackedWidget(this);
    layout->addWidget(steps, 1);

    // Step 1
    auto* s1 = new QWidget(steps);
    auto* s1l = new QVBoxLayout(s1);
    s1l->addWidget(new QLabel(
        split ? QStringLiteral("第一步：选择要拆分的商品") : QStringLiteral("第一步：选择捆绑后的商品"), s1));
    auto* g1 = new QGridLayout;
    comCk = new CodeCombo(s1);
    tsp = new QLineEdit(s1);
    KeyFilter::install(tsp);
    btnGoodsSele = look::chooserButton(s1);
    auto* spRow = new QHBoxLayout;
    spRow->addWidget(tsp, 1);
    spRow->addWidget(btnGoodsSele);
    tsl = new QSpinBox(s1);
    tsl->setRange(0, 99999);
    tsl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    g_name = valueLabel(s1);
    kc_sl = valueLabel(s1);
    gg_name = valueLabel(s1);
    dw_name = valueLabel(s1);
    kc_cbj = valueLabel(s1);
    zje = valueLabel(s1);
    addField(g1, 0, 0, split ? QStringLiteral("出库仓库：") : QStringLiteral("入库仓库："), comCk);
    g1->addWidget(new QLabel(QStringLiteral("商品编号："), s1), 1, 0, Qt::AlignRight);
    g1->addLayout(spRow, 1, 1);
    addField(g1, 1, 2, QStringLiteral("商品名称："), g_name);
    addField(g1, 2, 0, split ? QStringLiteral("拆分数量：") : QStringLiteral("捆绑数量："), tsl);
    addField(g1, 2, 2, QStringLiteral("当前库存："), kc_sl);
    addField(g1, 3, 0, QStringLiteral("规格型号："), gg_name);
    addField(g1, 3, 2, QStringLiteral("单位："), dw_name);
    addField(g1, 4, 0, QStringLiteral("成本价："), kc_cbj);
    addField(g1, 4, 2, QStringLiteral("拆分总额："), zje);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    s1l->addLayout(g1);
    s1l->addStretch();
    if (!split) {
        zje->hide();
        // addField() does not hand back the caption it makes, so it is fetched by its place in the
        // grid. The 4, 2 must stay equal to the position given for zje above, or another widget is
        // hidden or a null item is followed.
        g1->itemAtPosition(4, 2)->widget()->hide();
    }
    btnNext1 = plainButton(QStringLiteral("下一步(&N)"), s1);
    btnExit1 = plainButton(QStringLiteral("取消(Esc)"), s1);
    s1l->addLayout(buttonRow({btnNext1, btnExit1}));
    steps->addWidget(s1);

    // Step 2
    auto* s2 = new QWidget(steps);
    auto* s2l = new QVBoxLayout(s2);
    auto* h2 = new QHBoxLayout;
    hSn = valueLabel(s2);
    hName = valueLabel(s2);
    hCk = valueLabel(s2);
    hQty = valueLabel(s2);
    hValue = valueLabel(s2);
    for (auto [caption, l] : std::initializer_list<std::pair<QString, QLabel*>>{
             {QStringLiteral("商品编号："), hSn},
             {QStringLiteral("商品名称："), hName},
             {QStringLiteral("仓库："), hCk},
             {split ? QStringLiteral("拆分数量：") : QStringLiteral("捆绑数量："), hQty},
             {split ? QStringLiteral("拆分金额：") : QStringLiteral("库存成本："), hValue}}) {
        h2->addWidget(new QLabel(caption, s2));
        h2->addWidget(l);
    }
    h2->addStretch();
    s2l->addLayout(h2);
    auto* t2 = new QHBoxLayout;
    btnAdd = plainButton(QStringLiteral("新增商品"), s2);
    btnTab2Modi = plainButton(QStringLiteral("修改商品"), s2);
    btnDele = plainButton(QStringLiteral("删除商品"), s2);
    for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele}) t2->addWidget(b);
    t2->addStretch();
    s2l->addLayout(t2);
    cxGrid = new Grid(s2);
    // The quantity, price and amount columns are named by kind, for example cf_sl for a split and
    // kb_sl for a bundle. showEditor() builds the same prefix to read them, so the two places must
    // change together.
    const QString p = split ? QStringLiteral("cf") : QStringLiteral("kb");
    GridColumn code = cols::text("g_sn", "商品编号", 90);
    code.footerCount = true;
    code.footerCaption = split ? QStringLiteral("商品数：") : QStringLiteral("合计：");
    GridColumn qty(p + QStringLiteral("_sl"), split ? QStringLiteral("拆分数量") : QStringLiteral("捆绑数量"),
                   GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn price(p + QStringLiteral("_dj"), split ? QStringLiteral("拆分单价") : QStringLiteral("捆绑单价"),
                     GridColumn::Money, QStringLiteral(",0.00;-,0.00"));
    GridColumn amount(p + QStringLiteral("_zje"), QStringLiteral("总金额"), GridColumn::Money,
                      QStringLiteral(",0.00;-,0.00"));
    amount.footerSum = true;
    GridColumn ck = cols::text("ck_name", "", 90);
    ck.caption = split ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库");
    // The hidden columns carry what the visible ones cannot: id tells confirmEditor() and
    // deleteLine() which stored line is meant, and ck_sn lets showEditor() select the line's
    // warehouse by code instead of by name.
    cxGrid->setColumns({code, cols::text("g_name", "商品名称", 160), qty, price, cols::text("dw_name", "单位"),
                        cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"), amount, ck,
                        cols::hidden("id"), cols::hidden("ck_sn")});
    s2l->addWidget(cxGrid, 1);
    RzPanel_Input = new QFrame(s2);
    RzPanel_Input->setFrameShape(QFrame::StyledPanel);
    auto* ed = new QHBoxLayout(RzPanel_Input);
    edSn = valueLabel(RzPanel_Input);
    edName = valueLabel(RzPanel_Input);
    comCk2 = new CodeCombo(RzPanel_Input);
    tqty = new QSpinBox(RzPanel_Input);
    tqty->setRange(0, 99999);
    tqty->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tcost = new QDoubleSpinBox(RzPanel_Input);
    tcost->setRange(0, 9999999.99);
    tcost->setDecimals(2);
    tcost->setButtonSymbols(QAbstractSpinBox::NoButtons);
    btnOkInput = plainButton(QStringLiteral("确定"), RzPanel_Input);
    btnCancelInput = plainButton(QStringLiteral("取消"), RzPanel_Input);
    ed->addWidget(edSn);
    ed->addWidget(edName);
    ed->addWidget(new QLabel(split ? QStringLiteral("入库仓库：") : QStringLiteral("出库仓库："), RzPanel_Input));
    ed->addWidget(comCk2);
    ed->addWidget(new QLabel(split ? QStringLiteral("拆分数量：") : QStringLiteral("捆绑数量："), RzPanel_Input));
    ed->addWidget(tqty);
    ed->addWidget(new QLabel(split ? QStringLiteral("拆分成本：") : QStringLiteral("捆绑成本："), RzPanel_Input));
    ed->addWidget(tcost);
    ed->addWidget(btnOkInput);
    ed->addWidget(btnCancelInput);
    RzPanel_Input->hide();
    s2l->addWidget(RzPanel_Input);
    btnPrev2 = plainButton(QStringLiteral("上一步(&P)"), s2);
    btnNext2 = plainButton(QStringLiteral("下一步(&N)"), s2);
    btnExit2 = plainButton(QStringLiteral("取消(Esc)"), s2);
    s2l->addLayout(buttonRow({btnPrev2, btnNext2, btnExit2}));
    steps->addWidget(s2);

    // Step 3
    auto* s3 = new QWidget(steps);
    auto* s3l = new QVBoxLayout(s3);
    s3l->addWidget(new QLabel(QStringLiteral("第三步：确认库存变动"), s3));
    cxGridTmp = new Grid(s3);
    GridColumn tmpCode = cols::text("g_sn", "商品编号", 90);
    tmpCode.footerCount = true;
    tmpCode.footerCaption = QStringLiteral("合计：");
    GridColumn after = cols::quantity("tmp_kc", "", false);
    after.caption = split ? QStringLiteral("拆分后库存数量") : QStringLiteral("捆绑后库存数量");
    cxGridTmp->setColumns({tmpCode, cols::text("g_name", "商品名称", 160), cols::quantity("tmp_cksl", "出库数量"),
                           amountColumn("tmp_ckje", "出库金额", true), cols::quantity("tmp_rksl", "入库数量"),
                           amountColumn("tmp_rkje", "入库金额", true),
                           cols::quantity("tmp_currkc", "当前库存数量", false), after});
    s3l->addWidget(cxGridTmp, 1);
    btnPrev3 = plainButton(QStringLiteral("上一步(&P)"), s3);
    btnOk3 = plainButton(QStringLiteral("确定(F5)"), s3);
    btnExit3 = plainButton(QStringLiteral("取消(Esc)"), s3);
    s3l->addLayout(buttonRow({btnPrev3, btnOk3, btnExit3}));
    steps->addWidget(s3);

    // The goods picker
    RzPanel_Goods = new QFrame(this);
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    auto* pg = new QVBoxLayout(RzPanel_Goods);
    auto* pgTop = new QHBoxLayout;
    pgTop->addWidget(new QLabel(QStringLiteral("查找商品："), RzPanel_Goods));
    tGoods = new QLineEdit(RzPanel_Goods);
    KeyFilter::install(tGoods);
    pgTop->addWidget(tGoods, 1);
    btnOk = plainButton(QStringLiteral("确定(F5)"), RzPanel_Goods);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Goods);
    pgTop->addWidget(btnOk);
    pgTop->addWidget(btnExit);
    pg->addLayout(pgTop);
    gridGoods = new Grid(RzPanel_Goods);
    GridColumn pCode = cols::text("g_sn", "商品编号", 90);
    pCode.footerCount = true;
    // g_jj is hidden but needed: takeGoods() offers it as the starting cost of a new line.
    gridGoods->setColumns({pCode, cols::text("g_name", "商品名称", 180), cols::text("dw_name", "单位"),
                           cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
                           cols::quantity("kc", "库存数量", false), cols::hidden("kc_cbj"), cols::hidden("g_jj")});
    gridGoods->setFilterFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    pg->addWidget(gridGoods, 1);
    RzPanel_Goods->setMinimumHeight(240);
    RzPanel_Goods->hide();
    layout->addWidget(RzPanel_Goods);

    connect(btnGoodsSele, &QPushButton::clicked, this, [this] { showGoodsPicker(false); });
    // textEdited fires for typing only, not for setText(), so filling in the picked code in
    // takeGoods() does not open the picker again. The first typed character opens it, and the
    // focus then moves to tGoods, where further typing goes.
    connect(tsp, &QLineEdit::textEdited, this, [this](const QString& t) { showGoodsPicker(false, t.trimmed()); });
    gridGoods->attachSearchBox(tGoods);
    connect(btnOk, &QPushButton::clicked, this, &ConversionPage::confirmPicker);
    connect(gridGoods, &Grid::rowDoubleClicked, this, [this](int) { confirmPicker(); });
    connect(btnExit, &QPushButton::clicked, RzPanel_Goods, &QWidget::hide);
    connect(btnNext1, &QPushButton::clicked, this, [this] { next1(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        // The picker leads straight to the editor panel without passing showEditor(), so the flag
        // is set here. If an earlier edit had left it false, confirmEditor() would write the new
        // goods over the current line.
        editorAdd_ = true;
        showGoodsPicker(true);
    });
    connect(btnTab2Modi, &QPushButton::clicked, this, [this] { showEditor(false); });
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { showEditor(false); });
    connect(btnDele, &QPushButton::clicked, this, &ConversionPage::deleteLine);
    connect(btnOkInput, &QPushButton::clicked, this, [this] { confirmEditor(); });
    connect(btnCancelInput, &QPushButton::clicked, RzPanel_Input, &QWidget::hide);
    // Going back only turns the page of the stack. Fields and lines stay as they are, and going
    // forward again runs the checks of next1() or next2() anew.
    connect(btnPrev2, &QPushButton::clicked, this, [this] { steps->setCurrentIndex(0); });
    connect(btnNext2, &QPushButton::clicked, this, [this] { next2(); });
    connect(btnPrev3, &QPushButton::clicked, this, [this] { steps->setCurrentIndex(1); });
    connect(btnOk3, &QPushButton::clicked, this, [this] { post(); });
    for (QPushButton* b : {btnExit1, btnExit2, btnExit3})
        connect(b, &QPushButton::clicked, this, &ConversionPage::closeRequested);
    // The total follows the quantity only once a goods with its stock is shown: a cost of 12.5 and
    // a quantity of 4 give 50. Code that clears the goods empties the labels before it sets the
    // quantity back to 1, so this handler then leaves the total blank.
    connect(tsl, &QSpinBox::valueChanged, this, [this] {
        if (split_ && !kc_cbj->text().isEmpty() && !kc_sl->text().isEmpty())
            zje->setText(moneyText(toNumber(kc_cbj->text()) * tsl->value()));
    });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!initialising_) refreshHeaderStock();
    });
    // The date is not among the fields the keeper watches below, because changing it moves the
    // whole draft to another number.
    connect(date, &QDateEdit::dateChanged, this, [this] {
        if (!initialising_) changeDate();
    });
    // The keeper is given the address of the member draft_, which stays the same when
    // startDocument() assigns another draft to it. The last function tells it when the fields are
    // being filled by the program and not by the user.
    keeper_ = new HeaderKeeper(
        this, [this] { return &draft_; }, [this] { return draftHeader(); }, [this] { return initialising_; });
    keeper_->watch({comUser, tnote, comCk, tsp, tsl});
    // "新增经办人....." and the button beside the box open the handler picker, as on every stock document.
    offerHandlerPicker(comUser, btnUser, StaffDuty::Stock);
}

Conversion ConversionPage::kind() const { return split_ ? Conversion::Split : Conversion::Bundle; }

const DocKind& ConversionPage::docKind() const { return conversionDocKind(kind()); }

// Counts from 1 while the stack counts from 0, so the preview at index 2 is step 3, the value
// FormKeyDown() tests for.
int ConversionPage::step() const { return steps->currentIndex() + 1; }

// Runs each time the tab is shown or the window is activated again. A document with lines is left
// on its step with its header, and only its lines are read again; without lines the page starts
// over with cleared fields.
void ConversionPage::enter() {
    if (draft_.isOpen() && draft_.lineCount() > 0) {
        loadLines();
        return;
    }
    startDocument();
}

// Three outcomes are possible: a document left earlier is taken back, the draft still open is
// reused, or a new one is created. The fields are reset first, so that a restored header is laid
// over empty ones.
void ConversionPage::startDocument() {
    resetFields();
    const QString op = login().operatorName;
    bool restored = false;
    attempt([&] {
        if (std::optional<DocumentDraft> back = leftOffer_.offer(docKind(), op)) {
            // The page holds one draft at a time, so the one still open is discarded before the
            // restored one takes its place.
            if (draft_.isOpen()) draft_.discard();
            draft_ = *back;
            keeper_->hold();
            restored = true;
            return;
        }
        // An open draft is moved to today instead of being replaced, which avoids leaving an
        // unused document behind. Today is also the date resetFields() has just put in the date
        // box.
        if (draft_.isOpen())
            draft_.moveToDate(Clock::today());
        else
            draft_ = DocumentDraft::create(docKind(), Clock::today(), op);
    });
    gldjh->setText(draft_.number());
    loadLines();
    if (!restored) {
        // A new document's header is kept at once: a draft with a header is one of this version.
        keeper_->started();
        return;
    }
    // Its number is of its day.
    initialising_ = true;
    date->setDate(draft_.date());
    initialising_ = false;
    const std::optional<DraftHeader> kept = keeper_->showKept([this](const DraftHeader& h) {
        initialising_ = true;
        showKeptHeader(h);
        initialising_ = false;
    });
    // On the lines step when its step 1 still passes, else on step 1 (the goods' stock went) for the
    // user to mend; one that kept no header (an older version's) has its goods chosen again.
    if (!kept)
        steps->setCurrentIndex(1);
    else if (!passStepOneQuietly())
        steps->setCurrentIndex(0);
}

// Makes the same checks as next1(), but catches the Refusal itself instead of letting attempt()
// show it, because the user has not pressed anything yet. False means that the caller should show
// step 1.
bool ConversionPage::passStepOneQuietly() {
    const ConversionDoc header = stepOne();
    try {
        checkConversionHeader(kind(), header);
    } catch (const Refusal&) {
        return false;
    }
    const Rows stock = conversion::activeGoodsStock(header.goodsSn, header.warehouseSn);
    if (stock.isEmpty()) return false;
    enterLines(header, stock);
    return true;
}

// The counterpart of showKeptHeader(): a field added to one must be added to the other, or it is
// lost when a document is taken back. The date is left out because the draft carries it.
DraftHeader ConversionPage::draftHeader() const {
    DraftHeader h;
    h.staffSn = comUser->currentCode();
    h.note = tnote->text();
    h.warehouseSn = comCk->currentCode();
    h.goodsSn = tsp->text().trimmed();
    h.quantity = tsl->value();
    return h;
}

void ConversionPage::showKeptHeader(const DraftHeader& kept) {
    // A staff member or warehouse gone since shows none, so that the page asks instead of using another.
    comUser->setCurrentIndex(comUser->indexOfCode(kept.staffSn));
    tnote->setText(kept.note);
    comCk->setCurrentIndex(comCk->indexOfCode(kept.warehouseSn));
    // The quantity is rounded to a whole number for the spin box, which also holds it within 0 to
    // 99999. It must be set before showHeaderStock() below, which multiplies the cost by it.
    tsl->setValue(qRound(kept.quantity));
    tsp->setText(kept.goodsSn);
    if (kept.goodsSn.isEmpty()) return;
    if (const Rows g = goodsBySn(kept.goodsSn); !g.isEmpty()) {
        g_name->setText(g.text(0, QStringLiteral("g_name")));
        gg_name->setText(g.text(0, QStringLiteral("gg_name")));
        dw_name->setText(g.text(0, QStringLiteral("dw_name")));
    }
    // If the warehouse has no stock row for the goods, its code and names stay on show with the
    // stock labels empty. refreshHeaderStock() would clear the goods of a split in that case, and
    // the user could not see what had been chosen.
    if (const Rows stock = conversion::stockRow(kept.goodsSn, comCk->currentCode()); !stock.isEmpty())
        showHeaderStock(stock);
}

// The flag is up for the whole reset because filling the boxes sends the same signals as a user's
// choice. Otherwise setting today's date would move a draft that is still open, and refilling the
// warehouses would look up stock for a goods about to be cleared.
void ConversionPage::resetFields() {
    initialising_ = true;
    tGoods->clear();
    RzPanel_Goods->hide();
    RzPanel_Input->hide();
    steps->setCurrentIndex(0);
    date->setDate(Clock::today());
    fillStaffBox(comUser, StaffDuty::Stock);
    tnote->clear();
    fillWarehouses(comCk);
    comCk->setCurrentIndex(0);
    fillWarehouses(comCk2);
    comCk2->setCurrentIndex(0);
    tsp->clear();
    for (QLabel* l : {g_name, kc_sl, gg_name, dw_name, kc_cbj, zje, hSn, hName, hCk, hQty, hValue}) l->clear();
    tsl->setValue(1);
    // headerGoods_ is the goods that has passed step 1, while tsp is merely what the box holds. It
    // stays empty until enterLines() sets it, and next2() reads an empty value as step 1 not yet
    // done.
    headerGoods_.clear();
    initialising_ = false;
}

// forLines is remembered because the picker serves two steps: takeGoods() later uses it to decide
// whether the pick becomes the header goods or opens the line editor.
void ConversionPage::showGoodsPicker(bool forLines, const QString& filter) {
    pickerForLines_ = forLines;
    if (!forLines && comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    // Read off the painting thread a page at a time (its first row current once answered).
    if (split_ && !forLines) {
        // Only the header goods of a split must already be in stock, as it is taken out of the
        // chosen warehouse. The other cases list goods without regard to that warehouse; when the
        // header goods of a bundle is chosen, nothing is left out.
        gridGoods->setWindowed(conversion::stockedGoods(comCk->currentCode()), filter);
    } else {
        // The header goods is not one of its own pieces or components.
        const QString leaveOut = split_ ? tsp->text().trimmed() : (forLines ? headerGoods_ : QString());
        gridGoods->setWindowed(conversion::goodsExcept(leaveOut), filter);
    }
    tGoods->setText(filter);
    RzPanel_Goods->show();
    tGoods->setFocus();
}

void ConversionPage::confirmPicker() {
    // A pick takes from the list the setting shows, once read.
    gridGoods->finishSetting();
    // Only the goods the user sees highlighted; with none highlighted the list stays.
    const int row = gridGoods->highlightedRow();
    if (row < 0) return;
    takeGoods([this, row](const char* name) { return gridGoods->text(row, QLatin1String(name)); });
}

// The field function returns a column of the picked goods by name, so a highlighted picker row and
// the single row loaded by preselect() go through the same steps.
void ConversionPage::takeGoods(const std::function<QString(const char*)>& field) {
    const QString sn = field("g_sn");
    RzPanel_Goods->hide();
    // For a line the pick fills the editor and stops there: nothing is saved until confirmEditor()
    // runs. Quantity 1 and the first warehouse are only starting values.
    if (pickerForLines_) {
        edSn->setText(sn);
        edName->setText(field("g_name"));
        tqty->setValue(1);
        tcost->setValue(toNumber(field("g_jj")));
        fillWarehouses(comCk2);
        comCk2->setCurrentIndex(0);
        RzPanel_Input->show();
        tqty->setFocus();
        return;
    }
    tsp->setText(sn);
    g_name->setText(field("g_name"));
    gg_name->setText(field("gg_name"));
    dw_name->setText(field("dw_name"));
    refreshHeaderStock();
}

// The goods' stock and cost in the chosen warehouse.
void ConversionPage::refreshHeaderStock() {
    // Runs after a pick and after each change of warehouse made by the user, so the stock shown
    // belongs to the warehouse selected now.
    const QString sn = filterText2(tsp->text().trimmed());
    if (sn.isEmpty()) return;
    const Rows r = conversion::stockRow(sn, comCk->currentCode());
    if (r.isEmpty()) {
        // A split cannot take out what the warehouse does not hold, so the goods has to be chosen
        // again. A bundle brings the goods in, so having no stock row is normal and is shown as
        // zero.
        if (split_) {
            tsp->clear();
            for (QLabel* l : {g_name, kc_sl, gg_name, dw_name, kc_cbj, zje}) l->clear();
            tsl->setValue(1);
        } else {
            kc_sl->setText(QStringLiteral("0"));
            kc_cbj->setText(QStringLiteral("0"));
        }
        return;
    }
    showHeaderStock(r);
}

void ConversionPage::showHeaderStock(const Rows& stock) {
    kc_sl->setText(stock.text(0, QStringLiteral("kc_sl")));
    kc_cbj->setText(stock.text(0, QStringLiteral("kc_cbj")));
    if (split_) zje->setText(moneyText(stock.number(0, QStringLiteral("kc_cbj")) * tsl->value()));
}

// Holds only what the check of step 1 needs. Staff member, note and date are added by form() when
// the document is posted.
ConversionDoc ConversionPage::stepOne() const {
    ConversionDoc header;
    header.goodsSn = tsp->text().trimmed();
    header.warehouseSn = comCk->currentCode();
    header.quantity = tsl->value();
    return header;
}

bool ConversionPage::next1() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return false;
    }
    const ConversionDoc header = stepOne();
    if (!attempt([&] { checkConversionHeader(kind(), header); })) return false;
    const Rows r = conversion::activeGoodsStock(header.goodsSn, header.warehouseSn);
    // The header passed its check but no active stock row was found, so the page stays on step 1
    // without a message.
    if (r.isEmpty()) return false;
    enterLines(header, r);
    return true;
}

// Shared by next1() and the restoring of a left document, and called only after the header has
// been checked. The stock passed in must have a row, since row 0 is read without asking.
void ConversionPage::enterLines(const ConversionDoc& header, const Rows& stock) {
    headerGoods_ = header.goodsSn;
    const double cost = stock.number(0, QStringLiteral("kc_cbj"));
    hSn->setText(header.goodsSn);
    hName->setText(stock.text(0, QStringLiteral("g_name")));
    hCk->setText(comCk->currentText());
    hQty->setText(QString::number(header.quantity));
    // A split shows the value of the whole quantity, a bundle the cost of one unit: with a cost of
    // 8 and a quantity of 5 that is 40 for a split and 8 for a bundle.
    hValue->setText(moneyText(split_ ? cost * header.quantity : cost));
    // The lines entered so far are the document's: going back to step 1 keeps them.
    loadLines();
    steps->setCurrentIndex(1);
}

void ConversionPage::loadLines() {
    cxGrid->setRows(conversion::lines(draft_));
    // A document without lines has nothing to preview, so the way to step 3 is closed; next2()
    // checks the same again.
    btnNext2->setEnabled(cxGrid->rowCount() > 0);
}

void ConversionPage::showEditor(bool add) {
    editorAdd_ = add;
    if (!add) {
        // With no current line there is nothing to edit, and the panel stays as it was.
        if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
        const QString p = split_ ? QStringLiteral("cf") : QStringLiteral("kb");
        edSn->setText(cxGrid->currentText(QStringLiteral("g_sn")));
        edName->setText(cxGrid->currentText(QStringLiteral("g_name")));
        tqty->setValue(qRound(toNumber(cxGrid->currentText(p + QStringLiteral("_sl")))));
        tcost->setValue(toNumber(cxGrid->currentText(p + QStringLiteral("_dj"))));
        fillWarehouses(comCk2);
        // The warehouse is selected after the box has been refilled, since refilling replaces the
        // entries it chooses from.
        comCk2->selectCode(cxGrid->currentText(QStringLiteral("ck_sn")));
    }
    RzPanel_Input->show();
}

// Checks the line first and then saves it. If either is refused, the panel stays open with what
// was typed so that it can be corrected; missing goods or a missing warehouse ends it without a
// message.
bool ConversionPage::confirmEditor() {
    const QString goods = edSn->text();
    const QString ck = comCk2->currentCode();
    const double qty = tqty->value();
    const double cost = tcost->value();
    if (goods.isEmpty() || ck.isEmpty()) return false;
    if (!attempt([&] { checkConversionLine(kind(), goods, ck, qty); })) return false;
    conversion::Line line;
    // Only an edit of an existing line takes over that line's id. For a new line the id keeps its
    // default, which is what tells the two apart in saveLine().
    if (!(editorAdd_ || cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0))
        line.id = cxGrid->currentText(QStringLiteral("id")).toLongLong();
    line.goodsSn = goods;
    line.warehouseSn = ck;
    line.quantity = qty;
    line.cost = cost;
    if (!attempt([&] { conversion::saveLine(draft_, line); })) return false;
    loadLines();
    RzPanel_Input->hide();
    return true;
}

void ConversionPage::deleteLine() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除该商品信息吗！"), msg::Answer::No)) return;
    const qint64 id = cxGrid->currentText(QStringLiteral("id")).toLongLong();
    attempt([&] { conversion::deleteLine(draft_, id); });
    // The lines are read again whether or not the deletion succeeded, so the grid shows what the
    // draft really holds.
    loadLines();
}

ConversionForm ConversionPage::form() const {
    ConversionForm f;
    f.kind = kind();
    f.warehouseName = comCk->currentText();
    f.warehouseSn = comCk->currentCode();
    // Takes the goods that passed step 1 and not the text of the box, so what is posted is the
    // goods the lines step was opened for.
    f.goodsSn = headerGoods_;
    f.quantity = tsl->value();
    f.date = date->date();
    f.staffName = comUser->currentText();
    f.staffSn = comUser->currentCode();
    f.note = tnote->text();
    return f;
}

bool ConversionPage::next2() {
    if (cxGrid->rowCount() == 0) return false;
    ConversionDoc d;
    d.warehouseSn = comCk->currentCode();
    d.goodsSn = headerGoods_;
    d.quantity = tsl->value();
    if (headerGoods_.isEmpty()) {
        // A document taken back after its program ended: the header goods is chosen again at step 1.
        attempt([&] { checkConversionHeader(kind(), d); });
        steps->setCurrentIndex(0);
        return false;
    }
    // The preview shows the stock movements only: the header's other fields are checked when posting.
    if (!attempt([&] { fillConversionPreview(draft_, d, login()); })) return false;
    // The preview rows are read by operator name, so they must have been filled by the call above
    // first. If that call fails, the page stays on the lines step.
    cxGridTmp->setRows(stocklines::preview(login().operatorName));
    steps->setCurrentIndex(2);
    return true;
}

// Posts without starting the next document, because closeDocument() uses it as well and a closing
// window must not open a new one. post() adds that step for the button and F5.
bool ConversionPage::postDocument() {
    const ConversionForm f = form();
    if (!attempt([&] { postConversion(draft_, conversionInput(f), login()); })) return false;
    showTip(QStringLiteral("信息已成功保存！"));
    return true;
}

bool ConversionPage::post() {
    if (!postDocument()) return false;
    startDocument();
    return true;
}

// True means that this page no longer holds up the closing of the window. A page without an open
// draft agrees at once.
bool ConversionPage::closeDocument() {
    if (!draft_.isOpen()) return true;
    if (draft_.lineCount() == 0) {
        // Nothing to keep: the number is given back.
        attempt([&] { draft_.discard(); });
        return true;
    }
    // A post that did not happen keeps the window open with the lines.
    bool discarded = true;
    return askToCloseDocument([this] { return postDocument(); },
                              [&] { discarded = attempt([&] { draft_.discard(); }); }) &&
           discarded;
}

void ConversionPage::changeDate() {
    // The lines confirmed so far move with the document to a number of the new day; what fails is
    // shown and the document keeps its number.
    if (!attempt([&] { draft_.moveToDate(date->date()); })) return;
    // The move can change the number, so both the label and the lines are taken from the draft
    // again.
    gldjh->setText(draft_.number());
    loadLines();
}

// The warehouse is selected first because a split looks for the goods among the stock of that
// warehouse. A name that is not found leaves the current selection in place.
void ConversionPage::preselect(const QString& warehouseName, const QString& goodsSn) {
    const int i = comCk->findText(warehouseName);
    if (i >= 0) comCk->setCurrentIndex(i);
    // The goods' own row, not the whole list: a goods the list does not hold leaves it open.
    Rows goods;
    // Without a warehouse the query is skipped, and showGoodsPicker() at the end then tells the
    // user to add one.
    if (comCk->count() > 0 && attempt([&] {
            goods = split_ ? conversion::stockedGoodsRow(comCk->currentCode(), goodsSn)
                           : conversion::activeGoodsRow(goodsSn);
        }) &&
        !goods.isEmpty()) {
        pickerForLines_ = false;
        takeGoods([&goods](const char* name) { return goods.text(0, QLatin1String(name)); });
        return;
    }
    showGoodsPicker(false);
}

// ---------------------------------------------------------------- the window

SplitBundleWindow::SplitBundleWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("商品拆分捆绑"));
    resize(940, 620);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cf = new ConversionPage(true, cxPage);
    kb = new ConversionPage(false, cxPage);
    cxTab3 = new SplitBundleQuery(cxPage);
    cxPage->addTab(cf, QStringLiteral("商品拆分"));
    cxPage->addTab(kb, QStringLiteral("商品捆绑"));
    cxPage->addTab(cxTab3, QStringLiteral("拆分、捆绑查询"));
    outer->addWidget(cxPage);
    for (ConversionPage* p : {cf, kb}) connect(p, &ConversionPage::closeRequested, this, &QDialog::close);
    connect(cxTab3, &SplitBundleQuery::closeRequested, this, &QDialog::close);
    // Connected after the tabs have been added, because adding the first one already changes the
    // current index and would start a split document during construction.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (activating_) return;
        if (i == 0) cf->enter();
        if (i == 1) kb->enter();
        if (i == 2) cxTab3->enter();
    });
}

// Changes the tab without entering the page. The flag silences the handler of currentChanged, so
// FormActivate() can enter the page exactly once itself, and reject() can bring a page forward
// without starting or reloading a document.
void SplitBundleWindow::showPage(QWidget* page) {
    activating_ = true;
    cxPage->setCurrentWidget(page);
    activating_ = false;
}

// Relies on the order in which the constructor adds the tabs. Null means the query tab, and
// callers must allow for it.
ConversionPage* SplitBundleWindow::currentPage() const {
    if (cxPage->currentIndex() == 0) return cf;
    if (cxPage->currentIndex() == 1) return kb;
    return nullptr;
}

bool SplitBundleWindow::openOn(bool bundle, const QString& warehouseName, const QString& goodsSn, QWidget* opener) {
    WindowRegistry::open<SplitBundleWindow>(QStringLiteral("TF_Cfkb"), [&](SplitBundleWindow& w) {
        // The request is only stored here; FormActivate() picks the page and the goods from it.
        w.start_ = {true, bundle, warehouseName, goodsSn};
        if (opener) JxcDialog::noteModalChild(opener, &w);
    });
    return true;
}

void SplitBundleWindow::FormActivate() {
    // Taken out and reset in one step, so a later activation does not choose the same goods again.
    const Start start = std::exchange(start_, Start{});
    ConversionPage* page = start.bundle ? kb : cf;
    showPage(page);
    // Called directly because showPage() is silent, and because Qt sends no change signal when the
    // page is already the current one.
    page->enter();
    // A document taken back keeps the header it was typed with.
    if (start.given && page->lineCount() == 0) page->preselect(start.warehouseName, start.goodsSn);
}

void SplitBundleWindow::activatedAgain() {
    if (ConversionPage* page = currentPage()) page->enter();
}

// The split page is asked before the bundle page, and the first one that is not to be closed stops
// the rest and keeps the window open.
void SplitBundleWindow::reject() {
    for (ConversionPage* page : {cf, kb}) {
        // The question is asked over the page it is about.
        if (page->lineCount() > 0) showPage(page);
        if (!page->closeDocument()) return;
    }
    JxcDialog::reject();
}

void SplitBundleWindow::hideEvent(QHideEvent* event) {
    // Qt marks a hide as spontaneous when it comes from the window system, as with minimising. The
    // pages are told only when the program itself hides the window.
    if (!event->spontaneous())
        for (ConversionPage* page : {cf, kb}) page->windowClosed();
    JxcDialog::hideEvent(event);
}

bool SplitBundleWindow::FormKeyDown(QKeyEvent* event) {
    ConversionPage* page = currentPage();
    if (!page) {
        if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F2) {
            cxTab3->search();
            return true;
        }
        return JxcDialog::FormKeyDown(event);
    }
    // An open picker gets the keys first: F5 confirms the pick instead of posting, and Escape
    // closes the picker instead of reaching the window.
    if (page->RzPanel_Goods->isVisible()) {
        if (event->key() == Qt::Key_F5) {
            page->confirmPicker();
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            page->RzPanel_Goods->hide();
            return true;
        }
    }
    // F5 posts only from the preview, so stock is never booked by this key before the movements
    // have been shown. On the other steps the key is used up without effect.
    if (event->key() == Qt::Key_F5) {
        if (page->step() == 3) page->post();
        return true;
    }
    return JxcDialog::FormKeyDown(event);
}

}  // namespace jxc
