/*
 * Exercises the small read helpers and the log writer against a seeded test database: rights,
 * existence checks, default partners and warehouses, list queries, last prices, import fields and
 * till keys. Tests insert or alter rows by SQL and then compare what the helper returns, mostly as
 * text. Lookups that find nothing answer with an empty text, false or an empty list, while table,
 * column or order texts that are not acceptable raise DbError. hasRight and writeLog also take the
 * current role and operator from login(), so those are set before the call.
 */
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"

using namespace jxc;

namespace {
class Lookups : public test::DbTest {};

// Only the kcgl text varies; the other right columns hold "1", so a refusal in the test comes from
// kcgl itself.
void addRole(const QString& sn, const QVariant& kcgl) {
    execSQL("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values (?,?,?,?,?,?,?,?)",
            {sn, "测试角色", "1", "1", kcgl, "1", "1", "1"});
}
}  // namespace

TEST_F(Lookups, HasRightReadsTheCurrentRolesCharacter) {
    addRole("100002", "10");
    addRole("100003", QVariant());  // null column
    // Positions count from 1. With "10", position 1 finds '1' and is granted, position 2 finds '0'
    // and is refused, and position 3 lies past the end and is refused. Zero and negative positions
    // are refused too, without an error.
    struct Case {
        const char* role;
        int position;
        bool granted;
    } cases[] = {
        {"100001", 2, true},   {"100001", 32, true},  {"100001", 33, false},  // past the string
        {"100002", 1, true},   {"100002", 2, false},  {"100002", 3, false},   // shorter string
        {"100003", 1, false},                                                 // null column
        {"999999", 1, false},  {"", 1, false},                                // no such role
        {"x' or '1'='1", 1, false},                                           // text stays a value
        {"100001", 0, false},  {"100001", -1, false},
    };
    for (const Case& c : cases) {
        // The role is looked up at the call, so changing operatorRole takes effect at once and
        // needs no reload.
        login().operatorRole = c.role;
        EXPECT_EQ(hasRight("kcgl", c.position), c.granted) << c.role << " at " << c.position;
    }
    // r_name is a real column of jxc_role but holds no rights, so asking for it is an error and
    // not a plain refusal.
    EXPECT_THROW(hasRight("r_name", 1), DbError);
}

TEST_F(Lookups, WriteLogAppendsTimeOperatorAndNote) {
    Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(0, 0, 0)));
    login().operatorName = "张三";
    writeLog("登录系统");
    writeLog("it's 100% \"quoted\"");
    // Both entries carry the same fixed time, so only the id can tell their order.
    const Rows r = openSelect("select log_time,a_name,log_note from jxc_log order by id");
    ASSERT_EQ(r.count(), 2);
    // Midnight keeps its time, so period filters ending at 23:59:59 compare as text.
    EXPECT_EQ(r.text(0, "log_time"), "2026-03-04 00:00:00");
    EXPECT_EQ(r.text(0, "a_name"), "张三");
    EXPECT_EQ(r.text(0, "log_note"), "登录系统");
    EXPECT_EQ(r.text(1, "log_note"), "it's 100% \"quoted\"");
}

TEST_F(Lookups, RecordExistsNeedsANonEmptyFirstValue) {
    // The operator is left null on purpose: the same row then counts as existing when asked by
    // yy_rq and as absent when asked by a_name.
    execSQL("insert into jxc_tempyyfx (yy_rq,a_name) values ('2026-01-02',null)");
    EXPECT_TRUE(recordExists("jxc_tempyyfx", "yy_rq", "where yy_rq=?", {"2026-01-02"}));
    EXPECT_FALSE(recordExists("jxc_tempyyfx", "yy_rq", "where yy_rq=?", {"2026-01-03"}));
    EXPECT_FALSE(recordExists("jxc_tempyyfx", "a_name", "where yy_rq=?", {"2026-01-02"}));  // null value
    EXPECT_TRUE(recordExists("jxc_tempyyfx", "yy_rq", ""));
    // A table name cannot be bound as a value and has to become part of the statement, so a text
    // carrying a second statement must raise an error before it runs.
    EXPECT_THROW(recordExists("jxc_tempyyfx; drop table jxc_log", "yy_rq", ""), DbError);
}

TEST_F(Lookups, DefaultsOfTheSeededDatabase) {
    // The seeded user has a number but an empty name, so an empty default name does not mean that
    // there is no default user.
    EXPECT_EQ(getDefaultUserSn(), "100001");
    EXPECT_EQ(getDefaultUserName(), "");
    EXPECT_EQ(getDefaultGhsSn(), "100001");
    EXPECT_EQ(getDefaultGhsName(), "普通供货商");
    EXPECT_EQ(getDefaultKhSn(), "100001");
    EXPECT_EQ(getDefaultKhName(), "普通客户");
    EXPECT_EQ(getDefaultCkName(), "主仓库");
}

