#pragma once
// The parts every document entry page is made of, built once: the tool row, the header fields,
// the barcode box, the payment row, the partner's account row and the pending-document grids.
// Each builder adds its widgets to the page's layout and returns them; the window keeps the ones
// it works with and connects them to its own actions.

#include "datalayer/DocKinds.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QBoxLayout;
class QDate;
class QDateEdit;
class QDialog;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace jxc {

enum class StaffDuty;
class CodeCombo;
class Grid;
class PeriodBar;
class Report;
class Rows;
struct GridColumn;

// The window's title and size, and its tab pages filling it with the entry page first (the window
// adds it under its caption when the page is built).
struct DocumentTabs {
    QTabWidget* tabs = nullptr;
    QWidget* entry = nullptr;
    QVBoxLayout* entryLayout = nullptr;
};
DocumentTabs documentTabs(QDialog* window, const QString& title, int width, int height);
class Rows;

// A document window's tabs with its entry page first (the window adds the page as a tab when it
// is built): the entry parts go into `layout`.
struct EntryPage {
    QTabWidget* tabs = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
};
EntryPage entryPage(QWidget* window);

// 添加, [afterAdd], 修改, 删除, 打印 (with its menu), 保存(F5), 退出(Esc), [atEnd], then "单号：" and
// the number at the right.
struct LineTools {
    QPushButton* add = nullptr;
    QPushButton* modify = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* print = nullptr;
    QPushButton* save = nullptr;
    QPushButton* exit = nullptr;
    QMenu* printMenu = nullptr;
    QLabel* number = nullptr;
    QHBoxLayout* row = nullptr;
    // 修改, 删除 and 打印 are shown only while the document has lines.
    void showForLines(bool lines) const;
    // What the buttons do: 添加, 修改 (a double-click on a line of `lines` as well), 删除 and 保存;
    // 退出 closes `window`.
    struct Actions {
        std::function<void()> add, modify, remove, save;
    };
    void connectTo(QWidget* window, Grid* lines, const Actions& actions) const;
};
struct LineToolsSpec {
    QString add = QStringLiteral("添加商品(F2)");
    QString modify = QStringLiteral("修改");
    QString remove = QStringLiteral("删除");
    QString print = QStringLiteral("打印");
    QList<QPushButton*> afterAdd = {};
    QList<QPushButton*> atEnd = {};
    bool number = true;  // "单号：" and the number at the right
};
LineTools lineTools(QWidget* page, QBoxLayout* into, const LineToolsSpec& layout);
// The two actions of a print menu: "打印单据(&W)" and "预览单据(&X)".
void addPrintActions(QMenu* menu, QWidget* receiver, const std::function<void()>& print,
                     const std::function<void()>& preview);

// Two rows of header fields in three label/field pairs:
//   first (the partner box with its chooser, or a field of the window's) | warehouse | date
//   经办人 (with its button) | 备注 (with its chooser when asked) | 原始单号 (or the note spans to the end)
struct HeaderSpec {
    QString partner = {};           // "供货商：": a partner box and its "..." button
    QString first = {};             // a window's own first field instead: its caption ...
    QWidget* firstField = nullptr;  // ... and the field
    QString warehouse = {};         // "收货仓库："
    QString date = {};              // "收货日期："
    bool staffAndNote = true;       // the second row; without it the window places staff and note
    bool externalNumber = true;     // 原始单号 beside the note
    bool noteChooser = false;       // a "..." button beside the note
};
struct HeaderFields {
    QGridLayout* grid = nullptr;
    QLineEdit* partner = nullptr;
    QPushButton* choosePartner = nullptr;
    CodeCombo* warehouse = nullptr;
    QLabel* dateLabel = nullptr;
    QDateEdit* date = nullptr;
    CodeCombo* staff = nullptr;
    QPushButton* chooseStaff = nullptr;  // beside the staff box: the handler picker
    QLineEdit* note = nullptr;
    QPushButton* chooseNote = nullptr;
    QLabel* externalLabel = nullptr;
    QLineEdit* external = nullptr;
};
HeaderFields headerFields(QWidget* page, QBoxLayout* into, const HeaderSpec& captions);
// A box and the small button beside it that chooses what goes into it, side by side.
QHBoxLayout* withChooser(QWidget* box, QPushButton* chooser);
// The small button beside a 经办人 box (btnUser), for offerHandlerPicker.
QPushButton* staffChooserButton(QWidget* parent);
// The date box of a document: yyyy-MM-dd with a calendar.
QDateEdit* documentDateEdit(QWidget* parent);

// False after telling "请添加仓库信息！" when the shop has no warehouse to take goods from.
bool warehousesExist(const CodeCombo* warehouse);

// "条码：" and the box a scanner types into.
struct BarcodeBar {
    QWidget* panel = nullptr;
    QLineEdit* box = nullptr;
    QHBoxLayout* row = nullptr;  // a window may insert its own widgets after the box (index 2)
};
BarcodeBar barcodeBar(QWidget* page, QBoxLayout* into);

// "应付金额：￥…", "实付金额：" and its box, "同时选择付款账户：" and the account list.
struct PaymentBar {
    QHBoxLayout* row = nullptr;
    QLabel* flag = nullptr;
    QLabel* due = nullptr;
    QDoubleSpinBox* paid = nullptr;
    QWidget* accountPanel = nullptr;
    CodeCombo* account = nullptr;
    // Shows the amount due (the ￥ only with lines) and proposes it as paid when it changed since it
    // was last proposed: the same amount shown again keeps what the user typed.
    void showDue(double amount, bool lines) const;
    // A new document: its first amount due is proposed whatever the box holds.
    void startOver() const;
    // The account list shows while the paid box has the focus (when accounts may be chosen) and
    // hides as one of `others` takes it.
    void offerAccountWhilePaying(std::initializer_list<QWidget*> others) const;
};
PaymentBar paymentBar(QWidget* page, const QString& dueCaption, const QString& paidCaption,
                      const QString& accountCaption);
// A box for an amount of money, without arrows: ￥ and two decimals, ten characters typed; an
// amount put in shows whole (MoneyBox).
QDoubleSpinBox* amountBox(QWidget* parent);

// "供货商账目  应付金额：… 元 实付金额：… 未付金额：…" (the customer's in 应收/实收/未收), with
// the window's 详细信息 button at the end.
struct AccountBar {
    QWidget* panel = nullptr;
    QLabel* due = nullptr;
    QLabel* paid = nullptr;
    QLabel* owed = nullptr;
    QHBoxLayout* row = nullptr;
    PartnerSide side = PartnerSide::None;
    // Shows the partner's account (zeros for one without any business); hides the row for "".
    void showPartner(const QString& sn) const;
};
AccountBar accountBar(QWidget* page, PartnerSide side);

// The pending tab's search row: the partner's name (with its "..." when asked), "请输入单据相关信息
// 进行查询：" and 查询(F2).
struct PendingSearch {
    QLineEdit* partner = nullptr;
    QPushButton* choosePartner = nullptr;
    QLineEdit* key = nullptr;
    QPushButton* search = nullptr;
};
PendingSearch pendingSearch(QWidget* page, QBoxLayout* into, const QString& partnerCaption, bool chooser);

// The pending-document tab's two grids: the documents (number, date, partner, warehouse, amounts,
// staff, operator, status with 未审核 marked, original number, note) and the lines of the chosen
// one.
Grid* pendingDocumentGrid(QWidget* page, PartnerSide side);
Grid* pendingLineGrid(QWidget* page);
// The number of the pending document chosen in `documents`; "" when none is.
QString chosenPendingNumber(const Grid* documents);
// Its header row as the list read it (its id), which a deletion or an audit checks (requireShownRow).
qint64 chosenPendingRow(const Grid* documents);
// 删除单据: asks "您确定要删除“待审核”单据吗！" (否 by default), then `remove` gets the chosen number and
// the header row the list showed for it (its id), which the deletion checks; false when nothing was
// removed (no document, 否, refused).
bool deleteChosenPending(const Grid* documents,
                         const std::function<void(const QString& number, qint64 shownRow)>& remove);
// 删除商品: asks "您确定要删除当前选中的商品吗！" (否 by default), then `remove` gets the chosen
// document's number and the id of the line chosen in `lines`; false when nothing was removed.
bool deleteChosenPendingLine(const Grid* documents, const Grid* lines,
                             const std::function<void(const QString& number, qint64 id)>& remove);

// The header's lists, filled for a new document: the staff of a duty with "新增经办人....." last
// (the first person chosen; none while there is nobody, as the add-new entry is no choice), every
// warehouse with the default chosen, the accounts with the first.
void fillStaffBox(CodeCombo* box, StaffDuty duty);
void fillWarehouseBox(CodeCombo* box);
void fillAccountBox(CodeCombo* box);
// The 经办人 box of a document (its own list or the header's): choosing "新增经办人....." and the
// box's button `chooser` open the handler picker of `duty` (ui/AddNewEntry.h); the person confirmed
// or added there is chosen. The box is never narrower than its widest entry.
void offerHandlerPicker(CodeCombo* box, QPushButton* chooser, StaffDuty duty);
// The three views of a document query, "单据表" (chosen), "汇总表" and "明细表", added to `row`.
struct ViewChoice {
    QRadioButton* documents = nullptr;
    QRadioButton* summary = nullptr;
    QRadioButton* detail = nullptr;
};
ViewChoice viewChoice(QWidget* page, QBoxLayout* row);

// A list above the details of its current row, with the details' caption and the name of the row
// between them; the window gives the grids their columns.
struct ListWithDetail {
    QWidget* panel = nullptr;
    Grid* list = nullptr;
    QLabel* name = nullptr;
    Grid* detail = nullptr;
};
ListWithDetail listWithDetail(QWidget* parent, const QString& caption);

// Enables `actions` of a grid's menu only while the grid has lines, each time the menu opens.
void enableWithLines(QMenu* menu, Grid* grid, const QList<QAction*>& actions);
// The grid menu's entry that shows or hides the barcode panel: "隐藏条码输入面板(&Z)" while the
// panel shows, "显示条码输入面板(&Z)" while it does not.
QAction* addBarcodeToggle(QMenu* menu, QWidget* panel);

// A list and the details of its current row: `caption` shows `title()` and `detail` the rows of
// `rows()`; both are cleared while the list has no current row. False then.
bool showDetailOf(Grid* list, QLabel* caption, Grid* detail, const std::function<QString()>& title,
                  const std::function<Rows()>& rows);

// Money columns of document grids: ",0.00" with a minus sign.
GridColumn amountColumn(const char* field, const char* caption, bool sum = false);
// The same with the ￥ sign: "￥,0.00".
GridColumn yuanColumn(const char* field, const char* caption, bool sum = false);
// The amounts of a list of documents in those two formats, never cut (cols::documentAmount).
GridColumn documentAmountColumn(const char* field, const char* caption, bool sum = false);
GridColumn documentYuanColumn(const char* field, const char* caption, bool sum = false);

// The lines of a document being entered: goods name (counted), unit, model, colour, price,
// quantity and amount (summed) in the columns given, the line id and goods code hidden.
Grid* entryLineGrid(QWidget* page, const char* price, const char* quantity, const char* amount);
// 增加商品(&V), 修改商品(&W) and 删除商品(&X) on the grid's menu; returns the two that need a line.
QList<QAction*> addLineActions(Grid* grid, QWidget* receiver, const std::function<void()>& add,
                               const std::function<void()>& modify, const std::function<void()>& remove);

// A check made before an action: the message shows when `refused` holds.
struct Refusing {
    bool refused;
    QString message;
};
// Shows the message of the first check that refuses; true when none does.
bool passes(std::initializer_list<Refusing> checks);
// The staff box holds a staff member (not empty, not the add-new entry).
bool staffChosen(const CodeCombo* staff);

// What a printed document shows besides its lines: the company, the partner's card (its name,
// contact, phone and address; the name as the window shows it when given), and the header.
struct PrintedHeader {
    PartnerSide side = PartnerSide::Supplier;
    QString partnerSn, warehouse, date, note, staff;
    double due = 0, paid = 0;  // shown in capitals
    QString partnerName = {};  // the name shown, when not the card's
};
// `partnerCard`: the customer's contact or the supplier's record (its kh_… or ghs_… fields).
void fillDocumentReport(Report& report, const PrintedHeader& header, const Rows& partnerCard, const Rows& lines);

// The entry page of a return, to the supplier or from the customer: the tool row with the
// whole-document return after 添加, the header (partner | 收货仓库 | 收货日期; the window places
// staff and note), the partner's account row with its 详细信息 menu, the partner chooser the window
// made, the line grid (th_dj, th_sl, th_zje) and the payment row, which the window places.
struct ReturnEntrySpec {
    PartnerSide side = PartnerSide::Supplier;
    QString wholeReturn;         // "整单退货"
    QWidget* chooser = nullptr;  // shown while a partner is being chosen, above the lines
    bool detailAtEnd = false;    // 详细信息 at the right end of the account row
    QString paidAccount;         // "同时选择收款账户："
};
struct ReturnEntry {
    LineTools tools;
    QPushButton* wholeReturn = nullptr;
    HeaderFields head;
    AccountBar account;
    QPushButton* detail = nullptr;
    QMenu* detailMenu = nullptr;
    Grid* lines = nullptr;
    PaymentBar pay;
    // A return with lines keeps its partner and warehouse.
    void lockPartner(bool locked) const;
};
ReturnEntry returnEntry(QWidget* page, QBoxLayout* into, const ReturnEntrySpec& layout);

// The criteria of a document search dialog: the partner box with its chooser, the period, the
// warehouse and the operator, as label/field rows of `form`.
struct SearchCriteria {
    QLineEdit* partner = nullptr;
    QPushButton* choosePartner = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    CodeCombo* warehouse = nullptr;
    CodeCombo* operatorBox = nullptr;
    // From the first day of last month to today, every warehouse ("所有仓库") and operator
    // ("所有操作员"), no partner; the partner box has the focus.
    void reset() const;
};
SearchCriteria searchCriteria(QWidget* parent, QGridLayout* form, const QString& partnerCaption,
                              const QString& warehouseCaption, const QString& operatorCaption);
// "caption" and a search box in a period bar, before its 查询(F2) button (the box stretches).
QLineEdit* addKeyBox(PeriodBar* bar, const QString& caption);
// The first day of the month before `day`'s.
QDate firstOfLastMonth(const QDate& day);

}  // namespace jxc
