// Customers, suppliers, their types and regions, contact logs and the partner import.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "engine/masterdata/PartnerImport.h"
#include "engine/masterdata/PartnerService.h"
#include "datalayer/ExcelWriter.h"

#include <cmath>
#include <limits>

namespace jxc::test {
namespace {

// Calls the engine directly, without windows, and checks both the functions' answers and the rows
// they leave. Refusals are compared by their exact text, since that is what the dialogs show.
class PartnerServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Opening vouchers are dated by the program's clock, so a fixed day makes their date
        // comparable.
        Clock::setFixed(QDateTime(QDate(2026, 5, 2), QTime(9, 0)));
    }
    // A partner with enough filled in to recognise it later. With the default opening of 0 no
    // voucher is written; tests that need one pass an amount. The note also turns up in the
    // supplier's voucher.
    PartnerFields fields(const QString& name, double opening = 0) {
        PartnerFields f;
        f.name = name;
        f.lxr = QStringLiteral("李");
        f.tele = QStringLiteral("0755-1234");
        f.note = QStringLiteral("老客户");
        f.opening = opening;
        return f;
    }
    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
};

// Traces an opening payable of 1000 through the supplier row and its voucher, then checks what the
// voucher locks.
TEST_F(PartnerServiceTest, SupplierWithOpeningPayableWritesBalanceAndVoucherWholeOrNothing) {
    QString sn;
    // Both tables are named because addPartner writes to both: a balance without its voucher, or
    // the reverse, must never remain.
    expectWholeOrNothing({QStringLiteral("jxc_ghsxx"), QStringLiteral("jxc_ghsfk")},
                         [&] { sn = addPartner(PartnerKind::Supplier, fields(QStringLiteral("甲"), 1000)); });
    // The built-in supplier has 100001, so the first one added gets the next number.
    EXPECT_EQ(sn, QStringLiteral("100002"));
    // The payable of 1000 is stored twice with opposite signs: -1000 in ghs_lwje and 1000 in
    // ghs_lwje2. J is the first letter of 甲 in pinyin.
    EXPECT_EQ(value(QStringLiteral("select ghs_lwje||'|'||ghs_lwje2||'|'||ghs_pl||'|'||ghs_jm from jxc_ghsxx where ghs_sn=?"), {sn}),
              QStringLiteral("-1000|1000|0|J"));
    const Rows v = openSelect(QStringLiteral("select * from jxc_ghsfk where ghs_sn=?"), {sn});
    ASSERT_EQ(v.count(), 1);
    EXPECT_TRUE(v.text(0, QStringLiteral("gf_sn")).startsWith(QStringLiteral("GF")));
    EXPECT_EQ(v.text(0, QStringLiteral("gf_fkfs")), QStringLiteral("期初应付"));
    // The voucher carries the opening as a negative amount in gf_fkje and leaves gf_je at 0.
    EXPECT_EQ(v.number(0, QStringLiteral("gf_fkje")), -1000);
    EXPECT_EQ(v.number(0, QStringLiteral("gf_je")), 0);
    EXPECT_EQ(v.text(0, QStringLiteral("gf_fkrq")), QStringLiteral("2026-05-02"));
    EXPECT_EQ(v.text(0, QStringLiteral("u_sn")), QStringLiteral("100001"));
    EXPECT_EQ(v.text(0, QStringLiteral("gf_note")), QStringLiteral("老客户"));

    // Locked from now on: a modify keeps name and balance, the rest changes.
    EXPECT_TRUE(partnerLocked(PartnerKind::Supplier, sn));
    // Name and amount are both changed on purpose. The modify does not refuse them but passes over
    // them, and still takes the new telephone.
    PartnerFields f = fields(QStringLiteral("改名"), 5);
    f.tele = QStringLiteral("999");
    modifyPartner(PartnerKind::Supplier, sn, partnerRow(PartnerKind::Supplier, sn), f);
    const PartnerFields back = partnerFields(PartnerKind::Supplier, sn);
    EXPECT_EQ(back.name, QStringLiteral("甲"));
    // partnerFields turns the sign back: the row holds -1000 and the field reads 1000, the amount
    // as it was entered.
    EXPECT_EQ(back.opening, 1000);
    EXPECT_EQ(back.tele, QStringLiteral("999"));
    // A modify of a locked partner must not add a second opening voucher.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ghsfk")), 1);
}

