// A master-data deletion deletes the record its list showed. Codes are drawn as the next free one, so
// once a record goes, the next add draws its code again: a row read before then names the new record
// by its code alone. Handed the row's id, each service refuses with the record's "…已不存在！" message and
// deletes nothing; handed the new record's own row, it deletes it.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/masterdata/ShopService.h"

#include <functional>

namespace jxc::test {
namespace {

class ShownRowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    }
};

// One kind of record: its table and code column, an add that draws a code (the name given), the
// deletion its list runs and the message a gone row gets.
struct Kind {
    const char* what;
    QString table, codeColumn;
    std::function<QString(const QString& name)> add;
    std::function<void(const QString& code, qint64 shownRow)> remove;
    QString gone;
    // What its dialogs change by the code and the row they were opened on (none: changed by id alone).
    QList<std::function<void(const QString& code, qint64 shownRow)>> changes = {};
};

QString addGoodsNamed(const QString& name) {
    // A goods code is typed (the dialog proposes the class's next one): the new goods takes the same.
    GoodsFields f;
    f.gcCid = 2;
    f.gcSn = QStringLiteral("1000");
    f.gcName = QStringLiteral("电脑");
    f.sn = QStringLiteral("10000077");
    f.name = name;
    f.dwName = QStringLiteral("台");
    return addGoods(f, 0, QStringLiteral("100001"));
}

QString addPartnerNamed(PartnerKind kind, const QString& name) {
    PartnerFields f;
    f.name = name;
    return addPartner(kind, f);
}

QString addWarehouseNamed(const QString& name) {
    WarehouseFields f;
    f.name = name;
    return addWarehouse(f);
}

QString addStaffNamed(const QString& name) {
    StaffFields f;
    f.name = name;
    return addStaff(f);
}

QString addAccountNamed(const QString& name) {
    AccountFields f;
    f.type = QStringLiteral("银行存款");
    f.name = name;
    return addAccount(f);
}

QList<Kind> kinds() {
    auto partner = [](PartnerKind k) {
        return Kind{k == PartnerKind::Customer ? "customer" : "supplier",
                    partnerInfo(k).table,
                    partnerInfo(k).sn(),
                    [k](const QString& n) { return addPartnerNamed(k, n); },
                    [k](const QString& c, qint64 r) { deletePartner(k, c, r); },
                    partnerInfo(k).gone,
                    {[k](const QString& c, qint64 r) {
                         PartnerFields f;
                         f.name = QStringLiteral("改过");
                         f.opening = 50;
                         modifyPartner(k, c, r, f);
                     },
                     [k](const QString& c, qint64 r) { setPartnerForbidden(k, c, r, true); }}};
    };
    auto partnerList = [](PartnerListKind k, const char* what) {
        return Kind{
            what,
            partnerListInfo(k).table,
            partnerListInfo(k).snColumn,
            [k](const QString& n) { return addPartnerListEntry(k, n, false); },
            [k](const QString& c, qint64 r) { deletePartnerListEntry(k, c, r); },
            partnerListInfo(k).gone,
            {[k](const QString& c, qint64 r) { modifyPartnerListEntry(k, c, r, QStringLiteral("改过"), true); }}};
    };
    auto entry = [](ListFamily f, const char* what) {
        return Kind{what,
                    listFamily(f).table,
                    listFamily(f).codeColumn,
                    [f](const QString& n) { return addListEntry(f, n); },
                    [f](const QString& c, qint64 r) { deleteListEntry(f, c, r); },
                    listFamily(f).gone};
    };
    return {
        {"goods", QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), addGoodsNamed,
         [](const QString& c, qint64 r) { deleteGoods(c, r); }, QStringLiteral("该商品已不存在！")},
        partner(PartnerKind::Customer),
        partner(PartnerKind::Supplier),
        partnerList(PartnerListKind::CustomerType, "customer type"),
        partnerList(PartnerListKind::SupplierType, "supplier type"),
        partnerList(PartnerListKind::Zone, "zone"),
        entry(ListFamily::Unit, "unit"),
        entry(ListFamily::Colour, "colour"),
        entry(ListFamily::Model, "model"),
        {"warehouse",
         QStringLiteral("jxc_ckxx"),
         QStringLiteral("ck_sn"),
         addWarehouseNamed,
         [](const QString& c, qint64 r) { deleteWarehouse(c, r); },
         QStringLiteral("该仓库已不存在！"),
         {[](const QString& c, qint64 r) {
             WarehouseFields f;
             f.name = QStringLiteral("改过");
             f.isDefault = true;
             modifyWarehouse(c, r, f);
         }}},
        {"staff",
         QStringLiteral("jxc_user"),
         QStringLiteral("u_sn"),
         addStaffNamed,
         [](const QString& c, qint64 r) { deleteStaff(c, r); },
         QStringLiteral("该员工已不存在！"),
         {[](const QString& c, qint64 r) {
             StaffFields f;
             f.name = QStringLiteral("改过");
             modifyStaff(c, r, f);
         }}},
        {"payment method", QStringLiteral("jxc_fkfs"), QStringLiteral("fk_sn"), addPaymentMethod,
         [](const QString& c, qint64 r) { deletePaymentMethod(c, r); }, QStringLiteral("该付款方式已不存在！")},
        {"remark",
         QStringLiteral("jxc_djbz"),
         QStringLiteral("dj_sn"),
         addRemark,
         [](const QString& c, qint64 r) { deleteRemark(c, r); },
         QStringLiteral("该备注信息已不存在！"),
         {[](const QString& c, qint64 r) { modifyRemark(c, r, QStringLiteral("改过")); }}},
        {"account",
         QStringLiteral("jxc_yhzh"),
         QStringLiteral("yh_sn"),
         addAccountNamed,
         [](const QString& c, qint64 r) { deleteAccount(c, r); },
         QStringLiteral("该银行账户已不存在！"),
         {[](const QString& c, qint64 r) {
              AccountFields f;
              f.type = QStringLiteral("现金");
              f.name = QStringLiteral("改过");
              f.balance = 80;
              modifyAccount(c, r, f);
          },
          [](const QString& c, qint64 r) { setAccountOpeningBalance(c, r, 90); }}},
    };
}

