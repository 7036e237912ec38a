// The main window's menu: what each entry of the table does when it is clicked (its right test,
// the window it opens, its refusal), and a few entries the pages share.
#include "shell/ShellTestSupport.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "shell/MainWindow.h"
#include "shell/MainMenu.h"

#include <QAbstractButton>
#include <QDialog>
#include <QToolButton>

namespace jxc::test {
namespace {

// A stand-in for a feature window that another subsystem builds.
class FakeFeature : public QDialog {};

// Fixture for clicking menu entries on a real main window under roles the test writes itself. A
// test first stores a role row and makes it the operator's role, then clicks an entry, then reads
// two records: the registry's log of shown windows and the captured messages.
class MainMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        // The window goes before the registry entries and the base fixture, the reverse of SetUp.
        form.reset();
        removeStandIns();
        ShellTest::TearDown();
    }
    // Inserts without deleting first, unlike useRightsWithout, so it is meant for one call per
    // test.
    void useRole(const QString& kcgl, const QString& tjgl) {
        execSQL(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values "
                               "('100002','仓管','1','1',?,?,'','')"),
                {kcgl, tjgl});
        login().operatorRole = QStringLiteral("100002");
    }
    // Every right of the six columns, less `position` of `column` when given.
    void useRightsWithout(const char* column = nullptr, int position = 0) {
        // The entry loop calls this up to twice per entry, so the row of the previous call has to
        // go first.
        execSQL(QStringLiteral("delete from jxc_role where r_sn='100002'"));
        QVariantList rights;
        for (const char* c : {"cggl", "xsgl", "kcgl", "tjgl", "rcgl", "qtcz"}) {
            // One digit per right. `position` counts from 1, so position 3 clears index 2; it must
            // lie between 1 and 32. With a null `column` nothing is cleared.
            QString r(32, QLatin1Char('1'));
            if (column && qstrcmp(c, column) == 0) r[position - 1] = QLatin1Char('0');
            rights << r;
        }
        execSQL(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values "
                               "('100002','店员',?,?,?,?,?,?)"),
                rights);
        login().operatorRole = QStringLiteral("100002");
    }
    // Windows of subsystems not linked here stand in as plain dialogs, for this test only.
    void standInForUnbuiltWindows() {
        for (const MenuEntry& e : mainMenuEntries()) {
            const MenuEntry& r = resolveMenuEntry(e);
            const QString cls = QLatin1String(r.className ? r.className : "");
            if (r.action != MenuAction::OpenWindow || WindowRegistry::isRegistered(cls)) continue;
            WindowRegistry::registerClass<FakeFeature>(cls);
            standIns << cls;
        }
    }
    void removeStandIns() {
        for (const QString& cls : std::as_const(standIns)) WindowRegistry::unregisterWindow(cls);
        // Emptied so that a second call has nothing left to unregister.
        standIns.clear();
    }
    std::unique_ptr<MainWindow> form;
    QStringList standIns;
};

TEST_F(MainMenuTest, EveryEntryOpensItsWindowOnlyWithItsRight) {
    standInForUnbuiltWindows();
    for (const MenuEntry& e : mainMenuEntries()) {
        SCOPED_TRACE(e.control);
        QAbstractButton* button = form->entryButton(QLatin1String(e.control));
        ASSERT_NE(button, nullptr);
        const MenuEntry& r = resolveMenuEntry(e);
        // Leaving the program opens no window, so there is no name to compare with the log.
        if (r.action == MenuAction::Exit) continue;
        const QString expected =
            r.action == MenuAction::ShiftChange ? QStringLiteral("TF_Login") : QLatin1String(r.className);

        // The previous round may have ended with one right missing, so the full set is written
        // again.
        useRightsWithout();
        WindowRegistry::clearShownLog();
        messages->clear();
        button->click();
        EXPECT_EQ(WindowRegistry::shownLog(), QStringList{expected});
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
        // Hidden so that it does not stay open through the following rounds.
        if (QDialog* w = WindowRegistry::window(expected)) w->hide();
        if (r.action != MenuAction::OpenWindow || !r.rightColumn) continue;

        // Without its one right the entry refuses, naming the feature, and opens nothing.
        useRightsWithout(r.rightColumn, r.position);
        WindowRegistry::clearShownLog();
        button->click();
        EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());
        // The messages were empty after the first click, so this one is the refusal. The assert
        // also protects the at(0) calls below from an empty list.
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_EQ(messages->messages().at(0).text, refusalMessage(r));
        EXPECT_TRUE(messages->lastText().startsWith(QStringLiteral("您没有权限进行")));
        EXPECT_EQ(messages->messages().at(0).title, QStringLiteral("系统提示"));
    }
}

