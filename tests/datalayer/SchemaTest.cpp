/*
 * Exercises the shop's schema layer against real SQLite files: what a new database contains, how
 * its keys and indexes behave, what the three resets keep, and how a later start brings an older
 * file up to date. The reset tests share one path: fillShop adds rows, a reset runs, and text
 * dumps taken before and after are compared. The upgrade tests instead take something away from or
 * add something to the finished database, then call Db::connectDatabase again, which plays the
 * part of the next start. All of them work through one current connection, so a test that arms a
 * failure or opens a second database has to undo that itself. The SchemaFirstStart tests do
 * without the fixture because they decide what the folder holds before the first connection.
 */
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/Password.h"
#include "datalayer/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <map>

using namespace jxc;

namespace {

// Tables that hold seed rows after a full reset; every other table is empty.
const std::map<QString, int> kSeedCounts = {
    {"jxc_admin", 1},   {"jxc_role", 1},   {"jxc_company", 1}, {"jxc_xtcs", 1},   {"jxc_skin", 1},
    {"jxc_mryt", 16},   {"jxc_txdisp", 1}, {"jxc_fd", 1},      {"jxc_goods", 1},  {"jxc_goodsclass", 1},
    {"jxc_color", 2},   {"jxc_dw", 2},     {"jxc_ggxh", 2},    {"jxc_ckxx", 2},   {"jxc_ghsxx", 1},
    {"jxc_ghstype", 3}, {"jxc_zone", 3},   {"jxc_khxx", 1},    {"jxc_khtype", 3}, {"jxc_user", 1},
    {"jxc_fkfs", 2},    {"jxc_yhzh", 3},   {"jxc_import", 48}, {"jxc_gdzc", 1},   {"jxc_gnb", 10},
    {"jxc_posfont", 1}, {"jxc_hyfl", 1},   {"jxc_hyyh", 1},    {"jxc_hyzdy", 6},  {"jxc_hyxx", 1},
    {"jxc_jfsz", 1},    {"jxc_tmdy", 1},   {"jxc_bxsm", 4},    {"jxc_pzmb", 1},   {"jxc_pzmbnr", 15},
};

// Expected in six columns of the seeded role. One differing digit in any of them makes that row
// count come out as 0 instead of 1.
const QString kAllRights = QStringLiteral("11111111111111111111111111111111");

// Every table's rows and the schema itself, as text; password hashes are salted anew by
// each reset, so they are masked (and checked separately).
std::map<QString, QString> dumpDatabase() {
    std::map<QString, QString> dump;
    // Cells follow the column order of the result, so a column that moved changes the text just as
    // a changed value does.
    auto rowsText = [](const Rows& r) {
        QStringList lines;
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columns().size(); ++c) {
                const QString t = r.text(i, c);
                cells << (isPasswordHash(t) ? QStringLiteral("<hash>") : t);
            }
            // The unit separator keeps cell borders clear: seed texts contain commas, slashes and
            // blanks, so joining with one of those could make two different rows look alike.
            lines << cells.join(QChar(0x1f));
        }
        return lines.join(QLatin1Char('\n'));
    };
    for (const QString& t : allTableNames()) {
        // The marker lets a dump be taken while a table is gone, and keeps that case apart from an
        // empty table, whose text is an empty string.
        if (!tableExists(t)) {
            dump[t] = QStringLiteral("<missing>");
            continue;
        }
        // SQLite promises no row order without an order by, and two equal tables must give equal
        // text.
        dump[t] = rowsText(openSelect(QStringLiteral("select * from ") + t + QStringLiteral(" order by id")));
    }
    // Leaves out SQLite's own objects, such as automatic indexes. The angle brackets in the key
    // keep it from meeting a table name in the same map.
    dump["<schema>"] = rowsText(
        openSelect("select type, name, tbl_name, sql from sqlite_master where name not like 'sqlite_%' order by name"));
    // The counters behind automatic ids. With them in the dump, a reset that restores the rows but
    // would hand out a different next id still shows as a difference.
    dump["<sequence>"] = rowsText(openSelect("select name, seq from sqlite_sequence order by name"));
    return dump;
}

// With equal sizes, finding each expected name in the other map proves that both hold the same
// names. A failing ASSERT leaves this helper only; the calling test runs on.
void expectSameDump(const std::map<QString, QString>& expected, const std::map<QString, QString>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto& [name, text] : expected) {
        const auto it = actual.find(name);
        ASSERT_NE(it, actual.end()) << name.toStdString();
        EXPECT_EQ(text.toStdString(), it->second.toStdString()) << "in " << name.toStdString();
    }
}

// Fixture for the tests that work on an open shop database. The helpers are members so that each
// TEST_F can call them directly.
class Schema : public test::DbTest {
protected:
    // What a first start makes is what these tests read: each makes its own.
    Schema() { makeTheDatabaseHere_ = true; }

    // Used for a new database and again after a full reset, so both have to end in the same state.
    void expectSeedState() {
        // The underscore is a wildcard in LIKE. Escaped, it matches only itself, so a table named
        // jxcdata, for example, would not be counted.
        EXPECT_EQ(
            getFieldValue("select count(*) from sqlite_master where type='table' and name like 'jxc\\_%' escape '\\'"),
            "131");
        for (const QString& t : allTableNames()) {
            // A table missing from kSeedCounts is expected to be empty. A seed row added to a
            // definition therefore needs its entry in that map as well.
            const auto it = kSeedCounts.find(t);
            EXPECT_EQ(rowCount(t), it == kSeedCounts.end() ? 0 : it->second) << t.toStdString();
        }
        // The hash is salted, so it can be verified but not compared with a fixed text.
        EXPECT_TRUE(verifyPassword("", getFieldValue("select a_pwd from jxc_admin where a_name='admin'")));
    }

