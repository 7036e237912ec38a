#include "PdfText.h"
#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/JobAside.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/PickerGoods.h"
#include "engine/documents/WindowedList.h"
#include "ui/DisplayFormat.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace jxc;

namespace {

class GridTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        execSQL(
            "create table t_goods (id integer primary key, g_sn text, g_name text, g_jm text, "
            "g_sl numeric, g_je numeric, g_jy boolean not null default 0)");
        const QList<QVariantList> rows = {
            {"10010001", "Keyboard K-1", "JPK", 2, 71.0, 0},
            {"10010002", "无线鼠标", "WXSB", 10, 1234.5, 1},
            {"10020001", "显示器ab", "cdXSQ", 1, -0.25, 0},
            {"10020002", "内存条", "NCT", 3.5, 600.125, 0},
        };
        for (const QVariantList& r : rows)
            execSQL("insert into t_goods (g_sn,g_name,g_jm,g_sl,g_je,g_jy) values (?,?,?,?,?,?)", r);
        grid.setColumns({
            {"g_sn", "商品编号", GridColumn::Text, {}, false, true},
            {"g_name", "商品名称"},
            {"g_sl", "数量", GridColumn::Quantity, {}, true},
            {"g_je", "金额", GridColumn::Money, "￥,0.00;-￥,0.00", true},
            {"g_jy", "禁用", GridColumn::Check},
        });
        grid.setFilterFields({"g_sn", "g_name", "g_jm"});
        grid.setRows(openSelect("select * from t_goods order by id"));
    }
    QStringList shownCodes() const {
        QStringList codes;
        for (int r = 0; r < grid.rowCount(); ++r) codes << grid.text(r, "g_sn");
        return codes;
    }
    Grid grid;
};

TEST_F(GridTest, FooterCountsAndSumsTheShownRows) {
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：4");
    EXPECT_DOUBLE_EQ(grid.sum("g_je"), 1905.375);
    EXPECT_EQ(grid.footerText("g_je"), "￥1,905.38");
    EXPECT_EQ(grid.footerText("g_sl"), "16.5");
    EXPECT_EQ(grid.currentRow(), 0);

    grid.setQuickFilter("1002");
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：2");
    EXPECT_EQ(grid.footerText("g_je"), "￥599.88");
    EXPECT_DOUBLE_EQ(grid.sum("g_sl"), 4.5);

    grid.setQuickFilter("nothing");
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：0");
    EXPECT_EQ(grid.footerText("g_je"), "￥0.00");
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST_F(GridTest, AFooterTakenFromTheSumsKeptAsReadShowsWhatTheRowsAddUpTo) {
    // Amounts whose sum depends on the order they are added in, nulls among them, and a quantity
    // column holding text (summed from the cells).
    execSQL("delete from t_goods");
    for (int i = 0; i < 3000; ++i)
        execSQL("insert into t_goods (g_sn,g_name,g_sl,g_je) values (?,?,?,?)",
                {QString::number(10000000 + i), i % 2 ? "甲" : "乙", i == 7 ? QVariant("约2") : QVariant(i % 5),
                 i % 11 == 0 ? QVariant() : QVariant(0.01 * (i % 97) + 1e9 * (i % 2 ? 1 : -1) + 0.003)});
    const Rows rows = openSelect("select * from t_goods order by id");
    double kept = 0;
    ASSERT_TRUE(rows.sumAsRead(rows.columnIndex("g_je"), &kept));
    ASSERT_FALSE(rows.sumAsRead(rows.columnIndex("g_sl"), &kept));
    grid.setRows(rows);
    const QString amount = grid.footerText("g_je"), quantity = grid.footerText("g_sl");
    const double sum = grid.sum("g_je");
    // The same rows summed cell by cell: every row left by a filter, and a row shown again unchanged.
    grid.setQuickFilter("1");
    ASSERT_EQ(grid.rowCount(), 3000);
    EXPECT_EQ(grid.footerText("g_je"), amount);
    EXPECT_EQ(grid.sum("g_je"), sum);
    EXPECT_EQ(grid.footerText("g_sl"), quantity);
    grid.setQuickFilter("");
    EXPECT_EQ(grid.sum("g_je"), sum);
    grid.updateRow(0, openSelect("select g_je from t_goods order by id limit 1"));
    EXPECT_EQ(grid.sum("g_je"), sum);
    // A changed row is summed again, not taken from the sum as read.
    grid.updateRow(1, Rows::fromValues({"g_je"}, {{1e9 + 1}}));
    EXPECT_NEAR(grid.sum("g_je"), sum - toNumber(rows.text(1, "g_je")) + 1e9 + 1, 1e-3);
    EXPECT_NE(grid.sum("g_je"), sum);
    // Paged, the index's sums are the footer's too.
    grid.setPaged({"g_sn", [] { return openSelect("select g_sn,g_je,g_sl from t_goods order by id"); },
                   [](const QStringList&) { return Rows(); }});
    EXPECT_EQ(grid.footerText("g_je"), amount);
    EXPECT_EQ(grid.footerText("g_sl"), quantity);
}

TEST_F(GridTest, TheFooterBarShowsOnlyWhenAColumnCountsOrSums) {
    grid.show();
    auto* footer = grid.findChild<QWidget*>("gridFooter");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    grid.setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}});
    EXPECT_FALSE(footer->isVisible());  // no empty bar under a plain list
    GridColumn counted("g_sn", "商品编号");
    counted.footerCount = true;
    counted.footerCaption = "单据数：";
    grid.setColumns({counted, {"g_name", "商品名称"}});
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(grid.footerText("g_sn"), "单据数：4");
}

// A count may stand apart from its caption: "记录数：" under the column before, the number alone under
// its own; so it shows, prints and exports.
TEST_F(GridTest, ACountsCaptionMayStandUnderTheColumnBefore) {
    GridColumn name("g_name", "商品名称");
    name.footerCount = true;
    name.footerCaptionBefore = true;
    grid.setColumns({{"g_sn", "商品编号"}, name, GridColumn("g_sl", "数量", GridColumn::Quantity, {}, true)});
    grid.setQuickFilter("1001");
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：");
    EXPECT_EQ(grid.footerText("g_name"), "2");
    EXPECT_EQ(grid.footerText("g_sl"), "12");
    EXPECT_TRUE(grid.listHtml("商品列表").contains("<td align=\"right\">记录数：</td><td align=\"right\">2</td>"));
    const QString path = home() + "/列表.xlsx";
    ASSERT_TRUE(grid.exportToExcel(path));
    ExcelReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    EXPECT_EQ(r.rows(0)[3], (QStringList{"记录数：", "2", "12"}));
}

