/*
 * Ties the class of each till window to the text key it is opened by. Nothing is opened here:
 * registerPosWindows() only fills the WindowRegistry, and a window's own open function later asks
 * the registry for the same key and hands over the data the window works on. A key is therefore
 * written in two places, here and in that function, and both must change together.
 */
#include "pos/PosWindows.h"

#include "pos/TillDialogs.h"
#include "pos/TillFunctionWindows.h"
#include "pos/TillWindow.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerPosWindows() {
    // The windows that work on the document their opener is entering open only through it.
    constexpr auto byOpener = WindowRegistry::Opening::ByOpener;
    WindowRegistry::registerClass<TillWindow>(QStringLiteral("TF_Posxs"));
    // The payment dialog works on a sale that TillPaymentDialog::open() hands it; without one its
    // FormActivate() and save() return at once, hence the opening through its caller.
    WindowRegistry::registerClass<TillPaymentDialog>(QStringLiteral("TF_Posxs_Fk"), byOpener);
    WindowRegistry::registerClass<RoundingOffDialog>(QStringLiteral("TF_Posxs_Ml"));
    WindowRegistry::registerClass<MemberDialog>(QStringLiteral("TF_Posxs_SeleHy"));
    WindowRegistry::registerClass<HeldSalesWindow>(QStringLiteral("TF_Posxs_Jg"));
    // TillLockWindow::lockTill() passes this same spelling, capital X included.
    WindowRegistry::registerClass<TillLockWindow>(QStringLiteral("TF_PosXs_Lock"));
    WindowRegistry::registerClass<HandOverWindow>(QStringLiteral("TF_Posxs_Hb"));
    WindowRegistry::registerClass<SupervisorDialog>(QStringLiteral("TF_Posxs_Login"));
    WindowRegistry::registerClass<CashInDialog>(QStringLiteral("TF_Posxs_Rk"));
    WindowRegistry::registerClass<CashOutDialog>(QStringLiteral("TF_Posxs_Ck"));
    WindowRegistry::registerClass<TillReturnWindow>(QStringLiteral("TF_Posxs_Th"));
    WindowRegistry::registerClass<RefundDialog>(QStringLiteral("TF_Posxs_Thje"));
    WindowRegistry::registerClass<GiftExchangeWindow>(QStringLiteral("TF_Dhzp"));
    WindowRegistry::registerClass<KeySettingsWindow>(QStringLiteral("TF_PosKey"));
    WindowRegistry::registerClass<PrinterSettingsDialog>(QStringLiteral("TF_PosPrinSet"));
    WindowRegistry::registerClass<TillDecimalsDialog>(QStringLiteral("TF_Posxs_Xsws"));
    WindowRegistry::registerClass<CustomerDisplayDialog>(QStringLiteral("TF_Posxs_Kx"));
    WindowRegistry::registerClass<CashierDetailWindow>(QStringLiteral("TF_Posxs_Syymx"));
    WindowRegistry::registerClass<TodaysSalesWindow>(QStringLiteral("TF_Posxs_Dyxp"));
}

}  // namespace jxc
