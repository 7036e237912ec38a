// The customer pages find a period's documents by a part of their number among the period's
// sales and returns only; the rows they list must be exactly those of the plain definition: the
// period's ledger rows whose customer's name or short code (returns: also code) contains the key,
// or whose sale or return number contains it.
#include "accounts/AccountsFixture.h"
#include "common/Drafts.h"
#include "datalayer/Db.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/SalePosting.h"

using namespace jxc;
using namespace jxc::acct;

namespace {

// Two customers with sales and returns on the days around May 2026 and on its first and last
// day, posted for real, and till documents as the till writes them: the header dated by the day,
// its ledger rows by the time of posting, which may already be the next day.
class CustomerRows : public test::AccountsTest {
public:
    // Numbers, header days and ledger times are chosen to disagree on purpose. A query that took
    // the period from the number or from the header's day would list other rows than one that goes
    // by the ledger's gl_kdrq.
    void SetUp() override {
        AccountsTest::SetUp();
        // Its name holds a part of every sale number.
        execSQL(
            "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_forbid,kh_pl,kh_default) "
            "values ('100077','批发XS26部','pfbu',0,0,0,0)");
        const QString a = shop.customer, b = "100077";
        // One sale lies a day before May and one a day after it, so a period bound that is off by
        // a day changes the rows listed.
        sale("XS260430000001", a, "2026-04-30");
        sale("XS260501000001", a, "2026-05-01");
        sale("XS260501000002", b, "2026-05-01");
        sale("XS260531000001", a, "2026-05-31");
        sale("XS260531000002", b, "2026-05-31");
        sale("XS260601000001", a, "2026-06-01");
        customerReturn("XT260501000001", a, "2026-05-01");
        customerReturn("XT260531000001", b, "2026-05-31");
        customerReturn("XT260601000001", a, "2026-06-01");
        // The header belongs to April but its ledger row falls five seconds into May, so a May
        // listing must hold it. XS260531000098 below is the reverse: a May header whose row
        // belongs to June.
        tillDocument("jxc_lsxsd", "ls_xsrq", "xs", "XS260430000099", a, "2026-04-30", "2026-05-01 00:00:05");
        tillDocument("jxc_lsxsd", "ls_xsrq", "xs", "XS260531000099", a, "2026-05-31", "2026-05-31 23:59:30");
        tillDocument("jxc_lsxsd", "ls_xsrq", "xs", "XS260531000098", b, "2026-05-31", "2026-06-01 00:00:02");
        tillDocument("jxc_xsthd", "th_xsrq", "xt", "XT260430000099", a, "2026-04-30", "2026-05-01 00:00:01");
    }

