// The goods import through the shared import mechanics.
#include "masterdata/MasterDataTestSupport.h"

#include "engine/masterdata/DeskService.h"
#include "engine/masterdata/GoodsImport.h"
#include "engine/masterdata/GoodsService.h"
#include "datalayer/ExcelWriter.h"

#include <QFile>

namespace jxc::test {
namespace {

// Runs the goods import end to end on a test database: the fixture writes a small workbook, reads
// it back and maps its columns to goods fields, then the cases build a preview and run it. State
// passes through tables: jxc_importchk holds the column mapping, jxc_importdata the preview rows
// with tick, label and status, and jxc_goods the result. Mapping has to come before buildPreview,
// and a preview has to exist before run, since run takes its rows from there. The cases judge
// stored rows and status texts as well as the returned counts.
class GoodsImportTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Node number 7 and code 1000 are the pair that options() hands to the import. The node
        // number also leads the automatic goods codes, which is why the first one drawn is
        // 70000001.
        addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    }
    // Writes a workbook whose sheet is named like the file; the first row is the titles.
    QString workbook(const QString& name, const QList<QStringList>& rows) {
        // Sheet and file share a name here; the case of differing names is set up by renaming the
        // file in EmptyOrUnreadableWorkbooks.
        const QString path = home() + QLatin1Char('/') + name + QStringLiteral(".xlsx");
        ExcelWriter w(path);
        w.addSheet(name);
        // Empty strings are not written, so an empty entry in a test's table becomes a cell that
        // is missing from the sheet, not a cell holding empty text.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) w.writeText(r, c, rows[r][c]);
        // EXPECT instead of ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(w.close()) << w.errorText().toStdString();
        return path;
    }
    // Reads the workbook and makes its titles the current mapping for jxc_goods. A test can call
    // buildPreview right after it, or first change the mapping rows.
    ImportSheet open(const QString& path) {
        ImportSheet s;
        EXPECT_TRUE(readImportSheet(path, &s));
        // appendImportMapping adds to what is there, so without clearing, the columns of an
        // earlier workbook would stay in the mapping; the last test shows 3 rows growing to 6 that
        // way.
        clearImportMapping();
        appendImportMapping(s, QStringLiteral("jxc_goods"));
        return s;
    }
    // Gives the preview rows as "label|image|status" in id order, which is the order of the
    // workbook's rows. In the expectations below image 2 goes with success, 3 with failure and 1
    // with a row that was not run.
    QStringList statuses() {
        const Rows r = openSelect(QStringLiteral("select id_exceldata,id_image,id_status from jxc_importdata order by id"));
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0) + "|" + r.text(i, 1) + "|" + r.text(i, 2);
        return out;
    }
    // The class must be the one added in SetUp. With autoNumber false the codes come from the
    // sheet's code column; uniqueNames is left at its default and switched on by the tests that
    // need it.
    GoodsImportOptions options(bool autoNumber) {
        GoodsImportOptions o;
        o.gcCid = 7;
        o.gcSn = QStringLiteral("1000");
        o.autoNumber = autoNumber;
        return o;
    }
};

