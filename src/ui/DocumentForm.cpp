/*
 * Builds the shared pieces of the document windows: tool row, header, barcode bar, payment and
 * account bars, line and pending grids, and search form. The builders create widgets, put them
 * into the caller's layout and return a small struct of pointers; the widgets belong to their Qt
 * parents, so the structs can be copied freely. Most builders leave lists empty and buttons
 * unconnected: the fill functions, connectTo, offerHandlerPicker and reset supply the data and
 * behaviour afterwards. The remaining helpers check input, delete pending documents through
 * callbacks, and pass a document's values to a report.
 */
#include "ui/DocumentForm.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"
#include "ui/AddNewEntry.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/MoneyBox.h"
#include "ui/Openers.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kMoney = QStringLiteral(",0.00;-,0.00");
const QString kYuan = QStringLiteral("￥,0.00;￥-,0.00");

QLineEdit* textBox(QWidget* parent, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    KeyFilter::install(box);
    return box;
}

// Tells `seen` which watched widget took the focus.
class FocusWatch : public QObject {
public:
    // The parent owns the watch, so it lives as long as that widget. Creating it watches nothing
    // yet; installEventFilter has to be called on each widget of interest.
    FocusWatch(QObject* parent, std::function<void(QObject*)> seen) : QObject(parent), seen_(std::move(seen)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) seen_(watched);
        // False lets the event go on to the widget. Returning true would swallow the focus event
        // and the box would not react to it.
        return false;
    }

private:
    std::function<void(QObject*)> seen_;
};

// The layout is installed on the panel itself, so the panel can be shown or hidden with its
// contents as one unit. Zero margins keep its widgets in line with those of the neighbouring rows.
QHBoxLayout* bareRow(QWidget* panel) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

}  // namespace

GridColumn amountColumn(const char* field, const char* caption, bool sum) {
    return cols::money(field, caption, kMoney, sum);
}

// ---- tabs

EntryPage entryPage(QWidget* window) {
    // The page is a child of the tab widget but is not yet a tab. The caller still has to call
    // addTab with its caption, usually once the page's layout is filled.
    EntryPage e;
    auto* outer = new QVBoxLayout(window);
    e.tabs = new QTabWidget(window);
    outer->addWidget(e.tabs);
    e.page = new QWidget(e.tabs);
    e.layout = new QVBoxLayout(e.page);
    return e;
}

DocumentTabs documentTabs(QDialog* window, const QString& title, int width, int height) {
    window->setWindowTitle(title);
    window->resize(width, height);
    const EntryPage e = entryPage(window);
    return {e.tabs, e.page, e.layout};
}

// The three buttons exclude one another through Qt's auto-exclusive rule for radio buttons with
// the same parent. Another radio button placed directly on this page would join the group, so it
// needs a parent or button group of its own.
ViewChoice viewChoice(QWidget* page, QBoxLayout* row) {
    ViewChoice v;
    v.documents = new QRadioButton(QStringLiteral("单据表"), page);
    v.summary = new QRadioButton(QStringLiteral("汇总表"), page);
    v.detail = new QRadioButton(QStringLiteral("明细表"), page);
    v.documents->setChecked(true);
    for (QRadioButton* r : {v.documents, v.summary, v.detail}) row->addWidget(r);
    return v;
}

// The upper grid gets three parts of the height and the lower one two. The name label between them
// starts empty; showDetailOf can fill it along with the detail grid when given these three
// widgets.
ListWithDetail listWithDetail(QWidget* parent, const QString& caption) {
    ListWithDetail l;
    l.panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(l.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    l.list = new Grid(l.panel);
    layout->addWidget(l.list, 3);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, l.panel));
    l.name = new QLabel(l.panel);
    row->addWidget(l.name, 1);
    layout->addLayout(row);
    l.detail = new Grid(l.panel);
    layout->addWidget(l.detail, 2);
    return l;
}

GridColumn yuanColumn(const char* field, const char* caption, bool sum) {
    return cols::money(field, caption, kYuan, sum);
}

GridColumn documentAmountColumn(const char* field, const char* caption, bool sum) {
    return cols::documentAmount(field, caption, kMoney, sum);
}

GridColumn documentYuanColumn(const char* field, const char* caption, bool sum) {
    return cols::documentAmount(field, caption, kYuan, sum);
}

// ---- tool row

