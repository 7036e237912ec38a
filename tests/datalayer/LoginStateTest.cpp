/*
 * Covers the shared login state: how parameter texts are read as on or off, how the backup
 * interval is worked out, and how loadSystemParams fills the state from the company, parameter and
 * backup tables. login() returns a reference to one object, so a load is checked by reading
 * login() afterwards. The flag tests need no database; the LoginStateLoad tests change rows by
 * SQL, load again and compare the resulting texts.
 */
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"

using namespace jxc;

namespace {
class LoginStateLoad : public test::DbTest {};
}  // namespace

// An empty text reads as on. After reset() a flag such as cs_kc is empty, so isOn answers true for
// it until a load has put "False" or "0" there.
TEST(LoginStateFlags, OffOnlyForZeroOrFalse) {
    struct Case {
        const char* text;
        bool on;
    } cases[] = {{"0", false}, {"False", false}, {"", true}, {"1", true}, {"True", true}, {"2", true}};
    for (const Case& c : cases) EXPECT_EQ(isOn(c.text), c.on) << c.text;
}

// Here an empty flag means off, the opposite of isOn, and zero or negative hours switch the backup
// off even when the flag is "1". The interval is then 0.
TEST(LoginStateFlags, AutomaticBackupNeedsTheFlagAndPositiveHours) {
    struct Case {
        const char* autoText;
        int hours;
        bool on;
        // Hours times 3,600,000: 2 hours give 7,200,000 ms. The 1000-hour case gives
        // 3,600,000,000, more than a signed 32-bit integer holds, so the product has to be formed
        // in 64 bits.
        qint64 ms;
    } cases[] = {
        {"1", 2, true, 7200000},  {"1", 0, false, 0}, {"1", -3, false, 0},
        {"False", 2, false, 0},   {"", 2, false, 0},  {"1", 1000, true, 3600000000LL},
    };
    for (const Case& c : cases) {
        LoginState s;
        s.back_auto = c.autoText;
        s.back_sj = c.hours;
        EXPECT_EQ(s.autoBackupOn(), c.on) << c.autoText << " " << c.hours;
        EXPECT_EQ(s.autoBackupIntervalMs(), c.ms) << c.autoText << " " << c.hours;
    }
}

TEST(LoginStateFlags, ResetStartsOver) {
    LoginState& s = login();
    s.reset();
    s.operatorName = "admin";
    s.cs_kc = "True";
    s.back_sj = 5;
    s.reset();
    EXPECT_TRUE(s.operatorName.isEmpty());
    EXPECT_TRUE(s.cs_kc.isEmpty());
    EXPECT_EQ(s.back_sj, 0);
}

TEST_F(LoginStateLoad, SeededDatabaseGivesCompanyAndParameterTexts) {
    login().reset();
    loadSystemParams();
    const LoginState& s = login();
    EXPECT_EQ(s.companyName, "Zorvek信息技术有限公司");
    EXPECT_EQ(s.companyShortName, "Zorvek公司");
    EXPECT_EQ(s.companyTele, "4005550100");
    EXPECT_EQ(s.companyAddress, "");
    EXPECT_EQ(s.cs_cgdj, "0");
    EXPECT_EQ(s.cs_kc, "True");
    EXPECT_EQ(s.cs_posdj, "False");
    EXPECT_EQ(s.cs_djzddysl, "1");
    EXPECT_EQ(s.cs_poshooktoday, "True");
    EXPECT_EQ(s.cs_zerocost, "True");
    // No backup row: nothing switched on.
    EXPECT_EQ(s.back_auto, "");
    EXPECT_EQ(s.back_exit, "");
    EXPECT_EQ(s.back_sj, 0);
    EXPECT_FALSE(s.autoBackupOn());
    EXPECT_FALSE(s.backupOnExit());
}

TEST_F(LoginStateLoad, ChangedParametersTakeEffectOnReload) {
    // The same stored number comes back in different forms: cs_posdj=1 reads as "True" and cs_kc=0
    // as "False", but cs_cbjs=1 stays "1" and cs_cgdj=2 stays "2". A null becomes an empty text.
    execSQL("update jxc_xtcs set cs_posdj=1, cs_kc=0, cs_cbjs=1, cs_posfkws=null, cs_cgdj=2");
    execSQL("update jxc_company set c_jc=?", {"新简称"});
    loadSystemParams();
    const LoginState& s = login();
    EXPECT_EQ(s.cs_posdj, "True");
    EXPECT_EQ(s.cs_kc, "False");
    EXPECT_FALSE(isOn(s.cs_kc));
    EXPECT_EQ(s.cs_cbjs, "1");
    EXPECT_EQ(s.cs_posfkws, "");
    EXPECT_EQ(s.cs_cgdj, "2");
    EXPECT_EQ(s.companyShortName, "新简称");
}

TEST_F(LoginStateLoad, WithoutParameterRowFlagsTakeTheSeedDefaults) {
    execSQL("delete from jxc_xtcs");
    execSQL("delete from jxc_company");
    // A name left from before the load has to disappear when there is no company row; otherwise
    // the old company would go on showing.
    login().companyName = "旧公司";
    loadSystemParams();
    const LoginState& s = login();
    EXPECT_EQ(s.companyName, "");
    // Price changes at the till stay refused, automatic printing off, stock control on.
    EXPECT_FALSE(isOn(s.cs_posdj));
    EXPECT_FALSE(isOn(s.cs_djzddy));
    EXPECT_FALSE(isOn(s.cs_xjyh));
    EXPECT_FALSE(isOn(s.cs_ysdh));
    EXPECT_TRUE(isOn(s.cs_kc));
    EXPECT_TRUE(isOn(s.cs_xgdj));
    EXPECT_TRUE(isOn(s.cs_poshooktoday));
    EXPECT_EQ(s.cs_cgdj, "0");
    EXPECT_EQ(s.cs_djzddysl, "1");
}

// A stored true becomes "1" but a stored false becomes "False", so the two backup flags mix two
// spellings. Null hours load as 0.
TEST_F(LoginStateLoad, BackupRowTurnsTrueIntoOne) {
    struct Case {
        bool autoOn, exitOn;
        QVariant hours;
        const char* autoText;
        const char* exitText;
        int sj;
    } cases[] = {
        {true, false, 2, "1", "False", 2},
        {false, true, QVariant(), "False", "1", 0},
    };
    for (const Case& c : cases) {
        execSQL("delete from jxc_backup");
        execSQL("insert into jxc_backup (back_auto,back_sj,back_path,back_exit) values (?,?,?,?)",
                {c.autoOn, c.hours, "/tmp", c.exitOn});
        loadSystemParams();
        EXPECT_EQ(login().back_auto, c.autoText);
        EXPECT_EQ(login().back_exit, c.exitText);
        EXPECT_EQ(login().back_sj, c.sj);
    }
}

TEST_F(LoginStateLoad, MissingTableRaisesTheDatabaseError) {
    // A missing row falls back to defaults, but a missing table is an error that reaches the
    // caller.
    dropTable("jxc_backup");
    EXPECT_THROW(loadSystemParams(), DbError);
}
