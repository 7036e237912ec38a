#pragma once
// Stock alarm TF_Kcbj: goods below their minimum stock (or one warehouse's goods, lowest first)
// with the purchases and sales of the selected goods, and the minimum-stock dialog TF_Kcbj_Modi.

#include "ui/EditDialog.h"
#include "ui/QueryWindow.h"

class QLabel;
class QLineEdit;

namespace jxc {

class CodeCombo;

class TF_Kcbj : public QueryWindow {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override { btnCxClick(); }
    void printList() override;

    QLineEdit* tkey;
    CodeCombo* comCk;
    QPushButton *btnCx, *btnModi1, *btnJhck, *btnThck;
    Grid* cxGrid1;   // the alarm list
    QLabel* khmsg;
    Grid* cxGrid2;   // the movement detail
    PeriodBar* detailPeriod;

    void btnCxClick();
    void btnSearch1Click();
    void btnModi1Click();

private:
    bool resetting_ = false;
};

class TF_Kcbj_Modi : public EditDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj_Modi(QWidget* parent = nullptr);
    void FormActivate() override;

    QLabel *gsn, *gname, *ggname, *dwname, *colorname, *gkc, *gbz, *gzdkc;
    QLineEdit* tsl;

protected:
    QString save() override;
};

}  // namespace jxc