    // Master data, settings and business rows, so that the resets have something to keep or drop.
    void fillShop() {
        // The stock figure 5 recurs in jxc_kcsp and in the receipt lines below. The business reset
        // must leave it at 5 here, the partner reset must bring it to 0.
        execSQL("insert into jxc_goods (g_sn, g_name, g_kc, gc_sn) values (?,?,?,?)", {"10010001", "主板", 5, "1001"});
        execSQL("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('1001','主板',1,2)");
        execSQL("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) values ('10010001','100001',5,300)");
        execSQL("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lwje) values ('100002','甲供货商',-1000)");
        execSQL("insert into jxc_ghstype (gt_sn, gt_name) values ('100004','D级供货商')");
        execSQL("insert into jxc_khxx (kh_sn, kh_name, kh_lwje) values ('100002','乙客户',500)");
        // Stored as a hash, so the dump masks it; the business reset test checks this password by
        // itself for that reason.
        execSQL("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values (?,?,?,?)",
                {"100002", "zhang", "100001", hashPassword("123")});
        // The seed has 2 in cs_xsws, so the 3 tells a settings row that was kept from one that was
        // seeded again.
        execSQL("update jxc_xtcs set cs_kc=0, cs_xsws=3");
        execSQL("insert into jxc_hyxx (hy_sn, hy_bh, hy_name) values ('100002','8888','会员甲')");
        // Differs from the seeded Blue, which shows whether a reset rebuilt this table.
        execSQL("update jxc_skin set skin_name='Green'");
        execSQL("insert into jxc_jhd (j_sn, ghs_sn, j_yfje) values ('CJ260101010001','100002',1000)");
        execSQL("insert into jxc_jhsp (j_sn, g_sn, jh_sl) values ('CJ260101010001','10010001',5)");
        execSQL("insert into jxc_goodslist (gl_flag, gl_djh, g_sn, gl_sl) values ('cj','CJ260101010001','10010001',5)");
        // One seeded account gets a balance and the next statement adds a fourth account. A reset
        // that only cleared balances, or only removed added rows, would fail the later checks.
        execSQL("update jxc_yhzh set yh_zje=250 where yh_name='现金'");
        execSQL("insert into jxc_yhzh (yh_sn, yh_name, yh_zje) values ('100004','农行帐号',80)");
        execSQL("insert into jxc_log (log_time, a_name, log_note) values ('2026-01-01 08:00:00','admin','登录系统')");
        execSQL("insert into jxc_tempyyfx (yy_rq, yy_cgsl) values ('2026-01-01', 5)");
        // The seeded lines are numbered 0 to 14, so 4 of the 15 remain. Finding 15 after a reset
        // proves that the table was seeded again.
        execSQL("delete from jxc_pzmbnr where mb_order > 3");
    }

    // Picks from the full dump the tables that are not business tables, 27 of 131. The schema and
    // counter entries stay out because only table names are looked up.
    std::map<QString, QString> dumpKeptTables() {
        std::map<QString, QString> all = dumpDatabase(), kept;
        const QStringList business = businessTableNames();
        for (const QString& t : allTableNames())
            if (!business.contains(t)) kept[t] = all[t];
        return kept;
    }
};

}  // namespace

// Runs on the untouched database. The table total 131 is also written in expectSeedState and in
// the first start tests, so a new table means changing each of them.
TEST_F(Schema, NewDatabaseHoldsEveryTableWithItsSeedRows) {
    expectSeedState();
    EXPECT_EQ(getFieldValue("pragma user_version"), QString::number(kSchemaVersion));
    EXPECT_EQ(allTableNames().size(), 131);
    // The other 27 tables are the ones a business reset has to leave alone.
    EXPECT_EQ(businessTableNames().size(), 104);
}

// Column totals per type as the table definitions document them: a lost, doubled or mistyped
// column changes one of them.
TEST_F(Schema, ColumnTypesAddUpToTheDocumentedTotals) {
    std::map<QString, int> counts;
    int notNullText = 0;
    for (const QString& t : allTableNames()) {
        const Rows cols = openSelect(QStringLiteral("pragma table_info(") + t + QStringLiteral(")"));
        // Fatal on purpose: the loop below starts at column 1 and relies on column 0 being the id.
        ASSERT_EQ(cols.text(0, "name"), "id") << t.toStdString();
        EXPECT_EQ(cols.text(0, "pk"), "1") << t.toStdString();
        // The id columns are left out of the totals, which together come to 669 + 316 + 95 + 80 +
        // 36 = 1196 columns.
        for (int i = 1; i < cols.count(); ++i) {
            // Cuts the length off, so that varchar(20) and VARCHAR(50) both count as VARCHAR.
            const QString type = cols.text(i, "type").section('(', 0, 0).toUpper();
            ++counts[type];
            if (type == "VARCHAR" && cols.text(i, "notnull") == "1") ++notNullText;
        }
    }
    EXPECT_EQ(counts["VARCHAR"], 669);  // with gf_ydh, kf_ydh (an advance row's voucher), th_xsdh, gl_djh2 of
                                        // jxc_posthd, dr_kind, dr_source, the draft's nine header texts and
                                        // gl_scghs (the goods' supplier before a purchase)
    EXPECT_EQ(notNullText, 2);
    EXPECT_EQ(counts["NUMERIC"], 316);  // with fk_yhje, gl_kccb, gl_pjjj, gl_kccbh, gl_pjjjh, gl_scjj and the
                                        // draft's dr_paid, dr_fee, dr_qty
    EXPECT_EQ(counts["INTEGER"], 95);   // with th_lsid of jxc_xsthsp, the sale line a return line came from,
                                        // gl_kcxj (a receipt's stock row), what set a cost (kc_cbly, g_pjly and
                                        // their kept gl_kcly, gl_pjly) and a stock row's moves (kc_ydcs)
    EXPECT_EQ(counts["BOOLEAN"], 80);   // with dr_whole, dr_header, dr_untouched and dr_exit
    EXPECT_EQ(counts["TEXT"], 36);      // long text and the one date-time column
    // Reading a missing key of a std::map adds it, so the five lookups above cannot raise the size
    // past 5. A sixth type, for example from a misspelt definition, does.
    EXPECT_EQ(counts.size(), 5u);

    // Order counts here: the list has to match both what tableColumns reports and the order of the
    // columns in the file.
    const QStringList adminColumns = {"id", "a_sn", "a_name", "r_sn", "a_zreoje", "a_pwd", "a_fdmc"};
    EXPECT_EQ(tableColumns("jxc_admin"), adminColumns);
    const Rows info = openSelect("pragma table_info(jxc_admin)");
    // value(i) gives an empty string past the end of the list, so an extra column in the file
    // fails the comparison instead of reading out of range.
    for (int i = 0; i < info.count(); ++i) EXPECT_EQ(info.text(i, "name"), adminColumns.value(i));
}

