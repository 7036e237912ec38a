// Screen lock, toast, skins, tip of the day, help and notepad.
#include "shell/ShellTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "shell/About.h"
#include "shell/NotesWindow.h"
#include "shell/TipOfTheDayWindow.h"
#include "shell/HelpWindow.h"
#include "shell/ShellArt.h"
#include "shell/Skin.h"
#include "shell/LockWindow.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace jxc::test {
namespace {

using ShellWindows = ShellTest;

// One lock window goes through all the attempts in a row. Each refused attempt has to leave it
// visible, because the next one is made on the same window, and only the last attempt hides it.
TEST_F(ShellWindows, LockOpensOnlyWithTheOperatorsPassword) {
    WindowRegistry::showModal(QStringLiteral("TF_Xtsd"));
    auto* lock = win<LockWindow>(QStringLiteral("TF_Xtsd"));
    ASSERT_TRUE(lock->isVisible());

    // No way around it: Esc, the window manager's close, a reject.
    QTest::keyClick(lock, Qt::Key_Escape);
    lock->close();
    // QDialog declares reject as a public virtual slot, so calling through the base compiles
    // whatever access LockWindow gives it and still reaches an override.
    static_cast<QDialog*>(lock)->reject();
    EXPECT_TRUE(lock->isVisible());

    // F5 in the password field confirms. Comparing the whole message list also shows that the
    // three attempts to leave above were refused without a message. The field is emptied so that
    // the next try starts fresh.
    lock->tpwd->setText(QStringLiteral("x"));
    QTest::keyClick(lock->tpwd, Qt::Key_F5);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("用户密码错误，请重新输入！")});
    EXPECT_TRUE(lock->isVisible());
    EXPECT_TRUE(lock->tpwd->text().isEmpty());

    // Another operator's password does not open it either.
    execSQL(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','王五','100001',?)"),
            {hashPassword(QStringLiteral("secret"))});
    // This password is valid for 100002, so a refusal shows that the check is tied to the operator
    // who is logged in and not to any matching row of jxc_admin.
    lock->tpwd->setText(QStringLiteral("secret"));
    lock->btnOKClick();
    EXPECT_TRUE(lock->isVisible());

    // admin's empty password, typed as blanks.
    lock->tpwd->setText(QStringLiteral("   "));
    // The three blanks count as an empty password, so they match admin's, and the lock hides.
    lock->btnOKClick();
    EXPECT_FALSE(lock->isVisible());
}

// The clock is fixed and the timer handlers are called by hand, so the slide, the rest and the
// leaving run without real waiting. Step 1 is the slide up and step 2 the rest. Timer1 drives
// both, then hands over to Timer2 for the leaving.
TEST_F(ShellWindows, ToastSlidesUpRestsAndLeaves) {
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)));
    showTip(QStringLiteral("信息已成功保存！"));
    Toast* tips = tipsWindow();
    ASSERT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->Label1->text(), QStringLiteral("信息已成功保存！"));
    // The toast must not take the activation from the window the user is typing in.
    EXPECT_NE(QApplication::activeWindow(), tips);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last row inside the area, so bottom() + 1 is the first row below it.
    // With an area of 800 rows from 0, bottom() is 799 and the toast starts at 800, just out of
    // view.
    EXPECT_EQ(tips->y(), area.bottom() + 1);

    // The limit of 200 ticks ends the loop if the slide gets stuck, and the assertion after it
    // then reports the wrong step.
    for (int i = 0; i < 200 && tips->Step == 1; ++i) tips->Timer1Timer();
    ASSERT_EQ(tips->Step, 2);
    // The slide ends 100 pixels above its start, at 700 when it began at 800.
    EXPECT_EQ(tips->y(), area.bottom() + 1 - 100);
    // x + width is the first column right of the toast and right() + 1 the first right of the
    // area, so one pixel column stays free between the toast and the edge.
    EXPECT_EQ(tips->x() + tips->width(), area.right() + 1 - 1);

    // The clock stood at 10:00:00 during the whole slide, so the rest is counted from there: after
    // two seconds the toast still stays, after three it goes.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 2)));
    tips->Timer1Timer();
    EXPECT_EQ(tips->Step, 2) << "still resting";
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 3)));
    tips->Timer1Timer();
    tips->Timer1Timer();
    EXPECT_FALSE(tips->Timer1->isActive());
    EXPECT_TRUE(tips->Timer2->isActive());

    for (int i = 0; i < 200 && tips->isVisible(); ++i) tips->Timer2Timer();
    EXPECT_FALSE(tips->isVisible());
    EXPECT_FALSE(tips->Timer2->isActive());

    // Shown again, it starts from the bottom with the new text; line breaks become breaks.
    showTip(QStringLiteral("该商品信息已成功添加到\r\n\r\n当前退货单中。"));
    // The pointer fetched earlier is still the one checked, so a second showTip has to reset the
    // existing toast's position and text.
    EXPECT_EQ(tips->y(), area.bottom() + 1);
    EXPECT_EQ(tips->Label1->text(), QStringLiteral("该商品信息已成功添加到\n\n当前退货单中。"));
    tips->hide();
}

