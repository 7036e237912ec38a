/*
 * Checks how codes and document numbers are drawn: the next one follows the highest well-formed
 * one that counts, a series without any starts at a fixed first value, and a full range or an
 * unlisted request raises an error. The tests put rows straight into the tables through the
 * fixture's helpers, draw, and compare the result with an exact code. Refusals are read as text
 * through errorOf. Document numbers carry their date, so the fixture fixes the clock, and the
 * expected values with 120922 rest on that day.
 */
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"

using namespace jxc;

namespace {

class Codes : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2012, 9, 22), QTime(9, 30)));
    }
    // Table and column names come from the test's own lists.
    void storeNumber(const QString& table, const QString& column, const QString& number) {
        // Names cannot be bound as parameters, so they are put into the SQL text, while the number
        // is bound. The other columns of the row are left to the table's defaults.
        execSQL(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {number});
    }
    // A null QString is stored as SQL NULL, which is how the tests make a class that has no code
    // yet; an empty but non-null string would be stored as text.
    void addClass(int cid, int pid, const QString& code, const QString& name = QStringLiteral("类")) {
        execSQL("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (?,?,?,?)",
                {cid, pid, code.isNull() ? QVariant() : QVariant(code), name});
    }
    void addGoods(const QString& sn) { execSQL("insert into jxc_goods (g_sn, g_name) values (?, 'x')", {sn}); }
};

struct Col {
    const char* table;
    const char* column;
};

// A table and its column belong together: ht_sn occurs in two tables, each with its own codes.
constexpr Col kMasterColumns[] = {
    {"jxc_admin", "a_sn"},     {"jxc_role", "r_sn"},    {"jxc_ckxx", "ck_sn"},    {"jxc_dw", "dw_sn"},
    {"jxc_color", "color_sn"}, {"jxc_ggxh", "gg_sn"},   {"jxc_ghstype", "gt_sn"}, {"jxc_khtype", "kt_sn"},
    {"jxc_zone", "z_sn"},      {"jxc_ghsxx", "ghs_sn"}, {"jxc_khxx", "kh_sn"},    {"jxc_user", "u_sn"},
    {"jxc_djbz", "dj_sn"},     {"jxc_fkfs", "fk_sn"},   {"jxc_yhzh", "yh_sn"},    {"jxc_htgl", "ht_sn"},
    {"jxc_khhtgl", "ht_sn"},
};

struct SeriesCase {
    const char* prefix;
    Col numbers;
};
// A series is the prefix together with its table and column. CJ is drawn for two tables, while
// jxc_crk and jxc_jhgl each hold two series in one column, so neither the prefix nor the table
// alone tells which series is meant.
constexpr SeriesCase kSeries[] = {
    {"CJ", {"jxc_jhd", "j_sn"}},     {"CJ", {"jxc_jhsp", "j_sn"}},    {"CT", {"jxc_thd", "gl_djh"}},
    {"XS", {"jxc_lsxsd", "gl_djh"}}, {"XT", {"jxc_xsthd", "gl_djh"}}, {"GF", {"jxc_ghsfk", "gf_sn"}},
    {"KF", {"jxc_khfk", "kf_sn"}},   {"DB", {"jxc_kcdbd", "gl_djh"}}, {"BS", {"jxc_bsd", "gl_djh"}},
    {"BY", {"jxc_byd", "gl_djh"}},   {"CF", {"jxc_cfd", "gl_djh"}},   {"KB", {"jxc_kbd", "gl_djh"}},
    {"JH", {"jxc_jhgl", "gl_djh"}},  {"HH", {"jxc_jhgl", "gl_djh"}},  {"WX", {"jxc_wxd", "gl_djh"}},
    {"DH", {"jxc_dhd", "gl_djh"}},   {"RK", {"jxc_crk", "gl_djh"}},   {"CK", {"jxc_crk", "gl_djh"}},
    {"MB", {"jxc_pzmb", "gl_djh"}},
};

