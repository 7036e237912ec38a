#pragma once
// 采购单据查询: the posted purchase receipts of a period in three views (documents, summary per
// goods, detail), the receipt print, Excel export, and purchase returns started from a receipt:
// the whole receipt (整单退货) or one of its lines (退货), handed to the return window that opened
// this one, or else to the return window opened for it.
// PurchaseDocumentFilterDialog ("查找") collects the criteria of its detailed search and of the return
// window's advanced search; SupplierChooser picks its supplier.

#include "ui/PartnerPanel.h"
#include "ui/DocumentForm.h"
#include "ui/JxcDialog.h"
#include "ui/ChoiceDialog.h"
#include "ui/QueryWindow.h"

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace jxc {

class CodeCombo;
class Grid;
class PeriodBar;

class PurchaseDocumentQuery : public QueryWindow {
    Q_OBJECT
public:
    explicit PurchaseDocumentQuery(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override { btnSearch2Click(); }
    void exportList() override;  // the current view's list
    void printList() override;   // the current view's list with its period

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QPushButton* btnMenu = nullptr;
    QLineEdit* tchkKey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QPushButton* btn_ChaZhao = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Zdth = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QStackedWidget* panels = nullptr;
    Grid* cxGrid2 = nullptr;  // receipts
    QLabel* ghsname = nullptr;
    Grid* cxGrid3 = nullptr;  // lines of the current receipt
    Grid* cxGrid4 = nullptr;  // summary per goods
    QLabel* gname = nullptr;
    Grid* cxGrid1 = nullptr;  // ledger rows of the current goods
    Grid* cxGrid5 = nullptr;  // detail

    // Filters of the detailed search (empty = all).
    QString warehouseFilter;
    QString operatorFilter;

    void btnSearch2Click();
    void loadLines();
    void loadGoodsRows();
    void btnChaZhaoClick();
    // Preview of the chosen receipt, or its print when `direct`.
    bool showReceipt(bool direct = false);
    void btnZdthClick();  // whole-document return
    void btnRThClick();   // single-line return
    QString currentReceipt() const;
    // What takes a receipt (lineId 0) or one of its lines into the return being entered.
    using ReceiptTaker = std::function<bool(const QString& receipt, qint64 lineId)>;
    // Shows the window for the return window that opens it: while it is shown, a receipt or line
    // goes to `take`, and this window closes once it is taken. It searches for the supplier typed
    // there when `partner` is given.
    static bool openFromReturn(const std::optional<QString>& partner, ReceiptTaker take);
    // Whether the window is showing now.
    static bool isOpen();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Hands the receipt (or its line) to the return window; closes or opens it.
    void handOver(const QString& receipt, qint64 lineId);
    bool activating_ = false;
    ReceiptTaker take_;
    std::optional<QString> presetKey_;
};

// 查找: the criteria of the receipts' search (supplier, period, warehouse, operator); 查询(F5) hands
// them to the window, 退出(Esc) leaves its search as it was.
class PurchaseDocumentFilterDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit PurchaseDocumentFilterDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QLineEdit* tghs = nullptr;
    QPushButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comAdmin = nullptr;

    // Whether the last opening ended with 查询.
    bool confirmed() const { return confirmed_; }
    // Runs the search modally for a window's period and key box: with 查询 they take its period and
    // supplier text, `warehouseSn` and `operatorName` its warehouse and operator ("" for all), and
    // it returns true.
    static bool run(PeriodBar* period, QLineEdit* key, QString& warehouseSn, QString& operatorName);

protected:
    void confirm() override;
    void cancel() override;

private:
    bool confirmed_ = false;
    SearchCriteria criteria_;
};

class SupplierChooser : public PartnerChooserDialog {
    Q_OBJECT
public:
    explicit SupplierChooser(QWidget* parent = nullptr);
    // Shows the list; the supplier chosen goes into `box`.
    static void chooseInto(QLineEdit* box);
};

}  // namespace jxc
