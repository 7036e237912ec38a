#pragma once
// 库存商品期初建帐: opening stock per warehouse. The left side lists the active goods without a
// stock row in the chosen warehouse (all, or of one class); the right side the warehouse's stock
// rows. OpeningStockDialog takes the quantity and cost of one goods: a new opening, or a correction of a
// goods that was never bought.

#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class GoodsClassTree;

class OpeningStockWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit OpeningStockWindow(QWidget* parent = nullptr);
    void FormActivate() override;

    QLineEdit* tKey = nullptr;
    QPushButton* btnAdd = nullptr;
    QTabWidget* cxPage = nullptr;
    Grid* cxGridGoods = nullptr;  // 商品信息清单
    Grid* cxGridClass = nullptr;  // 商品分类表
    GoodsClassTree* classTree = nullptr;
    QListWidget* classList = nullptr;
    CodeCombo* comCkxx = nullptr;
    QLineEdit* tkey2 = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnExit = nullptr;
    Grid* cxGridStock = nullptr;

    void loadGoods();
    void loadStock();
    void btnAddClick();
    void btnModiClick();
    void btnSearchClick();
    Grid* goodsList() const;
    QString warehouseSn() const;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QString classSn_;
    bool initialising_ = false;
};

class OpeningStockDialog : public EditDialog {
    Q_OBJECT
public:
    explicit OpeningStockDialog(QWidget* parent = nullptr);
    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* ckname = nullptr;
    QDoubleSpinBox* tsl = nullptr;
    QDoubleSpinBox* tcbj = nullptr;
    // "1" new opening, "2" correction; the goods and warehouse it works on.
    QString btnFlag;
    QString goodsSn, warehouseSn;

protected:
    QString save() override;
};

}  // namespace jxc
