/*
 * Declares the role list window, whose handlers all depend on the grid's current row; refresh()
 * reloads the grid, while selectRole() moves the current row and currentSn() reads its role
 * number.
 */
#pragma once
// Role list: add, modify and delete roles.

#include "ui/JxcDialog.h"

class QLabel;
class QPushButton;
class QTableView;

namespace jxc {

class TF_Role : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    QTableView* cxGrid = nullptr;
    QLabel* footer = nullptr;

    void FormActivate() override;
    void refresh();
    void addClick();
    void modiClick();
    void deleClick();
    bool selectRole(const QString& sn);
    QString currentSn() const;
};

}  // namespace jxc
