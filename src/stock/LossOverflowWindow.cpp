/*
 * Enters a stock loss or overflow on top of StockDocumentWindow and has it confirmed before it is
 * posted. The base's kind() is the one record of which of the two is being entered: the combo, the
 * title and the date caption are set from it, and the operator's choice reaches it through
 * switchKind(). checkInput() and post() each build their input afresh from form(). Between entry
 * and posting, askSave() shows LossOverflowConfirmDialog, which borrows the draft by pointer and
 * displays the preview rows computed from it.
 */
#include "stock/LossOverflowWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/stock/StockDocumentLines.h"
#include "stock/StockCommon.h"
#include "stock/StockDocumentQuery.h"
#include "stock/StockLines.h"
#include "ui/Attempt.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace jxc {

// The type combo must exist before the base constructor runs, so it is created in the argument and
// fetched back through firstField(). The cast below relies on that field being a QComboBox.
LossOverflowWindow::LossOverflowWindow(QWidget* parent)
    : StockDocumentWindow(lossDocKind(LossKind::Loss),
                          {.title = QStringLiteral("商品报损/报溢"),
                           .entryTab = QStringLiteral("报损/报溢"),
                           .tools = {.modify = QStringLiteral("修改商品(F3)"),
                                     .remove = QStringLiteral("删除商品(F4)"),
                                     .print = QStringLiteral("打印商品(F8)")},
                           .heading = QStringLiteral("商品报损"),
                           .header = {.first = QStringLiteral("单据类型："),
                                      .firstField = new QComboBox,
                                      .warehouse = QStringLiteral("仓库："),
                                      .date = QStringLiteral("报损日期：")},
                           .picker = QStringLiteral("TF_Bsby_Add"),
                           .lineEditor = QStringLiteral("TF_Bsby_Modi"),
                           .lineKeys = true},
                          parent) {
    comDjlx = static_cast<QComboBox*>(firstField());
    // The order matters: startHeader() and chooseKind() take index 0 as a loss and 1 as an
    // overflow.
    comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    LabelTitle = heading_;
    LabelRq = header.dateLabel;
    cxGrid->setColumns({cols::text("g_name", "商品名称", 220, true), cols::text("dw_name", "单位", 60),
                        cols::text("gg_name", "规格型号", 150), cols::text("color_name", "颜色", 70),
                        cols::quantity("sl"), cols::text("dnote", "备注", 160), cols::hidden("id"),
                        cols::hidden("g_sn")});
    addQueryTab(new StockDocumentQuery(StockDocumentQuery::Mode::Loss, cxPage), QStringLiteral("报损/报溢查询"));
    // Connected after addItems(), which itself moves the index from -1 to 0. The filling() test
    // keeps the index set by chooseKind() from being taken for a new choice by the operator.
    connect(comDjlx, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling()) chooseKind(i);
    });
}

LossKind LossOverflowWindow::lossKind() const { return lossKindOf(kind()); }

// A draft that is still open keeps its kind, so coming back to the window does not turn an
// overflow being entered into a loss.
void LossOverflowWindow::FormActivate() {
    // Every new document starts as a loss (with none open, this only sets what the base starts).
    if (!draft().isOpen()) switchKind(lossDocKind(LossKind::Loss));
    // Comes after the switch, because the base starts its document with the kind set by then.
    StockDocumentWindow::FormActivate();
}

// Brings the combo in line with the document's kind. Should the index change reach chooseKind(),
// the choice already equals lossKind() and no switch follows.
void LossOverflowWindow::startHeader() {
    comDjlx->setCurrentIndex(lossKind() == LossKind::Overflow ? 1 : 0);
    showKind();
    tnote->clear();
}

// Reads the kind of the document and not the combo's index, so the captions stay right when a
// switch was refused.
void LossOverflowWindow::showKind() {
    const bool overflow = lossKind() == LossKind::Overflow;
    LabelTitle->setText(overflow ? QStringLiteral("商品报溢") : QStringLiteral("商品报损"));
    LabelRq->setText(overflow ? QStringLiteral("报溢日期：") : QStringLiteral("报损日期："));
}

// The index is a wish, not a fact: switchKind() may leave the kind as it was. Choosing the present
// kind again skips the switch and just refreshes the captions.
void LossOverflowWindow::chooseKind(int index) {
    const LossKind wanted = index == 1 ? LossKind::Overflow : LossKind::Loss;
    if (wanted != lossKind()) {
        {
            // The date returns to today within a Filling of its own, which ends before
            // switchKind() runs.
            Filling filling(this);
            dateCg->setDate(Clock::today());
        }
        // Refused while the document has lines (the box is locked then) or by the database; a
        // document of the kind the operator left is offered back first.
        switchKind(lossDocKind(wanted));
    }
    // The combo is set from lossKind() and not from index. If 1 was chosen and the switch refused,
    // the kind is still a loss and the combo goes back to 0.
    Filling filling(this);
    comDjlx->setCurrentIndex(lossKind() == LossKind::Overflow ? 1 : 0);
    showKind();
}

Rows LossOverflowWindow::documentLines() const { return stocklines::lossLines(draft()); }

