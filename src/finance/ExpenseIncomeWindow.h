#pragma once
// 费用及收入 (TF_Fyjsr): totals per type over a period and the entries of the chosen type; the
// entry dialogs 增加费用 (TF_Fyjsr_Add) and 增加收入 (TF_Fyjsr_Add1) post through the engine, and
// the type list 类型 (TF_Fylx) keeps the types of the dialog that opened it.

#include "engine/finance/ExpensePosting.h"
#include "finance/FinanceForms.h"
#include "ui/ListWindow.h"
#include "ui/QueryWindow.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jxc {

class Grid;

class ExpenseIncomeWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit ExpenseIncomeWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;   // totals, then the detail
    void printList() override;  // the menu of the two lists

    QPushButton* btn_Zjfy = nullptr;
    QPushButton* btn_Zjsr = nullptr;
    QComboBox* comFy = nullptr;   // 全部项目 / 费用 / 收入
    Grid* cxGrid1View = nullptr;  // totals (the base's grid)
    Grid* cxGrid2View = nullptr;  // entries
    QLabel* fymx = nullptr;
    QComboBox* comUser = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QMenu* printMenu = nullptr;

    void detailSearch();
    void addEntry(bool income);
    // 查看单据: the voucher of the current entry.
    bool btnChakanClick();
    void printTotals();
    void printEntries();

private:
    bool initialising_ = false;
};

class ExpenseEntryDialog : public FinanceDialog {
    Q_OBJECT
public:
    ExpenseEntryDialog(finance::EntrySide side, QWidget* parent);
    void FormActivate() override;

    QComboBox* comFy = nullptr;  // "增加新类型", then the types
    QDoubleSpinBox* tfyje = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comYhzh = nullptr;
    QLineEdit* tnote = nullptr;

    // Refills the types and selects `name` (the first type when empty or missing).
    void fillTypes(const QString& name = QString());
    QString chosenType() const;
    bool btnPrinClick();

protected:
    QString save() override;

private:
    finance::EntrySide side_;
};

class ExpenseDialog : public ExpenseEntryDialog {
    Q_OBJECT
public:
    explicit ExpenseDialog(QWidget* parent = nullptr) : ExpenseEntryDialog(finance::EntrySide::Expense, parent) {}
};

class IncomeDialog : public ExpenseEntryDialog {
    Q_OBJECT
public:
    explicit IncomeDialog(QWidget* parent = nullptr) : ExpenseEntryDialog(finance::EntrySide::Income, parent) {}
};

// 类型: the types of one side; 增加 adds the type typed above the list, 删除 deletes the current
// one, and either refills the dialog that opened it.
class EntryTypeWindow : public ListWindow {
    Q_OBJECT
public:
    explicit EntryTypeWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void loadList() override;
    void addRecord() override { btn_AddClick(); }

    // Shows the types of `side` for `opener`, whose type box follows each change; `closed` runs once
    // the list has closed.
    static void openFor(ExpenseEntryDialog* opener, finance::EntrySide side, std::function<void()> closed = {});

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;

    void btn_AddClick();
    void btn_DeleClick() { runDelete(); }

private:
    ExpenseEntryDialog* opener_ = nullptr;
    finance::EntrySide side_ = finance::EntrySide::Expense;
};

}  // namespace jxc
