// Every question the till's windows ask, with the button Enter presses: 否 wherever 是 deletes, 是
// where it saves or goes on.
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "engine/pos/TillSale.h"
#include "pos/PosWindows.h"
#include "pos/TillDialogs.h"
#include "pos/TillFunctionWindows.h"
#include "pos/TillWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace jxc;

namespace {

using msg::Answer;

// Runs one QuestionCase per test. SetUp prepares the shop, the case's first lambda opens a window
// and brings it to the brink of the question, and its second makes the one move that asks it. The
// lambdas capture nothing, so the two steps share state only through the open windows, the
// database and the login.
class TillQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Sales take their date from this clock, and the held sales window opens on the current
        // day, so both must see the same day.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerPosWindows();
        test::buildSampleShop();
        // Ten in stock lets the gift cases add their line during preparation without meeting the
        // zero-stock question.
        test::putStock(test::kMouse, "100001", 10, 30);
        execSQL("update jxc_goods set g_iszp=1,g_zpjf=0 where g_sn='10000002'");
        login().cs_kc = "1";
        login().cs_posfkws = "0";
    }
};

// Finds the window the case's first step opened, by its registered class name; call it only once
// that window exists.
template <class T>
T* window(const char* className) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(className));
}

// Enters the goods by code and Enter, as a cashier does, so the sale holds one line before the
// case acts.
TillWindow* tillWithALine() {
    auto* w = test::openWindow<TillWindow>("TF_Posxs");
    w->tbh->setText("10000002");
    QTest::keyClick(w->tbh, Qt::Key_Return);
    return w;
}

// Posts the sale through the engine, with no till window, so that a return has a sale number to
// look up.
QString soldSale() {
    DocumentDraft d = till::startSale(login().operatorName, Clock::today());
    till::addGoods(d, "10000002", 2);
    till::TillPayment p;
    p.customerSn = "100002";
    p.warehouseSn = "100001";
    p.staffSn = "100002";
    p.account = "现金";
    p.tendered = 100;
    return till::postTillSale(d, p, login()).number;
}

// The order matters: the sale is posted and found by its number before the goods to return are
// picked.
TillReturnWindow* returnWithALine() {
    const QString sold = soldSale();
    auto* r = test::openWindow<TillReturnWindow>("TF_Posxs_Th");
    r->txsdh->setText(sold);
    r->findSale();
    r->tspbh->setText("10000002");
    r->pickGoods();
    return r;
}

GiftExchangeWindow* giftWindow() {
    auto* g = test::openWindow<GiftExchangeWindow>("TF_Dhzp");
    g->chkGk->setChecked(true);
    return g;
}

const test::QuestionCase kCases[] = {
    {"Till_ClearAll", "您确定要删除所有信息吗！", Answer::No, [] { tillWithALine(); },
     [] { QTest::keyClick(window<TillWindow>("TF_Posxs")->tbh, Qt::Key_PageDown); }},
    {"Till_DeleteLine", "您确定要删除当前选中的商品吗！", Answer::No, [] { tillWithALine(); },
     [] { QTest::keyClick(window<TillWindow>("TF_Posxs")->tbh, Qt::Key_Delete); }},
    {"Till_LargeLine", "该商品金额超过1000000元，您确定要添加吗？", Answer::No,
     [] { tillWithALine()->tsl->setText("30000"); },
     [] {
         // 30000 was typed after the first line went in, so only this second entry is large: it
         // passes 1000000 at any unit price above 33.34.
         auto* w = window<TillWindow>("TF_Posxs");
         w->tbh->setText("10000002");
         QTest::keyClick(w->tbh, Qt::Key_Return);
     }},
    {"Till_LargeLineEdit", "该商品金额超过1000000元，您确定要修改吗？", Answer::No,
     [] {
         // F4 opens the line for editing; the new quantity is left uncommitted, since Enter on it
         // is what asks.
         auto* w = tillWithALine();
         QTest::keyClick(w->tbh, Qt::Key_F4);
         w->xsl->setText("30000");
     },
     [] { QTest::keyClick(window<TillWindow>("TF_Posxs")->xsl, Qt::Key_Return); }},
    {"Till_Hold", "您确定挂单吗！", Answer::Yes, [] { tillWithALine(); },
     [] { QTest::keyClick(window<TillWindow>("TF_Posxs")->tbh, Qt::Key_F8); }},
    {"Till_CloseWithLines", "所选商品还未保存，是否保存？", Answer::Yes, [] { tillWithALine(); },
     [] { QTest::keyClick(window<TillWindow>("TF_Posxs")->tbh, Qt::Key_Escape); }, Answer::Cancel},
    {"HeldSales_Delete", "您确定要删除单据信息吗！", Answer::No,
     [] {
         // Held through the engine, because F8 in the till would ask a question of its own first.
         DocumentDraft d = till::startSale(login().operatorName, Clock::today());
         till::addGoods(d, "10000002", 1);
         till::holdSale(d, {"100002", "100001", "100002", "现金", "", ""}, 50, login());
         HeldSalesWindow::open([](const QString&, qint64) { return true; });
     },
     [] { window<HeldSalesWindow>("TF_Posxs_Jg")->deleteCurrent(); }},
    {"Return_DeleteLine", "您确定要删除赠品信息吗！", Answer::No, [] { returnWithALine(); },
     [] { window<TillReturnWindow>("TF_Posxs_Th")->deleteLine(); }},
    {"Return_CloseWithLines", "列表中有退货商品，是否退货？", Answer::Yes, [] { returnWithALine(); },
     [] { window<TillReturnWindow>("TF_Posxs_Th")->reject(); }, Answer::Cancel},
    {"Gift_ZeroStock", "该商品库存为0或负数，要继续吗？", Answer::No,
     [] {
         // Overrides the ten pieces from SetUp before the gift is added.
         execSQL("update jxc_kcsp set kc_sl=0 where g_sn='10000002'");
         giftWindow()->tzpbh->setText("10000002");
     },
     [] { window<GiftExchangeWindow>("TF_Dhzp")->addGift(); }},
    {"Gift_DeleteLine", "您确定要删除赠品信息吗！", Answer::No,
     [] {
         auto* g = giftWindow();
         g->tzpbh->setText("10000002");
         g->addGift();
     },
     [] { window<GiftExchangeWindow>("TF_Dhzp")->deleteLine(); }},
    {"Gift_CloseWithLines", "当前单据还未保存，是否保存？", Answer::Yes,
     [] {
         auto* g = giftWindow();
         g->tzpbh->setText("10000002");
         g->addGift();
     },
     [] { window<GiftExchangeWindow>("TF_Dhzp")->reject(); }, Answer::Cancel},
};

}  // namespace

TEST_P(TillQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

INSTANTIATE_TEST_SUITE_P(Windows, TillQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             // The name becomes part of the test's name, so GoogleTest needs it
                             // unique and made of ASCII letters, digits and underscores.
                             return std::string(info.param.name);
                         });
