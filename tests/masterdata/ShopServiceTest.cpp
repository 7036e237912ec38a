// Warehouses, staff, payment methods, document remarks and cash and bank accounts.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "engine/masterdata/ShopService.h"

namespace jxc::test {
namespace {

// Calls the shop service functions directly on a test database and reads the tables back with SQL.
// An add takes a filled fields struct and returns the new row's number; a modify or delete takes
// that number together with the row as rowOf has just read it. Rejected calls go through
// refusalOf, which yields the text to compare with the service's constants, while
// expectWholeOrNothing wraps writes that must happen completely or not at all. Each test makes
// most of its own rows but also leans on built-in ones such as warehouses 100001 and 100002.
class ShopServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The month row checked in the first test takes its 2026-05 from this date; with the real
        // clock that expectation would fail in another month.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    }
    // Returns a single field as text. The tests join several columns with '|' in the SQL so that
    // one comparison covers them all; a null in one of them would make the whole joined value
    // null.
    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
    // params has to stay a reference. Callers fill the list inside the cond argument of the same
    // call, and the order in which arguments are evaluated is not fixed, so a by-value parameter
    // could be copied while still empty. Table, column and condition are pasted into the
    // statement; only the values are bound.
    QStringList found(const QString& table, const QString& snColumn, const QString& cond, const QVariantList& params) {
        const Rows r = openSelect(QStringLiteral("select ") + snColumn + QStringLiteral(" from ") + table +
                                      QStringLiteral(" where ") + cond + QStringLiteral(" order by id"),
                                  params);
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
        return out;
    }
};

TEST_F(ShopServiceTest, WarehouseAddedMidMonthGetsItsMonthRow) {
    WarehouseFields f;
    // The spaces around the name must not reach the table: the row is later expected to hold 三号仓库
    // alone.
    f.name = QStringLiteral(" 三号仓库 ");
    f.pos = true;
    QString sn;
    // Both tables are watched because one add writes the warehouse and its month row; a failure
    // between the two must leave neither behind.
    expectWholeOrNothing({QStringLiteral("jxc_ckxx"), QStringLiteral("jxc_kcjs")}, [&] { sn = addWarehouse(f); });
    EXPECT_EQ(sn, QStringLiteral("100003"));
    // The month comes from the fixed clock and the figures start at 0, giving 2026-05|0|0|0|0.
    EXPECT_EQ(value(QStringLiteral("select js_rq||'|'||js_sl||'|'||js_zje||'|'||js_xssl||'|'||js_cgje from jxc_kcjs where ck_sn=?"), {sn}),
              QStringLiteral("2026-05|0|0|0|0"));
    // The second part holds the pinyin initials: san hao cang ku gives SHCK.
    EXPECT_EQ(value(QStringLiteral("select ck_name||'|'||ck_jm from jxc_ckxx where ck_sn=?"), {sn}), QStringLiteral("三号仓库|SHCK"));
    // group_concat lists each flagged warehouse, so a result equal to one number also proves that
    // no other one carries the flag.
    EXPECT_EQ(value(QStringLiteral("select group_concat(ck_sn) from jxc_ckxx where ck_pos<>0")), sn);

    // Modifying another with the flag moves it; two warehouses may share a name.
    WarehouseFields g = warehouseFields(QStringLiteral("100002"));
    g.pos = true;
    g.name = QStringLiteral("三号仓库");
    modifyWarehouse(QStringLiteral("100002"),
                    rowOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), QStringLiteral("100002")), g);
    // The flag has left 100003 although only 100002 was modified.
    EXPECT_EQ(value(QStringLiteral("select group_concat(ck_sn) from jxc_ckxx where ck_pos<>0")), QStringLiteral("100002"));
    EXPECT_EQ(refusalOf([&] { addWarehouse(WarehouseFields{}); }), warehouseText::kNoName);
}

