/*
 * Writes a small, fully known set of shop records straight into the test database with SQL, and
 * prepares the files and windows that tests of them need. Master data goes in first, because the
 * documents refer to its supplier, customer, user and goods codes. The document numbers come back
 * to the caller, which uses them to look up, print or close those same documents. Templates are
 * copied into the test's own home folder, so a test may edit or delete its copy without touching
 * the source. Expected values in the tests are worked out from the amounts here, so changing one
 * means changing those tests too.
 */
#pragma once
// Sample documents of every kind for the document query, reprint, closing and clearing tests.

#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace jxc::test {

// Numbers of the sample documents made by addSampleDocuments(); `day` is yymmdd.
struct SampleNumbers {
    // A field's name in capitals is the prefix of its number, followed by the day and 010001: with
    // day 260305, cj holds CJ260305010001.
    QString cj, ct, gf, xs, xt, kf, db, bs, by;
};

// Supplier, customer and user share the code 100002 in their separate tables, so a query that
// joins the wrong one still finds a row; the differing names reveal it. The warehouses 100001 and
// 100002 that the documents use are not inserted here.
inline void addSampleMasterData() {
    execSQL(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lxr,ghs_tele,ghs_address,ghs_default,ghs_forbid) "
                           "values ('100002','华强电子','王经理','0755-1234','深圳市华强北路1号',0,0)"));
    execSQL(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_lxr,kh_tele,kh_address,kh_default,kh_forbid) "
                           "values ('100002','远航网吧','赵老板','13800000000','南京路8号',0,0)"));
    execSQL(QStringLiteral("insert into jxc_user (u_sn,u_name,u_cg,u_xs,u_kc) values ('100002','李四',1,1,1)"));
    // Prices are picked up by later expectations: a transfer of 3 mice is valued at the g_sj of
    // 50, giving 150.
    execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,dw_name,gg_name,color_name,g_sj,g_jj,g_kc,g_jy) "
                           "values ('10000001','金士顿内存','条','DDR4 8G','绿',200,150,0,0)"));
    execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,dw_name,gg_name,color_name,g_sj,g_jj,g_kc,g_jy) "
                           "values ('10000002','罗技鼠标','只','M100','黑',50,30,0,0)"));
}