// Collecting the sheets in a set makes two skins with identical colours show up as a smaller count
// at the end.
TEST_F(ShellWindows, EverySkinIsTheOneTemplateInItsOwnColours) {
    QSet<QString> sheets;
    ASSERT_EQ(skinNames().size(), 29);
    for (const QString& name : skinNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ChangeSkin(name));
        EXPECT_EQ(currentSkin(), name);
        const QString sheet = qApp->styleSheet();
        // Colours stand in the template as names between @ signs. One that a skin fails to supply
        // would remain in the sheet as such a name.
        EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral("@\\w+@")))) << "every colour filled in";
        EXPECT_TRUE(sheet.contains(QStringLiteral("QSpinBox::up-arrow")));
        sheets.insert(sheet);
    }
    EXPECT_EQ(sheets.size(), 29) << "each skin has its own look";

    // "Default" names the default look, which the chooser offers as 默认.
    EXPECT_TRUE(ChangeSkin(kDefaultSkin));
    // kDefaultSkin is a valid choice, so ChangeSkin returns true, yet the current skin is then
    // reported as an empty name. The sheet for an empty name serves as the reference for the
    // built-in look.
    EXPECT_EQ(qApp->styleSheet(), skinSheet(QString()));
    EXPECT_TRUE(currentSkin().isEmpty());
    // An unknown name, one written like a path and an empty one return false, and the built-in
    // look is in force afterwards. Callers can tell this from a chosen default only by the return
    // value.
    for (const QString& name : {QStringLiteral("odd"), QStringLiteral("../skinfiles/Coffee"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(ChangeSkin(name));
        EXPECT_EQ(qApp->styleSheet(), skinSheet(QString())) << "the built-in look";
        EXPECT_FALSE(sheets.contains(qApp->styleSheet()));
        EXPECT_TRUE(currentSkin().isEmpty());
    }
    // The arrows of the spin boxes and drop-down lists are pictures the program can read.
    for (const char* file : {"up-dark", "down-dark", "up-light", "down-light", "up-off", "down-off"})
        EXPECT_FALSE(QImage(QStringLiteral(":/shell/skin/%1.svg").arg(QLatin1String(file))).isNull()) << file;
    qApp->setStyleSheet(QString());
}

// A style sheet can replace the platform's own drawing of these states, so the test compares
// rendered pixels for the built-in look and three named skins.
TEST_F(ShellWindows, DisabledAndReadOnlyControlsLookDifferentInEverySkin) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* edit = new QLineEdit(QStringLiteral("12"), &host);
    auto* spin = new QSpinBox(&host);
    auto* combo = new QComboBox(&host);
    combo->addItem(QStringLiteral("现金"));
    auto* date = new QDateEdit(QDate(2026, 6, 1), &host);
    date->setCalendarPopup(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, spin, combo, date}) layout->addWidget(w);
    host.resize(240, 200);
    host.show();
    for (const QString& name : {QString(), QStringLiteral("Black"), QStringLiteral("Office2010Silver"), QStringLiteral("Pumpkin")}) {
        SCOPED_TRACE(name.toStdString());
        ChangeSkin(name);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, spin, combo, date}) {
            w->setEnabled(true);
            // The reference picture is taken anew for each skin and control. A picture from
            // another skin would differ by its colours alone and prove nothing about the disabled
            // state.
            const QImage enabled = w->grab().toImage();
            w->setEnabled(false);
            EXPECT_NE(w->grab().toImage(), enabled) << w->metaObject()->className();
            w->setEnabled(true);
        }
        // The edit was enabled again at the end of the loop above, so this picture shows the
        // normal state and the next one differs from it only by being read-only.
        const QImage editable = edit->grab().toImage();
        edit->setReadOnly(true);
        EXPECT_NE(edit->grab().toImage(), editable) << "read-only";
        edit->setReadOnly(false);
    }
    qApp->setStyleSheet(QString());
}