void LineTools::showForLines(bool lines) const {
    // Add, save and exit are left alone, so a first line can still be entered in an empty
    // document. A button that is null is skipped.
    for (QPushButton* b : {modify, remove, print})
        if (b) b->setVisible(lines);
}

// The window is the context of the action connections, so they end when it is destroyed. The five
// buttons and the grid must exist by now; unlike showForLines, this does no null check.
void LineTools::connectTo(QWidget* window, Grid* lines, const Actions& actions) const {
    QObject::connect(add, &QPushButton::clicked, window, actions.add);
    QObject::connect(modify, &QPushButton::clicked, window, actions.modify);
    QObject::connect(remove, &QPushButton::clicked, window, actions.remove);
    QObject::connect(save, &QPushButton::clicked, window, actions.save);
    QObject::connect(exit, &QPushButton::clicked, window, &QWidget::close);
    // The action is copied into the lambda, because the reference to actions may be gone by the
    // time of a double click. The row number is dropped, so modify has to find its line by itself.
    QObject::connect(lines, &Grid::rowDoubleClicked, window, [modify = actions.modify](int) { modify(); });
}

// Lays the buttons out as add, the caller's afterAdd buttons, modify, remove, print, save, exit,
// then the atEnd buttons. Nothing reacts until connectTo is called, and the print menu is empty
// until actions are added, for example with addPrintActions. The number label is created just when
// the spec asks for it, so check layout.number before relying on it.
LineTools lineTools(QWidget* page, QBoxLayout* into, const LineToolsSpec& layout) {
    LineTools t;
    t.row = new QHBoxLayout;
    t.add = plainButton(layout.add, page);
    t.modify = plainButton(layout.modify, page);
    t.remove = plainButton(layout.remove, page);
    t.print = plainButton(layout.print, page);
    t.printMenu = new QMenu(t.print);
    t.print->setMenu(t.printMenu);
    t.save = plainButton(QStringLiteral("保存(F5)"), page);
    t.exit = plainButton(QStringLiteral("退出(Esc)"), page);
    t.row->addWidget(t.add);
    for (QPushButton* b : layout.afterAdd) t.row->addWidget(b);
    for (QPushButton* b : {t.modify, t.remove, t.print, t.save, t.exit}) t.row->addWidget(b);
    for (QPushButton* b : layout.atEnd) t.row->addWidget(b);
    t.row->addStretch();
    if (layout.number) {
        t.row->addWidget(new QLabel(QStringLiteral("单号："), page));
        t.number = new QLabel(page);
        look::emphasise(t.number);
        t.row->addWidget(t.number);
    }
    into->addLayout(t.row);
    return t;
}

void addPrintActions(QMenu* menu, QWidget* receiver, const std::function<void()>& print,
                     const std::function<void()>& preview) {
    menu->addAction(QStringLiteral("打印单据(&W)"), receiver, print);
    menu->addAction(QStringLiteral("预览单据(&X)"), receiver, preview);
}

// ---- header

QDateEdit* documentDateEdit(QWidget* parent) {
    auto* date = new QDateEdit(parent);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    return date;
}

QPushButton* staffChooserButton(QWidget* parent) {
    QPushButton* b = look::chooserButton(parent);
    b->setToolTip(QStringLiteral("选择经办人"));
    return b;
}

// The returned row has no parent yet. It must be added to another layout, as headerFields and
// searchCriteria do, or nobody owns it. The stretch gives spare width to the box and leaves the
// button at its own size.
QHBoxLayout* withChooser(QWidget* box, QPushButton* chooser) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(box, 1);
    row->addWidget(chooser);
    return row;
}

