#pragma once
// The five named selling prices of one goods, and the editor of one level. The opener hands
// over the goods code and where the chosen price goes.

#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

#include <functional>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class SellingPriceList : public ListWindow {
    Q_OBJECT
public:
    explicit SellingPriceList(QWidget* parent = nullptr);
    void FormActivate() override;

    QString goodsSn;                      // set by the opener
    std::function<void(double)> deliver;  // set by the opener: receives the chosen price

    QPushButton* btn_Exit2;  // (the base's 退出)
    QPushButton* btnOK;

    void loadList() override;
    void modifyRecord() override;
    void rowDoubleClicked() override { btnOKClick(); }
    // 确定: the current level's price goes to the opener.
    void btnOKClick();
    void btnModiClick() { runTool(Modify); }
};

class SellingPriceEditor : public EditDialog {
    Q_OBJECT
public:
    explicit SellingPriceEditor(QWidget* parent = nullptr);
    void FormActivate() override;
    void btnSaveClick() { btnOKClick(); }

    int levelId = 0;  // set by the opener
    QString levelName;
    double levelPrice = 0;

    QLineEdit* tname;
    QDoubleSpinBox* tprice;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    QString save() override;  // returns the level's id
};

}  // namespace jxc
