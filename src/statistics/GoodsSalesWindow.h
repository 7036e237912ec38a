#pragma once
// Goods sales statistics (商品销售统计): the period's sales and customer-return lines, summed per goods
// and per class with a chart of the class amounts; sales by supplier with the lines of its goods;
// sales by customer with its lines, its goods and a chart of them. 单品分析 opens the analysis of
// the goods of the line shown.

#include "statistics/StatisticsFilterDialog.h"
#include "statistics/StatisticsWindow.h"

class QLabel;
class QRadioButton;
class QStackedWidget;

namespace jxc {

class PickPanel;

class GoodsSalesWindow : public StatisticsWindow {
    Q_OBJECT
public:
    enum Page { Lines, Summary, Classes, ClassChart, BySupplier, ByCustomer };
    explicit GoodsSalesWindow(QWidget* parent = nullptr);

    QPushButton* btn_ChaKan = nullptr;   // 查看单据
    QPushButton* btn_Fx = nullptr;       // 单品分析
    QPushButton* btn_Search1 = nullptr;  // 过滤
    QWidget* lineFilters = nullptr;      // tName, tsplb1, comCk: hidden on the partner views
    QLineEdit* tName = nullptr;
    ClassBox* tsplb1 = nullptr;
    CodeCombo* comCk = nullptr;
    Grid* cxGrid1 = nullptr;           // 销售商品明细表
    Grid* cxGrid2 = nullptr;           // 销售商品汇总表
    Grid* cxGrid3 = nullptr;           // 销售商品分类统计表
    ChartPage* chartPage = nullptr;    // 分类销售额图表显示
    QLineEdit* tghs = nullptr;         // 全部供货商 or one supplier
    QPushButton* btnSearch = nullptr;  // drops the supplier list down
    PickPanel* RzPanel_Ghs = nullptr;
    ClassBox* tsplb2 = nullptr;      // the supplier view's class, 所有类别 as it is shown
    QPushButton* btnGjcx = nullptr;  // 高级查询 (region, type)
    Grid* cxGrid21 = nullptr;        // 按供货商统计
    QLabel* ghsname = nullptr;
    Grid* cxGrid22 = nullptr;  // the chosen supplier's goods sold
    QLineEdit* tkh = nullptr;  // 全部客户 or one customer
    QPushButton* btnSearch_3 = nullptr;
    PickPanel* RzPanel_Kh = nullptr;
    ClassBox* tsplb3 = nullptr;  // the customer view's class
    QPushButton* btnGjcx3 = nullptr;
    Grid* cxGrid31 = nullptr;  // 按客户统计
    QLabel* khxssp = nullptr;
    QRadioButton* rMxb = nullptr;  // 明细表
    QRadioButton* rHzb = nullptr;  // 汇总表
    QRadioButton* rTjt = nullptr;  // 图表
    QStackedWidget* customerViews = nullptr;
    Grid* cxGrid32 = nullptr;
    Grid* cxGrid33 = nullptr;
    ChartPage* customerChart = nullptr;

    void analyseGoods();
    void showDocument();
    void showSupplierLines();
    void showCustomerGoods();

protected:
    void resetFilters() override;
    void runPage(int index) override;
    void enterPage(int index) override;
    void printVariables(int index, Report& report, ReportLines& lines) const override;

private:
    // The dialog's warehouse, kind and staff member hold until it is confirmed again (also
    // over closing the window); its customer until the window is shown again.
    FilterAnswer filter_;
    // The region and type of the supplier and customer views, reset when their tab is shown.
    QString regionName_, typeName_;
    // The partner picked from each view's list, empty for all.
    QString supplierSn_, customerSn_;
    int lastPage_ = -1;
};

}  // namespace jxc
