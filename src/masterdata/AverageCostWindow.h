#pragma once
// Average cost correction: the stock rows with their moving-average cost, and the dialog that
// overwrites the cost of one row.

#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace jxc {

class CodeCombo;

class AverageCostWindow : public ListWindow {
    Q_OBJECT
public:
    explicit AverageCostWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void search() override;
    void loadList() override { search(); }
    void modifyRecord() override;
    void printList() override;

    QLineEdit* tName;  // the search box
    CodeCombo* comCk;
    QCheckBox* chkZero;

private:
    bool filling_ = false;
};

class AverageCostEditor : public EditDialog {
    Q_OBJECT
public:
    explicit AverageCostEditor(QWidget* parent = nullptr);
    void FormActivate() override;

    // The stock row (jxc_kcsp id) whose cost is corrected, with what the dialog shows of it.
    void editRecord(int kcspId, const QString& goodsSn, const QString& goodsName, const QString& warehouseName,
                    const QString& currentCost) {
        kcspId_ = kcspId;
        goodsSn_ = goodsSn;
        goodsName_ = goodsName;
        warehouseName_ = warehouseName;
        currentCost_ = currentCost;
    }

    QLabel *gsn, *gname, *ckname, *cbj;
    QLineEdit* txdj;
    QPushButton* btnExit;

protected:
    QString save() override;  // returns the stock row's id

private:
    int kcspId_ = 0;
    QString goodsSn_, goodsName_, warehouseName_, currentCost_;
};

// The same dialog opened from the stock query, with its note on the cost.
class StockAverageCostDialog : public AverageCostEditor {
    Q_OBJECT
public:
    explicit StockAverageCostDialog(QWidget* parent = nullptr);
    QLabel *gkc, *gbz;
    QLineEdit* txjj;
};

}  // namespace jxc