TEST_F(GridTest, DisplayFormatsOfCells) {
    const GridModel* m = grid.model();
    EXPECT_EQ(m->displayText(1, 3), "￥1,234.50");
    EXPECT_EQ(m->displayText(2, 3), "-￥0.25");
    EXPECT_EQ(m->displayText(3, 2), "3.5");
    EXPECT_EQ(m->displayText(1, 4), "√");
    EXPECT_EQ(m->data(m->index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "商品名称");
    // Fields the grid does not show are still readable on the row.
    EXPECT_EQ(grid.text(0, "g_jm"), "JPK");
    EXPECT_EQ(grid.text(1, "ID"), "2");
}

TEST_F(GridTest, QuickFilterOnCodeNameAndShortCodeIgnoringCase) {
    struct Case {
        QString text;
        QStringList codes;
    };
    const QList<Case> cases = {
        {"", {"10010001", "10010002", "10020001", "10020002"}},
        {"key", {"10010001"}},  // name, other case
        {"KEYBOARD k", {"10010001"}},
        {"wxsb", {"10010002"}},  // short code
        {"鼠标", {"10010002"}},
        {"0002", {"10010002", "10020002"}},  // code
        {"bc", {}},                          // end of one field and start of the next do not join
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        grid.setQuickFilter(c.text);
        EXPECT_EQ(shownCodes(), c.codes) << c.text.toStdString();
    }
}

TEST_F(GridTest, FilterWidensAgainWhenTextIsShortened) {
    // Typing narrows the previous result; deleting a character must search all rows again.
    for (const QString t : {"1", "10", "100", "1001", "10010", "100100", "1001000", "10010001"}) grid.setQuickFilter(t);
    EXPECT_EQ(shownCodes(), QStringList{"10010001"});
    grid.setQuickFilter("1001000");
    EXPECT_EQ(shownCodes(), (QStringList{"10010001", "10010002"}));
    grid.setQuickFilter("n");  // not an extension of the last text
    EXPECT_EQ(shownCodes(), (QStringList{"10020002"}));
}

TEST_F(GridTest, ReopenKeepsTypedFilterAndSeesNewRows) {
    grid.setQuickFilter("1002");
    execSQL("insert into t_goods (g_sn,g_name,g_jm,g_sl,g_je) values ('10020003','硬盘','YP',1,100)");
    grid.setRows(openSelect("select * from t_goods order by id"));
    EXPECT_EQ(shownCodes(), (QStringList{"10020001", "10020002", "10020003"}));
    EXPECT_EQ(grid.footerText("g_je"), "￥699.88");
}

TEST_F(GridTest, NullsAndMixedValuesKeepTheirText) {
    execSQL("insert into t_goods (g_sn,g_name,g_jm,g_sl,g_je) values ('10030001',null,'',6901234567890,null)");
    grid.setRows(openSelect("select * from t_goods where g_sn='10030001'"));
    const GridModel* m = grid.model();
    EXPECT_EQ(m->displayText(0, 1), "");
    EXPECT_EQ(m->displayText(0, 3), "");  // a null amount is blank, not 0.00
    EXPECT_EQ(m->displayText(0, 2), "6901234567890");
    EXPECT_TRUE(grid.value(0, "g_name").isNull());
    EXPECT_EQ(grid.footerText("g_je"), "￥0.00");
    grid.setQuickFilter("1003");
    EXPECT_EQ(grid.rowCount(), 1);
}

// A list longer than those whose filter keys are built at once: its keys are built on a thread
// while it shows, and until they are done the filter folds each row as it tries it. Wherever the keys
// and the rows were made (keys aside and waited for, keys wanted at once, keys built here, keys held
// aside through every text; rows read on the main connection or aside), the same rows are found in
// the same order with the same footer.
// A long list's keys: each row's searched cells (not the others) joined by a line break and folded as
// foldForSearch folds them, text or not, empty or missing; what a search finds in them is what it finds
// in the cells folded by copy. So whether the keys fill a block of their own, grow past the room first
// made (a text that folds longer), or reuse the block of keys given back before.
TEST(KeyStoreTest, KeysHoldTheSearchedCellsFoldedAndFindWhatTheFoldedCellsHold) {
    // code, name, an unsearched cell, short code
    const QVector<QVector<QVariant>> table = {
        {"ABC-123", "Mouse 鼠标", "hidden", "JM1"},
        {"", QVariant(), "mouse", "x"},                             // empty and missing cells
        {"ＬＥＤ-9", "Écran ＬＥＤ", "", "ﬁ"},                      // full width, accents, a ligature
        {"ABCDEFGHIJKLMNOPQ", "abcdefghÉjklmnop", "", "ABCDEFGH"},  // capitals and a fold across runs of eight
        {qlonglong(12345), 3.5, qlonglong(7), QVariant(true)},      // not text
        {"机械键盘ＫＢ", "KEYBOARD 键盘", "", "JXJP"},
        {"İstanbul", "Straße", "", "ΣΑΣ"},         // other scripts' case, folding longer
        {QString(40, QChar(0xFB03)), "", "", ""},  // each folds to three units: past the room first made
    };
    const QStringList searches = {"abc",    "ABC-1",       "mouse", "鼠标",     "led",     "ＬＥＤ-9", "ecran",
                                  "fi",     "ghijklmnopq", "ghé",   "abcdefgh", "12345",   "3.5",      "7",
                                  "键盘k",  "keyboard",    "jxjp",  "i̇st",      "strasse", "σας",      "ffiffi",
                                  "hidden", "x",           "zz",    "9\necran", "3\nmouse"};
    const QVector<int> fields = {0, 1, 3};
    const auto joined = [&](const CellStore& cells, qsizetype width, int r) {
        QString text;
        for (int j = 0; j < fields.size(); ++j) {
            if (j > 0) text += QChar('\n');
            cells.appendText(r * width + fields[j], text);
        }
        return foldForSearch(text);
    };
    // `copies` copies of the table: a few rows in memory from the heap, many in a block of their own.
    for (const int copies : {1, 20000}) {
        SCOPED_TRACE(copies);
        CellStore cells;
        for (int c = 0; c < copies; ++c)
            for (const auto& row : table)
                for (const QVariant& v : row) cells.append(v);
        const int rows = int(table.size()) * copies;
        for (int round = 0; round < 2; ++round) {  // the second reuses the block the first gave back
            KeyStore keys;
            ASSERT_TRUE(keys.build(cells, 4, fields, rows));
            ASSERT_EQ(keys.rows(), rows);
            for (int r = 0; r < rows; r += r < int(table.size()) ? 1 : 997) {
                const QString expected = joined(cells, 4, r);
                ASSERT_EQ(keys.key(r), expected) << r;
                for (const QString& search : searches) {
                    const QString needle = foldForSearch(search);
                    EXPECT_EQ(keys.contains(r, needle), expected.contains(needle)) << r << " " << search.toStdString();
                }
            }
            // Searched along the keys, whole or a part of them: the rows each key holds the text of, in
            // turn, and never a text across the end of one key and the start of the next.
            for (const QString& search : searches + QStringList{"jm1\n", "xled", "x\nﬁ", "bmouse", ""}) {
                const QString needle = foldForSearch(search);
                for (const auto& [from, to] : {std::pair{0, rows}, std::pair{3, rows - 2}, std::pair{5, 5}}) {
                    QVector<int> expected, found = {-1};
                    for (int r = from; r < to; ++r)
                        if (keys.contains(r, needle)) expected << r;
                    keys.findRows(needle, from, to, &found);
                    EXPECT_EQ(found, QVector<int>{-1} + expected) << search.toStdString() << " " << from << "-" << to;
                }
            }
        }
    }
    // What the table's searches find, row by row (1 for the first row ...).
    const struct {
        const char* search;
        QVector<int> rows;
    } found[] = {{"abc", {1, 4}}, {"mouse", {1}},  {"led", {3}},      {"ＬＥＤ-9", {3}},
                 {"ecran", {3}},  {"fi", {3, 8}},  {"ghé", {4}},      {"ghijklmnopq", {4}},
                 {"12345", {5}},  {"3.5", {5}},    {"7", {}},         {"键盘k", {6}},
                 {"i̇st", {7}},    {"straße", {7}}, {"σας", {7}},      {"ffiffi", {8}},
                 {"hidden", {}},  {"x", {2, 6}},   {"3\nmouse", {1}}, {"", {1, 2, 3, 4, 5, 6, 7, 8}}};
    CellStore cells;
    for (const auto& row : table)
        for (const QVariant& v : row) cells.append(v);
    KeyStore keys;
    ASSERT_TRUE(keys.build(cells, 4, fields, int(table.size())));
    for (const auto& f : found) {
        QVector<int> rows;
        for (int r = 0; r < keys.rows(); ++r)
            if (keys.contains(r, foldForSearch(QString::fromUtf8(f.search)))) rows << r + 1;
        EXPECT_EQ(rows, f.rows) << f.search;
    }
    // Told to stop, the keys end early.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(keys.build(cells, 4, fields, int(table.size()), &stop));
}

TEST_F(GridTest, ALongListFindsTheSameRowsWhereverItsKeysAndRowsWereMade) {
    const int n = GridModel::kKeysHereRows + 1500;
    execSQL("delete from t_goods");
    {
        Transaction t;
        for (int i = 0; i < n; ++i) {
            // Names in both cases and in Chinese, short codes now and then a number or missing.
            const QVariant jm = i % 7 == 0   ? QVariant()
                                : i % 5 == 0 ? QVariant(i % 100)
                                             : QVariant(QString("JM%1").arg(i % 31));
            execSQL("insert into t_goods (g_sn,g_name,g_jm,g_sl,g_je) values (?,?,?,?,?)",
                    {QString::number(30000000 + i),
                     QString(i % 11 == 0 ? "ÉCRAN İşık %1"
                             : i % 3     ? "Mouse 鼠标%1"
                                         : "KEYBOARD 键盘%1")
                         .arg(i % 113),
                     jm, i % 4, 0.01 * (i % 997) + 3.005});
        }
        t.commit();
    }
    const QString sql = "select * from t_goods order by id";
    const Rows main = openSelect(sql);
    Rows aside;
    {
        StatementsAside statements([] { return true; });
        aside = openSelect(sql);
    }
    ASSERT_EQ(main.count(), n);
    ASSERT_EQ(aside.count(), n);
    const QList<GridColumn> columns = {{"g_sn", "商品编号", GridColumn::Text, {}, false, true},
                                       {"g_name", "商品名称"},
                                       {"g_sl", "数量", GridColumn::Quantity, {}, true},
                                       {"g_je", "金额", GridColumn::Money, "￥,0.00;-￥,0.00", true}};
    enum Keys { AsideWaited, AtOnce, Here, Held };
    struct Made {
        const char* what;
        const Rows* rows;
        Keys keys;
    };
    const Made made[] = {{"main, keys aside", &main, AsideWaited}, {"main, keys at once", &main, AtOnce},
                         {"main, keys here", &main, Here},         {"aside, keys aside", &aside, AsideWaited},
                         {"aside, keys at once", &aside, AtOnce},  {"aside, keys here", &aside, Here},
                         {"main, keys held aside", &main, Held}};
    const QStringList texts = {"",  "mouse", "MOUSE 鼠标1", "键盘", "keyboard 键盘11", "jm3", "30000",
                               "4", "écran", "i̇şık 1",      "zz"};
    QList<QStringList> found;  // per text: each made's shown codes and footer, the first made's as reference
    for (const Made& m : made) {
        SCOPED_TRACE(m.what);
        Grid g;
        g.setColumns(columns);
        g.setFilterFields({"g_sn", "g_name", "g_jm"});
        if (m.keys == Here) g.model()->prepareFilter();  // no thread: the keys as they were always built
        // The keys' thread held: they are not built before the last text is filtered.
        if (m.keys == Held) Db::holdJobsAside(true);
        const auto release = qScopeGuard([&] {
            Db::holdJobsAside(false);
            Db::waitForJobsAside();
        });
        g.setRows(*m.rows);
        if (m.keys == AsideWaited) Db::waitForJobsAside();
        for (int t = 0; t < texts.size(); ++t) {
            g.setQuickFilter(texts[t]);
            QStringList shown;
            for (int r = 0; r < g.rowCount(); ++r) shown << g.text(r, "g_sn");
            shown << g.footerText("g_sn") << g.footerText("g_sl") << g.footerText("g_je");
            if (found.size() <= t) {
                found << shown;
                continue;
            }
            EXPECT_EQ(shown, found[t]) << texts[t].toStdString();
        }
    }
    // The reference is what the texts must find.
    ASSERT_EQ(found.size(), texts.size());
    EXPECT_EQ(found[0].size(), n + 3);
    for (int t = 1; t < texts.size(); ++t) {
        const QString needle = texts[t].toLower();
        int expected = 0;
        for (int r = 0; r < n; ++r) {
            const QString key = main.text(r, "g_sn") + "\n" + main.text(r, "g_name") + "\n" + main.text(r, "g_jm");
            if (key.toLower().contains(needle)) ++expected;
        }
        EXPECT_EQ(found[t].size(), expected + 3) << texts[t].toStdString();
    }
    EXPECT_GT(found[1].size(), 3);
    EXPECT_EQ(found.last().size(), 3);  // zz: nothing
}

// A long list's rows for the first key's cases: codes, names in capitals, full width, accents and
// Chinese, short codes now and then a number (not text) or missing; every 80th row's name holds
// "zq" only, so a search for it finds less than a page.
Rows firstKeyRows(int n, const QString& namePrefix = QString()) {
    QVector<QVector<QVariant>> values;
    values.reserve(n);
    const QString names[] = {"JXJP 机械键盘", "Ｊoystick 手柄", "ÉCRAN écran", "wxsb 无线鼠标", "Keyboard K"};
    for (int i = 0; i < n; ++i) {
        const QVariant jm = i % 9 == 0   ? QVariant()
                            : i % 7 == 0 ? QVariant(i % 50)
                                         : QVariant(QString("JM%1").arg(i % 23));
        const QString name = i % 80 == 79 ? QString("zq%1").arg(i) : names[i % 5] + QString::number(i % 97);
        values.append({i, QString::number(50000000 + i), namePrefix + name, jm, i % 4, 0.01 * (i % 997) + 1.005});
    }
    return Rows::fromValues({"id", "g_sn", "g_name", "g_jm", "g_sl", "g_je"}, values);
}

// A long list's first key, its keys not yet built, shows a page of the rows found at once and tries
// the rest on a thread; what the list shows once they are in is what the whole search over built
// keys shows: the same rows in the same order, the same count and sums. So it is when each key's rest
// is answered aside before the next key, when each is searched here as the list is read (its threads
// held: the keys half built), when later keys are typed before the first key's rest is answered, and
// when the list changes before it is.
TEST_F(GridTest, AFirstKeysPageShownAtOnceIsFollowedByTheRowsTheWholeSearchFinds) {
    const int n = GridModel::kKeysHereRows + 1500;
    const Rows rows = firstKeyRows(n);
    const QList<GridColumn> columns = {{"g_sn", "商品编号", GridColumn::Text, {}, false, true},
                                       {"g_name", "商品名称"},
                                       {"g_sl", "数量", GridColumn::Quantity, {}, true},
                                       {"g_je", "金额", GridColumn::Money, "￥,0.00;-￥,0.00", true}};
    // A goods list searched by code, name and mnemonic, holding `list`.
    const auto fill = [&columns](Grid& g, const Rows& list) {
        g.setColumns(columns);
        g.setFilterFields({"g_sn", "g_name", "g_jm"});
        g.setRows(list);
    };
    // What a list shows, read through the grid (which waits for no rest: none is out when read).
    const auto shown = [](Grid& g) {
        QStringList s;
        for (int r = 0; r < g.model()->rowCount(); ++r) s << g.text(r, "g_sn");
        s << g.model()->footerText(0) << g.model()->footerText(2) << g.model()->footerText(3);
        return s;
    };
    const auto answeredAside = [](Grid& g) {
        QElapsedTimer waited;
        waited.start();
        while (g.model()->filterFollowing() && waited.elapsed() < 20000) QCoreApplication::processEvents();
        return !g.model()->filterFollowing();
    };
    // Each case: texts typed in turn (as a search box's text grows, shrinks or changes).
    const QList<QStringList> typed = {{"j", "jx", "jxj"}, {"ｊ", "jo", "joy"}, {"k", "ke", ""}, {"键", "键盘"},
                                      {"é", "ecr"},       {"4", "45"},         {"zq", "zq1"},   {"jx", "j"},
                                      {"5000", "50003"},  {"j", "zq"}};
    for (const QStringList& texts : typed) {
        SCOPED_TRACE(texts.join(" / ").toStdString());
        // The whole search: keys built first.
        QList<QStringList> whole;
        {
            Grid g;
            fill(g, rows);
            g.model()->prepareFilter();
            for (const QString& t : texts) {
                g.setQuickFilter(t);
                ASSERT_FALSE(g.model()->filterFollowing());
                whole << shown(g);
            }
        }
        // Each key's rest answered aside before the next key.
        {
            Grid g;
            fill(g, rows);
            for (int t = 0; t < texts.size(); ++t) {
                g.setQuickFilter(texts[t]);
                ASSERT_TRUE(answeredAside(g));
                EXPECT_EQ(shown(g), whole[t]) << "answered aside: " << texts[t].toStdString();
                if (g.model()->rowCount() > 0) {
                    EXPECT_EQ(g.currentRow(), 0);
                }
            }
            Db::waitForJobsAside();
        }
        // The threads held: the keys are not built and each rest is searched here once the list is read.
        {
            Db::holdJobsAside(true);
            const auto release = qScopeGuard([] {
                Db::holdJobsAside(false);
                Db::waitForJobsAside();
            });
            Grid g;
            fill(g, rows);
            for (int t = 0; t < texts.size(); ++t) {
                g.setQuickFilter(texts[t]);
                // A first page at most is shown until the list is read through the grid.
                const int found = whole[t].size() - 3;
                if (g.model()->filterFollowing())
                    EXPECT_EQ(g.model()->rowCount(), GridModel::kFirstPageRows);
                else
                    EXPECT_EQ(g.model()->rowCount(), texts[t].isEmpty() ? n : found);
                EXPECT_EQ(g.rowCount(), texts[t].isEmpty() ? n : found);
                EXPECT_FALSE(g.model()->filterFollowing());
                EXPECT_EQ(shown(g), whole[t]) << "searched here: " << texts[t].toStdString();
            }
        }
        // Every key typed before the first key's rest is answered; then answered aside.
        {
            Grid g;
            fill(g, rows);
            {
                Db::holdJobsAside(true);
                const auto release = qScopeGuard([] { Db::holdJobsAside(false); });
                for (const QString& t : texts) g.setQuickFilter(t);
            }
            ASSERT_TRUE(answeredAside(g));
            EXPECT_EQ(shown(g), whole.last()) << "typed before the answer";
            Db::waitForJobsAside();
        }
    }
    // The first key's page is shown at once indeed: 'j' holds about half the rows.
    {
        Db::holdJobsAside(true);
        const auto release = qScopeGuard([] {
            Db::holdJobsAside(false);
            Db::waitForJobsAside();
        });
        Grid g;
        fill(g, rows);
        g.setQuickFilter("j");
        EXPECT_TRUE(g.model()->filterFollowing());
        EXPECT_EQ(g.model()->rowCount(), GridModel::kFirstPageRows);
        EXPECT_EQ(g.model()->footerText(0), "记录数：" + QString::number(GridModel::kFirstPageRows));
        // Another list shown before the rest is answered: it shows what the whole search finds in it,
        // and the rest of the list before never comes after it.
        const Rows other = firstKeyRows(n, "新");
        g.setRows(other);
        Db::holdJobsAside(false);
        Db::waitForJobsAside();
        QCoreApplication::processEvents();
        EXPECT_FALSE(g.model()->filterFollowing());
        Grid whole;
        fill(whole, other);
        whole.model()->prepareFilter();
        whole.setQuickFilter("j");
        EXPECT_EQ(shown(g), shown(whole));
    }
}

// A first key typed while the keys are part built: its page is found in the cells, and its rest is
// tried by the thread building the keys, in the keys it has built and then in each run as it builds
// it (no second thread going over the same rows). Held after its first run of rows, after its second,
// and with every key built but not yet handed over, the list shows what the whole search over built
// keys shows once answered: the same rows in the same order, the same count and sums; so for texts
// typed in turn, in capitals, full width, accents, Chinese, short codes, texts that fold longer
// (ß, ligatures: the keys' room grows as they are built) and a text finding less than a page.
TEST_F(GridTest, AFirstKeysRestTriedInTheKeysPartBuiltFindsWhatTheWholeKeysFind) {
    constexpr int kRun = 4096;  // the rows a key thread builds between two looks
    const int n = 2 * kRun + 700;
    QVector<QVector<QVariant>> values;
    const QString names[] = {"JXJP 机械键盘", "Ｊoystick 手柄", "ÉCRAN écran", "Straße ΣΑΣ", "ﬁle ﬃ 文件"};
    for (int i = 0; i < n; ++i) {
        const QVariant jm = i % 9 == 0 ? QVariant() : i % 7 == 0 ? QVariant(i % 50) : QVariant(i % 2 ? "JXJP" : "WXSB");
        const QString name = i % 97 == 96 ? QString("zq%1").arg(i) : names[i % 5] + QString::number(i % 89);
        values.append({i, QString::number(60000000 + i), name, jm, i % 4, 0.01 * (i % 997) + 1.005});
    }
    const Rows rows = Rows::fromValues({"id", "g_sn", "g_name", "g_jm", "g_sl", "g_je"}, values);
    const QList<GridColumn> columns = {{"g_sn", "商品编号", GridColumn::Text, {}, false, true},
                                       {"g_name", "商品名称"},
                                       {"g_sl", "数量", GridColumn::Quantity, {}, true},
                                       {"g_je", "金额", GridColumn::Money, "￥,0.00;-￥,0.00", true}};
    const auto fill = [&](Grid& g) {
        g.setColumns(columns);
        g.setFilterFields({"g_sn", "g_name", "g_jm"});
        g.setRows(rows);
    };
    const auto shown = [](Grid& g) {
        QStringList s;
        for (int r = 0; r < g.model()->rowCount(); ++r) s << g.text(r, "g_sn");
        s << g.model()->footerText(0) << g.model()->footerText(2) << g.model()->footerText(3);
        return s;
    };
    // The keys' thread held at a run of rows it has built (and tried any rest in).
    struct Hold {
        std::mutex m;
        std::condition_variable changed;
        qint64 at = -1;
        bool reached = false, released = false;
    } hold;
    Db::setJobsAsideStepHook([&hold](qint64 done, qint64) {
        std::unique_lock<std::mutex> lock(hold.m);
        if (done != hold.at) return;
        hold.reached = true;
        hold.changed.notify_all();
        hold.changed.wait(lock, [&hold] { return hold.released; });
    });
    const auto release = [&hold] {
        const std::lock_guard<std::mutex> lock(hold.m);
        hold.released = true;
        hold.changed.notify_all();
    };
    const auto unhook = qScopeGuard([&] {
        release();
        Db::waitForJobsAside();
        Db::setJobsAsideStepHook({});
    });
    const QList<QStringList> typed = {{"j", "jx", "jxj"}, {"ｊ", "jo"},          {"键盘"},          {"é", "ecr"},
                                      {"jxjp"},           {"strasse", "straße"}, {"ﬁ", "ffi"},      {"σας"},
                                      {"zq", "zq1"},      {"jx", "j"},           {"6000", "60008"}, {"3", "手柄3"}};
    for (const QStringList& texts : typed) {
        SCOPED_TRACE(texts.join(" / ").toStdString());
        QList<QStringList> whole;
        {
            Grid g;
            fill(g);
            g.model()->prepareFilter();
            for (const QString& t : texts) {
                g.setQuickFilter(t);
                whole << shown(g);
            }
        }
        Db::waitForJobsAside();  // the keys' thread that list started, stopped: none is held but the list's below
        for (const qint64 at : {qint64(kRun), qint64(2 * kRun), qint64(n)}) {
            SCOPED_TRACE(at);
            {
                const std::lock_guard<std::mutex> lock(hold.m);
                hold.at = at;
                hold.reached = hold.released = false;
            }
            Grid g;
            fill(g);
            {
                std::unique_lock<std::mutex> lock(hold.m);
                ASSERT_TRUE(hold.changed.wait_for(lock, std::chrono::seconds(20), [&hold] { return hold.reached; }));
            }
            for (int t = 0; t < texts.size(); ++t) {
                g.setQuickFilter(texts[t]);
                // The page shown at once is the whole result's first rows; no thread beside the keys'.
                const QStringList now = shown(g);
                const int page = int(now.size()) - 3;
                EXPECT_EQ(now.mid(0, page), whole[t].mid(0, page)) << texts[t].toStdString();
                if (g.model()->filterFollowing()) {
                    EXPECT_EQ(page, GridModel::kFirstPageRows);
                } else {
                    EXPECT_EQ(now, whole[t]) << texts[t].toStdString();
                }
                EXPECT_EQ(Db::jobsAsideRunning(), 1);
            }
            release();
            QElapsedTimer waited;
            waited.start();
            while (g.model()->filterFollowing() && waited.elapsed() < 20000) QCoreApplication::processEvents();
            ASSERT_FALSE(g.model()->filterFollowing());
            EXPECT_EQ(shown(g), whole.last());
            Db::waitForJobsAside();
        }
    }
}

// A list closed while its keys are built aside stops their thread, which ends without waiting for
// its start (held) and without an answer.
TEST_F(GridTest, AListClosedWhileItsKeysAreBuiltAsideStopsTheirThread) {
    {
        Transaction t;
        for (int i = 0; i < GridModel::kKeysHereRows * 2; ++i)
            execSQL("insert into t_goods (g_sn,g_name,g_sl,g_je) values (?,?,1,1)",
                    {QString::number(40000000 + i), QString("名称%1").arg(i)});
        t.commit();
    }
    const Rows rows = openSelect("select * from t_goods order by id");
    Db::holdJobsAside(true);
    const auto release = qScopeGuard([] { Db::holdJobsAside(false); });
    {
        Grid g;
        g.setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}});
        g.setFilterFields({"g_sn", "g_name"});
        g.setRows(rows);
        g.setQuickFilter("名称1234");
        EXPECT_EQ(g.rowCount(), 1) << "the cells tried where they lie";
        EXPECT_EQ(Db::jobsAsideRunning(), 1);
    }
    QElapsedTimer waited;
    waited.start();
    while (Db::jobsAsideRunning() > 0 && waited.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_EQ(Db::jobsAsideRunning(), 0);
}

