#include "masterdata/MasterDataWindows.h"

#include "masterdata/ListEntries.h"
#include "masterdata/PriceList.h"
#include "masterdata/Spjjxg.h"
#include "masterdata/Spxxgl.h"
#include "masterdata/Spxxgl_Import.h"
#include "masterdata/SpxxglDialogs.h"
#include "masterdata/Zpgl2.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerMasterDataWindows() {
    WindowRegistry::registerClass<TF_Spxxgl>(QStringLiteral("TF_Spxxgl"));
    WindowRegistry::registerClass<TF_Spxxgl_Add>(QStringLiteral("TF_Spxxgl_Add"));
    WindowRegistry::registerClass<TF_Spxxgl_Modi>(QStringLiteral("TF_Spxxgl_Modi"));
    WindowRegistry::registerClass<TF_Spxxgl_JmModi>(QStringLiteral("TF_Spxxgl_JmModi"));
    WindowRegistry::registerClass<TF_Spxxgl_Price>(QStringLiteral("TF_Spxxgl_Price"));
    WindowRegistry::registerClass<TF_Spxxgl_Price_Modi>(QStringLiteral("TF_Spxxgl_Price_Modi"));
    WindowRegistry::registerClass<TF_Spxxgl_Import>(QStringLiteral("TF_Spxxgl_Import"));
    WindowRegistry::registerClass<TF_Spjjxg>(QStringLiteral("TF_Spjjxg"));
    WindowRegistry::registerClass<TF_Spjjxg_Modi>(QStringLiteral("TF_Spjjxg_Modi"));
    WindowRegistry::registerClass<TF_Zpgl2>(QStringLiteral("TF_Zpgl2"));
    WindowRegistry::registerClass<TF_Zpgl2_Add>(QStringLiteral("TF_Zpgl2_Add"));
    for (ListFamily f : {ListFamily::Unit, ListFamily::Colour, ListFamily::Spec}) {
        WindowRegistry::registerWindow(listEntryWindowClass(f), [f] { return new ListEntryWindow(f); });
        WindowRegistry::registerWindow(listEntryAddClass(f), [f] { return new ListEntryAdd(f); });
    }
}

}  // namespace jxc
