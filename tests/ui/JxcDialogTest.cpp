#include "common/TestEnv.h"
#include "ui/JobProgress.h"
#include "ui/JxcDialog.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace jxc;

namespace {

class CountingDialog : public JxcDialog {
public:
    int activations = 0;
    int keyDowns = 0;
    void FormActivate() override { ++activations; }

protected:
    bool FormKeyDown(QKeyEvent* e) override {
        ++keyDowns;
        return JxcDialog::FormKeyDown(e);
    }
};

// A control that takes every key it gets, as grids and editors do with F2 or Esc.
class KeyEater : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int eaten = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        ++eaten;
        QLineEdit::keyPressEvent(e);
        e->accept();
    }
};

using test::settle;

void activate(QWidget* w) {
    w->activateWindow();
    settle();
}

// Accepts `box` once it has become the active window, as a user answering it would.
void acceptWhenActive(QDialog* box) {
    auto* timer = new QTimer(box);
    QObject::connect(timer, &QTimer::timeout, box, [box] {
        if (box->isActiveWindow()) box->accept();
    });
    timer->start(1);
}

}  // namespace

class JxcDialogTest : public test::WindowTest {};

TEST_F(JxcDialogTest, ActivationRunsOnShowAndOnlyWhenFocusComesFromAWindowNotModalOverIt) {
    WindowRegistry::registerClass<CountingDialog>(QStringLiteral("TF_ChildOfA"));
    WindowRegistry::registerClass<CountingDialog>(QStringLiteral("TF_ChildOfChild"));
    auto child = [] { return WindowRegistry::window(QStringLiteral("TF_ChildOfA")); };
    CountingDialog a;
    a.show();
    settle();
    ASSERT_EQ(a.activations, 1);

    // The cases run one after the other on the same window, so a skip must not linger.
    struct Case {
        const char* what;
        std::function<void()> awayAndBack;
        int runs;
    };
    const Case cases[] = {
        {"its own registry window closes",
         [&] {
             WindowRegistry::showModal(QStringLiteral("TF_ChildOfA"));
             settle();
             WindowRegistry::window(QStringLiteral("TF_ChildOfA"))->close();
             activate(&a);
         },
         0},
        {"a window not modal over it closes",
         [&] {
             QDialog other;
             other.show();
             activate(&other);
             other.close();
             activate(&a);
         },
         1},
        {"a dialog opened from its dialog closes together with that one",
         [&] {
             WindowRegistry::showModal(QStringLiteral("TF_ChildOfA"));
             settle();
             WindowRegistry::showModal(QStringLiteral("TF_ChildOfChild"));
             settle();
             // The goods dialog closes as soon as the line dialog it opened has closed.
             WindowRegistry::window(QStringLiteral("TF_ChildOfChild"))->close();
             child()->close();
             activate(&a);
         },
         0},
        {"a dialog opened right after a message box closed",
         [&] {
             // The box has closed, but it may still count as the active window.
             QDialog box(&a);
             acceptWhenActive(&box);
             box.exec();
             WindowRegistry::showModal(QStringLiteral("TF_ChildOfA"));
             settle();
             child()->close();
             activate(&a);
         },
         0},
        {"two boxes in a row over its registry window, which then closes",
         [&] {
             // A line dialog's two questions: the second box opens as the first, already gone,
             // closes, before the line dialog is active again.
             WindowRegistry::showModal(QStringLiteral("TF_ChildOfA"));
             settle();
             for (int i = 0; i < 2; ++i) {
                 QDialog box(child());
                 acceptWhenActive(&box);
                 box.exec();
             }
             child()->close();
             activate(&a);
         },
         0},
        {"its own modal dialog closes",
         [&] {
             QDialog box(&a);
             QTimer::singleShot(0, &box, [&] { box.accept(); });
             box.exec();
             activate(&a);
         },
         0},
        {"the program gets the focus back from another program",
         [&] {
             QApplication::setActiveWindow(nullptr);
             settle();
             ASSERT_FALSE(a.isActiveWindow());
             QApplication::setActiveWindow(&a);
             settle();
         },
         0},
        {"shown again after closing",
         [&] {
             a.close();
             a.show();
             settle();
         },
         1},
        {"a registry window closes again",
         [&] {
             WindowRegistry::showModal(QStringLiteral("TF_ChildOfA"));
             settle();
             WindowRegistry::window(QStringLiteral("TF_ChildOfA"))->close();
             activate(&a);
         },
         0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(a.isActiveWindow()) << c.what;
        const int before = a.activations;
        c.awayAndBack();
        ASSERT_TRUE(a.isActiveWindow()) << c.what;
        EXPECT_EQ(a.activations - before, c.runs) << c.what;
    }
}

// What the program opens over a window, however deep and however soon it is destroyed, leads back
// to it: closing it never runs the window's activation again. The desktop activates the window
// below only once the loops have returned and the dialogs are gone.
TEST_F(JxcDialogTest, NothingTheProgramOpensOverAWindowRunsItsActivationAgain) {
    CountingDialog a;
    a.show();
    settle();
    // A modal dialog over `over` that runs `inside` once it is active, then closes.
    const auto modalOver = [](QWidget* over, const std::function<void(QDialog&)>& inside) {
        QDialog d(over);
        auto* timer = new QTimer(&d);
        QObject::connect(timer, &QTimer::timeout, &d, [&d, timer, &inside] {
            if (!d.isActiveWindow()) return;
            timer->stop();
            inside(d);
            d.accept();
        });
        timer->start(1);
        d.exec();
    };
    const auto nothing = [](QDialog&) {};
    const auto progress = [](QWidget* over) {
        JobProgress job(over, 2, true);
        job.step(1, QStringLiteral("正在打印……"));
        settle();
        job.step(2, QStringLiteral("正在打印……"));
    };
    struct Case {
        const char* what;
        std::function<void()> openAndClose;
    };
    const Case cases[] = {
        {"a preview closing right after its print dialog, both destroyed",
         [&] { modalOver(&a, [&](QDialog& preview) { modalOver(&preview, nothing); }); }},
        {"a print dialog, the progress of the print, then the preview closing",
         [&] {
             modalOver(&a, [&](QDialog& preview) {
                 modalOver(&preview, nothing);
                 progress(&preview);
             });
         }},
        {"a file dialog, a question right after it, then a progress",
         [&] {
             modalOver(&a, nothing);
             modalOver(nullptr, nothing);
             progress(nullptr);
         }},
        {"a progress alone, without a parent", [&] { progress(nullptr); }},
        {"a dialog without a parent over a box over the window",
         [&] { modalOver(&a, [&](QDialog&) { modalOver(nullptr, [&](QDialog&) { progress(nullptr); }); }); }},
        {"a window of its own shown without a loop",
         [&] {
             auto* own = new QDialog(&a);
             own->show();
             activate(own);
             delete own;
         }},
    };
    for (const Case& c : cases) {
        const int before = a.activations;
        c.openAndClose();
        settle();
        activate(&a);
        ASSERT_TRUE(a.isActiveWindow()) << c.what;
        EXPECT_EQ(a.activations - before, 0) << c.what;
    }

    // A window opened from `a` that shows a progress, and then a preview, before the desktop has
    // named it active: both stand over it, not over `a`, so their closing does not run its
    // activation again (a wizard printing from its step would start over).
    CountingDialog b;
    b.show();
    progress(nullptr);
    modalOver(nullptr, nothing);
    settle();
    activate(&b);
    ASSERT_TRUE(b.isActiveWindow());
    EXPECT_EQ(b.activations, 1);
}

TEST_F(JxcDialogTest, RegistryCreatesOnFirstUseAndKeepsTheWindow) {
    int created = 0;
    WindowRegistry::registerWindow(QStringLiteral("TF_Kept"), [&] {
        ++created;
        return new CountingDialog;
    });
    EXPECT_FALSE(WindowRegistry::exists(QStringLiteral("TF_Kept")));
    EXPECT_EQ(WindowRegistry::showModal(QStringLiteral("TF_Kept")), QDialog::Accepted);
    auto* w = dynamic_cast<CountingDialog*>(WindowRegistry::window(QStringLiteral("TF_Kept")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());  // test mode: shown without blocking
    EXPECT_EQ(w->activations, 1);
    w->close();
    settle();
    WindowRegistry::showModal(QStringLiteral("TF_Kept"));
    EXPECT_EQ(WindowRegistry::window(QStringLiteral("TF_Kept")), w);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(w->activations, 2);
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList({"TF_Kept", "TF_Kept"}));
    EXPECT_EQ(WindowRegistry::showModal(QStringLiteral("TF_NoSuchWindow")), -1);
}

// A window that works on its opener's document is refused by name, with a message and without
// being created, also after its opener showed it (it would show that document again); its typed
// opener shows it.
TEST_F(JxcDialogTest, RegistryShowsAWindowThatNeedsItsOpenerOnlyThroughIt) {
    const QString name = QStringLiteral("TF_ForItsOpener");
    WindowRegistry::registerClass<CountingDialog>(name, WindowRegistry::Opening::ByOpener);
    EXPECT_FALSE(WindowRegistry::opensByName(name));
    EXPECT_EQ(WindowRegistry::showModal(name), -1);
    EXPECT_FALSE(WindowRegistry::exists(name));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("该窗口只能从正在录入的单据中打开！")});

    int handedOver = 0;
    EXPECT_EQ(WindowRegistry::open<CountingDialog>(name, [&](CountingDialog&) { ++handedOver; }), QDialog::Accepted);
    EXPECT_EQ(handedOver, 1);
    QDialog* w = WindowRegistry::window(name);
    EXPECT_TRUE(w->isVisible());
    w->hide();
    EXPECT_EQ(WindowRegistry::showModal(name), -1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(messages->texts().size(), 2);
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{name});
}

