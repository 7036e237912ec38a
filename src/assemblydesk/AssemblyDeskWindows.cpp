/*
 * Ties each window name of the assembly desk program to the class or factory that builds it. Plain
 * windows are registered by class, while the login, the notes and the customer dialogs get
 * factories that adjust a shared class before handing it over. Two windows that need a line from
 * their opener are marked so that they open only through it. The desk program calls
 * registerDeskProgramWindows, which runs the shared registrations first and the desk's own after
 * them.
 */
#include "assemblydesk/AssemblyDeskWindows.h"

#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/HeldSheetQuery.h"
#include "assemblydesk/SheetWindow.h"
#include "assemblydesk/TemplateWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerWindows.h"
#include "shell/Login.h"
#include "shell/NotesWindow.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerAssemblyDeskWindows() {
    // The windows that work on the document their opener is entering open only through it.
    constexpr auto byOpener = WindowRegistry::Opening::ByOpener;
    WindowRegistry::registerClass<SheetWindow>(QStringLiteral("TF_MainForm"));
    WindowRegistry::registerClass<SettlementDialog>(QStringLiteral("TF_Fukuan"));
    WindowRegistry::registerClass<PartPicker>(QStringLiteral("TF_Pjxz"), byOpener);
    WindowRegistry::registerClass<WarrantyList>(QStringLiteral("TF_Bxsm"), byOpener);
    // One class serves both names: WarrantyEditor tells a new text from a stored one by the id it
    // is started with, not by the name.
    WindowRegistry::registerClass<WarrantyEditor>(QStringLiteral("TF_Bxsm_Add"));
    WindowRegistry::registerClass<WarrantyEditor>(QStringLiteral("TF_Bxsm_Modi"));
    WindowRegistry::registerClass<TemplateManager>(QStringLiteral("TF_Mbgl"));
    WindowRegistry::registerClass<TemplatePropsDialog>(QStringLiteral("TF_Mbgl_Add"));
    WindowRegistry::registerClass<TemplatePropsDialog>(QStringLiteral("TF_Mbgl_Modi2"));
    WindowRegistry::registerClass<TemplateEditor>(QStringLiteral("TF_Mbgl_Modi"));
    WindowRegistry::registerClass<SlotEditor>(QStringLiteral("TF_Mbgl_Addpj"));
    WindowRegistry::registerClass<HeldSheetQuery>(QStringLiteral("TF_Qtdjcx"));

    // The counter lists its operators as stored.
    WindowRegistry::registerWindow(QStringLiteral("TF_Login"), [] {
        auto* d = new LoginDialog();
        d->namesAsStored = true;
        return d;
    });
    // The counter keeps its own notes.
    WindowRegistry::registerWindow(QStringLiteral("TF_Bqjl"),
                                   [] { return new NotesWindow(nullptr, QStringLiteral("qtnote.htm")); });
    // The first pass registers the add dialog, the second the modify dialog. The factory captures
    // the flag by value, because it runs long after the loop variable is gone.
    for (bool modify : {false, true}) {
        const QString cls = modify ? partnerModiClass(PartnerKind::Customer) : partnerAddClass(PartnerKind::Customer);
        WindowRegistry::registerWindow(cls, [modify] {
            auto* d = new PartnerEditor(PartnerKind::Customer, modify);
            d->hideClassification();
            return d;
        });
    }
}

// The desk's registrations must stay last: run earlier, they would be replaced by the shared
// windows of the same names.
void registerDeskProgramWindows() {
    registerShellWindows();
    registerAdminWindows();
    registerMasterDataWindows();
    registerAssemblyDeskWindows();
}

}  // namespace jxc
