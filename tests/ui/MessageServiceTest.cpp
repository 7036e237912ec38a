/*
 * Exercises the message functions in three modes: answered by a script, shown as real boxes, and
 * shown by a script that presses its own answers. Constructing a script puts it in charge of the
 * messages that follow, and destroying it gives way to the one before, so its lifetime decides how
 * a call is answered. The first tests read the script's record, the next answers real boxes from a
 * timer, and the last watches the presses through an application-wide event filter.
 */
#include "common/TestEnv.h"
#include "ui/MessageService.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace jxc;

TEST(MessageService, ScriptAnswersFromQueueAndRecords) {
    msg::Script s;
    s.yes();
    s.answer(msg::Answer::Cancel);
    EXPECT_TRUE(msg::ask("是否要退出系统？", msg::Answer::Yes));
    EXPECT_EQ(msg::askYesNoCancel("当前单据还未保存，是否保存？", msg::Answer::Yes), msg::Answer::Cancel);
    msg::info("保存成功！");
    EXPECT_FALSE(msg::ask("unexpected", msg::Answer::No));  // nothing queued: No, counted
    // With the queue empty, a three-way question gives Cancel, not the default passed in, which is
    // No here.
    EXPECT_EQ(msg::askYesNoCancel("also unexpected", msg::Answer::No), msg::Answer::Cancel);
    // 0 and 1 are the answered questions, 2 is the notice, 3 and 4 are the unanswered questions. A
    // notice takes no answer from the queue.
    ASSERT_EQ(s.messages().size(), 5);
    EXPECT_EQ(s.messages()[0].title, "信息提醒");
    EXPECT_EQ(s.messages()[2].title, "系统提示");
    EXPECT_EQ(s.messages()[2].kind, "info");
    EXPECT_EQ(s.messages()[0].defaultAnswer, msg::Answer::Yes);
    EXPECT_EQ(s.messages()[3].defaultAnswer, msg::Answer::No);
    EXPECT_EQ(s.unanswered(), 2);
    EXPECT_EQ(s.unexpected(), QStringList({"unexpected", "also unexpected"}));
}

TEST(MessageService, ScriptsNestAndTheOuterOneComesBack) {
    msg::Script outer;
    {
        msg::Script inner;
        msg::info("inner");
        EXPECT_EQ(msg::currentScript(), &inner);
    }
    msg::info("outer");
    // The text "inner" is absent: a message is recorded only by the script in charge at the time.
    EXPECT_EQ(outer.texts(), QStringList({"outer"}));
}

// A fixture's script replaced by a new one dies first: the new one stays in charge and, once it
// goes too, no script is left (never the dead one).
TEST(MessageService, AScriptReplacedByANewerOneLeavesTheNewerInCharge) {
    ASSERT_EQ(msg::currentScript(), nullptr);
    auto script = std::make_unique<msg::Script>();
    // The new script is constructed before the assignment destroys the old one, so the old one
    // dies while it is no longer current and must not hand control back to its own predecessor.
    script = std::make_unique<msg::Script>();
    EXPECT_EQ(msg::currentScript(), script.get());
    msg::info("after");
    EXPECT_EQ(script->texts(), QStringList({"after"}));
    script.reset();
    EXPECT_EQ(msg::currentScript(), nullptr);
}

