// The account summaries (供货商账务, 客户账务信息) give, over any period and search, exactly what the
// statements of the release before gave, kept here as they were: the supplier's sales of its goods
// are now added up per goods outside SQL and the other figures read per table once.

#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "common/Drafts.h"
#include "common/SearchAside.h"
#include "datalayer/Db.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Deletions.h"
#include "engine/accounts/Vouchers.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/sales/SalePosting.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QTabWidget>
#include <cmath>

using namespace jxc;
using namespace jxc::acct;

namespace {

// The supplier summary as the release before read it, one statement summing each supplier's goods'
// sales in SQL.
Rows supplierSummaryBefore(const QString& key, const QString& from, const QString& toEnd, bool owingOnly) {
    const QString bySupplier = QStringLiteral(
        "(select g.ghs_sn as ghs_sn,sum(s.je) as je from (select m.g_sn as g_sn,sum(coalesce(m.%1,0)) as je from "
        "%2 h join %3 m on m.gl_djh=h.gl_djh where h.%4>=? and h.%4<=? group by m.g_sn) s join jxc_goods g on "
        "g.g_sn=s.g_sn group by g.ghs_sn)");
    const QString sales = bySupplier.arg(QStringLiteral("ls_zhje"), QStringLiteral("jxc_lsxsd"),
                                         QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_xsrq"));
    const QString returns = bySupplier.arg(QStringLiteral("th_zje"), QStringLiteral("jxc_xsthd"),
                                           QStringLiteral("jxc_xsthsp"), QStringLiteral("th_xsrq"));
    const AccountSide& s = supplierSide();
    const QString vouchers = QStringLiteral(
        "coalesce((select sum(%1coalesce(gf_fkje,0)) from jxc_ghsfk where ghs_sn=q.ghs_sn and gf_fkrq>=? and "
        "gf_fkrq<=? and %2),0)");
    return openSelect(
        QStringLiteral(
            "select p.ghs_sn,p.ghs_name,t.xsje,t.xsthje,t.xsje-t.xsthje as xshjje,t.jhje,t.jhje+t.qcje as ysje,"
            "t.sfje,t.jhje+t.qcje-t.sfje as qkje from jxc_ghsxx p join (select q.ghs_sn,coalesce(xs.je,0) as xsje,"
            "coalesce(xt.je,0) as xsthje,"
            "coalesce((select sum(coalesce(j_yfje,0)) from jxc_jhd where ghs_sn=q.ghs_sn and j_jhrq>=? and "
            "j_jhrq<=?),0)+coalesce((select sum(coalesce(th_yfje,0)) from jxc_thd where ghs_sn=q.ghs_sn and "
            "th_thrq>=? and th_thrq<=?),0) as jhje,%3 as qcje,"
            "coalesce((select sum(coalesce(j_sfje,0)) from jxc_jhd where ghs_sn=q.ghs_sn and j_jhrq>=? and "
            "j_jhrq<=?),0)+coalesce((select sum(coalesce(th_sfje,0)) from jxc_thd where ghs_sn=q.ghs_sn and "
            "th_thrq>=? and th_thrq<=?),0)+%4 as sfje from jxc_ghsxx q left join %1 xs on "
            "q.ghs_sn=xs.ghs_sn left join %2 xt on q.ghs_sn=xt.ghs_sn) t on t.ghs_sn=p.ghs_sn "
            "where (instr(coalesce(p.ghs_name,''),?)>0 or instr(coalesce(p.ghs_jm,''),?)>0) and (?=0 or "
            "t.jhje+t.qcje-t.sfje>0.00005) order by p.id")
            .arg(sales, returns, vouchers.arg(QStringLiteral("-"), openingVoucher(s)),
                 vouchers.arg(QString(), paymentVoucher(s))),
        {from, toEnd, from, toEnd, from, toEnd, from, toEnd, from, toEnd, from, toEnd, from, toEnd, from, toEnd, key,
         key, owingOnly ? 1 : 0});
}

// The customer summary as the release before read it: every sum sought for each customer.
Rows customerSummaryBefore(const QString& key, const QString& from, const QString& toEnd, bool owingOnly) {
    const QString sum = QStringLiteral(
        "coalesce((select sum(coalesce(%1,0)) from %2 where kh_sn=q.kh_sn and %3>=? and "
        "%3<=?),0)");
    const QString sales = sum.arg(QStringLiteral("ls_yfje"), QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_xsrq"));
    const QString returns = sum.arg(QStringLiteral("th_yfje"), QStringLiteral("jxc_xsthd"), QStringLiteral("th_xsrq"));
    const AccountSide& s = customerSide();
    const QString vouchers = QStringLiteral(
        "coalesce((select sum(%1coalesce(kf_fkje,0)) from jxc_khfk where kh_sn=q.kh_sn and kf_fkrq>=? and "
        "kf_fkrq<=? and %2),0)");
    const QString received =
        sum.arg(QStringLiteral("ls_sfje"), QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_xsrq")) + QLatin1Char('+') +
        sum.arg(QStringLiteral("th_sfje"), QStringLiteral("jxc_xsthd"), QStringLiteral("th_xsrq")) + QLatin1Char('+') +
        vouchers.arg(QString(), paymentVoucher(s));
    return openSelect(
        QStringLiteral("select p.kh_sn,p.kh_name,p.kh_jm,t.xsje,t.thje,t.xsje+t.thje as hjje,"
                       "t.xsje+t.thje+t.qcje as ysje,t.ssje,t.xsje+t.thje+t.qcje-t.ssje as qkje from jxc_khxx p join "
                       "(select q.kh_sn,%1 as xsje,%2 as thje,%3 as qcje,%4 as ssje from jxc_khxx q) t on "
                       "t.kh_sn=p.kh_sn where (instr(coalesce(p.kh_name,''),?)>0 or instr(coalesce(p.kh_jm,''),?)>0) "
                       "and (?=0 or t.xsje+t.thje+t.qcje-t.ssje>0.00005) order by p.id")
            .arg(sales, returns, vouchers.arg(QStringLiteral("-"), openingVoucher(s)), received),
        {from, toEnd, from, toEnd, from, toEnd, from, toEnd, from, toEnd, from, toEnd, key, key, owingOnly ? 1 : 0});
}

const QStringList kSupplierFields{"ghs_sn", "ghs_name", "xsje", "xsthje", "xshjje", "jhje", "ysje", "sfje", "qkje"};
const QStringList kCustomerFields{"kh_sn", "kh_name", "kh_jm", "xsje", "thje", "hjje", "ysje", "ssje", "qkje"};

// A shop of three suppliers and three customers, two of each with an opening balance, over May:
// receipts into both warehouses, sales out of both, purchase and customer returns (one taken from
// its sale's line), vouchers of both sides, a sale and a receipt deleted. The goods are mixed up
// as a shop's goods get over the years: a goods code in letters (its sale lines holding it in
// other letters' case), a supplier code the goods hold in other letters' case, a goods kept twice
// under its code, a goods gone after it sold, and one whose main supplier changed after its sales.
class AccountSummary : public test::AccountsTest {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje) values ('100009','宏图机箱','htjx',0)");
        execSQL("update jxc_goods set ghs_sn='100009' where g_sn=?", {shop.goodsCase});
        lenovo = added(PartnerKind::Supplier, "联想代理", 5000);
        starlight = added(PartnerKind::Customer, "星光网吧", 3000);
        added(PartnerKind::Customer, "蓝天网吧", 800);
        // The keyboard's code in letters; its supplier's code as the goods holds it, in other
        // letters' case than the supplier's own.
        execSQL("update jxc_ghsxx set ghs_sn='LX0001' where ghs_sn=?", {lenovo});
        execSQL("update jxc_ghsfk set ghs_sn='LX0001' where ghs_sn=?", {lenovo});
        lenovo = "LX0001";
        for (const auto& [code, name] : {std::pair{"Kb01", "键盘"}, std::pair{"20000001", "风扇"}})
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_sj,g_jj,g_cbj,g_pjjj,g_kc,g_jy,"
                "gc_cid,gc_sn,ghs_sn,g_cgpl,g_xspl) select ?,?,'',dw_name,'','',g_sj,g_jj,g_cbj,g_pjjj,0,0,gc_cid,"
                "gc_sn,ghs_sn,0,0 from jxc_goods where g_sn=?",
                {code, name, shop.goodsMouse});
        books = test::partnerBookOpenings();

        receipt("CJ260501010001", {{"Kb01", 60, 30}, {"20000001", 8, 40}}, 1000, "qk", "2026-05-01",
                shop.partsWarehouse);
        receipt("CJ260502010001", {{shop.goodsMemory, 150, 4}}, 600, QString(), "2026-05-02", shop.partsWarehouse);
        sale("XS260510010001", {{"Kb01", 90, 5}, {shop.goodsMouse, 50, 3}}, 400, "qk", "2026-05-10");
        saleFrom(starlight, shop.partsWarehouse, "XS260512010001", {{"Kb01", 88.5, 4}, {"20000001", 15, 6}}, 300,
                 "2026-05-12");
        saleFrom(starlight, shop.partsWarehouse, "XS260515010001", {{shop.goodsMemory, 210, 2}}, 420, "2026-05-15");
        sale("XS260520010001", {{shop.goodsMemory, 200, 1}, {shop.goodsCase, 125, 2}, {"20000001", 14.75, 3}}, 494.25);
        sale("XS260520010002", {{shop.goodsMouse, 50, 2}}, 100);
        customerReturn("XT260520010001", {{shop.goodsMouse, 50, 1}}, 50);
        saleLineReturn("XT260520010002", "XS260512010001", "Kb01", 2, 177);
        purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 2}}, 60);
        voucher(Side::Supplier, 300, QString(), kKeepDebt);
        voucher(Side::Supplier, 700, QString(), kKeepDebt, lenovo);
        voucher(Side::Customer, 150, QString(), kKeepDebt);
        voucher(Side::Customer, 1000, QString(), kKeepDebt, starlight);
        // A sale and a receipt deleted.
        deleteDocument("XS260520010002", "录错了", login());
        deleteDocument("CJ260502010001", "录错了", login());
        test::expectPartnerBooksAgree(books);
        // The sale lines hold the keyboard's code in other letters' case; the fan is gone; the case
        // is kept twice; the mouse's main supplier is 联想代理 since.
        execSQL("update jxc_lsxssp set g_sn='KB01' where g_sn='Kb01' and gl_djh='XS260512010001'");
        execSQL("update jxc_xsthsp set g_sn='kb01' where g_sn='Kb01'");
        execSQL("delete from jxc_goods where g_sn='20000001'");
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,ghs_sn,g_jy) select g_sn,g_name,g_jm,ghs_sn,g_jy from jxc_goods "
            "where g_sn=?",
            {shop.goodsCase});
        execSQL("update jxc_goods set ghs_sn='lx0001' where g_sn in (?,'Kb01')", {shop.goodsMouse});
    }

    static QString added(PartnerKind kind, const QString& name, double opening) {
        PartnerFields f;
        f.name = name;
        f.opening = opening;
        return addPartner(kind, f);
    }

    void saleFrom(const QString& customer, const QString& warehouse, const QString& number,
                  const QList<test::Line>& lines, double received, const QString& date) {
        DocumentDraft draft = test::draftNumbered(number);
        for (const test::Line& l : lines) draft.add(test::draftLine(l.goods, l.price, l.quantity));
        SaleHeader s;
        s.customerSn = customer;
        s.warehouseSn = warehouse;
        s.staffSn = shop.staff;
        s.date = date;
        s.received = received;
        s.account = "现金";
        s.differenceMode = kSaleDebt;
        postSale(draft, s, login());
    }

    // Both summaries against the statements before, every field as the lists show it (to 4 places),
    // over periods that cut the month at its documents' days, each search and both owing choices.
    void expectSummariesAsBefore() {
        const char* periods[][2] = {{"2010-01-01", "2026-05-20 23:59:59"}, {"2026-05-01", "2026-05-31 23:59:59"},
                                    {"2026-05-01", "2026-05-01 23:59:59"}, {"2026-05-11", "2026-05-19 23:59:59"},
                                    {"2026-05-20", "2026-05-20 23:59:59"}, {"2026-06-01", "2026-06-30 23:59:59"}};
        for (const auto& p : periods)
            for (const QString key : {"", "华强", "联想", "htjx", "网吧", "nobody"})
                for (const bool owing : {false, true}) {
                    SCOPED_TRACE((QString(p[0]) + " " + p[1] + " " + key + (owing ? " owing" : "")).toStdString());
                    EXPECT_EQ(dump(supplierAccountSummary(key, p[0], p[1], owing), kSupplierFields),
                              dump(supplierSummaryBefore(key, p[0], p[1], owing), kSupplierFields));
                    EXPECT_EQ(dump(customerAccountSummary(key, p[0], p[1], owing), kCustomerFields),
                              dump(customerSummaryBefore(key, p[0], p[1], owing), kCustomerFields));
                }
    }

    test::PartnerBooks books;
    QString lenovo, starlight;
};