TEST_F(GoodsImportTest, AutoNumberedGoodsOfOneClass) {
    // The code cells are blank for the automatic numbers to fill, one row has no name, and 其他 is a
    // title that no goods field answers to.
    const ImportSheet sheet = open(workbook(QStringLiteral("商品"), {{"商品编号", "商品名称", "单位", "其他"},
                                                                     {"", "联想电脑", "台", "x"},
                                                                     {"", "戴尔电脑", "箱", ""},
                                                                     {"", "", "台", ""},
                                                                     {"", "华硕电脑", "箱", ""}}));
    // Known titles are mapped and ticked without user action; an unknown one is not.
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(i_fieldid||':'||i_sele,',') from jxc_importchk")),
              QStringLiteral("g_sn:1,g_name:1,dw_name:1,:0"));
    GoodsImport run(sheet, options(true));
    EXPECT_EQ(run.buildPreview(true), 3);  // the row without a name is passed over
    // The total counts preview rows, not sheet rows: four data rows were written, but the nameless
    // one appears in none of the figures.
    const ImportSummary s = run.run();
    EXPECT_EQ(s.text(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入3条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    // The nameless third row uses up no code, so the fourth data row gets 70000003.
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(g_sn||g_name,',') from jxc_goods where gc_sn='1000' order by id")),
              QStringLiteral("70000001联想电脑,70000002戴尔电脑,70000003华硕电脑"));
    // The label is "[code]name" and carries the automatic code although the sheet's cell was
    // blank.
    EXPECT_EQ(statuses(), QStringList({"[70000001]联想电脑|2|导入成功", "[70000002]戴尔电脑|2|导入成功",
                                       "[70000003]华硕电脑|2|导入成功"}));
    // The new unit is listed once; 台 was there already.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_dw"), QStringLiteral("dw_name='箱'")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_dw"), QStringLiteral("dw_name='台'")), 1);
    const Rows g = openSelect(QStringLiteral("select g_jj,g_kc,g_jy,gc_cid,g_jm from jxc_goods where g_sn='70000001'"));
    EXPECT_EQ(g.text(0, 1), QStringLiteral("0"));
    EXPECT_EQ(g.text(0, 3), QStringLiteral("7"));
    // LXDN is made of the pinyin initials of 联想电脑, so the import fills the short code that no
    // column of the sheet supplies.
    EXPECT_EQ(g.text(0, 4), QStringLiteral("LXDN"));

    // Unmapped prices and minimum stock get the goods dialog's defaults, not null: every figure
    // of the row is the one the dialog writes, so the stock alarm lists the goods once its stock
    // falls below 0 like any other.
    GoodsFields typed;  // the dialog with nothing but the class, code, name and unit typed
    typed.gcCid = 7;
    typed.gcSn = QStringLiteral("1000");
    typed.gcName = QStringLiteral("电脑");
    // A code of its own lets the typed goods stand beside the imported one and be read with the
    // same query.
    typed.sn = QStringLiteral("10000001");
    typed.name = QStringLiteral("对照");
    typed.dwName = QStringLiteral("台");
    addGoods(typed, 0, QString());
    // In SQL, joining with a null gives null, so a single unfilled column among the twelve would
    // wipe out the whole string and fail the comparison.
    const QString figures = QStringLiteral(
        "select g_jj||'/'||g_sj||'/'||g_zdkc||'/'||g_scjj||'/'||g_cbj||'/'||g_pjjj||'/'||"
        "g_kc||'/'||g_tjsp||'/'||g_cgpl||'/'||g_xspl||'/'||g_jy||'/'||ghs_sn "
        "from jxc_goods where g_sn=?");
    EXPECT_EQ(getFieldValue(figures, {QStringLiteral("70000001")}), QStringLiteral("0/0/0/0/0/0/0/0/0/0/0/100001"));
    // The literal above pins the values; this comparison ties the import to addGoods, so a default
    // changed in one place and not in the other shows up.
    EXPECT_EQ(getFieldValue(figures, {QStringLiteral("70000001")}),
              getFieldValue(figures, {QStringLiteral("10000001")}));
    // Stock -1 lies below the minimum 0. Against a null minimum the SQL comparison would be
    // neither true nor false.
    execSQL(QStringLiteral("update jxc_goods set g_kc=-1 where g_sn='70000001'"));
    EXPECT_EQ(stockAlarm(QStringLiteral("-1"), QStringLiteral("联想")).count(), 1);
}

