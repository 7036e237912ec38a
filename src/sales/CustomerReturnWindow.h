#pragma once
// 顾客退货: the customer return window. Tab 1 enters a return, an XT draft (customer, warehouse,
// date, staff, lines from the return goods picker, a whole sale or single sale lines handed over by
// the sales document query, the refund paid and its account) and posts it through the return
// service; tab 2 queries saved returns as documents, a goods summary or ledger rows.

#include "datalayer/Db.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "sales/SalesQueryWindow.h"
#include "sales/SalesSearchDialog.h"
#include "ui/ReturnWindow.h"

#include <functional>

#include <optional>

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

class CustomerReturnWindow : public ReturnWindow {
    Q_OBJECT
public:
    explicit CustomerReturnWindow(QWidget* parent = nullptr);

    // Entry tab (the rest from the base)
    QLabel* gldjh = nullptr;
    QLineEdit* tkh = nullptr;
    QLabel* lysje = nullptr;
    QDoubleSpinBox* tssje = nullptr;
    QWidget* RzPanel_Kh1 = nullptr;
    QLabel* urlYsje = nullptr;
    QLabel* urlSsje = nullptr;
    QLabel* urlWsje = nullptr;

    // Customer panel
    PartnerPanel* RzPanelKh = nullptr;
    QLineEdit* tkey = nullptr;
    Grid* gridKh = nullptr;
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;
    QPushButton* btnKhModi = nullptr;

    // Query tab
    PeriodBar* period = nullptr;
    QLineEdit* tchkKey = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Search = nullptr;
    QPushButton* btn_Exit = nullptr;
    QStackedWidget* views = nullptr;
    Grid* gridXsthd = nullptr;  // 单据表: headers
    QLabel* gname = nullptr;
    Grid* gridXsth2 = nullptr;      // lines of the selected header
    Grid* gridGoodsKhHZ = nullptr;  // 汇总表: per goods
    QLabel* gname2 = nullptr;
    Grid* gridGoodsXsth = nullptr;  // every return ledger row of the selected goods
    Grid* gridGoodsList = nullptr;  // 明细表: return ledger rows

    // The return's own customer: opening this window never changes another window's customer.
    QString customerSn() const { return customerSn_; }
    QString partnerSn() const override { return customerSn_; }
    // The sale a whole-sale return comes from (marked when the return is saved); "" otherwise.
    QString sourceSale() const { return sourceSale_; }

    void btnAddOldClick() override;
    void btnZdthClick() override;
    void btnModiClick() override;
    void btnDelClick() override;
    void showKhPanel();
    void chooseCustomer();
    void customerChosen(const QString& sn, const QString& name);
    void btnKhModiClick();
    void updateTotals();

    // Query tab
    void searchQuery();                      // 查询(F2), the radio buttons, the date menu
    void runQuery(const DocFilter& filter);  // also the advanced search
    DocFilter plainFilter() const;
    bool previewQueried();                           // 查看单据
    void openAdvancedSearch();                       // 高级查询
    void showQueryFor(const QString& customerText);  // 退货信息查询
    // Opens the window on its query tab searching for the customer (a document window's 退货信息查询).
    static bool showQueryOf(const QString& customerText);
    // The window holding the whole sale, or the sale line, in its return (a window not shown starts
    // one and is shown; one open already keeps it); false (nothing shown) when it cannot take it.
    // `taken` runs once the line is in, before the window shows.
    static bool openForWholeSale(const QString& saleNumber);
    static bool openForSaleLine(qint64 saleLineId, const std::function<void()>& taken = {});

    // Hand-over from the sales document query into this window's return. Both refuse (false,
    // message shown) while the return holds lines it cannot mix with them.
    // The whole sale `saleNumber` becomes the return: customer, warehouse, staff, amounts, lines.
    bool takeWholeSale(const QString& saleNumber);
    // One sale line (jxc_lsxssp id) is added to the return, for the sale's customer.
    bool takeSaleLine(qint64 saleLineId);
    // The two hand-overs, for the sales document query opened from here.
    SalesQueryWindow::ReturnTaker saleTaker();

    void refreshLines() override;
    void FormActivate() override;

protected:
    // A return taken back goes on against the sale it took whole (kept with its draft).
    void startDocument() override;
    // The header with the sale returned whole.
    DraftHeader draftHeader() const override;
    // A return taken back shows its customer (locked with its lines), staff, warehouse, note, refund
    // and account as typed.
    void showDraftHeader(const DraftHeader& kept) override;
    // What the window shows, as customerReturnInput() takes it.
    CustomerReturnForm form() const;
    // The input function and the quantities: too much back is refused before the question.
    void checkInput() override;
    void post(const SaveAnswer& answer) override;
    // With automatic printing on, the saved return prints from its stored lines.
    SavedPrint savedPrint(const SaveAnswer& answer) override;
    // The sale returned whole is the saved return's: the next one starts free.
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
    void showBalance();
    // The sale `saleNumber` (its header `h`) returned whole: its customer, warehouse, staff and note.
    void showWholeSale(const Rows& h, const QString& saleNumber);
    // Makes sure a return is started (the window may not have been shown yet) before a hand-over,
    // and that it may take lines for `customerSn`.
    bool prepareHandOver(const QString& customerSn);
    void fillReport(Report& report, const Rows& lines);
    DocFilter currentFilter() const;
    std::optional<DocFilter> advanced_;
    QString sourceSale_;
    QString customerSn_;
    std::optional<QString> queryPreset_;
    // A return taken back that kept no header (left by an older version) has its lines but not its
    // customer: the customer and warehouse stay free until a customer is chosen.
    bool chooseAgain_ = false;
    // The refund the user typed stays as the lines change; until then the proposal fills the box.
    bool refundTyped_ = false;
    bool proposingRefund_ = false;
};

}  // namespace jxc
