#pragma once
// 添加维修费用及配件: one repair order for the customer chosen on the repair desk. The order is a
// draft of the WX kind: its number is reserved and its part lines are its own as they are picked
// (parts picker RepairPartsPicker, line dialog RepairPartDialog, both handed the draft); saving goes
// through the base's steps (repairOrderInput(), one question, postRepairOrder()) and closes, and the
// next showing starts a new order. Closing an order that was not saved always asks
// "当前单据还未保存，是否保存？". An order taken back after a crash is its own customer's, with its
// staff member, labour fee and note, whichever customer the desk handed over.

#include "engine/sales/RepairPosting.h"
#include "ui/DocumentWindow.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;

class RepairOrderWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit RepairOrderWindow(QWidget* parent = nullptr);

    QLabel* gldjh = nullptr;    // the order number
    QLabel* kh_name = nullptr;  // the customer's name
    CodeCombo* comUser = nullptr;
    QPushButton* btnUser = nullptr;
    QDoubleSpinBox* tpjfy = nullptr;  // 配件费用, the sum of the part lines
    QDoubleSpinBox* twxfy = nullptr;  // 维修费用
    QDoubleSpinBox* thjfy = nullptr;  // 合计金额
    QLineEdit* tnote = nullptr;
    Grid* cxGrid22 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // Opens a new order of the customer; an order taken back stays its own customer's.
    static void openFor(const QString& customerSn, const QString& customerName);
    QString customerSn() const { return customerSn_; }
    QString partnerSn() const override { return customerSn_; }
    // What the window shows, as repairOrderInput() takes it.
    RepairForm form() const;
    bool saved() const { return saved_; }

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // 保存(F5): true when the order was posted (the dialog then closes).
    bool btnOKClick();
    // Reloads the lines, the parts fee and the total; the line buttons show only with lines.
    void updateBottomJe();
    // 打印单据 (print) or 预览单据 (preview) with the template wxd; only while there are lines.
    bool printOrder(bool preview);

protected:
    void startDocument() override;
    // The header: the customer, staff member, note and labour fee.
    DraftHeader draftHeader() const override;
    // An order taken back shows its own customer (not the one handed over), staff member, note and
    // labour fee as typed.
    void showPartner(const QString& sn, const QString& name) override;
    void showDraftHeader(const DraftHeader& kept) override;
    void showNumber(const QString& number) override;
    void refreshLines() override { updateBottomJe(); }
    void checkInput() override;
    QString saveQuestion() const override;
    void post(const SaveAnswer& answer) override;
    // The dialog closes after the save: the next showing starts the next order, for its customer.
    void afterSave(const SaveAnswer& answer) override;
    // The dialog closes once it saved: its next showing starts the next order, for its customer.
    bool nextDocumentAfterSave() const override { return false; }
    bool hasUnsavedWork() const override { return !saved_; }

private:
    QString customerSn_;
    QString handedSn_;  // the customer the opener handed over (a new order's)
    QString handedName_;
    bool saved_ = false;
};

}  // namespace jxc