// Keys still being built aside for rows that have changed since are never taken.
TEST_F(GridTest, KeysBuiltAsideForRowsSinceChangedAreNotTaken) {
    execSQL("delete from t_goods");
    {
        Transaction t;
        for (int i = 0; i < GridModel::kKeysHereRows * 2; ++i)
            execSQL("insert into t_goods (g_sn,g_name,g_sl,g_je) values (?,?,1,1)",
                    {QString::number(40000000 + i), QString("旧名称%1").arg(i)});
        t.commit();
    }
    const Rows before = openSelect("select * from t_goods order by id");
    // A row edited in place while its list's keys are built.
    grid.setRows(before);
    grid.updateRow(0, Rows::fromValues({"g_name"}, {{"新名称"}}));
    Db::waitForJobsAside();
    grid.setQuickFilter("新名称");
    EXPECT_EQ(shownCodes(), QStringList{"40000000"});
    grid.setQuickFilter("旧名称0");
    EXPECT_FALSE(shownCodes().contains("40000000"));
    // Another list shown while the keys of the one before are built: its own keys are searched.
    grid.setQuickFilter("");
    grid.setRows(before);
    grid.setRows(openSelect("select id, g_sn, '换' || g_name as g_name, g_sl, g_je from t_goods order by id"));
    Db::waitForJobsAside();
    grid.setQuickFilter("换旧名称1234");
    EXPECT_EQ(shownCodes(), QStringList{"40001234"});
    // Other filter fields: the keys are of those.
    grid.setFilterFields({"g_sn"});
    grid.setQuickFilter("名称");
    EXPECT_TRUE(shownCodes().isEmpty());
}

