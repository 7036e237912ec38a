#pragma once
// What the statistics windows share: a query window whose views are tabs (grids and charts), each
// over the period above the tabs or over a period bar of its own, with a print layout per list;
// the column kinds of their grids, the class box with its tree, and the chart page with its
// bar/pie choice and its content list.

#include "datalayer/ChartPoints.h"
#include "engine/statistics/StatisticsCommon.h"
#include "ui/QueryWindow.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace jxc {

class Chart;
class CodeCombo;
class Report;
class GoodsClassTree;

namespace statcols {
GridColumn money(const char* field, const char* caption, bool sum = true);
// An amount of a document in a list of documents, never cut (cols::documentAmount).
GridColumn documentAmount(const char* field, const char* caption, bool sum = true);
GridColumn quantity(const char* field, const char* caption, bool sum = true);
GridColumn number(const char* field, const char* caption);  // shares and margins
// The first column with its caption and the row count in the footer ("品种合计：" ...).
GridColumn counted(const char* field, const char* caption, const char* footerCaption);
// A counted document number, never cut.
GridColumn countedNumber(const char* field, const char* caption, const char* footerCaption);
}  // namespace statcols

// A chart with 柱状显示 / 饼状显示 and an optional content list ("销售金额", "销售数量", "销售利润").
class ChartPage : public QWidget {
    Q_OBJECT
public:
    ChartPage(bool kindChoice, bool contentChoice, QWidget* parent = nullptr);
    Chart* chart = nullptr;
    QRadioButton* rZxt = nullptr;  // 柱状显示
    QRadioButton* rBzt = nullptr;  // 饼状显示
    QComboBox* comNr = nullptr;    // 显示内容
    bool alwaysPie = false;        // without the choice: a pie rather than bars
    bool everyCategory = false;    // days and months: every bar, no 其他
    // The value column the content list names: xsje, xssl or xslr (prefixed, e.g. "yy_").
    QString contentField(const QString& prefix = QString()) const;
    // Fills the chart: bars or a pie as chosen (or `kind`), top categories and one 其他.
    void show(const Rows& rows, const QString& labelField, const QString& valueField, const QString& title,
              const QString& axisTitle);
    // The same with the points read aside (chartPointsOf through the engine, keeping `categories()`).
    void show(const ChartPoints& points, const QString& title, const QString& axisTitle);
    // How many categories the chart keeps before its 其他 (0: every one).
    int categories() const;
signals:
    void choiceChanged();
};

// 商品类别: a read-only box; a click opens the class tree, 确定 takes the chosen class.
class ClassBox : public QWidget {
    Q_OBJECT
public:
    explicit ClassBox(QWidget* parent = nullptr);
    QLineEdit* box = nullptr;
    QString classSn() const { return classSn_; }  // empty: 所有类别
    void setClass(const QString& sn, const QString& name);
    void reset() { setClass(QString(), QStringLiteral("所有类别")); }
    void choose();  // the tree dialog
    bool eventFilter(QObject* watched, QEvent* event) override;
signals:
    void chosen();

private:
    QString classSn_;
};

class StatisticsWindow : public QueryWindow {
    Q_OBJECT
public:
    StatisticsWindow(QWidget* parent, const QString& periodCaption);

    QTabWidget* cxPage = nullptr;
    // A tab holding a grid (the first one is the base's grid); `layout` names the report template
    // (report/<layout>.html) its 打印 fills with the grid's rows.
    Grid* addGridPage(const QString& title, const QList<GridColumn>& columns, const QString& layout);
    // A tab of any content; `printed` the grid printed and exported from it (none: nothing).
    void addPage(QWidget* page, const QString& title, Grid* printed = nullptr, const QString& layout = QString());
    ChartPage* addChartPage(const QString& title, bool kindChoice, bool contentChoice);

    // Periods: every tab searches the period above the tabs unless it asks for its own bar, which
    // then stands in that place while the tab is shown (with its own date menu and search button).
    // `resetOnEntry`: the tab starts on this month each time it is shown.
    PeriodBar* addPagePeriod(int index, const QString& caption = QStringLiteral("查询日期："),
                             bool resetOnEntry = true);
    void sharePeriod(int index, int withIndex);  // the tab searches the period of another tab
    void noPeriod(int index);                    // the tab has a choice of its own (months)
    PeriodBar* periodOf(int index) const;        // nullptr: none
    PeriodBar* shownPeriod() const;

    // The period of the tab shown.
    stats::Period periodValue() const;
    Grid* shownGrid() const;
    void FormActivate() override;
    void runQuery() override;
    void exportList() override;
    // 打印: the preview of the tab's layout (a chart prints nothing).
    void printList() override;
    // Fills the print of the tab shown: its layout, the period (date1, date2), printTime, the line
    // count and the window's own variables, with the grid's rows; false when the tab prints nothing
    // or its layout cannot be read (with a message).
    virtual bool preparePrint(Report& report) const;

protected:
    // Resets the window's own filters as each showing does.
    virtual void resetFilters() {}
    // Runs the search of the tab shown.
    virtual void runPage(int index) = 0;
    // A tab is being shown (before its search): it sets up its own filters.
    virtual void enterPage(int /*index*/) {}
    // The window's own variables of the print of tab `index` (warehouse, title, goods ...) and
    // the order of its lines.
    virtual void printVariables(int /*index*/, Report& /*report*/, ReportLines& /*lines*/) const {}
    // While the window is built and while a showing resets it, tab changes search nothing.
    bool activating_ = true;

private:
    void showPeriodOf(int index);
    QList<Grid*> printed_;
    QStringList layouts_;
    QList<PeriodBar*> periods_;  // per tab
    QList<PeriodBar*> resetOnEntry_;
    PeriodBar* shownPeriod_ = nullptr;
};

// The warehouses behind "所有仓库" (code "-1"); the code of the choice, "" for all.
void fillAllWarehouses(CodeCombo* box);
QString chosenCode(const CodeCombo* box);
// An item on the grid's right-click menu exporting that grid to a workbook.
void addExportItem(Grid* grid, const QString& caption = QStringLiteral("导出为Excel(&E)"));
// A goods name or code box with its hint, "回车键开始查询": Return runs `search` (a box a picker
// takes the Return of has none).
QLineEdit* goodsBox(QWidget* parent, const std::function<void()>& search = {});

}  // namespace jxc