TEST_F(ShellWindows, PicturesFollowTheSkin) {
    // The skin is program-wide state, so the default is set explicitly before the reference
    // pictures are taken. Sizes and keys stay the same later, which leaves the skin as the only
    // cause of a difference.
    ChangeSkin(QString());
    const QImage loginDefault = art::loginPicture(QSize(150, 250)).toImage();
    const QImage lockDefault = art::lockPicture(QSize(504, 294)).toImage();
    const QImage tileDefault = art::featurePicture(QStringLiteral("sale"), 48).toImage();
    ChangeSkin(QStringLiteral("Pumpkin"));
    EXPECT_NE(art::loginPicture(QSize(150, 250)).toImage(), loginDefault);
    EXPECT_NE(art::lockPicture(QSize(504, 294)).toImage(), lockDefault);
    EXPECT_NE(art::featurePicture(QStringLiteral("sale"), 48).toImage(), tileDefault);
    // An unknown key still gets a picture; the icons are drawn at the size asked for.
    EXPECT_FALSE(art::hasFeatureIcon(QStringLiteral("no-such-feature")));
    EXPECT_FALSE(art::featurePicture(QStringLiteral("no-such-feature"), 32).isNull());
    EXPECT_EQ(art::featureIcon(QStringLiteral("sale")).pixmap(64, 64).size(), QSize(64, 64));
    qApp->setStyleSheet(QString());
    // The skin is set back separately because the fixture's TearDown clears only the sheet. This
    // call installs the built-in sheet again, and TearDown then removes it.
    ChangeSkin(QString());
}