// Fills a grid of six columns, caption and field in turn. Row 0 holds the partner or the caller's
// own first field, then warehouse and date; row 1 holds staff, note and external number. An empty
// partner caption means that partner and choosePartner are not created, so code using this header
// must not touch them in that case.
HeaderFields headerFields(QWidget* page, QBoxLayout* into, const HeaderSpec& captions) {
    HeaderFields h;
    h.grid = new QGridLayout;
    if (!captions.partner.isEmpty()) {
        h.partner = textBox(page, 32);
        h.choosePartner = look::chooserButton(page);
        h.grid->addWidget(new QLabel(captions.partner, page), 0, 0);
        h.grid->addLayout(withChooser(h.partner, h.choosePartner), 0, 1);
    } else if (captions.firstField) {
        h.grid->addWidget(new QLabel(captions.first, page), 0, 0);
        h.grid->addWidget(captions.firstField, 0, 1);
    }
    h.warehouse = new CodeCombo(page);
    h.grid->addWidget(new QLabel(captions.warehouse, page), 0, 2);
    h.grid->addWidget(h.warehouse, 0, 3);
    h.dateLabel = new QLabel(captions.date, page);
    h.date = documentDateEdit(page);
    h.grid->addWidget(h.dateLabel, 0, 4);
    h.grid->addWidget(h.date, 0, 5);

    // Staff box, chooser and note are created even when staffAndNote is false. They then have the
    // page as parent but no cell in the grid, so the caller has to lay them out, as with the
    // header of returnEntry.
    h.staff = new CodeCombo(page);
    h.chooseStaff = staffChooserButton(page);
    h.note = textBox(page, 32);
    if (captions.externalNumber) {
        h.externalLabel = new QLabel(QStringLiteral("原始单号："), page);
        h.external = textBox(page, 16);
    }
    if (captions.staffAndNote) {
        h.grid->addWidget(new QLabel(QStringLiteral("经办人："), page), 1, 0);
        h.grid->addLayout(withChooser(h.staff, h.chooseStaff), 1, 1);
        h.grid->addWidget(new QLabel(QStringLiteral("备注："), page), 1, 2);
        // Without an external number the note spans columns 3, 4 and 5; with one it keeps to
        // column 3, because 4 and 5 are needed for that label and box.
        const int noteSpan = captions.externalNumber ? 1 : 3;
        if (captions.noteChooser) {
            h.chooseNote = look::chooserButton(page);
            h.chooseNote->setToolTip(QStringLiteral("常用备注"));
            h.grid->addLayout(withChooser(h.note, h.chooseNote), 1, 3, 1, noteSpan);
        } else {
            h.grid->addWidget(h.note, 1, 3, 1, noteSpan);
        }
        if (captions.externalNumber) {
            h.grid->addWidget(h.externalLabel, 1, 4);
            h.grid->addWidget(h.external, 1, 5);
        }
    }
    h.grid->setColumnStretch(1, 3);
    h.grid->setColumnStretch(3, 2);
    h.grid->setColumnStretch(5, 2);
    into->addLayout(h.grid);
    return h;
}

// Judges by the entries in the box, not by the database. The box must be filled first, for example
// by fillWarehouseBox, or the message appears although warehouses exist.
bool warehousesExist(const CodeCombo* warehouse) {
    if (warehouse->count() > 0) return true;
    msg::info(QStringLiteral("请添加仓库信息！"));
    return false;
}

// ---- barcode

BarcodeBar barcodeBar(QWidget* page, QBoxLayout* into) {
    // The box and its caption sit on a panel of their own, so that addBarcodeToggle can hide the
    // whole bar by hiding the panel.
    BarcodeBar b;
    b.panel = new QWidget(page);
    b.row = bareRow(b.panel);
    b.row->addWidget(new QLabel(QStringLiteral("条码："), b.panel));
    b.box = new QLineEdit(b.panel);
    b.row->addWidget(b.box, 1);
    b.row->addStretch(2);
    into->addWidget(b.panel);
    return b;
}

// ---- payment

QDoubleSpinBox* amountBox(QWidget* parent) {
    // Ten characters typed; an amount due proposed as paid shows whole, never cut to what is typed.
    auto* box = new MoneyBox(parent, 10, true);
    box->setDecimals(2);  // money paid is in fen
    box->setPrefix(QStringLiteral("￥"));
    box->setMinimumWidth(110);
    return box;
}

namespace {

// Shows the account panel while the paid box has the focus, hides it when another watched box takes it.
}  // namespace

// Shows the account panel when the paid box takes the focus and the cs_xjyh setting is on, and
// hides it when one of the other watched widgets does. Moving to an unwatched widget leaves it as
// it is. The account box must therefore stay out of `others`: otherwise the panel would vanish as
// soon as the user clicked into it. The setting is read at each focus change, so a new value
// applies at once.
void PaymentBar::offerAccountWhilePaying(std::initializer_list<QWidget*> others) const {
    // Plain pointers are captured instead of `this`, because a PaymentBar is returned by value and
    // the copy used for this call may be gone when the focus moves.
    QWidget* panel = accountPanel;
    QWidget* box = paid;
    auto* watch = new FocusWatch(
        panel, [panel, box](QObject* watched) { panel->setVisible(watched == box && isOn(login().cs_xjyh)); });
    box->installEventFilter(watch);
    for (QWidget* w : others) w->installEventFilter(watch);
}

