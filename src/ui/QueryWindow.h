#pragma once
// The period bar and the one base of every query window.
//
// PeriodBar: a caption, two date boxes, the date menu (▼) and 查询(F2); the period ends at
// 23:59:59 of its last day for columns that may hold a date-time.
// QueryWindow: a tool strip (feature buttons, then 导出 / 打印 / 退出 as asked), the period bar, a
// filter row the window fills, the grid, and an optional chart below it. F2 runs the search;
// opening the window sets the initial period and searches. The window fills the grid in runQuery().

#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/JxcDialog.h"

#include <functional>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class PeriodBar : public QWidget {
    Q_OBJECT
public:
    PeriodBar(const QString& caption, std::function<void()> search, QWidget* parent = nullptr);

    QLabel* caption = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QPushButton* btnMenu = nullptr;   // ▼: the date menu
    DateMenu* menu = nullptr;
    QPushButton* btnSearch = nullptr; // 查询(F2)
    QHBoxLayout* row = nullptr;       // windows may add their own filters after the search button

    // Sets both boxes to the item's period (counted from the program's clock) without searching.
    void setPeriod(DatePeriod period);
    void setRange(const QDate& from, const QDate& to);
    QDate from() const;
    QDate to() const;
    QString fromText() const;     // yyyy-MM-dd
    QString toText() const;       // yyyy-MM-dd
    QString toEndText() const;    // yyyy-MM-dd 23:59:59
};

class QueryWindow : public JxcDialog {
    Q_OBJECT
public:
    enum Tool : unsigned { Export = 1, Print = 2, Exit = 4 };

    // `periodCaption` empty: no period bar. `tools`: the shared buttons of the strip.
    explicit QueryWindow(QWidget* parent = nullptr, const QString& periodCaption = QString(),
                         unsigned tools = Export | Print | Exit);

    void FormActivate() override;

    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    PeriodBar* period = nullptr;      // nullptr without a period
    Grid* grid = nullptr;
    QWidget* chart = nullptr;         // set by setChart()

    QWidget* queryPage = nullptr;     // strip, grid and chart; a window with tabs may move it into one
    QVBoxLayout* pageLayout = nullptr;
    QHBoxLayout* toolbarLayout = nullptr;
    QVBoxLayout* stripLayout = nullptr;  // rows of the strip: tools, period, the window's filters
    QVBoxLayout* mainLayout = nullptr;

    // A feature button before the shared ones.
    QPushButton* addToolButton(const QString& text, std::function<void()> action);
    // A row of the window's own filters under the period bar.
    QHBoxLayout* addFilterRow();
    // Puts a chart under the grid (the window fills it in runQuery()).
    void setChart(QWidget* chartWidget, int stretch = 1);

    // 查询 / F2: runQuery() with a progress and 取消 should it take a while (searchWithProgress).
    void search();
    virtual void runQuery() {}
    // The period set when the window opens (then it searches).
    virtual DatePeriod initialPeriod() const { return DatePeriod::ThisMonth; }
    virtual void exportList();
    virtual void printList();
    virtual QString listTitle() const { return windowTitle(); }
};

}  // namespace jxc