// The customer's side of the opening amount. The signs differ from the supplier's: 500 owed by a
// customer is stored as +500 in the balance, while the voucher amount is negative for both kinds.
TEST_F(PartnerServiceTest, CustomerWithOpeningReceivableWritesBalanceAndVoucherWholeOrNothing) {
    QString sn;
    expectWholeOrNothing({QStringLiteral("jxc_khxx"), QStringLiteral("jxc_khfk")},
                         [&] { sn = addPartner(PartnerKind::Customer, fields(QStringLiteral("丙"), 500)); });
    EXPECT_EQ(value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {sn}), QStringLiteral("500"));
    const Rows v = openSelect(QStringLiteral("select * from jxc_khfk where kh_sn=?"), {sn});
    ASSERT_EQ(v.count(), 1);
    EXPECT_TRUE(v.text(0, QStringLiteral("kf_sn")).startsWith(QStringLiteral("KF")));
    EXPECT_EQ(v.text(0, QStringLiteral("kf_fkfs")), QStringLiteral("期初应收"));
    EXPECT_EQ(v.number(0, QStringLiteral("kf_fkje")), -500);
    EXPECT_EQ(v.number(0, QStringLiteral("kf_je")), 0);
    EXPECT_EQ(v.text(0, QStringLiteral("a_name")), QStringLiteral("admin"));
    EXPECT_TRUE(partnerLocked(PartnerKind::Customer, sn));
}

