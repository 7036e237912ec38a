#pragma once
// Goods purchase statistics (商品采购统计): the period's purchase and return lines, summed per goods
// and per class, and a chart of the class amounts.

#include "statistics/StatisticsFilterDialog.h"
#include "statistics/StatisticsWindow.h"

#include <optional>

namespace jxc {

class GoodsPurchaseWindow : public StatisticsWindow {
    Q_OBJECT
public:
    explicit GoodsPurchaseWindow(QWidget* parent = nullptr);

    QPushButton* btn_Search1 = nullptr;  // 高级查找
    QPushButton* btn_ChaKan = nullptr;   // 查看单据
    ClassBox* tsplb = nullptr;
    QLineEdit* tName = nullptr;
    Grid* cxGrid1 = nullptr;         // 商品采购明细表
    Grid* cxGrid2 = nullptr;         // 商品采购汇总表
    Grid* cxGrid3 = nullptr;         // 商品采购分类统计表
    ChartPage* chartPage = nullptr;  // 商品采购额分类图表显示

    void showDocument();

protected:
    void resetFilters() override;
    void runPage(int index) override;

private:
    // The advanced filter holds for the next search only.
    std::optional<FilterAnswer> advanced_;
};

}  // namespace jxc
