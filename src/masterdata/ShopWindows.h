#pragma once
// Cash and bank accounts (BankAccountWindow with its add, modify and opening-amount dialogs), payment
// methods (PaymentMethodList, PaymentMethodAddDialog) and the document remark picker (DocumentRemarkList, DocumentRemarkEditor).

#include "engine/masterdata/ShopService.h"
#include "ui/AddNewEntry.h"
#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

#include <QLineEdit>
#include <QPointer>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace jxc {

// ---- cash and bank accounts ----------------------------------------------------------------

class BankAccountWindow : public ListWindow {
    Q_OBJECT
public:
    explicit BankAccountWindow(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    // 期初金额: refused once the account has journal rows.
    void openingAmount();
    QString currentSn() const;
    QPushButton* btnQcje = nullptr;
};

class AccountEditor : public EditDialog {
    Q_OBJECT
public:
    AccountEditor(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The account a modify dialog shows.
    // The account a list's row shows: its code and the row's id.
    void editRecord(const QString& accountSn, qint64 shownRow) {
        sn_ = accountSn;
        row_ = shownRow;
    }
    QLineEdit* ttype = nullptr;
    QLineEdit* tname = nullptr;
    QDoubleSpinBox* tzje = nullptr;
    QLineEdit* tnote = nullptr;

protected:
    QString save() override;

private:
    bool modify_;
    QString sn_;
    qint64 row_ = 0;
};

class OpeningBalanceDialog : public EditDialog {
    Q_OBJECT
public:
    explicit OpeningBalanceDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // The account whose opening balance is set.
    // The account a list's row shows: its code and the row's id.
    void editRecord(const QString& accountSn, qint64 shownRow) {
        sn_ = accountSn;
        row_ = shownRow;
    }
    QLabel* yhzh = nullptr;
    QDoubleSpinBox* tfyje = nullptr;

protected:
    QString save() override;

private:
    QString sn_;
    qint64 row_ = 0;
};

// ---- payment methods -----------------------------------------------------------------------


class PaymentMethodList : public ListWindow {
    Q_OBJECT
public:
    explicit PaymentMethodList(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void deleteRecord() override;
    // A double click refills the opener's box with the clicked method chosen and closes.
    void rowDoubleClicked() override;
    // The opener's box; the opening about to come starts on its method.
    void setTarget(QComboBox* box);

private:
    PickTarget target_;
};

class PaymentMethodAddDialog : public EditDialog {
    Q_OBJECT
public:
    explicit PaymentMethodAddDialog(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    // The box takes the focus and keeps the text it had when the dialog last closed.
    void FormActivate() override;

protected:
    QString save() override;
};

// ---- document remarks ----------------------------------------------------------------------

class DocumentRemarkList : public ListWindow {
    Q_OBJECT
public:
    explicit DocumentRemarkList(QWidget* parent = nullptr);
    void FormActivate() override;
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    void rowDoubleClicked() override { confirm(); }
    // 确定: the text of the shown tab's current row (empty without rows) replaces the note box's.
    void confirm();
    // The document's note box the picker writes into.
    // The note box the chosen text goes into; the opening about to come starts on its text.
    void setTarget(QLineEdit* box);

    QTabWidget* cxPage = nullptr;
    Grid* historyGrid = nullptr;
    QPushButton* btnOK = nullptr;

private:
    QPointer<QLineEdit> target_;
};

class DocumentRemarkEditor : public EditDialog {
    Q_OBJECT
public:
    explicit DocumentRemarkEditor(QWidget* parent = nullptr);
    void FormActivate() override;
    // Empty: a new remark; else the remark being modified.
    // The remark a list's row shows (its code and the row's id); none for a new one.
    void editRecord(const QString& remarkSn, qint64 shownRow = 0) {
        sn_ = remarkSn;
        row_ = shownRow;
    }
    QLineEdit* tname = nullptr;

protected:
    QString save() override;

private:
    QString sn_;
    qint64 row_ = 0;
};

void registerShopWindows();

}  // namespace jxc