TEST_F(Lookups, DefaultsFallBackToTheFirstActiveRow) {
    execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100002','乙',0,0)");
    execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100003','丙',1,1)");
    // The default one disabled: the first active supplier.
    execSQL("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100001'");
    // 100003 is marked as default but is disabled, so it is passed over. Being active counts
    // before being the default, and 100002 wins without the mark.
    EXPECT_EQ(getDefaultGhsSn(), "100002");
    EXPECT_EQ(getDefaultGhsName(), "乙");
    execSQL("update jxc_ghsxx set ghs_forbid=1");
    EXPECT_EQ(getDefaultGhsSn(), "");

    execSQL("insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100002','客乙',0,0)");
    execSQL("update jxc_khxx set kh_default=0");
    // With no default marked, the first active customer is taken; once 100001 is disabled as well,
    // the choice moves on to 100002.
    EXPECT_EQ(getDefaultKhSn(), "100001");
    execSQL("update jxc_khxx set kh_forbid=1 where kh_sn='100001'");
    EXPECT_EQ(getDefaultKhName(), "客乙");

    execSQL("update jxc_user set u_name='王五'");
    execSQL("insert into jxc_user (u_sn,u_name) values ('100002','赵六')");
    // Adding a second user does not move the default: the first one stays, now with its name
    // filled in.
    EXPECT_EQ(getDefaultUserSn(), "100001");
    EXPECT_EQ(getDefaultUserName(), "王五");

    execSQL("update jxc_ckxx set ck_default=0");
    execSQL("update jxc_ckxx set ck_default=1 where ck_sn='100002'");
    // The default mark beats the order of the rows; without a mark the first warehouse is used
    // again.
    EXPECT_EQ(getDefaultCkName(), "配件仓库");
    execSQL("update jxc_ckxx set ck_default=0");
    EXPECT_EQ(getDefaultCkName(), "主仓库");
}

TEST_F(Lookups, WarehouseListPutsTheDefaultFirstThenNewest) {
    execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100003','三号库',0,0)");
    // 100003 was inserted last, so it comes before 100002, but the default 100001 stays ahead of
    // both.
    Rows r = openListRows("jxc_ckxx", "", kWarehouseDefaultFirstOrder);
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.text(0, "ck_name"), "主仓库");
    EXPECT_EQ(r.text(1, "ck_name"), "三号库");
    EXPECT_EQ(r.text(2, "ck_name"), "配件仓库");

    execSQL("insert into jxc_user (u_sn,u_name,u_cg,u_xs,u_kc) values ('100002','采购员',1,0,0)");
    execSQL("insert into jxc_user (u_sn,u_name,u_cg,u_xs,u_kc) values ('100003','销售员',0,1,0)");
    r = openListRows("jxc_user", "where u_cg<>0 and u_name<>'' and u_name is not null", "id");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "u_sn"), "100002");
    // The order text also becomes part of the SQL, so a second statement inside it is refused with
    // DbError.
    EXPECT_THROW(openListRows("jxc_ckxx", "", "id; delete from jxc_ckxx"), DbError);
}

TEST_F(Lookups, LastRetailPriceIsTheLatestSalesLine) {
    EXPECT_EQ(getLastRetailPrice("26000007"), "");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl) values ('XS260101010001','26000007',620,1)");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl) values ('XS260101010002','26000007',612.5,1)");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl) values ('XS260101010002','27000006',99,1)");
    // The later of the two lines for this goods wins, 612.5 over 620. The still later line belongs
    // to other goods and must not be picked up.
    EXPECT_EQ(getLastRetailPrice("26000007"), "612.5");
}

TEST_F(Lookups, ImportCatalogueAndTillKeyCaptions) {
    EXPECT_EQ(getImportFieldId("商品条码", "jxc_goods"), "g_sptm");
    EXPECT_EQ(getImportFieldId("备注", "jxc_khxx"), "kh_note");
    // A caption is resolved within one table: the barcode caption exists for goods but not for
    // customers, which gives an empty text.
    EXPECT_EQ(getImportFieldId("商品条码", "jxc_khxx"), "");

    EXPECT_EQ(getPosKeyName("付款"), "=");       // 187
    EXPECT_EQ(getPosKeyName("挂单"), "F8");      // 119
    EXPECT_EQ(getPosKeyName("删除"), "Delete");  // 46
    EXPECT_EQ(getPosKeyName("会员"), "");        // no row
}

TEST_F(Lookups, PartnerListsHoldOnlyActiveRowsById) {
    execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100002','停用',0,1)");
    execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100003','在用',0,0)");
    const Rows g = openGhsList();
    ASSERT_EQ(g.count(), 2);
    EXPECT_EQ(g.text(0, "ghs_sn"), "100001");
    EXPECT_EQ(g.text(1, "ghs_sn"), "100003");

    execSQL("update jxc_khxx set kh_forbid=1");
    EXPECT_TRUE(openKhList().isEmpty());
}
