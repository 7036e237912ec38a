#pragma once
// The reference lists: the list window ReferenceListWindow (进货参考 / 退货参考), the quantity dialog
// ReferenceQuantityDialog, the candidate finder ReferenceGoodsDialog, and the reference entry the stock windows use.

#include "ui/JxcDialog.h"
#include "ui/QueryWindow.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace jxc {

class Grid;
class GoodsClassTree;

// Adds the goods to a list ("jadd" / "tadd"): the quantity dialog in the add mode, or, when the
// list has the goods, `question` and on yes the dialog in the modify mode. Returns whether the
// dialog was opened.
bool referenceEntry(const QString& goodsSn, const QString& mode, const QString& question, QWidget* opener);

class ReferenceListWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit ReferenceListWindow(QWidget* parent = nullptr);
    // Shows the window on its purchase (or return) tab over `opener` (may be null).
    static bool openOn(bool purchase, QWidget* opener);
    void FormActivate() override;

    QTabWidget* cxPage;
    Grid *cxGrid1, *cxGrid2;  // purchase / return tab
    QPushButton *btn_Modi, *btn_Dele1, *btn_Search, *btn_Prin, *btn_Export1;
    QPushButton *btnModi1, *btnDele1, *btnAdd1, *btnPrin1, *btnExport1;

    bool purchaseTab() const;
    Grid* currentGrid() const;
    void openList();
    void modifyQuantity();
    void deleteRow();
    void findCandidates();
    void printReference();

private:
    bool purchase_ = false;
};

class ReferenceQuantityDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit ReferenceQuantityDialog(QWidget* parent = nullptr);
    // Shows the dialog over `opener` for the goods: "jadd" / "tadd" adds it to the purchase /
    // return list, "jmodi" / "tmodi" changes its quantity there.
    static void open(const QString& goodsSn, const QString& mode, QWidget* opener);
    void FormActivate() override;

    QLabel *gsn, *gname, *ggname, *dwname, *colorname, *gkc, *gsccs, *gbz, *lblSl;
    QLineEdit* tsl;
    QPushButton *btnOK, *btnExit;
    void btnOKClick();

private:
    QString supplierName_;
    QString goodsSn_, mode_;
};

class ReferenceGoodsDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit ReferenceGoodsDialog(QWidget* parent = nullptr);
    // Shows the finder for the purchase (or return) list over `opener`.
    static void openFor(bool purchase, QWidget* opener);
    void FormActivate() override;

    QRadioButton *rbCondition, *rbGoods, *rbSupplier;
    PeriodBar* period;
    QLineEdit* tsplb;
    GoodsClassTree* classTree;
    QLineEdit *tXssl, *tKcsl;  // 销售量大于 / 或库存小于
    QLineEdit* tsp;
    QCheckBox* chkBj;  // 只显示库存报警商品
    QLineEdit* tghs;
    Grid* supplierGrid;
    QPushButton* btnAdd;
    Grid* cxGrid1;

    void searchByCondition();
    void searchByGoods();
    void searchBySupplier();
    void addCurrent();
    // Picks the class of the tree's current node and searches.
    void chooseClass();

private:
    QString classSn_;
    bool purchase_ = true;
};

}  // namespace jxc
