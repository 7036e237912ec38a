/*
 * Asks for a goods keyword and passes it on through a callback. ask() opens the side's dialog
 * through the window registry and loads period, partner and callback into it; the search action
 * later hands the first box's text to that callback.
 */
#include "accounts/GoodsKeywordDialog.h"

#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace jxc {

QString goodsKeywordDialogName(acct::Side side) {
    return side == acct::Side::Supplier ? QStringLiteral("TF_WlzwGhs_GhsGh") : QStringLiteral("TF_WlzwKh_Cx");
}

GoodsKeywordDialog::GoodsKeywordDialog(acct::Side side, QWidget* parent) : SearchDialog(parent) {
    const bool supplier = side == acct::Side::Supplier;
    setWindowTitle(supplier ? QStringLiteral("供货商供货情况高级查询") : QStringLiteral("客户消费情况高级查询"));
    // The chosen conditions above the goods box.
    auto* conditions = new QFormLayout;
    LCxsj = new QLabel(this);
    LGhsName = new QLabel(this);
    for (QLabel* l : {LCxsj, LGhsName}) look::inform(l);
    conditions->addRow(QStringLiteral("查询时间："), LCxsj);
    conditions->addRow(supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), LGhsName);
    // Counting up from index 0 keeps these three items in order above whatever body already holds.
    int at = 0;
    body->insertWidget(at++, new QLabel(QStringLiteral("以下是您所选择的查询条件："), this));
    body->insertLayout(at++, conditions);
    body->insertWidget(at++, new QLabel(QStringLiteral("请在下面输入您要查询的商品信息："), this));
    tkey = addBox(QStringLiteral("商品信息："), 64);
    limitText(tkey, 64, true);
    setSearch([this](const QStringList& texts) {
        // Calling an empty std::function throws, hence the test; value(0) yields an empty string
        // if the list has no entries.
        if (confirmed_) confirmed_(texts.value(0));
    });
    resize(380, 200);
}

void GoodsKeywordDialog::ask(acct::Side side, const QString& period, const QString& partner,
                             std::function<void(const QString&)> confirmed) {
    // The lambda captures by reference and moves the callback out, so it has to run before ask()
    // returns, and only once.
    WindowRegistry::open<GoodsKeywordDialog>(
        goodsKeywordDialogName(side), [&](GoodsKeywordDialog& d) { d.showTab(period, partner, std::move(confirmed)); });
}

void GoodsKeywordDialog::showTab(const QString& period, const QString& partner,
                                 std::function<void(const QString&)> confirmed) {
    LCxsj->setText(period);
    LGhsName->setText(partner);
    confirmed_ = std::move(confirmed);
}

}  // namespace jxc
