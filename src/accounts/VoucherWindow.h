#pragma once
// The payment voucher 付款单(供货商) (TF_WlzwGhs_FuKuan) and the receipt voucher 收款单(客户)
// (TF_WlzwKh_SK), one class for both sides; the choice between spreading and paying one document
// (TF_WlzwGhs_FK1 / TF_Wlzwkh_Skfs) and the difference dialogs 差额处理 at partner level and at
// document level. The windows gather the input; the engine's postVoucher books it.

#include "engine/accounts/AccountSide.h"
#include "ui/ChoiceDialog.h"
#include "ui/EditDialog.h"

#include <functional>
#include <optional>

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace jxc {

class CodeCombo;
class Grid;

// The amount is checked first, then the difference dialog and the question run before the posting.
// The payment-method and account boxes begin with their add-new entries, which open the payment
// methods and the accounts.
class VoucherWindow : public EditDialog {
    Q_OBJECT
public:
    VoucherWindow(acct::Side side, QWidget* parent = nullptr);

    // Opens the registered voucher of the side for the partner: spread over its open documents when
    // `document` is empty, else against that document; `saved` runs once the voucher is posted.
    static void open(acct::Side side, const QString& partnerSn, const QString& document, std::function<void()> saved);

    QLabel* ghsname = nullptr;        // partner name
    QLabel* qkje = nullptr;           // outstanding
    QDoubleSpinBox* tfkje = nullptr;  // amount paid / received
    CodeCombo* comFkfs = nullptr;     // payment method
    QLabel* LYhzh = nullptr;
    CodeCombo* comYhzh = nullptr;  // account
    QLineEdit* tnote = nullptr;
    QLabel* ldjh = nullptr;  // the number the voucher will take
    QDateEdit* tdate = nullptr;
    CodeCombo* comUser = nullptr;
    Grid* cxGrid = nullptr;          // open documents
    QPushButton* btnPrin = nullptr;  // 打印(F8): preview of the voucher as it stands
    bool posted = false;
    std::function<void()> afterSave;

    void FormActivate() override;
    void btnPrinClick();

protected:
    // How a shortfall is booked (the difference dialog), then the save question.
    bool confirmSave() override;
    QString save() override;

private:
    void prepare(const QString& partnerSn, const QString& document, std::function<void()> saved);
    // The add-new entry first, then the accounts by id.
    void fillAccounts();

    const acct::AccountSide& side_;
    QString partnerSn_, document_;
    double outstanding_ = 0;
    QString mode_;
    bool accountHidden_ = false;
};

class SupplierVoucherWindow : public VoucherWindow {
    Q_OBJECT
public:
    explicit SupplierVoucherWindow(QWidget* parent = nullptr) : VoucherWindow(acct::Side::Supplier, parent) {}
};
class CustomerVoucherWindow : public VoucherWindow {
    Q_OBJECT
public:
    explicit CustomerVoucherWindow(QWidget* parent = nullptr) : VoucherWindow(acct::Side::Customer, parent) {}
};

// 选择付款方式 / 选择收款方式: spread (自动分配...) or pay the focused document.
class VoucherChoiceDialog : public ChoiceDialog {
    Q_OBJECT
public:
    VoucherChoiceDialog(acct::Side side, QWidget* parent = nullptr);
    // Asks the side's dialog how to pay (receive for) document `number`: true to spread, false to
    // pay the document; nothing when cancelled.
    static std::optional<bool> ask(acct::Side side, const QString& number);
    QRadioButton* rZd = nullptr;
    QRadioButton* rFk = nullptr;
    bool spread = false;
    bool chosen = false;

protected:
    void confirm() override;
    void cancel() override;

private:
    void setDocument(const QString& number);
    const acct::AccountSide& side_;
};
class SupplierVoucherChoice : public VoucherChoiceDialog {
    Q_OBJECT
public:
    explicit SupplierVoucherChoice(QWidget* parent = nullptr) : VoucherChoiceDialog(acct::Side::Supplier, parent) {}
};
class CustomerVoucherChoice : public VoucherChoiceDialog {
    Q_OBJECT
public:
    explicit CustomerVoucherChoice(QWidget* parent = nullptr) : VoucherChoiceDialog(acct::Side::Customer, parent) {}
};

// 差额处理: how the shortfall d is booked. The partner level (a spread) offers the write-off only
// when the partner has no return and no voucher row; the document level offers the advance only
// when it covers d.
class VoucherDifferenceDialog : public ChoiceDialog {
    Q_OBJECT
public:
    VoucherDifferenceDialog(acct::Side side, bool documentLevel, QWidget* parent = nullptr);
    QRadioButton* rYfk = nullptr;  // document level only
    QRadioButton* rYh = nullptr;
    QRadioButton* rQk = nullptr;
    // Asks the side's partner-level or document-level dialog how the shortfall is booked, offering
    // what may be chosen; returns the mode ("qk", "yh", "yfk"), empty when cancelled.
    static QString ask(acct::Side side, bool documentLevel, double shortfall, bool writeOffOffered,
                       bool advanceOffered);
    QString mode;  // "qk", "yh", "yfk"; empty when cancelled

protected:
    void confirm() override;
    void cancel() override;

private:
    // Sets the captions for the shortfall and what may be chosen.
    void prepare(double shortfall, bool writeOffOffered, bool advanceOffered);
    const acct::AccountSide& side_;
    bool documentLevel_;
};
class SupplierPartnerDifference : public VoucherDifferenceDialog {
    Q_OBJECT
public:
    explicit SupplierPartnerDifference(QWidget* parent = nullptr)
        : VoucherDifferenceDialog(acct::Side::Supplier, false, parent) {}
};
class SupplierDocumentDifference : public VoucherDifferenceDialog {
    Q_OBJECT
public:
    explicit SupplierDocumentDifference(QWidget* parent = nullptr)
        : VoucherDifferenceDialog(acct::Side::Supplier, true, parent) {}
};
class CustomerPartnerDifference : public VoucherDifferenceDialog {
    Q_OBJECT
public:
    explicit CustomerPartnerDifference(QWidget* parent = nullptr)
        : VoucherDifferenceDialog(acct::Side::Customer, false, parent) {}
};
class CustomerDocumentDifference : public VoucherDifferenceDialog {
    Q_OBJECT
public:
    explicit CustomerDocumentDifference(QWidget* parent = nullptr)
        : VoucherDifferenceDialog(acct::Side::Customer, true, parent) {}
};

}  // namespace jxc
