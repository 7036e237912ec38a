#pragma once
// 维修管理, the after-sales repair desk. First tab 故障维修管理: the sales documents of a period
// (or, filtered, the customers without any document) with the repair orders of the selected
// row's customer below; 添加 opens a new repair order for that customer, 删除 deletes an order
// through deleteRepairOrder(). Second tab 维修记录查询: the repair orders of a period with the
// part lines of the selected one. The customer picker panel sets the customer filter of both
// tabs; the filter menu narrows the next search to 售后维修客户 or 维修业务客户.

#include "ui/QueryWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class PartnerPanel;

class RepairWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit RepairWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    // First tab: the base's period bar, grid (cxGrid11) and tools.
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Add = nullptr;    // 新增客户
    QPushButton* btn_GuoLv = nullptr;  // 客户过滤
    QLineEdit* tKhName1 = nullptr;
    QPushButton* btnKhSele = nullptr;
    QLineEdit* tdjh1 = nullptr;
    Grid* cxGrid11 = nullptr;
    QLabel* khname = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnTab2Chakan = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnPrin = nullptr;
    Grid* cxGrid12 = nullptr;
    // Second tab.
    QPushButton* btn_ChaKan2 = nullptr;
    QPushButton* btn_Exit2 = nullptr;
    QPushButton* btn_Prin2 = nullptr;
    QPushButton* btn_Export2 = nullptr;
    QPushButton* btn_Gulv2 = nullptr;
    PeriodBar* period2 = nullptr;
    QLineEdit* tKhName2 = nullptr;
    QPushButton* btnKhSele2 = nullptr;
    QLineEdit* tdjh2 = nullptr;
    QLabel* wxdbh = nullptr;
    Grid* cxGrid21 = nullptr;
    Grid* cxGrid22 = nullptr;
    // Customer picker panel.
    PartnerPanel* RzPanelKh = nullptr;  // the customer chooser
    QLineEdit* tkey = nullptr;
    Grid* cxGridKh = nullptr;
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;
    QPushButton* btnKhModi = nullptr;
    QPushButton* btnKhAdd = nullptr;

    // The customer filter of both tabs ("" all customers) and the filter of the next search.
    QString customerSn() const { return customerSn_; }
    QString customerFilterMode() const { return filterMode_; }

    void btnSearch1Click();
    void btnSearch2Click();
    void setWxd2();
    void setWxd4();
    // 售后维修客户 ("sh") or 维修业务客户 ("wx") on the active tab.
    void filterCustomers(const QString& mode);
    void showKhPanel();
    void btnKhOKClick();
    void btnKhModiClick();
    void customerChosen(const QString& sn, const QString& name);
    void addCustomer();
    // 添加: a new repair order for the customer of the selected sales row.
    void btnAddClick();
    // 删除: the selected repair order of the first tab; true when deleted.
    bool btnDeleClick();
    // Preview of the selected repair order (first tab's lower list or second tab's list).
    bool previewRepair(bool secondTab);
    // Preview of the selected sales document of the first tab.
    bool previewSale();
    bool printRepairList(bool secondTab);
    // 导出: the upper list of the active tab.
    void exportList() override;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void secondTabOpened();
    bool activating_ = false;
    QString customerSn_;
    QString filterMode_;
};

}  // namespace jxc
