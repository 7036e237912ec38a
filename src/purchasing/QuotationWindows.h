#pragma once
// 报价管理: the shop's quotations to customers (我方报价) and the suppliers' quotations to the shop
// (供货商报价), one goods per row, searched by date, party and goods; added through the entry
// dialogs, their price changed, deleted, exported and printed. A customer quotation becomes a sale
// and a supplier quotation a purchase receipt through the target window's line dialog.

#include "engine/purchasing/QuotationService.h"
#include "ui/ChoiceDialog.h"
#include "ui/EditDialog.h"
#include "ui/GoodsPicker.h"
#include "ui/JxcDialog.h"
#include "ui/MoneyBox.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;

class QuotationWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit QuotationWindow(QWidget* parent = nullptr);
    void FormActivate() override;

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    // 我方报价
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QLineEdit* tname1 = nullptr;
    QLineEdit* tsp1 = nullptr;
    QPushButton* btnSele1 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Exit = nullptr;
    Grid* cxGrid1 = nullptr;
    QFrame* RzPanelKh = nullptr;
    QCheckBox* chkKhAll = nullptr;
    Grid* cxGridKh = nullptr;
    QPushButton* btnKhOk = nullptr;
    QPushButton* btnKhExit = nullptr;
    // 供货商报价
    QDateEdit* tdate21 = nullptr;
    QDateEdit* tdate22 = nullptr;
    QLineEdit* tname2 = nullptr;
    QLineEdit* tsp2 = nullptr;
    QPushButton* btnSele2 = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QPushButton* btn_Add2 = nullptr;
    QPushButton* btn_Modi2 = nullptr;
    QPushButton* btn_Dele2 = nullptr;
    QPushButton* btn_Export2 = nullptr;
    QPushButton* btn_Prin2 = nullptr;
    QPushButton* btn_Exit2 = nullptr;
    Grid* cxGrid2 = nullptr;
    QFrame* RzPanel_Ghs = nullptr;
    QCheckBox* chkGhsAll = nullptr;
    Grid* cxGridGhs = nullptr;
    QPushButton* btnGhs2OK = nullptr;
    QPushButton* btnGhs2Exit = nullptr;

    // Left by the advanced search for the next customer search.
    QString staffFilter;
    QString goodsFilter;

    void searchCustomerQuotes();
    void searchSupplierQuotes();
    void chooseCustomer();
    void chooseSupplier();
    void addQuote(QuotationSide side);
    void modifyQuote(QuotationSide side);
    void deleteQuote(QuotationSide side);
    bool printQuotes(QuotationSide side);
    void advancedSearch();
    void toSale();     // 销售(&Z)
    void toReceipt();  // 进货(&Z)
    void showSupplierTab();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

// 添加报价商品: goods picked with their quoted price for one customer (QuotationGoodsPicker) or one
// supplier (TF_Bjgl_Add2); 确定 stores one quotation per picked goods.
class QuotationGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit QuotationGoodsPicker(QuotationSide side, QWidget* parent = nullptr);
    void FormActivate() override;

    QLineEdit* tParty = nullptr;  // tKh / tGhs
    QPushButton* btnSearch = nullptr;
    CodeCombo* comUser = nullptr;  // customer quotations only
    QLineEdit* tnote = nullptr;
    QFrame* partyPanel = nullptr;  // RzPanelKh / RzPanel_Ghs
    Grid* partyGrid = nullptr;
    QPushButton* btnPartyOk = nullptr;
    QPushButton* btnPartyExit = nullptr;
    QString partySn;  // chosen in the chooser only

    void choosePartyRow();

protected:
    QString warehouseSn() const override { return QString(); }
    QString partnerSn() const override { return partySn; }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QuotationSide side_;
};

// 报价商品信息: the price of one picked goods (QuotationPriceDialog) or a stored quotation's new price
// (TF_Bjgl_Modi).
class QuotationPriceDialog : public EditDialog {
    Q_OBJECT
public:
    explicit QuotationPriceDialog(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* gjj = nullptr;
    QLabel* gsj = nullptr;
    QLabel* lBj = nullptr;
    MoneyBox* tgsj = nullptr;  // shows a loaded price whole; the service bounds it

    // What the modify dialog prices: a picked row, a customer quotation or a supplier quotation
    // of the goods, by id.
    enum class Row { Picked, CustomerQuotation, SupplierQuotation };
    // Shows TF_Bjgl_Sele for a goods being picked for quotations of the side.
    static void openPrice(QuotationSide side, const QString& goodsSn);
    // Shows TF_Bjgl_Modi on the row of the goods.
    static void openReprice(QuotationSide side, Row row, qint64 id, const QString& goodsSn);

protected:
    // Stores the price through the quotation service; the goods' code.
    QString save() override;

private:
    void price(QuotationSide side, Row row, qint64 id, const QString& goodsSn);
    bool modify_;
    Row row_ = Row::Picked;
    qint64 rowId_ = 0;
    QString goodsSn_;
};

// 我方报价高级查询: staff, goods and customer criteria for the next customer search; 确定(F5) hands
// them over, 退出(Esc) leaves.
class CustomerQuotationSearch : public ChoiceDialog {
    Q_OBJECT
public:
    explicit CustomerQuotationSearch(QWidget* parent = nullptr);
    void FormActivate() override;

    CodeCombo* comUser = nullptr;
    QLineEdit* tspxx = nullptr;
    QLineEdit* tKh = nullptr;
    QPushButton* btnSearch = nullptr;
    QFrame* RzPanel_Kh = nullptr;
    Grid* cxGridKh = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    void btnOkClick();
    // Whether the last opening ended with 确定.
    bool confirmed() const { return confirmed_; }

    struct Criteria {
        QString customer;  // as typed or chosen
        QString staffSn;   // "" for 所有报价人
        QString goods;     // trimmed
    };
    // Shows the dialog; its criteria once 确定 is pressed, nothing when it is left.
    static std::optional<Criteria> ask();

protected:
    void confirm() override;
    void cancel() override;

private:
    bool confirmed_ = false;
};

}  // namespace jxc
