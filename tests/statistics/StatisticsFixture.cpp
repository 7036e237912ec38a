/*
 * Fills the sample shop's tables with plain inserts and reads exported grids back, for the
 * statistics tests built on this fixture. SetUp builds the shop first, and its codes are what
 * tests then pass to the insert helpers. The helpers bypass the program's own document saving, so
 * a ledger row changes neither stock nor any document table; a test that needs those inserts them
 * itself.
 */
#include "statistics/StatisticsFixture.h"

#include "datalayer/ExcelReader.h"
#include "ui/Grid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace jxc::test {

void StatisticsTest::SetUp() {
    WindowTest::SetUp();
    shop = buildSampleShop();
}

// Goods and warehouse names are looked up by code, so both must exist before the row is written.
// The unit price is amount / qty, for a return -300 / -2 = 150, and 0 for a quantity of 0 to avoid
// the division. For sales the customer goes into the ghs_sn and ghs_name columns.
void StatisticsTest::ledger(const QString& flag, const QString& djh, const QString& date, const QString& goods,
                            double qty, double amount, double profit, const QString& partnerSn,
                            const QString& partnerName, const QString& warehouse, const QString& staff) {
    const QString goodsName = getFieldValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {goods});
    const QString warehouseName =
        getFieldValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {warehouse});
    execSQL(
        QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                       "gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name) "
                       "values (?,?,?,?,?,'','个',?,?,?,?,?,'admin',?,?,?,?,'','')"),
        {flag, djh, date, goods, goodsName, qty == 0 ? 0.0 : amount / qty, qty, amount, profit, staff, warehouse,
         warehouseName, partnerSn, partnerName});
}

// The values are bound in column order, stock before the disabled flag before the class, which
// differs from the parameter order.
void StatisticsTest::addGoods(const QString& sn, const QString& name, const QString& classSn, bool disabled,
                              double stock) {
    execSQL(
        QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_sj,g_jj,g_cbj,g_kc,g_jy,"
                       "gc_sn,ghs_sn) values (?,?,'','个','','',10,5,5,?,?,?,'100002')"),
        {sn, name, stock, disabled ? 1 : 0, classSn});
}

// gc_cid is derived from the length of the code: a six-character code gets 56.
void StatisticsTest::addClass(const QString& sn, const QString& name) {
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values (?,?,'',1,?)"),
            {sn, name, 50 + sn.size()});
}

void StatisticsTest::addCustomer(const QString& sn, const QString& name, const QString& type, const QString& region) {
    execSQL(
        QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid,kt_name,z_name) "
                       "values (?,?,'',0,0,0,0,?,?)"),
        {sn, name, type, region});
}

// The templates are taken from the report folder beside the test executable. QFile::copy does not
// overwrite, so a template already in the home stays.
void StatisticsTest::installReports() {
    const QDir from(QCoreApplication::applicationDirPath() + "/report");
    QDir().mkpath(home() + "/report");
    for (const QString& f : from.entryList({"*.html"}, QDir::Files))
        QFile::copy(from.filePath(f), home() + "/report/" + f);
}

// The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value;
// callers check the size before they index the rows.
QVector<QStringList> StatisticsTest::exportedWorkbook(Grid* g, const QString& name) {
    const QString path = home() + "/" + name + ".xlsx";
    EXPECT_TRUE(g->exportToExcel(path));
    ExcelReader reader;
    EXPECT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    return reader.rows(0);
}

}  // namespace jxc::test
