#pragma once
// The partner account windows, one class for both sides: the supplier's TF_WlzwGhs
// (往来账务(供货商)) and the customer's TF_WlzwKh (往来账务(客户)). The page "所有单据" lists the
// partners' documents and vouchers of a period with the goods and payments of the focused one,
// and acts on it: pay or receive (the voucher), delete (the deletion dialog), export and print.

#include "engine/accounts/AccountSide.h"
#include "ui/QueryWindow.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace jxc {

class AnalysisTab;
class Chart;
class ConsumptionAnalysisPage;
class PickPanel;

class AccountWindow : public QueryWindow {
    Q_OBJECT
public:
    AccountWindow(acct::Side side, QWidget* parent = nullptr);

    const acct::AccountSide& side() const { return side_; }

    QLineEdit* tGhsName = nullptr;  // the partner box (both sides keep the supplier side's name)
    QPushButton* btnSearch2 = nullptr;
    QPushButton* btn_FuKuan = nullptr;  // 我方付款 / 我方收款
    QPushButton* btn_Dele = nullptr;    // 删除单据
    QPushButton* btn_ChaKan = nullptr;  // 查看单据: the document's print preview
    QPushButton* btn_GuoLv = nullptr;   // 数据过滤: the list by kind of document
    QPushButton* btn_Zdth = nullptr;    // 整单退货: the return window holding the whole document
    QRadioButton* rSortLx = nullptr;    // 按类型排序: by kind
    QRadioButton* rSortRq = nullptr;    // 按日期排序 (checked): newest first
    Grid* cxGrid1 = nullptr;            // all documents
    Grid* cxGrid11 = nullptr;           // goods of the focused document
    Grid* cxGrid12 = nullptr;           // payments of the focused document
    QLabel* Label4 = nullptr;           // the focused document
    QTabWidget* cxPage2 = nullptr;

    // The supplier side's tabs beside the documents: "供货商供货情况" and "供货商商品销售情况".
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    AnalysisTab* cxTab2 = nullptr;   // supplies: summary cxGrid21, list cxGrid22, box tghsname1;
                                     // customer side: consumption (客户消费情况表), box tKhName2
    QLabel* gname = nullptr;         // customer side: the goods whose documents are listed
    Grid* goodsDocuments = nullptr;  // customer side: cxGrid22, the documents of the focused goods
    // The customer side's page 2 views beside the summary (their group box stays hidden): the flow
    // list cxGrid23 is cxTab2->list; the monthly chart panel with its controls.
    QRadioButton* rTjt = nullptr;  // 月消费统计图
    QWidget* RzPanel_Tjt = nullptr;
    QRadioButton* rQxt = nullptr;  // 以曲线图显示
    QRadioButton* rZxt = nullptr;  // 以柱形图显示 (checked)
    QComboBox* comNr = nullptr;    // 销售总金额 / 销售总数量 / 销售总利润
    Chart* DBChart_Tjh = nullptr;
    // The customer side's page 3 客户退货情况表 is cxTab3 (tab hidden): summary cxGrid31, flow
    // cxGrid33 (cxTab3->list), and the returns of the focused goods.
    QLabel* gname3 = nullptr;
    Grid* goodsReturns = nullptr;  // cxGrid32
    ConsumptionAnalysisPage* analysisPage = nullptr;  // 客户消费分析 (tab hidden)
    AnalysisTab* cxTab3 = nullptr;   // sales of the supplier's goods: summary cxGrid31, box tGhsName3
    QString goodsKey3;               // the sales tab's goods keyword, cleared when the tab is entered
    AnalysisTab* cxTab4 = nullptr;   // 供货商账务: cxGrid41, box tGhsName42
    QCheckBox* chkQk = nullptr;      // 只显示我方存在欠款的供货商账务
    AnalysisTab* cxTab5 = nullptr;   // 我方付款明细 (tab button hidden): cxGrid4, box tGhsName4
    AnalysisTab* cxTab6 = nullptr;   // 供货商事件跟踪 (tab button hidden): cxGrid6, box tGhsName6

    // The partner pickers (both sides keep the supplier side's names): RzPanel_Ghs under the first
    // tab's box, with 查询全部… / 查询当前列表中的…; RzPanel_Ghs1 under the other tabs' boxes; both
    // with 修改(F9). btnGhsSele shows the first.
    PickPanel* RzPanel_Ghs = nullptr;
    PickPanel* RzPanel_Ghs1 = nullptr;
    QCheckBox* chkGhsAll = nullptr;
    QCheckBox* chkGhsCurr = nullptr;
    QPushButton* btnGhsSele = nullptr;
    // The account tab's jumps, hidden (nothing shows them): 采购明细 / 销售明细, 退货明细 and
    // 付款明细 / 回款明细 carry the tab's period and partner to the documents or the payments.
    QPushButton* btn_Xsmx = nullptr;
    QPushButton* btn_Thmx = nullptr;
    QPushButton* btn_Hkmx = nullptr;
    void jumpToDocuments(const QString& prefix);
    void jumpToPayments();