namespace {
// The amount the paid box was last given as proposal.
const char* const kProposedDue = "jxcProposedDue";
}  // namespace

// Writes the amount due and proposes it as the amount paid. Without lines the label is emptied and
// the yuan sign hidden, but the proposal still follows the amount passed in.
void PaymentBar::showDue(double amount, bool lines) const {
    due->setText(lines ? moneyFixed(amount) : QString());
    flag->setVisible(lines);
    // Shown again unchanged (the focus came back, a dialog closed), the amount typed stays.
    const QVariant proposed = paid->property(kProposedDue);
    // With 100 proposed and 80 typed, another call with 100 keeps the 80. If a new line raises the
    // due amount to 120, the paid box is set to 120 and the 80 is lost.
    if (proposed.isValid() && moneyEqual(proposed.toDouble(), amount)) return;
    paid->setProperty(kProposedDue, amount);
    paid->setValue(amount);
}

// Setting an invalid QVariant removes the dynamic property, so the next showDue writes its
// proposal even if the amount equals the last one. Without this, a new document with the same
// total would keep what was typed for the previous one.
void PaymentBar::startOver() const {
    if (paid) paid->setProperty(kProposedDue, QVariant());
}

// The yuan sign and the due amount are separate labels because showDue hides just the sign. The
// account box has its own panel so that offerAccountWhilePaying can switch it together with its
// caption. The account list is still empty here; fillAccountBox fills it.
PaymentBar paymentBar(QWidget* page, const QString& dueCaption, const QString& paidCaption,
                      const QString& accountCaption) {
    PaymentBar p;
    p.row = new QHBoxLayout;
    p.row->addWidget(new QLabel(dueCaption, page));
    p.flag = new QLabel(QStringLiteral("￥"), page);
    p.due = new QLabel(page);
    p.due->setMinimumWidth(90);
    look::emphasise(p.due);
    p.row->addLayout(look::tight({p.flag, p.due}));
    p.row->addSpacing(20);
    p.row->addWidget(new QLabel(paidCaption, page));
    p.paid = amountBox(page);
    p.row->addWidget(p.paid);
    p.accountPanel = new QWidget(page);
    auto* account = bareRow(p.accountPanel);
    account->addWidget(new QLabel(accountCaption, p.accountPanel));
    p.account = new CodeCombo(p.accountPanel);
    p.account->setMinimumWidth(110);
    account->addWidget(p.account);
    p.row->addWidget(p.accountPanel);
    p.row->addStretch();
    return p;
}

// ---- the partner's account

void AccountBar::showPartner(const QString& sn) const {
    // An empty code means that no partner is chosen, so the bar disappears instead of showing the
    // figures of the previous one.
    if (sn.isEmpty()) {
        panel->hide();
        return;
    }
    // The balance is looked up anew at each call, on the side stored by accountBar. After a change
    // to the partner's account, call this again to refresh the labels.
    const PartnerBalance b = side == PartnerSide::Customer ? customerBalance(sn) : supplierBalance(sn);
    due->setText(b.due + QStringLiteral(" 元"));
    paid->setText(b.paid + QStringLiteral(" 元"));
    owed->setText(b.owed + QStringLiteral(" 元"));
    panel->show();
}

// The bar starts hidden and appears with the first showPartner call that has a code. Its row ends
// without a stretch so that a caller can append widgets, as returnEntry does with its detail
// button.
AccountBar accountBar(QWidget* page, PartnerSide side) {
    const bool customer = side == PartnerSide::Customer;
    AccountBar a;
    a.side = side;
    a.panel = new QWidget(page);
    a.row = bareRow(a.panel);
    a.row->addWidget(new QLabel(
        customer ? QStringLiteral("客户账目  应收金额：") : QStringLiteral("供货商账目  应付金额："), a.panel));
    a.due = new QLabel(a.panel);
    a.row->addWidget(a.due);
    a.row->addWidget(new QLabel(customer ? QStringLiteral("实收金额：") : QStringLiteral("实付金额："), a.panel));
    a.paid = new QLabel(a.panel);
    a.row->addWidget(a.paid);
    a.row->addWidget(new QLabel(customer ? QStringLiteral("未收金额：") : QStringLiteral("未付金额："), a.panel));
    a.owed = new QLabel(a.panel);
    a.row->addWidget(a.owed);
    a.panel->hide();
    return a;
}

