#pragma once
// The goods picker of the lending window (增加借货商品) and its two line dialogs: 商品信息(商品借货)
// takes the quantity and serial numbers of a picked goods into the operator's scratch rows, 商品信息
// changes a scratch row or a line of the loan document.
// 确定 copies the scratch rows into the loan table under the lending window's number.

#include "ui/GoodsPicker.h"
#include "ui/LineDialog.h"

namespace jxc {

class LendingGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit LendingGoodsPicker(QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    void afterCommit() override;
};

class LoanLineDialog : public LineDialog {
    Q_OBJECT
public:
    LoanLineDialog(bool editor, const QString& caption, QWidget* parent = nullptr);
    void FormActivate() override;

    // A picked goods with the stock the picker showed: 商品信息(商品借货) adds it as a scratch row.
    static void openNew(const QString& goodsSn, const QString& stockText);
    // 商品信息 changes a scratch row or (`documentLine`) a line of the lending, of the goods.
    static void openEdit(bool documentLine, qint64 rowId, const QString& goodsSn);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    bool editor_;
    bool documentLine_ = false;
    qint64 rowId_ = 0;
    QString goodsSn_, stockText_;
};

class LendingAddLineDialog : public LoanLineDialog {
    Q_OBJECT
public:
    explicit LendingAddLineDialog(QWidget* parent = nullptr)
        : LoanLineDialog(false, QStringLiteral("商品信息(商品借货)"), parent) {}
};

class LendingEditLineDialog : public LoanLineDialog {
    Q_OBJECT
public:
    explicit LendingEditLineDialog(QWidget* parent = nullptr)
        : LoanLineDialog(true, QStringLiteral("商品信息"), parent) {}
};

}  // namespace jxc