TEST_F(AccountSummary, EveryFigureIsWhatTheStatementsBeforeGave) {
    // The whole month holds something in every column, so that nothing agrees as zeros.
    const Rows month = supplierAccountSummary("", "2026-05-01", "2026-05-31 23:59:59");
    for (const char* f : {"xsje", "xsthje", "jhje", "ysje", "sfje", "qkje"}) {
        double any = 0;
        for (int i = 0; i < month.count(); ++i) any += std::abs(month.number(i, f));
        EXPECT_GT(any, 0) << f;
    }
    EXPECT_EQ(dump(month, {"ghs_sn", "xsje", "xsthje"}), "100001,0,0 | 100002,620,0 | 100009,500,0 | LX0001,954,227");
    expectSummariesAsBefore();
    // The goods of the sales sought by their codes, and read whole.
    const int sought = setGoodsSoughtForTests(0);
    expectSummariesAsBefore();
    setGoodsSoughtForTests(sought);
}

TEST_F(AccountSummary, TheTabsShowTheFiguresOfTheStatementsBefore) {
    registerAccountsWindows();
    for (const Side side : {Side::Supplier, Side::Customer}) {
        const bool sup = side == Side::Supplier;
        SCOPED_TRACE(sup ? "supplier" : "customer");
        auto* w = test::openWindow<AccountWindow>(sup ? "TF_WlzwGhs" : "TF_WlzwKh");
        w->cxPage->setCurrentWidget(w->cxTab4);
        test::settle();
        for (const bool owing : {false, true}) {
            w->chkQk->setChecked(owing);
            w->cxTab4->period->menu->choose(DatePeriod::AllTime);
            test::settle();
            const PeriodBar* p = w->cxTab4->period;
            const Rows before = sup ? supplierSummaryBefore("", p->fromText(), p->toEndText(), owing)
                                    : customerSummaryBefore("", p->fromText(), p->toEndText(), owing);
            const Grid* g = w->cxTab4->summary;
            ASSERT_EQ(g->rowCount(), before.count());
            ASSERT_GT(before.count(), 0);
            for (int r = 0; r < before.count(); ++r)
                for (const QString& f : sup ? kSupplierFields : kCustomerFields) {
                    if (f == "kh_jm") continue;
                    EXPECT_EQ(g->text(r, f), before.text(r, f)) << r << " " << f.toStdString();
                }
            // The footer's totals.
            for (const QString& f : sup ? kSupplierFields.mid(2) : kCustomerFields.mid(3)) {
                double total = 0;
                for (int r = 0; r < before.count(); ++r) total += before.number(r, f);
                EXPECT_EQ(QString::number(g->sum(f), 'f', 4), QString::number(total, 'f', 4)) << f.toStdString();
            }
        }
        w->close();
        test::settle();
    }
}

