#pragma once
// The goods picker of the lending window (增加借货商品) and its two line dialogs: 商品信息(商品借货)
// takes the quantity and serial numbers of a picked goods into the operator's scratch rows, 商品信息
// changes a scratch row or a line of the loan document.
// 确定 copies the scratch rows into the loan table as lines of the lending its opener handed over.

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"
#include "ui/LineDialog.h"

#include <functional>

namespace jxc {

class LendingGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit LendingGoodsPicker(QWidget* parent = nullptr);
    // Opens the picker for the lending `target` (its draft and warehouse); `added` runs once the
    // chosen goods are its lines.
    static void openFor(const DocumentTarget& target, std::function<void()> added);

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    void afterCommit() override;

private:
    DocumentTarget target_;
    std::function<void()> added_;
};

class LoanLineDialog : public LineDialog {
    Q_OBJECT
public:
    LoanLineDialog(bool editor, const QString& caption, QWidget* parent = nullptr);
    void FormActivate() override;

    // A picked goods with the stock the picker showed: 商品信息(商品借货) adds it as a scratch row.
    static void openNew(const QString& goodsSn, const QString& stockText);
    // 商品信息 changes a scratch row or (`documentLine`) a line of the lending `target`, of the goods;
    // the stock shown is the target's warehouse's.
    static void openEdit(const DocumentTarget& target, bool documentLine, qint64 rowId, const QString& goodsSn);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    bool editor_;
    DocumentTarget target_;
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