TEST_F(GridTest, RightButtonMakesTheRowUnderTheMouseCurrent) {
    int triggered = 0;
    QAction* a = grid.contextMenu()->addAction("查看单据(&Z)", [&] { ++triggered; });
    grid.resize(600, 300);
    grid.show();
    QCoreApplication::processEvents();
    const QRect cell = grid.view()->visualRect(grid.model()->index(2, 1));
    emit grid.view()->customContextMenuRequested(cell.center());
    EXPECT_EQ(grid.currentRow(), 2);
    a->trigger();
    EXPECT_EQ(triggered, 1);
}

TEST_F(GridTest, RowsFromAHelperQueryShowLikeAnOpenedStatement) {
    grid.setRows(openSelect("select * from t_goods where g_sn like ? order by id", {"1001%"}));
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, "g_jy"), "True");  // a bit column keeps its system text
    EXPECT_EQ(grid.footerText("g_je"), "￥1,305.50");
    grid.setQuickFilter("wx");
    EXPECT_EQ(grid.currentText("g_name"), "无线鼠标");
}

// A search finds the same goods whether its list filters in memory or is windowed and searched
// in the database: full-width and accented letters fold as plain ones do.
TEST_F(GridTest, ASearchFindsTheSameGoodsInMemoryAndWindowed) {
    const QList<QStringList> goods = {
        {"90000001", "ＬＥＤ显示器", "LEDXSQ"}, {"90000002", "ＳＳＤ固态硬盘", "SSDGTYP"},
        {"90000003", "Ｕ盘 ３２Ｇ", "UP32G"},   {"90000004", "Écran tactile", "ECT"},
        {"90000005", "led lamp", "LL"},
    };
    for (const QStringList& g : goods)
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_cgpl) values (?,?,?,0,0)", {g[0], g[1], g[2]});
    Grid memory, windowed;
    for (Grid* g : {&memory, &windowed}) {
        g->setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}});
        g->setFilterFields({"g_sn", "g_name", "g_jm"});
    }
    memory.setRows(openSelect("select * from jxc_goods where g_jy=0 and g_sn<>'00000000'"));
    windowed.setWindowed(pickerGoodsWindow(PickerGoodsFilter{}));
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_TRUE(windowed.model()->isWindowed());
    const auto codes = [](const Grid& g) {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.text(r, "g_sn");
        out.sort();
        return out;
    };
    const struct {
        const char* search;
        QStringList codes;
    } cases[] = {
        {"ｌｅｄ", {"90000001", "90000005"}},
        {"ｓｓｄ", {"90000002"}},
        {"ｕ盘", {"90000003"}},
        {"u盘", {"90000003"}},
        {"３２ｇ", {"90000003"}},
        {"écran", {"90000004"}},
        {"ÉCRAN", {"90000004"}},
        {"ecran", {"90000004"}},
        {"LED", {"90000001", "90000005"}},
        {"Ｌ", {"90000001", "90000004", "90000005"}},  // tactiLe
        {"ＬＥＤ显示器x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        for (Grid* g : {&memory, &windowed}) g->setQuickFilter(QString::fromUtf8(c.search));
        ASSERT_TRUE(test::searchesAnswered());
        EXPECT_EQ(codes(memory), c.codes);
        EXPECT_EQ(codes(windowed), c.codes);
        EXPECT_EQ(windowed.footerText("g_sn"), memory.footerText("g_sn"));
    }
}

// A windowed list read from end to end (the End key, an export) keeps only the pages near the
// rows last shown; a page it let go is read again when shown again.
TEST_F(GridTest, AWindowedListHoldsOnlyThePagesNearThoseShown) {
    static constexpr int kRows = 50000;
    WindowedRows source;
    source.keyField = "g_sn";
    source.count = [](const QString&) { return kRows; };
    source.rows = [](const QString&, int offset, int limit) {
        return openSelect(
            "with recursive n(i) as (select ? union all select i+1 from n where i<?) "
            "select i as g_sn,'第'||i||'行' as g_name from n",
            {offset, qMin(offset + limit, int(kRows)) - 1});
    };
    Grid g;
    g.setColumns({{"g_sn", "编号"}, {"g_name", "名称"}});
    g.setWindowed(source);
    ASSERT_TRUE(test::searchesAnswered());
    GridModel* m = g.model();
    for (int r = 0; r < kRows; r += 37) ASSERT_EQ(g.text(r, "g_sn"), QString::number(r));
    EXPECT_EQ(g.text(kRows - 1, "g_name"), QString("第%1行").arg(kRows - 1));
    EXPECT_EQ(m->windowRowsRead(), kRows);
    EXPECT_LE(m->windowRowsHeld(), GridModel::kWindowPagesKept * 100);
    // Near the end: still held. The first rows: read again, one page.
    const int read = m->windowRowsRead();
    EXPECT_EQ(g.text(kRows - 700, "g_sn"), QString::number(kRows - 700));
    EXPECT_EQ(m->windowRowsRead(), read);
    EXPECT_EQ(g.text(5, "g_sn"), "5");
    EXPECT_EQ(m->windowRowsRead(), read + 100);
    EXPECT_LE(m->windowRowsHeld(), GridModel::kWindowPagesKept * 100);
    // A new search lets every page go: it holds only its own first page, read with its count.
    g.setQuickFilter("1");
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(m->windowRowsHeld(), std::min(100, g.rowCount()));
}