// ---- grid menus

void enableWithLines(QMenu* menu, Grid* grid, const QList<QAction*>& actions) {
    // The state is set as the menu opens, so adding or removing lines needs no extra update. The
    // list of actions is copied into the lambda, but the actions themselves must live as long as
    // the menu can open.
    QObject::connect(menu, &QMenu::aboutToShow, grid, [grid, actions] {
        for (QAction* a : actions) a->setEnabled(grid->rowCount() > 0);
    });
}

// isVisible is false while the window itself is not shown yet, so the caption made here may be
// wrong for the moment. It is worked out again each time the menu opens, which also covers a panel
// switched from elsewhere.
QAction* addBarcodeToggle(QMenu* menu, QWidget* panel) {
    auto caption = [panel] {
        return panel->isVisible() ? QStringLiteral("隐藏条码输入面板(&Z)") : QStringLiteral("显示条码输入面板(&Z)");
    };
    QAction* toggle = menu->addAction(caption());
    QObject::connect(toggle, &QAction::triggered, panel, [panel] { panel->setVisible(!panel->isVisible()); });
    QObject::connect(menu, &QMenu::aboutToShow, toggle, [toggle, caption] { toggle->setText(caption()); });
    return toggle;
}

// Calls `title` and `rows` only when the list has a current row, so both may read that row without
// checking. With no row it clears the caption and the detail, so that nothing of an earlier choice
// stays, and returns false.
bool showDetailOf(Grid* list, QLabel* caption, Grid* detail, const std::function<QString()>& title,
                  const std::function<Rows()>& rows) {
    if (list->rowCount() == 0 || list->currentRow() < 0) {
        caption->clear();
        detail->clear();
        return false;
    }
    caption->setText(title());
    detail->setRows(rows());
    return true;
}

// ---- pending documents

PendingSearch pendingSearch(QWidget* page, QBoxLayout* into, const QString& partnerCaption, bool chooser) {
    // choosePartner is set just when `chooser` is true. The search button is not connected here,
    // and neither text box starts a search by itself.
    PendingSearch p;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(partnerCaption, page));
    p.partner = new QLineEdit(page);
    KeyFilter::install(p.partner);
    row->addWidget(p.partner, 1);
    if (chooser) {
        p.choosePartner = look::chooserButton(page);
        row->addWidget(p.choosePartner);
    }
    row->addWidget(new QLabel(QStringLiteral("请输入单据相关信息进行查询："), page));
    p.key = new QLineEdit(page);
    KeyFilter::install(p.key);
    row->addWidget(p.key, 1);
    p.search = plainButton(QStringLiteral("查询(F2)"), page);
    row->addWidget(p.search);
    into->addLayout(row);
    return p;
}

// Both sides read the same sh_ amount fields; the side changes the captions and whether the
// partner comes from kh_name or ghs_name.
Grid* pendingDocumentGrid(QWidget* page, PartnerSide side) {
    const bool customer = side == PartnerSide::Customer;
    auto* grid = new Grid(page);
    grid->setColumns({cols::text("gl_djh", "单据号", 130, true), cols::text("sh_rq", "开单日期", 90),
                      customer ? cols::text("kh_name", "客户名称", 120) : cols::text("ghs_name", "供货商", 120),
                      cols::text("ck_name", "仓库名称", 80),
                      documentAmountColumn("sh_yfje", customer ? "应收金额" : "应付金额", true),
                      documentAmountColumn("sh_sfje", customer ? "实收金额" : "实付金额", true),
                      documentAmountColumn("wfje", "欠款金额", true), documentAmountColumn("sh_yhje", "优惠金额", true),
                      cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70),
                      cols::text("status", "状态", 60), cols::text("gl_djh2", "原始单号", 90),
                      cols::text("sh_note", "备注", 120)});
    // The colour is taken from the cell's text, so it depends on the exact status wording 未审核.
    // Other cells get an invalid QColor, meaning no colour is named for them. The grid holds this
    // function, so the captured pointer does not outlive it.
    grid->setCellColour([grid](int row, const QString& field) {
        return field == QLatin1String("status") && grid->text(row, field) == QStringLiteral("未审核")
                   ? look::emphasisColour()
                   : QColor();
    });
    return grid;
}

