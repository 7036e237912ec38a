#pragma once
// Sales ranking (商品销售排行): goods ranked by net quantity sold, within a class, one goods by
// customer type, region and customer, goods × customer pairs, and slow movers by turnover.

#include "statistics/StatisticsWindow.h"

class QLabel;

namespace jxc {

class PickPanel;

class SalesRankingWindow : public StatisticsWindow {
    Q_OBJECT
public:
    enum Page { Ranking, RankingChart, ClassRanking, ByType, ByRegion, ByCustomer, Pairs, PairsChart, SlowMovers };
    explicit SalesRankingWindow(QWidget* parent = nullptr);

    QPushButton* btn_Jhck = nullptr;  // 进货参考
    QPushButton* btn_Thck = nullptr;  // 退货参考
    // Each tab's own goods box, pick button and warehouse, in its period bar: the list and its
    // chart (1), the class ranking (2), the one-goods pages (3, the exact code or name), the pairs
    // and their chart (4), the slow movers (5).
    QLineEdit* tName = nullptr;
    QPushButton* btnGoodsSele = nullptr;
    CodeCombo* comCk = nullptr;
    QLineEdit* tName2 = nullptr;
    QPushButton* btnGoodsSele2 = nullptr;
    CodeCombo* comCk2 = nullptr;
    QWidget* classRow = nullptr;  // 商品类别 of the class ranking, shown with it
    ClassBox* tsplb = nullptr;    // the class of 商品分类排行; kept while the window lives
    QLineEdit* tName3 = nullptr;
    QPushButton* btnGoodsSele3 = nullptr;
    QLabel* goodsInfo = nullptr;  // 商品编号 / 商品名称 / 单位 / 规格型号 of the goods picked for tab 3
    QLineEdit* tName4 = nullptr;
    QPushButton* btnGoodsSele4 = nullptr;
    QLineEdit* tName5 = nullptr;
    QPushButton* btnGoodsSele5 = nullptr;
    CodeCombo* comCk5 = nullptr;
    PickPanel* RzPanel_Goods = nullptr;  // the goods list a goods box drops down, for the tab shown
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

    // The goods box of the tab shown.
    QLineEdit* goodsBoxOf(int index) const;

protected:
    void resetFilters() override;
    void enterPage(int index) override;
    void runPage(int index) override;
    void printVariables(int index, Report& report, ReportLines& lines) const override;

private:
    // The goods picked for the one-goods pages: code, name, unit and model, shown and printed.
    QStringList picked_ = QStringList(4);
    void pickForOneGoods(int row);
    void showPicked();
    // The tabs that share their boxes count as one: 1 for the list and its chart, and so on.
    static int boxGroup(int index);
    int lastGroup_ = 1;
};

}  // namespace jxc
