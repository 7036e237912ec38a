#pragma once
// The partner file cards, one class for both sides: 供货商管理 (TF_GhsZhgl) and 客户管理
// (TF_Khzhgl). One partner at a time: its particulars and account totals, its documents with the
// goods of the focused one, its note and contact log, and its contracts (opened with their program,
// deleted with their stored copy). 供货商账务 / 客户账务 opens the account window on the partner.

#include "engine/accounts/AccountSide.h"
#include "ui/JxcDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class Grid;

class FileCardWindow : public JxcDialog {
    Q_OBJECT
public:
    FileCardWindow(acct::Side side, QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;      // filters the partner list
    Grid* cxGridPartner = nullptr;  // the active partners
    QPushButton* btnZw = nullptr;   // 供货商账务 / 客户账务
    QPushButton* btnExit = nullptr;
    QLabel* lname = nullptr;
    QLabel* llxr = nullptr;
    QLabel* ltele = nullptr;
    QLabel* laddress = nullptr;
    QLabel* ldue = nullptr;   // 我方应付 / 应收金额
    QLabel* lpaid = nullptr;  // 我方实付 / 实收金额
    QLabel* chae = nullptr;   // 未付金额 / 我方预支 / 客户预存
    QLabel* ldiff = nullptr;
    QTabWidget* cxPage = nullptr;
    Grid* cxGrid11 = nullptr;  // documents
    Grid* cxGrid12 = nullptr;  // goods of the focused document
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnSave = nullptr;
    Grid* cxGrid21 = nullptr;  // contact log
    Grid* contracts = nullptr;
    QPushButton* btnOpenContract = nullptr;
    QPushButton* btnDeleContract = nullptr;

    void FormActivate() override;
    // Shows the partner of the current row of the partner list.
    void choosePartner();
    void showGoods();
    void saveNote();
    void openContract();
    void deleteContract();
    void openAccount();
    QString partnerSn() const { return partnerSn_; }

private:
    const acct::AccountSide& side_;
    QString partnerSn_;
};

class SupplierFileCard : public FileCardWindow {
    Q_OBJECT
public:
    explicit SupplierFileCard(QWidget* parent = nullptr) : FileCardWindow(acct::Side::Supplier, parent) {}
};
class CustomerFileCard : public FileCardWindow {
    Q_OBJECT
public:
    explicit CustomerFileCard(QWidget* parent = nullptr) : FileCardWindow(acct::Side::Customer, parent) {}
};

}  // namespace jxc