// Picking an entry applies the skin at once, but only btnOKClick writes it to jxc_skin. The same
// dialog object is reopened several times, so each opening must select the entry that matches the
// stored row.
TEST_F(ShellWindows, SkinChooserPreviewsAndStoresOnlyOnConfirm) {
    WindowRegistry::showModal(QStringLiteral("TF_Skin"));
    auto* skin = win<SkinDialog>(QStringLiteral("TF_Skin"));
    // Chinese names, the default look first so that it can be chosen again.
    ASSERT_EQ(skin->comSkin->count(), 30);
    EXPECT_EQ(skin->comSkin->itemText(0), QStringLiteral("默认"));
    EXPECT_EQ(skin->comSkin->itemData(0).toString(), kDefaultSkin);
    QSet<QString> captions;
    for (int i = 0; i < skin->comSkin->count(); ++i) {
        const QString caption = skin->comSkin->itemText(i);
        // A caption made only of Latin letters would be an internal name, such as Pumpkin, shown
        // to the user untranslated.
        EXPECT_FALSE(caption.contains(QRegularExpression(QStringLiteral("^[A-Za-z]+$")))) << caption.toStdString();
        captions.insert(caption);
    }
    EXPECT_EQ(captions.size(), 30) << "every caption its own";
    EXPECT_EQ(skin->comSkin->currentText(), QStringLiteral("蓝色")) << "the seed row's Blue";

    // Entries are looked up by their item data, which holds the internal name that is stored,
    // since the visible text is Chinese.
    skin->comSkin->setCurrentIndex(skin->comSkin->findData(QStringLiteral("Pumpkin")));
    EXPECT_EQ(currentSkin(), QStringLiteral("Pumpkin")) << "a preview";
    skin->close();
    EXPECT_EQ(getFieldValue(QStringLiteral("select skin_name from jxc_skin")), QStringLiteral("Blue"));

    // A stored name that no entry carries leaves nothing selected, so the dialog does not pass off
    // another skin as the stored one. Confirming a real choice then replaces the bad value.
    execSQL(QStringLiteral("update jxc_skin set skin_name='NoSuchSkin'"));
    WindowRegistry::showModal(QStringLiteral("TF_Skin"));
    EXPECT_EQ(skin->comSkin->currentIndex(), -1);
    skin->comSkin->setCurrentIndex(skin->comSkin->findData(QStringLiteral("Silver")));
    skin->btnOKClick();
    EXPECT_EQ(getFieldValue(QStringLiteral("select skin_name from jxc_skin")), QStringLiteral("Silver"));
    EXPECT_FALSE(skin->isVisible());

    // Back to the default look: stored, and applied at the next start.
    WindowRegistry::showModal(QStringLiteral("TF_Skin"));
    EXPECT_EQ(skin->comSkin->currentText(), QStringLiteral("银色"));
    skin->comSkin->setCurrentIndex(0);
    EXPECT_TRUE(currentSkin().isEmpty());
    skin->btnOKClick();
    EXPECT_EQ(getFieldValue(QStringLiteral("select skin_name from jxc_skin")), kDefaultSkin);
    // This passes the stored value to ChangeSkin directly. The default is stored under its own
    // name and not as an empty string, which ChangeSkin would answer with false.
    EXPECT_TRUE(ChangeSkin(getFieldValue(QStringLiteral("select skin_name from jxc_skin"))));
    EXPECT_EQ(qApp->styleSheet(), skinSheet(QString()));
    qApp->setStyleSheet(QString());
}

TEST_F(ShellWindows, TipOfTheDayMarksOneTipAndWraps) {
    // The fixed date is what the window must write into mr_rq for the tip it shows.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    const int tips = rowCount(QStringLiteral("jxc_mryt"));
    // With at least three tips the first, second and last are different rows, so the steps below
    // cannot pass by coincidence.
    ASSERT_GT(tips, 2);
    const QString firstId = getFieldValue(QStringLiteral("select min(id) from jxc_mryt"));
    const QString lastId = getFieldValue(QStringLiteral("select max(id) from jxc_mryt"));

    WindowRegistry::showModal(QStringLiteral("TF_Mryt"));
    auto* w = win<TipOfTheDayWindow>(QStringLiteral("TF_Mryt"));
    EXPECT_TRUE(w->chkDisp->isChecked());
    // The first row carries an old date, so the second one is shown.
    const QString secondId = getFieldValue(QStringLiteral("select id from jxc_mryt order by id limit 1 offset 1"));
    EXPECT_EQ(w->tipId(), secondId);
    EXPECT_EQ(w->lMsg->text(), getFieldValue(QStringLiteral("select mr_ts from jxc_mryt where id=?"), {secondId}));
    // Showing a tip moves the mark to it and dates it, so exactly one row carries mr_state 1 at a
    // time.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_mryt"), QStringLiteral("mr_state='1'")), 1);
    EXPECT_EQ(getFieldValue(QStringLiteral("select mr_rq from jxc_mryt where mr_state='1'")), QStringLiteral("2026-03-14"));

    // The walk starts at the second tip: back to the first, back again to the last, forward to the
    // first. Both ends of the wrap are crossed.
    w->btnPrevClick();
    EXPECT_EQ(w->tipId(), firstId);
    w->btnPrevClick();
    EXPECT_EQ(w->tipId(), lastId) << "previous of the first is the last";
    w->btnNextClick();
    EXPECT_EQ(w->tipId(), firstId) << "next of the last is the first";
    EXPECT_EQ(rowCount(QStringLiteral("jxc_mryt"), QStringLiteral("mr_state='1'")), 1);

    // The first tip is now dated today and sorts first among the unmarked ones after a move on.
    w->btnNextClick();
    w->chkDisp->setChecked(false);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // The check box is stored even though the window was left with Esc.
    EXPECT_EQ(getFieldValue(QStringLiteral("select t_mryt from jxc_txdisp")), QStringLiteral("0"));
    WindowRegistry::showModal(QStringLiteral("TF_Mryt"));
    EXPECT_EQ(w->tipId(), firstId);
    EXPECT_FALSE(w->chkDisp->isChecked());
}

