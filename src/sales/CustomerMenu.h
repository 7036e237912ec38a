#pragma once
// What a sales document window offers about its customer: the customer windows it opens on the
// customer (accounts, sales, returns, payments) and the 详细信息 menu of its account row.

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace jxc {

// The customer windows a sales document window opens on its customer.
enum class CustomerView {
    Accounts,  // 客户往来帐务
    Sales,     // 销售信息查询
    Returns,   // 退货信息查询
    Payments,  // 客户回款明细
};

// Opens the customer window `view` searching for the customer typed in the window as `typed`;
// tells "该功能尚未开放：" and `caption` when that window is not there. The opener keeps its own
// customer whatever that window does.
void openForCustomer(CustomerView view, const QString& caption, const QString& typed);

// The 详细信息 menu: 客户详细信息(&V) (`card`), 客户往来帐务(&W), 销售信息查询(&X), 退货信息查询(&Y)
// and 客户回款明细(&Z), each on the customer typed as `typed()`.
QMenu* customerDetailMenu(QWidget* button, const std::function<void()>& card, const std::function<QString()>& typed);

}  // namespace jxc
