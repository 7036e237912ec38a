#pragma once
// 商品报损/报溢: the loss and overflow window. Tab 1 enters a loss or an overflow of one warehouse
// (lines valued at the goods' purchase price), confirms it in LossOverflowConfirmDialog and posts it at once;
// tab 2 is the query of saved documents.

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

    LossKind kind() const;
    void chooseKind(int index);

protected:
    Rows documentLines() const override;
    StockLineTarget lineTarget() const override;
    void startHeader() override;
    // What the window shows, as lossInput() takes it.
    LossForm form() const;
    bool saveDocument() override;
    void fillReport(Report& report) override;
};

// 报损确认 / 报溢确认: the movements the document will post, from the operator's preview rows.
class LossOverflowConfirmDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit LossOverflowConfirmDialog(QWidget* parent = nullptr);
    // Opens TF_Bsby_Confirm on the document: its kind, warehouse and number. True when confirmed.
    static bool ask(LossKind kind, const QString& warehouseName, const QString& number);
    void FormActivate() override;
    QLabel* caption = nullptr;
    QLabel* ckname = nullptr;
    QLabel* zje = nullptr;
    Grid* cxGrid = nullptr;

protected:
    void confirm() override;
    void cancel() override;

private:
    LossKind kind_ = LossKind::Loss;
    QString warehouseName_;
    QString number_;
    bool confirmed_ = false;
};

}  // namespace jxc
