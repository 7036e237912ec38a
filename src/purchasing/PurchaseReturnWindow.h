#pragma once
// 采购退货: the purchase return window. Tab 1 enters a return, a CT draft (supplier, warehouse,
// date, staff, lines from the goods picker or taken over from a receipt, amount refunded and its
// account) and posts it through the return service; tab 2 lists the saved returns of a period in
// three views and previews or prints them with the cgth template.

#include "datalayer/Db.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "ui/ReturnWindow.h"

#include <functional>

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace jxc {

class Grid;
class PartnerPanel;
class PeriodBar;
class Report;

class PurchaseReturnWindow : public ReturnWindow {
    Q_OBJECT
public:
    explicit PurchaseReturnWindow(QWidget* parent = nullptr);

    // Entry tab (the rest from the base)
    QLabel* jsn = nullptr;
    QLineEdit* tghs = nullptr;
    QWidget* RzPanel_Ghs1 = nullptr;
    QLabel* urlYfje = nullptr;
    QLabel* urlSfje = nullptr;
    QLabel* urlWfje = nullptr;
    QLabel* yfje = nullptr;
    QDoubleSpinBox* tsfje = nullptr;

    // Supplier chooser
    PartnerPanel* RzPanelGhs = nullptr;
    QLineEdit* tkey = nullptr;
    Grid* cxGridGhs = nullptr;
    QPushButton* btnGhsModi = nullptr;
    QPushButton* btnGhsOK = nullptr;
    QPushButton* btnGhsExit = nullptr;

    // Query tab
    PeriodBar* period = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QPushButton* btnMenu = nullptr;
    QLineEdit* tchkKey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Search = nullptr;
    QPushButton* btn_Exit = nullptr;
    QStackedWidget* panels = nullptr;
    Grid* cxGrid2 = nullptr;  // documents
    QLabel* gname = nullptr;
    Grid* cxGrid3 = nullptr;  // lines of the current document
    Grid* cxGrid4 = nullptr;  // summary per goods
    QLabel* gname2 = nullptr;
    Grid* cxGrid1 = nullptr;  // ledger rows of the current goods
    Grid* cxGrid5 = nullptr;  // detail

    // The lines were added, changed or deleted: list them again, the refund follows the total.
    void linesChanged();
    void refreshLines() override;

    void btnAddOldClick() override;
    void btnModiClick() override;
    void btnDelClick() override;
    void btnZdthClick() override;
    void showGhsPanel();
    void chooseSupplier();
    void supplierChosen(const QString& sn, const QString& name);
    // The supplier of the return being entered, and the receipt it was taken over from (empty
    // for a return of its own).
    QString supplierSn() const { return supplierSn_; }
    QString partnerSn() const override { return supplierSn_; }
    QString sourceReceipt() const { return sourceReceipt_; }
    void btnGhsModiClick();
    // Takes over the receipt's lines (all, or the receipt line `lineId`) into the return being
    // entered, which must have no lines yet; a window not shown starts its return first. False
    // (with the message shown) when the receipt cannot be returned.
    bool takeOverReceipt(const QString& receipt, qint64 lineId);
    // What hands a receipt (or its line) to this window's return: the purchase document query and
    // the supplier account window opened from here.
    std::function<bool(const QString& receipt, qint64 lineId)> receiptTaker();
    // The return window holding the receipt (or its line) as its return, shown unless it is open
    // already; false (with the message shown) when the receipt cannot be returned.
    static bool openForReceipt(const QString& receipt, qint64 lineId);
    void btnSearch2Click();  // the query tab's search, by the selected view
    void btnSearchClick();   // 高级查询
    bool btnChaKanClick();   // preview of the chosen saved return
    bool printList();

    // Filters of the advanced search (empty = all).
    QString warehouseFilter;
    QString operatorFilter;

protected:
    void startDocument() override;
    // The header with the receipt the return is taken from.
    DraftHeader draftHeader() const override;
    // A return taken back shows its supplier as chosen, locked with its lines.
    void showPartner(const QString& sn, const QString& name) override { supplierChosen(sn, name); }
    // What the window shows, as purchaseReturnInput() takes it.
    PurchaseReturnForm form() const;
    void checkInput() override;
    void post(const SaveAnswer& answer) override;
    // The receipt returned is the saved return's: the next one starts free.
    void afterSave(const SaveAnswer& answer) override;
    bool chooserKey(int key) override;
    void choosePartner() override;
    void fillEntryReport(Report& report) override;
    Rows documentsFound() override;
    Rows goodsFound() override;
    Rows ledgerFound() override;
    Rows linesOf(const QString& number) override;
    Rows goodsRowsOf(const QString& goodsSn) override;

private:
    // The receipt the return is taken from: its supplier (locked), warehouse, staff member and note.
    void showSource(const ReturnSource& src, bool whole);
    // The saved return `number`'s print, or (number "") the return being entered.
    void fillReport(Report& report, const QString& number, const QString& supplierSn);
    void queryTabActivation();
    ReturnSearch search() const;
    bool wholeReturn_ = false;
    // A return taken back that kept no header (left by an older version) has its lines but not its
    // supplier: the supplier stays free until one is chosen.
    bool chooseAgain_ = false;
    QString supplierSn_;
    QString sourceReceipt_;
};

}  // namespace jxc
