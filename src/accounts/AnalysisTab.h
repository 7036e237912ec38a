#pragma once
// One analysis tab of an account window: its own period, partner box and search, a summary grid
// (with `withList`, also a list grid; addView() adds more views), the radio buttons that choose
// the view in a group box of their own ("汇总表" / "流水表" ...), and the tab's tools. A goods
// keyword filters the rows the shown grid holds until the next search; prints and exports take
// every row the search found.

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace jxc {

class Grid;
class PeriodBar;

class AnalysisTab : public QWidget {
    Q_OBJECT
public:
    AnalysisTab(const QString& partnerCaption, std::function<void()> search, QWidget* parent, bool withList = true);

    // The tab's search as its own controls start it (查询, the date menu, Enter in the box, a view).
    void runSearch();

    // A tool before the shared ones.
    QPushButton* addTool(const QString& text, std::function<void()> action);
    // A widget of the tab's own in the tool row, after the tools.
    void addToToolRow(QWidget* widget);
    // One more view with its radio button after the others; choosing it shows the view and searches.
    QRadioButton* addView(const QString& caption, QWidget* view);

    PeriodBar* period = nullptr;
    QLineEdit* partnerBox = nullptr;  // hint "回车键开始查询"
    QWidget* viewGroup = nullptr;     // the view buttons (with a list only)
    QRadioButton* rLsb = nullptr;     // 流水表 (with a list only)
    QRadioButton* rHzb = nullptr;     // 汇总表 (checked)
    QPushButton* btn_Exit = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    Grid* summary = nullptr;
    QVBoxLayout* summaryPanel = nullptr;  // the summary's view: details go under the grid
    Grid* list = nullptr;                 // nullptr without a list

    bool showsList() const;
    // The grid of the view shown; nullptr for a view of another kind (a chart).
    Grid* shown() const;
    QWidget* shownView() const;
    void showView(QWidget* view);

    // Shows only the rows of the shown grid that hold `text` in one of `fields` ("" shows all).
    void filterShown(const QStringList& fields, const QString& text);
    // Every row again, as a new search starts.
    void clearFilter();
    // The print preview of every row of the grid, the keyword filter aside.
    void printAllRows(Grid* grid, const QString& title, const QStringList& headerLines, bool numbered = false);
    // What that preview shows.
    QString allRowsHtml(Grid* grid, const QString& title, const QStringList& headerLines, bool numbered = false);

signals:
    // A search of the tab is about to run.
    void searching();

private:
    QStackedWidget* views_ = nullptr;
    QHBoxLayout* tools_ = nullptr;
    QHBoxLayout* viewButtons_ = nullptr;
    std::function<void()> search_;
    Grid* filtered_ = nullptr;
    QString filterText_;
};

}  // namespace jxc
