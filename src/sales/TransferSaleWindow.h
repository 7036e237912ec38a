#pragma once
// 调货销售: the transfer-sale window. Tab 1 enters a transfer sale (customer, warehouse, date, staff,
// lines with their supplier and transfer price from the picker, the line dialogs or the barcode
// box, received amount and account) as a draft of entryKind(EntryKind::TransferSale) and posts it
// through the transfer-sale service, which books one fully paid receipt per supplier and the sale
// without moving stock. Its picker and line dialogs are handed the document (target()). Tab 2 lists
// the saved transfer sales as documents, a goods summary or lines, shows them as documents and
// deletes one with its receipts through the service.

#include "datalayer/Db.h"
#include "engine/sales/TransferSalePosting.h"
#include "ui/DocumentForm.h"
#include "ui/DocumentWindow.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class PartnerPanel;
class PeriodBar;

class TransferSaleWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit TransferSaleWindow(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    // Entry tab
    QLabel*& gldjh = tools.number;
    QLineEdit*& tkh = header.partner;
    QPushButton*& btnSeleGhs = header.choosePartner;
    CodeCombo*& comCk = header.warehouse;
    QDateEdit*& dateCg = header.date;
    CodeCombo*& comUser = header.staff;
    QPushButton*& btnUser = header.chooseStaff;
    QLabel*& LSN2 = header.externalLabel;
    QLineEdit*& tsn2 = header.external;
    QLineEdit*& tnote = header.note;
    QPushButton*& btnDjbz = header.chooseNote;  // the note picker
    QLabel*& lysje = pay.due;
    QLabel*& lFlag = pay.flag;
    QDoubleSpinBox*& tssje = pay.paid;
    QWidget*& RzPanel_Yhzh = pay.accountPanel;
    CodeCombo*& comYhzh = pay.account;
    QWidget*& RzPanel_Kh1 = account.panel;
    QLabel*& urlYsje = account.due;
    QLabel*& urlSsje = account.paid;
    QLabel*& urlWsje = account.owed;
    QPushButton* btnKhInfo = nullptr;
    QWidget*& RzPanel_Tm = barcode.panel;
    QLineEdit*& tSptm = barcode.box;
    PartnerPanel* RzPanelKh = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton*& btnAddOld = tools.add;
    QPushButton*& btnModi = tools.modify;
    QPushButton*& btnDel = tools.remove;
    QPushButton*& btnPrin = tools.print;
    QPushButton*& btnOK = tools.save;
    QPushButton*& btnCancel = tools.exit;

    // Query tab
    PeriodBar* period = nullptr;
    QLineEdit* tchkKey = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;
    QStackedWidget* views = nullptr;
    Grid* cxGrid2 = nullptr;  // 单据表: transfer-sale headers
    QLabel* gname = nullptr;
    Grid* cxGrid3 = nullptr;  // lines of the selected header
    Grid* cxGrid4 = nullptr;  // 汇总表: per goods
    QLabel* gname2 = nullptr;
    Grid* cxGrid5 = nullptr;  // transfer lines of the selected goods
    Grid* cxGrid6 = nullptr;  // 明细表: transfer lines

    QString customerSn() const { return customerSn_; }
    QString partnerSn() const override { return customerSn_; }
    // What the window shows, as transferSaleInput() takes it (the difference dialog's answers not yet in).
    TransferSaleForm form() const;
    void setCustomer(const QString& sn, const QString& name);

    void btnOKClick();  // 保存(F5), or takes the customer of the panel
    void btnAddOldClick();
    void btnModiClick();
    void btnDelClick();
    void tSptmEnter();
    void showKhPanel();
    void customerChosen(const QString& sn, const QString& name);
    void updateBottomJe();
    // 打印销售单 (n copies after one print dialog) and 预览销售单 of the sale being entered.
    bool printDj(int copies);
    bool previewDj();
    // 打印调货销售单 / 打印调货单 of the sale being entered.
    bool previewTransferSale();
    bool previewTransfer();

    // Query tab
    void searchQuery();  // 查询(F2), the radio buttons, the date menu
    void loadHeaderLines();
    void loadGoodsLines();
    // The document of the showing view's current row; "" when its list is empty.
    QString currentQueryNumber() const;
    Grid* currentQueryGrid() const;  // the query view's grid with a current row, or null
    bool viewSale();          // 销售单据
    bool viewTransferSale();  // 调货销售单
    bool viewTransfer();      // 调货单
    bool exportQuery();
    void deleteQueried();  // 删除单据

    void refreshLines() override;

protected:
    void startDocument() override;
    void showPartner(const QString& sn, const QString& name) override { customerChosen(sn, name); }
    // The save: the input check, the difference dialog (when received and receivable differ; its
    // cancel does not stop the save) and the confirm question, the posting of the draft, the
    // automatic print of the sale.
    void checkInput() override;
    SaveAnswer askSave() override;
    void post(const SaveAnswer& answer) override;
    SavedPrint savedPrint(const SaveAnswer& answer) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void setLineButtons();
    void showCustomerCard();
    bool showSaleOf(const QString& number, bool print, int copies);
    bool showTransferOf(const QString& number, bool withSale);
    QString customerSn_;
};

}  // namespace jxc
