// Receipt lines from a workbook: each row is checked into the operator's scratch rows, and only
// the correct ones become lines of the receipt.

#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/purchasing/ReceiptImport.h"
#include "engine/purchasing/ReceiptQueries.h"

using namespace jxc;

namespace {

class ReceiptImport : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        test::buildSampleShop();
    }
};

TEST_F(ReceiptImport, EveryRowGetsItsStatusAndNumbersOutsideTheirRangeAreRefused) {
    struct Case {
        QString code, name, price, quantity;
        int status;
        QString note;
    };
    const QVector<Case> cases{
        {"10000001", "金士顿内存", "150", "3", 0, "可顺利导入"},
        {"10000002", "罗技鼠标", "", "2", 0, "可顺利导入"},  // no price: the line costs 0
        {"10000002", "鼠标", "30", "2", 1, "商品名称和编号不一致"},
        {"99999999", "硬盘", "30", "2", 2, "商品不存在"},
        {"10000002", "罗技鼠标", "30", "", 2, "数量不能为空"},
        {"10000002", "罗技鼠标", "30", "0", 2, "数量不能为零或负数"},
        {"10000002", "罗技鼠标", "30", "-1e20", 2, "数量不能为零或负数"},
        {"10000002", "罗技鼠标", "30", "两个", 2, "数量不能为零或负数"},
        // Text that reads as a number but is none, and numbers no money column holds.
        {"10000002", "罗技鼠标", "30", "inf", 2, "数量不能为零或负数"},
        {"10000002", "罗技鼠标", "30", "nan", 2, "数量不能为零或负数"},
        {"10000002", "罗技鼠标", "30", "1e20", 2, "数量超出允许的范围"},
        {"10000002", "罗技鼠标", "inf", "1", 2, "单价必须是数字"},
        {"10000002", "罗技鼠标", "nan", "1", 2, "单价必须是数字"},
        {"10000002", "罗技鼠标", "三十", "1", 2, "单价必须是数字"},
        {"10000002", "罗技鼠标", "1e300", "1", 2, "单价超出允许的范围"},
        {"10000002", "罗技鼠标", "-1e20", "1", 2, "单价超出允许的范围"},
        {"10000002", "罗技鼠标", "1e10", "1000000", 2, "金额超出允许的范围"},
    };
    ImportSheet sheet;
    for (const Case& c : cases) sheet.rows << QStringList{c.code, c.name, "", "", "", c.price, c.quantity};
    const ReceiptImportCount count = stageReceiptImport(sheet, "admin");
    EXPECT_EQ(count.read, cases.size());
    EXPECT_EQ(count.failed, cases.size() - 2);
    const Rows staged = openSelect("select ts_dzl,ts_note from jxc_tempspxf where a_name='admin' order by id");
    ASSERT_EQ(staged.count(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE((cases[i].price + "/" + cases[i].quantity).toStdString());
        EXPECT_EQ(staged.number(i, "ts_dzl"), cases[i].status);
        EXPECT_EQ(staged.text(i, "ts_note"), cases[i].note);
    }
    DocumentDraft receipt = test::draftNumbered("CJ260520010001");
    EXPECT_EQ(importReceiptLines(receipt), 2);
    EXPECT_EQ(getFieldValue("select group_concat(g_sn||':'||jh_dj||'x'||jh_sl||'='||jh_zje,' ') from jxc_jhsp "
                            "where j_sn='CJ260520010001'"),
              "10000001:150x3=450 10000002:0x2=0");
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
}

}  // namespace

// The picker's and the import's rows become lines only of a receipt draft that still holds its
// number: one that lost it (another program took the number, a data clearing) is refused with the
// draft's own text and nothing is written, so the operator's rows stay for the next try.
TEST_F(ReceiptImport, LinesGoOnlyToAReceiptThatStillHoldsItsNumber) {
    const struct {
        const char* name;
        std::function<void(DocumentDraft&)> write;
    } writers[] = {
        {"picked goods", [](DocumentDraft& d) { addPickedToReceipt(d); }},
        {"workbook rows", [](DocumentDraft& d) { importReceiptLines(d); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        execSQL("delete from jxc_jhsp");
        execSQL("delete from jxc_draft");
        execSQL("delete from jxc_tempspxf");
        // ts_dzl 0: a row the import takes.
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) values ('10000001',150,2,300,0,'admin')");
        DocumentDraft lost = test::draftNumbered("CJ260520010001");
        execSQL("delete from jxc_draft where dr_djh='CJ260520010001'");
        EXPECT_EQ(test::refusalText([&] { w.write(lost); }),
                  "单据号CJ260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
        EXPECT_EQ(rowCount("jxc_jhsp"), 0);
        EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 1);

        DocumentDraft kept = test::draftNumbered("CJ260520010002");
        w.write(kept);
        EXPECT_EQ(getFieldValue("select j_sn||'/'||g_sn||'/'||jh_sl||'/'||jh_zje||'/'||a_name from jxc_jhsp"),
                  "CJ260520010002/10000001/2/300/admin");
    }
}
