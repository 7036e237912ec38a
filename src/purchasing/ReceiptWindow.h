#pragma once
// 采购进货: the purchase receipt window. Tab 1 enters a receipt (supplier, warehouse, date, staff,
// lines by barcode or from the goods picker, paid amount and account) and saves it audited or
// pending through the receipt services; tab 2 lists the pending receipts for editing and audit.

#include "datalayer/Db.h"
#include "ui/DocumentForm.h"
#include "ui/DocumentWindow.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class PartnerPanel;

class ReceiptWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit ReceiptWindow(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    // Entry tab
    QLabel* jsn = nullptr;
    QLineEdit* tghs = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    CodeCombo* comCk = nullptr;
    QDateEdit* dateCg = nullptr;
    CodeCombo* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* LSN2 = nullptr;
    QLineEdit* tsn2 = nullptr;
    QLabel* yfje = nullptr;
    QLabel* lFlag = nullptr;
    QDoubleSpinBox* tsfje = nullptr;
    QWidget* RzPanel_Yhzh = nullptr;
    CodeCombo* comYhzh = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton* btnAddOld = nullptr;
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnInOut = nullptr;  // 导入、导出, kept hidden
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    QWidget* RzPanel_Tm = nullptr;
    QLineEdit* tSptm = nullptr;
    QWidget* RzPanel_Ghs1 = nullptr;
    QLabel* urlYfje = nullptr;
    QLabel* urlSfje = nullptr;
    QLabel* urlWfje = nullptr;
    QPushButton* btnDetail = nullptr;

    // Supplier panel
    PartnerPanel* RzPanelGhs = nullptr;
    QTabWidget* ghsPage = nullptr;
    Grid* gridGhs = nullptr;
    Grid* gridGhsLs = nullptr;
    QLineEdit* tkey = nullptr;
    QPushButton* btnGhsOK = nullptr;
    QPushButton* btnGhsExit = nullptr;

    // Pending tab
    QLineEdit* tGhsName = nullptr;
    QLineEdit* tchkKey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    Grid* cxGrid2 = nullptr;
    Grid* cxGrid3 = nullptr;
    QLabel* ghsname = nullptr;
    QPushButton* btnModiGoods2 = nullptr;
    QPushButton* btnDelGoods2 = nullptr;
    QPushButton* btnDelDj = nullptr;
    QPushButton* btnView2 = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnExit2 = nullptr;

    void btnOKClick();  // 保存(F5)
    void tSptmEnter();
    void btnAddOldClick();
    void btnAddNewClick();  // 新商品添加(F9)
    void showSupplierDetails();
    void btnModiClick();
    void btnDelClick();
    void showGhsPanel();
    void chooseSupplier();
    void supplierChosen(const QString& sn, const QString& name);
    void updateBottomJe();
    // Print (n copies after one print dialog) and preview of the receipt being entered.
    bool printDj(int copies);
    bool previewDj();
    void dateCgChanged();

    void btnSearch2Click();
    void loadPendingLines();
    void btnCheckClick();
    void btnDelDjClick();
    void btnDelGoods2Click();
    void btnModiGoods2Click();
    bool btnView2Click();
    QString currentPendingNumber() const;
    void refreshLines() override;

protected:
    void startDocument() override;
    void showNumber(const QString& number) override;
    QString checkBeforeSave() override;
    bool saveDocument() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void setLineButtons();
    void fillReport(class Report& report, const Rows& lines, double payable, double paid, const QString& date);
    LineTools tools_;
    PaymentBar pay_;
    AccountBar account_;
    bool activating_ = false;
};

}  // namespace jxc
