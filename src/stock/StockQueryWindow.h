#pragma once
// The stock query StockQueryWindow with its three tabs (stock list, movement summary, goods browser) and the
// find dialog StockFindDialog.

#include "engine/stock/StockQueries.h"
#include "ui/EditDialog.h"
#include "ui/QueryWindow.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabWidget;

namespace jxc {

class CodeCombo;
class GoodsClassTree;

class StockQueryWindow : public QueryWindow {
    Q_OBJECT
public:
    // Opens TF_Kccx as the business analysis' 库存商品变动查询.
    static void openAsMovements();
    explicit StockQueryWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;
    void printList() override;
    // The print of the stock list: its layout, figures and the rows shown.
    bool prepareListReport(Report& report) const;

    QTabWidget* cxPage;
    QWidget *cxTab1, *cxTab2, *cxTab3;

    // Stock tab
    QPushButton *btnCx1, *btn_All, *btn_Cz, *btn_Xgjj, *btn_Ckmx, *btn_Jhck, *btn_Thck, *btn_Cfkb;
    CodeCombo* comCk;
    QLineEdit* tsplb;  // the chosen class; a click opens the class panel
    QLineEdit* tkey;
    QCheckBox *chk0, *chkJy;
    QWidget* RzPanel_GClass;
    GoodsClassTree* classTree;
    Grid* cxGrid1;

    // Movement summary tab
    PeriodBar* summaryPeriod;
    QLineEdit* tName;
    QPushButton *btnSearch1, *btnCkmx1, *btnPrin1, *btnExport1;
    Grid* cxGrid2;

    // Goods browser tab
    GoodsClassTree* goodsClassTree;
    QListWidget* classHistory;
    QLineEdit *tbm, *tlb;
    QCheckBox* chkDisp;
    Grid* cxGrid3;

    void btnCx1Click();
    void btn_AllClick();
    void btn_CzClick();
    void btn_XgjjClick();
    void btn_CkmxClick();                     // the ledger of the stock tab's current goods
    void referenceList(const QString& mode);  // "jh" / "th"
    void referenceAdd(const QString& mode);   // "jadd" / "tadd"
    void btnRJhbjClick();
    void splitOrBundle(const QString& mode);  // "cf" / "kb"
    // The class panel's 确定 on a node: the class filter and a search.
    void chooseClass(int cid);
    void showFindResult(const stockquery::FindFilter& filter);

    void btnSearch1Click();  // movement summary
    void btnCkmx1Click();
    void loadGoodsBrowser();
    void filterByClass(const QString& classSn);
    void quickFilterGoods(const QString& text);
    void findClass(const QString& text);

private:
    void openLedger(const QString& goodsSn, const QString& goodsName);
    void rerun();
    void showStock(const stockquery::Query& query, const PagedRows& paged);
    bool resetting_ = false;
    QString classSn_;
    // The list shown: its statement (printing) and its paged source.
    stockquery::Query current_;
    PagedRows paged_;
};

// 确定(F5) hands the filter to the opener and closes; 退出(Esc) closes.
class StockFindDialog : public EditDialog {
    Q_OBJECT
public:
    explicit StockFindDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    // What the opener does with 确定's filter, and with the warehouse entry chosen when the
    // dialog closes by either button.
    struct Request {
        std::function<void(const stockquery::FindFilter&)> found;
        std::function<void(int warehouseIndex)> closed;
    };
    // Opens TF_Kccx_Cx above `opener`.
    static void openFor(QWidget* opener, Request request);

    CodeCombo* comCk;
    QLineEdit* tGhs;
    QWidget* supplierPanel;
    Grid* supplierGrid;
    QComboBox* comKc;
    QLineEdit* tkc;

    // Takes the supplier of the panel's current row.
    void pickSupplier();
    bool searched = false;  // 确定 was pressed: the window shows the find result

protected:
    QString save() override;

private:
    QString supplierSn_;  // the supplier taken from the panel
    Request request_;
};

}  // namespace jxc
