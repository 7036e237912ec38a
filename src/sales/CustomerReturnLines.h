#pragma once
// The return's line dialogs on the shared line-dialog base: CustomerReturnAddLineDialog stages a picked goods as
// a return line (the operator's scratch row, discount rate 1), showing the goods' sales (客户消费该商品记录),
// and CustomerReturnEditLineDialog changes a line of the return being entered or a staged one. A return line has
// no discount and asks no price or stock question: goods come back whatever the stock. Both are told
// the return they work for by their opener (its draft, warehouse and customer). A sale in the history
// gives the line its price and quantity, as in the sale's line dialog.

#include "ui/DocumentTarget.h"
#include "ui/LineDialog.h"

namespace jxc {

class CustomerReturnAddLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit CustomerReturnAddLineDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // Opens the dialog on a goods picked for the return `target` with the stock the picker showed
    // (empty: read it in the return's warehouse).
    static void open(const DocumentTarget& target, const QString& goodsSn, const QString& stockText);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    DocumentTarget target_;
    QString goodsSn_, stockText_;
};

class CustomerReturnEditLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit CustomerReturnEditLineDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // Opens the dialog on a staged row (`scratchRow`) or a line of the return `target` (its draft's).
    static void open(const DocumentTarget& target, bool scratchRow, qint64 rowId);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    DocumentTarget target_;
    bool scratchRow_ = false;
    qlonglong rowId_ = 0;
};

// The default return price of a goods: its retail price, or its last sale price when cs_xsdj is
// "1"; whether the price may be changed follows cs_xgdj.
double defaultReturnPrice(const QString& goodsSn);

}  // namespace jxc