TEST_F(ShopServiceTest, WarehouseDeleteGuards) {
    // The two built-in warehouses are refused by their number, before this test has added any
    // stock or transfer.
    EXPECT_EQ(refusalOf([&] {
                  deleteWarehouse(QStringLiteral("100001"),
                                  rowOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), QStringLiteral("100001")));
              }),
              warehouseText::kBuiltIn);
    EXPECT_EQ(refusalOf([&] {
                  deleteWarehouse(QStringLiteral("100002"),
                                  rowOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), QStringLiteral("100002")));
              }),
              warehouseText::kBuiltIn);
    WarehouseFields f;
    f.name = QStringLiteral("临时");
    const QString a = addWarehouse(f);
    // The quantity is 0 on purpose: the mere presence of a stock row is enough to block the
    // delete.
    execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('1',?,0)"), {a});
    EXPECT_EQ(refusalOf([&] { deleteWarehouse(a, rowOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), a)); }),
              warehouseText::kHasGoods);
    const QString b = addWarehouse(f);
    // The new warehouse appears only on the receiving side of the transfer, so the guard has to
    // look at ck_in and not just at ck_out.
    execSQL(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in) values ('DB1','100001',?)"), {b});
    EXPECT_EQ(refusalOf([&] { deleteWarehouse(b, rowOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), b)); }),
              warehouseText::kInUse);
    // With neither stock nor transfers the same delete goes through, which shows the two refusals
    // above came from the inserted rows.
    const QString c = addWarehouse(f);
    deleteWarehouse(c, rowOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), c));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn=?"), {c}), 0);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_kcjs"), QStringLiteral("ck_sn=?"), {c}), 1);  // month rows stay
}

TEST_F(ShopServiceTest, WarehouseSearchIsLiteral) {
    WarehouseFields f;
    f.name = QStringLiteral("A_B%仓");
    const QString hit = addWarehouse(f);
    f.name = QStringLiteral("AxBy仓");
    addWarehouse(f);
    QVariantList p;
    // Read as wildcards, _B% would also find AxBy仓, with x standing for the underscore. Only the
    // name holding these very characters may match.
    EXPECT_EQ(found(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), warehouseQuickCondition(QStringLiteral("_B%"), &p), p),
              QStringList{hit});
    // Emptied so that no value bound for the first condition is left over for the second.
    p.clear();
    // As a wildcard, A_ would match the Ax of the other name as well.
    EXPECT_EQ(found(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"),
                    warehouseSearchCondition(QStringLiteral("A_"), {}, {}, {}, &p), p),
              QStringList{hit});
}

TEST_F(ShopServiceTest, StaffNamesCountersAndCommission) {
    StaffFields f;
    f.name = QStringLiteral("王五");
    // The percent sign is dropped on saving: 5% is stored as 5.
    f.commission = QStringLiteral("5%");
    f.cg = false;
    const QString sn = addStaff(f);
    // Expected 5|0|1|0|WW: the commission, the purchase flag switched off above, the sales flag
    // left at its default, a counter at 0 and the initials of wang wu.
    EXPECT_EQ(value(QStringLiteral("select u_tc||'|'||u_cg||'|'||u_xs||'|'||u_cgpl||'|'||u_jm from jxc_user where u_sn=?"), {sn}),
              QStringLiteral("5|0|1|0|WW"));
    EXPECT_EQ(refusalOf([&] { addStaff(f); }), staffText::kNameTaken);
    f.name = QString();
    EXPECT_EQ(refusalOf([&] { addStaff(f); }), staffText::kNoName);

    // A modify keeps its own name and the counters postings gave it.
    execSQL(QStringLiteral("update jxc_user set u_cgpl=3,u_xspl=7 where u_sn=?"), {sn});
    // The fields are read after the counters were set by SQL, and only the duty is changed.
    // Finding 3 and 7 afterwards shows that the modify does not write them back to 0.
    StaffFields m = staffFields(sn);
    m.duty = QStringLiteral("店长");
    modifyStaff(sn, rowOf(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), sn), m);
    EXPECT_EQ(value(QStringLiteral("select u_duty||'|'||u_cgpl||'|'||u_xspl from jxc_user where u_sn=?"), {sn}),
              QStringLiteral("店长|3|7"));

    // The pickers list named staff with the duty only.
    const auto sales = staffWithDuty(StaffDuty::Sales);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales.first().second, QStringLiteral("王五"));
    // The only person added has the purchase flag off, so this list is empty while the sales list
    // holds one name.
    EXPECT_TRUE(staffWithDuty(StaffDuty::Purchase).isEmpty());
}

