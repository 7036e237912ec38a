#pragma once
// Stock cost StockCostWindow: month by month stock, purchases, sales and profit, as a table or as a bar
// chart of the stock cost.

#include "engine/stock/StockQueries.h"
#include "ui/QueryWindow.h"

class QSpinBox;
class QTabWidget;

namespace jxc {

class Chart;
class CodeCombo;

class StockCostWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit StockCostWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;
    void printList() override;
    void exportList() override;

    QSpinBox *nian1, *yue1, *nian2, *yue2;
    CodeCombo* comCk;
    QPushButton* btnSearch;
    QTabWidget* cxPage;  // 表格显示 / 图形显示
    Chart* chart1;

    QString firstMonth() const;
    QString lastMonth() const;
    void setChartValue();

private:
    stockquery::Query query() const;
    bool activating_ = false;
    Rows lastTable_;  // what 打印 prints
};

}  // namespace jxc
