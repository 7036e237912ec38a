#pragma once
// One analysis tab of an account window: its own period, partner box and search, a summary grid
// (with `withList`, also a list grid chosen by the radio buttons "汇总表" / "流水表"), and the
// tab's tools.

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace jxc {

class Grid;
class PeriodBar;

class AnalysisTab : public QWidget {
    Q_OBJECT
public:
    AnalysisTab(const QString& partnerCaption, std::function<void()> search, QWidget* parent, bool withList = true);

    // A tool before the shared ones.
    QPushButton* addTool(const QString& text, std::function<void()> action);
    // A widget of the tab's own in the tool row, after the tools.
    void addToToolRow(QWidget* widget);

    PeriodBar* period = nullptr;
    QLineEdit* partnerBox = nullptr;  // hint "回车键开始查询"
    QRadioButton* rLsb = nullptr;     // 流水表 (with a list only)
    QRadioButton* rHzb = nullptr;     // 汇总表 (checked)
    QPushButton* btn_Exit = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    Grid* summary = nullptr;
    Grid* list = nullptr;  // nullptr without a list

    bool showsList() const;
    Grid* shown() const;

private:
    QStackedWidget* views_ = nullptr;
    QHBoxLayout* tools_ = nullptr;
};

}  // namespace jxc