TEST_F(ShopServiceTest, StaffDeleteGuardProbesEveryReferringTable) {
    // Four of the tables refer to staff by number and two by name, so the guard has to check both.
    // The placeholder in each statement tells which one it needs.
    const char* cases[] = {
        "insert into jxc_lsxsd (gl_djh,u_sn) values ('X1',:sn)",
        "insert into jxc_thd (gl_djh,u_sn) values ('T1',:sn)",
        "insert into jxc_kcdbd (gl_djh,u_sn) values ('D1',:sn)",
        "insert into jxc_ywyrz (rz_note,u_sn) values ('n',:sn)",
        "insert into jxc_xjyh (xj_rq,u_name) values ('2026-05-01',:name)",
        "insert into jxc_zcmx (zc_rq,u_name) values ('2026-05-01',:name)",
    };
    int i = 0;
    for (const char* c : cases) {
        StaffFields f;
        // Staff names must be unique, hence the running number: 员工1, 员工2 and so on.
        f.name = QStringLiteral("员工%1").arg(++i);
        const QString sn = addStaff(f);
        const QString sql = QString::fromLatin1(c);
        QVariantMap params;
        // Only the placeholder present in the statement is bound.
        if (sql.contains(QStringLiteral(":sn"))) params.insert(QStringLiteral(":sn"), sn);
        else params.insert(QStringLiteral(":name"), f.name);
        execSQL(sql, params);
        // Each round has its own person with a single referring row, so a refusal can come from no
        // other table; the statement is printed if it is missing.
        EXPECT_EQ(refusalOf([&] { deleteStaff(sn, rowOf(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), sn)); }),
                  staffText::kInUse)
            << c;
    }
    StaffFields f;
    f.name = QStringLiteral("闲人");
    // Someone no row refers to can be deleted, which shows the guard does not refuse everyone.
    const QString idle = addStaff(f);
    deleteStaff(idle, rowOf(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), idle));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_user"), QStringLiteral("u_sn=?"), {idle}), 0);
    // Staff 100001 is refused although this test inserts nothing that names it.
    EXPECT_EQ(refusalOf([&] {
                  deleteStaff(QStringLiteral("100001"),
                              rowOf(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), QStringLiteral("100001")));
              }),
              staffText::kInUse);
}

TEST_F(ShopServiceTest, StaffSearchMatchesAnyFilledText) {
    StaffFields a;
    a.name = QStringLiteral("张_三");
    a.tele = QStringLiteral("111");
    const QString sa = addStaff(a);
    StaffFields b;
    b.name = QStringLiteral("李四");
    b.tele = QStringLiteral("222");
    const QString sb = addStaff(b);
    StaffFields c;
    c.name = QStringLiteral("张X三");
    addStaff(c);
    QVariantList p;
    // The filled texts are joined by "or": the underscore finds the first person by name, 222
    // finds the second by telephone. 张X三 has neither and would appear only if the underscore acted
    // as a wildcard. The result follows the order of id.
    EXPECT_EQ(found(QStringLiteral("jxc_user"), QStringLiteral("u_sn"),
                    staffSearchCondition(QStringLiteral("_"), {}, QStringLiteral("222"), {}, &p), p),
              (QStringList{sa, sb}));
}