// One posted document of each of the nine kinds, dated `date` (yyyy-MM-dd).
inline SampleNumbers addSampleDocuments(const QString& date, const QString& day) {
    // The date goes into the rows and the day into the numbers, and nothing compares the two. A
    // caller can thus make them disagree on purpose, and two calls need different days to get
    // different numbers.
    SampleNumbers n;
    n.cj = QStringLiteral("CJ") + day + QStringLiteral("010001");
    n.ct = QStringLiteral("CT") + day + QStringLiteral("010001");
    n.gf = QStringLiteral("GF") + day + QStringLiteral("010001");
    n.xs = QStringLiteral("XS") + day + QStringLiteral("010001");
    n.xt = QStringLiteral("XT") + day + QStringLiteral("010001");
    n.kf = QStringLiteral("KF") + day + QStringLiteral("010001");
    n.db = QStringLiteral("DB") + day + QStringLiteral("010001");
    n.bs = QStringLiteral("BS") + day + QStringLiteral("010001");
    n.by = QStringLiteral("BY") + day + QStringLiteral("010001");
    // The amount due of 1700 is the sum of the two lines below, 10 x 150 + 5 x 40; 1000 of it is
    // paid.
    execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_sn2,j_qk) "
                           "values (?,'100002','100001',?,1700,1000,'100002','首批进货','admin','HQ-778',0)"),
            {n.cj, date});
    execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?,'10000001',150,10,1500,'admin')"), {n.cj});
    execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?,'10000002',40,5,200,'admin')"), {n.cj});
    // Returns hold negative amounts in the header but positive quantities and amounts in the
    // lines: -300 here against 2 x 150 = 300 below. Code that totals or prints them has to handle
    // both signs.
    execSQL(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_qk) "
                           "values (?,'100002','100001',?,-300,-300,'100002','退坏货','admin',0)"),
            {n.ct, date});
    execSQL(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,'10000001',150,2,300,'admin')"), {n.ct});
    // The two amount columns differ in sign, -300 and 300, which shows which of them a reader
    // takes.
    execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,gf_fkrq,gf_fkfs,gf_fkje,gf_note,gf_je,u_sn,a_name,ghs_sn) "
                           "values (?,?,'现金',-300,'冲应付',300,'100002','admin','100002')"),
            {n.gf, date});
    // 1234.56 is 1184.56 + 50 + 0 from the three lines. It has a non-zero digit in every place,
    // which exercises the conversion to capitals and digit boxes.
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,gl_djh2,ls_qk) "
                           "values (?,'100002','100001',?,1234.56,1234.56,'100002','网吧装机','admin','',0)"),
            {n.xs, date});
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,a_name) values (?,'10000001',200,6,1184.56,1,'admin')"), {n.xs});
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,a_name) values (?,'10000002',50,1,50,1,'admin')"), {n.xs});
    // Same goods as the line before, but with rate and amount 0: it adds 1 to the quantity sold,
    // nothing to the money, and is left out of the reprint.
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,a_name) values (?,'10000002',50,1,0,0,'admin')"), {n.xs});
    execSQL(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_qk) "
                           "values (?,'100002','100001',?,-200,-200,'100002','','admin',0)"),
            {n.xt, date});
    execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,'10000001',200,1,200,'admin')"), {n.xt});
    execSQL(QStringLiteral("insert into jxc_khfk (kf_sn,kf_fkrq,kf_fkfs,kf_fkje,kf_note,kf_je,u_sn,a_name,kh_sn) "
                           "values (?,?,'银行转账',500,'收货款',500,'100002','admin','100002')"),
            {n.kf, date});
    // Goods move out of 100002 into 100001, so the two warehouse names on a print can be told
    // apart.
    execSQL(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name) "
                           "values (?,'100002','100001',?,'100002','','admin')"),
            {n.db, date});
    execSQL(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values (?,'10000002',3,'admin')"), {n.db});
    execSQL(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,u_sn,bs_note,a_name) values (?,'100001',?,'100002','摔坏','admin')"),
            {n.bs, date});
    execSQL(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) values (?,'10000002',1,30,30,'外壳破','admin')"), {n.bs});
    execSQL(QStringLiteral("insert into jxc_byd (gl_djh,ck_sn,by_byrq,u_sn,by_note,a_name) values (?,'100001',?,'100002','盘盈','admin')"),
            {n.by, date});
    execSQL(QStringLiteral("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,a_name) values (?,'10000001',2,150,300,'','admin')"), {n.by});
    // Only the purchase and the sale get ledger rows, so one call adds two. The sale's serial is
    // the purchase's first one in lower case, so matching them must ignore case.
    execSQL(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_zje,ck_sn,ck_name,u_name,g_xlh) "
                           "values ('cj',?,?,'10000001','金士顿内存',10,1500,'100001','主仓库','李四','KS-A001,KS-A002')"),
            {n.cj, date});
    execSQL(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_zje,ck_sn,ck_name,u_name,g_xlh) "
                           "values ('xs',?,?,'10000001','金士顿内存',6,1184.56,'100001','主仓库','李四','ks-a001')"),
            {n.xs, date});
    return n;
}

// Copies the shipped report templates into the test's home folder.
inline void installTemplates(const QString& home) {
    // The build puts the shipped templates beside the test programs.
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/report");
    // The folder has to exist before the copies, since QFile::copy() does not create it. Nor does
    // it overwrite: a template already in the home folder stays as it is.
    QDir().mkpath(home + QStringLiteral("/report"));
    for (const QString& f : QDir(source).entryList({QStringLiteral("*.html")}, QDir::Files))
        QFile::copy(source + QLatin1Char('/') + f, home + QStringLiteral("/report/") + f);
}

// Base for window tests: it registers the maintenance windows after the general window setup, so
// derived fixtures can open them by name once they have called this SetUp().
class MaintenanceWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerMaintenanceWindows();
    }
};

}  // namespace jxc::test
