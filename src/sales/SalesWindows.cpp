#include "sales/SalesWindows.h"

#include "sales/Khjhgl.h"
#include "sales/KhjhglAdd.h"
#include "sales/KhjhglCx.h"
#include "sales/KhjhglHh.h"
#include "sales/KhjhglJh.h"
#include "sales/SaleWindow.h"
#include "sales/SaleGoodsPicker.h"
#include "sales/SaleImportDialog.h"
#include "sales/SaleCustomerDialog.h"
#include "sales/SaleLineDialog.h"
#include "sales/SaleSaveDialog.h"
#include "sales/SalesReturn.h"
#include "sales/SalesReturnAdd.h"
#include "sales/SalesReturnLines.h"
#include "sales/SalesReturnSearch.h"
#include "sales/Wxgl.h"
#include "sales/WxglAdd.h"
#include "sales/WxglParts.h"
#include "sales/TransferSaleWindow.h"
#include "sales/TransferSaleGoodsPicker.h"
#include "sales/TransferSaleLineDialog.h"
#include "sales/Xscx.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerSalesWindows() {
    WindowRegistry::registerClass<SaleWindow>(QStringLiteral("TF_Spxs"));
    WindowRegistry::registerClass<SaleSaveDialog>(QStringLiteral("TF_Spxs_Save"));
    WindowRegistry::registerClass<SaleDifferenceDialog>(QStringLiteral("TF_Spxs_Save_Cecl"));
    WindowRegistry::registerClass<PendingSaleAuditDialog>(QStringLiteral("TF_Spxs_Check"));
    WindowRegistry::registerClass<SaleLineAddDialog>(QStringLiteral("TF_Spxs_Sele"));
    WindowRegistry::registerClass<SaleLineEditDialog>(QStringLiteral("TF_Spxs_Modi"));
    WindowRegistry::registerClass<SaleHistorySearch>(QStringLiteral("TF_Spxs_Sele_Search"));
    WindowRegistry::registerClass<SaleGoodsPicker>(QStringLiteral("TF_Spxs_Add"));
    WindowRegistry::registerClass<SaleCustomerDialog>(QStringLiteral("TF_Spxs_Kh"));
    WindowRegistry::registerClass<SaleImportDialog>(QStringLiteral("TF_Spxs_Import"));
    WindowRegistry::registerClass<SaleReceiptImportDialog>(QStringLiteral("TF_Spxs_Cgd_Import"));
    WindowRegistry::registerClass<TF_Xsth>(QStringLiteral("TF_Xsth"));
    WindowRegistry::registerClass<TF_Xsth_Add>(QStringLiteral("TF_Xsth_Add"));
    WindowRegistry::registerClass<TF_Xsth_Sele>(QStringLiteral("TF_Xsth_Sele"));
    WindowRegistry::registerClass<TF_Xsth_Modi>(QStringLiteral("TF_Xsth_Modi"));
    WindowRegistry::registerClass<TF_Xsth_Search>(QStringLiteral("TF_Xsth_Search"));
    WindowRegistry::registerClass<TF_Xsth_Search_KhSele>(QStringLiteral("TF_Xsth_Search_KhSele"));
    WindowRegistry::registerClass<TF_Xsdjcx>(QStringLiteral("TF_Xsdjcx"));
    WindowRegistry::registerClass<TF_Wxgl>(QStringLiteral("TF_Wxgl"));
    WindowRegistry::registerClass<TF_Wxgl_Add>(QStringLiteral("TF_Wxgl_Add"));
    WindowRegistry::registerClass<TF_Wxgl_Add2>(QStringLiteral("TF_Wxgl_Add2"));
    WindowRegistry::registerClass<TF_Wxgl_Sele>(QStringLiteral("TF_Wxgl_Sele"));
    WindowRegistry::registerClass<TransferSaleWindow>(QStringLiteral("TF_Thxs"));
    WindowRegistry::registerClass<TransferSaleGoodsPicker>(QStringLiteral("TF_Thxs_Add"));
    WindowRegistry::registerClass<TransferSaleLineAddDialog>(QStringLiteral("TF_Thxs_Sele"));
    WindowRegistry::registerClass<TransferSaleLineEditDialog>(QStringLiteral("TF_Thxs_Modi"));
    WindowRegistry::registerClass<TF_Khjhgl>(QStringLiteral("TF_Khjhgl"));
    WindowRegistry::registerClass<TF_Khjhgl_Jh>(QStringLiteral("TF_Khjhgl_Jh"));
    WindowRegistry::registerClass<TF_Khjhgl_Jh_Add>(QStringLiteral("TF_Khjhgl_Jh_Add"));
    WindowRegistry::registerClass<TF_Khjhgl_Jh_Sele>(QStringLiteral("TF_Khjhgl_Jh_Sele"));
    WindowRegistry::registerClass<TF_Khjhgl_Jh_Modi>(QStringLiteral("TF_Khjhgl_Jh_Modi"));
    WindowRegistry::registerClass<TF_Khjhgl_Hh>(QStringLiteral("TF_Khjhgl_Hh"));
    WindowRegistry::registerClass<TF_Khjhgl_Xs>(QStringLiteral("TF_Khjhgl_Xs"));
    WindowRegistry::registerClass<TF_Khjhgl_Cx>(QStringLiteral("TF_Khjhgl_Cx"));
}

}  // namespace jxc
