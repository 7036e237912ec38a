/*
 * Fills combo boxes from queries over a three-row staff table and checks the texts, the codes
 * behind them and how a choice survives a refill. The rows come from staff(), a filler puts them
 * into the box, and entries() reads the box back as text and code pairs to compare. The refill
 * test changes the table, so it seeds the rows afresh before each case.
 */
#include "common/TestEnv.h"
#include "ui/CodeCombo.h"

#include <QAbstractItemView>

#include <functional>

using namespace jxc;

namespace {

// One line of a box as a test expects it: the text shown and the code behind it. Equality lets
// whole lists be compared in one check.
struct Entry {
    QString text;
    QString code;
    bool operator==(const Entry& o) const { return text == o.text && code == o.code; }
};

// GoogleTest finds this operator through the argument's namespace and prints readable pairs when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << '{' << e.text.toStdString() << ',' << e.code.toStdString() << '}';
}

// The staff rows an engine list query would return.
Rows staff(const QString& condition = QString(), const QString& order = QStringLiteral("id"),
           const SqlParams& params = {}) {
    // The condition and order become part of the SQL text, and only params are bound. Callers
    // therefore pass fixed fragments there and put values in params.
    return openSelect(
        QStringLiteral("select u_sn, u_name from t_staff ") + condition + QStringLiteral(" order by ") + order, params);
}

std::vector<Entry> entries(const QComboBox& box) {
    std::vector<Entry> out;
    for (int i = 0; i < box.count(); ++i) out.push_back({box.itemText(i), getCxComboSn(&box, i)});
    return out;
}

}  // namespace

class CodeComboTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        execSQL(QStringLiteral("create table if not exists t_staff (id integer primary key autoincrement, "
                               "u_sn varchar(6), u_name varchar(32), u_cg int, u_xs int)"));
        seed();
    }
    // The ids keep growing over repeated seeding, because autoincrement does not reuse those of
    // deleted rows. Tests rely on the order of ids, not on their values.
    void seed() {
        execSQL(QStringLiteral("delete from t_staff"));
        // Names are kept as stored, blanks included.
        execSQL(QStringLiteral("insert into t_staff (u_sn, u_name, u_cg, u_xs) values "
                               "('100002', '张三 ', 1, 0), ('100003', '李四', 0, 1), ('100004', '王五', 1, 1)"));
    }
};

TEST_F(CodeComboTest, FillersPlaceTheExtraEntryWithCodeMinusOne) {
    const QString where = QStringLiteral("where u_cg<>0");
    // The trailing blank is part of the expectation: the fillers tested here keep the stored name,
    // while the plain fillers in the next test trim it.
    const Entry zs{QStringLiteral("张三 "), QStringLiteral("100002")};
    const Entry ls{QStringLiteral("李四"), QStringLiteral("100003")};
    const Entry ww{QStringLiteral("王五"), QStringLiteral("100004")};
    auto extra = [](const char* text) { return Entry{QString::fromUtf8(text), QStringLiteral("-1")}; };

    struct Case {
        const char* what;
        std::function<void(QComboBox*)> fill;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"Sn with extra: first",
         [](QComboBox* b) { fillCxComboBoxSn(b, staff(), "u_name", "所有员工", "u_sn"); },
         {extra("所有员工"), zs, ls, ww}},
        {"Sn without extra",
         [](QComboBox* b) { fillCxComboBoxSn(b, staff("", "id desc"), "u_name", "", "u_sn"); },
         {ww, ls, zs}},
        {"Where with extra: last",
         [&](QComboBox* b) { fillCxComboBoxWhere(b, staff(where), "u_name", "新增经办人.....", "u_sn"); },
         {zs, ww, extra("新增经办人.....")}},
        {"Where without extra: none",
         [](QComboBox* b) { fillCxComboBoxWhere(b, staff(), "u_name", "", "u_sn"); },
         {zs, ls, ww}},
        {"Where2 with extra: first",
         [&](QComboBox* b) { fillCxComboBoxWhere2(b, staff(where), "u_name", "所有员工", "u_sn"); },
         {extra("所有员工"), zs, ww}},
        {"Where2 with a bound value",
         [](QComboBox* b) {
             fillCxComboBoxWhere2(b, staff("where u_name = ?", "id", {QStringLiteral("李四")}), "u_name", "", "u_sn");
         },
         {ls}},
        {"bound text stays a value",
         [](QComboBox* b) {
             // Spliced into the SQL, this text would make the condition true for every row. Bound,
             // it is compared as a name, matches none, and the list stays empty.
             fillCxComboBoxWhere2(b, staff("where u_name = ?", "id", {QStringLiteral("x' or '1'='1")}), "u_name", "",
                                  "u_sn");
         },
         {}},
    };
    for (const Case& c : cases) {
        CodeCombo box;
        box.addCodeItem(QStringLiteral("old"), QStringLiteral("999999"));  // a refill replaces old entries
        c.fill(&box);
        EXPECT_EQ(entries(box), c.expected) << c.what;
    }
}

