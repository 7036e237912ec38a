#pragma once
// The partner file cards, one class for both sides: 供货商管理 (TF_GhsZhgl) and 客户管理
// (TF_Khzhgl). One partner at a time, chosen in the drop-down partner list under the search box:
// its particulars and account totals, its documents (the query grid) with the goods of the focused
// one, its note and contact log (added, changed and deleted here), and its contracts (added,
// changed, opened and deleted here; the stored copy is deleted only inside its own folder).
// 供货商账务 / 客户账务 opens the account window on the partner.

#include "engine/accounts/AccountSide.h"
#include "ui/QueryWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace jxc {

class PickPanel;

class FileCardWindow : public QueryWindow {
    Q_OBJECT
public:
    FileCardWindow(acct::Side side, QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;          // typing drops the partner list down, narrowed
    PickPanel* RzPanel_Ghs1 = nullptr;  // the active partners (customer side: RzPanelKh)
    QPushButton* btnSearch = nullptr;   // 查询: shows the partner list
    QPushButton* btnGhsgl = nullptr;    // 供货商管理 / 客户管理
    QPushButton* btnZw = nullptr;       // 供货商账务 / 客户账务
    QPushButton* btnZw2 = nullptr;      // 查看账务情况 (once a partner is shown)
    QLabel* lname = nullptr;
    QLabel* llxr = nullptr;
    QLabel* ltele = nullptr;
    QLabel* laddress = nullptr;
    QLabel* ldue = nullptr;   // 我方应付 / 应收金额
    QLabel* lpaid = nullptr;  // 我方实付 / 实收金额
    QLabel* chae = nullptr;   // 未付金额 / 我方预支 / 客户预存
    QLabel* ldiff = nullptr;
    QTabWidget* cxPage = nullptr;
    Grid* cxGrid11 = nullptr;  // documents (the query grid)
    Grid* cxGrid12 = nullptr;  // goods of the focused document
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnSave = nullptr;
    Grid* cxGrid21 = nullptr;  // contact log
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    // The contracts: listView_Ht shows them as icons or a list, the grid in detail (and holds them).
    enum class ContractView { LargeIcons, SmallIcons, List, Details };
    QStackedWidget* contractViews = nullptr;
    QListWidget* listView_Ht = nullptr;
    Grid* contracts = nullptr;
    QLabel* title2 = nullptr;  // the clicked contract's name, date and handler
    QLabel* htsm = nullptr;
    QLabel* jbr = nullptr;
    QPushButton* btnLink = nullptr;  // 点击开始: the contract commands
    QMenu* PopupMenu_Tree = nullptr;

    void FormActivate() override;
    void runQuery() override;  // the partner's documents and totals
    // Shows the partner of the current row of the partner list.
    void choosePartner();
    void showGoods();
    void saveNote();
    void addContact();
    void modifyContact();
    void deleteContact();
    void showContract();
    void setContractView(ContractView view);
    void addContract();
    void modifyContract();
    void openContract();
    void deleteContract();
    void openAccount();
    void openPartnerList();
    QString partnerSn() const { return partnerSn_; }

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    const acct::AccountSide& side_;
    QString partnerSn_;
    void reloadPartners();
    void reloadContacts();
    void reloadContracts();
};

class SupplierFileCard : public FileCardWindow {
    Q_OBJECT
public:
    explicit SupplierFileCard(QWidget* parent = nullptr) : FileCardWindow(acct::Side::Supplier, parent) {}
};
class CustomerFileCard : public FileCardWindow {
    Q_OBJECT
public:
    explicit CustomerFileCard(QWidget* parent = nullptr) : FileCardWindow(acct::Side::Customer, parent) {}
};

}  // namespace jxc
