#pragma once
// 财务报表管理 (TF_Cwbb): receivables and payables with the documents of one partner, the income
// statement of a period beside all time, the balance sheet at a day, and the financial charts.
// Everything shown is computed by the engine's report queries; nothing is written.

#include "engine/finance/FinancialReport.h"
#include "ui/JxcDialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace jxc {

class Chart;
class Grid;
class PeriodBar;

class FinancialReportWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit FinancialReportWindow(QWidget* parent = nullptr);
    void FormActivate() override;

    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    QTabWidget* cxPage = nullptr;
    // 应收应付表
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch1 = nullptr;
    Grid* cxGrid11View = nullptr;
    QLabel* ysyfmx = nullptr;
    PeriodBar* period1 = nullptr;  // tdate11, tdate12, btnMenu1, 查询 (btnCx)
    QComboBox* comGl = nullptr;
    QPushButton* btnDy = nullptr;
    Grid* cxGrid12View = nullptr;
    // 经营情况表
    PeriodBar* period2 = nullptr;  // tdate21, tdate22, btnMenu2, 查询(F2)
    Grid* cxGrid21View = nullptr;
    Grid* cxGrid22View = nullptr;
    // 资产负债表
    QDateEdit* tdate31 = nullptr;
    QLabel* zcfzr = nullptr;
    QPushButton* btnSearch3 = nullptr;
    Grid* cxGrid2View = nullptr;
    // 财务图表
    QTreeWidget* xmTreeView = nullptr;
    Chart* DBChart_Tjh = nullptr;
    QWidget* RzPanel_Tjt = nullptr;
    QSpinBox* nian1 = nullptr;
    QSpinBox* yue1 = nullptr;
    QSpinBox* nian2 = nullptr;
    QSpinBox* yue2 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    QRadioButton* rZxt = nullptr;
    QRadioButton* rQxt = nullptr;
    Chart* DBChart1 = nullptr;

    void partnerSearch();
    void documentSearch();
    void incomeStatementSearch();
    void balanceSheetSearch();
    void showDetail(int row);
    // The node of the chart tree: 0 收入类饼图, 1 支出类饼图, 2 按月的利润图, 3 按月的费用图.
    void chooseChart(int node);
    void monthlySearch();
    void print();
    void printDocuments();

private:
    void pageChanged(int page);
    void drawMonthly();
    bool initialising_ = false;
    finance::Statement income_;
    int chartNode_ = -1;
    Rows monthly_;
};

}  // namespace jxc
