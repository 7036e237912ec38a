#pragma once
// What a sales document window offers about its customer: the customer windows it opens on the
// customer (accounts, sales, returns, payments) and the 详细信息 menu of its account row.

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace jxc {

// Opens the customer window `className` on the customer `sn` (typed in the window as `typed`);
// tells "该功能尚未开放：" and `caption` when that window is not there. The login state's current
// customer is put back afterwards: the opener keeps its own customer whatever that window does.
void openForCustomer(const QString& className, const QString& caller, const QString& caption, const QString& typed,
                     const QString& sn);

// The 详细信息 menu: 客户详细信息(&V) (`card`), 客户往来帐务(&W), 销售信息查询(&X), 退货信息查询(&Y)
// and 客户回款明细(&Z), each on the customer `sn()` typed as `typed()`.
QMenu* customerDetailMenu(QWidget* button, const std::function<void()>& card, const std::function<QString()>& typed,
                          const std::function<QString()>& sn);

}  // namespace jxc