// An empty result stands for "nothing chosen", and both delete functions below rely on it to stop
// before asking.
QString chosenPendingNumber(const Grid* documents) {
    return documents->currentRow() < 0 ? QString() : documents->currentText(QStringLiteral("gl_djh"));
}

// Returns 0 when no row is current. Text that is not a number also gives 0, since toLongLong
// returns 0 on failure.
qint64 chosenPendingRow(const Grid* documents) {
    return documents->currentRow() < 0 ? 0 : documents->currentText(QStringLiteral("id")).toLongLong();
}

// Returns false when no row is chosen or the user declines; otherwise the result is that of
// attempt. The number and the row id are both read before the question, because the grid may be
// refilled while it is open. `remove` gets both, so it can tell the document shown from another
// one that has since taken the number.
bool deleteChosenPending(const Grid* documents,
                         const std::function<void(const QString& number, qint64 shownRow)>& remove) {
    const QString n = chosenPendingNumber(documents);
    // The document the row shows, not whichever holds its number by the time the question is answered.
    const qint64 shown = chosenPendingRow(documents);
    if (n.isEmpty() || !msg::ask(QStringLiteral("您确定要删除“待审核”单据吗！"), msg::Answer::No)) return false;
    return attempt([&] { remove(n, shown); });
}

// Needs a current row in both grids and checks this before asking, so the user is not questioned
// about nothing. The line is identified by its id, the document by its number.
bool deleteChosenPendingLine(const Grid* documents, const Grid* lines,
                             const std::function<void(const QString&, qint64)>& remove) {
    const QString n = chosenPendingNumber(documents);
    if (n.isEmpty() || lines->currentRow() < 0) return false;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return false;
    const qint64 id = lines->currentText(QStringLiteral("id")).toLongLong();
    return attempt([&] { remove(n, id); });
}

// The hidden id column is what deleteChosenPendingLine passes on to `remove`; without it the
// chosen line could not be identified.
Grid* pendingLineGrid(QWidget* page) {
    auto* grid = new Grid(page);
    grid->setColumns({cols::text("gl_djh", "单据号", 130, true), cols::text("g_sn", "商品编号", 90),
                      cols::text("g_name", "商品名称", 180), cols::text("gg_name", "规格型号", 120),
                      cols::text("color_name", "颜色", 60), cols::text("dw_name", "单位", 50),
                      amountColumn("sh_dj", "单价"), cols::quantity("sh_sl"), amountColumn("sh_zje", "总金额", true),
                      cols::hidden("id")});
    return grid;
}

// ---- the header's lists

void fillStaffBox(CodeCombo* box, StaffDuty duty) {
    fillCxComboBoxWhere(box, lists::staff(duty), QStringLiteral("u_name"), staffText::kAddNewEntry,
                        QStringLiteral("u_sn"));
    // The add-new entry counts as one. With two staff members the count is 3 and the first entry
    // is selected; with the add-new entry alone it is 1 and nothing is selected, so that entry
    // does not pass for a choice.
    box->setCurrentIndex(box->count() > 1 ? 0 : -1);
}

void fillWarehouseBox(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    // The default is matched by name. If the list has no such name, findText gives -1 and no
    // warehouse is selected.
    box->setCurrentIndex(box->findText(getDefaultCkName()));
}

void fillAccountBox(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::accounts(), QStringLiteral("yh_name"), QString(), QStringLiteral("yh_sn"));
    box->setCurrentIndex(0);
}

// Passes two callbacks for the add-new entry: one opens the picker for this duty, the other
// refills the box through fillStaffBox, which also resets its selection. Box and duty are captured
// by value because the callbacks run long after this call. The chooser button may be null.
void offerHandlerPicker(CodeCombo* box, QPushButton* chooser, StaffDuty duty) {
    attachAddNewEntry(
        box, staffText::kAddNewEntry,
        [duty](QComboBox* b, std::function<void()> closed) { return open::pickHandler(b, duty, std::move(closed)); },
        [box, duty](QComboBox*) { fillStaffBox(box, duty); });
    if (chooser) openAddNewFrom(chooser, box);
    // Its list is read after the window is laid out: the add-new entry and every name show whole.
    box->showEveryEntryWhole();
}

// ---- lines