    // Posts two lines, so each such sale gives two ledger rows. They come to 50 x 2 + 125 x 1 =
    // 225, which is the amount received; change the lines and `received` together.
    void sale(const QString& number, const QString& customer, const QString& date) {
        DocumentDraft draft = test::draftNumbered(number);
        draft.add(test::draftLine(shop.goodsMouse, 50, 2));
        draft.add(test::draftLine(shop.goodsCase, 125, 1));
        SaleHeader s;
        s.customerSn = customer;
        s.warehouseSn = shop.mainWarehouse;
        s.staffSn = shop.staff;
        s.date = date;
        s.received = 225;
        s.account = "现金";
        postSale(draft, s, login());
    }
    // The line goes straight into the return's line table first, and the draft then takes up the
    // same number. Its total of 50 equals `paid`.
    void customerReturn(const QString& number, const QString& customer, const QString& date) {
        execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,50,1,50,'admin')",
                {number, shop.goodsMouse});
        CustomerReturn r;
        r.customerSn = customer;
        r.warehouseSn = shop.mainWarehouse;
        r.staffSn = shop.staff;
        r.date = date;
        r.paid = 50;
        r.account = "现金";
        DocumentDraft draft = test::draftNumbered(number);
        postCustomerReturn(draft, r, login());
    }
    void tillDocument(const char* header, const char* date, const char* flag, const QString& number,
                      const QString& customer, const QString& day, const QString& posted) {
        // Table and column names cannot be bound as values, so they are spliced into the text. The
        // third one follows from the header table: ls_qk for sales, th_qk for returns.
        execSQL(QString("insert into %1 (gl_djh,kh_sn,ck_sn,%2,u_sn,a_name,%3) values (?,?,?,?,?,'admin',0)")
                    .arg(header, date, QString(header) == "jxc_lsxsd" ? "ls_qk" : "th_qk"),
                {number, customer, shop.mainWarehouse, day, shop.staff});
        // A return's row carries quantity, amount and profit below zero (-1, -50, -20) while the
        // price stays 50, so that summing sales and returns together nets them.
        const double sign = QString(flag) == "xs" ? 1 : -1;
        // gl_kdrq takes the time of posting, not `day`. The customer goes into ghs_sn and ghs_name
        // stays empty, so a search by name has to go through jxc_khxx.
        execSQL(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,ck_sn,ghs_sn,"
            "ghs_name,a_name) values (?,?,?,?,'罗技鼠标',50,?,?,?,?,?,'','admin')",
            {flag, number, posted, shop.goodsMouse, sign, 50 * sign, 20 * sign, shop.mainWarehouse, customer});
    }

    // The ids of the rows by the plain definition, in entry order.
    static QStringList ids(const Rows& rows) {
        // The order of the rows is kept, so comparing two lists also catches a wrong order or a
        // row doubled by a join.
        QStringList out;
        for (int i = 0; i < rows.count(); ++i) out << rows.text(i, "id");
        return out;
    }
    static QStringList sums(const Rows& rows) {
        QStringList out;
        for (int i = 0; i < rows.count(); ++i)
            out << rows.text(i, "g_sn") + ":" + rows.text(i, "sl") + ":" + rows.text(i, "zje");
        // The grouped queries promise no order, so both sides are sorted before they are compared.
        out.sort();
        return out;
    }
    // An empty key is found in every text, and coalesce makes a null one a text too, so "" matches
    // every customer. `codes` adds the customer's code to the fields searched.
    static const char* customerMatch(bool codes) {
        return codes ? "l.ghs_sn in (select kh_sn from jxc_khxx where instr(coalesce(kh_name,''),:k)>0 or "
                       "instr(coalesce(kh_jm,''),:k)>0 or instr(coalesce(kh_sn,''),:k)>0)"
                     : "l.ghs_sn in (select kh_sn from jxc_khxx where instr(coalesce(kh_name,''),:k)>0 or "
                       "instr(coalesce(kh_jm,''),:k)>0)";
    }
    static QVariantMap bind(const QString& key, const QString& from, const QString& to) {
        return {{":k", key}, {":f", from}, {":t", to}};
    }
    // The join to jxc_lsxsd is what limits the rows to sales; gl_flag is not tested. The number
    // test is switched off for an empty key, which then lists rows through the customer alone.
    Rows saleLines(const QString& key, const QString& from, const QString& to) {
        return openSelect(QString("select l.id from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_lsxsd "
                                  "h on h.gl_djh=l.gl_djh where l.gl_kdrq>=:f and l.gl_kdrq<=:t and (%1 or (:k<>'' "
                                  "and instr(l.gl_djh,:k)>0)) order by l.id")
                              .arg(customerMatch(false)),
                          bind(key, from, to));
    }
    // Here the customer's code counts as well, so searching for a code can find returns where the
    // same key finds no sales. The join to jxc_khxx also drops a row whose customer does not
    // exist, even if its number matches.
    Rows returnLines(const QString& key, const QString& from, const QString& to) {
        return openSelect(QString("select l.id from jxc_goodslist l join jxc_xsthd h on h.gl_djh=l.gl_djh join "
                                  "jxc_khxx k on k.kh_sn=l.ghs_sn where l.gl_kdrq>=:f and l.gl_kdrq<=:t and (%1 or "
                                  "(:k<>'' and instr(l.gl_djh,:k)>0)) order by l.id")
                              .arg(customerMatch(true)),
                          bind(key, from, to));
    }
    // Sales and returns are summed per goods. For "00009" in May the till rows give 1 + 1 - 1 = 1
    // mouse and 50 + 50 - 50 = 50. The number is looked up among the headers of both kinds, and
    // the customer's code is not searched.
    Rows consumption(const QString& key, const QString& from, const QString& to) {
        return openSelect(QString("select l.g_sn,sum(l.gl_sl) as sl,sum(l.gl_zje) as zje from jxc_goodslist l join "
                                  "jxc_khxx k on k.kh_sn=l.ghs_sn where l.gl_flag in ('xs','xt') and l.gl_kdrq>=:f and "
                                  "l.gl_kdrq<=:t and (%1 or (:k<>'' and (l.gl_djh in (select gl_djh from jxc_lsxsd "
                                  "where instr(gl_djh,:k)>0) or l.gl_djh in (select gl_djh from jxc_xsthd where "
                                  "instr(gl_djh,:k)>0)))) group by l.g_sn")
                              .arg(customerMatch(false)),
                          bind(key, from, to));
    }
};

