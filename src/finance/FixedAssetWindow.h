#pragma once
// 固定资产 (TF_Gdzc): the fixed-asset total with its opening amount and the movements of a period;
// 资产增加 (TF_Gdzc_Zj), 减少资产 (TF_Gdzc_Js) and 固定资产期初建账 (TF_Gdzc_Qc) post through the engine.

#include "finance/FinanceForms.h"
#include "ui/QueryWindow.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class FixedAssetWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit FixedAssetWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;
    void printList() override;

    QPushButton* btn_Zczj = nullptr;
    QPushButton* btn_Zcjs = nullptr;
    QPushButton* btn_Zcjz = nullptr;
    QLabel* gdzcze = nullptr;
    QLabel* qcje = nullptr;
    QString kind;  // the kind filter: "", 资产增加 or 资产减少

    void setQczcLabel();
    void btn_ZcjzClick();
    void showKind(const QString& k);
};

// 资产增加 / 减少资产.
class AssetMovementDialog : public FinanceDialog {
    Q_OBJECT
public:
    AssetMovementDialog(bool reduction, QWidget* parent);
    void FormActivate() override;

    QDoubleSpinBox* tfyje = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;

protected:
    QString save() override;

private:
    bool reduction_;
};

class AssetIncreaseDialog : public AssetMovementDialog {
    Q_OBJECT
public:
    explicit AssetIncreaseDialog(QWidget* parent = nullptr) : AssetMovementDialog(false, parent) {}
};

class AssetReductionDialog : public AssetMovementDialog {
    Q_OBJECT
public:
    explicit AssetReductionDialog(QWidget* parent = nullptr) : AssetMovementDialog(true, parent) {}
};

// 固定资产期初建账: the opening amount, once.
class AssetOpeningDialog : public FinanceDialog {
    Q_OBJECT
public:
    explicit AssetOpeningDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QDoubleSpinBox* tfyje = nullptr;

protected:
    QString save() override;
};

}  // namespace jxc
