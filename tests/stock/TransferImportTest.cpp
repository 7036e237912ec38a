/*
 * Runs a transfer import in its two stages against the sample shop's database. Staging judges each
 * sheet row against the goods and stores it with a status and note in jxc_tempspxf under the
 * operator's name; importing then turns that operator's usable rows into jxc_dbsp lines of a
 * numbered draft. Staging must come first, since the staged table is all that links the two.
 */
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/stock/TransferImport.h"

using namespace jxc;

namespace {

class TransferImport : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        test::buildSampleShop();
        // The first case names model 4G and expects a full match, so the goods must carry that
        // model.
        execSQL("update jxc_goods set gg_name='4G' where g_sn='10000001'");
    }
};

TEST_F(TransferImport, EachRowGetsItsStatusAndOnlyImportableRowsBecomeLines) {
    struct Case {
        QStringList cells;  // code, name, unit, model, colour, quantity
        // 0 matches the goods, 1 differs in name, unit or model but is still imported, 2 is
        // refused.
        int status;
        QString note;
    };
    // -1e20 expects the negative note, not the range one, so the sign decides before the size.
    const QVector<Case> cases{
        {{"10000001", "金士顿内存", "条", "4G", "", "3"}, 0, "可顺利导入"},
        {{"10000001", "内存条", "条", "4G", "", "1"}, 1, "商品名称和编号不一致"},
        {{"10000002", "罗技鼠标", "个", "", "", "2"}, 1, "单位不一致"},
        {{"10000002", "罗技鼠标", "只", "M1", "", "2"}, 1, "规格型号位不一致"},
        {{"99999999", "不存在", "只", "", "", "2"}, 2, "商品不存在"},
        {{"10000002", "罗技鼠标", "只", "", "", ""}, 2, "数量不能为空"},
        {{"10000002", "罗技鼠标", "只", "", "", "0"}, 2, "数量不能为零或负数"},
        {{"10000002", "罗技鼠标", "只", "", "", "-1"}, 2, "数量不能为零或负数"},
        {{"10000002", "罗技鼠标", "只", "", "", "1.5"}, 2, "数量必须是整数"},
        {{"10000002", "罗技鼠标", "只", "", "", "两个"}, 2, "数量必须是整数"},
        // Text that reads as a number but is none, and numbers no money column holds.
        {{"10000002", "罗技鼠标", "只", "", "", "inf"}, 2, "数量必须是整数"},
        {{"10000002", "罗技鼠标", "只", "", "", "nan"}, 2, "数量必须是整数"},
        {{"10000002", "罗技鼠标", "只", "", "", "1e20"}, 2, "数量超出允许的范围"},
        {{"10000002", "罗技鼠标", "只", "", "", "-1e20"}, 2, "数量不能为零或负数"},
    };
    ImportSheet sheet;
    for (const Case& c : cases) sheet.rows << c.cells;
    sheet.rows << QStringList{"", "无编号", "只", "", "", "1"};  // skipped: neither staged nor counted
    const TransferImportCount count = stageTransferImport(sheet, "admin");
    EXPECT_EQ(count.read, cases.size());
    // Only status 2 counts as failed; the three rows of status 1 do not.
    EXPECT_EQ(count.failed, 10);
    const Rows staged = openSelect("select ts_dzl,ts_note from jxc_tempspxf where a_name='admin' order by id");
    ASSERT_EQ(staged.count(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].cells.join(',').toStdString());
        EXPECT_EQ(staged.number(i, "ts_dzl"), cases[i].status);
        EXPECT_EQ(staged.text(i, "ts_note"), cases[i].note);
    }
    // Importable but another operator's: if it were taken too, there would be 5 lines with a sum
    // of 17.
    execSQL("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,a_name) values ('10000001',9,0,'李四')");
    DocumentDraft draft = test::draftNumbered("DB260520010001");
    // One row of status 0 and three of status 1, with quantities 3+1+2+2 = 8.
    EXPECT_EQ(importTransferLines(draft), 4);
    EXPECT_EQ(getFieldValue("select sum(db_sl) from jxc_dbsp where gl_djh='DB260520010001' and a_name='admin'"), "8");
    // The ten refused rows leave the staging table as well, not just the four imported.
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
}

// A transfer whose draft lost its number (a data clearing took it) gets no line, and the operator's
// staged rows stay for the import to be made again.
TEST_F(TransferImport, ADraftThatLostItsNumberTakesNoLines) {
    ImportSheet sheet;
    sheet.rows << QStringList{"10000001", "金士顿内存", "条", "4G", "", "3"};
    stageTransferImport(sheet, "admin");
    DocumentDraft draft = test::draftNumbered("DB260520010001");
    // The draft object still carries its number, so the loss can only be noticed in the table
    // during the import.
    execSQL("delete from jxc_draft");
    EXPECT_EQ(test::refusalText([&] { importTransferLines(draft); }),
              "单据号DB260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    EXPECT_EQ(rowCount("jxc_dbsp"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 1);
}

}  // namespace
