#pragma once
// What the finance windows share: the staff and account lists of their dialogs, the amount box,
// and the voucher a withdrawal, deposit, expense or income prints.

#include "engine/finance/FinanceVoucher.h"
#include "ui/EditDialog.h"

#include <QString>
#include <functional>

class QFormLayout;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace jxc {

class Report;

// Every staff member with a name in id order (code as item data); `allEntry` puts "所有员工"
// (code -1) first. Selects the first entry.
void fillStaffBox(QComboBox* box, bool allEntry = false);
// The chosen staff member's code; "" when the list is empty or "所有员工" is chosen.
QString chosenStaffSn(const QComboBox* box);
// Every account name in id order; selects the first.
void fillAccountBox(QComboBox* box);
// The amount box of the finance dialogs: ￥ and two decimals, at most ten characters typed.
QDoubleSpinBox* financeAmountBox(QWidget* parent);
// A note box of at most `maxLength` characters; `dropPunctuation` drops typed codes 33 to 47, "?" and "@".
QLineEdit* noteBox(QWidget* parent, int maxLength, bool dropPunctuation);

// The finance entry dialogs: their fields in `form`, then "增加(F5)", "打印(F4)" where the dialog
// prints a voucher, and "退出(Esc)". 增加 posts through save() and closes; a refusal keeps the input.
class FinanceDialog : public EditDialog {
    Q_OBJECT
public:
    explicit FinanceDialog(QWidget* parent);
    QFormLayout* form = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton*& btnExit = btnCancel;

protected:
    // 打印(F4), between 增加 and 退出.
    void addPrintButton(std::function<void()> print);
};

// Shows the registered dialog modally and runs `after` once it has closed (also when nothing
// blocks, as in the registry's test mode).
void showDialogThen(const QString& className, QObject* context, std::function<void()> after);

// Loads the voucher (report fkpz) and sets its variables: amount in capitals and digit by digit.
bool loadVoucher(Report& report, const finance::VoucherData& voucher);
// Shows the voucher in the preview.
bool previewVoucher(const finance::VoucherData& voucher);

}  // namespace jxc
