#include "sales/CustomerMenu.h"

#include "datalayer/LoginState.h"
#include "sales/SalesQueryWindow.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QMenu>

namespace jxc {

void openForCustomer(const QString& className, const QString& caller, const QString& caption, const QString& typed,
                     const QString& sn) {
    if (!WindowRegistry::isRegistered(className)) {
        msg::info(QStringLiteral("该功能尚未开放：") + caption);
        return;
    }
    // The sales query takes the customer's name as its search.
    if (className == QLatin1String("TF_Xsdjcx")) {
        SalesQueryWindow::showFor(typed.trimmed());
        return;
    }
    LoginState& s = login();
    const QString before = s.currentCustomerSn;
    s.callerMode = caller;
    s.partnerSearchText = typed.trimmed();
    s.currentCustomerSn = sn;
    WindowRegistry::showModal(className);
    s.callerMode.clear();
    s.partnerSearchText.clear();
    s.currentCustomerSn = before;
}

QMenu* customerDetailMenu(QWidget* button, const std::function<void()>& card, const std::function<QString()>& typed,
                          const std::function<QString()>& sn) {
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("客户详细信息(&V)"), button, card);
    const struct {
        const char* action;
        const char* window;
        const char* caller;
        const char* caption;
    } views[] = {{"客户往来帐务(&W)", "TF_WlzwKh", "spxs1", "客户往来帐务"},
                 {"销售信息查询(&X)", "TF_Xsdjcx", "spxs", "销售信息查询"},
                 {"退货信息查询(&Y)", "TF_Xsth", "spxs", "退货信息查询"},
                 {"客户回款明细(&Z)", "TF_WlzwKh", "spxs5", "客户回款明细"}};
    for (const auto& v : views) {
        const QString window = QLatin1String(v.window), caller = QLatin1String(v.caller),
                      caption = QString::fromUtf8(v.caption);
        menu->addAction(QString::fromUtf8(v.action), button,
                        [=] { openForCustomer(window, caller, caption, typed(), sn()); });
    }
    return menu;
}

}  // namespace jxc
