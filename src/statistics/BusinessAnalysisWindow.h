#pragma once
// Business analysis (营业分析): one page of figures for a period and warehouse with links to the
// windows behind each section, the day rows and the month rows as tables or bar charts.

#include "engine/statistics/BusinessAnalysis.h"
#include "statistics/StatisticsWindow.h"

#include <QMap>

class QLabel;
class QSpinBox;
class QStackedWidget;

namespace jxc {

class BusinessAnalysisWindow : public StatisticsWindow {
    Q_OBJECT
public:
    enum Page { Overview, Daily, Monthly };
    explicit BusinessAnalysisWindow(QWidget* parent = nullptr);

    CodeCombo* comCk = nullptr;
    QPushButton* btnSearch11 = nullptr;  // 今日统计(F3)
    QLabel *date1 = nullptr, *date2 = nullptr, *date3 = nullptr, *week = nullptr;
    // The figure labels by name (cgds ... xsmll).
    QMap<QString, QLabel*> figures;
    // The section links by name (cgqk, xsqk, kcdbqk, bsbyqk, kczk, fkskqk, cwfx).
    QMap<QString, QPushButton*> links;
    QRadioButton *rBg2 = nullptr, *rTb2 = nullptr, *rBg3 = nullptr, *rTb3 = nullptr;
    QStackedWidget *daily = nullptr, *monthly = nullptr;
    PeriodBar* period2 = nullptr;  // tdate21 / tdate22 of 按日分析, shown above the tabs with it
    Grid* cxGrid1 = nullptr;
    Grid* cxGrid2 = nullptr;
    ChartPage* dailyChart = nullptr;
    ChartPage* monthlyChart = nullptr;
    QSpinBox *nian1 = nullptr, *yue1 = nullptr, *nian2 = nullptr, *yue2 = nullptr;

    void todayFigures();
    void openLink(const QString& name);
    // The overview prints its figures; the month rows print their months.
    bool preparePrint(Report& report) const override;

protected:
    void resetFilters() override;
    void runPage(int index) override;
    DatePeriod initialPeriod() const override { return DatePeriod::Today; }
    void enterPage(int index) override;
    void printVariables(int index, Report& report, ReportLines& lines) const override;

private:
    stats::BusinessFigures shown_;
};

}  // namespace jxc
