#pragma once
// 暂存配置单据查询 (TF_Qtdjcx): the held configuration sheets of a period with their lines; a held
// sheet is previewed, exported, deleted, or posted as a retail sale with 装机提交.

#include "ui/QueryWindow.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jxc {

class Grid;

class HeldSheetQuery : public QueryWindow {
    Q_OBJECT
public:
    explicit HeldSheetQuery(QWidget* parent = nullptr);

    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Zjtj = nullptr;
    QPushButton* btn_Yulan = nullptr;
    QLineEdit* tMbName1 = nullptr;
    QLabel* lblDjh = nullptr;
    Grid* gridLines = nullptr;
    QMenu* popup = nullptr;

    void FormActivate() override;
    void runQuery() override;
    void showLines();
    QString currentNumber() const;
    void btn_DeleClick();
    void btn_ZjtjClick();
    void btn_YulanClick();
};

}  // namespace jxc