// fillForm() supplies the part common to stock documents; the warehouse's name and code are added
// here.
LossForm LossOverflowWindow::form() const {
    LossForm f;
    fillForm(f);
    f.warehouseName = comCk->currentText();
    f.warehouseSn = comCk->currentCode();
    return f;
}

// The result is dropped, as the call is made for what lossInput() rejects; post() builds the input
// again.
void LossOverflowWindow::checkInput() { lossInput(form()); }

// Post is set after a yes to both questions. A no to either returns the default answer, and the
// second question is not asked when the first was declined.
DocumentWindow::SaveAnswer LossOverflowWindow::askSave() {
    SaveAnswer a;
    if (!LossOverflowConfirmDialog::ask(draft(), comCk->currentText())) return a;
    if (!msg::ask(QStringLiteral("单据保存后不能修改！是否确认？"), msg::Answer::Yes)) return a;
    a.choice = SaveAnswer::Post;
    return a;
}

void LossOverflowWindow::post(const SaveAnswer&) { postLossDoc(draft(), lossInput(form()), login()); }

QString LossOverflowWindow::savedTip(const SaveAnswer&) const { return QStringLiteral("信息已成功保存！"); }

// The date goes out as jhDate for both kinds, and the title alone tells them apart. A report
// layout has to use these variable names as written.
void LossOverflowWindow::fillReport(Report& report) {
    report.setVariable(QStringLiteral("title"),
                       lossKind() == LossKind::Overflow ? QStringLiteral("商品报溢单") : QStringLiteral("商品报损单"));
    report.setVariable(QStringLiteral("jhDate"), Clock::dateText(dateCg->date()));
    report.setVariable(QStringLiteral("aName"), login().operatorName);
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("uName"), comUser->currentText());
    report.setVariable(QStringLiteral("dNote"), tnote->text().trimmed());
}

// ---------------------------------------------------------------- confirmation

LossOverflowConfirmDialog::LossOverflowConfirmDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("报损确认"), parent) {
    resize(640, 420);
    caption = new QLabel(QStringLiteral("请确认您的报损信息："), this);
    caption->setStyleSheet(QStringLiteral("font-weight:bold;"));
    body->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("仓库："), this));
    ckname = new QLabel(this);
    row->addWidget(ckname);
    row->addSpacing(30);
    row->addWidget(new QLabel(QStringLiteral("总金额："), this));
    zje = new QLabel(this);
    look::emphasise(zje);
    row->addWidget(zje);
    row->addStretch();
    body->addLayout(row);
    cxGrid = new Grid(this);
    body->addWidget(cxGrid, 1);
}

// The dialog comes from the registry under a fixed name, so its data is set before each run. It
// keeps a pointer to the draft and no copy: the draft must outlive the run.
bool LossOverflowConfirmDialog::ask(const DocumentDraft& draft, const QString& warehouseName) {
    const QString name = QStringLiteral("TF_Bsby_Confirm");
    auto& d = WindowRegistry::get<LossOverflowConfirmDialog>(name);
    d.draft_ = &draft;
    d.warehouseName_ = warehouseName;
    // Cleared first, so that a yes given to an earlier document cannot answer for this one.
    d.confirmed_ = false;
    ChoiceDialog::run(name);
    return d.confirmed_;
}

void LossOverflowConfirmDialog::FormActivate() {
    // The kind is read from an open draft; with none, the texts fall back to a loss.
    const bool overflow = draft_ && draft_->isOpen() && lossKindOf(draft_->kind()) == LossKind::Overflow;
    const QString noun = overflow ? QStringLiteral("报溢") : QStringLiteral("报损");
    setWindowTitle(noun + QStringLiteral("确认"));
    caption->setText(QStringLiteral("请确认您的") + noun + QStringLiteral("信息："));
    ckname->setText(warehouseName_);
    double total = 0;
    // Must run before the rows are read at the end: it fills the operator's preview rows that
    // stocklines::preview() fetches. If it fails, the total stays 0.
    if (draft_) attempt([&] { total = fillLossPreview(*draft_, login()); });
    zje->setText(moneyText(total));
    // The captions are assigned afterwards because they contain the noun, which is known at run
    // time, while cols takes literals.
    GridColumn name = cols::text("g_name", "", 200);
    name.caption = noun + QStringLiteral("商品名称");
    name.footerCount = true;
    GridColumn qty = cols::quantity("tmp_cksl", "");
    qty.caption = noun + QStringLiteral("数量");
    GridColumn after = cols::quantity("tmp_kc", "", false);
    after.caption = noun + QStringLiteral("后库存数量");
    GridColumn price = amountColumn("tmp_ckje", "成本价");
    price.displayFormat = QStringLiteral("￥,0.00;-￥,0.00");
    cxGrid->setColumns({name, price, qty, cols::quantity("tmp_currkc", "当前库存数量", false), after});
    cxGrid->setRows(stocklines::preview(login().operatorName));
}

// The flag is set before accept(), since ask() reads it once the run has ended.
void LossOverflowConfirmDialog::confirm() {
    confirmed_ = true;
    accept();
}

void LossOverflowConfirmDialog::cancel() { confirmed_ = false; }

}  // namespace jxc
