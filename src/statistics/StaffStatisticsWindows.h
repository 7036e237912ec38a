#pragma once
// Staff purchase statistics (业务员采购统计) and staff sales statistics (业务员销售统计): the staff
// members' documents with the lines of the chosen one, their goods lines and goods, and per staff
// member the sales, money collected and commission.

#include "statistics/StatisticsFilterDialog.h"
#include "statistics/StatisticsWindow.h"

class QLabel;
class QStackedWidget;

namespace jxc {

class StaffPurchaseWindow : public StatisticsWindow {
    Q_OBJECT
public:
    enum Page { Documents, GoodsLines, GoodsSummary };
    explicit StaffPurchaseWindow(QWidget* parent = nullptr);
    // Opened from the staff desk: the list starts on that staff member.
    static bool openFor(const QString& staffName);

    QPushButton* btn_Search1 = nullptr;  // 查找 / 查询: the filter dialog
    QPushButton* btn_ChaKan = nullptr;
    CodeCombo* comUser = nullptr;
    Grid* cxGrid1 = nullptr;  // 业务员采购单据表
    QLabel* document = nullptr;
    Grid* cxGrid11 = nullptr;  // the lines of the chosen document
    Grid* cxGrid2 = nullptr;   // 商品明细表
    Grid* cxGrid3 = nullptr;   // 商品汇总表

    void showDocument();
    void showLines();

protected:
    void resetFilters() override;
    void runPage(int index) override;

private:
    QString preset_;
    // The dialog's staff member, kind and warehouse hold until it is confirmed again; its
    // supplier until the tab changes.
    FilterAnswer filter_;
};

class StaffSalesWindow : public StatisticsWindow {
    Q_OBJECT
public:
    enum Page { Documents, Goods, Lines, Performance };
    explicit StaffSalesWindow(QWidget* parent = nullptr);
    static bool openFor(const QString& staffName);

    QPushButton* btn_Search1 = nullptr;  // 查找 / 查询: the filter dialog
    QPushButton* btn_ChaKan = nullptr;
    CodeCombo* comUser = nullptr;
    Grid* cxGrid1 = nullptr;  // 销售单据表
    QLabel* document = nullptr;
    Grid* cxGrid11 = nullptr;
    Grid* cxGrid2 = nullptr;  // 销售商品汇总
    QLabel* goodsName = nullptr;
    Grid* cxGrid21 = nullptr;
    Grid* cxGrid3 = nullptr;       // 销售商品明细
    PeriodBar* period2 = nullptr;  // the performance's own period (tdate3, tdate4)
    CodeCombo* comUser1 = nullptr;
    Grid* cxGrid4 = nullptr;  // 业务员业绩统计
    QLabel* staffName = nullptr;
    Grid* cxGrid5 = nullptr;      // the chosen staff member's customers
    QRadioButton* rBg = nullptr;  // 表格显示
    QRadioButton* rTb = nullptr;  // 图形显示
    QStackedWidget* performanceViews = nullptr;
    ChartPage* chart = nullptr;

    void showDocument();
    void showLines();
    void showGoodsHistory();
    void showCustomers();

protected:
    void resetFilters() override;
    void runPage(int index) override;

private:
    QString preset_;
    // The dialog's warehouse and kind hold until it is confirmed again; its customer until the
    // window is shown again.
    FilterAnswer filter_;
    int lastPage_ = -1;
};

}  // namespace jxc
