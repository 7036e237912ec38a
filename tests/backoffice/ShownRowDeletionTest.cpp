// Every master-data list that deletes, left open while another program (a second process) deletes the
// record a row shows and adds one that draws its code again: the list's 删除 refuses with the record's
// "…已不存在！" message, deletes nothing, the new record stays and the list is read again.

#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/masterdata/ShopService.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/ShopWindows.h"
#include "purchasing/ContractWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "ui/EditDialog.h"
#include "ui/GoodsClassTree.h"
#include "ui/ListWindow.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QMap>
#include <QPushButton>

#include <functional>

using namespace jxc;

namespace {

// Both processes run at this fixed time: the fixture sets it in SetUp, and the child hands it to
// enterShopAsChild.
const QDateTime kDeletionDay(QDate(2026, 5, 20), QTime(10, 30, 0));

// A kind of record: where it lives, how a program adds one (named, drawing its code; goods take the
// code the goods dialog proposes again, the one given) and how it deletes the row with that code.
struct Record {
    QString table, codeColumn, nameColumn;
    // Gives back the code the new record got, which the parent then passes to the child. Only the
    // goods entry reads the second argument; the others leave the code to the service.
    std::function<QString(const QString& name, const QString& code)> add;
    // Takes the code and also the id of the row the caller means, since a code alone would just as
    // well fit a record added later under that code.
    std::function<void(const QString& code, qint64 shownRow)> remove;
};

// Table and column names come from partnerInfo, so customers and suppliers share one builder. The
// lambdas capture the kind by value because the Record they go into outlives this call in the
// static map.
Record partnerRecord(PartnerKind k) {
    const PartnerInfo& p = partnerInfo(k);
    return {p.table, p.sn(), p.col("name"),
            [k](const QString& name, const QString&) {
                PartnerFields f;
                f.name = name;
                return addPartner(k, f);
            },
            [k](const QString& code, qint64 row) { deletePartner(k, code, row); }};
}

// Same shape as partnerRecord, with the names taken from partnerListInfo and the kind again
// captured by value.
Record partnerListRecord(PartnerListKind k) {
    const PartnerListInfo& l = partnerListInfo(k);
    return {l.table, l.snColumn, l.nameColumn,
            [k](const QString& name, const QString&) { return addPartnerListEntry(k, name, false); },
            [k](const QString& code, qint64 row) { deletePartnerListEntry(k, code, row); }};
}

// Only the three names are copied out of f here; the lambdas keep the family itself and pass it to
// the service on each call.
Record listEntryRecord(ListFamily family) {
    const ListFamilyInfo& f = listFamily(family);
    return {f.table, f.codeColumn, f.nameColumn,
            [family](const QString& name, const QString&) { return addListEntry(family, name); },
            [family](const QString& code, qint64 row) { deleteListEntry(family, code, row); }};
}

// Parent and child look up a record by the same string, which travels in JXC_CHILD_KIND. The map
// is built on first use and is const, so [] gives a copy and inserts nothing. For an unknown kind
// that copy has empty functions, and calling one throws.
const QMap<QString, Record>& records() {
    static const QMap<QString, Record> all{
        {"goods",
         {"jxc_goods", "g_sn", "g_name",
          [](const QString& name, const QString& code) {
              GoodsFields f;
              // These three fields name the class that SetUp inserts: node 2, code 1000, 电脑.
              f.gcCid = 2;
              f.gcSn = "1000";
              f.gcName = "电脑";
              // The parent passes an empty code, so its goods get 10000077. The child is given
              // that code and passes it back in, so its goods get 10000077 too, after the first
              // ones are deleted.
              f.sn = code.isEmpty() ? QStringLiteral("10000077") : code;
              f.name = name;
              f.dwName = "台";
              return addGoods(f, 0, "100001");
          },
          [](const QString& code, qint64 row) { deleteGoods(code, row); }}},
        // A class's node number is its code: drawn as the highest + 1.
        {"goods class",
         {"jxc_goodsclass", "gc_cid", "gc_name",
          [](const QString& name, const QString&) { return QString::number(createGoodsClass(1, name)); },
          [](const QString& code, qint64 row) { deleteGoodsClass(code.toInt(), row); }}},
        {"customer", partnerRecord(PartnerKind::Customer)},
        {"supplier", partnerRecord(PartnerKind::Supplier)},
        {"customer type", partnerListRecord(PartnerListKind::CustomerType)},
        {"supplier type", partnerListRecord(PartnerListKind::SupplierType)},
        {"zone", partnerListRecord(PartnerListKind::Zone)},
        {"unit", listEntryRecord(ListFamily::Unit)},
        {"colour", listEntryRecord(ListFamily::Colour)},
        {"model", listEntryRecord(ListFamily::Model)},
        {"warehouse",
         {"jxc_ckxx", "ck_sn", "ck_name",
          [](const QString& name, const QString&) {
              WarehouseFields f;
              f.name = name;
              return addWarehouse(f);
          },
          [](const QString& code, qint64 row) { deleteWarehouse(code, row); }}},
        {"staff",
         {"jxc_user", "u_sn", "u_name",
          [](const QString& name, const QString&) {
              StaffFields f;
              f.name = name;
              return addStaff(f);
          },
          [](const QString& code, qint64 row) { deleteStaff(code, row); }}},
        {"payment method",
         {"jxc_fkfs", "fk_sn", "fk_name", [](const QString& name, const QString&) { return addPaymentMethod(name); },
          [](const QString& code, qint64 row) { deletePaymentMethod(code, row); }}},
        {"remark",
         {"jxc_djbz", "dj_sn", "dj_name", [](const QString& name, const QString&) { return addRemark(name); },
          [](const QString& code, qint64 row) { deleteRemark(code, row); }}},
        {"account",
         {"jxc_yhzh", "yh_sn", "yh_name",
          [](const QString& name, const QString&) {
              AccountFields f;
              f.type = "银行存款";
              f.name = name;
              return addAccount(f);
          },
          [](const QString& code, qint64 row) { deleteAccount(code, row); }}},
    };
    return all;
}

// The id tells two records apart that had the same code one after the other. It is read afresh
// from the database, so it is the id of whichever record has the code now.
qint64 rowOf(const Record& r, const QString& code) {
    return getFieldValue("select id from " + r.table + " where " + r.codeColumn + "=?", {code}).toLongLong();
}

// A list window as the user has it: the row showing the record current, 删除 as its button runs it, and
// whether it shows the record named.
struct ShownList {
    std::function<void()> remove;
    std::function<bool(const QString& name)> shows;
};

// Finds the row by name, not by code, because the code will belong to both the old and the new
// record. Both lambdas keep the window pointer, so they are for use only while the window is
// there; the record is captured as a copy.
ShownList listWindow(const QString& className, const Record& r, const QString& name) {
    auto* w = test::openWindow<ListWindow>(className);
    EXPECT_TRUE(w && w->selectKey(r.nameColumn, name)) << className.toStdString();
    return {[w] { w->btn_Dele->click(); }, [w, r](const QString& n) { return w->selectKey(r.nameColumn, n); }};
}

// The contract window also deletes customers and suppliers, picked from a tree side: the cases
// pass "kh" for customers and "gs" for suppliers. Items are found by their name alone, so no
// Record is needed.
ShownList contractPartners(const QString& side, const QString& name) {
    auto* w = test::openWindow<ContractWindow>("TF_Htgl");
    w->showLevel1(side);
    EXPECT_TRUE(w->selectItem(name));
    return {[w] { w->btnDeleClick(); }, [w](const QString& n) { return w->selectItem(n); }};
}

// The goods window's class tree, the node of the class named current; 删除类别 as its menu runs it.
ShownList classTree(const QString& name) {
    auto* w = test::openWindow<GoodsWindow>("TF_Spxxgl");
    // The tree selects by node number, so the name is first turned into one. This runs before the
    // child does, while the name still belongs to the old class.
    const int cid = getFieldValue("select gc_cid from jxc_goodsclass where gc_name=?", {name}).toInt();
    EXPECT_TRUE(w->DBTreeView->selectCid(cid));
    return {[w] { w->deleteClass(); },
            [w](const QString& n) {
                // The search has to be recursive: without that flag findItems looks at the
                // top-level nodes only, and these classes are created under node 1. It leaves the
                // current node as it is.
                return !w->DBTreeView->classModel()->findItems(n, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
            }};
}

class ShownRowDeletion : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(kDeletionDay);
        registerMasterDataWindows();
        // The purchasing windows are needed as well, since two of the deletion cases open the
        // contract window TF_Htgl.
        registerPurchasingWindows();
        // The class the goods are filed under, which the goods list joins.
        execSQL("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (2,1,'1000','电脑','DN')");
    }
};

}  // namespace

