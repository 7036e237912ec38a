/*
 * Brings the database and, for window tests, the till itself to a known state before a test runs.
 * The engine part pins the clock, stocks the sample shop and opens a sale. The window part runs
 * that first, drops the sale, lets the test adjust settings in prepare() and only then opens the
 * window. Teardown destroys the windows first and runs the base fixture's cleanup last.
 */
#include "TillFixture.h"

#include "datalayer/Clock.h"
#include "datalayer/Money.h"
#include "datalayer/Password.h"
#include "pos/PosWindows.h"
#include "pos/TillWindow.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace jxc::test {

void TillTest::SetUp() {
    DbTest::SetUp();
    // Must come before startSale, which is given Clock::today(). Document numbers built from this
    // date contain 260520, as in RK260520010001.
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    shop = buildSampleShop();
    putStock(shop.goodsMemory, shop.mainWarehouse, 10, 150);
    putStock(shop.goodsMouse, shop.mainWarehouse, 20, 30);
    execSQL("update jxc_admin set a_zreoje=5 where a_name='admin'");
    execSQL(
        "insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx,hl_pfsp) values ('100002','金卡',0.9,0,100000,0)");
    sale = till::startSale("admin", Clock::today());
}

till::TillPayment TillTest::payment(double tendered, double roundingOff, int decimals, const QString& account) const {
    till::TillPayment p;
    p.customerSn = shop.customer;
    p.warehouseSn = shop.mainWarehouse;
    p.staffSn = shop.staff;
    p.account = account;
    p.note = "柜台";
    p.tendered = tendered;
    p.roundingOff = roundingOff;
    p.decimals = decimals;
    return p;
}

double TillTest::amountOf(const QString& sql, const SqlParams& params) const { return toNumber(value(sql, params)); }

void TillTest::addOperator(const QString& name, const QString& password, bool supervisor) {
    const QString role = supervisor ? "200001" : "200002";
    if (value("select 1 from jxc_role where r_sn=?", {role}).isEmpty())
        execSQL(
            "insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values "
            "(?,?,'0','00000001','0','0','0','0')",
            {role, supervisor ? "柜长" : "收银员"});
    // The insert above gives either role the xsgl value 00000001, so the cashier's role has it
    // replaced by 00000100 here.
    if (!supervisor) execSQL("update jxc_role set xsgl='00000100' where r_sn='200002'");
    // The row count rises with each insert, so operators added one after another get different
    // numbers: with one row present the next is 300001.
    execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values (?,?,?,?,0)",
            {QString::number(300000 + rowCount("jxc_admin")), name, role, hashPassword(password)});
}

void TillTest::addMember(const QString& sn, const QString& card, const QString& password, double points, bool active) {
    execSQL(
        "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_status,hl_sn,hy_mm,hy_jf,hy_zhje,hy_ye,hy_zje,hy_sj,hy_qx,hy_cs) "
        "values (?,?,?,?,'100002',?,?,88,0,0,0,0,0)",
        {sn, card, "王会员" + sn, active ? 1 : 0, hashPassword(password), points});
}

void TillWindowFixture::SetUp() {
    TillTest::SetUp();
    messages = std::make_unique<msg::Script>();
    WindowRegistry::setTestMode(true);
    registerPosWindows();
    QDir().mkpath(home() + "/report");
    for (const char* t : {"posxp", "posjbxp", "posjghzb", "posjgmxb", "syymx"})
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html", home() + "/report/" + t + ".html");
    sale.discard();
    // Set ahead of prepare(), so that a test can still change it, and both ahead of openWindow,
    // because the window reads settings while opening.
    login().cs_kc = "1";
    prepare();
    w = openWindow<TillWindow>("TF_Posxs");
    ASSERT_NE(w, nullptr);
    // The till keeps the header of its new sale once its opening is done, as the program's event loop
    // lets it at once: left waiting, it would be written inside the first wait of a test that turns the
    // loop (a search's progress on a busy machine), among what the test compares.
    QCoreApplication::processEvents();
}

void TillWindowFixture::TearDown() {
    // Windows go while the scripted messages and the database still exist, in case closing needs
    // either.
    WindowRegistry::destroyAll();
    messages.reset();
    TillTest::TearDown();
}

void TillWindowFixture::scan(const QString& code) {
    w->tbh->setText(code);
    QTest::keyClick(w->tbh, Qt::Key_Return);
}

}  // namespace jxc::test