TEST_F(Schema, SeedRowsKeepTheirExactValues) {
    // Each query has to yield one single value, which getFieldValue returns as text.
    struct Case {
        const char* sql;
        QString expected;
    };
    // Several columns are joined with slashes to check them in one go, and a closing bar makes
    // trailing blanks visible. Joining with a null gives null in SQL, so columns expected to be
    // null have their own "is null" queries. A flag selected as a plain column reads True or
    // False, as g_jy does, but inside a joined expression it appears as 1 or 0, as ck_default does
    // in the row of the main warehouse.
    const Case cases[] = {
        {"select ck_jm from jxc_ckxx where ck_sn='100002'", "PJK"},
        {"select ck_name||'/'||ck_default||'/'||ck_pos from jxc_ckxx where ck_sn='100001'", "主仓库/1/0"},
        {"select mr_ts from jxc_mryt where id=11", "系统对商品成本价，采用加权平均算法! "},
        {"select mr_ts from jxc_mryt where id=12",
         "\"在统计报表中点击\"\"供应商统计\"\",可以查询供货商的供货情况,帐务情况以及该供货商所供商品的销售情况!"},
        {"select substr(mr_ts, -2) from jxc_mryt where id=16", "! "},
        {"select count(*) from jxc_mryt where mr_rq='2011-1-1' and mr_state='0'", "16"},
        {"select yh_type||'|' from jxc_yhzh where yh_name='现金'", "现金 |"},
        {"select yh_type||'|' from jxc_yhzh where yh_sn='100003'", "全部银行合计 |"},
        {"select hz_name||'|' from jxc_hyzdy where hz_sn='100006'", "其他信息 |"},
        {"select color_jm from jxc_color where color_sn='100002'", "MKE B"},
        {"select g_name||'/'||g_jm||'/'||g_dzll||'/'||gc_cid||'/'||ghs_sn from jxc_goods", "优惠商品/YHSP/1/2/100001"},
        {"select g_jy from jxc_goods where g_sn='00000000'", "True"},
        {"select g_bz from jxc_goods", "在销售或进货有优惠时,平衡商品总额!"},
        {"select count(*) from jxc_goods where gc_sn='' and g_sccs='' and g_sptm=''", "1"},
        {"select gc_name||'/'||gc_pid||'/'||gc_cid from jxc_goodsclass", "所有类别/0/1"},
        {"select count(*) from jxc_goodsclass where gc_sn is null", "1"},
        {"select ghs_name||'/'||ghs_note from jxc_ghsxx", "普通供货商/普通供货商为一些零碎的,不固定的商品供货商"},
        {"select ghs_default from jxc_ghsxx", "True"},
        {"select kh_name||'/'||kh_jm from jxc_khxx", "普通客户/PTKH"},
        {"select count(*) from jxc_user where u_sn='100001' and u_name is null and u_cg=1 and u_xs=1 and u_kc=1", "1"},
        {"select a_sn||'/'||r_sn||'/'||a_zreoje from jxc_admin where a_name='admin'", "100001/100001/0"},
        {"select r_name from jxc_role where r_sn='100001'", "系统管理员"},
        {"select c_name||'/'||c_jc||'/'||c_tele from jxc_company", "Zorvek信息技术有限公司/Zorvek公司/4005550100"},
        {"select count(*) from jxc_company where c_address is null", "1"},
        {"select cs_xgdj from jxc_xtcs", "True"},
        {"select cs_ysdh from jxc_xtcs", "False"},
        {"select cs_possk from jxc_xtcs", "False"},
        {"select cs_posrq from jxc_xtcs", "True"},
        {"select cs_cgyh is null and cs_ts is null from jxc_xtcs", "1"},
        {"select cs_xsws||'/'||cs_djzddysl||'/'||cs_tmscff from jxc_xtcs", "2/1/0"},
        {"select id||'/'||skin_name from jxc_skin", "1/Blue"},
        {"select t_mryt||t_sjtx from jxc_txdisp", "11"},
        {"select fd_sn||'/'||fd_name||'/'||fd_dcrq||'|' from jxc_fd", "100001/Zorvek旗舰店/|"},
        {"select i_fieldid||'/'||i_fieldname||'/'||i_tablename from jxc_import where id=1", "g_sn/商品编号/jxc_goods"},
        {"select i_fieldid||'/'||i_fieldname||'/'||i_tablename from jxc_import where id=29", "hy_mm/会员密码/jxc_hyxx"},
        {"select i_fieldid||'/'||i_fieldname||'/'||i_tablename from jxc_import where id=48", "db_sl/数量/jxc_dbsp"},
        {"select count(*) from jxc_import where i_tablename='jxc_goods'", "12"},
        {"select zc_qcje||'/'||zc_ljje from jxc_gdzc", "0/0"},
        {"select font_size from jxc_posfont", "14"},
        {"select hl_name||'/'||hl_zk||'/'||hl_pfsp from jxc_hyfl", "无卡客户/1/1"},
        {"select hh_note from jxc_hyyh", "实际款=所付存款*1"},
        {"select hy_sn||'/'||hy_bh||'/'||hy_name||'/'||hl_sn||'/'||hh_sn||'/'||hy_status from jxc_hyxx",
         "100001/0000/无卡客户/100001/100001/0"},
        {"select jf_mfje||'/'||jf_jsrjf||'/'||jf_yelj||'/'||jf_dbrq1||'|' from jxc_jfsz", "2/10/1/|"},
        {"select tm_padding||'/'||tm_title||'/'||tm_code||'/'||tm_codetype||'/'||tm_foot from jxc_tmdy",
         "150/Zorvek软件标题/1234567890/14/Zorvek软件脚注"},
        {"select bx_mc from jxc_bxsm where bx_mr=1", "一年保修,一月保换"},
        {"select bx_mc from jxc_bxsm where id=1", "新增保修说明..."},
        {"select mb_name||'/'||mb_xsje||'/'||mb_rq||'/'||a_name from jxc_pzmb where gl_djh='xt0001'",
         "系统默认配置模板/5108/2012-05-18/admin"},
        {"select count(distinct mb_order)||'/'||min(mb_order)||'/'||max(mb_order) from jxc_pzmbnr where "
         "gl_djh='xt0001'",
         "15/0/14"},
        {"select g_sn from jxc_pzmbnr where mb_order=5", "30000027"},
        {"select count(*) from jxc_pzmbnr where bx_mc='不保修' and mb_sl=1 and mb_zje=mb_dj", "15"},
    };
    for (const Case& c : cases) EXPECT_EQ(getFieldValue(c.sql), c.expected) << c.sql;

    // Binds the same text six times and counts matching rows, so one query checks all six columns
    // of the role.
    EXPECT_EQ(rowCount("jxc_role", "r_sn='100001' and cggl=? and xsgl=? and kcgl=? and tjgl=? and rcgl=? and qtcz=?",
                       {kAllRights, kAllRights, kAllRights, kAllRights, kAllRights, kAllRights}),
              1);
    // The lines must add up to the total in their header. Comparing two reads keeps the rule
    // without fixing the amount here.
    EXPECT_EQ(getFieldValue("select sum(mb_zje) from jxc_pzmbnr where gl_djh='xt0001'"),
              getFieldValue("select mb_hjje from jxc_pzmb where gl_djh='xt0001'"));

    // Ordered by id, so the joined text below checks each name, its key code and the order of
    // seeding at once.
    const Rows keys = openSelect("select gn_name, gn_jz from jxc_gnb order by id");
    QStringList keyText;
    for (int i = 0; i < keys.count(); ++i) keyText << keys.text(i, 0) + "=" + keys.text(i, 1);
    EXPECT_EQ(keyText.join(","),
              "付款=187,修改折扣=118,锁机=114,数量=191,钱箱=117,挂单=119,解挂=120,删除=46,全清=34,已选商品数量=115");
}