TEST_F(JxcDialogTest, WindowSeesItsKeysBeforeItsControls) {
    struct Case {
        const char* what;
        bool preview;
        int key;
        bool actionRuns;
        bool controlGetsIt;
        bool staysOpen;
    };
    const Case cases[] = {
        {"bound F2 taken from a control that eats keys", true, Qt::Key_F2, true, false, true},
        {"bound F5", true, Qt::Key_F5, true, false, true},
        {"a letter goes to the control once", true, Qt::Key_A, false, true, true},
        {"Esc closes", true, Qt::Key_Escape, false, false, false},
        {"without preview the control keeps its key", false, Qt::Key_F2, false, true, true},
    };
    for (const Case& c : cases) {
        CountingDialog w;
        auto* edit = new KeyEater(&w);
        int runs = 0;
        w.bindKey(Qt::Key_F2, [&] { ++runs; });
        w.bindKey(Qt::Key_F5, [&] { ++runs; });
        w.setKeyPreview(c.preview);
        w.show();
        activate(&w);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(c.key));
        EXPECT_EQ(runs, c.actionRuns ? 1 : 0) << c.what;
        EXPECT_EQ(edit->eaten, c.controlGetsIt ? 1 : 0) << c.what;
        EXPECT_EQ(w.isVisible(), c.staysOpen) << c.what;
        if (c.preview) {
            EXPECT_EQ(w.keyDowns, 1) << c.what;
        }
    }
    // A key sent to the window itself still reaches its handler.
    CountingDialog w;
    int runs = 0;
    w.bindKey(Qt::Key_F5, [&] { ++runs; });
    w.show();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w.keyDowns, 1);
}

