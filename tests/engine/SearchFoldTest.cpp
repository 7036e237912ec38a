// One search finds a name however its letters are written: full-width and half-width letters and
// digits, case and accents fold alike in every kind of search (a list filtering in memory, the goods
// pickers and the desk's part picker searching in the database, the till's code box, the partner lists),
// also for goods another tool added, renamed or deleted without the programs' functions.

#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/TextHelpers.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "engine/documents/PickerGoods.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/pos/TillQueries.h"
#include "engine/pos/TillSale.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <memory>

#include <sqlite3.h>

using namespace jxc;

namespace {

class SearchFold : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        warehouse_ = test::value("select ck_sn from jxc_ckxx order by id limit 1");
    }
    void addGoods(const QString& sn, const QString& name) {
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values (?,?,'',0,5)", {sn, name});
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,5,1,0)", {sn, warehouse_});
    }
    static QStringList codes(const Rows& r) {
        QStringList c;
        for (int i = 0; i < r.count(); ++i) c << r.text(i, "g_sn");
        c.sort();
        return c;
    }
    static QStringList windowed(const WindowedRows& w, const QString& search) {
        const QStringList c = codes(w.rows(search, 0, 1000));
        EXPECT_EQ(w.count(search), c.size()) << search.toStdString();
        return c;
    }
    // What each goods list finds for `search`: the goods window filtering its rows in memory, a goods
    // picker, the desk's part picker and the till's code box.
    QMap<QString, QStringList> foundByEveryList(const QString& search) {
        QMap<QString, QStringList> found;
        const Rows all = openSelect("select g_sn,g_name,g_jm from jxc_goods where g_sn like '9%'");
        QStringList inMemory;
        for (int i = 0; i < all.count(); ++i)
            if (foldForSearch(all.text(i, 0) + '\n' + all.text(i, 1) + '\n' + all.text(i, 2))
                    .contains(foldForSearch(search)))
                inMemory << all.text(i, 0);
        inMemory.sort();
        found["in memory"] = inMemory;
        PickerGoodsFilter picker;
        picker.onlyWarehouse = true;
        picker.warehouseSn = warehouse_;
        found["goods picker"] = windowed(pickerGoodsWindow(picker), search);
        found["desk part picker"] = windowed(desk::pickerGoodsWindow(QString()), search);
        found["till"] = codes(till::findGoods(search, warehouse_));
        return found;
    }
    void expectEveryListFinds(const QString& search, const QStringList& expected) {
        for (const auto& [list, found] : foundByEveryList(search).asKeyValueRange())
            EXPECT_EQ(found, expected) << list.toStdString() << ": " << search.toStdString();
    }
    QString warehouse_;
};

}  // namespace

TEST_F(SearchFold, FullAndHalfWidthCaseAndAccentsFindTheSameGoodsInEveryList) {
    // Each row: a name stored full-width (or accented) and the same stored plain, and two ways of typing
    // a part of it; either way finds both goods and nothing else.
    const struct {
        const char *stored, *storedPlain, *typed, *typedOtherwise;
    } cases[] = {
        {"Ｕ盘 ３２Ｇ", "U盘 32G", "u盘", "Ｕ盘 ３２"},
        {"ＬＥＤ显示器", "led显示器", "led显示", "ＬＥＤ显示"},
        {"Écran tactile", "ecran tactile", "ecran tactile", "ÉCRAN TACT"},
        {"键盘 KB100", "键盘 ＫＢ１００", "ＫＢ１００", "kb100"},
    };
    int n = 0;
    for (const auto& c : cases) {
        addGoods(QString::number(90000001 + n++), QString::fromUtf8(c.stored));
        addGoods(QString::number(90000001 + n++), QString::fromUtf8(c.storedPlain));
    }
    n = 0;
    for (const auto& c : cases) {
        const QStringList both{QString::number(90000001 + n), QString::number(90000002 + n)};
        n += 2;
        expectEveryListFinds(QString::fromUtf8(c.typed), both);
        expectEveryListFinds(QString::fromUtf8(c.typedOtherwise), both);
    }
    // Folded once the queue is folded too.
    goodssearch::foldQueued();
    expectEveryListFinds("ＫＢ１００", {"90000007", "90000008"});
    expectEveryListFinds("u盘", {"90000001", "90000002"});
}