// Returns the text of the DbError that f throws, or an empty string when f returns normally, so a
// non-empty result means a refusal. Other exceptions pass through and fail the test.
template <typename F>
QString errorOf(F&& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.text();
    }
    return QString();
}

}  // namespace

TEST_F(Codes, MasterCodeIsOneAboveTheHighest) {
    EXPECT_EQ(getNextSn("jxc_ckxx", "ck_sn"), "100003");  // seeded 100001 and 100002
    execSQL("delete from jxc_ckxx");
    EXPECT_EQ(getNextSn("jxc_ckxx", "ck_sn"), "100001");
    storeNumber("jxc_ckxx", "ck_sn", "100009");
    storeNumber("jxc_ckxx", "ck_sn", "100010");
    // Upper-case names find the same pair as lower-case ones.
    EXPECT_EQ(getNextSn("JXC_CKXX", "CK_SN"), "100011");
    // Every table of the list can be drawn from.
    for (const Col& c : kMasterColumns) {
        // Only the length is compared here, since these tables may already hold rows and the exact
        // code would depend on them.
        const QString next = getNextSn(c.table, c.column);
        EXPECT_EQ(next.size(), 6) << c.table;
    }
}

TEST_F(Codes, MasterCodeCountsOnlyWellFormedCodes) {
    // Stray codes sort above "100001" as text; none of them may steer the next code.
    execSQL("delete from jxc_zone");
    // Each stray breaks the form of six digits in its own way: too short, a letter, seven digits,
    // a leading space. The second and the last are six characters long, so a check of the length
    // alone would let them through.
    for (const char* stray : {"99", "A00001", "1000010", " 10000"}) storeNumber("jxc_zone", "z_sn", stray);
    EXPECT_EQ(getNextSn("jxc_zone", "z_sn"), "100001");
    // Gaps are not filled: with 100004 stored the next code is 100005, although 100001 to 100003
    // are free.
    storeNumber("jxc_zone", "z_sn", "100004");
    EXPECT_EQ(getNextSn("jxc_zone", "z_sn"), "100005");
}

TEST_F(Codes, MasterCodeRefusals) {
    // One more would be 1000000, which has seven digits, so the draw must fail, and its message
    // must name the code that blocks it.
    storeNumber("jxc_dw", "dw_sn", "999999");
    EXPECT_TRUE(errorOf([] { getNextSn("jxc_dw", "dw_sn"); }).contains("999999"));
    // Only the listed pairs: nothing else reaches the SQL text.
    EXPECT_FALSE(errorOf([] { getNextSn("jxc_goods", "g_sn"); }).isEmpty());
    EXPECT_FALSE(errorOf([] { getNextSn("jxc_ckxx", "ck_sn) from jxc_admin; --"); }).isEmpty());
    EXPECT_FALSE(errorOf([] { getNextSn("jxc_ckxx; delete from jxc_ckxx", "ck_sn"); }).isEmpty());
    // The two rows the table started with are still there, so the delete inside the refused name
    // did not run.
    EXPECT_EQ(rowCount("jxc_ckxx"), 2);
}

// The account sets have a list of pairs of their own: jxc_ckxx, which getNextSn accepts, is
// refused here.
TEST_F(Codes, AccountSetCode) {
    connectZtDatabase();
    EXPECT_EQ(getNextSnZT("jxc_xtzt", "zt_sn"), "100002");  // the default set is 100001
    EXPECT_FALSE(errorOf([] { getNextSnZT("jxc_ckxx", "ck_sn"); }).isEmpty());
}

