#pragma once
// 客户消费分析, a page of the customer account window: totals by customer type and by region, each as
// a table with the customers of the chosen group or as a bar chart, and the customers who have not
// bought for a number of days with their older rows.

#include "datalayer/Db.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace jxc {

class Chart;
class Grid;
class PeriodBar;

// 按客户类型统计 / 按所属地区统计.
class GroupAnalysisTab : public QWidget {
    Q_OBJECT
public:
    GroupAnalysisTab(bool byRegion, QWidget* parent);

    PeriodBar* period = nullptr;     // tdate61/tdate62 (tdate63/tdate64), btnMenu61, 统计 btnSearch61
    QComboBox* comGroup = nullptr;   // comKhtype61 / comZone: 所有类型 / 所有地区 first
    QRadioButton* rBg = nullptr;     // 表格显示 (checked)
    QRadioButton* rTx = nullptr;     // 图形显示
    QWidget* RzPanel_Tjb = nullptr;  // the tables
    Grid* totals = nullptr;          // cxGrid61View / cxGrid63View
    QLabel* lkhxx = nullptr;         // lkhxx / lKhZone
    Grid* breakdown = nullptr;       // cxGrid62View / cxGrid64View
    QWidget* RzPanel_Tjt = nullptr;  // the chart
    QComboBox* comNr = nullptr;      // 按销售金额显示 / 按销售数量显示 / 按销售利润显示
    Chart* chart = nullptr;          // DBChart61 / DBChart62

    // This month, every group, the table; then the search.
    void prepare();
    void search();
    void showBreakdown();
    void drawChart();
    void print();

private:
    bool byRegion_;
    Rows chartRows_;  // what the chart shows
};

// 客户流失分析.
class ChurnTab : public QWidget {
    Q_OBJECT
public:
    explicit ChurnTab(QWidget* parent);

    QLineEdit* tlsts = nullptr;  // days, at most 4 digits
    QPushButton* btnSearch63 = nullptr;
    Grid* customers = nullptr;  // cxGrid631View
    QLabel* lMsg = nullptr;
    Grid* rows = nullptr;  // cxGrid632View

    int days() const;
    void search();
    void showRows();
    void print();
};

class ConsumptionAnalysisPage : public QWidget {
    Q_OBJECT
public:
    explicit ConsumptionAnalysisPage(QWidget* parent);

    QPushButton* btn_Exit6 = nullptr;
    QPushButton* btn_Prin6 = nullptr;
    QPushButton* btn_Export6 = nullptr;
    QTabWidget* cxPage6 = nullptr;
    GroupAnalysisTab* cxTab61 = nullptr;  // 按客户类型统计
    GroupAnalysisTab* cxTab62 = nullptr;  // 按所属地区统计
    ChurnTab* cxTab63 = nullptr;          // 客户流失分析

    // The page brought up: the type analysis of this month.
    void prepare();

private:
    void subPageChanged(int index);
};

}  // namespace jxc
