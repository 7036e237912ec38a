#pragma once
// The document windows of the back office that the benches open on a large shop, each with what
// its goods picker needs first (a partner) and how the window opens it.
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/SaleWindow.h"
#include "sales/TransferSaleWindow.h"
#include "stock/StockDocumentWindow.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QString>
#include <functional>
#include <vector>

namespace jxc::bench {

template <class T>
T* window(const char* name) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(name));
}

struct DocumentWindowCase {
    const char* name;
    QString caption;
    std::function<void()> prepare;     // after the window opened: a partner the picker needs
    std::function<void()> openPicker;  // empty: no goods picker
    const char* pickerName;
};

// Every document window, the till and the split and bundle pages; the returns' pickers list what
// 客户0 bought and 供货商0 supplied.
inline std::vector<DocumentWindowCase> documentWindowCases() {
    const QString customerName = QStringLiteral("客户0"), supplierName = QStringLiteral("供货商0");
    const auto pick = [](Grid* g, const QString& field, const QString& value) { g->selectKey(field, value); };
    return {
        {"TF_Cgjh",
         QStringLiteral("采购进货"),
         {},
         [] { window<ReceiptWindow>("TF_Cgjh")->btnAddOldClick(); },
         "TF_Cgjh_Add"},
        {"TF_Cgth", QStringLiteral("采购退货"),
         [=] {
             auto* w = window<PurchaseReturnWindow>("TF_Cgth");
             w->showGhsPanel();
             pick(w->cxGridGhs, QStringLiteral("ghs_name"), supplierName);
             w->chooseSupplier();
         },
         [] { window<PurchaseReturnWindow>("TF_Cgth")->btnAddOldClick(); }, "TF_Cgth_Add"},
        {"TF_Spxs",
         QStringLiteral("商品销售"),
         {},
         [] { window<SaleWindow>("TF_Spxs")->btnAddOldClick(); },
         "TF_Spxs_Add"},
        {"TF_Thxs",
         QStringLiteral("调货销售"),
         {},
         [] { window<TransferSaleWindow>("TF_Thxs")->btnAddOldClick(); },
         "TF_Thxs_Add"},
        {"TF_Xsth", QStringLiteral("顾客退货"),
         [=] {
             auto* w = window<CustomerReturnWindow>("TF_Xsth");
             w->showKhPanel();
             pick(w->gridKh, QStringLiteral("kh_name"), customerName);
             w->chooseCustomer();
         },
         [] { window<CustomerReturnWindow>("TF_Xsth")->btnAddOldClick(); }, "TF_Xsth_Add"},
        {"TF_Kcdb",
         QStringLiteral("库存调拨"),
         {},
         [] { window<StockDocumentWindow>("TF_Kcdb")->btnAddOldClick(); },
         "TF_Kcdb_Add"},
        {"TF_Bsby",
         QStringLiteral("商品报损/报溢"),
         {},
         [] { window<StockDocumentWindow>("TF_Bsby")->btnAddOldClick(); },
         "TF_Bsby_Add"},
        {"TF_Khjhgl_Jh",
         QStringLiteral("客户借货"),
         {},
         [] { window<LendingWindow>("TF_Khjhgl_Jh")->btnAddOldClick(); },
         "TF_Khjhgl_Jh_Add"},
        {"TF_Wxgl_Add",
         QStringLiteral("维修单"),
         {},
         [] { window<RepairOrderWindow>("TF_Wxgl_Add")->btnAddClick(); },
         "TF_Wxgl_Add2"},
        {"TF_Bjgl",
         QStringLiteral("报价管理"),
         {},
         [] { window<QuotationWindow>("TF_Bjgl")->addQuote(QuotationSide::Customer); },
         "TF_Bjgl_Add"},
        {"TF_Cfkb", QStringLiteral("商品拆分捆绑"), {}, {}, nullptr},
        {"TF_Kcpd", QStringLiteral("库存盘点"), {}, {}, nullptr},
        {"TF_Posxs", QStringLiteral("POS终端"), {}, {}, nullptr},
    };
}

}  // namespace jxc::bench
