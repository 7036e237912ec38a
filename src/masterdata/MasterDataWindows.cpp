/*
 * Ties the master-data windows to the rest of the program: it installs opener functions that
 * callers use without knowing the window classes, and registers the windows under their class
 * names. An opener looks its window up by name when it is called, not when it is installed, so the
 * openers may be installed before the registrations. Several openers hand a box or callback to the
 * window in a setup function and use untilClosed to take it back when the window finishes.
 */
#include "masterdata/MasterDataWindows.h"

#include "masterdata/ListEntries.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/PriceList.h"
#include "masterdata/ShopWindows.h"
#include "masterdata/ReminderWindow.h"
#include "masterdata/AverageCostWindow.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/GoodsDialogs.h"
#include "masterdata/GoodsImportDialog.h"
#include "masterdata/StaffWindows.h"
#include "masterdata/SalespersonWindow.h"
#include "masterdata/GiftWindow.h"
#include "masterdata/ReceiptNewGoodsDialog.h"
#include "ui/AddNewEntry.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

namespace {

// A picker keeps what its opener handed over until it closes (in test mode showModal returns
// while it is still open).
void untilClosed(QDialog* w, std::function<void()> forget) {
    // The connection removes itself after firing once, so each opening has to register its own
    // cleanup. It runs on finished, whether the dialog was accepted or rejected, and the dialog as
    // context object ends the connection if it is destroyed first.
    QObject::connect(
        w, &QDialog::finished, w, [forget = std::move(forget)] { forget(); }, Qt::SingleShotConnection);
}

void installOpeners() {
    open::install::partnerEditor([](PartnerKind kind, const QString& sn, std::function<void(const QString&)> saved) {
        // An empty sn means a new partner and selects the add window; any other value selects the
        // modify window for that record.
        const QString cls = sn.isEmpty() ? partnerAddClass(kind) : partnerModiClass(kind);
        WindowRegistry::open<PartnerEditor>(cls, [&](PartnerEditor& editor) {
            editor.editRecord(sn);
            // The callback is moved out of the opener's parameter here, so it is tested first, and
            // the setup function can serve only one opening.
            if (saved) {
                const auto c = QObject::connect(&editor, &EditDialog::saved, &editor, std::move(saved));
                // Without the disconnect, a window instance used again would still call this
                // opening's callback on its next save, next to the new one.
                untilClosed(&editor, [c] { QObject::disconnect(c); });
            }
        });
        return true;
    });
    open::install::partnerList([](PartnerKind kind) {
        WindowRegistry::showModal(partnerListClass(kind));
        return true;
    });
    open::install::contactLogEditor([](PartnerKind kind, const QString& partnerSn, int id, std::function<void()> saved) {
        // A negative id means a new entry: -1 opens the add window for partnerSn, while 7 opens
        // the modify window for entry 7.
        const QString cls = id < 0 ? contactAddClass(kind) : contactModiClass(kind);
        WindowRegistry::open<ContactLogDialog>(cls, [&](ContactLogDialog& dialog) {
            dialog.editRecord(partnerSn, id);
            if (saved) {
                // The wrapper takes no argument, so the string that the saved signal carries is
                // dropped; this opener's callers only learn that a save happened.
                const auto c =
                    QObject::connect(&dialog, &EditDialog::saved, &dialog, [saved = std::move(saved)] { saved(); });
                untilClosed(&dialog, [c] { QObject::disconnect(c); });
            }
        });
        return true;
    });
    open::install::pickHandler([](QComboBox* box, StaffDuty duty, std::function<void()> closed) {
        WindowRegistry::open<HandlerPicker>(QStringLiteral("TF_User2"), [&](HandlerPicker& picker) {
            picker.pickFor(box, duty);
            // Passing a null box makes the picker let go of the opener's combo box, which may be
            // destroyed once the opener closes. The pointer p and duty are copied because the
            // cleanup runs after this setup function has returned.
            untilClosed(&picker, [p = &picker, duty] { p->pickFor(nullptr, duty); });
            if (closed) whenClosed(&picker, std::move(closed));
        });
        return true;
    });
    open::install::pickRemark([](QLineEdit* box) {
        WindowRegistry::open<DocumentRemarkList>(QStringLiteral("TF_Djbz"),
                                                 [&](DocumentRemarkList& picker) { picker.setTarget(box); });
        return true;
    });
    open::install::pickSellingPrice([](const QString& goodsSn, std::function<void(double)> take) {
        WindowRegistry::open<SellingPriceList>(QStringLiteral("TF_Spxxgl_Price"), [&](SellingPriceList& list) {
            list.offer(goodsSn, std::move(take));
            // The offer is repeated with an empty callback to release the opener's function.
            // goodsSn is copied into the cleanup, since the reference parameter may no longer be
            // valid by then.
            untilClosed(&list, [l = &list, goodsSn] { l->offer(goodsSn, nullptr); });
        });
        return true;
    });
    // A negative result from showModal is reported to the caller as false.
    open::install::warehouseList([] { return WindowRegistry::showModal(QStringLiteral("TF_Ckgl")) >= 0; });
    open::install::accountList([](std::function<void()> closed) {
        // The window is fetched before it is shown so that the closed callback can be attached to
        // it; with no window the opener returns false and the callback is never run.
        QDialog* list = WindowRegistry::window(QStringLiteral("TF_Yhzh"));
        if (!list) return false;
        // This has to come before showModal, because a modal run emits finished before it returns
        // and a later connection would miss it.
        if (closed) untilClosed(list, std::move(closed));
        WindowRegistry::showModal(QStringLiteral("TF_Yhzh"));
        return true;
    });
    open::install::pickPaymentMethod([](QComboBox* box, std::function<void()> closed) {
        WindowRegistry::open<PaymentMethodList>(QStringLiteral("TF_Fkfs"), [&](PaymentMethodList& list) {
            list.setTarget(box);
            // As with the handler picker, the list must not keep a pointer to the opener's box
            // after closing.
            untilClosed(&list, [l = &list] { l->setTarget(nullptr); });
            if (closed) whenClosed(&list, std::move(closed));
        });
        return true;
    });
    open::install::stockAverageCost([](int stockRowId, const QString& goodsSn, const QString& goodsName,
                                       const QString& warehouseName, const QString& currentCost,
                                       std::function<void()> saved) {
        WindowRegistry::open<StockAverageCostDialog>(QStringLiteral("TF_Kccx_Jj"), [&](StockAverageCostDialog& dialog) {
            dialog.editRecord(stockRowId, goodsSn, goodsName, warehouseName, currentCost);
            // Works like the contact-log opener: the callback is told of a save without its key
            // and is disconnected when the dialog finishes.
            if (saved) {
                const auto c =
                    QObject::connect(&dialog, &EditDialog::saved, &dialog, [saved = std::move(saved)] { saved(); });
                untilClosed(&dialog, [c] { QObject::disconnect(c); });
            }
        });
        return true;
    });
    // The result is whatever openThen reports, unlike the openers above that return true
    // regardless.
    open::install::newGoods(
        [](ReceiptNewGoodsDialog::Then then) { return ReceiptNewGoodsDialog::openThen(std::move(then)); });
}

}  // namespace

