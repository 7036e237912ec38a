#pragma once
// The goods picker and line dialogs of the transfer (TransferGoodsPicker, StockTransferLineDialog,
// StockTransferLineEditor) and of the loss and overflow window (LossOverflowGoodsPicker, LossOverflowLineDialog,
// LossOverflowLineEditor). The picker lists the goods that have a stock row in the document's warehouse; each pick goes
// through the line dialog into the operator's scratch rows; 确定 copies them into the document's lines. The editor
// changes a scratch row or a line of the document; the opener says which (openOnLine). Each is opened on the
// opener's document (DocumentTarget: its draft, whose kind tells a loss from an overflow, and the warehouse the
// lines come from).

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"
#include "ui/LineDialog.h"

class QLineEdit;

namespace jxc {

class StockGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    StockGoodsPicker(bool transfer, QWidget* parent = nullptr);
    // The document the next showing adds lines to.
    void openFor(const DocumentTarget& target);
    void FormActivate() override;

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;

private:
    bool transfer_;
    DocumentTarget target_;
};

class TransferGoodsPicker : public StockGoodsPicker {
    Q_OBJECT
public:
    explicit TransferGoodsPicker(QWidget* parent = nullptr) : StockGoodsPicker(true, parent) {}
};

class LossOverflowGoodsPicker : public StockGoodsPicker {
    Q_OBJECT
public:
    explicit LossOverflowGoodsPicker(QWidget* parent = nullptr) : StockGoodsPicker(false, parent) {}
};

class StockLineDialog : public LineDialog {
    Q_OBJECT
public:
    // `editor`: changes an existing scratch row or document line instead of adding a scratch row.
    StockLineDialog(bool transfer, bool editor, const QString& caption, QWidget* parent = nullptr);
    void FormActivate() override;
    QLineEdit* tnote = nullptr;  // loss and overflow only

    // What the next showing opens on: a goods picked for a new line, with its stock in the
    // document's warehouse ...
    void openOnGoods(const DocumentTarget& target, const QString& goodsSn, const QString& stock);
    // ... or the line `id` to change: a picked scratch row, or a line of the document.
    void openOnLine(const DocumentTarget& target, qint64 id, bool documentLine);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    bool transfer_;
    bool editor_;
    bool documentLine_ = false;
    qlonglong rowId_ = 0;
    DocumentTarget target_;
    QString pickedGoods_;
    QString pickedStock_;
};

// Shows the line editor `className` on the line `id` (a picked scratch row or a document line).
void openStockLineEditor(const QString& className, const DocumentTarget& target, qint64 id, bool documentLine);

class StockTransferLineDialog : public StockLineDialog {
    Q_OBJECT
public:
    explicit StockTransferLineDialog(QWidget* parent = nullptr)
        : StockLineDialog(true, false, QStringLiteral("商品信息(库存调拨)"), parent) {}
};
class StockTransferLineEditor : public StockLineDialog {
    Q_OBJECT
public:
    explicit StockTransferLineEditor(QWidget* parent = nullptr)
        : StockLineDialog(true, true, QStringLiteral("商品信息"), parent) {}
};
class LossOverflowLineDialog : public StockLineDialog {
    Q_OBJECT
public:
    explicit LossOverflowLineDialog(QWidget* parent = nullptr)
        : StockLineDialog(false, false, QStringLiteral("商品信息(商品报损)"), parent) {}
};
class LossOverflowLineEditor : public StockLineDialog {
    Q_OBJECT
public:
    explicit LossOverflowLineEditor(QWidget* parent = nullptr)
        : StockLineDialog(false, true, QStringLiteral("商品信息"), parent) {}
};

}  // namespace jxc
