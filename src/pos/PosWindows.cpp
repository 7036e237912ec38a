#include "pos/PosWindows.h"

#include "pos/TillDialogs.h"
#include "pos/TillWindow.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerPosWindows() {
    WindowRegistry::registerClass<TillWindow>(QStringLiteral("TF_Posxs"));
    WindowRegistry::registerClass<TillPaymentDialog>(QStringLiteral("TF_Posxs_Fk"));
    WindowRegistry::registerClass<RoundingOffDialog>(QStringLiteral("TF_Posxs_Ml"));
    WindowRegistry::registerClass<MemberDialog>(QStringLiteral("TF_Posxs_SeleHy"));
    WindowRegistry::registerClass<HeldSalesWindow>(QStringLiteral("TF_Posxs_Jg"));
    WindowRegistry::registerClass<TillLockWindow>(QStringLiteral("TF_PosXs_Lock"));
    WindowRegistry::registerClass<HandOverWindow>(QStringLiteral("TF_Posxs_Hb"));
}

}  // namespace jxc