// Rows 1..n of a table of numbers as a windowed source, searched by the number's text.
WindowedRows numbersWindow(const QString& table) {
    WindowedRows source;
    source.keyField = "n";
    const QString where = " where cast(n as text) like '%'||?||'%'";
    source.count = [=](const QString& search) {
        return getFieldValue("select count(*) from " + table + where, {search}).toInt();
    };
    source.rows = [=](const QString& search, int offset, int limit) {
        return openSelect("select n, '第'||n||'行' as g_name from " + table + where + " order by n limit ? offset ?",
                          {search, limit, offset});
    };
    source.position = [=](const QString& search, const QString& key) {
        return getFieldValue("select count(*) from " + table + where + " and n<?", {search, key.toInt()}).toInt();
    };
    return source;
}

QStringList shownNumbers(const Grid& g, int count) {
    QStringList out;
    for (int r = 0; r < std::min(count, g.rowCount()); ++r) out << g.text(r, "n");
    return out;
}

class WindowedSettingTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        execSQL("create table t_numbers (n integer primary key)");
        execSQL(
            "insert into t_numbers (n) with recursive c(i) as (select 1 union all select i+1 from c where i<3000) "
            "select i from c");
        list.setColumns({{"n", "编号", GridColumn::Text, {}, false, true}, {"g_name", "名称"}});
    }
    struct Release {
        ~Release() { Db::holdStatementsAside(false); }
    };
    Grid list;
};

// A windowed list's setting is read as a search is, off the painting thread: the list shows the
// same count, rows and first row current as when read on the main connection, its count and first
// page read together.
TEST_F(WindowedSettingTest, ShowsTheSameRowsReadAsideAsOnTheMainConnection) {
    const struct {
        const char* what;
        QString search;
        int count;
        QStringList first;
    } cases[] = {
        {"every row", "", 3000, {"1", "2", "3"}},
        {"searched", "29", 159, {"29", "129", "229"}},
        {"one row", "2999", 1, {"2999"}},
        {"none", "x", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList shown[2];
        for (const bool aside : {false, true}) {
            const bool was = Db::allowStatementsAside(aside);
            list.clear();
            const int ranAside = Db::statementsRunAside();
            const int read = list.model()->windowRowsRead();
            list.setWindowed(numbersWindow("t_numbers"), c.search);
            EXPECT_EQ(list.model()->searching(), aside);
            ASSERT_TRUE(test::searchesAnswered());
            Db::allowStatementsAside(was);
            EXPECT_EQ(Db::statementsRunAside() - ranAside, aside ? (c.count > 0 ? 2 : 1) : 0);
            ASSERT_TRUE(list.model()->isWindowed());
            EXPECT_EQ(list.rowCount(), c.count);
            EXPECT_EQ(list.footerText("n"), QString("记录数：%1").arg(c.count));
            EXPECT_EQ(list.currentRow(), c.count > 0 ? 0 : -1);
            // The first page came with the count: showing it reads nothing more.
            list.view()->viewport()->repaint();
            EXPECT_EQ(list.model()->windowRowsRead() - read, std::min(c.count, 100));
            shown[aside] = shownNumbers(list, c.first.size());
        }
        EXPECT_EQ(shown[0], c.first);
        EXPECT_EQ(shown[1], c.first);
    }
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Until the answer the list shows what it showed; a newer setting stops the older (its answer never
// shows), a search typed meanwhile searches the newer setting, and a pick runs the setting out at
// once (finishSetting) where a quick filter alone out stays out.
TEST_F(WindowedSettingTest, ANewerSettingStopsTheOlderAndAPickTakesTheAnswer) {
    list.setRows(openSelect("select 7 as n, '旧' as g_name"));
    int resets = 0;
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int ranAside = Db::statementsRunAside();
    Release release;
    Db::holdStatementsAside(true);
    list.setWindowed(numbersWindow("t_numbers"), "1");
    list.setWindowed(numbersWindow("t_numbers"), "2");
    list.setQuickFilter("22");
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.model()->searching());
    EXPECT_EQ(shownNumbers(list, 5), QStringList{"7"});
    EXPECT_EQ(resets, 0);
    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(resets, 1) << "only the last setting's answer shows";
    EXPECT_EQ(Db::statementsRunAside() - ranAside, 2);
    EXPECT_EQ(list.model()->quickFilter(), "22");
    EXPECT_EQ(list.rowCount(), 147);
    EXPECT_EQ(shownNumbers(list, 3), (QStringList{"22", "122", "220"}));
    EXPECT_EQ(list.currentRow(), 0);

    // A pick before the answer of a setting takes the answer; before a search's, the list shown.
    Db::holdStatementsAside(true);
    list.setWindowed(numbersWindow("t_numbers"), "3");
    list.finishSetting();
    EXPECT_FALSE(list.model()->searching());
    EXPECT_EQ(list.highlightedRow(), 0);
    EXPECT_EQ(list.currentText("n"), "3");
    list.setCurrentRow(2);
    list.setQuickFilter("30");
    list.finishSetting();
    EXPECT_TRUE(list.model()->searching());
    EXPECT_EQ(list.currentText("n"), "23");
    // The row stood on is found in the answer once it comes, without waiting for it.
    list.selectKeyWhenAnswered("n", "300");
    EXPECT_TRUE(list.model()->searching());
    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(list.currentText("n"), "300");
    EXPECT_TRUE(messages->messages().isEmpty());
}

// A setting whose read fails leaves the list as it was and says why once.
TEST_F(WindowedSettingTest, AReadThatFailsLeavesTheListAsItWas) {
    list.setWindowed(numbersWindow("t_numbers"), "12");
    ASSERT_TRUE(test::searchesAnswered());
    list.setCurrentRow(4);
    const QStringList before = shownNumbers(list, 1000);
    for (const bool aside : {true, false}) {
        SCOPED_TRACE(aside ? "aside" : "on the main connection");
        const bool was = Db::allowStatementsAside(aside);
        list.setWindowed(numbersWindow("no_such_table"), "");
        ASSERT_TRUE(test::searchesAnswered());
        QCoreApplication::processEvents();
        Db::allowStatementsAside(was);
        EXPECT_EQ(shownNumbers(list, 1000), before);
        EXPECT_EQ(list.currentRow(), 4);
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_TRUE(messages->lastText().contains("no_such_table")) << messages->lastText().toStdString();
        messages->clear();
        // The list goes on searching its own rows.
        list.setQuickFilter("123");
        ASSERT_TRUE(test::searchesAnswered());
        EXPECT_EQ(list.rowCount(), 13);
        list.setQuickFilter("12");
        ASSERT_TRUE(test::searchesAnswered());
        list.setCurrentRow(4);
    }
}

// A write committed between the count and the first page of a setting read aside: both are read in
// one read transaction, so they agree with each other, the write seen by the next setting.
TEST_F(WindowedSettingTest, TheCountAndFirstPageAgreeWhenAWriteCommitsBetweenThem) {
    WindowedRows source = numbersWindow("t_numbers");
    const auto count = source.count;
    const QString path = Db::databasePath();
    bool wrote = false;
    source.count = [count, path, &wrote](const QString& search) {
        const int n = count(search);
        if (!wrote) {
            wrote = true;
            // The other program: its own connection, its write committed between the count and the page.
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other-program");
                db.setDatabaseName(path);
                db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
                if (db.open()) QSqlQuery(db).exec("insert into t_numbers (n) values (-2),(-1),(0)");
            }
            QSqlDatabase::removeDatabase("other-program");
        }
        return n;
    };
    list.setWindowed(source, "");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_TRUE(wrote);
    EXPECT_EQ(test::value("select count(*) from t_numbers"), "3003");
    EXPECT_EQ(list.rowCount(), 3000);
    EXPECT_EQ(shownNumbers(list, 3), (QStringList{"1", "2", "3"}));
    list.setWindowed(source, "");
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(list.rowCount(), 3003);
    EXPECT_EQ(shownNumbers(list, 3), (QStringList{"-2", "-1", "0"}));
}

// A search counted aside while the list it replaces is shown changes nothing that list reads: its
// pages are still read by the keys its own count kept.
TEST_F(WindowedSettingTest, ASearchOutLeavesTheListShownReadingByItsOwnKeys) {
    WindowStatement s;
    s.columns = "a.n, '第'||a.n||'行' as g_name";
    s.from = "t_numbers a where a.n > 0";
    s.pageFrom = "t_numbers a where 1=1";
    s.keepKeys = true;
    s.order << WindowStatement::Order{"a.n", true};
    s.rowKey = "a.n";
    s.keyField = "n";
    s.keyColumn = "a.n";
    const WindowedRows source = windowedList(s);
    list.setWindowed(source, "");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(list.rowCount(), 3000);
    // Pages read while a search counts aside: nothing tells the two threads apart but what they touch
    // (a thread checker sees a shared write here).
    const int begunA = Db::readStatementsBegun();
    list.searchWindowed(source, "5");
    for (int row = 100, i = 0; i < 100000 && Db::readStatementsBegun() < begunA + 2; row = row % 2900 + 100, ++i)
        EXPECT_EQ(list.text(row, "n"), QString::number(3000 - row));
    ASSERT_TRUE(test::searchesAnswered());
    list.setWindowed(source, "");
    ASSERT_TRUE(test::searchesAnswered());
    const int begun = Db::readStatementsBegun();
    list.searchWindowed(source, "7");
    // Its count has run once the statement of its first page starts; its answer waits for the loop.
    for (int i = 0; i < 10000 && Db::readStatementsBegun() < begun + 2; ++i) QThread::msleep(1);
    ASSERT_GE(Db::readStatementsBegun(), begun + 2);
    QString far;
    const QStringList read = test::statementsRunBy([&] { far = list.text(2500, "n"); });
    EXPECT_EQ(far, "500");
    EXPECT_TRUE(read.join("\n").contains("json_each")) << read.join("\n").toStdString();
    ASSERT_TRUE(test::searchesAnswered());
}

constexpr int kNumbersWritten = 400;

// Run only as a child of the test below: another program adds -1, -2 ... to t_numbers, each row
// committed on its own.
TEST(NumbersOfAnotherProgram, DISABLED_AddedOneACommit) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0))).isEmpty()) GTEST_SKIP();
    for (int k = 1; k <= kNumbersWritten; ++k) {
        execSQL("insert into t_numbers (n) values (?)", {-k});
        QThread::msleep(1);
    }
    Db::closeDatabase();
}