// Seven rows hold one bad number each and the eighth is good, so every reason belongs to one
// value. The sign is reported before the size: -1e20 is called negative, while 1e300 is out of
// range. inf and nan count as no number.
TEST_F(GoodsImportTest, NumbersOutsideTheirFieldsRangeFailTheRow) {
    const ImportSheet sheet =
        open(workbook(QStringLiteral("货"), {{"商品编号", "商品名称", "单位", "预设进价", "预设售价", "最低库存"},
                                             {"C1", "进价负", "台", "-1e20", "", ""},
                                             {"C2", "进价大", "台", "1e300", "", ""},
                                             {"C3", "进价非数", "台", "inf", "", ""},
                                             {"C4", "售价负", "台", "", "-5", ""},
                                             {"C5", "售价非数", "台", "", "nan", ""},
                                             {"C6", "库存负", "台", "", "", "-3"},
                                             {"C7", "库存大", "台", "", "", "1e10"},
                                             {"C8", "都对", "台", "12.5", "20", "4"}}));
    GoodsImport run(sheet, options(false));
    // Bad numbers do not keep a row out of the preview; they are judged in run, so all 8 rows are
    // listed and 7 of them fail there.
    EXPECT_EQ(run.buildPreview(true), 8);
    EXPECT_EQ(run.run().success, 1);
    EXPECT_EQ(statuses(),
              QStringList({"[C1]进价负|3|导入失败,预设进价不能为负数!", "[C2]进价大|3|导入失败,预设进价超出允许的范围!",
                           "[C3]进价非数|3|导入失败,预设进价不是数字!", "[C4]售价负|3|导入失败,预设售价不能为负数!",
                           "[C5]售价非数|3|导入失败,预设售价不是数字!", "[C6]库存负|3|导入失败,最低库存不能为负数!",
                           "[C7]库存大|3|导入失败,最低库存超出允许的范围!", "[C8]都对|2|导入成功"}));
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_jj||'/'||g_sj||'/'||g_zdkc from jxc_goods where g_sn='C8'")),
              QStringLiteral("12.5/20/4"));
    // Eight codes begin with C, but failed rows leave no goods behind, so C8 stands alone.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn like 'C%'")), 1);
}

