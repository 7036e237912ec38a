#pragma once
// The query tab of the transfer window (库存调拨查询) and of the loss and overflow window
// (报损/报溢查询): saved documents of a date range in three views (单据表 with the lines of the
// chosen document, 汇总表 per goods with its lines, 明细表 per line), the advanced filters by
// warehouse and staff, the preview of one document and the list report of the view.

#include "engine/stock/StockDocumentQueries.h"
#include "ui/ChoiceDialog.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace jxc {

class CodeCombo;
class Grid;

class StockDocumentQuery : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Transfer, Loss };
    StockDocumentQuery(Mode mode, QWidget* parent = nullptr);

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QPushButton* btnMenu = nullptr;
    QComboBox* comType = nullptr;  // loss only: 商品报损 / 商品报溢
    QRadioButton* rDjb = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Export = nullptr;  // transfer only
    QPushButton* btn_Exit = nullptr;
    QStackedWidget* views = nullptr;
    Grid* gridDjb = nullptr;
    Grid* gridDjbLines = nullptr;
    Grid* gridHzb = nullptr;
    Grid* gridHzbLines = nullptr;
    Grid* gridMxb = nullptr;
    QLabel* ghsname = nullptr;
    QLabel* gname = nullptr;

    // Filters; empty means no condition.
    QString filterOut, filterIn, filterStaff;  // transfer
    QString filterCk;                          // loss and overflow
    bool stocktakingOnly = false;

    // The tab became the active page.
    void enter();
    void search();
    void refreshDetail();
    // Preview of the chosen document; false when there is none.
    bool preview();
    // 高级查询: the filter dialog, then its choices as the filters and a search.
    void advanced();
    void applyAdvanced();
    bool printList();
    Grid* currentList() const;

signals:
    void closeRequested();

private:
    bool loss() const { return mode_ == Mode::Loss; }
    bool overflow() const;
    void setLossColumns();
    stockdocs::DocFilter filter() const;
    LossKind lossKind() const;
    Mode mode_;
};

// 高级查询 of the two query tabs: warehouse(s) and staff, "所有..." first.
// What an advanced search chose: codes, empty for the "所有..." entries.
struct StockSearchChoice {
    QString warehouseSn;    // the out warehouse of a transfer
    QString inWarehouseSn;  // a transfer's in warehouse
    QString staffSn;
    bool stocktakingOnly = false;
};

class TransferSearchDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit TransferSearchDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    CodeCombo* comCk = nullptr;
    CodeCombo* comCk2 = nullptr;
    CodeCombo* comUser = nullptr;

    // Opens TF_Kcdb_Cx; false when it was cancelled.
    static bool ask();
    StockSearchChoice choice() const;

protected:
    void confirm() override;
    void cancel() override;

private:
    bool confirmed_ = false;
};

class LossOverflowSearchDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit LossOverflowSearchDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    QLabel* ckLabel = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comUser = nullptr;
    QCheckBox* chkPd = nullptr;

    // Opens TF_Bsby_Cx for losses or overflows; false when it was cancelled.
    static bool ask(bool overflow);
    StockSearchChoice choice() const;

protected:
    void confirm() override;
    void cancel() override;

private:
    void setKind(bool overflow);
    bool confirmed_ = false;
};

}  // namespace jxc
