/*
 * Opens a customer's windows from a sales document window and builds the menu leading to them. An
 * entry asks `typed()` for the customer text when it is triggered and passes it with its view and
 * caption to openForCustomer, which trims the text, calls the opener and reports a false answer
 * under the caption.
 */
#include "sales/CustomerMenu.h"

#include "sales/CustomerReturnWindow.h"
#include "sales/SalesQueryWindow.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"

#include <QMenu>

namespace jxc {

void openForCustomer(CustomerView view, const QString& caption, const QString& typed) {
    const QString name = typed.trimmed();
    bool opened = false;
    switch (view) {
        case CustomerView::Accounts:
        case CustomerView::Payments:
            // Both views share one opener; the flag is true for Payments, false for Accounts.
            opened = open::customerAccount(name, view == CustomerView::Payments);
            break;
        case CustomerView::Sales:
            opened = SalesQueryWindow::showFor(name);
            break;
        case CustomerView::Returns:
            opened = CustomerReturnWindow::showQueryOf(name);
            break;
    }
    if (!opened) msg::info(QStringLiteral("该功能尚未开放：") + caption);
}

QMenu* customerDetailMenu(QWidget* button, const std::function<void()>& card, const std::function<QString()>& typed) {
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("客户详细信息(&V)"), button, card);
    const struct {
        const char* action;
        CustomerView view;
        const char* caption;
    } views[] = {{"客户往来帐务(&W)", CustomerView::Accounts, "客户往来帐务"},
                 {"销售信息查询(&X)", CustomerView::Sales, "销售信息查询"},
                 {"退货信息查询(&Y)", CustomerView::Returns, "退货信息查询"},
                 {"客户回款明细(&Z)", CustomerView::Payments, "客户回款明细"}};
    for (const auto& v : views) {
        const CustomerView view = v.view;
        const QString caption = QString::fromUtf8(v.caption);
        // Captured by value, since `view`, `caption` and the `typed` parameter are gone by the
        // time the entry is triggered.
        menu->addAction(QString::fromUtf8(v.action), button, [=] { openForCustomer(view, caption, typed()); });
    }
    return menu;
}

}  // namespace jxc