// Stores lower case and searches in upper case, once through a bound value and once through
// literals.
TEST_F(Schema, TextComparesWithoutCaseAndFlagsAreNeverNull) {
    execSQL("insert into jxc_goodslist (gl_flag, gl_djh, g_sn) values ('xs','XS260101010001','abc01')");
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='XS' and g_sn=?", {"ABC01"}), 1);
    // IN compares with the collation of the column on its left, so the list in capitals finds the
    // row stored as xs.
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag in ('XS','XT')"), 1);

    // Two ways to leave a flag unset: this row omits ck_pos, the next one writes null into both
    // flags, as a literal and as a bound empty QVariant.
    execSQL("insert into jxc_ckxx (ck_sn, ck_name) values ('100003','门店仓')");
    execSQL("insert into jxc_ckxx (ck_sn, ck_default, ck_pos) values ('100004', null, ?)", {QVariant()});
    EXPECT_EQ(getFieldValue("select ck_pos from jxc_ckxx where ck_sn='100003'"), "False");
    EXPECT_EQ(getFieldValue("select ck_default from jxc_ckxx where ck_sn='100004'"), "False");
    // The same rule on an update: a flag set back to null has to end up as 0.
    execSQL("update jxc_ckxx set ck_pos=null where ck_sn='100003'");
    // Proves the stored value and not just how it reads: null = 0 is not true in SQL, so a row
    // still holding null would be missing from the count of 2.
    EXPECT_EQ(rowCount("jxc_ckxx", "ck_pos=0 and ck_sn in ('100003','100004')"), 2);

    // Counters number every table's rows, the key-less skin table included.
    execSQL("insert into jxc_skin (skin_name) values ('Green')");
    // The seeded skin has id 1, so the added row gets 2.
    EXPECT_EQ(getFieldValue("select max(id) from jxc_skin"), "2");
}