    // Opens the side's window searched for the partner named (the file cards, the documents);
    // with `payments` the page of payments (receipts) comes up searched for it instead.
    // `wholeReturn`: a whole-document return goes to it (the return window that opened this one)
    // and the window closes; without it the document goes to a return window of its own.
    using WholeReturn = std::function<bool(const QString& number)>;
    static void openFor(acct::Side side, const QString& name, bool payments = false, WholeReturn wholeReturn = {});

    void FormActivate() override;
    void runQuery() override;
    void showDetail();
    void payClick();
    void deleteClick();
    void viewClick();
    // Shows only the documents whose number starts with `prefix` (all for "").
    void filterKind(const QString& prefix);
    // Shows only the rows whose `field` is not 0: 欠款 (wfje) or 优惠 (yhje). Until the next search.
    void filterNonZero(const QString& field);
    void wholeReturnClick();
    QString listTitle() const override;
    // The first tab's list through its template: its period, the print time and the totals.
    void printList() override;
    void searchSupplies();    // 供货商供货情况
    void searchGoodsSales();  // 供货商商品销售情况
    void printSupplies();
    void printGoodsSales();
    void tabEntered(int index);
    void searchConsumption();  // 客户消费情况表
    void showGoodsDocuments();
    void drawMonthlyChart();
    void searchReturns();  // 客户退货情况表
    void showGoodsReturns();
    // 高级查询 of an analysis tab: the goods keyword dialog of the side.
    void goodsKeywordClick(AnalysisTab* tab);
    void printConsumption();
    void printReturns();
    void searchAccount();   // 供货商账务
    void searchPayments();  // 我方付款明细
    void searchEvents();    // 供货商事件跟踪
    void printAccount();
    void printPayments();
    void printEvents();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void presetPartner(const QString& name, bool payments, WholeReturn wholeReturn) {
        preset_ = name;
        presetPayments_ = payments;
        presetWholeReturn_ = std::move(wholeReturn);
    }
    const acct::AccountSide& side_;
    QString preset_;
    bool presetPayments_ = false;
    WholeReturn presetWholeReturn_, wholeReturn_;
    // The first tab's last search, read again in the other order; the list filter over it.
    QString searchKey_, searchFrom_, searchTo_;
    Rows documents_;
    QString kindPrefix_, nonZeroField_;
    void readDocuments();
    void showDocuments();
    void addFilterEntries(QMenu* menu, bool rightButton);
    bool activating_ = false;
    bool listing_ = false;            // the list is being filled: its detail is read once, after it
    bool paymentsRequested_ = false;  // the payments tab keeps the supplier it was handed
    void buildSupplierTabs();
    void buildCustomerTabs();
    void buildConsumptionViews();
    void buildReturnsPage();
    // A customer page brought up or searched (F2); false for the pages the shared code serves.
    bool customerPageEntered(QWidget* tab);
    bool searchCustomerPage();
    void buildLedgerTabs();  // account, payments or receipts, events
    void moveDocumentsIntoTab(const QString& caption);
    void buildPickers();  // AccountPickers.cpp
    void buildJumps();
    void reloadPickers();
    void hidePickers();
    void partnerPicked(PickPanel* panel, int row);
    void modifyPartner(PickPanel* panel, int row);
};

class SupplierAccountWindow : public AccountWindow {
    Q_OBJECT
public:
    explicit SupplierAccountWindow(QWidget* parent = nullptr) : AccountWindow(acct::Side::Supplier, parent) {}
};

class CustomerAccountWindow : public AccountWindow {
    Q_OBJECT
public:
    explicit CustomerAccountWindow(QWidget* parent = nullptr) : AccountWindow(acct::Side::Customer, parent) {}
};

// The names the account windows, vouchers and dialogs of a side are registered under.
struct AccountWindowNames {
    const char* account;             // TF_WlzwGhs
    const char* voucher;             // TF_WlzwGhs_FuKuan
    const char* choice;              // TF_WlzwGhs_FK1
    const char* deletion;            // TF_WlzwGhs_Dele
    const char* partnerDifference;   // TF_WlzwGhs_Fukuan_Chae
    const char* documentDifference;  // TF_Wlzwghs_Fukuan_Chae2
};
const AccountWindowNames& windowNames(acct::Side side);

void registerAccountsWindows();

}  // namespace jxc
