#include "common/TestEnv.h"
#include "ui/CodeCombo.h"

#include <functional>

using namespace jxc;

namespace {

struct Entry {
    QString text;
    QString code;
    bool operator==(const Entry& o) const { return text == o.text && code == o.code; }
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << '{' << e.text.toStdString() << ',' << e.code.toStdString() << '}';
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
        execSQL(QStringLiteral("delete from t_staff"));
        // Names are kept as stored, blanks included.
        execSQL(QStringLiteral("insert into t_staff (u_sn, u_name, u_cg, u_xs) values "
                               "('100002', '张三 ', 1, 0), ('100003', '李四', 0, 1), ('100004', '王五', 1, 1)"));
    }
};

TEST_F(CodeComboTest, FillersPlaceTheExtraEntryWithCodeMinusOne) {
    const QString where = QStringLiteral("where u_cg<>0");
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
         [](QComboBox* b) { fillCxComboBoxSn(b, "t_staff", "u_name", "所有员工", "id", "u_sn"); },
         {extra("所有员工"), zs, ls, ww}},
        {"Sn without extra", [](QComboBox* b) { fillCxComboBoxSn(b, "t_staff", "u_name", "", "id desc", "u_sn"); },
         {ww, ls, zs}},
        {"Where with extra and condition: last",
         [&](QComboBox* b) { fillCxComboBoxWhere(b, "t_staff", "u_name", "新增经办人.....", where, "id", "u_sn"); },
         {zs, ww, extra("新增经办人.....")}},
        {"Where with extra but no condition: no extra",
         [](QComboBox* b) { fillCxComboBoxWhere(b, "t_staff", "u_name", "新增经办人.....", "", "id", "u_sn"); },
         {zs, ls, ww}},
        {"Where2 with extra: first",
         [&](QComboBox* b) { fillCxComboBoxWhere2(b, "t_staff", "u_name", "所有员工", where, "id", "u_sn"); },
         {extra("所有员工"), zs, ww}},
        {"Where2 with a bound value",
         [](QComboBox* b) {
             fillCxComboBoxWhere2(b, "t_staff", "u_name", "", "where u_name = ?", "id", "u_sn", {QStringLiteral("李四")});
         },
         {ls}},
        {"bound text stays a value",
         [](QComboBox* b) {
             fillCxComboBoxWhere2(b, "t_staff", "u_name", "", "where u_name = ?", "id", "u_sn",
                                  {QStringLiteral("x' or '1'='1")});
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

TEST_F(CodeComboTest, PlainFillersTrimAndPlaceBlankAndExtraEntries) {
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> fill;
        QStringList expected;
    };
    const Case cases[] = {
        {"fillComboBox: blank, extra, rows newest first",
         [](QComboBox* b) { fillComboBox(b, "t_staff", "u_name", "增加新单位...", "1", "id desc"); },
         {"", "增加新单位...", "王五", "李四", "张三"}},
        {"fillComboBox: extra first without blank",
         [](QComboBox* b) { fillComboBox(b, "t_staff", "u_name", "增加新单位...", "0", "id desc"); },
         {"增加新单位...", "王五", "李四", "张三"}},
        {"fillCxComboBox: first entry, then blank",
         [](QComboBox* b) { fillCxComboBox(b, "t_staff", "u_name", "全部", "1", "id"); },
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
    fillCxComboBoxSn(&box, "t_staff", "u_name", "所有员工", "id", "u_sn");
    EXPECT_EQ(getCxComboSn(&box, 0), "-1");
    EXPECT_EQ(getCxComboSn(&box, 2), "100003");
    for (int outside : {-1, 4, 100}) EXPECT_EQ(getCxComboSn(&box, outside), "") << outside;
    EXPECT_EQ(getCxComboSn(nullptr, 0), "");
    box.setCurrentIndex(-1);
    EXPECT_EQ(box.currentCode(), "");
    EXPECT_TRUE(box.selectCode(QStringLiteral("100004")));
    EXPECT_EQ(box.currentText(), "王五");
    EXPECT_FALSE(box.selectCode(QStringLiteral("nope")));
    EXPECT_EQ(box.currentCode(), "100004");
}

TEST_F(CodeComboTest, AWrongQueryRaisesTheDatabaseErrorAndLeavesTheBoxEmpty) {
    CodeCombo box;
    fillCxComboBoxSn(&box, "t_staff", "u_name", "所有员工", "id", "u_sn");
    EXPECT_THROW(fillCxComboBoxSn(&box, "t_staff", "u_name", "所有员工", "no_such_column", "u_sn"), DbError);
    EXPECT_EQ(box.count(), 0);
    EXPECT_THROW(fillCxComboBoxWhere(&box, "t_staff", "u_name", "", "", "id", "no_code_column"), DbError);
}