TEST_F(Schema, UniqueKeysRefuseASecondRowWhereOneIsAssumed) {
    // One insert statement run with two sets of values, plus whether the second row may go in.
    struct Case {
        const char* insert;
        SqlParams first, second;
        bool secondAllowed;
    };
    // The first case differs only in letter case, CJ against cj, so the key must compare without
    // case. For jxc_kcsp and jxc_kcjs the key is a pair: the same goods in warehouse 100001 twice
    // is refused, in 100001 and 100002 it is accepted.
    const Case cases[] = {
        {"insert into jxc_jhd (j_sn, j_yfje) values (?,?)", {"CJ260101010001", 1}, {"cj260101010001", 2}, false},
        {"insert into jxc_shdj (gl_djh, sh_flag) values (?,?)",
         {"XS260101010001", "xs"},
         {"XS260101010001", "xs"},
         false},
        {"insert into jxc_lsxsd (gl_djh, ls_yfje) values (?,?)", {"XS260101010001", 1}, {"XS260101010001", 2}, false},
        {"insert into jxc_ghsfk (gf_sn, gf_fkje) values (?,?)", {"GF260101010001", 1}, {"GF260101010001", 2}, false},
        {"insert into jxc_kcsp (g_sn, ck_sn) values (?,?)", {"10010001", "100001"}, {"10010001", "100001"}, false},
        {"insert into jxc_kcsp (g_sn, ck_sn) values (?,?)", {"10010002", "100001"}, {"10010002", "100002"}, true},
        {"insert into jxc_tempyyfx (yy_rq, yy_cgsl) values (?,?)", {"2026-01-01", 0}, {"2026-01-01", 1}, false},
        {"insert into jxc_kcjs (js_rq, ck_sn) values (?,?)", {"2026-01", "100001"}, {"2026-01", "100001"}, false},
        {"insert into jxc_kcjs (js_rq, ck_sn) values (?,?)", {"2026-02", "100001"}, {"2026-02", "100002"}, true},
        // line tables hold many rows per number
        {"insert into jxc_jhsp (j_sn, g_sn) values (?,?)", {"CJ260101010001", "1"}, {"CJ260101010001", "2"}, true},
    };
    // Rows of earlier cases stay in the tables. A new case on the same table needs a key not used
    // before, or its first insert already fails.
    for (const Case& c : cases) {
        execSQL(c.insert, c.first);
        if (c.secondAllowed)
            EXPECT_NO_THROW(execSQL(c.insert, c.second)) << c.insert;
        else
            EXPECT_THROW(execSQL(c.insert, c.second), DbError) << c.insert;
    }
}

TEST_F(Schema, LookupsByNumberDateAndGoodsUseAnIndex) {
    // The LIKE query carries its pattern as a literal. SQLite can turn such a prefix into an index
    // range when the index compares without case, as LIKE does by default.
    const char* queries[] = {
        "select * from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=?",
        "select * from jxc_goodslist where g_sn=?",
        "select * from jxc_goodslist where gl_djh=?",
        "select * from jxc_xjyh where xj_kmmc=? and xj_rq<=?",
        "select * from jxc_jhsp where j_sn=?",
        "select * from jxc_jhd where j_sn=?",
        "select * from jxc_lsxssp where gl_djh=?",
        "select * from jxc_lsxsd where gl_djh like 'XS260101%'",
        "select * from jxc_kcsp where g_sn=? and ck_sn=?",
        "select * from jxc_tempyyfx where yy_rq=?",
        "select * from jxc_kcjs where js_rq=? and ck_sn=?",
        "select * from jxc_ghsfk where gf_sn=?",
        "select * from jxc_dbsp where gl_djh=?",
        "select * from jxc_pzmbnr where gl_djh=?",
    };
    for (const char* q : queries) {
        QVariantList values;
        // One value for each question mark, so the query on jxc_kcsp gets two. What they hold does
        // not matter: the statement is explained, not run.
        for (int i = 0; i < QString(q).count('?'); ++i) values << QStringLiteral("a");
        const Rows plan = openSelect(QStringLiteral("explain query plan ") + q, SqlParams(values));
        QString detail;
        // A plan can have several steps, so their texts are gathered before the search.
        for (int i = 0; i < plan.count(); ++i) detail += plan.text(i, "detail") + ";";
        // SQLite writes USING INDEX or USING COVERING INDEX when it reads through an index; both
        // contain the word. A plain table scan does not.
        EXPECT_TRUE(detail.contains("INDEX")) << q << " -> " << detail.toStdString();
    }
}

TEST_F(Schema, ResetAllTablesBringsBackTheSeedState) {
    fillShop();
    execSQL("update jxc_admin set a_pwd=? where a_name='admin'", {hashPassword("changed")});
    // Emptying a seeded table and dropping another one shows that the reset builds tables anew and
    // does not depend on finding them.
    execSQL("delete from jxc_role");
    execSQL("drop table jxc_tm");
    resetAllTables();
    expectSeedState();
    // A new seed row must replace the password set above, not just stand beside it.
    EXPECT_FALSE(verifyPassword("changed", getFieldValue("select a_pwd from jxc_admin")));
    EXPECT_EQ(getFieldValue("select skin_name from jxc_skin"), "Blue");
    EXPECT_EQ(getFieldValue("select max(id) from jxc_yhzh"), "3");  // counters start again
}

TEST_F(Schema, ResetBusinessTablesKeepsMasterDataAndEmptiesTheBooks) {
    fillShop();
    // Taken after fillShop and before the reset, so it includes the added master rows and changed
    // settings that have to survive.
    const auto kept = dumpKeptTables();
    resetBusinessTables();
    expectSameDump(kept, dumpKeptTables());

    // Four accounts before, three after: the added one is gone and the seeded ones are back at
    // zero, among them the one that held 250.
    EXPECT_EQ(rowCount("jxc_yhzh"), 3);
    EXPECT_EQ(rowCount("jxc_yhzh", "yh_zje=0 and yh_name in ('现金','工行帐号','建行帐号')"), 3);
    for (const char* t : {"jxc_jhd", "jxc_jhsp", "jxc_goodslist", "jxc_log", "jxc_tempyyfx"})
        EXPECT_EQ(rowCount(t), 0) << t;
    // Up from the 4 lines that fillShop left.
    EXPECT_EQ(rowCount("jxc_pzmbnr"), 15);
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn='10010001'"), "5");
    // The dump shows hashes as a fixed mark, so the comparison above would miss a replaced
    // password. This check closes that gap.
    EXPECT_TRUE(verifyPassword("123", getFieldValue("select a_pwd from jxc_admin where a_name='zhang'")));
}

