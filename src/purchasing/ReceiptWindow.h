#pragma once
// 采购进货: the purchase receipt window. Tab 1 enters a receipt (supplier, warehouse, date, staff,
// lines by barcode or from the goods picker, paid amount and account) and saves it audited or
// pending through the receipt services; tab 2 lists the pending receipts for editing and audit.

#include "datalayer/Db.h"
#include "engine/purchasing/ReceiptPosting.h"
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
    // A supplier quotation turned into the next receipt's line: the line dialog at the quoted price,
    // then this window; the line goes onto the receipt being entered, or starts the next one.
    static void openForQuotation(const QString& goodsSn, qint64 quotationId);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    // Entry tab
    QLabel*& jsn = tools.number;
    QLineEdit*& tghs = header.partner;
    QPushButton*& btnSeleGhs = header.choosePartner;
    CodeCombo*& comCk = header.warehouse;
    QDateEdit*& dateCg = header.date;
    CodeCombo*& comUser = header.staff;
    QPushButton*& btnUser = header.chooseStaff;
    QLineEdit*& tnote = header.note;
    QLabel*& LSN2 = header.externalLabel;
    QLineEdit*& tsn2 = header.external;
    QLabel*& yfje = pay.due;
    QLabel*& lFlag = pay.flag;
    QDoubleSpinBox*& tsfje = pay.paid;
    QWidget*& RzPanel_Yhzh = pay.accountPanel;
    CodeCombo*& comYhzh = pay.account;
    Grid* cxGrid = nullptr;
    QPushButton*& btnAddOld = tools.add;
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnInOut = nullptr;  // 导入、导出, kept hidden
    QPushButton*& btnModi = tools.modify;
    QPushButton*& btnDel = tools.remove;
    QPushButton*& btnPrin = tools.print;
    QPushButton*& btnSave = tools.save;
    QPushButton*& btnExit = tools.exit;
    QWidget*& RzPanel_Tm = barcode.panel;
    QLineEdit*& tSptm = barcode.box;
    QWidget*& RzPanel_Ghs1 = account.panel;
    QLabel*& urlYfje = account.due;
    QLabel*& urlSfje = account.paid;
    QLabel*& urlWfje = account.owed;
    QPushButton* btnDetail = nullptr;

    // Supplier panel
    PartnerPanel* RzPanelGhs = nullptr;
    Grid* gridGhs = nullptr;

    // Pending tab
    QLineEdit*& tGhsName = pending_.partner;
    QLineEdit*& tchkKey = pending_.key;
    QPushButton*& btnSearch2 = pending_.search;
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
    // The hidden 从Excel导入采购进货单: the import for this receipt, its lines shown anew after it.
    void importFromExcel();
    void showSupplierDetails();
    void btnModiClick();
    void btnDelClick();
    void showGhsPanel();
    void chooseSupplier();
    void supplierChosen(const QString& sn, const QString& name);
    // The supplier and the warehouse of the receipt being entered.
    QString supplierSn() const { return supplierSn_; }
    QString partnerSn() const override { return supplierSn_; }
    QString warehouseSn() const;
    void updateBottomJe();
    // Print (n copies after one print dialog) and preview of the receipt being entered.
    bool printDj(int copies);
    bool previewDj();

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
    void showPartner(const QString& sn, const QString& name) override { supplierChosen(sn, name); }
    void checkInput() override;
    SaveAnswer askSave() override;
    void post(const SaveAnswer& answer) override;
    QString savedTip(const SaveAnswer& answer) const override;
    SavedPrint savedPrint(const SaveAnswer& answer) override;
    // What the window shows, as receiptInput() takes it (the save dialog's answer not yet in).
    ReceiptForm form() const;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    // A quotation's line: onto the open receipt, or a new receipt draft the next showing resumes.
    bool takeQuotedLine(const DraftLine& line);
    void setLineButtons();
    void fillReport(class Report& report, const Rows& lines, double payable, double paid, const QString& date);
    PendingSearch pending_;
    QString supplierSn_;
};

}  // namespace jxc
