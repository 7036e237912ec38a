#pragma once
// The goods keyword of an account window's analysis tabs, one dialog for both sides: the
// supplier's TF_WlzwGhs_GhsGh (供货商供货情况高级查询) and the customer's TF_WlzwKh_Cx
// (客户消费情况高级查询). It shows the tab's period and partner and asks for the goods text; 确定
// hands the trimmed text to the tab, 取消 leaves the tab as it is.

#include "engine/accounts/AccountSide.h"
#include "ui/SearchDialog.h"

#include <functional>

class QLabel;

namespace jxc {

class GoodsKeywordDialog : public SearchDialog {
    Q_OBJECT
public:
    explicit GoodsKeywordDialog(acct::Side side, QWidget* parent = nullptr);

    // Shows the side's dialog over the tab with its period and partner; `confirmed` gets the
    // trimmed goods text once 确定 is pressed.
    static void ask(acct::Side side, const QString& period, const QString& partner,
                    std::function<void(const QString& keyword)> confirmed);

    QLabel* LCxsj = nullptr;     // the period, "from 至 to"
    QLabel* LGhsName = nullptr;  // the partner
    QLineEdit* tkey = nullptr;   // 商品信息

private:
    void showTab(const QString& period, const QString& partner, std::function<void(const QString&)> confirmed);
    std::function<void(const QString&)> confirmed_;
};

class SupplierGoodsKeywordDialog : public GoodsKeywordDialog {
    Q_OBJECT
public:
    explicit SupplierGoodsKeywordDialog(QWidget* parent = nullptr) : GoodsKeywordDialog(acct::Side::Supplier, parent) {}
};

class CustomerGoodsKeywordDialog : public GoodsKeywordDialog {
    Q_OBJECT
public:
    explicit CustomerGoodsKeywordDialog(QWidget* parent = nullptr) : GoodsKeywordDialog(acct::Side::Customer, parent) {}
};

// The registry names of the two sides' dialogs.
QString goodsKeywordDialogName(acct::Side side);

}  // namespace jxc