TEST_F(Schema, ResetPartnersAlsoEmptiesStockPartnersAndTheirLists) {
    fillShop();
    resetPartnerAndBusinessTables();
    // The goods row itself stays; only its stock figure is cleared, to fit the emptied jxc_kcsp.
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='10010001'"), 1);
    EXPECT_EQ(rowCount("jxc_goods", "g_kc<>0"), 0);  // stock and goods agree
    EXPECT_EQ(rowCount("jxc_kcsp"), 0);
    // fillShop added 100002 to both partner tables. A single number in the joined text means that
    // only the seed row is left.
    EXPECT_EQ(getFieldValue("select group_concat(ghs_sn) from jxc_ghsxx"), "100001");
    EXPECT_EQ(getFieldValue("select group_concat(kh_sn) from jxc_khxx"), "100001");
    // Back from 4 rows to the 3 seeded ones, so the partner types are seeded again as well.
    EXPECT_EQ(rowCount("jxc_ghstype"), 3);
    // Users, members and goods classes are kept: each of these tables has its seed row plus the
    // one from fillShop, hence 2.
    EXPECT_EQ(rowCount("jxc_admin"), 2);
    EXPECT_EQ(rowCount("jxc_hyxx"), 2);
    EXPECT_EQ(getFieldValue("select cs_kc from jxc_xtcs"), "False");
    EXPECT_EQ(rowCount("jxc_goodsclass"), 2);
    EXPECT_EQ(rowCount("jxc_yhzh", "yh_zje=0"), 3);
}

TEST_F(Schema, ResetRunTwiceGivesTheSameDatabaseAsOnce) {
    // Pairs each reset with a name, which SCOPED_TRACE adds to failure messages so they tell which
    // reset went wrong.
    const std::pair<const char*, std::function<void()>> resets[] = {
        {"all", resetAllTables},
        {"business", resetBusinessTables},
        {"partner", resetPartnerAndBusinessTables},
    };
    for (const auto& [name, reset] : resets) {
        SCOPED_TRACE(name);
        fillShop();
        reset();
        // The dump includes the schema and the id counters, so a second run may not shift those
        // either.
        const auto once = dumpDatabase();
        reset();
        expectSameDump(once, dumpDatabase());
        // fillShop uses fixed numbers. Rows that the business or partner reset keeps would meet
        // the same inserts again in the next round, so each round starts from the seed state.
        resetAllTables();
    }
}

TEST_F(Schema, ResetFailingHalfwayChangesNothing) {
    // The number says how far a reset gets before the failure strikes. It has to lie within the
    // statements that reset issues: a reset that finishes first does not throw, and the case
    // fails. Shortening a reset can mean lowering its number.
    const std::tuple<const char*, std::function<void()>, int> cases[] = {
        {"all, first statement", resetAllTables, 1},
        {"all, among the creates", resetAllTables, 120},
        {"all, near the end", resetAllTables, 470},
        {"business", resetBusinessTables, 150},
        {"partner, among the partner tables", resetPartnerAndBusinessTables, 330},
    };
    // Filled and dumped once for all cases, which works because each failed reset has to leave the
    // database exactly as it was.
    fillShop();
    const auto before = dumpDatabase();
    for (const auto& [name, reset, n] : cases) {
        SCOPED_TRACE(name);
        Db::failAfterStatements(n);
        EXPECT_THROW(reset(), DbError);
        // Disarmed before the dump, so that the setting does not carry over into its queries or
        // the next case.
        Db::failAfterStatements(0);
        expectSameDump(before, dumpDatabase());
    }
    // A failed reset must also end its transaction; one left open would take in whatever is
    // written next.
    EXPECT_FALSE(Transaction::active());
    resetBusinessTables();  // the connection is usable again
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
}

TEST_F(Schema, PartnerResetFailingAtTheStockTotalsChangesNothing) {
    fillShop();
    // The goods table is kept, so the last statement of the reset, its update, can be made to fail.
    execSQL("create trigger refuse_goods_update before update on jxc_goods begin select raise(abort, 'locked'); end");
    // Taken after the trigger was created, because the schema part of the dump lists triggers too.
    const auto before = dumpDatabase();
    // raise(abort) undoes just the statement that fired the trigger. Everything the reset did
    // before it has to be rolled back by the reset's own transaction.
    EXPECT_THROW(resetPartnerAndBusinessTables(), DbError);
    expectSameDump(before, dumpDatabase());
}

TEST_F(Schema, CreateTableRebuildsOneTableOnly) {
    // Replaces the seeded size 14 with 18. Finding 18 later proves that creating another table did
    // not seed this one again.
    execSQL("delete from jxc_posfont");
    execSQL("insert into jxc_posfont (font_size) values ('18')");
    execSQL("insert into jxc_poskx (pos_com) values ('COM1')");
    // The table exists and holds a row at this point, so the call has to replace it. It has no
    // seed rows, hence the 0 below.
    createTable("jxc_poskx");
    EXPECT_EQ(rowCount("jxc_poskx"), 0);
    EXPECT_EQ(getFieldValue("select font_size from jxc_posfont"), "18");

    execSQL("delete from jxc_gnb where gn_jz=46");
    // Capitals on purpose: the name is matched without case, and the deleted key comes back with
    // the seed.
    createTable("JXC_GNB");
    EXPECT_EQ(rowCount("jxc_gnb"), 10);

    // An unknown name and SQLite's own catalogue are both refused with an error, not ignored.
    EXPECT_THROW(createTable("jxc_nosuch"), DbError);
    EXPECT_THROW(createTable("sqlite_master"), DbError);
    EXPECT_TRUE(isSchemaTable("jxc_goods"));
    // jxc_xtzt lives in the separate database of account sets, opened with connectZtDatabase, so
    // it does not belong to the shop's schema.
    EXPECT_FALSE(isSchemaTable("jxc_xtzt"));
}

TEST_F(Schema, AdminSeedPasswordComesFromTheSettingAndIsNeverInClear) {
    QSettings ini(home() + "/jxc.ini", QSettings::IniFormat);
    ini.setValue("Security/AdminPassword", "s3cret");
    // Writes the setting to disk at once, so it is in the file before the table is seeded from it.
    ini.sync();
    // Creating the table again runs its seeding again, which is the moment the setting is read.
    createTable("jxc_admin");
    const QString stored = getFieldValue("select a_pwd from jxc_admin where a_name='admin'");
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPassword("s3cret", stored));
    EXPECT_FALSE(verifyPassword("", stored));
    // Looks for the clear text anywhere in the stored value, so a hash with the password attached
    // would be found too.
    EXPECT_EQ(rowCount("jxc_admin", "a_pwd like '%s3cret%'"), 0);
}

