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

    // The goods whose levels are listed; `deliver` receives the chosen price (none: nothing to deliver).
    void offer(const QString& goodsSn, std::function<void(double)> deliver) {
        goodsSn_ = goodsSn;
        deliver_ = std::move(deliver);
    }

    QPushButton* btn_Exit2;  // (the base's 退出)
    QPushButton* btnOK;

    void loadList() override;
    void modifyRecord() override;
    void rowDoubleClicked() override { btnOKClick(); }
    // 确定: the current level's price goes to the opener.
    void btnOKClick();
    void btnModiClick() { runTool(Modify); }

private:
    QString goodsSn_;
    std::function<void(double)> deliver_;
};

class SellingPriceEditor : public EditDialog {
    Q_OBJECT
public:
    explicit SellingPriceEditor(QWidget* parent = nullptr);
    void FormActivate() override;
    void btnSaveClick() { btnOKClick(); }

    // The level being modified, with its shown name and price.
    void editRecord(int levelId, const QString& levelName, double levelPrice) {
        levelId_ = levelId;
        levelName_ = levelName;
        levelPrice_ = levelPrice;
    }

    QLineEdit* tname;
    QDoubleSpinBox* tprice;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    QString save() override;  // returns the level's id

private:
    int levelId_ = 0;
    QString levelName_;
    double levelPrice_ = 0;
};

}  // namespace jxc
