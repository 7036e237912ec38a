#pragma once
// 商品报损/报溢: the loss and overflow window. Tab 1 enters a loss or an overflow of one warehouse
// (lines valued at the goods' purchase price), confirms it in LossOverflowConfirmDialog and posts it at once;
// tab 2 is the query of saved documents. The document is a draft of kind BS (loss) or BY (overflow);
// 单据类型 switches the kind while the document has no lines.

#include "engine/stock/StockPosting.h"
#include "stock/StockDocumentWindow.h"
#include "ui/ChoiceDialog.h"

class QComboBox;

namespace jxc {

class LossOverflowWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit LossOverflowWindow(QWidget* parent = nullptr);

    QComboBox* comDjlx = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelRq = nullptr;

    // The kind of the document being entered (its draft's: BS a loss, BY an overflow).
    LossKind lossKind() const;
    // 单据类型 changed: 0 a loss, 1 an overflow. Switching to a kind first offers a document of it
    // that the operator left in a program that ended (at every switch, so that 否 never hides it).
    void chooseKind(int index);
    // A new document is a loss (the base offers a loss left; an overflow left is offered when the
    // user switches to 商品报溢).
    void FormActivate() override;

protected:
    Rows documentLines() const override;
    void startHeader() override;
    // What the window shows, as lossInput() takes it.
    LossForm form() const;
    void checkInput() override;
    // The confirmation (LossOverflowConfirmDialog), then "单据保存后不能修改！是否确认？".
    SaveAnswer askSave() override;
    void post(const SaveAnswer& answer) override;
    QString savedTip(const SaveAnswer& answer) const override;
    void fillReport(Report& report) override;

private:
    // The title and the date's caption of the kind.
    void showKind();
};

// 报损确认 / 报溢确认: the movements the document will post, from the operator's preview rows.
class LossOverflowConfirmDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit LossOverflowConfirmDialog(QWidget* parent = nullptr);
    // Opens TF_Bsby_Confirm on the document: its draft (the kind and the lines) and its warehouse.
    // True when confirmed.
    static bool ask(const DocumentDraft& draft, const QString& warehouseName);
    void FormActivate() override;
    QLabel* caption = nullptr;
    QLabel* ckname = nullptr;
    QLabel* zje = nullptr;
    Grid* cxGrid = nullptr;

protected:
    void confirm() override;
    void cancel() override;

private:
    const DocumentDraft* draft_ = nullptr;
    QString warehouseName_;
    bool confirmed_ = false;
};

}  // namespace jxc