// The last argument decides on the blank entry: "1" adds it, "0" leaves it out. fillComboBox puts
// the blank before the extra entry, fillCxComboBox after it, and the stored '张三 ' comes out as
// "张三" in both.
TEST_F(CodeComboTest, PlainFillersTrimAndPlaceBlankAndExtraEntries) {
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> fill;
        QStringList expected;
    };
    const Case cases[] = {
        {"fillComboBox: blank, extra, rows newest first",
         [](QComboBox* b) { fillComboBox(b, staff("", "id desc"), "u_name", "增加新单位...", "1"); },
         {"", "增加新单位...", "王五", "李四", "张三"}},
        {"fillComboBox: extra first without blank",
         [](QComboBox* b) { fillComboBox(b, staff("", "id desc"), "u_name", "增加新单位...", "0"); },
         {"增加新单位...", "王五", "李四", "张三"}},
        {"fillCxComboBox: first entry, then blank",
         [](QComboBox* b) { fillCxComboBox(b, staff(), "u_name", "全部", "1"); },
         {"全部", "", "张三", "李四", "王五"}},
    };
    for (const Case& c : cases) {
        QComboBox box;
        c.fill(&box);
        QStringList texts;
        for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
        EXPECT_EQ(texts, c.expected) << c.what;
    }
}

TEST_F(CodeComboTest, CodeOfAnEntryNeverFails) {
    CodeCombo box;
    // The box now holds four entries: the extra one at 0 and the staff at 1 to 3. Index 2 is
    // therefore 李四 with 100003, and 4 is the first index past the end.
    fillCxComboBoxSn(&box, staff(), "u_name", "所有员工", "u_sn");
    EXPECT_EQ(getCxComboSn(&box, 0), "-1");
    EXPECT_EQ(getCxComboSn(&box, 2), "100003");
    for (int outside : {-1, 4, 100}) EXPECT_EQ(getCxComboSn(&box, outside), "") << outside;
    EXPECT_EQ(getCxComboSn(nullptr, 0), "");
    box.setCurrentIndex(-1);
    EXPECT_EQ(box.currentCode(), "");
    EXPECT_TRUE(box.selectCode(QStringLiteral("100004")));
    EXPECT_EQ(box.currentText(), "王五");
    // An unknown code returns false and leaves the earlier choice standing, as the next check
    // shows.
    EXPECT_FALSE(box.selectCode(QStringLiteral("nope")));
    EXPECT_EQ(box.currentCode(), "100004");
}

