#pragma once
// Role list: add, modify and delete roles.

#include "ui/JxcDialog.h"

class QPushButton;

namespace jxc {

class Grid;

class TF_Role : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    Grid* cxGrid = nullptr;

    void FormActivate() override;
    void refresh();
    void addClick();
    void modiClick();
    void deleClick();
    bool selectRole(const QString& sn);
    QString currentSn() const;
};

}  // namespace jxc
