#include "masterdata/MasterDataWindows.h"

#include "masterdata/ListEntries.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/PriceList.h"
#include "masterdata/ShopWindows.h"
#include "masterdata/Sjtxgl.h"
#include "masterdata/Spjjxg.h"
#include "masterdata/Spxxgl.h"
#include "masterdata/SpxxglDialogs.h"
#include "masterdata/Spxxgl_Import.h"
#include "masterdata/StaffWindows.h"
#include "masterdata/Ywygl.h"
#include "masterdata/Zpgl2.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

namespace {

// A picker keeps what its opener handed over until it closes (in test mode showModal returns
// while it is still open).
void untilClosed(QDialog* w, std::function<void()> forget) {
    QObject::connect(
        w, &QDialog::finished, w, [forget = std::move(forget)] { forget(); }, Qt::SingleShotConnection);
}

void installOpeners() {
    open::install::partnerEditor([](PartnerKind kind, const QString& sn, std::function<void(const QString&)> saved) {
        const QString cls = sn.isEmpty() ? partnerAddClass(kind) : partnerModiClass(kind);
        auto* editor = WindowRegistry::windowAs<PartnerEditor>(cls);
        if (!editor) return false;
        editor->sn = sn;
        if (saved) {
            const auto c = QObject::connect(editor, &EditDialog::saved, editor, std::move(saved));
            untilClosed(editor, [c] { QObject::disconnect(c); });
        }
        WindowRegistry::showModal(cls);
        return true;
    });
    open::install::pickHandler([](QComboBox* box, StaffDuty duty) {
        auto* picker = WindowRegistry::windowAs<TF_User2>(QStringLiteral("TF_User2"));
        if (!picker) return false;
        picker->target = box;
        picker->duty = duty;
        untilClosed(picker, [picker] { picker->target = nullptr; });
        WindowRegistry::showModal(QStringLiteral("TF_User2"));
        return true;
    });
    open::install::pickRemark([](QLineEdit* box) {
        auto* picker = WindowRegistry::windowAs<TF_Djbz>(QStringLiteral("TF_Djbz"));
        if (!picker) return false;
        picker->setTarget(box);
        WindowRegistry::showModal(QStringLiteral("TF_Djbz"));
        return true;
    });
    open::install::pickSellingPrice([](const QString& goodsSn, std::function<void(double)> take) {
        auto* list = WindowRegistry::windowAs<TF_Spxxgl_Price>(QStringLiteral("TF_Spxxgl_Price"));
        if (!list) return false;
        list->goodsSn = goodsSn;
        list->deliver = std::move(take);
        untilClosed(list, [list] { list->deliver = nullptr; });
        WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Price"));
        return true;
    });
    open::install::warehouseList([] { return WindowRegistry::showModal(QStringLiteral("TF_Ckgl")) >= 0; });
}

}  // namespace

void registerMasterDataWindows() {
    installOpeners();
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
    for (PartnerKind k : {PartnerKind::Customer, PartnerKind::Supplier}) {
        WindowRegistry::registerWindow(partnerListClass(k), [k] { return new PartnerList(k); });
        WindowRegistry::registerWindow(partnerAddClass(k), [k] { return new PartnerEditor(k, false); });
        WindowRegistry::registerWindow(partnerModiClass(k), [k] { return new PartnerEditor(k, true); });
    }
    registerPartnerDialogs();
    registerShopWindows();
    WindowRegistry::registerClass<TF_Ywygl>(QStringLiteral("TF_Ywygl"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Ywyrz_Add"), [] { return new JournalDialog(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Ywyrz_Modi"), [] { return new JournalDialog(true); });
    WindowRegistry::registerClass<TF_Sjtxgl>(QStringLiteral("TF_Sjtxgl"));
    WindowRegistry::registerClass<TF_Sjtxgl_Modi1>(QStringLiteral("TF_Sjtxgl_Modi1"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Sjtxgl_Add"), [] { return new ReminderEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Sjtxgl_Modi"), [] { return new ReminderEditor(true); });
    WindowRegistry::registerClass<TF_User>(QStringLiteral("TF_User"));
    WindowRegistry::registerWindow(QStringLiteral("TF_User_Add"), [] { return new StaffEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_User_Modi"), [] { return new StaffEditor(true); });
    WindowRegistry::registerWindow(QStringLiteral("TF_User_Search"), [] { return new StaffSearchDialog; });
    WindowRegistry::registerClass<TF_User2>(QStringLiteral("TF_User2"));
    WindowRegistry::registerClass<TF_Ckgl>(QStringLiteral("TF_Ckgl"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Ckgl_Add"), [] { return new WarehouseEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Ckgl_Modi"), [] { return new WarehouseEditor(true); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Ckgl_Search"), [] { return new WarehouseSearchDialog; });
    for (ListFamily f : {ListFamily::Unit, ListFamily::Colour, ListFamily::Spec}) {
        WindowRegistry::registerWindow(listEntryWindowClass(f), [f] { return new ListEntryWindow(f); });
        WindowRegistry::registerWindow(listEntryAddClass(f), [f] { return new ListEntryAdd(f); });
    }
}

}  // namespace jxc