// The lock comes with the voucher and not with the saving: while the opening is 0, name and amount
// can still be changed, and the first amount given later writes the one voucher and locks the
// partner.
TEST_F(PartnerServiceTest, ZeroOpeningWritesNoVoucherUntilAModifyGivesOne) {
    const QString sn = addPartner(PartnerKind::Supplier, fields(QStringLiteral("乙")));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ghsfk")), 0);
    EXPECT_FALSE(partnerLocked(PartnerKind::Supplier, sn));
    // 300 given in a modify has the same effect as in an add: balance -300 and one voucher.
    modifyPartner(PartnerKind::Supplier, sn, partnerRow(PartnerKind::Supplier, sn),
                  fields(QStringLiteral("乙二"), 300));
    EXPECT_EQ(partnerFields(PartnerKind::Supplier, sn).name, QStringLiteral("乙二"));
    EXPECT_EQ(value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {sn}), QStringLiteral("-300"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ghsfk"), QStringLiteral("ghs_sn=?"), {sn}), 1);
    EXPECT_TRUE(partnerLocked(PartnerKind::Supplier, sn));
}

// The same rules for both kinds, with the texts and column names taken from partnerInfo so that
// one loop covers customers and suppliers.
TEST_F(PartnerServiceTest, RefusalsAndDefaults) {
    for (PartnerKind kind : {PartnerKind::Customer, PartnerKind::Supplier}) {
        const PartnerInfo& p = partnerInfo(kind);
        EXPECT_EQ(refusalOf([&] { addPartner(kind, fields(QStringLiteral("  "))); }), p.noName);
        PartnerFields d = fields(QStringLiteral("默认者"));
        d.isDefault = true;
        const QString sn = addPartner(kind, d);
        // Saving a partner as default must clear the mark on any other row of the table.
        EXPECT_EQ(rowCount(p.table, QStringLiteral("") + p.col("default") + QStringLiteral("<>0")), 1);
        // A disabled partner's name is taken too.
        setPartnerForbidden(kind, sn, partnerRow(kind, sn), true);
        // The blanks around the name are cut before it is compared; otherwise the padded name
        // would pass as a new one.
        EXPECT_EQ(refusalOf([&] { addPartner(kind, fields(QStringLiteral(" 默认者 "))); }), p.exists);
        // Nothing refers to the built-in partner yet, so the reason given is that it is built in.
        // With business on it the reason is another one, as DeleteGuardProbesEveryReferringTable
        // shows.
        EXPECT_EQ(refusalOf([&] { deletePartner(kind, kBuiltInPartnerSn, partnerRow(kind, kBuiltInPartnerSn)); }),
                  p.builtIn);
        // An opening amount goes into the balance and a voucher row: a program calling the engine
        // is held to the money range as the dialog is.
        const int partners = rowCount(p.table);
        // NaN needs its own case: it compares false with any bound, so a check written as "too
        // small or too large" would let it through. The other two lie beyond the range.
        for (double opening : {std::nan(""), std::numeric_limits<double>::infinity(), 1e20}) {
            // 新户 is a free name, so the amount is the only thing that can be refused here.
            EXPECT_EQ(refusalOf([&] { addPartner(kind, fields(QStringLiteral("新户"), opening)); }),
                      QStringLiteral("金额超出范围！"));
            // The name stays the partner's own, which leaves the amount as the only reason for a
            // refusal.
            EXPECT_EQ(refusalOf([&] {
                          modifyPartner(kind, sn, partnerRow(kind, sn), fields(QStringLiteral("默认者"), opening));
                      }),
                      QStringLiteral("金额超出范围！"));
        }
        // A refusal must come before the first write: no partner was added, and neither voucher
        // table has a row.
        EXPECT_EQ(rowCount(p.table), partners);
        EXPECT_EQ(rowCount(QStringLiteral("jxc_ghsfk")) + rowCount(QStringLiteral("jxc_khfk")), 0);
    }
}

TEST_F(PartnerServiceTest, DeleteGuardProbesEveryReferringTable) {
    // One row per table that can refer to a partner. Each insert has a single placeholder, which
    // takes the partner's number. A new table with kh_sn or ghs_sn needs a case here if it is to
    // block a delete.
    struct Case {
        PartnerKind kind;
        const char* insert;
    } cases[] = {
        {PartnerKind::Customer, "insert into jxc_posxsd (gl_djh,kh_sn) values ('P1',?)"},
        {PartnerKind::Customer, "insert into jxc_xsthd (gl_djh,kh_sn) values ('T1',?)"},
        {PartnerKind::Customer, "insert into jxc_wxd (gl_djh,kh_sn) values ('W1',?)"},
        {PartnerKind::Customer, "insert into jxc_khlx (lx_note,kh_sn) values ('x',?)"},
        {PartnerKind::Supplier, "insert into jxc_thd (gl_djh,ghs_sn) values ('T1',?)"},
        {PartnerKind::Supplier, "insert into jxc_ghsfk (gf_sn,ghs_sn) values ('GF1',?)"},
        {PartnerKind::Supplier, "insert into jxc_goods (g_sn,g_name,ghs_sn) values ('9','g',?)"},
    };
    for (const Case& c : cases) {
        const PartnerInfo& p = partnerInfo(c.kind);
        // The opening is 0, because a voucher of the partner's own would block the delete in every
        // case and hide what the inserted row does. The start of the statement makes the names
        // differ between cases.
        const QString sn = addPartner(c.kind, fields(QStringLiteral("用过") + QLatin1String(c.insert).left(20)));
        execSQL(QLatin1String(c.insert), {sn});
        EXPECT_EQ(refusalOf([&] { deletePartner(c.kind, sn, partnerRow(c.kind, sn)); }), p.inUse) << c.insert;
        // Cuts the table name out of the statement: split at blanks, "insert into jxc_wxd
        // (gl_djh,kh_sn) ..." has jxc_wxd as part 2, counted from 0.
        const QString table = QString::fromLatin1(c.insert).section(QLatin1Char(' '), 2, 2);
        // Takes away just the referring row, so the delete that follows shows that this row alone
        // was the obstacle. The column has the same name there as in the partner table.
        execSQL(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + p.sn() + QStringLiteral("=?"), {sn});
        // An empty text means that nothing was refused and the partner is gone.
        EXPECT_EQ(refusalOf([&] { deletePartner(c.kind, sn, partnerRow(c.kind, sn)); }), QString()) << c.insert;
        EXPECT_EQ(rowCount(p.table, QStringLiteral("") + p.sn() + QStringLiteral("=?"), {sn}), 0);
    }
    // Business on the built-in customer is said first.
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn) values ('X1','100001')"));
    // Both reasons to refuse hold here, which pins their order: use is checked before the built-in
    // rule.
    EXPECT_EQ(refusalOf([&] {
                  deletePartner(PartnerKind::Customer, kBuiltInPartnerSn,
                                partnerRow(PartnerKind::Customer, kBuiltInPartnerSn));
              }),
              partnerInfo(PartnerKind::Customer).inUse);
}