// Another program writes while the list is set again and again: every answer's count and first row
// belong to one moment of the file (k rows written: 3000 + k rows, -k first).
TEST_F(WindowedSettingTest, EveryAnswerIsOfOneMomentWhileAnotherProgramWrites) {
    std::atomic<bool> done{false};
    std::thread other([&done, dir = home()] {
        test::runChildPrograms(dir, "NumbersOfAnotherProgram.DISABLED_AddedOneACommit", {{}});
        done = true;
    });
    int answers = 0, whileWriting = 0, unanswered = 0;
    QStringList disagreeing;
    while (!done) {
        list.setWindowed(numbersWindow("t_numbers"), "");
        if (!test::searchesAnswered()) ++unanswered;
        const int written = list.rowCount() - 3000;
        const QString first = list.text(0, "n");
        if (first != QString::number(written > 0 ? -written : 1))
            disagreeing << QString("%1 rows, %2 first").arg(list.rowCount()).arg(first);
        if (written > 0 && written < kNumbersWritten) ++whileWriting;
        ++answers;
    }
    other.join();
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(disagreeing.join("; "), "");
    EXPECT_GT(whileWriting, 0) << "no answer came while the other program wrote (" << answers << " answers)";
    list.setWindowed(numbersWindow("t_numbers"), "");
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(list.rowCount(), 3000 + kNumbersWritten);
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(GridTest, BoundParametersAndEmptyResult) {
    grid.setRows(openSelect("select * from t_goods where g_name = ?", {"x' or '1'='1"}));
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：0");
    EXPECT_THROW(grid.setRows(openSelect("select * from no_such_table")), DbError);
}

TEST_F(GridTest, ExportWritesShownRowsReadBackByReader) {
    grid.setQuickFilter("100100");
    const QString path = home() + "/列表.xlsx";
    ASSERT_TRUE(grid.exportToExcel(path));
    ExcelReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    ASSERT_EQ(r.sheetCount(), 1);
    EXPECT_EQ(r.rows(0)[0], (QStringList{"商品编号", "商品名称", "数量", "金额", "禁用"}));
    // A tick column as the list shows it, not the flag's stored text.
    EXPECT_EQ(r.rows(0)[1], (QStringList{"10010001", "Keyboard K-1", "2", "71"}));
    EXPECT_EQ(r.rows(0)[2], (QStringList{"10010002", "无线鼠标", "10", "1234.5", "√"}));
    EXPECT_EQ(r.cell(0, 3, 0), "记录数：2");
    EXPECT_EQ(r.cell(0, 3, 3), "1305.5");
    EXPECT_EQ(r.rowCount(0), 4);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Paged: the index gives code, filter and footer fields; names, check and short codes come from
// page statements of at most a page of keys each, read only for the rows asked for.
TEST_F(GridTest, PagedRowsComeFromPagesWhileFilterAndFooterCoverTheWholeIndex) {
    for (int i = 0; i < 250; ++i)
        execSQL("insert into t_goods (g_sn,g_name,g_jm,g_sl,g_je) values (?,?,?,1,2)",
                {QString("3%1").arg(i, 7, 10, QChar('0')), QString("批量%1").arg(i), QString("PL%1").arg(i)});
    QList<QStringList> asked;
    grid.setPaged({"g_sn", [] { return openSelect("select g_sn,g_name,g_jm,g_sl,g_je from t_goods order by g_sn"); },
                   [&asked](const QStringList& keys) {
                       asked << keys;
                       QString marks = QString("?,").repeated(keys.size());
                       marks.chop(1);
                       QVariantList params;
                       for (const QString& k : keys) params << k;
                       return openSelect(
                           "select g_sn,g_jy,g_name||'*' as g_name from t_goods where g_sn in (" + marks + ")", params);
                   }});
    EXPECT_TRUE(grid.model()->isPaged());
    EXPECT_EQ(grid.rowCount(), 254);
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：254");
    EXPECT_EQ(grid.footerText("g_je"), "￥2,405.38");
    // Index fields answer without a page.
    const int before = asked.size();
    EXPECT_EQ(grid.text(253, "g_sn"), "30000249");
    EXPECT_EQ(asked.size(), before);
    // A field of the page reads the page of that row once.
    EXPECT_EQ(grid.text(1, "g_jy"), "True");
    EXPECT_EQ(grid.model()->displayText(1, 4), "√");
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_LE(asked.last().size(), 100);
    EXPECT_TRUE(asked.last().contains("10010002"));
    EXPECT_EQ(grid.text(2, "g_jy"), "False");
    EXPECT_EQ(asked.size(), before + 1);
    // The index's name wins over the page's.
    EXPECT_EQ(grid.text(1, "g_name"), "无线鼠标");

    // The filter and the footer over the whole index; pages follow the shown rows.
    grid.setQuickFilter("pl24");
    EXPECT_EQ(grid.rowCount(), 11);  // PL24, PL240 ... PL249
    EXPECT_EQ(grid.footerText("g_je"), "￥22.00");
    EXPECT_EQ(grid.text(10, "g_sn"), "30000249");
    EXPECT_EQ(grid.text(10, "g_jy"), "False");
    // 30000024 was on the first page already.
    EXPECT_EQ(asked.last(), (QStringList{"30000240", "30000241", "30000242", "30000243", "30000244", "30000245",
                                         "30000246", "30000247", "30000248", "30000249"}));
    grid.setQuickFilter(QString());

    // A row whose key has gone shows its index fields only; export reads every page.
    execSQL("delete from t_goods where g_sn='30000100'");
    const QString path = home() + "/paged.xlsx";
    const int beforeExport = asked.size();
    ASSERT_TRUE(grid.exportToExcel(path));
    // The export reads the shown rows in runs of its own (here one), whatever pages the grid read.
    ASSERT_EQ(asked.size(), beforeExport + 1);
    EXPECT_EQ(asked.last().size(), 254);
    ExcelReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.rowCount(0), 256);
    EXPECT_EQ(r.rows(0)[2], (QStringList{"10010002", "无线鼠标", "10", "1234.5", "√"}));
    EXPECT_EQ(r.cell(0, 105, 0), "30000100");
    EXPECT_EQ(r.cell(0, 105, 4), "");
    EXPECT_EQ(r.cell(0, 106, 4), "");
    // It keeps none of them: the grid reads a row it had not shown from its page.
    const int afterExport = asked.size();
    EXPECT_EQ(grid.text(200, "g_jy"), "False");
    EXPECT_EQ(asked.size(), afterExport + 1);

    // A layout's lines take the pages' fields too, of every row shown (the row whose key has
    // gone: none).
    const Rows lines = grid.shownRows();
    EXPECT_EQ(lines.columns(), (QStringList{"g_sn", "g_name", "g_jm", "g_sl", "g_je", "g_jy"}));
    ASSERT_EQ(lines.count(), 254);
    EXPECT_EQ(lines.text(1, "g_jy"), "1");
    EXPECT_EQ(lines.text(253, "g_jy"), "0");
    EXPECT_EQ(lines.text(1, "g_name"), "无线鼠标");
    EXPECT_TRUE(lines.value(104, "g_jy").isNull());

    // A plain open leaves the paged mode.
    grid.setRows(openSelect("select * from t_goods order by id"));
    EXPECT_FALSE(grid.model()->isPaged());
    EXPECT_EQ(grid.rowCount(), 253);
}

// What the grid shows of each row, as the workbook holds it: the code, the name, the numbers and
// the check as text.
QList<QStringList> gridSheet(const Grid& grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        // The tick column as shown: a tick, or an empty cell (which ends the row as read back).
        QStringList row{grid.text(r, "g_sn"), grid.text(r, "g_name"), grid.text(r, "g_sl"), grid.text(r, "g_je")};
        if (grid.text(r, "g_jy") == "True") row << "√";
        rows << row;
    }
    return rows;
}

