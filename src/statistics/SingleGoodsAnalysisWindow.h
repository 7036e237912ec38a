#pragma once
// Single-goods analysis (单品分析): one goods' net sales of this year, month and day with its shares,
// cost and margin, and a line chart of its quantity sold per day or per month.

#include "ui/QueryWindow.h"

class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace jxc {

class Chart;

class SingleGoodsAnalysisWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit SingleGoodsAnalysisWindow(QWidget* parent = nullptr);
    // Shows the analysis of the goods; never for the discount goods.
    static bool openFor(const QString& goodsSn, const QString& goodsName, QWidget* opener = nullptr);

    void FormActivate() override;
    void runQuery() override;

    QLabel* spmc = nullptr;
    QTabWidget* cxPage = nullptr;  // 表格显示 / 图表显示
    QRadioButton* rRfx = nullptr;  // 按日分析
    QRadioButton* rYfx = nullptr;  // 按月分析
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QSpinBox *nian1 = nullptr, *yue1 = nullptr, *nian2 = nullptr, *yue2 = nullptr;
    QWidget* RzPanel_Fx1 = nullptr;
    QWidget* RzPanel_Fx2 = nullptr;
    Chart* DBChart_Tjh = nullptr;

    QString goodsSn() const { return goodsSn_; }
    void showDaily();
    void showMonthly();

private:
    // The goods the next opening analyses (shown once its figures are read).
    void showGoods(const QString& goodsSn, const QString& goodsName);
    void prepareChartTab();
    void showDaily(const QDate& from, const QDate& to, bool chooseDays);
    void showMonthly(int fromYear, int fromMonth, int toYear, int toMonth);
    void keepChoice();
    QString goodsSn_;
    QString nextSn_, nextName_;  // the goods the next opening reads
    bool preparing_ = false;
};

}  // namespace jxc