TEST_F(Codes, DocumentNumbersOfTheDay) {
    // In each case, stored lists the rows put in before the draw. A number is the prefix, the date
    // as yymmdd and a six-digit serial that starts at 010001, so CJ120922010009 is followed by
    // CJ120922010010. Where a case stores rows in two tables, the highest serial among the tables
    // that count decides.
    const struct {
        const char* prefix;
        Col numbers;
        std::vector<std::pair<Col, const char*>> stored;
        const char* expected;
    } cases[] = {
        {"CJ", {"jxc_jhd", "j_sn"}, {}, "CJ120922010001"},
        {"CJ", {"jxc_jhd", "j_sn"}, {{{"jxc_jhd", "j_sn"}, "CJ120922010009"}}, "CJ120922010010"},
        {"CJ", {"jxc_jhd", "j_sn"}, {{{"jxc_jhd", "j_sn"}, "CJ120922099998"}}, "CJ120922099999"},
        {"CJ", {"jxc_jhd", "j_sn"}, {{{"jxc_jhd", "j_sn"}, "CJ120921050000"}}, "CJ120922010001"},  // other day
        {"CJ", {"jxc_jhd", "j_sn"}, {{{"jxc_jhd", "j_sn"}, "CJ120922010003"}, {{"jxc_shdj", "gl_djh"}, "CJ120922010005"}},
         "CJ120922010006"},
        {"CJ", {"jxc_jhsp", "j_sn"}, {{{"jxc_jhsp", "j_sn"}, "CJ120922010002"}, {{"jxc_shdj", "gl_djh"}, "CJ120922010007"}},
         "CJ120922010008"},
        // A CT number looks only at jxc_thd.
        {"CT", {"jxc_thd", "gl_djh"}, {{{"jxc_shdj", "gl_djh"}, "CT120922010007"}}, "CT120922010001"},
        {"CT", {"jxc_thd", "gl_djh"}, {{{"jxc_thd", "gl_djh"}, "CT120922010007"}}, "CT120922010008"},
        // XS continues after whichever of its tables holds the highest number of the day.
        {"XS", {"jxc_lsxsd", "gl_djh"}, {{{"jxc_lsxsd", "gl_djh"}, "XS120922010004"}}, "XS120922010005"},
        {"XS", {"jxc_lsxsd", "gl_djh"}, {{{"jxc_lsxsd", "gl_djh"}, "XS120922010004"}, {{"jxc_shdj", "gl_djh"}, "XS120922010011"}},
         "XS120922010012"},
        {"XS", {"jxc_lsxsd", "gl_djh"}, {{{"jxc_lsxsd", "gl_djh"}, "XS120922010004"}, {{"jxc_posxsd", "gl_djh"}, "XS120922010021"}},
         "XS120922010022"},
        {"XS", {"jxc_lsxsd", "gl_djh"}, {{{"jxc_lsxsd", "gl_djh"}, "XS120922010004"}, {{"jxc_lsxssptemp", "gl_djh"}, "XS120922010031"}},
         "XS120922010032"},
        {"XS", {"jxc_lsxsd", "gl_djh"}, {{{"jxc_lsxsd", "gl_djh"}, "XS120922010004"}, {{"jxc_pzzc", "gl_djh"}, "XS120922010041"}},
         "XS120922010042"},
        {"XS", {"jxc_lsxsd", "gl_djh"}, {{{"jxc_lsxssp", "gl_djh"}, "XS120922010051"}}, "XS120922010001"},  // lines don't count
        // Two series in one column stay apart.
        {"CK", {"jxc_crk", "gl_djh"}, {{{"jxc_crk", "gl_djh"}, "RK120922010003"}}, "CK120922010001"},
        {"HH", {"jxc_jhgl", "gl_djh"}, {{{"jxc_jhgl", "gl_djh"}, "JH120922010003"}, {{"jxc_jhgl", "gl_djh"}, "HH120922010001"}},
         "HH120922010002"},
        // Numbers of another form never win: the serial would start again at a used number.
        {"DB", {"jxc_kcdbd", "gl_djh"}, {{{"jxc_kcdbd", "gl_djh"}, "DB120922010003"}, {{"jxc_kcdbd", "gl_djh"}, "DB1209220100099"},
         {{"jxc_kcdbd", "gl_djh"}, "DB12092201000X"}, {{"jxc_kcdbd", "gl_djh"}, "DB120922110001"}}, "DB120922010004"},
    };
    for (const auto& c : cases) {
        for (const auto& [col, number] : c.stored) storeNumber(col.table, col.column, number);
        EXPECT_EQ(getDjh(c.numbers.table, c.numbers.column, c.prefix), c.expected) << c.expected;
        // Empties every table the case wrote to, as a number left behind would steer the cases
        // after it and the loop over all series, which expects each to start at 010001.
        for (const auto& [col, number] : c.stored) execSQL(QStringLiteral("delete from %1").arg(col.table));
    }
    // Every series draws from its table.
    for (const SeriesCase& s : kSeries)
        EXPECT_EQ(getDjh(s.numbers.table, s.numbers.column, s.prefix), QString(s.prefix) + "120922010001") << s.prefix;
}

