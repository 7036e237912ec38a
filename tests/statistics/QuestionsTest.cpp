// Every question the statistics windows ask, with the button Enter presses (是 only opens the
// quantity editor of a reference list).
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "statistics/SalesRankingWindow.h"
#include "statistics/StatisticsWindows.h"
#include "stock/ReferenceListWindow.h"
#include "stock/StockWindows.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace jxc;

namespace {

using msg::Answer;

// Runs once for each entry of kCases, and SetUp prepares the shop and its sale anew each time.
class StatisticsQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Pins today to the month of the sale inserted below, so the outcome does not depend on
        // the day the tests run.
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(10, 0, 0)));
        registerStockWindows();
        registerStatisticsWindows();
        test::buildSampleShop();
        // One ledger sale, 4 mice for 200, gives the ranking a row to select.
        execSQL(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_zje,gl_lr,ck_sn,ghs_sn) "
            "values ('xs','XS260302010001','2026-03-02','10000002','罗技鼠标',4,200,80,'100001','100002')");
    }
    void TearDown() override {
        // The fixed time is static state and would otherwise carry over into later tests.
        Clock::reset();
        WindowTest::TearDown();
    }
};

SalesRankingWindow* rankingOnTheMouse() {
    auto* w = test::openWindow<SalesRankingWindow>("TF_Spxsph");
    w->cxGrid1->setCurrentRow(0);
    return w;
}

// The first lambda brings about the state, the second triggers the question. They capture nothing,
// so the second finds the open window by its registry name.
const test::QuestionCase kCases[] = {
    {"Spxsph_ReferenceAgain", QStringLiteral("参考中已存在该商品，是否修改数量？"), Answer::Yes,
     [] {
         // The goods must already be in the reference list, here with quantity 7, before adding it
         // again asks anything.
         rankingOnTheMouse()->addToReference(true);
         auto* d = WindowRegistry::windowAs<ReferenceQuantityDialog>("TF_Kccx_Sele");
         d->tsl->setText("7");
         d->btnOKClick();
     },
     [] { WindowRegistry::windowAs<SalesRankingWindow>("TF_Spxsph")->addToReference(true); }},
};

TEST_P(StatisticsQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

INSTANTIATE_TEST_SUITE_P(Windows, StatisticsQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores
                             // here.
                             return std::string(info.param.name);
                         });

}  // namespace