TEST_F(ShellWindows, EverySeededTipFitsItsWindow) {
    WindowRegistry::showModal(QStringLiteral("TF_Mryt"));
    auto* w = win<TipOfTheDayWindow>(QStringLiteral("TF_Mryt"));
    const int tips = rowCount(QStringLiteral("jxc_mryt"));
    int longest = 0;
    // Next moves one tip and wraps, so as many steps as there are tips visit each of them,
    // whichever tip was shown first.
    for (int i = 0; i < tips; ++i) {
        w->btnNextClick();
        // Pending layout and resize events must be handled before measuring, or the label could
        // still have the size it had for the previous tip.
        QCoreApplication::processEvents();
        longest = qMax(longest, int(w->lMsg->text().size()));
        // heightForWidth gives the height the wrapped text needs at the label's present width.
        // More than the label's height would mean cut-off lines.
        EXPECT_LE(w->lMsg->heightForWidth(w->lMsg->width()), w->lMsg->height()) << w->lMsg->text().toStdString();
        // The window may grow in height for a long tip but not shrink below 158, and its width
        // stays fixed.
        EXPECT_GE(w->height(), 158);
        EXPECT_EQ(w->width(), 442);
    }
    // Without a long text among the seeded tips the fit check would hardly test anything, so at
    // least one must reach 69 characters.
    EXPECT_GE(longest, 69) << "the long tips were among them";
    w->close();
}

TEST_F(ShellWindows, TipWindowWithoutTipsShowsNothing) {
    execSQL(QStringLiteral("delete from jxc_mryt"));
    WindowRegistry::showModal(QStringLiteral("TF_Mryt"));
    auto* w = win<TipOfTheDayWindow>(QStringLiteral("TF_Mryt"));
    EXPECT_TRUE(w->lMsg->text().isEmpty());
    // Stepping through an empty table must do no harm, and tip id 0 stands for no tip.
    w->btnNextClick();
    w->btnPrevClick();
    EXPECT_EQ(w->tipId(), QStringLiteral("0"));
}