TEST_F(ShopServiceTest, PaymentMethodsAndRemarks) {
    // A name of blanks counts as empty.
    EXPECT_EQ(refusalOf([&] { addPaymentMethod(QStringLiteral(" ")); }), paymentText::kNoName);
    addPaymentMethod(QStringLiteral("支付宝"));
    addPaymentMethod(QStringLiteral("支付宝"));  // two methods may share a name
    EXPECT_EQ(paymentMethodNames(), (QStringList{"现金", "银行转帐", "支付宝", "支付宝"}));
    // 100001 is 现金, the first of the list, so 银行转帐 moves up once it is gone.
    deletePaymentMethod(QStringLiteral("100001"),
                        rowOf(QStringLiteral("jxc_fkfs"), QStringLiteral("fk_sn"), QStringLiteral("100001")));
    EXPECT_EQ(paymentMethodNames().first(), QStringLiteral("银行转帐"));

    EXPECT_EQ(refusalOf([&] { addRemark(QStringLiteral("  ")); }), remarkText::kNoText);
    // The quote and dashes have a meaning in SQL; the duplicate check and the read-back at the end
    // must treat them as plain text. Unlike payment methods, remarks may not repeat.
    const QString r = addRemark(QStringLiteral("货到付款'; --"));
    EXPECT_EQ(refusalOf([&] { addRemark(QStringLiteral("货到付款'; --")); }), remarkText::kTaken);
    modifyRemark(r, rowOf(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"), r),
                 QStringLiteral("货到付款'; --"));  // unchanged is accepted
    const QString r2 = addRemark(QStringLiteral("月结"));
    // Renaming to a text that another remark holds is refused just as adding it would be.
    EXPECT_EQ(refusalOf([&] {
                  modifyRemark(r2, rowOf(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"), r2),
                               QStringLiteral("货到付款'; --"));
              }),
              remarkText::kTaken);
    deleteRemark(r2, rowOf(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"), r2));
    EXPECT_EQ(value(QStringLiteral("select group_concat(dj_name) from jxc_djbz")), QStringLiteral("货到付款'; --"));
}

TEST_F(ShopServiceTest, AccountsWithJournalKeepNameAndBalance) {
    AccountFields f;
    f.type = QStringLiteral("银行存款");
    f.name = QStringLiteral("备用账户");
    const QString sn = addAccount(f);
    EXPECT_EQ(value(QStringLiteral("select yh_type||'|'||yh_name from jxc_yhzh where yh_sn=?"), {sn}), QStringLiteral("银行存款|备用账户"));
    EXPECT_EQ(refusalOf([&] { addAccount(f); }), accountText::kNameTaken);
    f.name.clear();
    EXPECT_EQ(refusalOf([&] { addAccount(f); }), accountText::kNoName);
    // With a name filled in again, the missing type is the only reason left to refuse.
    f.name = QStringLiteral("x");
    f.type.clear();
    EXPECT_EQ(refusalOf([&] { addAccount(f); }), accountText::kNoType);

    // Opening amount replaces the balance, whole or nothing.
    execSQL(QStringLiteral("update jxc_yhzh set yh_zje=77 where yh_sn=?"), {sn});
    // The balance is 77 beforehand, so ending at 500 rather than 577 shows that the amount
    // replaces and does not add. rowOf stands inside the lambda so that each run passes the row as
    // it is then.
    expectWholeOrNothing({QStringLiteral("jxc_yhzh")}, [&] {
        setAccountOpeningBalance(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn), 500);
    });
    EXPECT_EQ(accountFields(sn).balance, 500);

    // One journal row: no opening amount, no rename, no new balance, no delete; the rest changes.
    execSQL(QStringLiteral("insert into jxc_xjyh (xj_rq,xj_kmmc,xj_je) values ('2026-05-01','备用账户',10)"));
    // The journal row refers to the account by its name, not its number; from here on the account
    // counts as used.
    EXPECT_EQ(refusalOf([&] {
                  setAccountOpeningBalance(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn), 1);
              }),
              accountText::kHasJournal);
    AccountFields m = accountFields(sn);
    m.name = QStringLiteral("新名");
    EXPECT_EQ(refusalOf([&] { modifyAccount(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn), m); }),
              accountText::kUsedNoRename);
    // Read afresh so that the name refused above is not carried along and the balance is the only
    // difference.
    m = accountFields(sn);
    m.balance = 1;
    EXPECT_EQ(refusalOf([&] { modifyAccount(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn), m); }),
              accountText::kUsedNoBalance);
    m = accountFields(sn);
    m.note = QStringLiteral("说明");
    modifyAccount(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn), m);
    EXPECT_EQ(accountFields(sn).note, QStringLiteral("说明"));
    EXPECT_EQ(refusalOf([&] { deleteAccount(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn)); }),
              accountText::kUsedNoDelete);
    // Neither the refused changes nor the accepted note has touched the amount.
    EXPECT_EQ(accountFields(sn).balance, 500);

    // The cash account: an opening amount while it has no journal, never modified nor deleted.
    const QString cash = value(QStringLiteral("select yh_sn from jxc_yhzh where yh_name='现金'"));
    setAccountOpeningBalance(cash, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), cash), 300);
    EXPECT_EQ(accountFields(cash).balance, 300);
    // The fields are passed back unchanged and still refused: for cash the modify itself is
    // barred, whatever it contains.
    EXPECT_EQ(refusalOf([&] {
                  modifyAccount(cash, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), cash),
                                accountFields(cash));
              }),
              accountText::kCashNoModify);
    EXPECT_EQ(refusalOf([&] { deleteAccount(cash, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), cash)); }),
              accountText::kCashNoDelete);
    // An unused account goes.
    deleteAccount(value(QStringLiteral("select yh_sn from jxc_yhzh where yh_name='建行帐号'")),
                  rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"),
                        value(QStringLiteral("select yh_sn from jxc_yhzh where yh_name='建行帐号'"))));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name='建行帐号'")), 0);
}

}  // namespace
}  // namespace jxc::test