TEST_F(Schema, AccountSetListHasTheDefaultSetOnce) {
    // Connecting twice stands for two starts: the second finds the list already there and must not
    // add the default set again.
    connectZtDatabase();
    closeZtDatabase();
    connectZtDatabase();
    const Rows sets = openSelectZT("select * from jxc_xtzt order by id");
    // Fatal, because the checks below read row 0.
    ASSERT_EQ(sets.count(), 1);
    EXPECT_EQ(sets.text(0, "zt_sn"), "100001");
    EXPECT_EQ(sets.text(0, "zt_name"), "系统默认帐套");
    EXPECT_EQ(sets.text(0, "zt_default"), "True");
    EXPECT_EQ(sets.text(0, "zt_forbid"), "False");
    EXPECT_EQ(sets.text(0, "zt_dbname"), Db::kDefaultDbFile);
    // Must differ from the clear text and still verify against it, which shows that a hash is
    // stored.
    const QString pwd = sets.text(0, "zt_dbpwd");
    EXPECT_NE(pwd, "kvm203");
    EXPECT_TRUE(verifyPassword("kvm203", pwd));
    closeZtDatabase();
}

TEST(SchemaFirstStart, EmptyFolderGetsAWorkingDatabaseThatLaterStartsKeep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Creates the database in the empty folder; the queries that follow already run on that
    // connection.
    test::setUpFreshHome(dir);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/data/jxc.db"));
    EXPECT_EQ(getFieldValue("select count(*) from sqlite_master where type='table' and name like 'jxc_%'"), "131");
    EXPECT_EQ(getFieldValue("select c_jc from jxc_company"), "Zorvek公司");
    // A marker for the second start. jxc_log has no seed rows, so exactly 1 must be found
    // afterwards: 0 would mean the file was made again.
    execSQL("insert into jxc_log (log_note) values ('登录系统')");

    Db::connectDatabase();  // a later start finds the file and leaves it as it is
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log"), "1");
    EXPECT_EQ(getFieldValue("pragma user_version"), QString::number(kSchemaVersion));
    // Closed before dir goes out of scope, since its destructor deletes the folder that holds the
    // file.
    Db::closeDatabase();
}

