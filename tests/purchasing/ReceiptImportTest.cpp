// Receipt lines from a workbook: each row is checked into the operator's scratch rows, and only
// the correct ones become lines of the receipt.

#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/purchasing/ReceiptImport.h"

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
    EXPECT_EQ(importReceiptLines("CJ260520010001", "admin"), 2);
    EXPECT_EQ(getFieldValue("select group_concat(g_sn||':'||jh_dj||'x'||jh_sl||'='||jh_zje,' ') from jxc_jhsp "
                            "where j_sn='CJ260520010001'"),
              "10000001:150x3=450 10000002:0x2=0");
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
}

}  // namespace
