#pragma once
// 查找: the advanced search of the return query (tag "xsth") and the sales document query (tag
// "xsdjcx"): customer text, period, warehouse and operator; it re-runs the caller's view with
// them and closes. TF_Xsth_Search_KhSele: the customer list that drops down under it.

#include "ui/JxcDialog.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;

// The conditions of a document search. A plain search matches `key` against the number and the
// customer's name and short code; an advanced one against the customer only, with the warehouse
// and operator when given.
struct DocFilter {
    QDate from, to;
    QString key;          // already passed through filterText and trimmed
    bool advanced = false;
    QString warehouseSn;  // advanced: "" or "-1" for every warehouse
    QString operatorName; // advanced: "" for every operator
};

class TF_Xsth_Search : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Search(QWidget* parent = nullptr);

    QLineEdit* tkh = nullptr;
    QPushButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comAdmin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate() override;
    DocFilter filter() const;
    void btnOKClick();
    void btnGhsClick();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

class TF_Xsth_Search_KhSele : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Search_KhSele(QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;
    Grid* gridKh = nullptr;
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;
    QPushButton* btnKhModi = nullptr;

    void FormActivate() override;
    void btnKhOKClick();
    void btnKhModiClick();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

}  // namespace jxc