// A long list is exported a run at a time, however the grid holds it (every row, an index with
// pages, or a window on its source), and the workbook holds the rows the grid shows.
TEST_F(GridTest, ALongListIsExportedAsTheGridShowsItHoweverItIsHeld) {
    {
        Transaction tx;
        for (int i = 0; i < 4500; ++i)
            execSQL("insert into t_goods (g_sn,g_name,g_jm,g_sl,g_je,g_jy) values (?,?,?,?,?,?)",
                    {QString("4%1").arg(i, 7, 10, QChar('0')), QString("长表%1").arg(i), QString("CB%1").arg(i), i % 7,
                     i * 0.5, i % 3 == 0});
        tx.commit();
    }
    const QString all = "select g_sn,g_name,g_jm,g_sl,g_je,g_jy from t_goods";
    int pageReads = 0;
    const PagedRows paged{"g_sn", [all] { return openSelect(all + " order by g_sn"); },
                          [&pageReads](const QStringList& keys) {
                              ++pageReads;
                              EXPECT_LE(keys.size(), 2000);
                              QString marks = QString("?,").repeated(keys.size());
                              marks.chop(1);
                              QVariantList params;
                              for (const QString& k : keys) params << k;
                              return openSelect("select g_sn,g_jy as g_jy from t_goods where g_sn in (" + marks + ")",
                                                params);
                          }};
    const QString like = " where g_name like '%'||?||'%'";
    const WindowedRows windowed{
        "g_sn",
        [all, like](const QString& search) {
            return getFieldValue("select count(*) from (" + all + like + ")", {search}).toInt();
        },
        [all, like](const QString& search, int offset, int limit) {
            return openSelect(all + like + " order by g_sn limit ? offset ?", {search, limit, offset});
        },
        {},
        {}};
    struct Case {
        const char* what;
        std::function<void()> hold;
        QString filter;
        int rows;
    };
    const Case cases[] = {
        {"every row", [&] { grid.setRows(openSelect(all + " order by g_sn")); }, "", 4504},
        {"every row, filtered", [&] { grid.setRows(openSelect(all + " order by g_sn")); }, "长表1", 1111},
        {"paged", [&] { grid.setPaged(paged); }, "", 4504},
        {"paged, filtered", [&] { grid.setPaged(paged); }, "长表1", 1111},
        {"windowed", [&] { grid.setWindowed(windowed, "长表"); }, "", 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.setQuickFilter(QString());
        c.hold();
        ASSERT_TRUE(test::searchesAnswered());
        if (!c.filter.isEmpty()) grid.setQuickFilter(c.filter);
        ASSERT_EQ(grid.rowCount(), c.rows);
        const QString path = home() + "/long.xlsx";
        pageReads = 0;
        ASSERT_TRUE(grid.exportToExcel(path));
        if (grid.model()->isPaged()) {
            EXPECT_EQ(pageReads, (c.rows + 1999) / 2000);
        }
        ExcelReader r;
        ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
        QList<QStringList> sheet = r.rows(0);
        ASSERT_EQ(sheet.size(), c.rows + 2);  // captions, rows, footer
        EXPECT_EQ(sheet.first(), (QStringList{"商品编号", "商品名称", "数量", "金额", "禁用"}));
        EXPECT_EQ(sheet.mid(1, c.rows), gridSheet(grid));
        EXPECT_EQ(sheet.last().first(), QString("记录数：%1").arg(c.rows));
    }
    EXPECT_TRUE(messages->messages().isEmpty());
}

// An export long enough to show its progress: the bar follows it to its end; 取消 stops it, leaving
// no file, and a file of that name as it was.
TEST_F(GridTest, AStoppedExportLeavesNoFileAndAnOlderFileAsItWas) {
    {
        Transaction tx;
        for (int i = 0; i < 5000; ++i)
            execSQL("insert into t_goods (g_sn,g_name,g_sl,g_je) values (?,?,1,2)",
                    {QString("5%1").arg(i, 7, 10, QChar('0')), QString("停%1").arg(i)});
        tx.commit();
    }
    grid.setRows(openSelect("select * from t_goods order by id"));
    JobProgress::showAtOnceForTests(true);
    struct Seen {
        int value = -1, maximum = -1;
        QString button;
    };
    // `stopped` runs once 取消 is pressed: it lets a worker held back (below) go on.
    const auto exportWatched = [this](const QString& path, bool stop, Seen* seen,
                                      const std::function<void()>& stopped = {}) {
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [seen, stop, stopped] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (!progress || !progress->isVisible()) continue;
                seen->value = progress->value();
                seen->maximum = progress->maximum();
                for (QPushButton* b : progress->findChildren<QPushButton*>()) seen->button = b->text();
                if (stop && !progress->wasCanceled()) {
                    progress->cancel();
                    if (stopped) stopped();
                }
            }
        });
        watch.start();
        return grid.exportToExcel(path);
    };
    const QString older = home() + "/older.xlsx", fresh = home() + "/fresh.xlsx";
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the file before");
    }
    // The worker is held until 取消 is pressed, so the stop comes before the workbook is whole
    // however quick the machine: a list held in memory is held before it starts (Db::holdJobsAside),
    // a paged one halfway, in its second page read aside.
    std::shared_ptr<test::Gate> gate;
    std::atomic<int> pagesAside{0};
    const QString all = "select g_sn,g_name,g_sl,g_je,g_jy from t_goods";
    const PagedRows paged{"g_sn", [all] { return openSelect(all + " order by g_sn"); },
                          [all, &gate, &pagesAside](const QStringList& keys) {
                              if (QThread::currentThread() != qApp->thread() && ++pagesAside == 2) gate->wait();
                              QString marks = QString("?,").repeated(keys.size());
                              marks.chop(1);
                              return openSelect(all + " where g_sn in (" + marks + ")",
                                                QVariantList(keys.begin(), keys.end()));
                          }};
    for (const bool asPaged : {false, true}) {
        SCOPED_TRACE(asPaged ? "paged" : "in memory");
        if (asPaged) grid.setPaged(paged);
        for (const QString& path : {older, fresh}) {
            SCOPED_TRACE(path.toStdString());
            gate = std::make_shared<test::Gate>();
            pagesAside = 0;
            if (!asPaged) Db::holdJobsAside(true);
            Seen seen;
            EXPECT_FALSE(exportWatched(path, true, &seen, [held = gate] {
                Db::holdJobsAside(false);
                held->release();
            }));
            Db::holdJobsAside(false);
            gate->release();
            Db::waitForJobsAside();
            EXPECT_EQ(seen.button, "取消");
            EXPECT_LT(seen.value, 5004);
        }
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "the file before");
        EXPECT_FALSE(QFile::exists(fresh));
        EXPECT_EQ(QDir(home()).entryList({"*.jxctmp*"}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(Db::readsAsidePending(), 0);
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << "a stopped export says nothing more";

    Seen whole;
    EXPECT_TRUE(exportWatched(fresh, false, &whole));
    EXPECT_EQ(whole.maximum, 5004);
    EXPECT_EQ(whole.value, 5004) << "the bar reaches its end";
    ExcelReader r;
    ASSERT_TRUE(r.open(fresh));
    EXPECT_EQ(r.rowCount(0), 5006);
    EXPECT_EQ(QDir(home()).entryList({"*.jxctmp*"}, QDir::Files | QDir::Hidden), QStringList());
    JobProgress::showAtOnceForTests(false);
}

// A paged list's export reads its pages on a connection of its own, in one read transaction, while
// the painting thread turns: another writer's change committed halfway is not in the workbook, the
// list set again meanwhile changes nothing of it, and a column hidden in the view is left out.
TEST_F(GridTest, AnExportReadsAsideWhileTheProgramAnswersAndAnotherWrites) {
    {
        Transaction tx;
        for (int i = 0; i < 4500; ++i)
            execSQL("insert into t_goods (g_sn,g_name,g_sl,g_je,g_jy) values (?,?,?,?,?)",
                    {QString("6%1").arg(i, 7, 10, QChar('0')), QString("旁读%1").arg(i), i % 5, i * 0.25, i % 2});
        tx.commit();
    }
    const QString all = "select g_sn,g_name,g_sl,g_je,g_jy from t_goods";
    std::atomic<bool> armed{false}, firstRead{false}, written{false};
    std::atomic<int> pagesAside{0};
    const PagedRows paged{"g_sn", [all] { return openSelect("select g_sn,g_sl,g_je from t_goods order by g_sn"); },
                          [&](const QStringList& keys) {
                              QString marks = QString("?,").repeated(keys.size());
                              marks.chop(1);
                              QVariantList params;
                              for (const QString& k : keys) params << k;
                              Rows page = openSelect(all + " where g_sn in (" + marks + ")", params);
                              if (armed) {
                                  ++pagesAside;
                                  firstRead = true;
                                  // The next page is read once the other writer has committed.
                                  for (int i = 0; i < 500 && !written; ++i) QThread::msleep(10);
                              }
                              return page;
                          }};
    grid.setPaged(paged);
    grid.view()->setColumnHidden(2, true);  // 数量
    QList<QStringList> expected;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row{grid.text(r, "g_sn"), grid.text(r, "g_name"), grid.text(r, "g_je")};
        if (grid.text(r, "g_jy") == "True") row << "√";
        expected << row;
    }
    ASSERT_EQ(expected.size(), 4504);
    int turns = 0;
    QTimer meanwhile;
    meanwhile.setInterval(5);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        ++turns;
        if (!firstRead || written) return;
        // The other writer, on the main connection the export leaves free.
        Transaction tx;
        execSQL("update t_goods set g_name = g_name || '改', g_jy = 1 - g_jy");
        tx.commit();
        grid.setRows(openSelect("select * from t_goods where g_sn like '1%' order by id"));
        written = true;
    });
    meanwhile.start();
    armed = true;
    const QString path = home() + "/aside.xlsx";
    ASSERT_TRUE(grid.exportToExcel(path));
    armed = false;
    meanwhile.stop();
    EXPECT_TRUE(written) << "the main connection wrote while the export read";
    EXPECT_GT(turns, 1) << "the event loop turned while the export read";
    EXPECT_EQ(pagesAside, 3);
    ExcelReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    QList<QStringList> sheet = r.rows(0);
    ASSERT_EQ(sheet.size(), 4506);
    EXPECT_EQ(sheet.first(), (QStringList{"商品编号", "商品名称", "金额", "禁用"}));
    EXPECT_EQ(sheet.mid(1, 4504), expected);
    EXPECT_EQ(sheet.last().first(), "记录数：4504");
    EXPECT_TRUE(messages->messages().isEmpty());
}

