// 解挂 searched as every query window is: the date menu and the member box choose the held sales,
// the statements run aside with a progress, and a search stopped on it leaves the list and the
// lines shown as they were.

#include "TillFixture.h"
#include "common/SearchAside.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "pos/PosWindows.h"
#include "pos/TillDialogs.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace jxc;
using namespace jxc::test;

namespace {

class HeldSalesWindowTest : public TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        messages = std::make_unique<msg::Script>();
        WindowRegistry::setTestMode(true);
        registerPosWindows();
        addMember("900001", "8001", "1");
        // Yesterday's held sale of a mouse, then today's of two memories for the member.
        sale.discard();
        Clock::setFixed(QDateTime(QDate(2026, 5, 19), QTime(18, 0, 0)));
        yesterday = hold(shop.goodsMouse, 1, "");
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        today = hold(shop.goodsMemory, 2, "900001");
        HeldSalesWindow::open([](const QString&, qint64) { return false; });
        w = WindowRegistry::windowAs<HeldSalesWindow>("TF_Posxs_Jg");
        ASSERT_TRUE(w && w->isVisible());
    }
    void TearDown() override {
        WindowRegistry::destroyAll();
        messages.reset();
        TillTest::TearDown();
    }

    QString hold(const QString& goods, double quantity, const QString& member) {
        DocumentDraft d = till::startSale("admin", Clock::today());
        till::addGoods(d, goods, quantity);
        const QString number = d.number();
        till::holdSale(d, {shop.customer, shop.mainWarehouse, shop.staff, "现金", "", member}, 100, login());
        return number;
    }

    // The held sales listed, then the label and lines of the current one.
    QStringList shown() const {
        QStringList out;
        for (int r = 0; r < w->cxGridView->rowCount(); ++r) out << w->cxGridView->text(r, "gl_djh");
        out << w->detailLabel->text();
        for (int r = 0; r < w->cxGridDetail->rowCount(); ++r)
            out << w->cxGridDetail->text(r, "g_sn") + "/" + w->cxGridDetail->text(r, "pos_sl");
        return out;
    }
    QString detailOf(const QString& number) const { return "单据 " + number + " 的详细信息"; }

    std::unique_ptr<msg::Script> messages;
    HeldSalesWindow* w = nullptr;
    QString yesterday, today;
};

}  // namespace

TEST_F(HeldSalesWindowTest, TheDateMenuAndTheMemberBoxChooseTheHeldSales) {
    // The opening lists the day's.
    EXPECT_EQ(w->period->fromText(), "2026-05-20");
    EXPECT_EQ(shown(), QStringList({today, detailOf(today), shop.goodsMemory + "/2"}));
    struct Case {
        const char* name;
        DatePeriod period;
        const char* text;   // put into the member box
        const char* typed;  // then typed after it
        QStringList expected;
    };
    const QList<Case> cases{
        {"昨天", DatePeriod::Yesterday, "", "", {yesterday, detailOf(yesterday), shop.goodsMouse + "/1"}},
        {"最近七天",
         DatePeriod::LastSevenDays,
         "",
         "",
         {yesterday, today, detailOf(yesterday), shop.goodsMouse + "/1"}},
        {"the member's name, punctuation dropped as typed",
         DatePeriod::LastSevenDays,
         "王会员",
         "%9-",
         {today, detailOf(today), shop.goodsMemory + "/2"}},
        {"nobody", DatePeriod::AllTime, "无此会员", "", {"单据的详细信息"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->tkey->setText(QString::fromUtf8(c.text));
        QTest::keyClicks(w->tkey, c.typed);
        w->period->menu->choose(c.period);
        EXPECT_EQ(shown(), c.expected);
    }
    EXPECT_EQ(w->tkey->text(), "无此会员");
    // A click on another held sale shows its lines.
    w->tkey->clear();
    QTest::keyClick(w->tkey, Qt::Key_F2);
    ASSERT_EQ(w->cxGridView->rowCount(), 2);
    w->cxGridView->setCurrentRow(1);
    EXPECT_EQ(shown(), QStringList({yesterday, today, detailOf(today), shop.goodsMemory + "/2"}));
    EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(HeldSalesWindowTest, ItsSearchRunsAsideAndAStoppedSearchLeavesTheListAndItsLines) {
    StatementsAsideReset reset;
    const ShownBothWays both =
        shownBothWays([this] { w->period->menu->choose(DatePeriod::LastSevenDays); }, [this] { return shown(); });
    EXPECT_TRUE(both.ranAside);
    EXPECT_EQ(both.onMain, both.aside);
    EXPECT_EQ(both.aside, QStringList({yesterday, today, detailOf(yesterday), shop.goodsMouse + "/1"}));

    for (const StopBy by : {StopBy::Cancel, StopBy::Esc}) {
        SCOPED_TRACE(stopName(by));
        w->period->menu->choose(DatePeriod::Today);
        const QStringList before = shown();
        ASSERT_EQ(before, QStringList({today, detailOf(today), shop.goodsMemory + "/2"}));
        EXPECT_TRUE(stopSearchOnItsProgress([this] { w->period->menu->choose(DatePeriod::LastSevenDays); }, by));
        EXPECT_EQ(shown(), before);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(messages->texts(), QStringList());
        // The stopped period's dates are put back with the list; the next search is whole.
        EXPECT_EQ(w->period->from(), w->period->to());
        w->period->menu->choose(DatePeriod::LastSevenDays);
        EXPECT_EQ(w->cxGridView->rowCount(), 2);
    }
}