TEST(SchemaFirstStart, AFileLeftWithoutTablesIsMadeAgainButAForeignDatabaseIsNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QFile creates a file but not the folders above it.
    QDir().mkpath(dir.path() + "/data");
    // A first start that was killed while it created the tables leaves a file without any.
    {
        // The inner block closes the file before the start opens it. What remains is a file of
        // zero bytes, which SQLite accepts as a database without tables.
        QFile empty(dir.path() + "/data/jxc.db");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    test::setUpFreshHome(dir);
    EXPECT_EQ(getFieldValue("select count(*) from sqlite_master where type='table' and name like 'jxc_%'"), "131");
    EXPECT_EQ(getFieldValue("pragma user_version"), QString::number(kSchemaVersion));

    // A file that holds tables of its own is never filled or replaced.
    execSQL("create table other_data (v text)");
    // Leaves a file whose one remaining table is foreign. It lacks the shop's tables just like the
    // empty file above, and the start has to tell the two apart.
    for (const QString& t : allTableNames()) dropTable(t);
    Db::connectDatabase();
    EXPECT_TRUE(tableExists("other_data"));
    EXPECT_FALSE(tableExists("jxc_goods"));
    Db::closeDatabase();
}

TEST_F(Schema, AColumnAddedToADefinitionLaterReachesAnOlderFileWithItsRowsKept) {
    // A file made before jxc_thd gained th_jhdh (and its index).
    execSQL("drop index ix_jxc_thd_th_jhdh");
    // SQLite refuses to drop a column that an index uses, so the index has to go first.
    execSQL("alter table jxc_thd drop column th_jhdh");
    // Written while the column is missing, so this row shows what the upgrade does to existing
    // data.
    execSQL("insert into jxc_thd (gl_djh,ghs_sn,th_yfje,th_qk) values ('CT260101010001','100001',-10,0)");
    // The upgrade happens while connecting; no other call is needed.
    Db::connectDatabase();
    const Rows info = openSelect("pragma table_info(jxc_thd)");
    // SQLite adds a column at the end of the table, so it comes last here wherever the definition
    // names it.
    EXPECT_EQ(info.text(info.count() - 1, "name"), "th_jhdh");
    // The old row has null in the new column. Without coalesce that null would turn the whole
    // joined text into null.
    EXPECT_EQ(getFieldValue("select gl_djh||'/'||th_yfje||'/'||coalesce(th_jhdh,'null') from jxc_thd"),
              "CT260101010001/-10/null");
    // The columns the code knows and those in the file must agree in number after the upgrade.
    EXPECT_EQ(tableColumns("jxc_thd").size(), info.count());
    EXPECT_EQ(rowCount("sqlite_master", "name='ix_jxc_thd_th_jhdh'"), 1);
}

// SQLite's names compare without case, and so do the start's look at a file's tables: a file whose
// tables and columns another tool named in capitals gets what it lacks and nothing it has.
TEST_F(Schema, AnOlderFileNamingTablesInCapitalsGetsOnlyWhatItLacks) {
    execSQL("drop index ix_jxc_thd_th_jhdh");
    execSQL("alter table jxc_thd drop column th_jhdh");
    // The rename takes two steps because SQLite finds the new name already taken when it differs
    // from the old one in case alone.
    execSQL("alter table jxc_thd rename to jxc_thd_was");
    execSQL("alter table jxc_thd_was rename to JXC_THD");
    execSQL("alter table JXC_THD rename column gl_djh to GL_DJH");
    execSQL("alter table jxc_draft rename to jxc_draft_was");
    execSQL("alter table jxc_draft_was rename to Jxc_Draft");
    execSQL("insert into JXC_THD (GL_DJH,ghs_sn,th_yfje,th_qk) values ('CT260101010001','100001',-10,0)");
    Db::connectDatabase();
    for (const QString table : {"jxc_thd", "jxc_draft", "jxc_kcsp"})
        EXPECT_EQ(tableColumns(table).size(), openSelect("select name from pragma_table_info(?)", {table}).count())
            << table.toStdString();
    EXPECT_EQ(getFieldValue("select gl_djh||'/'||coalesce(th_jhdh,'null') from jxc_thd"), "CT260101010001/null");
    EXPECT_EQ(rowCount("sqlite_master", "name='ix_jxc_thd_th_jhdh'"), 1);
}

// The start reads the columns of the shop's tables only: a view another tool left over a table it
// dropped no longer opens, and stops nothing.
TEST_F(Schema, AViewOfAnotherToolThatNoLongerOpensLeavesTheStartItsWork) {
    // Gives the start something to repair. Without the missing column and index, a start that gave
    // up at the broken view would look the same as one that finished.
    execSQL("drop index ix_jxc_thd_th_jhdh");
    execSQL("alter table jxc_thd drop column th_jhdh");
    execSQL("create table other_rows (v text)");
    execSQL("create view other_view as select v from other_rows");
    // SQLite lets the table go although a view reads from it. The view stays in the catalogue and
    // fails once something opens it.
    execSQL("drop table other_rows");
    Db::connectDatabase();
    EXPECT_EQ(rowCount("pragma_table_info('jxc_thd')", "name='th_jhdh'"), 1);
    EXPECT_EQ(rowCount("sqlite_master", "name='ix_jxc_thd_th_jhdh'"), 1);
    // The foreign view is left in place, neither repaired nor removed.
    EXPECT_EQ(rowCount("sqlite_master", "name='other_view'"), 1);
}

TEST_F(Schema, APlainIndexAddedToADefinitionLaterReachesAnOlderFile) {
    execSQL("drop index ix_jxc_kcsp_g_sn_kc_sl_kc_cbj_kc_xssl");
    Db::connectDatabase();
    // The index name is built from the table and its columns in order: ix_, jxc_kcsp, then g_sn,
    // kc_sl, kc_cbj and kc_xssl. The whole statement is compared, so a change of column order
    // fails here too.
    EXPECT_EQ(getFieldValue("select sql from sqlite_master where name='ix_jxc_kcsp_g_sn_kc_sl_kc_cbj_kc_xssl'"),
              "CREATE INDEX ix_jxc_kcsp_g_sn_kc_sl_kc_cbj_kc_xssl on jxc_kcsp (g_sn, kc_sl, kc_cbj, kc_xssl)");
    // Present ones are left as they are.
    Db::connectDatabase();
    EXPECT_EQ(getFieldValue("select count(*) from sqlite_master where name='ix_jxc_kcsp_g_sn_kc_sl_kc_cbj_kc_xssl'"),
              "1");
}

// An index a version no longer keeps goes from a file an older version made, which held it with the
// ones kept; a new file never has it.
TEST_F(Schema, AnIndexNoLongerKeptIsDroppedFromAnOlderFile) {
    // Indexes the start has to remove. The statements below create each of them under exactly
    // these names, so an entry added here needs its create there.
    const QStringList gone{"ix_jxc_goods_g_sn", "ix_jxc_goods_g_xspl_desc_g_sn_id_g_name_g_jm_g_jy_ghs_sn_gc_sn",
                           "ix_jxc_goodslist_ghs_sn", "ix_jxc_goodslist_gl_kdrq",
                           "ix_jxc_goodslist_gl_kdrq_gl_flag_g_sn_ghs_sn_ck_sn_gl_sl_gl_zje_gl_lr"};
    // Keeps the order of the list above, so the result can be compared with it directly.
    const auto present = [&] {
        QStringList out;
        for (const QString& name : gone)
            if (rowCount("sqlite_master", "type='index' and name=?", {name}) > 0) out << name;
        return out;
    };
    // Names every index on the two tables. The inner query sorts them first, so that equal sets
    // give equal text.
    const auto kept = [] {
        return getFieldValue(
            "select group_concat(name,' ') from (select name from sqlite_master where type='index' "
            "and tbl_name in ('jxc_goods','jxc_goodslist') order by name)");
    };
    EXPECT_EQ(present(), QStringList());
    // Baseline from a new file, taken before the old indexes are added.
    const QString keptNow = kept();
    execSQL("create index ix_jxc_goods_g_sn on jxc_goods (g_sn)");
    execSQL(
        "create index ix_jxc_goods_g_xspl_desc_g_sn_id_g_name_g_jm_g_jy_ghs_sn_gc_sn on jxc_goods (g_xspl desc, "
        "g_sn, id, g_name, g_jm, g_jy, ghs_sn, gc_sn)");
    execSQL("create index ix_jxc_goodslist_ghs_sn on jxc_goodslist (ghs_sn)");
    execSQL("create index ix_jxc_goodslist_gl_kdrq on jxc_goodslist (gl_kdrq)");
    execSQL(
        "create index ix_jxc_goodslist_gl_kdrq_gl_flag_g_sn_ghs_sn_ck_sn_gl_sl_gl_zje_gl_lr on jxc_goodslist "
        "(gl_kdrq, gl_flag, g_sn, ghs_sn, ck_sn, gl_sl, gl_zje, gl_lr)");
    // Fatal, since finding the indexes gone later proves nothing unless they were all there first.
    ASSERT_EQ(present(), gone);
    Db::connectDatabase();
    EXPECT_EQ(present(), QStringList());
    // The other half of the rule: dropping the old indexes must not take any of the kept ones
    // along.
    EXPECT_EQ(kept(), keptNow);
}