TEST_F(MainMenuTest, StockCostRefusedOnPageThreeButOpensFromPageFour) {
    WindowRegistry::registerClass<FakeFeature>(QStringLiteral("TF_Kccb"));
    // The single 0 in kcgl is at position 7, while tjgl is all ones. Both entries lead to TF_Kccb,
    // so the different outcomes show that each checks a right of its own.
    useRole(QStringLiteral("111111011"), QStringLiteral("11111111"));

    form->clickEntry(QStringLiteral("img_Menu3_Center_Bottom_Menu3"));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().at(0).text, QStringLiteral("您没有权限进行库存成本统计！"));
    EXPECT_EQ(messages->messages().at(0).title, QStringLiteral("系统提示"));
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());

    form->entryButton(QStringLiteral("btn_Menu4_Btn4"))->click();
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_Kccb")});
    // Still the one refusal from page 3: the second click added no message.
    EXPECT_EQ(messages->messages().size(), 1);
}

TEST_F(MainMenuTest, ShortOrEmptyRightStringRefuses) {
    WindowRegistry::registerClass<FakeFeature>(QStringLiteral("TF_Kccb"));
    // Three digits in kcgl and nothing in tjgl: a position past the end of the string has to count
    // as a missing right, not as a granted one or an index error.
    useRole(QStringLiteral("111"), QString());
    form->clickEntry(QStringLiteral("btn_Menu4_Btn4"));
    form->clickEntry(QStringLiteral("img_Menu3_Center_Bottom_Menu3"));
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("您没有权限进行库存成本统计！"),
                                              QStringLiteral("您没有权限进行库存成本统计！")}));
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());
}

TEST_F(MainMenuTest, SameAsEntriesAndUnbuiltWindowsNeverCrash) {
    // The warehouse picture of page 1 runs the page-1 stock query entry.
    WindowRegistry::registerClass<FakeFeature>(QStringLiteral("TF_Kccx"));
    form->clickEntry(QStringLiteral("img_Menu1_Cangku"));
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_Kccx")});

    // Every entry of every page, clicked by an administrator: no crash, a clear message for
    // windows that are not built.
    for (const MenuEntry& e : mainMenuEntries()) {
        const MenuEntry& r = resolveMenuEntry(e);
        if (r.action != MenuAction::OpenWindow || WindowRegistry::isRegistered(QLatin1String(r.className))) continue;
        messages->clear();
        form->entryButton(QLatin1String(e.control))->click();
        EXPECT_EQ(messages->lastText(), QStringLiteral("该功能尚未开放：") + QString::fromUtf8(r.caption)) << e.control;
    }
}

TEST_F(MainMenuTest, PageTabsShowOnePageAtATime) {
    EXPECT_EQ(form->currentPage(), 1);
    // The tab array is indexed by page number, so index 4 is page 4.
    form->img_Menu_Up[4]->click();
    EXPECT_EQ(form->currentPage(), 4);
    EXPECT_TRUE(form->img_Menu_Up[4]->isChecked());
    EXPECT_FALSE(form->img_Menu_Up[1]->isChecked());
}

}  // namespace
}  // namespace jxc::test
