// The goods the reference finder offers by condition (sold in a period, in a class, sold more than
// or stocked less than): the same rows in the same order as the statement that summed each goods'
// sales and returns goods by goods gave, now read from the period's documents alone.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"
#include "engine/stock/ReferenceService.h"

using namespace jxc;

namespace {

// What the finder listed before: every goods visited, its period's sales and returns summed apart.
const char* const kByEveryGoods =
    "select s.* from (select g.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_kc,c.gc_name,"
    "coalesce((select sum(l.ls_sl) from jxc_lsxssp l join jxc_lsxsd h on l.gl_djh=h.gl_djh "
    "where l.g_sn=g.g_sn and h.ls_xsrq>=? and h.ls_xsrq<=?),0)-"
    "coalesce((select sum(l.th_sl) from jxc_xsthsp l join jxc_xsthd h on l.gl_djh=h.gl_djh "
    "where l.g_sn=g.g_sn and h.th_xsrq>=? and h.th_xsrq<=?),0) as xssl "
    "from jxc_goods g join jxc_goodsclass c on g.gc_sn=c.gc_sn where g.g_jy=0 and g.g_sn<>? and g.gc_sn"
    " like ? escape '\\') s where abs(s.xssl)>0.00005 and (s.xssl>? or s.g_kc<?) order by s.g_sn";

class ReferenceCandidates : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        execSQL(
            "insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values "
            "('1001','电脑配件','DNPJ',1,2),('1001101','内存','NC',2,3),('1002','外设','WS',1,4)");
        // 10000006 is out of sale, 10000007 has a class no class row has, 00000000 is the reserved goods.
        const char* goods[][4] = {{"10000001", "内存条", "1001101", "5"}, {"10000002", "固态硬盘", "1001101", "0"},
                                  {"10000003", "鼠标", "1002", "40"},     {"10000004", "键盘", "1002", "2"},
                                  {"10000005", "显卡", "1001", "1"},      {"10000006", "旧电源", "1001", "0"},
                                  {"10000007", "机箱", "1009", "0"},      {"00000000", "预留", "1001", "0"}};
        for (const auto& g : goods)
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_kc,gc_sn,g_jy) "
                "values (?,?,'','个','标准','黑',?,?,?)",
                {g[0], g[1], QString(g[3]).toDouble(), g[2], QString(g[0]) == "10000006" ? 1 : 0});
        sale("XS1", "2026-05-03", {{"10000001", 2}, {"10000003", 1.5}, {"10000006", 4}, {"10000007", 1}});
        sale("XS2", "2026-05-20", {{"10000001", 1}, {"10000004", 3}, {"00000000", 9}});
        sale("XS3", "2026-04-30", {{"10000002", 8}});  // before the month
        sale("XS4", "2026-05-10", {{"10000005", 1}, {"10000002", 2}});
        back("XT1", "2026-05-11", {{"10000005", 1}, {"10000004", 0.5}});  // 显卡 sold as much as it came back
        back("XT2", "2026-05-12", {{"10000003", 2}});                     // more back than sold
        // A line without its header counts for nothing.
        execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values ('XS9','10000004',50,1,50)");
    }
    void sale(const QString& number, const QString& date, const QList<QPair<QString, double>>& lines) {
        execSQL("insert into jxc_lsxsd (gl_djh,ls_xsrq) values (?,?)", {number, date});
        for (const auto& [g, q] : lines)
            execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values (?,?,?,1,?)", {number, g, q, q});
    }
    void back(const QString& number, const QString& date, const QList<QPair<QString, double>>& lines) {
        execSQL("insert into jxc_xsthd (gl_djh,th_xsrq) values (?,?)", {number, date});
        for (const auto& [g, q] : lines)
            execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_dj,th_zje) values (?,?,?,1,?)", {number, g, q, q});
    }
    // Every cell of every row, in order.
    static QStringList contents(const Rows& rows) { return test::rowContents(rows); }
    static QStringList byEveryGoods(const QString& from, const QString& to, const QString& classSn, double sold,
                                    double stock) {
        const QString end = to + " 23:59:59";
        return contents(
            openSelect(kByEveryGoods, {from, end, from, end, "00000000", likeLiteral(classSn) + "%", sold, stock}));
    }
};

}  // namespace

TEST_F(ReferenceCandidates, OfferTheGoodsTheGoodsByGoodsSumsGaveInTheirOrder) {
    struct Case {
        const char* from;
        const char* to;
        const char* classSn;
        double sold, stock;
    };
    const Case cases[] = {{"2026-05-01", "2026-05-20", "", 0, 0},     {"2026-05-01", "2026-05-20", "1001", 0, 0},
                          {"2026-05-01", "2026-05-20", "1002", 1, 0}, {"2026-05-01", "2026-05-20", "", 100, 3},
                          {"2026-04-01", "2026-05-31", "", -5, 0},    {"2026-05-20", "2026-05-20", "", 0, 0},
                          {"2026-05-11", "2026-05-12", "", -10, 100}, {"2027-01-01", "2027-01-31", "", 0, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1..%2 %3 %4 %5").arg(c.from, c.to, c.classSn).arg(c.sold).arg(c.stock).toStdString());
        EXPECT_EQ(contents(reference::candidatesByCondition(c.from, c.to, c.classSn, c.sold, c.stock).rows()),
                  byEveryGoods(c.from, c.to, c.classSn, c.sold, c.stock));
    }
    // May: 内存条 3 sold, 鼠标 1.5-2, 键盘 3-0.5; 显卡 came back as much as it sold, the goods out of
    // sale, without a class row and the reserved one are left out, the line without a header too.
    QStringList may;
    const Rows rows = reference::candidatesByCondition("2026-05-01", "2026-05-20", "", -100, 0).rows();
    for (int r = 0; r < rows.count(); ++r) may << rows.text(r, "g_sn") + ":" + rows.text(r, "xssl");
    EXPECT_EQ(may, (QStringList{"10000001:3", "10000002:2", "10000003:-0.5", "10000004:2.5"}));
}

TEST_F(ReferenceCandidates, ReadThePeriodsDocumentsAndOnlyTheGoodsTheySold) {
    const QStringList statements =
        test::statementsRunBy([] { reference::candidatesByCondition("2026-05-01", "2026-05-20", "", 0, 0).rows(); });
    ASSERT_EQ(statements.size(), 1);
    const QStringList plan = test::queryPlan(statements.first());
    for (const QString& s : plan) {
        // Neither the goods nor a document's lines are read whole: the headers by their date, the
        // lines by their number, each goods sold by its code.
        EXPECT_FALSE(s.startsWith("SCAN g") || s.startsWith("SCAN l") || s.startsWith("SCAN h"))
            << plan.join(" | ").toStdString();
        if (s.contains(" h ")) {
            EXPECT_TRUE(s.contains("_xsrq>? AND ") && s.contains("<?)")) << s.toStdString();
        }
    }
}
