// The return picker's goods of one customer, read a page at a time: every page holds the rows the
// whole list holds there, with the warehouse's stock, and reads the customer's sales once.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "engine/sales/CustomerReturnQueries.h"

using namespace jxc;

namespace {

class ReturnPickerGoods : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Transaction tx;
        // 40 goods made out of code order; every third has no stock row in the main warehouse, each
        // has one in the other; the customer bought the odd ones, another customer the rest.
        for (int i = 0; i < 40; ++i) {
            const QString sn = QString::number(20000000 + (i * 17) % 40);
            execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,gc_sn,g_xspl) values (?,?,?,0,'1001',?)",
                    {sn, QString("退货商品%1").arg(i), QString("THSP%1").arg(i), i % 4});
            if (i % 3 != 0)
                execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',?,1,0)", {sn, i});
            execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100002',99,1,0)", {sn});
            const QString number = QString("XS2605200100%1").arg(i, 2, 10, QChar('0'));
            execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ls_xsrq) values (?,?,'2026-05-20')",
                    {number, i % 2 ? "300001" : "300002"});
            // Two lines of the goods in one sale: it is listed once.
            for (int line = 0; line < 2; ++line)
                execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values (?,?,1,1,1)", {number, sn});
        }
        tx.commit();
    }
    // What the whole list holds: code and stock by id, read on their own.
    static QStringList whole(const QString& search) {
        const Rows r = openSelect(
            "select a.g_sn||':'||k.kc_sl from jxc_goods a join jxc_kcsp k on k.g_sn=a.g_sn and k.ck_sn='100001' "
            "where a.g_sn in (select c.g_sn from jxc_lsxssp c join jxc_lsxsd d on c.gl_djh=d.gl_djh "
            "where d.kh_sn='300001') and (a.g_sn like ? or a.g_name like ? or a.g_jm like ?) order by a.id",
            {"%" + search + "%", "%" + search + "%", "%" + search + "%"});
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
        return out;
    }
    static QStringList page(const WindowedRows& w, const QString& search, int offset, int limit) {
        const Rows r = w.rows(search, offset, limit);
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, "g_sn") + ":" + r.text(i, "kc_sl");
        return out;
    }
};

}  // namespace

TEST_F(ReturnPickerGoods, EveryPageHoldsTheWholeListsRowsThereWithTheWarehousesStock) {
    const WindowedRows w = returnquery::soldGoodsWindow(0, QString(), "100001", true, "300001");
    for (const QString& search : {QString(), QString("1"), QString("thsp3")}) {
        SCOPED_TRACE(search.toStdString());
        const QStringList all = whole(search);
        EXPECT_EQ(w.count(search), all.size());
        QStringList paged;
        for (int offset = 0; offset < all.size(); offset += 4) paged += page(w, search, offset, 4);
        EXPECT_EQ(paged, all);
    }
    EXPECT_EQ(whole(QString()).size(), 13);  // the odd ones with a stock row
}

TEST_F(ReturnPickerGoods, APageReadsTheCustomersSalesOnceAndItsOwnRowsByTheirKeys) {
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        const WindowedRows w = returnquery::soldGoodsWindow(page, "1001", "100001", true, "300001");
        const QStringList statements = test::statementsRunBy([&] { w.rows(QString(), 0, 100); });
        ASSERT_EQ(statements.size(), 1);
        EXPECT_EQ(statements.first().count("jxc_lsxsd"), 1) << statements.first().toStdString();
        // The page's rows are sought by their keys: the warehouse's stock rows are never gone through.
        const QStringList plan = test::queryPlan(statements.first());
        ASSERT_FALSE(plan.isEmpty());
        EXPECT_TRUE(plan.first().startsWith("SEARCH a USING INTEGER PRIMARY KEY")) << plan.join(" | ").toStdString();
    }
}