TEST_F(CodeComboTest, AMissingColumnRaisesTheDatabaseErrorAndLeavesTheBoxEmpty) {
    CodeCombo box;
    // Filled first, so that the count of 0 below proves the failed fill also removed the old
    // entries.
    fillCxComboBoxSn(&box, staff(), "u_name", "所有员工", "u_sn");
    EXPECT_THROW(fillCxComboBoxSn(&box, staff(), "no_such_column", "所有员工", "u_sn"), DbError);
    EXPECT_EQ(box.count(), 0);
    // A missing code column raises too, even though the text column is there.
    EXPECT_THROW(fillCxComboBoxWhere(&box, staff(), "u_name", "", "no_code_column"), DbError);
}

// A box given its filler reads its rows again as its list drops down and on refill(): the entry
// chosen stays chosen by its code wherever it moved and whatever it is called now (by its text in a
// list without codes), one gone leaves none chosen, and none chosen stays none. A refill is no
// choice: the box signals nothing. A list that cannot be read keeps its entries and its choice.
TEST_F(CodeComboTest, ARefillKeepsTheChoiceAndSignalsNothing) {
    struct Case {
        const char* what;
        bool coded;
        QString chosen;  // the text chosen before
        const char* change;
        QString shown;  // the text chosen after; "" for none
    };
    const Case cases[] = {
        {"another entry comes before it", true, "李四",
         "insert into t_staff (id,u_sn,u_name) values (0,'100005','赵六')", "李四"},
        {"renamed", true, "李四", "update t_staff set u_name='李四四' where u_sn='100003'", "李四四"},
        {"gone", true, "李四", "delete from t_staff where u_sn='100003'", ""},
        {"none chosen", true, "", "insert into t_staff (id,u_sn,u_name) values (0,'100005','赵六')", ""},
        {"a list without codes", false, "王五", "insert into t_staff (id,u_sn,u_name) values (0,'100005','赵六')",
         "王五"},
        {"a list without codes, gone", false, "王五", "delete from t_staff where u_sn='100004'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        CodeCombo box;
        // The filler runs again on every refill, so it reads the table as it is then, including
        // the change made by the case.
        box.refillOnOpen([&] {
            if (c.coded)
                fillComboBoxSn(&box, staff(), "u_name", "u_sn");
            else
                fillComboBox(&box, staff(), "u_name", QString(), QString());
        });
        box.refill();
        // For the case with nothing chosen, findText finds no entry with an empty text and returns
        // -1, which clears the choice.
        box.setCurrentIndex(box.findText(c.chosen));
        int changes = 0;
        // Connected only after the first fill and the choice, so the counter sees just what the
        // refill below signals.
        QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes; });
        // The inserted rows take id 0 and sort before the seeded ones. 李四 thus moves from index 1
        // to 2, and a refill that kept the index would show 张三 instead.
        execSQL(QString::fromUtf8(c.change));
        box.refill();
        EXPECT_EQ(box.currentText(), c.shown);
        EXPECT_EQ(box.currentIndex(), c.shown.isEmpty() ? -1 : box.findText(c.shown));
        EXPECT_EQ(box.count(), staff().count());
        EXPECT_EQ(changes, 0);
    }

    // As the list drops down.
    seed();
    CodeCombo box;
    bool unreadable = false;
    box.refillOnOpen([&] {
        if (unreadable) throw DbError(QStringLiteral("数据库正忙"));
        fillComboBoxSn(&box, staff(), "u_name", "u_sn");
    });
    box.refill();
    ASSERT_TRUE(box.selectCode("100004"));
    // Without an id the new row gets the next higher one and comes last. refill() is not called
    // here, so finding its code below shows that opening the list read the rows again.
    execSQL("insert into t_staff (u_sn,u_name) values ('100006','孙七')");
    box.show();
    box.showPopup();
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_NE(box.indexOfCode("100006"), -1);
    EXPECT_EQ(box.currentCode(), "100004");
    box.hidePopup();
    unreadable = true;
    // The chosen row is gone from the table, but the filler throws before it reads anything.
    // refill() must not let the error out, and the box keeps its four entries (three seeded, one
    // added) with 100004 still chosen.
    execSQL("delete from t_staff where u_sn='100004'");
    box.refill();
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentCode(), "100004");
}
