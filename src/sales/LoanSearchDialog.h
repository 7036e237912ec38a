#pragma once
// 借货高级查询: the conditions of an advanced search of the customer loans window (customer, staff,
// warehouse, dates, loan lines already returned). It runs no query: the loans window takes its
// criteria() when it was confirmed.

#include "ui/ChoiceDialog.h"

#include <QDate>
#include <utility>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;

class LoanSearchDialog : public ChoiceDialog {
    Q_OBJECT
public:
    // The conditions as the dialog shows them; an empty code is any warehouse or staff member.
    struct Criteria {
        QString customerSn;    // taken from the list in this showing (empty: none)
        QString customerText;  // the customer box's text
        QString warehouseSn;
        QString staffSn;
        QDate from, to;
        bool includeReturned = false;
    };

    explicit LoanSearchDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QLineEdit* tKh = nullptr;
    QPushButton* btnSearch = nullptr;
    CodeCombo* comUser = nullptr;
    CodeCombo* comCk = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QCheckBox* chkDisp = nullptr;
    QFrame* RzPanel_Kh = nullptr;
    Grid* cxGridKh = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnExit2 = nullptr;

    void showKhPanel();
    void chooseCustomer();
    // Whether the last showing ended with 确定 (cleared when it is taken).
    bool takeConfirmed() { return std::exchange(confirmed_, false); }
    // The customer taken from the list in this showing (empty: none).
    QString customerSn() const { return customerSn_; }
    Criteria criteria() const;

protected:
    void confirm() override;
    void cancel() override;

private:
    bool confirmed_ = false;
    QString customerSn_;
};

}  // namespace jxc
