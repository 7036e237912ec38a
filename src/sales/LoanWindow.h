#pragma once
// 客户借货管理: goods lent to customers and still out, as loan lines with the take-back rows of the
// selected goods (借货列表), per customer (按客户显示) and per goods (按商品销售). Starts lending,
// taking back, turning a loan line into a sale and the advanced search; reprints a loan document
// (khjh) and prints its lists. The customer condition is the login state's current customer,
// which the lending, take-back, sale and search dialogs set as well.

#include "engine/sales/LoanQueries.h"
#include "ui/QueryWindow.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace jxc {

class Grid;
class PartnerPanel;

class LoanWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit LoanWindow(QWidget* parent = nullptr);
    // The customer the lists are searched for (empty: by the typed text).
    QString customerSn() const { return customerSn_; }

    QTabWidget* cxPage = nullptr;
    // 借货列表
    QPushButton* btn_Khjh = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Khhh = nullptr;
    QPushButton* btn_Jzxs = nullptr;
    QPushButton* btn_Gjcx = nullptr;
    QLineEdit* tKhName1 = nullptr;
    Grid* cxGrid1 = nullptr;  // loan lines (the base's grid)
    QLabel* khjh2Label = nullptr;
    Grid* cxGrid2 = nullptr;  // take-back rows of the selected goods
    // 按客户显示
    QWidget* cxTab2 = nullptr;
    PeriodBar* period2 = nullptr;
    QLineEdit* tKhName2 = nullptr;
    Grid* cxGrid3 = nullptr;
    QLabel* khjh4Label = nullptr;
    Grid* cxGrid4 = nullptr;
    // 按商品销售
    QWidget* cxTab3 = nullptr;
    PeriodBar* period3 = nullptr;
    QLineEdit* tKhName3 = nullptr;
    Grid* cxGrid5 = nullptr;
    QLabel* khjh6Label = nullptr;
    Grid* cxGrid6 = nullptr;
    // Customer panel (first two tabs)
    PartnerPanel* RzPanel_Kh = nullptr;
    QCheckBox* chkKhAll = nullptr;
    Grid* cxGridKh = nullptr;
    QPushButton* btnModi2 = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit2 = nullptr;

    void FormActivate() override;
    void runQuery() override;  // the visible tab's search
    void btnSearch1Click();
    void btnSearch2Click();
    void btnSearch3Click();
    void setKhjh2Value();
    void setKhjh4Value();
    void setKhjh6Value();
    void changeTab(int index);

    void btn_KhjhClick();
    void btn_KhhhClick();
    void btn_JzxsClick();
    void btn_GjcxClick();
    // Takes over what the advanced search dialog holds after it was confirmed.
    void applyAdvancedSearch();
    bool btn_ChaKanClick();
    void printList() override;

    void showKhPanel();
    void chooseCustomer();
    void chooseAllCustomers();
    void modifyCustomer();

    // The loan line selected on the first tab; 0 when the list is empty.
    qint64 selectedLoanLineId() const;
    QString warehouseCondition() const { return warehouseSn_; }
    QString staffCondition() const { return staffSn_; }
    bool includeReturned() const { return includeReturned_; }

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void clearConditions();
    // Shows the customer `name` in the showing tab's box (the first tab's unless the second shows)
    // and searches.
    void searchCustomer(const QString& name);
    // The tab's period, the advanced search's conditions and the customer: the chosen one, or the
    // typed text (全部客户 or nothing: every customer).
    loanquery::LoanFilter filterFor(PeriodBar* bar, const QString& typedCustomer) const;
    PeriodBar* currentPeriod() const;
    QString warehouseSn_, staffSn_;
    QString customerSn_;  // the customer chosen (empty: by the typed text)
    bool includeReturned_ = false;
    // The first tab's last search, shown again after a lending or a sale.
    std::optional<loanquery::LoanFilter> lastFilter1_;
    void reloadFirstTab();
};

}  // namespace jxc