// A 1366 x 768 laptop at 150 %: 911 x 485 of work area, less the title bar and borders.
const QSize kLaptopRoom(895, 445);

TEST_F(JxcDialogTest, AWindowFitsTheScreenAndATallFormScrolls) {
    // Controls that fit: only the sizes shrink, nothing moves.
    JxcDialog fixedBig;
    auto* few = new QVBoxLayout(&fixedBig);
    few->addWidget(new QLineEdit(&fixedBig));
    fixedBig.setFixedSize(1000, 700);
    JxcDialog::fitInto(&fixedBig, kLaptopRoom);
    EXPECT_LE(fixedBig.width(), kLaptopRoom.width());
    EXPECT_LE(fixedBig.height(), kLaptopRoom.height());
    EXPECT_LE(fixedBig.minimumHeight(), kLaptopRoom.height());
    EXPECT_EQ(fixedBig.findChild<QScrollArea*>(), nullptr);

    // A form taller than the room: its controls scroll inside the window, every one of them kept.
    JxcDialog tall;
    auto* rows = new QVBoxLayout(&tall);
    QList<QLineEdit*> boxes;
    for (int i = 0; i < 30; ++i) rows->addWidget(boxes.emplace_back(new QLineEdit(&tall)));
    auto* last = new QPushButton(QStringLiteral("退出"), &tall);
    rows->addWidget(last);
    tall.resize(600, 1200);
    JxcDialog::fitInto(&tall, kLaptopRoom);
    auto* scroll = tall.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(tall.height(), kLaptopRoom.height());
    EXPECT_LE(tall.minimumHeight(), kLaptopRoom.height());
    EXPECT_TRUE(scroll->widget()->isAncestorOf(last));
    for (QLineEdit* b : boxes) EXPECT_TRUE(scroll->widget()->isAncestorOf(b));
    // Fitting again (the next showing) wraps nothing twice.
    JxcDialog::fitInto(&tall, kLaptopRoom);
    EXPECT_EQ(tall.findChildren<QScrollArea*>().size(), 1);
}

TEST_F(JxcDialogTest, TypedOpeningSetsUpTheWindowBeforeShowingAndFailsLoudlyOnAWrongName) {
    WindowRegistry::registerClass<CountingDialog>(QStringLiteral("TF_TypedChild"));
    int activationsSeenBySetup = -1;
    WindowRegistry::open<CountingDialog>(QStringLiteral("TF_TypedChild"), [&](CountingDialog& d) {
        activationsSeenBySetup = d.activations;
        d.keyDowns = 7;
    });
    settle();
    auto& shown = WindowRegistry::get<CountingDialog>(QStringLiteral("TF_TypedChild"));
    EXPECT_EQ(activationsSeenBySetup, 0);  // the setup ran before the window showed
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.keyDowns, 7);
    EXPECT_EQ(WindowRegistry::shownLog().last(), QStringLiteral("TF_TypedChild"));

    int setups = 0;
    EXPECT_THROW(
        WindowRegistry::open<CountingDialog>(QStringLiteral("TF_TypedChlid"), [&](CountingDialog&) { ++setups; }),
        std::logic_error);
    // A registered name of another type fails the same way.
    WindowRegistry::registerClass<QDialog>(QStringLiteral("TF_PlainDialog"));
    EXPECT_THROW(WindowRegistry::get<CountingDialog>(QStringLiteral("TF_PlainDialog")), std::logic_error);
    EXPECT_EQ(setups, 0);
    shown.close();
}