// The supplier has an opening of 800, and thus a balance and a voucher, to prove that neither goes
// over to the customer.
TEST_F(PartnerServiceTest, CopyMakesACustomerFromASupplierWithoutVoucher) {
    PartnerFields f = fields(QStringLiteral("丁"), 800);
    f.typeName = QStringLiteral("A级供货商");
    f.address = QStringLiteral("深圳");
    const QString ghs = addPartner(PartnerKind::Supplier, f);
    // The first argument is the kind to be made, the second the number of the partner copied from,
    // which is of the other kind.
    const QString kh = copyPartner(PartnerKind::Customer, ghs);
    const PartnerFields c = partnerFields(PartnerKind::Customer, kh);
    EXPECT_EQ(c.name, QStringLiteral("丁"));
    EXPECT_EQ(c.typeName, QStringLiteral("A级供货商"));
    EXPECT_EQ(c.address, QStringLiteral("深圳"));
    EXPECT_EQ(c.opening, 0);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_khfk")), 0);
    // The counter must hold 0; an empty value would read as an empty text here.
    EXPECT_EQ(value(QStringLiteral("select kh_pl from jxc_khxx where kh_sn=?"), {kh}), QStringLiteral("0"));
    // The first copy has taken the name, so a second one is refused like any other duplicate.
    EXPECT_EQ(refusalOf([&] { copyPartner(PartnerKind::Customer, ghs); }), QStringLiteral("客户已经存在！"));
}

// Names and search keys full of SQL and LIKE signs must be stored, compared and found as plain
// text.
TEST_F(PartnerServiceTest, HostileTextIsStoredAndFoundLiterally) {
    const QString hostile = QStringLiteral("O'Neil -- 50%_off");
    PartnerFields f = fields(hostile);
    f.address = QStringLiteral("x'); drop table jxc_khxx; --");
    const QString sn = addPartner(PartnerKind::Customer, f);
    // The decoy: 50%_ read as a pattern would match 50xXoff, as x fits % and X fits _. Only a
    // literal search tells the two names apart.
    addPartner(PartnerKind::Customer, fields(QStringLiteral("O'Neil -- 50xXoff")));
    EXPECT_EQ(partnerFields(PartnerKind::Customer, sn).name, hostile);
    EXPECT_EQ(partnerFields(PartnerKind::Customer, sn).address, f.address);
    EXPECT_EQ(refusalOf([&] { addPartner(PartnerKind::Customer, fields(hostile)); }), QStringLiteral("客户已经存在！"));
    // Runs a condition as the list would. params has to stay a reference: the callers build the
    // condition, which fills the list, in the same argument list, and C++ does not fix which
    // argument is evaluated first. A copy could be taken while the list is still empty.
    auto found = [&](const QString& cond, const QVariantList& params) {
        const Rows r = openSelect(QStringLiteral("select kh_sn from jxc_khxx where ") + cond + QStringLiteral(" order by id"), params);
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
        return out;
    };
    QVariantList params;
    EXPECT_EQ(found(partnerQuickCondition(PartnerKind::Customer, QStringLiteral("50%_"), &params), params), QStringList{sn});
    // Emptied before each new condition, so that values bound for the last one do not go along
    // with placeholders they do not belong to.
    params.clear();
    // The name part and the address part must both match, quote and dashes included. The two empty
    // fields in between add no condition.
    EXPECT_EQ(found(partnerSearchCondition(PartnerKind::Customer, QStringLiteral("'Neil --"), {}, {}, QStringLiteral("drop"),
                                           &params),
                    params),
              QStringList{sn});
    params.clear();
    // An empty key restricts nothing: the built-in customer and the two added here.
    EXPECT_EQ(found(partnerQuickCondition(PartnerKind::Customer, QString(), &params), params).size(), 3);
}

