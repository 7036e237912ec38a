#pragma once
// Stock alarm StockAlarmWindow: goods below their minimum stock (or one warehouse's goods, lowest first)
// with the purchases and sales of the selected goods, the minimum-stock dialog MinimumStockDialog and
// the goods batch window GoodsBatchWindow.

#include "ui/EditDialog.h"
#include "ui/QueryWindow.h"

class QLabel;
class QLineEdit;

namespace jxc {

class CodeCombo;

class StockAlarmWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit StockAlarmWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override { btnCxClick(); }
    void printList() override;

    QLineEdit* tkey;
    CodeCombo* comCk;
    QPushButton *btnCx, *btnModi1, *btnJhck, *btnThck;
    QPushButton* btnKcpc;  // 库存批次: hidden, nothing shows it
    Grid* cxGrid1;         // the alarm list
    QLabel* khmsg;
    Grid* cxGrid2;  // the movement detail
    PeriodBar* detailPeriod;

    void btnCxClick();
    void btnSearch1Click();
    void btnModi1Click();
    void btnKcpcClick();

private:
    bool resetting_ = false;
};

class MinimumStockDialog : public EditDialog {
    Q_OBJECT
public:
    explicit MinimumStockDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QLabel *gsn, *gname, *ggname, *dwname, *colorname, *gkc, *gbz, *gzdkc;
    QLineEdit* tsl;

    // Opens TF_Kcbj_Modi on the goods above `opener`; `saved` follows a save.
    static void openFor(QWidget* opener, const QString& goodsSn, std::function<void()> saved);

protected:
    QString save() override;

private:
    QString goodsSn_;  // the goods whose minimum changes
    std::function<void()> saved_;
};

// The batch rows (jxc_tkc) of one goods in the warehouse chosen in the opener's list.
class GoodsBatchWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit GoodsBatchWindow(QWidget* parent = nullptr);
    // Shows the batches of the goods in the warehouse chosen in `warehouses` (its extra entry: all).
    static void openFor(QWidget* opener, const QString& goodsSn, const CodeCombo* warehouses);
    void FormActivate() override;

    QLabel *gsn, *gname, *dwname, *ggname, *ckname;

private:
    QString goodsSn_, warehouseSn_, warehouseName_;
};

}  // namespace jxc