// The date passed in replaces the clock's day, both in the number and in choosing which stored
// numbers count. The XS result follows 010008 from jxc_posxsd, not 010002 from the header table. A
// month or day of one digit is accepted and padded: 2012-9-1 gives 120901.
TEST_F(Codes, DocumentNumberForAnotherDate) {
    storeNumber("jxc_lsxsd", "gl_djh", "XS121001010002");
    storeNumber("jxc_posxsd", "gl_djh", "XS121001010008");
    storeNumber("jxc_lsxsd", "gl_djh", "XS120922010030");  // today's numbers do not count
    EXPECT_EQ(getDjhByDate("jxc_lsxsd", "gl_djh", "XS", "2012-10-01"), "XS121001010009");
    EXPECT_EQ(getDjhByDate("jxc_thd", "gl_djh", "CT", "2012-9-1"), "CT120901010001");
    for (const char* bad : {"", "2012-13-01", "01.10.2012", "abc"})
        EXPECT_FALSE(errorOf([&] { getDjhByDate("jxc_lsxsd", "gl_djh", "XS", bad); }).isEmpty()) << bad;
}

// A number in use is one the series continues after; the next one is where the drafts of a
// document whose number another took go, the same number whoever draws it.
TEST_F(Codes, DocumentNumberInUseAndTheNextOne) {
    storeNumber("jxc_shdj", "gl_djh", "XS121001010002");  // a pending sale
    storeNumber("jxc_lsxsd", "gl_djh", "XS121001010005");
    storeNumber("jxc_lsxssp", "gl_djh", "XS121001010009");  // a draft holds no number
    struct Case {
        const char* number;
        bool inUse;
        const char* next;
    };
    // The next number is one above the higher of the given number and the highest in use on that
    // number's own day. 010002 leads to 010006 because 010005 is taken; 010009 is already above
    // that and leads to 010010. The last case has another day, where nothing is stored, so it just
    // goes up by one.
    const Case cases[] = {
        {"XS121001010002", true, "XS121001010006"},  {"XS121001010005", true, "XS121001010006"},
        {"XS121001010006", false, "XS121001010007"}, {"XS121001010009", false, "XS121001010010"},
        {"XS121002010001", false, "XS121002010002"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(documentNumberInUse("jxc_lsxsd", "gl_djh", "XS", c.number), c.inUse) << c.number;
        EXPECT_EQ(nextDocumentNumber("jxc_lsxsd", "gl_djh", "XS", c.number), c.next) << c.number;
    }
    // The same number asked about under another series is not in use.
    EXPECT_FALSE(documentNumberInUse("jxc_jhd", "j_sn", "CJ", "XS121001010005"));
    // In turn: a digit missing, a thirteenth month, and a prefix that is not the one asked for.
    for (const char* bad : {"XS12100101000", "XS121301010001", "CJ121001010001"})
        EXPECT_FALSE(errorOf([&] { nextDocumentNumber("jxc_lsxsd", "gl_djh", "XS", bad); }).isEmpty()) << bad;
}

TEST_F(Codes, DocumentNumberRefusals) {
    // The serial ends at 099999, in the header table or any table probed with it.
    storeNumber("jxc_jhd", "j_sn", "CJ120922099999");
    EXPECT_TRUE(errorOf([] { getDjh("jxc_jhd", "j_sn", "CJ"); }).contains("099999"));
    // The header table holds no XS number here; the full serial in a table probed with it is
    // enough to stop the draw.
    storeNumber("jxc_pzzc", "gl_djh", "XS120922099999");
    EXPECT_FALSE(errorOf([] { getDjh("jxc_lsxsd", "gl_djh", "XS"); }).isEmpty());
    // A serial runs out for its day only, so the next day starts again at 010001.
    EXPECT_EQ(getDjhByDate("jxc_lsxsd", "gl_djh", "XS", "2012-09-23"), "XS120923010001");
    // Only listed series.
    EXPECT_FALSE(errorOf([] { getDjh("jxc_jhd", "j_sn", "XS"); }).isEmpty());
    // Unlike the table names of master codes, the prefix must match in case.
    EXPECT_FALSE(errorOf([] { getDjh("jxc_jhd", "j_sn", "cj"); }).isEmpty());
    EXPECT_FALSE(errorOf([] { getDjh("jxc_goods", "g_sn", "CJ"); }).isEmpty());
    EXPECT_FALSE(errorOf([] { getDjh("jxc_jhd; delete from jxc_jhd", "j_sn", "CJ"); }).isEmpty());
    // The one row stored at the start is still there, so the refused text deleted nothing.
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
}

TEST_F(Codes, EveryNumberColumnIsIndexed) {
    // Without an index on the number column a draw reads the whole table.
    std::vector<Col> columns = {{"jxc_shdj", "gl_djh"},       {"jxc_posxsd", "gl_djh"}, {"jxc_lsxssptemp", "gl_djh"},
                                {"jxc_pzzc", "gl_djh"},       {"jxc_goods", "g_sn"}};
    // The columns above are added by hand because kSeries does not name them; a series added to
    // kSeries is checked without further change.
    for (const SeriesCase& s : kSeries) columns.push_back(s.numbers);
    for (const Col& c : columns) {
        // Counts the indexes whose first column is the wanted one (seqno 0). An index that holds
        // the column in a later place does not count, as it cannot be searched by that column
        // alone.
        const QString leading = getFieldValue(
            "select count(*) from pragma_index_list(?) l join pragma_index_info(l.name) i"
            " where i.seqno = 0 and i.name = ? collate nocase",
            {c.table, c.column});
        EXPECT_NE(leading, "0") << c.table << "." << c.column;
    }
}

// A goods code has eight characters: the class number, then a serial padded with zeros to fill the
// rest. Class 54 leaves six digits and starts at 54000001, class 7 leaves seven and starts at
// 70000001, and class 9999999 leaves just one.
TEST_F(Codes, GoodsCodes) {
    const struct {
        const char* classNumber;
        std::vector<const char*> goods;
        const char* expected;
    } cases[] = {
        {"54", {}, "54000001"},
        {"54", {"54000007", "54000003"}, "54000008"},
        {"7", {}, "70000001"},
        {"123", {}, "12300001"},
        {"2148", {}, "21480001"},        // past the old 32-bit arithmetic
        {"9999999", {}, "99999991"},
        {"54", {"54ABCDEF", "54000007"}, "54000008"},  // a code with letters is passed over
        {"54", {"54ABCDEF"}, "54000001"},
        {"54", {"540000099", "5400009"}, "54000001"},  // only eight-character codes count
        {"54", {"55000003"}, "54000001"},
    };
    for (const auto& c : cases) {
        for (const char* g : c.goods) addGoods(g);
        EXPECT_EQ(getGoodsSn(c.classNumber), c.expected) << c.expected;
        // Clears the case's goods before the next one, as several cases share class 54; a row
        // coded 00000000 is kept.
        execSQL("delete from jxc_goods where g_sn <> '00000000'");
    }
    // One more would be 55000000, a code that begins with another class's number.
    addGoods("54999999");  // the class has no code left
    EXPECT_FALSE(errorOf([] { getGoodsSn("54"); }).isEmpty());
    // An eight-digit class number is refused because it leaves no place for a serial.
    for (const char* bad : {"", "0", "-5", "abc", "10000000"})
        EXPECT_FALSE(errorOf([&] { getGoodsSn(bad); }).isEmpty()) << bad;
}

// A class code is its parent's code plus three digits from 100 up, except that children of class 1
// get four digits from 1000 up. The argument is the class that needs the code; the result follows
// the highest code among the children of the same parent. The steps build on each other, so their
// order matters.
TEST_F(Codes, GoodsClassCodes) {
    addClass(2, 1, QString());
    EXPECT_EQ(getGoodsClassSn(2), "1000");
    addClass(3, 1, "1000");
    addClass(4, 1, "1003");
    EXPECT_EQ(getGoodsClassSn(2), "1004");
    addClass(5, 4, QString());
    EXPECT_EQ(getGoodsClassSn(5), "1003100");
    // Adds classes 10 to 14 with the codes 1003100 to 1003104. Class 10 then serves as the parent
    // of class 6 below.
    for (int i = 0; i <= 4; ++i) addClass(10 + i, 4, QStringLiteral("10031%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(getGoodsClassSn(5), "1003105");
    addClass(6, 10, QString());  // below 1003100
    EXPECT_EQ(getGoodsClassSn(6), "1003100100");

    // Refusals: full levels, a parent without a code, an unknown class.
    addClass(20, 4, "1003999");
    // One more than 1003999 would be 1004000, which no longer begins with the parent's 1003. In
    // the same way 9999 at the top level would grow to five digits.
    EXPECT_FALSE(errorOf([] { getGoodsClassSn(5); }).isEmpty());
    addClass(21, 1, "9999");
    EXPECT_FALSE(errorOf([] { getGoodsClassSn(2); }).isEmpty());
    addClass(22, 2, QString());  // its parent 2 has no code yet
    EXPECT_FALSE(errorOf([] { getGoodsClassSn(22); }).isEmpty());
    EXPECT_FALSE(errorOf([] { getGoodsClassSn(999); }).isEmpty());
}

TEST_F(Codes, SaveAndRenameClass) {
    addClass(2, 1, "1000");
    addClass(3, 2, QString(), "笔记本电脑");
    // Saving writes the drawn code to the row and returns it, and fills gc_jm with the first
    // letters of the name's pinyin: 笔记本电脑 gives BJBDN.
    EXPECT_EQ(saveGoodsClass(3), "1000100");
    Rows r = openSelect("select gc_sn, gc_jm, gc_name from jxc_goodsclass where gc_cid = 3");
    EXPECT_EQ(r.text(0, "gc_sn"), "1000100");
    EXPECT_EQ(r.text(0, "gc_jm"), "BJBDN");

    renameGoodsClass(3, "显示器");
    r = openSelect("select gc_sn, gc_jm, gc_name from jxc_goodsclass where gc_cid = 3");
    EXPECT_EQ(r.text(0, "gc_name"), "显示器");
    EXPECT_EQ(r.text(0, "gc_jm"), "XSQ");
    // The code must survive a rename, since the codes of the classes below begin with it; only the
    // name and the letters made from it change.
    EXPECT_EQ(r.text(0, "gc_sn"), "1000100");

    // An unknown class must raise an error, as an update that matches no row would otherwise pass
    // unnoticed.
    EXPECT_FALSE(errorOf([] { saveGoodsClass(99); }).isEmpty());
    EXPECT_FALSE(errorOf([] { renameGoodsClass(99, "x"); }).isEmpty());
}
