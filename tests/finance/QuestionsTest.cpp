// Every question the finance windows ask, with the button Enter presses: 否 where 是 deletes.
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "finance/ExpenseIncomeWindow.h"
#include "finance/FinanceWindows.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QPushButton>

using namespace jxc;

namespace {

using msg::Answer;

class FinanceQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerFinanceWindows();
        // The delete question concerns a selected type, so one row has to exist for row 0 of the
        // grid to be selected.
        execSQL("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values ('房租',0,'')");
    }
};

const QList<test::QuestionCase> kCases{
    {"TF_Fylx_Delete", "您确定要删除该类型信息吗！", Answer::No,
     [] {
         test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr")->btn_Zjfy->click();
         auto* d = WindowRegistry::windowAs<ExpenseDialog>("TF_Fyjsr_Add");
         // Qt emits activated only for a user's choice, so the test sends it by hand; the second
         // lambda then looks up TF_Fylx in the registry.
         emit d->comFy->activated(0);
     },
     [] {
         auto* types = WindowRegistry::windowAs<EntryTypeWindow>("TF_Fylx");
         types->grid->setCurrentRow(0);
         types->btn_DeleClick();
     }},
};

TEST_P(FinanceQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

INSTANTIATE_TEST_SUITE_P(Windows, FinanceQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             // The name becomes part of the test's name, so googletest needs it
                             // unique among the cases and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