Grid* entryLineGrid(QWidget* page, const char* price, const char* quantity, const char* amount) {
    // The caller names the price, quantity and amount fields, since they differ between documents;
    // returnEntry uses th_dj, th_sl and th_zje. The hidden id and g_sn columns let code identify a
    // line and its goods without showing them.
    auto* grid = new Grid(page);
    grid->setColumns({cols::text("g_name", "商品名称", 220, true), cols::text("dw_name", "单位", 50),
                      cols::text("gg_name", "规格型号", 150), cols::text("color_name", "颜色", 60),
                      amountColumn(price, "单价"), cols::quantity(quantity), amountColumn(amount, "总金额", true),
                      cols::hidden("id"), cols::hidden("g_sn")});
    return grid;
}

// Returns modify and remove but not add, which suits enableWithLines: add has to stay usable in an
// empty grid. The braces evaluate from left to right, so modify comes before remove in the menu.
QList<QAction*> addLineActions(Grid* grid, QWidget* receiver, const std::function<void()>& add,
                               const std::function<void()>& modify, const std::function<void()>& remove) {
    QMenu* menu = grid->contextMenu();
    menu->addAction(QStringLiteral("增加商品(&V)"), receiver, add);
    return {menu->addAction(QStringLiteral("修改商品(&W)"), receiver, modify),
            menu->addAction(QStringLiteral("删除商品(&X)"), receiver, remove)};
}

// ---- checks

bool passes(std::initializer_list<Refusing> checks) {
    // The first refused check gives the message and ends the loop, so the user sees one message at
    // a time. The order of the list is thus the order in which problems are reported. An empty
    // list passes.
    for (const Refusing& c : checks) {
        if (!c.refused) continue;
        msg::info(c.message);
        return false;
    }
    return true;
}

// Text alone is not enough: typed text may have no code, and an extra entry carries
// kExtraEntryCode instead of that of a person.
bool staffChosen(const CodeCombo* staff) {
    const QString code = staff->currentCode();
    return !staff->currentText().isEmpty() && !code.isEmpty() && code != kExtraEntryCode;
}

// ---- printing

void fillDocumentReport(Report& report, const PrintedHeader& h, const Rows& card, const Rows& lines) {
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    const bool customer = h.side == PartnerSide::Customer;
    const QString p = customer ? QStringLiteral("kh") : QStringLiteral("ghs");
    // Builds variable and field names from one list: for a customer "name" becomes the variable
    // khName read from kh_name, for a supplier ghsName from ghs_name. Report templates depend on
    // these spellings. Just row 0 of the card is used.
    for (const char* field : {"name", "lxr", "tele", "address"}) {
        const QString f = QLatin1String(field);
        report.setVariable(p + f.left(1).toUpper() + f.mid(1), card.text(0, p + QLatin1Char('_') + f));
    }
    // Must come after the loop, because it replaces the name from the card with the one given in
    // the header. An empty header name leaves the card's name in place.
    if (!h.partnerName.isEmpty()) report.setVariable(p + QStringLiteral("Name"), h.partnerName);
    report.setVariable(QStringLiteral("ckName"), h.warehouse);
    report.setVariable(QStringLiteral("jhDate"), h.date);
    report.setVariable(QStringLiteral("Note"), h.note);
    report.setVariable(QStringLiteral("uName"), h.staff);
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(h.due)));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyText(h.paid)));
    report.setLines(lines);
}

// ---- returns

void ReturnEntry::lockPartner(bool locked) const {
    // Partner and warehouse are locked together. The chooser button is hidden as well, since a
    // disabled box could still be filled through it.
    head.partner->setEnabled(!locked);
    head.warehouse->setEnabled(!locked);
    head.choosePartner->setVisible(!locked);
}

