#include "sales/SalesWindows.h"

#include "sales/LoanWindow.h"
#include "sales/LendingLines.h"
#include "sales/LoanSearchDialog.h"
#include "sales/LoanActionDialogs.h"
#include "sales/LendingWindow.h"
#include "sales/Spxs.h"
#include "sales/SpxsAdd.h"
#include "sales/SpxsImport.h"
#include "sales/SpxsKh.h"
#include "sales/SpxsLines.h"
#include "sales/SpxsSave.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/CustomerReturnGoodsPicker.h"
#include "sales/CustomerReturnLines.h"
#include "sales/SalesSearchDialog.h"
#include "sales/RepairWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/RepairPartsDialogs.h"
#include "sales/Thxs.h"
#include "sales/ThxsAdd.h"
#include "sales/ThxsLines.h"
#include "sales/SalesQueryWindow.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerSalesWindows() {
    WindowRegistry::registerClass<TF_Spxs>(QStringLiteral("TF_Spxs"));
    WindowRegistry::registerClass<TF_Spxs_Save>(QStringLiteral("TF_Spxs_Save"));
    WindowRegistry::registerClass<TF_Spxs_Save_Cecl>(QStringLiteral("TF_Spxs_Save_Cecl"));
    WindowRegistry::registerClass<TF_Spxs_Check>(QStringLiteral("TF_Spxs_Check"));
    WindowRegistry::registerClass<TF_Spxs_Sele>(QStringLiteral("TF_Spxs_Sele"));
    WindowRegistry::registerClass<TF_Spxs_Modi>(QStringLiteral("TF_Spxs_Modi"));
    WindowRegistry::registerClass<TF_Spxs_Sele_Search>(QStringLiteral("TF_Spxs_Sele_Search"));
    WindowRegistry::registerClass<TF_Spxs_Add>(QStringLiteral("TF_Spxs_Add"));
    WindowRegistry::registerClass<TF_Spxs_Kh>(QStringLiteral("TF_Spxs_Kh"));
    WindowRegistry::registerClass<TF_Spxs_Import>(QStringLiteral("TF_Spxs_Import"));
    WindowRegistry::registerClass<TF_Spxs_Cgd_Import>(QStringLiteral("TF_Spxs_Cgd_Import"));
    WindowRegistry::registerClass<CustomerReturnWindow>(QStringLiteral("TF_Xsth"));
    WindowRegistry::registerClass<CustomerReturnGoodsPicker>(QStringLiteral("TF_Xsth_Add"));
    WindowRegistry::registerClass<CustomerReturnAddLineDialog>(QStringLiteral("TF_Xsth_Sele"));
    WindowRegistry::registerClass<CustomerReturnEditLineDialog>(QStringLiteral("TF_Xsth_Modi"));
    WindowRegistry::registerClass<SalesSearchDialog>(QStringLiteral("TF_Xsth_Search"));
    WindowRegistry::registerClass<SalesSearchCustomerList>(QStringLiteral("TF_Xsth_Search_KhSele"));
    WindowRegistry::registerClass<SalesQueryWindow>(QStringLiteral("TF_Xsdjcx"));
    WindowRegistry::registerClass<RepairWindow>(QStringLiteral("TF_Wxgl"));
    WindowRegistry::registerClass<RepairOrderWindow>(QStringLiteral("TF_Wxgl_Add"));
    WindowRegistry::registerClass<RepairPartsPicker>(QStringLiteral("TF_Wxgl_Add2"));
    WindowRegistry::registerClass<RepairPartDialog>(QStringLiteral("TF_Wxgl_Sele"));
    WindowRegistry::registerClass<TF_Thxs>(QStringLiteral("TF_Thxs"));
    WindowRegistry::registerClass<TF_Thxs_Add>(QStringLiteral("TF_Thxs_Add"));
    WindowRegistry::registerClass<TF_Thxs_Sele>(QStringLiteral("TF_Thxs_Sele"));
    WindowRegistry::registerClass<TF_Thxs_Modi>(QStringLiteral("TF_Thxs_Modi"));
    WindowRegistry::registerClass<LoanWindow>(QStringLiteral("TF_Khjhgl"));
    WindowRegistry::registerClass<LendingWindow>(QStringLiteral("TF_Khjhgl_Jh"));
    WindowRegistry::registerClass<LendingGoodsPicker>(QStringLiteral("TF_Khjhgl_Jh_Add"));
    WindowRegistry::registerClass<LendingAddLineDialog>(QStringLiteral("TF_Khjhgl_Jh_Sele"));
    WindowRegistry::registerClass<LendingEditLineDialog>(QStringLiteral("TF_Khjhgl_Jh_Modi"));
    WindowRegistry::registerClass<LoanTakeBackDialog>(QStringLiteral("TF_Khjhgl_Hh"));
    WindowRegistry::registerClass<LoanSaleDialog>(QStringLiteral("TF_Khjhgl_Xs"));
    WindowRegistry::registerClass<LoanSearchDialog>(QStringLiteral("TF_Khjhgl_Cx"));
}

}  // namespace jxc