TEST_F(ShellWindows, HelpWindowShowsTheHelpPage) {
    // The page is written before the window opens, so that the window finds it when it is shown.
    QFile f(helpPagePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><h1>帮助首页</h1></body></html>");
    f.close();
    WindowRegistry::showModal(QStringLiteral("TF_Rjbz"));
    auto* w = win<HelpWindow>(QStringLiteral("TF_Rjbz"));
    EXPECT_TRUE(w->Web1->toPlainText().contains(QStringLiteral("帮助首页")));
    EXPECT_FALSE(w->btn_Guide->isVisible());
    w->btn_Mryt->click();
    w->btn_About->click();
    // The log keeps the order of showing, so it proves that each button opened its own window and
    // nothing else came up in between.
    EXPECT_EQ(WindowRegistry::shownLog(), (QStringList{QStringLiteral("TF_Rjbz"), QStringLiteral("TF_Mryt"),
                                                       QStringLiteral("TF_About")}));

    // The about window closes on a click on its picture.
    auto* about = win<AboutDialog>(QStringLiteral("TF_About"));
    ASSERT_TRUE(about->isVisible());
    QTest::mouseClick(about->Image1, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(ShellWindows, NotepadKeepsItsTextBetweenOpenings) {
    WindowRegistry::showModal(QStringLiteral("TF_Bqjl"));
    auto* w = win<NotesWindow>(QStringLiteral("TF_Bqjl"));
    EXPECT_TRUE(w->bqNote->toPlainText().isEmpty());
    EXPECT_EQ(w->fontSize->value(), 12);
    w->bqNote->setPlainText(QStringLiteral("周一 盘点 CPU\n联系客户abc"));
    QTextCursor c(w->bqNote->document());
    // Moving with KeepAnchor selects from the start of the text to the next word, and btnJcClick
    // makes that selection bold.
    c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    w->bqNote->setTextCursor(c);
    w->btnJcClick();
    // Esc closes the window and the note is written without a separate save step.
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(QFile::exists(w->notePath()));

    WindowRegistry::showModal(QStringLiteral("TF_Bqjl"));
    EXPECT_EQ(w->bqNote->toPlainText(), QStringLiteral("周一 盘点 CPU\n联系客户abc"));
    QTextCursor check(w->bqNote->document());
    // charFormat describes the character before the cursor, so position 1 asks about the first
    // character, which was made bold.
    check.setPosition(1);
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold) << "formatting survives";

    // The time stamp goes in front and keeps the formatting.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(8, 5)));
    w->btnClockClick();
    EXPECT_TRUE(w->bqNote->toPlainText().startsWith(QStringLiteral("2026-03-14 08:05\n周一")));
    // The stamp has 16 characters and its line break makes 17, so the note's first character now
    // lies between positions 17 and 18.
    check.setPosition(18);
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);
    w->close();
}

TEST_F(ShellWindows, NotepadSearchFindsWholeWordsOnly) {
    WindowRegistry::showModal(QStringLiteral("TF_Bqjl"));
    auto* w = win<NotesWindow>(QStringLiteral("TF_Bqjl"));
    w->bqNote->setPlainText(QStringLiteral("Cpus and cpu\n今天盘点内存"));
    struct Case {
        QString word;
        int caret;
    };
    // The caret carries over from case to case. CPU ignores case and skips Cpus at 0 to find cpu
    // at 9. Cpus is then found at 0, before the caret. 盘点 is found at 15 although no blanks
    // surround it. The last two find nothing and leave the caret at 15: pus is only part of a
    // word, and blanks are no search word.
    const Case cases[] = {{QStringLiteral("CPU"), 9}, {QStringLiteral("Cpus"), 0}, {QStringLiteral("盘点"), 15},
                          {QStringLiteral("pus"), 15}, {QStringLiteral("  "), 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        w->tword->setText(c.word);
        QTest::keyClick(w->tword, Qt::Key_F5);
        EXPECT_EQ(w->bqNote->textCursor().position(), c.caret);
        // A hit puts the caret in front of the word without selecting it, so typing afterwards
        // does not replace it.
        EXPECT_FALSE(w->bqNote->textCursor().hasSelection());
    }
    w->close();
}

TEST_F(ShellWindows, NotepadNeverOverwritesAFileItCouldNotRead) {
    // A note path that cannot be read as a file.
    NotesWindow w(nullptr, QStringLiteral("unreadable.htm"));
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("unreadable.htm")));
    // A folder stands at the note's path before the window is shown, so loading fails whatever
    // rights the user running the test has.
    w.show();
    EXPECT_EQ(messages->messages().size(), 1);
    // The text is locked after a failed load, so the user cannot type a note that closing would
    // not save.
    EXPECT_TRUE(w.bqNote->isReadOnly());
    w.close();
    EXPECT_TRUE(QFileInfo(w.notePath()).isDir());
    EXPECT_EQ(messages->messages().size(), 1) << "no save attempted";
}

}  // namespace
}  // namespace jxc::test
