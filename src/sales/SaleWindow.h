#pragma once
// 商品销售: the sales document window. Tab 1 enters a sale (customer, warehouse, date, staff, lines by
// barcode or from the goods picker, received amount and account) and saves it audited or pending
// through the sale services; tab 2 lists the pending sales for change, preview, deletion and audit.
// The window keeps its own customer: other windows that set the login state's customer do not
// change the sale being entered.

#include "datalayer/Db.h"
#include "engine/sales/SalePosting.h"
#include "ui/DocumentForm.h"
#include "ui/DocumentWindow.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace jxc {

class CodeCombo;
class Grid;
class PartnerPanel;
enum class CustomerView;
class Report;

class SaleWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit SaleWindow(QWidget* parent = nullptr);
    // A customer quotation turned into the next sale's line: the line dialog at the quoted price,
    // then this window; the line goes onto the sale being entered, or into the next one.
    static bool openForQuotation(const QString& goodsSn, qint64 quotationId);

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
    QLabel*& lysje = pay.due;
    QLabel*& lFlag = pay.flag;
    QDoubleSpinBox*& tssje = pay.paid;
    QWidget*& RzPanel_Kh1 = account.panel;
    QLabel*& urlYsje = account.due;
    QLabel*& urlSsje = account.paid;
    QLabel*& urlWsje = account.owed;
    QPushButton* btnKhInfo = nullptr;  // 详细信息
    QWidget*& RzPanel_Yhzh = pay.accountPanel;
    CodeCombo*& comYhzh = pay.account;
    QWidget*& RzPanel_Tm = barcode.panel;
    QLineEdit*& tSptm = barcode.box;
    Grid* cxGrid = nullptr;
    QPushButton*& btnAddOld = tools.add;
    QPushButton*& btnModi = tools.modify;
    QPushButton*& btnDel = tools.remove;
    QPushButton*& btnPrin = tools.print;
    QPushButton*& btnOK = tools.save;
    QPushButton*& btnCancel = tools.exit;
    QPushButton* btnAddNew = nullptr;  // 新商品添加(F9), hidden
    QPushButton* btnInOut = nullptr;   // 导入、导出, hidden
    QAction* actImportExcel = nullptr;
    QAction* actImportReceipt = nullptr;
    QAction* actExportExcel = nullptr;
    QAction* actHold = nullptr;    // 本单据数据暂存(挂单)(&Y)
    QAction* actRecall = nullptr;  // 取出暂存单据(解挂)(&Z)
    QAction* actBarcodePanel = nullptr;

    // Customer panel
    PartnerPanel* RzPanelKh = nullptr;
    Grid* gridKh = nullptr;

    // Pending tab
    QLineEdit*& tGhsName = pending_.partner;
    QLineEdit*& tchkKey = pending_.key;
    QPushButton*& btnSearch2 = pending_.search;
    Grid* cxGrid2 = nullptr;
    Grid* cxGrid3 = nullptr;
    QLabel* ghsname = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Check = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton*& btnSearchGhs = pending_.choosePartner;
    QFrame* RzPanel_Kh2 = nullptr;  // the customers to search the pending sales by
    Grid* cxGrid4 = nullptr;
    QCheckBox* chkAllKh = nullptr;     // 查询全部客户
    QCheckBox* chkListedKh = nullptr;  // 查询当前列表中的客户
    QPushButton* btnKh2OK = nullptr;
    QPushButton* btnKh2Exit = nullptr;
    QPushButton* btn_Exit = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnTab2Modi = nullptr;
    QPushButton* btnDele = nullptr;

    QString customerSn() const { return customerSn_; }
    QString partnerSn() const override { return customerSn_; }
    void setCustomer(const QString& sn, const QString& name);

    void btnOKClick();  // 保存(F5)
    void tSptmEnter();
    void btnAddOldClick();
    // The hidden imports of 导入、导出: each opens its dialog, then the lines and totals are shown anew.
    void importFromExcel();
    void importFromReceipt();
    void btnModiClick();
    void btnDelClick();
    void holdLines();
    void recallLines();
    void showKhPanel();
    void chooseCustomer();
    void customerChosen(const QString& sn, const QString& name);
    void addCustomer(bool takeIt);
    void modifyCustomer();
    void showCustomerCard();
    // Opens a customer window (accounts, sales query, returns) on the customer's name; the sale
    // being entered keeps its customer whatever that window does.
    void openForCustomer(CustomerView view, const QString& caption);
    void updateBottomJe();
    // Print (n copies after one print dialog) and preview of the sale being entered.
    bool printDj(int copies);
    bool previewDj();

    void btnSearch2Click();
    void showPendingCustomers();
    void choosePendingCustomer();
    void loadPendingLines();
    QString currentPendingNumber() const;
    void btnCheckClick();
    void btnDeleClick();        // 删除单据
    void btnDeleLineClick();    // 删除商品
    void btnTab2ModiClick();    // 修改商品
    void btnAddPendingClick();  // 新增商品
    bool btnChaKanClick();      // 查看单据
    bool printPendingList();
    void refreshLines() override;

protected:
    void startDocument() override;
    void showPartner(const QString& sn, const QString& name) override { customerChosen(sn, name); }
    void checkInput() override;
    SaveAnswer askSave() override;
    void post(const SaveAnswer& answer) override;
    SavedPrint savedPrint(const SaveAnswer& answer) override;
    // What the window shows, as saleInput() takes it (the save dialog's answers not yet in).
    SaleForm form() const;
    bool FormKeyDown(QKeyEvent* event) override;
    void reject() override;

private:
    void setLineButtons();
    void fillReport(Report& report, const Rows& lines, const QString& customer, double receivable, double received,
                    const QString& date);
    PendingSearch pending_;
    QString customerSn_;
};

}  // namespace jxc
