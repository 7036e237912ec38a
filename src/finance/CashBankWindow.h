#pragma once
// 现金银行 (TF_Xjyh): the cash and bank accounts with their balances and, below, the journal of
// the chosen account; withdrawals (TF_Xjyh_Ck), deposits (TF_Xjyh_Jk) and transfers (TF_Xjyh_Zz)
// are posted by their dialogs through the engine, which moves the stored balances.

#include "finance/FinanceForms.h"
#include "ui/QueryWindow.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class Grid;

class CashBankWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit CashBankWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;   // the journal of the current account
    void printList() override;  // the account list

    QPushButton* btn_Chuk = nullptr;
    QPushButton* btn_Rukuan = nullptr;
    QPushButton* btn_Yhzz = nullptr;
    QPushButton* btn_Qcjz = nullptr;
    Grid* cxGrid1View = nullptr;  // accounts
    Grid* cxGrid2View = nullptr;  // journal (the base's grid)
    QComboBox* comUser = nullptr;
    QPushButton* btnPrin2 = nullptr;
    QLabel* fymx = nullptr;

    void loadAccounts();
    void printJournal();

private:
    void openDialog(const QString& className);
};

// 出款 / 进款: one account, staff, amount and note; 增加(F5) posts, 打印(F4) previews the voucher.
class CashMovementDialog : public FinanceDialog {
    Q_OBJECT
public:
    CashMovementDialog(bool deposit, QWidget* parent);
    void FormActivate() override;

    QComboBox* comYhzh = nullptr;
    QComboBox* comUser = nullptr;
    QDoubleSpinBox* tfyje = nullptr;
    QLineEdit* tnote = nullptr;

    bool btnPrinClick();

protected:
    QString save() override;

private:
    bool deposit_;
};

class WithdrawalDialog : public CashMovementDialog {
    Q_OBJECT
public:
    explicit WithdrawalDialog(QWidget* parent = nullptr) : CashMovementDialog(false, parent) {}
};

class DepositDialog : public CashMovementDialog {
    Q_OBJECT
public:
    explicit DepositDialog(QWidget* parent = nullptr) : CashMovementDialog(true, parent) {}
};

// 转账: from one account to another.
class TransferDialog : public FinanceDialog {
    Q_OBJECT
public:
    explicit TransferDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QComboBox* comYhzh = nullptr;   // 转出账户
    QComboBox* comYhzh1 = nullptr;  // 转入账户
    QComboBox* comUser = nullptr;
    QDoubleSpinBox* tfyje = nullptr;
    QLineEdit* tnote = nullptr;

protected:
    QString save() override;
};

}  // namespace jxc