// Runs every key in every period against the reference queries, then pins some results literally,
// because two queries that both returned nothing would also agree.
TEST_F(CustomerRows, PagesListTheRowsOfTheCustomerOrOfTheNumbersTheKeyNames) {
    struct Case {
        const char* what;
        QString key;
    };
    const QList<Case> cases{
        {"a customer's name", customerName()},
        {"the customer's code (returns only)", shop.customer},
        {"the last day's numbers", "260531"},
        {"a first-day sale's number", "XS260501000002"},
        {"till numbers, one of them posted after midnight", "00009"},
        {"a customer's name and the other's sale numbers", "XS26"},
        {"nothing", "无此单据"},
        {"everything", ""},
    };
    // The upper bounds carry a time because rows do: 2026-05-31 23:59:30 comes after a bare
    // 2026-05-31 and would be lost. The June period picks up the till sale numbered for May 31 but
    // posted after midnight.
    const QList<QPair<QString, QString>> periods{{"2026-05-01", "2026-05-31 23:59:59"},
                                                 {"2026-05-01", "2026-05-01 23:59:59"},
                                                 {"2026-05-31", "2026-05-31 23:59:59"},
                                                 {"2026-06-01", "2026-06-30 23:59:59"}};
    for (const auto& [from, to] : periods)
        for (const Case& c : cases) {
            // Names the key and period in a failure, since the expectations let the loop go on and
            // several combinations may fail in one run.
            SCOPED_TRACE(std::string(c.what) + ", " + from.toStdString() + " to " + to.toStdString());
            EXPECT_EQ(ids(customerSaleLines(c.key, from, to)), ids(saleLines(c.key, from, to)));
            EXPECT_EQ(ids(customerReturnLines(c.key, from, to)), ids(returnLines(c.key, from, to)));
            EXPECT_EQ(sums(customerConsumption(c.key, from, to)), sums(consumption(c.key, from, to)));
        }
    // The cases reach what they are meant to: rows found by number only, across midnight, and a
    // key that names a customer as well as other customers' documents.
    const QString may = "2026-05-01", mayEnd = "2026-05-31 23:59:59";
    // XS260531000098 contains the key too, but is absent because its row is dated 2026-06-01
    // 00:00:02.
    EXPECT_EQ(dump(customerSaleLines("00009", may, mayEnd), {"gl_djh", "gl_kdrq"}),
              "XS260430000099,2026-05-01 00:00:05 | XS260531000099,2026-05-31 23:59:30");
    EXPECT_EQ(dump(customerReturnLines("00009", may, mayEnd), {"gl_djh"}), "XT260430000099");
    const QString a = shop.customer;
    // Five rows: two for each posted sale and one for the till sale. Those of the first customer
    // are found by number alone, while those of 100077 match by name and by number yet must appear
    // once each.
    EXPECT_EQ(dump(customerSaleLines("XS26", "2026-05-31", mayEnd), {"gl_djh", "ghs_sn"}),
              QStringList({"XS260531000001," + a, "XS260531000001," + a, "XS260531000002,100077",
                           "XS260531000002,100077", "XS260531000099," + a})
                  .join(" | "));
    // A key that matches nothing must give no rows, unlike the empty key, which restricts nothing.
    EXPECT_EQ(customerSaleLines("无此单据", may, mayEnd).count(), 0);
}

}  // namespace
