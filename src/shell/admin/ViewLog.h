#pragma once
// Operation log viewer: entries of a period and keyword; clearing for those with the right.

#include "ui/JxcDialog.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace jxc {

class DateMenu;
class Grid;

class TF_ViewLog : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);

    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QPushButton* btnMenu1 = nullptr;
    DateMenu* PopupMenu_Date = nullptr;
    QPushButton* btnSearch1 = nullptr;
    QLineEdit* tname = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    Grid* cxGrid1 = nullptr;

    void FormActivate() override;
    void search();
    void deleClick();
    // Sets both dates by a date-menu item (0 今天 ... 7 所有时间) and searches.
    void applyDateMenu(int item);
};

}  // namespace jxc