TEST_F(ShownRowTest, ADeletionRefusesARowWhoseCodeNamesAnotherRecordByNow) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.what);
        const QString& table = k.table;
        const QString& column = k.codeColumn;
        const QString idsOf = QStringLiteral("select group_concat(id) from ") + table + QStringLiteral(" where ") +
                              column + QStringLiteral("=?");
        const QString code = k.add(QStringLiteral("旧记录"));
        const qint64 shown = rowOf(table, column, code);
        ASSERT_GT(shown, 0);
        // Another program deletes it, and its next add draws the code again.
        k.remove(code, shown);
        EXPECT_EQ(refusalOf([&] { k.remove(code, shown); }), k.gone) << "a row gone with nothing in its place";
        ASSERT_EQ(k.add(QStringLiteral("新记录")), code);
        const qint64 added = rowOf(table, column, code);
        ASSERT_NE(added, shown);

        const int before = rowCount(table);
        EXPECT_EQ(refusalOf([&] { k.remove(code, shown); }), k.gone);
        EXPECT_EQ(rowCount(table), before);
        EXPECT_EQ(getFieldValue(idsOf, {code}), QString::number(added));
        // A row that names the code no longer (the list showed another record with that id) is refused too.
        EXPECT_EQ(refusalOf([&] { k.remove(QStringLiteral("99999999"), added); }), k.gone);
        // The new record's own row goes.
        EXPECT_EQ(refusalOf([&] { k.remove(code, added); }), QString());
        EXPECT_EQ(getFieldValue(idsOf, {code}), QString());
    }
}

// Every column of row `id` of `table`, as one text.
QString rowText(const QString& table, qint64 id) {
    const Rows r = openSelect(QStringLiteral("select * from ") + table + QStringLiteral(" where id=?"), {id});
    QStringList cells;
    for (int c = 0; r.count() == 1 && c < r.columns().count(); ++c) cells << r.text(0, c);
    return cells.join(QLatin1Char('|'));
}

TEST_F(ShownRowTest, AChangeRefusesARowWhoseCodeNamesAnotherRecordByNow) {
    for (const Kind& k : kinds()) {
        for (int i = 0; i < k.changes.count(); ++i) {
            SCOPED_TRACE(std::string(k.what) + " change " + std::to_string(i));
            const auto& change = k.changes[i];
            const QString code = k.add(QStringLiteral("旧记录"));
            const qint64 shown = rowOf(k.table, k.codeColumn, code);
            k.remove(code, shown);
            ASSERT_EQ(k.add(QStringLiteral("新记录")), code);
            const qint64 added = rowOf(k.table, k.codeColumn, code);
            const QString before = rowText(k.table, added);
            const QString voucherRows =
                QString::number(rowCount(QStringLiteral("jxc_khfk")) + rowCount(QStringLiteral("jxc_ghsfk")));

            EXPECT_EQ(refusalOf([&] { change(code, shown); }), k.gone);
            EXPECT_EQ(rowText(k.table, added), before);
            EXPECT_EQ(QString::number(rowCount(QStringLiteral("jxc_khfk")) + rowCount(QStringLiteral("jxc_ghsfk"))),
                      voucherRows);
            // Opened on the new record's own row, the change is made.
            EXPECT_EQ(refusalOf([&] { change(code, added); }), QString());
            EXPECT_NE(rowText(k.table, added), before);
            // Gone for the next change, whatever the change left naming it.
            execSQL(QStringLiteral("delete from ") + k.table + QStringLiteral(" where id=?"), {added});
            execSQL(QStringLiteral("delete from jxc_khfk where kh_sn=?"), {code});
            execSQL(QStringLiteral("delete from jxc_ghsfk where ghs_sn=?"), {code});
        }
    }
}

}  // namespace
}  // namespace jxc::test
