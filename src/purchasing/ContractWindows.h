#pragma once
// 合同管理: the contracts of suppliers and customers as a three-level list (partner kind, partners
// with their contract counts, one partner's contracts), searched by name, a contract's file
// opened with the desktop's program; contracts added, changed and deleted through the contract
// service, partners through their own dialogs. ContractDialog / TF_Htgl_Modi register one contract.

#include "datalayer/Db.h"
#include "engine/purchasing/ContractService.h"
#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace jxc {

class CodeCombo;

class ContractWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit ContractWindow(QWidget* parent = nullptr);
    void FormActivate() override;

    QTreeWidget* listView_Ht = nullptr;
    QLabel* title = nullptr;
    QLabel* title2 = nullptr;
    QLabel* htsm = nullptr;
    QLabel* jbr = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Back = nullptr;
    QPushButton* btn_Search = nullptr;
    QPushButton* btn_Exit = nullptr;
    QWidget* searchPanel = nullptr;
    QLineEdit* tKey = nullptr;
    QComboBox* comFw = nullptr;
    QPushButton* btnSearch = nullptr;

    // "0", "gs"/"kh", "gs"/"kh" + partner code, "gsall"/"khall".
    QString position() const { return position_; }
    void showLevel0();
    void showLevel1(const QString& kind);
    void showLevel2(const QString& kind, const QString& partnerSn);
    void showSearchResult();
    void openItem();  // double click
    void itemClicked();
    void btnBackClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    // Selects the item whose caption is `text`; false when none.
    bool selectItem(const QString& text);

private:
    QString kindOf() const { return position_.left(2); }
    // An item per contract of `rows` (contractsOfPartner's columns), in a list of `kind`.
    void addContractItems(const Rows& rows, const QString& kind);
    QString position_ = QStringLiteral("0");
};

// 增加合同 (TF_Htgl_Add) / 修改合同 (TF_Htgl_Modi) of a supplier's or customer's contract.
class ContractDialog : public EditDialog {
    Q_OBJECT
public:
    explicit ContractDialog(bool modify, QWidget* parent = nullptr);
    // Shows 增加合同 of a contract of `partnerSn` (`htSn` empty) or 修改合同 of contract `htSn`;
    // `saved` runs when it saves.
    static void open(ContractSide side, const QString& partnerSn, const QString& htSn,
                     std::function<void()> saved = {});
    void FormActivate() override;

    QLineEdit* tname = nullptr;
    QLineEdit* tpath = nullptr;
    QPushButton* btnOpen = nullptr;
    CodeCombo* comUser = nullptr;
    QDateEdit* tdate = nullptr;

protected:
    // Adds or modifies the contract through the contract service (which copies its file); its key.
    QString save() override;

private:
    bool modify_;
    ContractSide side_ = ContractSide::Supplier;
    QString code_;  // the partner (add) or the contract (modify)
    std::function<void()> onSaved_;
};

}  // namespace jxc
