// The desk as a real program that ends, normally (Esc, 是) or killed: this test program starts itself
// as the desk, which starts its sheet from the operator's template of goods, changes it or not and
// ends. The next start asks about the sheet it left in words that say how it ended, or, for a sheet
// nobody changed that a normal exit ended, asks nothing: its number went with it.

#include "assemblydesk/DeskKit.h"
#include "assemblydesk/SheetWindow.h"
#include "common/ChildPrograms.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

using namespace jxc;

namespace {

const QDateTime kDeskEndsAt(QDate(2026, 5, 20), QTime(10, 30, 0));

// How the desk ends, and what its next start asks.
struct DeskEnd {
    const char* name;
    bool changed;  // the note typed
    bool killed;   // otherwise Esc, 是
    bool offered;
    bool atExit;  // in the words of a normal exit
};

void PrintTo(const DeskEnd& e, std::ostream* os) { *os << e.name; }

const DeskEnd kDeskEnds[] = {
    {"UntouchedExit", false, false, false, false},
    {"ChangedExit", true, false, true, true},
    {"UntouchedKilled", false, true, true, false},
    {"ChangedKilled", true, true, true, false},
};

const DeskEnd& deskEndNamed(const QString& name) {
    for (const DeskEnd& e : kDeskEnds)
        if (name == QLatin1String(e.name)) return e;
    throw std::runtime_error("no such end");
}

SheetWindow* startDesk() {
    WindowRegistry::showModal("TF_MainForm");
    auto* w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
    w->beginWork();
    return w;
}

class DeskEnds : public test::WindowTest, public testing::WithParamInterface<DeskEnd> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(kDeskEndsAt);
        test::registerDeskWindows();
        test::buildSampleShop();
        test::addOfficeTemplate();
    }
    void TearDown() override {
        WindowRegistry::destroyAll();
        Clock::setFixed({});
        WindowTest::TearDown();
    }
};

}  // namespace

// Run only as a child: the desk of JXC_CHILD_CASE starts its sheet, changes it or not, and ends
// normally, or says its number and waits to be killed.
TEST(DeskEndsAsAProgram, DISABLED_Work) {
    const QString home = test::enterShopAsChild(kDeskEndsAt);
    if (home.isEmpty()) GTEST_SKIP();
    msg::Script messages;
    WindowRegistry::setTestMode(true);
    test::registerDeskWindows();
    const DeskEnd& end = deskEndNamed(qEnvironmentVariable("JXC_CHILD_CASE"));
    SheetWindow* w = startDesk();
    ASSERT_EQ(w->draft().lineCount(), 1);
    if (end.changed) w->tnote->setText("加装无线网卡");
    if (end.killed) {
        QCoreApplication::processEvents();  // kept, as between a user's keys
        test::tellReadyAndWaitToBeKilled(home, w->draft().number().toUtf8());
    }
    messages.yes();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(terminateRequested());
    EXPECT_EQ(messages.texts(), QStringList{"是否要退出系统？"});
    // The program ends here, as the desk does once its window closed.
}

TEST_P(DeskEnds, TheNextStartAsksAboutTheSheetLeftInWordsThatSayHowTheDeskEnded) {
    const DeskEnd& end = GetParam();
    const QString number = "XS260520010001";
    const QList<QPair<QString, QString>> environment{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_CASE", end.name}};
    if (end.killed)
        EXPECT_EQ(QString::fromUtf8(test::killChildWhenReady(home(), "DeskEndsAsAProgram.DISABLED_Work", environment)),
                  number);
    else
        ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "DeskEndsAsAProgram.DISABLED_Work", {environment}));
    // A sheet nobody changed holds no number after a normal exit; any other waits for its operator.
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {number}), end.offered ? 1 : 0);
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {number}), end.offered ? 2 : 0);

    if (end.offered) messages->no();
    SheetWindow* w = startDesk();
    if (end.offered) {
        EXPECT_EQ(messages->texts(), QStringList{test::leftDocumentQuestion(number, 1, "普通客户", true, end.atExit)});
        EXPECT_EQ(w->gldjh->text(), "XS260520010002");  // 否 keeps it; the next sheet takes the next number
        EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {number}), 2);
    } else {
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(" | ").toStdString();
        EXPECT_EQ(w->gldjh->text(), number);  // given back, it is the next number
        EXPECT_EQ(rowCount("jxc_draft"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, DeskEnds, testing::ValuesIn(kDeskEnds),
                         [](const testing::TestParamInfo<DeskEnd>& i) { return std::string(i.param.name); });