// The supplier summary read aside is several statements: a sale of a supplier's goods and a receipt
// posted by another connection between them (after the books, before the sales) show in none of its
// figures, not in the books of one moment beside the sales of another. Stopped there, it leaves the
// statements' connection reading the database as it is.
TEST_F(AccountSummary, APostingBetweenItsStatementsShowsInNoneOfItsFigures) {
    const test::StatementsAsideReset reset;
    Db::allowStatementsAside(true);
    const QString from = "2026-05-01", to = "2026-05-31 23:59:59";
    const QString before = dump(supplierAccountSummary("", from, to), kSupplierFields);
    const auto post = [this] {
        sale("XS260521010001", {{"Kb01", 95, 3}}, 285, QString(), "2026-05-21");
        receipt("CJ260521010001", {{shop.goodsMemory, 150, 2}}, 300, QString(), "2026-05-21");
    };
    const int start = Db::statementsRunAside();
    bool posted = false;
    Rows aside;
    {
        Db::holdStatementsAsideAfter(1);
        const StatementsAside scope([&] {
            if (!posted && Db::statementsRunAside() == start + 1) {
                posted = true;
                post();  // on the main connection, the statements' worker held
                Db::holdStatementsAside(false);
            }
            return true;
        });
        aside = supplierAccountSummary("", from, to);
    }
    ASSERT_TRUE(posted);
    EXPECT_GT(Db::statementsRunAside(), start + 1);
    const QString after = dump(supplierAccountSummary("", from, to), kSupplierFields);
    ASSERT_NE(after, before);
    EXPECT_EQ(dump(aside, kSupplierFields), before);
    // The next summary aside reads what is there now; so does one after a summary stopped halfway.
    {
        const StatementsAside scope([] { return true; });
        EXPECT_EQ(dump(supplierAccountSummary("", from, to), kSupplierFields), after);
    }
    bool stopped = false;
    {
        const int at = Db::statementsRunAside();
        Db::holdStatementsAsideAfter(1);
        const StatementsAside scope([&] { return Db::statementsRunAside() == at; });
        try {
            supplierAccountSummary("", from, to);
        } catch (const JobCancelled&) {
            stopped = true;
        }
    }
    Db::holdStatementsAside(false);
    EXPECT_TRUE(stopped);
    execSQL("update jxc_jhd set j_yfje=j_yfje+1 where j_sn='CJ260521010001'");
    const StatementsAside scope([] { return true; });
    EXPECT_NE(dump(supplierAccountSummary("", from, to), kSupplierFields), after);
}

}  // namespace
