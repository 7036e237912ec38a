#pragma once
// 新增借货: one loan document, a draft of entryKind(EntryKind::Lending). The lines are stored in the
// loan table as they are picked (jh_flag 'j'), under the document's JH number, which the draft
// holds; saving completes them with customer, warehouse, staff and note and takes the goods out of
// stock (postLoan of the draft). The window keeps its own customer, so a window opened from the
// customer menu cannot change the customer a later save stores.

#include "engine/sales/LoanPosting.h"
#include "ui/DocumentForm.h"
#include "ui/DocumentWindow.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;
class PartnerPanel;
class Report;

class LendingWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit LendingWindow(QWidget* parent = nullptr);

    QLabel* gldjh = nullptr;
    QLineEdit*& tkh = header.partner;
    QPushButton*& btnSeleGhs = header.choosePartner;
    CodeCombo*& comCk = header.warehouse;
    CodeCombo*& comUser = header.staff;
    QPushButton*& btnUser = header.chooseStaff;
    QDateEdit*& dateCg = header.date;
    QLineEdit*& tnote = header.note;
    Grid* cxGrid = nullptr;  // the document's lines (Q_Jhadd)
    QPushButton*& btnAddOld = tools.add;
    QPushButton*& btnModi = tools.modify;
    QPushButton*& btnDel = tools.remove;
    QPushButton*& btnPrin = tools.print;
    QPushButton*& btnOK = tools.save;
    QPushButton*& btnCancel = tools.exit;
    PartnerPanel* RzPanelKh = nullptr;  // the customers to choose from
    // Account panel of the chosen customer
    QWidget*& RzPanel_Kh1 = account.panel;
    QLabel*& urlYsje = account.due;
    QLabel*& urlSsje = account.paid;
    QLabel*& urlWsje = account.owed;
    QPushButton* btnDetail = nullptr;

    QString customerSn() const { return customerSn_; }
    QString partnerSn() const override { return customerSn_; }
    // What the window shows, as loanInput() takes it.
    LoanForm form() const;

    void btnAddOldClick();
    void btnModiClick();
    void btnDelClick();
    void showKhPanel();
    void chooseCustomer();  // the panel's current customer
    void customerChosen(const QString& sn, const QString& name);
    bool printDj();
    bool previewDj();
    void refreshLines() override;
    void setButtons();

protected:
    void startDocument() override;
    void showPartner(const QString& sn, const QString& name) override { customerChosen(sn, name); }
    void showNumber(const QString& number) override;
    // The save: the input check, "数据保存后不能再修改，是否确认保存！", the posting of the draft
    // and "信息保存成功！".
    void checkInput() override;
    QString saveQuestion() const override;
    void post(const SaveAnswer& answer) override;
    QString savedTip(const SaveAnswer& answer) const override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void fillReport(Report& report);
    // Prints `copies` (after one print dialog) or, for 0, previews the document.
    bool printOrPreview(int copies);
    QString customerSn_;
};

}  // namespace jxc
