// What the ui bases ask the engine: the operator's scratch rows and the goods found by barcode.
// Each touches only the operator's own rows; a column that is not a plain name never reaches a
// statement.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/Refusal.h"
#include "engine/documents/ScratchLines.h"
#include "engine/masterdata/GoodsService.h"

#include <stdexcept>

using namespace jxc;

namespace {

class ScratchAndLines : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        shop = test::buildSampleShop();
    }
    // A scratch row with its status in ts_dzl (a number) or ghs_sn (text, the sale import's).
    static void scratch(const QString& goods, const QString& who, const QVariant& status = 0) {
        const bool text = status.typeId() == QMetaType::QString;
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ghs_sn,a_name) values (?,2,3,6,?,?,?)",
                {goods, text ? QVariant(1) : status, text ? status : QVariant("x"), who});
    }
    test::SampleShop shop;
};

}  // namespace

TEST_F(ScratchAndLines, PickedGoodsAreTheOperatorsOwnAndConfirmIsWholeOrNothing) {
    scratch(shop.goodsMemory, "admin");
    scratch(shop.goodsMouse, "admin");
    scratch(shop.goodsCase, "李四");
    const Rows mine = pickedGoods("admin");
    ASSERT_EQ(mine.count(), 2);
    EXPECT_EQ(mine.text(0, "g_sn"), shop.goodsMouse) << "newest first";
    EXPECT_EQ(mine.text(0, "g_name"), "罗技鼠标");

    const qint64 other = getFieldValue("select id from jxc_tempspxf where a_name='李四'").toLongLong();
    EXPECT_FALSE(removePickedGoods(other, "admin"));
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);

    // A copy refused halfway leaves the document and the scratch rows as they were.
    EXPECT_THROW(confirmPickedGoods("admin",
                                    [] {
                                        execSQL(
                                            "insert into jxc_jhsp (j_sn,g_sn,a_name) select 'J1',g_sn,a_name "
                                            "from jxc_tempspxf where a_name='admin'");
                                        throw Refusal("单据已被删除！");
                                    }),
                 Refusal);
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 2);
    confirmPickedGoods("admin", [] {
        execSQL(
            "insert into jxc_jhsp (j_sn,g_sn,a_name) select 'J1',g_sn,a_name from jxc_tempspxf where a_name='admin'");
    });
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='J1'"), 2);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
}

TEST_F(ScratchAndLines, StagedRowsAreMarkedByTheirStatusStoredAsNumberOrText) {
    struct Case {
        QVariant ok, differs, refused;
        const char* field;
        bool textStatus;
    };
    for (const Case& c : {Case{0, 1, 2, "ts_dzl", false}, Case{"0", "1", "2", "ghs_sn", true}}) {
        execSQL("delete from jxc_tempspxf");
        scratch(shop.goodsMemory, "admin", c.ok);
        scratch(shop.goodsMouse, "admin", c.differs);
        scratch("99999999", "admin", c.refused);  // a goods that does not exist is listed all the same
        scratch(shop.goodsCase, "李四", c.ok);
        const Rows r = stagedImportRows("admin", c.field, c.textStatus);
        ASSERT_EQ(r.count(), 3) << c.textStatus;
        EXPECT_EQ(r.text(0, "mark"), "✔") << c.textStatus;
        EXPECT_EQ(r.text(1, "mark"), "!") << c.textStatus;
        EXPECT_EQ(r.text(2, "mark"), "✘") << c.textStatus;
        EXPECT_EQ(r.text(0, "g_name"), "金士顿内存");
    }
    EXPECT_THROW(stagedImportRows("admin", "ts_dzl=0 or 1", false), std::invalid_argument);
}

TEST_F(ScratchAndLines, BarcodeFindsTheGoodsButNeverTheReservedOne) {
    execSQL("update jxc_goods set g_sptm='6901' where g_sn=?", {shop.goodsMouse});
    execSQL("update jxc_goods set g_sptm='6902' where g_sn=?", {kReservedGoodsSn});
    EXPECT_EQ(goodsSnByBarcode(" 6901 "), shop.goodsMouse);
    EXPECT_EQ(goodsSnByBarcode("6902"), "");
    EXPECT_EQ(goodsSnByBarcode(""), "");
    EXPECT_EQ(goodsSnByBarcode("' or 1=1 --"), "");
}