void registerMasterDataWindows() {
    installOpeners();
    WindowRegistry::registerClass<GoodsWindow>(QStringLiteral("TF_Spxxgl"));
    WindowRegistry::registerClass<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
    WindowRegistry::registerClass<GoodsModifyDialog>(QStringLiteral("TF_Spxxgl_Modi"));
    WindowRegistry::registerClass<ShortCodeDialog>(QStringLiteral("TF_Spxxgl_JmModi"));
    // The pickSellingPrice opener asks for this same name, so the two strings must change
    // together. The same holds for TF_Kccx_Jj, TF_User2 and TF_Ckgl below.
    WindowRegistry::registerClass<SellingPriceList>(QStringLiteral("TF_Spxxgl_Price"));
    WindowRegistry::registerClass<SellingPriceEditor>(QStringLiteral("TF_Spxxgl_Price_Modi"));
    WindowRegistry::registerClass<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    WindowRegistry::registerClass<AverageCostWindow>(QStringLiteral("TF_Spjjxg"));
    WindowRegistry::registerClass<AverageCostEditor>(QStringLiteral("TF_Spjjxg_Modi"));
    WindowRegistry::registerClass<StockAverageCostDialog>(QStringLiteral("TF_Kccx_Jj"));
    WindowRegistry::registerClass<ReceiptNewGoodsDialog>(QStringLiteral("TF_Cgjh_Goods_Add"));
    WindowRegistry::registerClass<GiftWindow>(QStringLiteral("TF_Zpgl2"));
    WindowRegistry::registerClass<GiftAddDialog>(QStringLiteral("TF_Zpgl2_Add"));
    // Each factory copies k, because it runs when a window is needed, long after the loop variable
    // is gone.
    for (PartnerKind k : {PartnerKind::Customer, PartnerKind::Supplier}) {
        WindowRegistry::registerWindow(partnerListClass(k), [k] { return new PartnerList(k); });
        WindowRegistry::registerWindow(partnerAddClass(k), [k] { return new PartnerEditor(k, false); });
        WindowRegistry::registerWindow(partnerModiClass(k), [k] { return new PartnerEditor(k, true); });
    }
    registerPartnerDialogs();
    registerShopWindows();
    WindowRegistry::registerClass<SalespersonWindow>(QStringLiteral("TF_Ywygl"));
    // One class stands behind both names; the constructor flag is false for adding and true for
    // modifying. The other paired _Add and _Modi registrations below follow the same pattern.
    WindowRegistry::registerWindow(QStringLiteral("TF_Ywyrz_Add"), [] { return new JournalDialog(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Ywyrz_Modi"), [] { return new JournalDialog(true); });
    WindowRegistry::registerClass<ReminderWindow>(QStringLiteral("TF_Sjtxgl"));
    WindowRegistry::registerClass<DocumentReminderDialog>(QStringLiteral("TF_Sjtxgl_Modi1"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Sjtxgl_Add"), [] { return new ReminderEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Sjtxgl_Modi"), [] { return new ReminderEditor(true); });
    WindowRegistry::registerClass<StaffList>(QStringLiteral("TF_User"));
    WindowRegistry::registerWindow(QStringLiteral("TF_User_Add"), [] { return new StaffEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_User_Modi"), [] { return new StaffEditor(true); });
    WindowRegistry::registerWindow(QStringLiteral("TF_User_Search"), [] { return new StaffSearchDialog; });
    WindowRegistry::registerClass<HandlerPicker>(QStringLiteral("TF_User2"));
    WindowRegistry::registerClass<WarehouseList>(QStringLiteral("TF_Ckgl"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Ckgl_Add"), [] { return new WarehouseEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Ckgl_Modi"), [] { return new WarehouseEditor(true); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Ckgl_Search"), [] { return new WarehouseSearchDialog; });
    // Both names come from the functions that ListEntryWindow uses, so its addRecord finds the
    // dialog of its own family: Unit gives TF_Dwgl and TF_Dwgl_Add.
    for (ListFamily f : {ListFamily::Unit, ListFamily::Colour, ListFamily::Model}) {
        WindowRegistry::registerWindow(listEntryWindowClass(f), [f] { return new ListEntryWindow(f); });
        WindowRegistry::registerWindow(listEntryAddClass(f), [f] { return new ListEntryAdd(f); });
    }
}

}  // namespace jxc
