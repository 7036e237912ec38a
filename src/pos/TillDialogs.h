#pragma once
// The till's own dialogs, opened from the cashier window with what they work on and a follow-up
// that runs when they end with an answer: 付款 (TF_Posxs_Fk), 抹零操作 (TF_Posxs_Ml), 选择会员
// (TF_Posxs_SeleHy), 解挂 (TF_Posxs_Jg), 解除锁定 (TF_PosXs_Lock), 交班小票 (TF_Posxs_Hb).

#include "engine/pos/Members.h"
#include "engine/pos/Shift.h"
#include "engine/pos/TillSale.h"
#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"
#include "ui/QueryWindow.h"

#include <QDateTime>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DocumentDraft;
class Grid;

// 确定(F5) posts the sale (a refusal keeps the dialog with its amount), prints the receipt when asked,
// then closes and hands the result to the till; 抹零(F3) opens 抹零操作, F2 goes to the amount, F4
// ticks the receipt and goes to its copies.
class TillPaymentDialog : public EditDialog {
    Q_OBJECT
public:
    explicit TillPaymentDialog(QWidget* parent = nullptr);
    using Paid = std::function<void(const till::TillSaleResult&)>;
    // Takes payment for the till's sale; `paid` runs after the posting, once the dialog is closed.
    static void open(DocumentDraft& sale, const till::SaleContext& context, Paid paid);
    void FormActivate() override;
    void setRoundingOff(double amount);
    void openRoundingOff();
    double due() const { return due_; }

    QLabel* yfje = nullptr;
    QLineEdit* tfkje = nullptr;
    QLabel* tzlje = nullptr;
    QLabel* tmlje = nullptr;
    QLabel* note = nullptr;
    QCheckBox* chkPrint = nullptr;
    QLineEdit* txp = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    QString save() override;

private:
    void updateChange();
    DocumentDraft* sale_ = nullptr;
    till::SaleContext context_;
    Paid paid_;
    std::optional<till::TillSaleResult> posted_;
    double due_ = 0;
    double roundingOff_ = 0;
};

// 确定(F5) checks the amount against the operator's limit and hands it to the payment.
class RoundingOffDialog : public EditDialog {
    Q_OBJECT
public:
    explicit RoundingOffDialog(QWidget* parent = nullptr);
    static void open(double due, std::function<void(double)> accepted);
    void confirm() { btnOKClick(); }
    QLabel* fkje = nullptr;
    QLineEdit* tmlje = nullptr;
    QPushButton* btnSave = nullptr;

protected:
    QString save() override;

private:
    void prepare(double due, std::function<void(double)> accepted);
    double due_ = 0;
    std::function<void(double)> accepted_;
};

class MemberDialog : public EditDialog {
    Q_OBJECT
public:
    explicit MemberDialog(QWidget* parent = nullptr);
    // `chosen` gets the member, or none when the number was left empty (the member is removed).
    static void open(std::function<void(const std::optional<till::Member>&)> chosen);
    void FormActivate() override;
    QLineEdit* tbh = nullptr;
    QLineEdit* tpwd = nullptr;
    QPushButton* btnSave = nullptr;  // the base's 确定(F5)

protected:
    // Finds the member typed (refused: "会员不存在，请重新输入！"); `chosen` runs once the dialog closed.
    QString save() override;

private:
    std::function<void(const std::optional<till::Member>&)> chosen_;
    std::optional<till::Member> member_;
};

class HeldSalesWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit HeldSalesWindow(QWidget* parent = nullptr);
    // `recall` takes the chosen held sale's number and its header row as the list showed it (its id);
    // it answers whether the sale was recalled.
    static void open(std::function<bool(const QString& number, qint64 shownRow)> recall);
    void FormActivate() override;
    DatePeriod initialPeriod() const override;
    void runQuery() override;
    void showDetail();
    void recallCurrent();
    void deleteCurrent();
    // 汇总表 (posjghzb) of the held sales listed, 明细表 (posjgmxb) of the focused one; previewed.
    void printSummary();
    void printLines();
    QLineEdit* tkey = nullptr;
    QLabel* detailLabel = nullptr;
    Grid* cxGridView = nullptr;  // the query window's grid
    Grid* cxGridDetail = nullptr;

private:
    void setDetail(const QString& number, const Rows& lines);
    std::function<bool(const QString&, qint64)> recall_;
    bool listing_ = false;  // the search sets the list and its first sale's lines itself
};

// An edit dialog without 取消: only the operator's password (解锁(F5)) closes it.
class TillLockWindow : public EditDialog {
    Q_OBJECT
public:
    explicit TillLockWindow(QWidget* parent = nullptr);
    static void lockTill();
    void FormActivate() override;
    void unlock() { btnOKClick(); }
    bool isLocked() const { return locked_; }
    QLabel* lAdmin = nullptr;
    QLineEdit* tpwd = nullptr;
    QPushButton* btnOk = nullptr;  // the base's 解锁(F5)

protected:
    QString save() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool locked_ = false;
};

class HandOverWindow : public EditDialog {
    Q_OBJECT
public:
    explicit HandOverWindow(QWidget* parent = nullptr);
    // The shift of the logged-in cashier since their last hand-over (till::shiftStart); `confirmed`
    // runs when the cashier hands over (the till then closes).
    static void open(std::function<void()> confirmed);
    void FormActivate() override;
    void printSlip();
    const till::ShiftSummary& summary() const { return summary_; }
    QLabel *czk = nullptr, *xj = nullptr, *yhk = nullptr, *djq = nullptr, *xsje = nullptr, *a_name = nullptr,
           *thje = nullptr, *rkje = nullptr, *ycke = nullptr, *ycke2 = nullptr, *dbsj = nullptr;
    QCheckBox* chkPrin = nullptr;

protected:
    // Records the hand-over (till::recordHandOver).
    QString save() override;

private:
    till::ShiftSummary summary_;
    std::function<void()> confirmed_;
};

}  // namespace jxc
