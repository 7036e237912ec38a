#pragma once
// 库存商品期初建帐: opening stock per warehouse. The left side lists the active goods without a
// stock row in the chosen warehouse (all, or of one class); the right side the warehouse's stock
// rows. OpeningStockDialog takes the quantity and cost of one goods: a new opening, or a correction of a
// goods that was never bought.

#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"

#include <functional>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class GoodsClassSide;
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
    GoodsClassSide* classSide = nullptr;  // beside 商品分类表
    GoodsClassTree* classTree = nullptr;  // of classSide
    QListWidget* classList = nullptr;     // 操作历史 of classSide
    CodeCombo* comCkxx = nullptr;
    QLineEdit* tkey2 = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnExit = nullptr;
    Grid* cxGridStock = nullptr;

    void loadGoods();
    void loadStock();
    // Both lists again, after an opening or a correction.
    void showAgain();
    // The warehouse's stock rows of the classes whose code begins with `classPrefix` (all when
    // empty), searched for `search`.
    void showStock(const QString& classPrefix, const QString& search);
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

// What the opening dialog is opened on: a new opening (the quantity as last typed) or the
// correction of the warehouse's row.
struct OpeningStockEntry {
    bool correction = false;
    QString goodsSn, goodsName, unit;
    QString warehouseSn, warehouseName;
    std::optional<double> quantity;
    double cost = 0;
    std::function<void()> saved;  // what the opener shows again after a save
};

class OpeningStockDialog : public EditDialog {
    Q_OBJECT
public:
    explicit OpeningStockDialog(QWidget* parent = nullptr);
    // Opens TF_Qcjz_Add on the entry.
    static int open(const OpeningStockEntry& entry);
    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* ckname = nullptr;
    QDoubleSpinBox* tsl = nullptr;
    QDoubleSpinBox* tcbj = nullptr;

protected:
    QString save() override;
    // The quantity is typed first, as in every line dialog.
    void FormActivate() override;

private:
    void start(const OpeningStockEntry& entry);
    OpeningStockEntry entry_;
};

}  // namespace jxc