TEST_F(PartnerServiceTest, TypesAndRegionsInUseCannotBeDeleted) {
    // One customer holds both a region and a type, so a single row serves both refusals.
    PartnerFields f = fields(QStringLiteral("戊"));
    f.zoneName = QStringLiteral("其他区域");
    f.typeName = QStringLiteral("A级客户");
    addPartner(PartnerKind::Customer, f);
    // Entries are deleted by number, while the customer was given their names, so the numbers are
    // looked up first.
    const QString zoneSn = value(QStringLiteral("select z_sn from jxc_zone where z_name='其他区域'"));
    const QString typeSn = value(QStringLiteral("select kt_sn from jxc_khtype where kt_name='A级客户'"));
    EXPECT_EQ(refusalOf([&] {
                  deletePartnerListEntry(PartnerListKind::Zone, zoneSn, partnerListRow(PartnerListKind::Zone, zoneSn));
              }),
              QStringLiteral("该地区供货商在使用，不能删除！"));
    EXPECT_EQ(refusalOf([&] {
                  deletePartnerListEntry(PartnerListKind::CustomerType, typeSn,
                                         partnerListRow(PartnerListKind::CustomerType, typeSn));
              }),
              QStringLiteral("该类型客户在使用，不能删除！"));
    EXPECT_EQ(refusalOf([&] { addPartnerListEntry(PartnerListKind::Zone, QStringLiteral(" "), false); }), QStringLiteral("地区名称必须填写！"));

    // As with partners, a new default leaves exactly one marked region.
    const QString z = addPartnerListEntry(PartnerListKind::Zone, QStringLiteral("海外"), true);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_zone"), QStringLiteral("z_default<>0")), 1);
    // Renames the unused region. The checks that follow look for the new name, first present and
    // then gone, so the delete is known to hit the renamed entry.
    modifyPartnerListEntry(PartnerListKind::Zone, z, partnerListRow(PartnerListKind::Zone, z), QStringLiteral("港澳"),
                           false);
    EXPECT_TRUE(partnerListNames(PartnerListKind::Zone).contains(QStringLiteral("港澳")));
    deletePartnerListEntry(PartnerListKind::Zone, z, partnerListRow(PartnerListKind::Zone, z));
    EXPECT_FALSE(partnerListNames(PartnerListKind::Zone).contains(QStringLiteral("港澳")));
}

TEST_F(PartnerServiceTest, ContactLogs) {
    const QString ghs = addPartner(PartnerKind::Supplier, fields(QStringLiteral("甲")));
    // Logs need a staff member. The row is written by hand so that its number is known to the
    // calls below.
    execSQL(QStringLiteral("insert into jxc_user (u_sn,u_name,u_cg,u_xs,u_kc) values ('100002','王',1,1,1)"));
    // The staff number is valid here, so the blank note alone causes the refusal.
    EXPECT_EQ(refusalOf([&] { addContactLog(PartnerKind::Supplier, ghs, QStringLiteral("2026-05-02"), QStringLiteral("  "),
                                            QStringLiteral("100002")); }),
              contactText::kNoNote);
    // Now the note is filled in and the staff number is the one that does not do: 100001 stands in
    // opening vouchers but is not accepted for a contact log.
    EXPECT_EQ(refusalOf([&] { addContactLog(PartnerKind::Supplier, ghs, QStringLiteral("2026-05-02"), QStringLiteral("x"),
                                            QStringLiteral("100001")); }),
              contactText::kNoStaff);
    addContactLog(PartnerKind::Supplier, ghs, QStringLiteral("2026-05-02"), QStringLiteral("谈价格: 5%'"), QStringLiteral("100002"));
    EXPECT_EQ(value(QStringLiteral("select lx_rq||'|'||lx_note||'|'||u_sn||'|'||ghs_sn from jxc_ghslx")),
              QStringLiteral("2026-05-02|谈价格: 5%'|100002|") + ghs);
    // There is only one log, so the select without a condition gives its id.
    const int id = value(QStringLiteral("select id from jxc_ghslx")).toInt();
    modifyContactLog(PartnerKind::Supplier, id, QStringLiteral("2026-05-03"), QStringLiteral("再谈"), QStringLiteral("100002"));
    EXPECT_EQ(value(QStringLiteral("select lx_rq||'|'||lx_note from jxc_ghslx")), QStringLiteral("2026-05-03|再谈"));
}

// ---- import --------------------------------------------------------------------------------

class PartnerImportTest : public DbTest {
protected:
    // Writes the rows as an .xlsx in the test's home folder, titles first, and returns its path.
    // Empty strings leave their cell unwritten, so the import meets real gaps.
    QString workbook(const QString& name, const QList<QStringList>& rows) {
        const QString path = home() + QLatin1Char('/') + name + QStringLiteral(".xlsx");
        ExcelWriter w(path);
        w.addSheet(name);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) w.writeText(r, c, rows[r][c]);
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns one.
        EXPECT_TRUE(w.close()) << w.errorText().toStdString();
        return path;
    }
    // Reads the sheet and maps its titles to the fields of the table. This has to come before a
    // PartnerImport is used. The old mapping is cleared first because the new one is appended, and
    // fields of another workbook would otherwise stay in it.
    ImportSheet open(const QString& path, const QString& table) {
        ImportSheet s;
        EXPECT_TRUE(readImportSheet(path, &s));
        clearImportMapping();
        appendImportMapping(s, table);
        return s;
    }
    // One "name|status" text per preview row, in id order, so that the list can be compared with
    // the order of the sheet.
    QStringList statuses() {
        const Rows r = openSelect(QStringLiteral("select id_exceldata,id_status from jxc_importdata order by id"));
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0) + "|" + r.text(i, 1);
        return out;
    }
};

