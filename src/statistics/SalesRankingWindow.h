#pragma once
// Sales ranking (商品销售排行): goods ranked by net quantity sold, within a class, one goods by
// customer type, region and customer, goods × customer pairs, and slow movers by turnover.

#include "statistics/StatisticsWindow.h"

namespace jxc {

class PickPanel;

class SalesRankingWindow : public StatisticsWindow {
    Q_OBJECT
public:
    enum Page { Ranking, RankingChart, ClassRanking, ByType, ByRegion, ByCustomer, Pairs, PairsChart, SlowMovers };
    explicit SalesRankingWindow(QWidget* parent = nullptr);

    QPushButton* btn_Jhck = nullptr;  // 进货参考
    QPushButton* btn_Thck = nullptr;  // 退货参考
    QLineEdit* tName = nullptr;       // 商品名称 (on the one-goods pages the exact code or name)
    QPushButton* btnGoodsSele = nullptr;
    PickPanel* RzPanel_Goods = nullptr;  // the goods list typing in 商品名称 drops down
    CodeCombo* comCk = nullptr;
    ClassBox* tsplb = nullptr;  // the class of 商品分类排行
    Grid* cxGrid1 = nullptr;
    ChartPage* chart1 = nullptr;
    Grid* cxGrid2 = nullptr;
    Grid* cxGrid31 = nullptr;
    Grid* cxGrid32 = nullptr;
    Grid* cxGrid33 = nullptr;
    Grid* cxGrid4 = nullptr;
    ChartPage* chart4 = nullptr;
    Grid* cxGrid5 = nullptr;

    // 该商品客户消费排行: the customers of the ranking's current goods.
    void customersOfCurrentGoods();
    // 添加到进货参考中 / 添加到退货参考中: the current goods of the list shown.
    void addToReference(bool purchase);

protected:
    void resetFilters() override;
    void runPage(int index) override;
    void printVariables(int index, Report& report, Rows& lines) const override;

private:
    // The goods last picked from the list: the one-goods pages print its code, name, unit and model.
    QStringList picked_ = QStringList(4);
};

}  // namespace jxc