// Run only as a child of the test below: another program deletes the record of kind JXC_CHILD_KIND
// with the code JXC_CHILD_CODE and adds one named JXC_CHILD_NAME, which draws the code again.
TEST(MasterDataOfAnotherProgram, DISABLED_DeletedAndAddedAgain) {
    // The home is empty when JXC_CHILD_HOME is not set, that is, when the test was not started by
    // a parent. It then skips without touching a database.
    if (test::enterShopAsChild(kDeletionDay).isEmpty()) GTEST_SKIP();
    const Record& r = records()[qEnvironmentVariable("JXC_CHILD_KIND")];
    const QString code = qEnvironmentVariable("JXC_CHILD_CODE");
    // The id is looked up just now, so this deletion names the row that really has the code. It
    // must come before the add: with node 3 the highest class, deleting it first is what lets
    // highest + 1 give 3 again.
    r.remove(code, rowOf(r, code));
    // The whole scenario rests on the code being drawn again. If another one came out, the child
    // would fail, and runChildPrograms reports that in the parent.
    EXPECT_EQ(r.add(qEnvironmentVariable("JXC_CHILD_NAME"), code), code);
    Db::closeDatabase();
}

// Each case adds a record, opens a list on it, lets a child replace it under the same code and
// only then deletes from the list, which still holds the old row. The order matters: a list opened
// after the child had run would show the new record, and the deletion would be rightful.
TEST_F(ShownRowDeletion, AListLeftOpenRefusesToDeleteTheRecordThatDrewItsRowsCode) {
    struct Case {
        // A key of records(). Customer and supplier come up twice, once with their own list and
        // once with the contract window.
        const char* kind;
        std::function<ShownList(const Record&, const QString& name)> open;
        QString gone;
        QString asked;  // the question asked before the service refuses; "" when the window's check refuses first
    } cases[] = {
        {"goods", [](const Record& r, const QString& n) { return listWindow("TF_Spxxgl", r, n); }, "该商品已不存在！",
         "您确定要删除该商品信息吗！"},
        {"goods class", [](const Record&, const QString& n) { return classTree(n); }, "该类别已不存在！",
         "您确定要删除当前类别吗?"},
        {"customer", [](const Record& r, const QString& n) { return listWindow("TF_Khgl", r, n); }, "该客户已不存在！",
         ""},
        {"supplier", [](const Record& r, const QString& n) { return listWindow("TF_Ghsgl", r, n); },
         "该供货商已不存在！", ""},
        {"customer", [](const Record&, const QString& n) { return contractPartners("kh", n); }, "该客户已不存在！", ""},
        {"supplier", [](const Record&, const QString& n) { return contractPartners("gs", n); }, "该供货商已不存在！",
         ""},
        {"customer type", [](const Record& r, const QString& n) { return listWindow("TF_Khgl_Type", r, n); },
         "该类型已不存在！", ""},
        {"supplier type", [](const Record& r, const QString& n) { return listWindow("TF_Ghsgl_Type", r, n); },
         "该类型已不存在！", ""},
        {"zone", [](const Record& r, const QString& n) { return listWindow("TF_Zone", r, n); }, "该地区已不存在！", ""},
        {"unit", [](const Record& r, const QString& n) { return listWindow("TF_Dwgl", r, n); }, "该单位已不存在！",
         "您确定要删除该单位信息吗！"},
        {"colour", [](const Record& r, const QString& n) { return listWindow("TF_Color", r, n); }, "该颜色已不存在！",
         "您确定要删除该颜色信息吗！"},
        {"model", [](const Record& r, const QString& n) { return listWindow("TF_Ggxh", r, n); }, "该规格型号已不存在！",
         "您确定要删除该规格型号吗！"},
        {"warehouse", [](const Record& r, const QString& n) { return listWindow("TF_Ckgl", r, n); }, "该仓库已不存在！",
         "您确定要删除该仓库信息吗！"},
        {"staff", [](const Record& r, const QString& n) { return listWindow("TF_User", r, n); }, "该员工已不存在！",
         ""},
        {"payment method", [](const Record& r, const QString& n) { return listWindow("TF_Fkfs", r, n); },
         "该付款方式已不存在！", "您确定要删除该单位信息吗！"},
        {"remark", [](const Record& r, const QString& n) { return listWindow("TF_Djbz", r, n); },
         "该备注信息已不存在！", "您确定要删除当前备注信息吗！"},
        {"account", [](const Record& r, const QString& n) { return listWindow("TF_Yhzh", r, n); },
         "该银行账户已不存在！", "您确定要删除该银行账户吗！"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Record& r = records()[c.kind];
        // The number goes up in the first name and is reused in the second, so the first case has
        // 旧记录1 and 新记录1. Names must differ between cases because the new records stay in the
        // table, and a kind can come up again.
        const QString old = QString("旧记录%1").arg(++i), added = QString("新记录%1").arg(i);
        const QString code = r.add(old, QString());
        // Kept from before the child runs, to be compared with the id that has the code
        // afterwards.
        const qint64 shownRow = rowOf(r, code);
        const ShownList list = c.open(r, old);
        // Returns only when the child has ended, so the replacement is complete before 删除 is
        // pressed. A fatal failure inside a helper only leaves the helper; the macro makes it end
        // this test too.
        ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(),
                                                       "MasterDataOfAnotherProgram.DISABLED_DeletedAndAddedAgain",
                                                       {{{"JXC_CHILD_OPERATOR", "admin"},
                                                         {"JXC_CHILD_KIND", c.kind},
                                                         {"JXC_CHILD_CODE", code},
                                                         {"JXC_CHILD_NAME", added}}}));
        // Same code, different id: the situation to be tested. If the new record had been given
        // the old id as well, the id could not tell the two apart and a refusal could not be
        // expected.
        ASSERT_NE(rowOf(r, code), shownRow);

        // Drops what opening the window may have said, so that the texts compared below come from
        // this deletion alone.
        messages->clear();
        // The answer is set before the click, because the question comes up while list.remove() is
        // still running.
        if (!c.asked.isEmpty()) messages->yes();
        list.remove();
        // The whole list is compared, so a missing question, an extra message or another order
        // fails too. The unit case expects two texts, the question and then the refusal; the
        // customer case expects the refusal alone.
        EXPECT_EQ(messages->texts(), (c.asked.isEmpty() ? QStringList{c.gone} : QStringList{c.asked, c.gone}));
        EXPECT_EQ(
            getFieldValue("select " + r.nameColumn + " from " + r.table + " where " + r.codeColumn + "=?", {code}),
            added);
        // Read again: the row shows the record that has the code now.
        EXPECT_TRUE(list.shows(added));
        // The old name must be gone as well, otherwise the list would merely have gained a row.
        EXPECT_FALSE(list.shows(old));
        // The next case starts with no window left open from this one. The lambdas in list are not
        // used after this point.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    }
    EXPECT_EQ(messages->unexpected(), QStringList{});
}