// Four data rows: the nameless one never reaches the preview, the last repeats the name of the
// first, and the type and region are not in the lists yet.
TEST_F(PartnerImportTest, SuppliersWithANewTypeWholeOrNothing) {
    const ImportSheet sheet = open(workbook(QStringLiteral("供货商"), {{"供货商名称", "联系人", "供货商类型", "所属地区"},
                                                                       {"甲", "李", "钢材类", "西北"},
                                                                       {"", "空", "", ""},
                                                                       {"乙", "王", "钢材类", ""},
                                                                       {"甲", "赵", "", ""}}),
                                   QStringLiteral("jxc_ghsxx"));
    PartnerImport import(PartnerKind::Supplier, sheet);
    EXPECT_EQ(import.buildPreview(true), 3);
    ImportSummary s;
    // The new type, the new region and the statuses in the preview belong to the same unit of work
    // as the suppliers. If the import fails midway, none of the four tables may keep a trace.
    expectWholeOrNothing({QStringLiteral("jxc_ghsxx"), QStringLiteral("jxc_ghstype"), QStringLiteral("jxc_zone"),
                          QStringLiteral("jxc_importdata")},
                         [&] { s = import.run(); });
    EXPECT_EQ(s.total, 3);
    EXPECT_EQ(s.success, 2);
    EXPECT_EQ(s.failed(), 1);
    // The second 甲 is refused because of the first, which this same run has just written; the
    // check therefore has to see the rows of the unfinished import.
    EXPECT_EQ(statuses(), (QStringList{"甲|导入成功", "乙|导入成功", "甲|导入失败,供货商已经存在!"}));
    // Two rows name the type, but it is created once.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name='钢材类'")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_zone"), QStringLiteral("z_name='西北'")), 1);
    // Counters and balances are 0, not empty.
    EXPECT_EQ(getFieldValue(QStringLiteral("select ghs_pl||'|'||ghs_lwje||'|'||ghs_lwje2||'|'||ghs_default||'|'||ghs_forbid||'|'||ghs_lxr "
                                           "from jxc_ghsxx where ghs_name='乙'")),
              QStringLiteral("0|0|0|0|0|王"));
}

TEST_F(PartnerImportTest, CustomersUntickedAndHostileNames) {
    const ImportSheet sheet = open(workbook(QStringLiteral("客户"), {{"客户名称", "联系电话"},
                                                                     {"O'Neil -- 50%", "1"},
                                                                     {"b_c", "2"},
                                                                     {"丙", "3"}}),
                                   QStringLiteral("jxc_khxx"));
    PartnerImport import(PartnerKind::Customer, sheet);
    EXPECT_EQ(import.buildPreview(true), 3);
    // Ticks are set by row id, so the id of the third row, 丙, is looked up by its position: offset
    // 2 skips two rows.
    setImportPreviewTick(getFieldValue(QStringLiteral("select id from jxc_importdata order by id limit 1 offset 2")).toInt(), false);
    const ImportSummary s = import.run();
    // An unticked row still belongs to the total but counts as cancelled, not as failed: 3 = 2 + 0
    // + 1.
    EXPECT_EQ(s.text(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入1条"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select kh_tele||'|'||kh_pl||'|'||kh_lwje from jxc_khxx where kh_name=?"),
                            {QStringLiteral("O'Neil -- 50%")}),
              QStringLiteral("1|0|0"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_khxx"), QStringLiteral("kh_name='丙'")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_khfk")), 0);
}

// Without a name column there is no row that could become a customer, so the preview stays empty
// although the sheet has one data row.
TEST_F(PartnerImportTest, SheetWithoutNameColumnHasNoPreview) {
    const ImportSheet sheet = open(workbook(QStringLiteral("客户"), {{"联系人"}, {"李"}}), QStringLiteral("jxc_khxx"));
    PartnerImport import(PartnerKind::Customer, sheet);
    EXPECT_EQ(import.buildPreview(true), 0);
}

}  // namespace
}  // namespace jxc::test
