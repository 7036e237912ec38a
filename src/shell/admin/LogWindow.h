#pragma once
// Operation log viewer: entries of a period and keyword; clearing for those with the right.

#include "ui/QueryWindow.h"

class QDateEdit;

class QLineEdit;
class QPushButton;

namespace jxc {

class LogWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit LogWindow(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QPushButton* btn_Dele = nullptr;
    // The period bar's controls under their window names.
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    Grid* cxGrid1 = nullptr;

    void FormActivate() override;
    void runQuery() override;
    void deleClick();
    // Sets both dates by a date-menu item (0 今天 ... 7 所有时间) and searches.
    void applyDateMenu(int item);
};

}  // namespace jxc
