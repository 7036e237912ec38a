#include "purchasing/PurchasingWindows.h"

#include "purchasing/Cgjh.h"
#include "purchasing/CgjhAdd.h"
#include "purchasing/CgjhCheck.h"
#include "purchasing/CgjhGoodsAdd.h"
#include "purchasing/CgjhImport.h"
#include "purchasing/CgjhLines.h"
#include "purchasing/CgjhSave.h"
#include "purchasing/PartnerCard.h"
#include "purchasing/Bjgl.h"
#include "purchasing/Cgth.h"
#include "purchasing/Htgl.h"
#include "purchasing/CgthAdd.h"
#include "purchasing/CgthLines.h"
#include "purchasing/CgthZdth.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerPurchasingWindows() {
    WindowRegistry::registerClass<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
    WindowRegistry::registerClass<TF_Cgjh_Save>(QStringLiteral("TF_Cgjh_Save"));
    WindowRegistry::registerClass<TF_Cgjh_Save_Cecl>(QStringLiteral("TF_Cgjh_Save_Cecl"));
    WindowRegistry::registerClass<TF_Cgjh_Check>(QStringLiteral("TF_Cgjh_Check"));
    WindowRegistry::registerClass<TF_Cgjh_Add>(QStringLiteral("TF_Cgjh_Add"));
    WindowRegistry::registerClass<TF_Cgjh_Sele>(QStringLiteral("TF_Cgjh_Sele"));
    WindowRegistry::registerClass<TF_Cgjh_Modi>(QStringLiteral("TF_Cgjh_Modi"));
    WindowRegistry::registerClass<TF_Cgjh_Modi2>(QStringLiteral("TF_Cgjh_Modi2"));
    WindowRegistry::registerClass<TF_Cgjh_Sele_Search>(QStringLiteral("TF_Cgjh_Sele_Search"));
    WindowRegistry::registerClass<TF_Cgjh_Goods_Add>(QStringLiteral("TF_Cgjh_Goods_Add"));
    WindowRegistry::registerClass<TF_Cgjh_Ghs>(QStringLiteral("TF_Cgjh_Ghs"));
    WindowRegistry::registerClass<TF_Cgth_Ghs>(QStringLiteral("TF_Cgth_Ghs"));
    WindowRegistry::registerClass<TF_Cgjh_Import>(QStringLiteral("TF_Cgjh_Import"));
    WindowRegistry::registerClass<TF_Cgth>(QStringLiteral("TF_Cgth"));
    WindowRegistry::registerClass<TF_Bjgl>(QStringLiteral("TF_Bjgl"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Add"), [] { return new TF_Bjgl_Add(QuotationSide::Customer); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Add2"), [] { return new TF_Bjgl_Add(QuotationSide::Supplier); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Sele"), [] { return new TF_Bjgl_Sele(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Modi"), [] { return new TF_Bjgl_Sele(true); });
    WindowRegistry::registerClass<TF_Bjgl_Cx>(QStringLiteral("TF_Bjgl_Cx"));
    WindowRegistry::registerClass<TF_Htgl>(QStringLiteral("TF_Htgl"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Htgl_Add"), [] { return new TF_Htgl_Add(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Htgl_Modi"), [] { return new TF_Htgl_Add(true); });
    WindowRegistry::registerClass<TF_Cgth_Add>(QStringLiteral("TF_Cgth_Add"));
    WindowRegistry::registerClass<TF_Cgth_Sele>(QStringLiteral("TF_Cgth_Sele"));
    WindowRegistry::registerClass<TF_Cgth_Modi>(QStringLiteral("TF_Cgth_Modi"));
    WindowRegistry::registerClass<TF_Cgth_Zdth>(QStringLiteral("TF_Cgth_Zdth"));
    WindowRegistry::registerClass<TF_Cgth_Zdth_Search>(QStringLiteral("TF_Cgth_Zdth_Search"));
    WindowRegistry::registerClass<TF_Cgth_Zdth_Search_GhsSele>(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"));
}

}  // namespace jxc
