#pragma once
// Cash and bank accounts (TF_Yhzh with its add, modify and opening-amount dialogs), payment
// methods (TF_Fkfs, TF_Fkfs_Add) and the document remark picker (TF_Djbz, TF_Djbz_Add).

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

class TF_Yhzh : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Yhzh(QWidget* parent = nullptr);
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
    QString sn;  // the account a modify dialog shows
    QLineEdit* ttype = nullptr;
    QLineEdit* tname = nullptr;
    QDoubleSpinBox* tzje = nullptr;
    QLineEdit* tnote = nullptr;

protected:
    QString save() override;

private:
    bool modify_;
};

class TF_Yhzh_Qcjz : public EditDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Qcjz(QWidget* parent = nullptr);
    void FormActivate() override;
    QString sn;
    QLabel* yhzh = nullptr;
    QDoubleSpinBox* tfyje = nullptr;

protected:
    QString save() override;
};

// ---- payment methods -----------------------------------------------------------------------

// Fills a voucher's payment-method box: the add-new entry first, then the methods by id; selects
// `name` (nothing when it is not listed).
void fillPaymentMethodBox(QComboBox* box, const QString& name = QString());

class TF_Fkfs : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Fkfs(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void deleteRecord() override;
    // A double click refills the opener's box with the clicked method chosen and closes.
    void rowDoubleClicked() override;
    void setTarget(QComboBox* box) { target_.setTarget(box); }

private:
    PickTarget target_;
};

class TF_Fkfs_Add : public EditDialog {
    Q_OBJECT
public:
    explicit TF_Fkfs_Add(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;

protected:
    QString save() override;
};

// ---- document remarks ----------------------------------------------------------------------

class TF_Djbz : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Djbz(QWidget* parent = nullptr);
    void FormActivate() override;
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    void rowDoubleClicked() override { confirm(); }
    // 确定: the text of the shown tab's current row (empty without rows) replaces the note box's.
    void confirm();
    // The document's note box the picker writes into.
    void setTarget(QLineEdit* box) { target_ = box; }

    QTabWidget* cxPage = nullptr;
    Grid* historyGrid = nullptr;
    QPushButton* btnOK = nullptr;

private:
    QPointer<QLineEdit> target_;
};

class TF_Djbz_Add : public EditDialog {
    Q_OBJECT
public:
    explicit TF_Djbz_Add(QWidget* parent = nullptr);
    void FormActivate() override;
    // Empty: a new remark; else the remark being modified.
    QString sn;
    QLineEdit* tname = nullptr;

protected:
    QString save() override;
};

void registerShopWindows();

}  // namespace jxc
