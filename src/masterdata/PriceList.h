#pragma once
// The five named selling prices of one goods, and the editor of one level. The opener hands
// over the goods code and where the chosen price goes.

#include "ui/JxcDialog.h"

#include <functional>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class Grid;

class TF_Spxxgl_Price : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Price(QWidget* parent = nullptr);
    void FormActivate() override;

    QString goodsSn;                      // set by the opener
    std::function<void(double)> deliver;  // set by the opener: receives the chosen price

    QPushButton* btn_Modi;
    QPushButton* btn_Exit;
    QPushButton* btnOK;
    Grid* grid;

    void reload();
    void btnOKClick();
    void btnModiClick();
};

class TF_Spxxgl_Price_Modi : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Price_Modi(QWidget* parent = nullptr);
    void FormActivate() override;
    void btnSaveClick();

    int levelId = 0;  // set by the opener
    QString levelName;
    double levelPrice = 0;

    QLineEdit* tname;
    QDoubleSpinBox* tprice;
    QPushButton* btnSave;
    QPushButton* btnExit;

signals:
    void saved();
};

}  // namespace jxc