// A read that fails halfway gives its message and leaves no file (an older one as it was), however
// the list reads its source.
TEST_F(GridTest, AnExportWhoseReadFailsHalfwayTellsAndLeavesNoFile) {
    {
        Transaction tx;
        for (int i = 0; i < 4500; ++i)
            execSQL("insert into t_goods (g_sn,g_name) values (?,?)", {QString("7%1").arg(i, 7, 10, QChar('0')), "x"});
        tx.commit();
    }
    const QString all = "select g_sn,g_name,g_sl,g_je,g_jy from t_goods";
    std::atomic<int> reads{0};
    const auto failSecond = [&reads](const QString& sql, const QVariantList& params) {
        if (++reads == 2) return openSelect("select * from no_such_table");
        return openSelect(sql, params);
    };
    const PagedRows paged{"g_sn", [all] { return openSelect(all + " order by g_sn"); },
                          [&](const QStringList& keys) {
                              QString marks = QString("?,").repeated(keys.size());
                              marks.chop(1);
                              return failSecond(all + " where g_sn in (" + marks + ")",
                                                QVariantList(keys.begin(), keys.end()));
                          }};
    const WindowedRows windowed{
        "g_sn",
        [all](const QString&) { return getFieldValue("select count(*) from (" + all + ")").toInt(); },
        [&](const QString&, int offset, int limit) {
            return failSecond(all + " order by g_sn limit ? offset ?", {limit, offset});
        },
        {},
        {}};
    struct Case {
        const char* what;
        std::function<void()> hold;
    };
    const Case cases[] = {{"paged", [&] { grid.setPaged(paged); }}, {"windowed", [&] { grid.setWindowed(windowed); }}};
    const QString older = home() + "/older.xlsx", fresh = home() + "/fresh.xlsx";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hold();
        ASSERT_TRUE(test::searchesAnswered());
        ASSERT_EQ(grid.rowCount(), 4504);
        {
            QFile f(older);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the file before");
        }
        for (const QString& path : {older, fresh}) {
            SCOPED_TRACE(path.toStdString());
            reads = 0;
            messages->clear();
            EXPECT_FALSE(grid.exportToExcel(path));
            ASSERT_EQ(messages->messages().size(), 1);
            EXPECT_TRUE(messages->lastText().contains("no_such_table")) << messages->lastText().toStdString();
        }
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "the file before");
        EXPECT_FALSE(QFile::exists(fresh));
        EXPECT_EQ(QDir(home()).entryList({"*.jxctmp*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(GridTest, ExportToUnwritablePlaceTellsAndLeavesNothing) {
    const QString path = home() + "/no/such/folder/x.xlsx";
    EXPECT_FALSE(grid.exportToExcel(path));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->lastText().contains("导出失败"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(home()).entryList({"*.tmp", ".xlsx*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GridTest, ExportWithDialogUsesChosenFileAndCancelWritesNothing) {
    const QString path = home() + "/chosen.xlsx";
    dialogs->answer(home() + "/chosen");  // the suffix is added
    EXPECT_TRUE(grid.exportWithDialog());
    EXPECT_TRUE(QFile::exists(path));
    dialogs->cancel();
    EXPECT_FALSE(grid.exportWithDialog());
    ASSERT_EQ(dialogs->requests().size(), 2);
    EXPECT_EQ(dialogs->requests().at(0).kind, files::Kind::Save);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// An export's dialog opens where the last export was saved, an import's where the last workbook was
// opened from, each in the home folder until then (never the program's working folder); a cancelled
// dialog or a folder removed since changes nothing.
TEST_F(GridTest, ExportAndImportDialogsOpenInTheirLastFolder) {
    const QString exports = home() + "/导出 文件";
    const QString imports = home() + "/workbooks";
    ASSERT_TRUE(QDir().mkpath(exports));
    ASSERT_TRUE(QDir().mkpath(imports));
    const auto lastStart = [this] { return dialogs->requests().constLast().start; };

    dialogs->answer(exports + "/商品");
    ASSERT_TRUE(grid.exportWithDialog());
    EXPECT_EQ(lastStart(), QDir::homePath());
    EXPECT_EQ(files::importFile(nullptr, "打开", "Excel文件 (*.xls *.xlsx)"), "");  // cancelled
    EXPECT_EQ(lastStart(), QDir::homePath());  // an export's folder is not an import's
    dialogs->cancel();
    EXPECT_FALSE(grid.exportWithDialog());
    EXPECT_EQ(lastStart(), exports);
    dialogs->answer(imports + "/goods.xls");
    EXPECT_EQ(files::importFile(nullptr, "打开", "Excel文件 (*.xls *.xlsx)"), imports + "/goods.xls");
    EXPECT_EQ(files::startFolder(files::Place::Import), imports);
    EXPECT_EQ(files::startFolder(files::Place::Export), exports);  // the cancel kept it

    ASSERT_TRUE(QDir(exports).removeRecursively());
    dialogs->cancel();
    EXPECT_FALSE(grid.exportWithDialog());
    EXPECT_EQ(lastStart(), QDir::homePath());
    EXPECT_EQ(files::startFolder(files::Place::Import), imports);
}

TEST_F(GridTest, ListPrintHoldsShownRowsAndFooter) {
    grid.setQuickFilter("鼠标");
    const QString html = grid.listHtml("商品列表");
    EXPECT_TRUE(html.contains("商品列表"));
    EXPECT_TRUE(html.contains("无线鼠标"));
    EXPECT_FALSE(html.contains("Keyboard"));
    EXPECT_TRUE(html.contains("记录数：1"));
    const QString pdf = home() + "/list.pdf";
    ASSERT_TRUE(grid.printListToPdf("商品列表", pdf));
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains("无线鼠标")) << text.toStdString();
    EXPECT_TRUE(text.contains("1,234.50"));
    EXPECT_FALSE(text.contains("Keyboard"));

    // Lines under the title and the 序号 column, numbered over the shown rows.
    grid.setQuickFilter("");
    const QString numbered =
        grid.listHtml("商品列表", {"提醒日期：2026-05-01 至 2026-05-31", "打印日期：<今天>"}, true);
    EXPECT_TRUE(numbered.contains("<p>提醒日期：2026-05-01 至 2026-05-31</p>"));
    EXPECT_TRUE(numbered.contains("打印日期：&lt;今天&gt;"));
    EXPECT_TRUE(numbered.contains("<th>序号</th>"));
    EXPECT_TRUE(numbered.contains(">" + QString::number(grid.rowCount()) + "</td>"));
    EXPECT_FALSE(numbered.contains(">" + QString::number(grid.rowCount() + 1) + "</td>"));
}

// A PDF page's size in points, from its first /MediaBox.
QSizeF pdfPageSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"))
            .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

TEST_F(GridTest, AWideListPrintsLandscapeAndANarrowOnePortrait) {
    const QString narrow = home() + "/narrow.pdf";
    ASSERT_TRUE(grid.printListToPdf("商品列表", narrow));
    const QSizeF portrait = pdfPageSize(narrow);
    ASSERT_TRUE(portrait.isValid());
    EXPECT_LT(portrait.width(), portrait.height());

    // Fourteen columns of headers and values that do not fit side by side on a portrait page.
    Grid wide;
    QList<GridColumn> columns;
    QStringList fields;
    for (int c = 0; c < 14; ++c) {
        columns << GridColumn(QStringLiteral("f%1").arg(c), QStringLiteral("默认供货商%1").arg(c));
        fields << QStringLiteral("'供货商名称%1' as f%1").arg(c);
    }
    wide.setColumns(columns);
    wide.setRows(openSelect(QStringLiteral("select ") + fields.join(QLatin1Char(','))));
    const QString pdf = home() + "/wide.pdf";
    ASSERT_TRUE(wide.printListToPdf("商品列表", pdf));
    const QSizeF landscape = pdfPageSize(pdf);
    EXPECT_GT(landscape.width(), landscape.height());
    EXPECT_TRUE(test::pdfText(pdf).contains("默认供货商13")) << "every header whole";
}

TEST_F(GridTest, HeadersAreNeverClippedAndMoneyTotalsCarryTheYuanSign) {
    Grid g;
    g.setColumns({GridColumn("ghs", "默认供货商", GridColumn::Text, {}, false, false, 40),
                  GridColumn("je", "金额", GridColumn::Money, ",0.00;-,0.00", true, false, 60)});
    g.setRows(openSelect("select '华强' as ghs, 1234.5 as je union all select '远航', -34.5"));
    QFont bold = g.view()->horizontalHeader()->font();
    bold.setBold(true);
    EXPECT_GT(g.view()->columnWidth(0), QFontMetrics(bold).horizontalAdvance("默认供货商"));
    EXPECT_EQ(g.footerText("je"), "￥1,200.00") << "a document's money column sums like a query's";
    EXPECT_EQ(g.model()->displayText(0, 1), "1,234.50") << "the cells keep their own format";
}

// A document's amount shows whole up to the largest amount, with its minus sign, in each format the
// document lists use and in a larger type than the default too.
TEST_F(GridTest, DocumentAmountsAreNeverCut) {
    const QString largest = QString::number(cols::kLargestDocumentAmount, 'f', 2);
    for (const QString& format :
         {QStringLiteral("￥,0.00;-￥,0.00"), QStringLiteral("￥,0.00;￥-,0.00"), QStringLiteral(",0.00;-,0.00")}) {
        for (const int pixels : {0, 16}) {
            SCOPED_TRACE((format + QStringLiteral(" %1px").arg(pixels)).toStdString());
            Grid g;
            if (pixels > 0) {
                QFont font = g.view()->font();
                font.setPixelSize(pixels);
                g.view()->setFont(font);
            }
            // The last column takes the room left over: a note, as in the lists.
            g.setColumns({cols::documentNumber("djh", "单据号"), cols::documentAmount("yfje", "应付金额", format, true),
                          cols::documentAmount("sfje", "实付金额", format), cols::text("dnote", "备注")});
            g.setRows(openSelect("select 'CJ260520010001' as djh, " + largest + " as yfje, -" + largest +
                                 " as sfje, '' as dnote union all select 'CT260520010002', -" + largest + ", 0, ''"));
            g.resize(900, 300);
            for (const char* field : {"djh", "yfje", "sfje"})
                EXPECT_EQ(test::cutCells(g, field), QStringList()) << field;
            EXPECT_EQ(g.model()->displayText(0, 1), formatFloat(cols::kLargestDocumentAmount, format));
        }
    }
}

TEST(DisplayFormat, Formats) {
    struct Case {
        double v;
        QString fmt;
        QString out;
    };
    const QList<Case> cases = {
        {1234.5, "￥,0.00;-￥,0.00", "￥1,234.50"},
        {-1234.5, "￥,0.00;-￥,0.00", "-￥1,234.50"},
        {0, "￥,0.00;-￥,0.00", "￥0.00"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.5, "#.00", ".50"},
        {-0.5, "#.00", "-.50"},
        {1.005, "0.00", "1.01"},   // decimal half rounds away from zero
        {-0.001, "0.00", "0.00"},  // no minus on a rounded zero
        {12, "0.##", "12"},
        {12.3456, "0.##", "12.35"},
        {0.1 + 0.2, "", "0.3"},
        {999.995, "0.00", "1000.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFloat(c.v, c.fmt), c.out) << c.v << " " << c.fmt.toStdString();
}

}  // namespace