TEST_F(SearchFold, APartnerIsFoundHoweverItsNameIsWritten) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) values "
        "('900001','ＡＢＣ电脑城','',0,0,0,0),('900002','abc电脑城','',0,0,0,0),('900003','ＸＹＺ商行','',0,0,0,0)");
    for (const char* typed : {"abc电脑", "ＡＢＣ电脑", "Abc"}) {
        SCOPED_TRACE(typed);
        QVariantList params;
        const QString where = partnerQuickCondition(PartnerKind::Customer, QString::fromUtf8(typed), &params);
        const Rows listed = openSelect("select kh_sn from jxc_khxx where " + where + " order by kh_sn", params);
        const Rows till = till::tillCustomers(QString::fromUtf8(typed));
        for (const Rows* r : {&listed, &till}) {
            QStringList c;
            for (int i = 0; i < r->count(); ++i) c << r->text(i, "kh_sn");
            c.sort();
            EXPECT_EQ(c, QStringList({"900001", "900002"}));
        }
    }
}

TEST_F(SearchFold, GoodsAnotherToolAddsRenamesOrDeletesAreFoundByTheirNewNames) {
    addGoods("90000001", "旧名称 ＨＤＭＩ线");
    addGoods("90000002", "要删除的 ＶＧＡ线");
    goodssearch::foldQueued();
    // A plain connection, without the programs' functions, as the sqlite3 shell has.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Db::databasePath()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(h, 10000);
    for (const char* sql :
         {"insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values ('90000003','新加的 Ｄｉｓｐｌａｙ屏','XJ',0,5)",
          "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) select '90000003',ck_sn,5,1,0 from jxc_ckxx "
          "order by id limit 1",
          "update jxc_goods set g_name='新名称 USB线' where g_sn='90000001'",
          "delete from jxc_kcsp where g_sn='90000002'", "delete from jxc_goods where g_sn='90000002'"}) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(h);
    for (int folded = 0; folded < 2; ++folded) {
        SCOPED_TRACE(folded ? "after folding the queue" : "queued");
        expectEveryListFinds("display", {"90000003"});
        expectEveryListFinds("ＵＳＢ线", {"90000001"});
        expectEveryListFinds("hdmi", {});
        expectEveryListFinds("ｖｇａ", {});
        expectEveryListFinds("线", {"90000001"});
        goodssearch::foldQueued();
    }
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
}

namespace {
const int kAddedByTheOther = 300;
}

// Run only as a child of the test below: another program adds goods one a commit, every second one
// renamed in the same commit, all written full-width.
TEST(GoodsOfAnotherProgram, DISABLED_AddedOneACommit) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0))).isEmpty()) GTEST_SKIP();
    for (int k = 1; k <= kAddedByTheOther; ++k) {
        const QString sn = QString::number(91000000 + k);
        Transaction tx;
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values (?,?,'',0,0)",
                {sn, QString("新品ＸＹ%1号").arg(k)});
        if (k % 2 == 0) execSQL("update jxc_goods set g_name=? where g_sn=?", {QString("改名ＺＷ%1号").arg(k), sn});
        tx.commit();
    }
    Db::closeDatabase();
}

// One program searches while another adds and renames goods: every goods the other committed is found by
// its name as it is then, also while this program folds the queue aside.
TEST_F(SearchFold, GoodsAnotherProgramJustAddedAreFoundWhileItWrites) {
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> other(QThread::create([&] {
        test::runChildPrograms(home(), "GoodsOfAnotherProgram.DISABLED_AddedOneACommit", {{}});
        done = true;
    }));
    other->start();
    PickerGoodsFilter every;
    const WindowedRows picker = pickerGoodsWindow(every);
    QStringList missed;
    int searches = 0;
    const auto nameOf = [](int k) { return (k % 2 == 0 ? QString("zw%1号") : QString("xy%1号")).arg(k); };
    while (!done) {
        const int k = test::value("select max(g_sn) from jxc_goods where g_sn like '91%'").toInt() - 91000000;
        if (k <= 0) continue;
        // The last goods written, and one of the first: each found by its present name alone.
        for (const int at : {k, 1 + k / 2}) {
            const QStringList found = codes(picker.rows(nameOf(at), 0, 10));
            if (!found.contains(QString::number(91000000 + at))) missed << nameOf(at);
        }
        ++searches;
    }
    other->wait();
    EXPECT_EQ(missed.join(", "), "") << searches << " searches";
    EXPECT_GT(searches, 0);
    goodssearch::waitForFolding();
    goodssearch::foldQueued();
    EXPECT_EQ(picker.count("新品ｘｙ"), kAddedByTheOther / 2);
    EXPECT_EQ(picker.count("改名ｚｗ"), kAddedByTheOther / 2);
}
