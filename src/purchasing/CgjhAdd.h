#pragma once
// 增加商品(采购进货): gathers goods with price, quantity and serial numbers in the operator's
// scratch rows and adds them in one step to the receipt being entered (lineEditMode "1") or to
// the pending receipt chosen on the receipt window's second tab ("2").

#include "ui/JxcDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class Grid;

class TF_Cgjh_Add : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    Grid* cxGridGoods = nullptr;   // 商品清单
    Grid* cxGridRecent = nullptr;  // 最近进货
    Grid* cxGridChosen = nullptr;  // 所选商品 (the scratch rows)
    QLineEdit* tkey = nullptr;
    QCheckBox* chkCk = nullptr;
    QCheckBox* chkGhs = nullptr;
    QPushButton* btnSele = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate() override;
    void loadGoods();
    void loadChosen();
    void btnSeleClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();

protected:
    void reject() override;
    bool FormKeyDown(QKeyEvent* event) override;
};

}  // namespace jxc