// Builds the return window's parts from top to bottom, so the order of these calls is the order on
// screen: tools, header, account bar, optional chooser, lines, payment. The whole-return button is
// made first because lineTools places it right after the add button.
ReturnEntry returnEntry(QWidget* page, QBoxLayout* into, const ReturnEntrySpec& layout) {
    const bool customer = layout.side == PartnerSide::Customer;
    ReturnEntry r;
    r.wholeReturn = plainButton(layout.wholeReturn, page);
    r.tools = lineTools(page, into, {.add = QStringLiteral("添加商品(F2)"), .afterAdd = {r.wholeReturn}});
    r.head = headerFields(page, into,
                          {.partner = customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商："),
                           .warehouse = QStringLiteral("收货仓库："),
                           .date = QStringLiteral("收货日期："),
                           .staffAndNote = false,
                           .externalNumber = false});
    r.account = accountBar(page, layout.side);
    r.detail = plainButton(QStringLiteral("详细信息"), r.account.panel);
    r.detailMenu = new QMenu(r.detail);
    r.detail->setMenu(r.detailMenu);
    // A stretch before the detail button pushes it to the right edge; one after it keeps it next
    // to the figures.
    if (layout.detailAtEnd) r.account.row->addStretch();
    r.account.row->addWidget(r.detail);
    if (!layout.detailAtEnd) r.account.row->addStretch();
    into->addWidget(r.account.panel);
    if (layout.chooser) into->addWidget(layout.chooser);
    r.lines = entryLineGrid(page, "th_dj", "th_sl", "th_zje");
    into->addWidget(r.lines, 1);
    r.pay = paymentBar(page, QStringLiteral("应收金额："), QStringLiteral("实收金额："), layout.paidAccount);
    // Keeps a negative amount from being entered or proposed as paid; a spin box raises a lower
    // value to its minimum.
    r.pay.paid->setMinimum(0);
    return r;
}

// ---- search criteria

QLineEdit* addKeyBox(PeriodBar* bar, const QString& caption) {
    // The label takes the search button's place and the box the one after. With the button at 4,
    // the label goes to 4, the box to 5 and the button moves to 6. Further key boxes therefore
    // appear in the order of the calls, still before the button.
    const int at = bar->row->indexOf(bar->btnSearch);
    bar->row->insertWidget(at, new QLabel(caption, bar));
    auto* box = new QLineEdit(bar);
    KeyFilter::install(box);
    bar->row->insertWidget(at + 1, box, 1);
    return box;
}

// Goes to the first of the month before stepping back: 2024-03-31 becomes 2024-03-01, then
// 2024-02-01. A day in January gives 1 December of the year before.
QDate firstOfLastMonth(const QDate& day) { return QDate(day.year(), day.month(), 1).addMonths(-1); }

// Brings the form to its starting state: from the first of last month up to today, first entry in
// both lists, no partner, and the focus in the partner box. The lists are read again each time, so
// new warehouses and operators appear, and the earlier selection is dropped.
void SearchCriteria::reset() const {
    from->setDate(firstOfLastMonth(Clock::today()));
    to->setDate(Clock::today());
    fillCxComboBoxSn(warehouse, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    warehouse->setCurrentIndex(0);
    fillCxComboBoxSn(operatorBox, lists::operators(), QStringLiteral("a_name"), QStringLiteral("所有操作员"),
                     QStringLiteral("a_sn"));
    operatorBox->setCurrentIndex(0);
    partner->clear();
    partner->setFocus();
}

// Creates and places the fields in rows 0 to 3 of the form but sets neither dates nor lists. Call
// reset before the criteria are used; until then the warehouse and operator boxes have no entries.
SearchCriteria searchCriteria(QWidget* parent, QGridLayout* form, const QString& partnerCaption,
                              const QString& warehouseCaption, const QString& operatorCaption) {
    SearchCriteria c;
    c.partner = new QLineEdit(parent);
    KeyFilter::install(c.partner);
    c.choosePartner = look::chooserButton(parent);
    c.from = documentDateEdit(parent);
    c.to = documentDateEdit(parent);
    auto* dates = new QHBoxLayout;
    dates->addWidget(c.from, 1);
    dates->addWidget(new QLabel(QStringLiteral("至："), parent));
    dates->addWidget(c.to, 1);
    c.warehouse = new CodeCombo(parent);
    c.operatorBox = new CodeCombo(parent);
    form->addWidget(new QLabel(partnerCaption, parent), 0, 0);
    auto* partnerRow = withChooser(c.partner, c.choosePartner);
    form->addLayout(partnerRow, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("开单日期："), parent), 1, 0);
    form->addLayout(dates, 1, 1);
    form->addWidget(new QLabel(warehouseCaption, parent), 2, 0);
    form->addWidget(c.warehouse, 2, 1);
    form->addWidget(new QLabel(operatorCaption, parent), 3, 0);
    form->addWidget(c.operatorBox, 3, 1);
    form->setColumnStretch(1, 1);
    return c;
}

}  // namespace jxc