// Without a script the real box is shown; a timer answers it the way a user would.
TEST(MessageService, RealBoxesHaveTheTitlesButtonsAndAnswers) {
    // A script in charge would answer the calls from its queue, and the cases below would not test
    // what a user sees.
    ASSERT_EQ(msg::currentScript(), nullptr);
    struct Case {
        const char* what;
        std::function<msg::Answer()> show;
        QString title;
        QStringList buttons;
        QString press;  // a button's text, "Esc" or "Enter"
        msg::Answer expected;
    };
    // text() returns a button's caption with its & mnemonic marker, so the marker belongs in the
    // expected strings.
    const QStringList yesNo{"是(&Y)", "否(&N)"};
    const QStringList yesNoCancel{"是(&Y)", "否(&N)", "取消"};
    const Case cases[] = {
        {"info",
         [] {
             msg::info("保存成功！");
             return msg::Answer::Ok;
         },
         "系统提示",
         {"确定"},
         "确定",
         msg::Answer::Ok},
        {"ask yes", [] { return msg::ask("是否删除？", msg::Answer::No) ? msg::Answer::Yes : msg::Answer::No; },
         "信息提醒", yesNo, "是(&Y)", msg::Answer::Yes},
        {"ask Esc is No", [] { return msg::ask("是否删除？", msg::Answer::No) ? msg::Answer::Yes : msg::Answer::No; },
         "信息提醒", yesNo, "Esc", msg::Answer::No},
        {"yes/no/cancel no", [] { return msg::askYesNoCancel("是否保存？", msg::Answer::Yes); }, "信息提醒",
         yesNoCancel, "否(&N)", msg::Answer::No},
        {"yes/no/cancel Esc is Cancel", [] { return msg::askYesNoCancel("是否保存？", msg::Answer::Yes); }, "信息提醒",
         yesNoCancel, "Esc", msg::Answer::Cancel},
        // Enter presses the default the caller chose.
        {"ask Enter on a No default",
         [] { return msg::ask("是否删除？", msg::Answer::No) ? msg::Answer::Yes : msg::Answer::No; }, "信息提醒", yesNo,
         "Enter", msg::Answer::No},
        {"ask Enter on a Yes default",
         [] { return msg::ask("是否保存？", msg::Answer::Yes) ? msg::Answer::Yes : msg::Answer::No; }, "信息提醒",
         yesNo, "Enter", msg::Answer::Yes},
        {"yes/no/cancel Enter on a Yes default", [] { return msg::askYesNoCancel("是否保存？", msg::Answer::Yes); },
         "信息提醒", yesNoCancel, "Enter", msg::Answer::Yes},
        {"yes/no/cancel Enter on a Cancel default",
         [] { return msg::askYesNoCancel("是否保存？", msg::Answer::Cancel); }, "信息提醒", yesNoCancel, "Enter",
         msg::Answer::Cancel},
    };
    for (const Case& c : cases) {
        QString title;
        QStringList buttons;
        // Queued before c.show(), which blocks until the box is answered; the timer then fires
        // inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Fallback for when no message box is reported as the active modal widget: take a
            // visible one among the top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!box && w->isVisible()) box = qobject_cast<QMessageBox*>(w);
            if (!box) return;
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            if (c.press == "Esc" || c.press == "Enter") {
                QTest::keyClick(box, c.press == "Esc" ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == c.press) b->click();
        });
        EXPECT_EQ(c.show(), c.expected) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
        // Both lists are sorted so that only the set of buttons counts, not the order in which the
        // box returns them.
        buttons.sort();
        QStringList expectedButtons = c.buttons;
        expectedButtons.sort();
        EXPECT_EQ(buttons, expectedButtons) << c.what;
    }
}

namespace {

// Records the button pressed in each message box shown, and whether the box was the active window then.
class PressedButtons : public QObject {
public:
    QStringList pressed;
    // Installed on the application, the filter also sees boxes that are created later inside the
    // message functions.
    PressedButtons() { qApp->installEventFilter(this); }
    ~PressedButtons() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* box = qobject_cast<QMessageBox*>(o);
        // A box is shown before it can be answered, so connecting at its Show event is early
        // enough to catch the press.
        if (box && e->type() == QEvent::Show)
            connect(box, &QMessageBox::buttonClicked, this, [this, box](QAbstractButton* b) {
                // An inactive box adds a suffix that the expected list does not contain, so a
                // press that comes too early fails the comparison.
                pressed << box->text() + ":" + b->text() + (box->isActiveWindow() ? "" : " (not active)");
            });
        // Returning false passes the event on; the filter only observes.
        return false;
    }
};

}  // namespace

// A script that shows its boxes shows each real box and presses its answer there once the box is
// active; the answers and the record are the script's as without.
TEST(MessageService, AScriptShowingItsBoxesPressesItsAnswersInThem) {
    msg::Script s;
    s.showBoxes();
    // Three answers for four questions: the last one finds the queue empty, so its box gets No and
    // its text lands in unexpected().
    s.yes();
    s.no();
    s.answer(msg::Answer::Cancel);
    PressedButtons boxes;
    QWidget window;
    window.show();
    window.activateWindow();
    EXPECT_TRUE(msg::ask("是否继续？", msg::Answer::Yes));
    EXPECT_FALSE(msg::ask("是否删除？", msg::Answer::No));
    EXPECT_EQ(msg::askYesNoCancel("是否保存？", msg::Answer::Yes), msg::Answer::Cancel);
    msg::info("保存成功！");
    EXPECT_FALSE(msg::ask("没有答案", msg::Answer::No));
    EXPECT_EQ(boxes.pressed, QStringList({"是否继续？:是(&Y)", "是否删除？:否(&N)", "是否保存？:取消",
                                          "保存成功！:确定", "没有答案:否(&N)"}));
    EXPECT_EQ(s.texts(), QStringList({"是否继续？", "是否删除？", "是否保存？", "保存成功！", "没有答案"}));
    EXPECT_EQ(s.unexpected(), QStringList{"没有答案"});
}