TEST_F(GoodsImportTest, BadRowsFailWithTheirReasonAndTheGoodOnesAreImported) {
    // This goods causes two of the failures: its code collides with the A1 row and its name with
    // the B4 row.
    addGoodsRow(QStringLiteral("A1"), QStringLiteral("旧货"), QStringLiteral("1000"));
    // One character more than the 32 that the message allows.
    const QString longName(33, QChar(0x4E00));
    // Each bad row has a single fault, so its reason is unambiguous. Good rows stand first and
    // last to show that failures in between do not stop the run.
    const ImportSheet sheet = open(workbook(
        QStringLiteral("货"), {{"商品编号", "商品名称", "单位", "预设进价", "最低库存", "颜色"},
                               {"B1", "好货", "台", "12.5", "3", "紫色"},
                               {"B2", "无单位", "", "1", "", ""},
                               {"A1", "编号重复", "台", "", "", ""},
                               {"B3", longName, "台", "", "", ""},
                               {"B4", "旧货", "台", "", "", ""},
                               {"B5", "价格错", "台", "abc", "", ""},
                               {"B6", "库存错", "台", "", "1.5", ""},
                               {"B7", "不导入", "台", "", "", ""},
                               {"B8", "又一个", "台", "0", "", "紫色"}}));
    GoodsImportOptions o = options(false);
    // Needed for B4 to fail; with the option off the same row is imported at the end of this test.
    o.uniqueNames = true;
    GoodsImport run(sheet, o);
    EXPECT_EQ(run.buildPreview(true), 9);
    const int unticked = getFieldValue(QStringLiteral("select id from jxc_importdata where id_exceldata='[B7]不导入'")).toInt();
    setImportPreviewTick(unticked, false);
    const ImportSummary s = run.run();
    // The parts add up to the total: 2 imported, 1 unticked, 6 failed.
    EXPECT_EQ(s.total, 9);
    EXPECT_EQ(s.success, 2);
    EXPECT_EQ(s.cancelled, 1);
    EXPECT_EQ(s.failed(), 6);
    const QStringList st = statuses();
    EXPECT_EQ(st.value(0), QStringLiteral("[B1]好货|2|导入成功"));
    EXPECT_EQ(st.value(1), QStringLiteral("[B2]无单位|3|导入失败,单位不能为空!"));
    EXPECT_EQ(st.value(2), QStringLiteral("[A1]编号重复|3|导入失败,商品编号已经存在!"));
    EXPECT_EQ(st.value(3), QStringLiteral("[B3]") + longName + QStringLiteral("|3|导入失败,商品名称超过32个字符!"));
    EXPECT_EQ(st.value(4), QStringLiteral("[B4]旧货|3|导入失败,商品名称已经存在!"));
    EXPECT_EQ(st.value(5), QStringLiteral("[B5]价格错|3|导入失败,预设进价不是数字!"));
    EXPECT_EQ(st.value(6), QStringLiteral("[B6]库存错|3|导入失败,最低库存不是整数!"));
    // An unticked row counts as cancelled and keeps image 1 with an empty status.
    EXPECT_EQ(st.value(7), QStringLiteral("[B7]不导入|1|"));
    EXPECT_EQ(st.value(8), QStringLiteral("[B8]又一个|2|导入成功"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(g_sn,',') from jxc_goods where gc_sn='1000' order by id")),
              QStringLiteral("A1,B1,B8"));
    const Rows g = openSelect(QStringLiteral("select g_jj,g_cbj,g_pjjj,g_scjj,g_zdkc,color_name from jxc_goods where g_sn='B1'"));
    // One purchase price fills four columns, so 12.5 appears four times in a row in the joined
    // text.
    EXPECT_EQ(g.text(0, 0) + g.text(0, 1) + g.text(0, 2) + g.text(0, 3), QStringLiteral("12.512.512.512.5"));
    EXPECT_EQ(g.text(0, 4), QStringLiteral("3"));
    // B1 and B8 both name this colour, yet it enters the list once.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_color"), QStringLiteral("color_name='紫色'")), 1);

    // Without the unique-name box a known name is imported again.
    setAllImportPreviewTicks(false);
    execSQL(QStringLiteral("update jxc_importdata set id_sele=1 where id_exceldata='[B4]旧货'"));
    // No buildPreview here: the preview rows and their ticks stay in jxc_importdata, so a new
    // GoodsImport can run them again, including a row that failed before.
    GoodsImport again(sheet, options(false));
    EXPECT_EQ(again.run().success, 1);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_name='旧货'")), 2);
}

// A run reads the supplier, the lists, the class's next code and the goods' names once: each row still
// meets what the rows before it wrote, names and list entries compared as their columns compare them
// (ASCII letters without case), and the class's codes end where drawing them would refuse.
TEST_F(GoodsImportTest, EachRowMeetsWhatTheRowsBeforeItWrote) {
    // Leaves the class two automatic codes, 79999998 and 79999999, before the range that starts
    // with 7 runs out.
    addGoodsRow(QStringLiteral("79999997"), QStringLiteral("Mouse"), QStringLiteral("1000"), 7);
    const ImportSheet sheet = open(workbook(QStringLiteral("货"), {{"商品名称", "单位", "颜色"},
                                                                   {"mouse", "台", ""},
                                                                   {"键盘", "PCS", "Black"},
                                                                   {"键盘", "台", ""},
                                                                   {"鼠标垫", "pcs", "black"},
                                                                   {"显示器", "台", ""}}));
    GoodsImportOptions o = options(true);
    o.uniqueNames = true;
    GoodsImport run(sheet, o);
    EXPECT_EQ(run.buildPreview(true), 5);
    EXPECT_EQ(run.run().success, 2);
    // Labels keep the codes counted through at preview time, even past the range: 80000000 and up.
    // The run draws codes separately and a failed row takes none, so 键盘 is labelled 79999999 but
    // stored as 79999998, 鼠标垫 gets 79999999, and 显示器 finds no code left.
    EXPECT_EQ(statuses(),
              QStringList({"[79999998]mouse|3|导入失败,商品名称已经存在!", "[79999999]键盘|2|导入成功",
                           "[80000000]键盘|3|导入失败,商品名称已经存在!", "[80000001]鼠标垫|2|导入成功",
                           "[80000002]显示器|3|导入失败,该类别已不能自动生成商品编号，请手工输入商品编号！"}));
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(g_sn||g_name||dw_name,',') from jxc_goods where "
                                           "gc_cid=7 order by id")),
              QStringLiteral("79999997Mouse台,79999998键盘PCS,79999999鼠标垫pcs"));
    // Both spellings match the same column value, so a count of 1 for each means that the second
    // row found the entry of the first. The goods themselves keep the spelling of their own row.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_dw"), QStringLiteral("dw_name='PCS'")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_dw"), QStringLiteral("dw_name='pcs'")), 1);  // the same entry
    EXPECT_EQ(rowCount(QStringLiteral("jxc_color"), QStringLiteral("color_name='black'")), 1);
}