// A modify dialog opened on a record, left open while another program deletes the record and adds one
// that draws its code again: its save refuses with the record's "…已不存在！" message and the new record
// stays as it was added.
TEST_F(ShownRowDeletion, AModifyDialogLeftOpenRefusesToOverwriteTheRecordThatDrewItsCode) {
    // Opens the list on the record named, its 修改 (or the function given), and gives the dialog's save.
    const auto editor = [](const QString& list, const QString& dialog, std::function<void(ListWindow*)> open = {}) {
        // Three steps: editor(...) is called while the table is built, the function it returns
        // opens the dialog before the child runs, and the function that one returns saves
        // afterwards. Everything is captured by value because the arguments of editor are gone by
        // the time the case runs.
        return [=](const Record& r, const QString& name) -> std::function<bool()> {
            auto* w = test::openWindow<ListWindow>(list);
            EXPECT_TRUE(w->selectKey(r.nameColumn, name)) << list.toStdString();
            open ? open(w) : w->runModify();
            auto* d = WindowRegistry::windowAs<EditDialog>(dialog);
            EXPECT_TRUE(d && d->isVisible()) << dialog.toStdString();
            // A missing dialog gives false, just as a refused save does. It is the check above
            // that reports a dialog that did not open.
            return [d] { return d && d->btnOKClick(); };
        };
    };
    // For the lists that are edited in the list window itself: there is no separate dialog, so the
    // window's own btnOKClick saves.
    const auto panel = [](const QString& list) {
        return [=](const Record& r, const QString& name) -> std::function<bool()> {
            auto* w = test::openWindow<PartnerListEntryWindow>(list);
            EXPECT_TRUE(w->selectKey(r.nameColumn, name)) << list.toStdString();
            w->runModify();
            // A name that neither record has. If the save went through, the new record would be
            // called 改过 and the name check at the end would show it.
            w->tname->setText("改过");
            return [w] { return w->btnOKClick(); };
        };
    };
    struct Case {
        // Account comes up twice because its list opens two different dialogs on a record: 修改 and
        // the one behind btnQcje.
        const char* kind;
        std::function<std::function<bool()>(const Record&, const QString& name)> open;
        QString gone;
    } cases[] = {
        {"customer", editor("TF_Khgl", "TF_Khgl_Modi"), "该客户已不存在！"},
        {"supplier", editor("TF_Ghsgl", "TF_Ghsgl_Modi"), "该供货商已不存在！"},
        {"customer type", panel("TF_Khgl_Type"), "该类型已不存在！"},
        {"supplier type", panel("TF_Ghsgl_Type"), "该类型已不存在！"},
        {"zone", panel("TF_Zone"), "该地区已不存在！"},
        {"warehouse", editor("TF_Ckgl", "TF_Ckgl_Modi"), "该仓库已不存在！"},
        {"staff", editor("TF_User", "TF_User_Modi"), "该员工已不存在！"},
        {"remark", editor("TF_Djbz", "TF_Djbz_Add"), "该备注信息已不存在！"},
        {"account", editor("TF_Yhzh", "TF_Yhzh_Modi"), "该银行账户已不存在！"},
        {"account",
         editor("TF_Yhzh", "TF_Yhzh_Qcjz", [](ListWindow* w) { static_cast<BankAccountWindow*>(w)->btnQcje->click(); }),
         "该银行账户已不存在！"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Record& r = records()[c.kind];
        const QString old = QString("原记录%1").arg(++i), added = QString("后记录%1").arg(i);
        const QString code = r.add(old, QString());
        // Opened before the child runs, so the dialog is filled from the record that is about to
        // be deleted.
        const std::function<bool()> save = c.open(r, old);
        ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(),
                                                       "MasterDataOfAnotherProgram.DISABLED_DeletedAndAddedAgain",
                                                       {{{"JXC_CHILD_OPERATOR", "admin"},
                                                         {"JXC_CHILD_KIND", c.kind},
                                                         {"JXC_CHILD_CODE", code},
                                                         {"JXC_CHILD_NAME", added}}}));
        // Joins the names of all rows with this code, so equality with the new name also proves
        // there is just one. Had the old record stayed, the text would hold both names with a
        // comma between them. The coalesce is there because group_concat leaves out nulls, which
        // would hide a nameless row.
        const QString before = getFieldValue(
            "select group_concat(coalesce(" + r.nameColumn + ",'')) from " + r.table + " where " + r.codeColumn + "=?",
            {code});
        ASSERT_EQ(before, added);
        messages->clear();
        EXPECT_FALSE(save());
        // Only the last message is compared here, unlike the deletion test, which compares them
        // all.
        EXPECT_EQ(messages->lastText(), c.gone);
        EXPECT_EQ(
            getFieldValue("select " + r.nameColumn + " from " + r.table + " where " + r.codeColumn + "=?", {code}),
            added);
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    }
    EXPECT_EQ(messages->unexpected(), QStringList{});
}