// 乙 has no unit and fails as a row, while 甲 and 丙 bring new list entries. The run thus mixes an
// ordinary row failure, which is recorded, with the writes that must stand or fall together.
TEST_F(GoodsImportTest, AFailureAtAnyStatementLeavesEveryTableAsBefore) {
    const ImportSheet sheet = open(workbook(QStringLiteral("商品"), {{"商品编号", "商品名称", "单位", "规格型号", "颜色"},
                                                                     {"", "甲", "箱", "大", "紫"},
                                                                     {"", "乙", "", "", ""},
                                                                     {"", "丙", "盒", "小", ""}}));
    GoodsImport run(sheet, options(true));
    // Built outside the checked call, so the preview rows belong to the state that must be found
    // again after a failure.
    run.buildPreview(true);
    const QStringList tables{QStringLiteral("jxc_goods"), QStringLiteral("jxc_dw"), QStringLiteral("jxc_ggxh"),
                             QStringLiteral("jxc_color"), QStringLiteral("jxc_importdata")};
    ImportSummary s;
    // The summary is captured by reference, so the checks below see the last run that the helper
    // made.
    expectWholeOrNothing(tables, [&] { s = run.run(); });
    EXPECT_EQ(s.success, 2);
    EXPECT_EQ(s.failed(), 1);
}

TEST_F(GoodsImportTest, EmptyOrUnreadableWorkbooks) {
    ImportSheet s;
    const QString bad = home() + QStringLiteral("/坏.xls");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    // Content that is no workbook and a missing file are both reported by the return value.
    EXPECT_FALSE(readImportSheet(bad, &s));
    EXPECT_FALSE(readImportSheet(home() + QStringLiteral("/无.xlsx"), &s));

    // Titles only: nothing to preview.
    const ImportSheet titles = open(workbook(QStringLiteral("空"), {{"商品编号", "商品名称", "单位"}}));
    GoodsImport run(titles, options(false));
    EXPECT_EQ(run.buildPreview(true), 0);
    EXPECT_EQ(run.run().total, 0);

    // A workbook whose sheet is named otherwise is read from its first sheet.
    const QString other = workbook(QStringLiteral("别名"), {{"商品名称"}, {"甲"}});
    // Now the file is called 文件 while its sheet is still called 别名.
    QFile::rename(other, home() + QStringLiteral("/文件.xlsx"));
    ASSERT_TRUE(readImportSheet(home() + QStringLiteral("/文件.xlsx"), &s));
    EXPECT_EQ(s.sheetName, QStringLiteral("别名"));
    // Data rows count from 0 below the title row.
    EXPECT_EQ(s.cell(0, QStringLiteral("商品名称")), QStringLiteral("甲"));
}

TEST_F(GoodsImportTest, MappingCanBeChangedAndAppended) {
    // 编号 and 名称 are not known titles, so 单位 is the one column ticked at first and the other two
    // are mapped by hand.
    const ImportSheet sheet = open(workbook(QStringLiteral("商品"), {{"编号", "名称", "单位"}, {"C1", "甲", "台"}}));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_importchk"), QStringLiteral("i_sele=1")), 1);
    const Rows m = openSelect(QStringLiteral("select id,i_excelfield from jxc_importchk order by id"));
    setImportMappingRow(m.value(0, 0).toInt(), true, QStringLiteral("g_sn"));
    setImportMappingRow(m.value(1, 0).toInt(), true, QStringLiteral("g_name"));
    GoodsImport run(sheet, options(false));
    EXPECT_EQ(run.buildPreview(true), 1);
    EXPECT_EQ(run.run().success, 1);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='C1' and g_name='甲'")), 1);

    // Unticking forgets the field; a second workbook appends its columns.
    setImportMappingRow(m.value(0, 0).toInt(), false, QStringLiteral("g_sn"));
    // The field passed along with false is not kept: the row's field reads back empty.
    EXPECT_EQ(getFieldValue(QStringLiteral("select i_fieldid from jxc_importchk where id=?"), {m.value(0, 0)}), QString());
    appendImportMapping(sheet, QStringLiteral("jxc_goods"));
    // The sheet has 3 titles and its 3 earlier rows are still there, so appending gives 6.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_importchk")), 6);
}

}  // namespace
}  // namespace jxc::test
