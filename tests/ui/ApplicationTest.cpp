/*
 * Lets exceptions escape from event handlers and checks that one error box appears, the open
 * transaction is undone and the program still handles events. Each case pairs a way of running a
 * handler (button click, key press, zero timer) with a failure, and both go through one helper
 * that inserts a row before it fails. The cases share the table t_errbox and the message recorder,
 * so each one clears the recorder at its start and empties the table at its end.
 */
#include "common/TestEnv.h"
#include "ui/JxcDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

using namespace jxc;

namespace {

// The posting every case starts: one row in a transaction, then the failure.
void postThenFail(const std::function<void()>& failure) {
    // An exception from failure() skips commit(), so t is destroyed uncommitted while the stack
    // unwinds. The checks for no rows and no active transaction rest on this.
    Transaction t;
    execSQL(QStringLiteral("insert into t_errbox (v) values (?)"), {QStringLiteral("half")});
    failure();
    t.commit();
}

}  // namespace

class ApplicationTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        execSQL(QStringLiteral("create table if not exists t_errbox (v text)"));
    }
};

TEST_F(ApplicationTest, ExceptionLeavingAHandlerShowsTheErrorBoxRollsBackAndTheProgramGoesOn) {
    const std::function<void()> dbFailure = [] { execSQL(QStringLiteral("insert into no_such_table values (1)")); };
    // The disk fills up halfway through the posting: the box says so in words, with the driver's text beneath.
    const std::function<void()> diskFull = [] {
        // With the limit set to the present size the database cannot grow, so inserts fail once
        // the free space in its pages is used up.
        execSQL(QStringLiteral("PRAGMA max_page_count = ") + getFieldValue(QStringLiteral("PRAGMA page_count")));
        // In UTF-8 a row holds about 900 bytes, so 2000 rows would need some 1.8 MB; the loop is
        // meant to end by exception well before that.
        for (int i = 0; i < 2000; ++i) execSQL(QStringLiteral("insert into t_errbox (v) values (?)"), {QString(300, QChar(u'满'))});
    };
    const std::function<void()> conversionFailure = [] { throw std::invalid_argument("'abc' is not a valid floating point value"); };

    struct Case {
        const char* what;
        std::function<void(JxcDialog&, const std::function<void()>&)> deliver;
        std::function<void()> failure;
        QString shownText;
    };
    auto byButton = [](JxcDialog& w, const std::function<void()>& handler) {
        // A case delivers twice to one dialog, so the second call adds a second button. The click
        // goes to the new one, and the failing handler of the first is not run again.
        auto* btn = new QPushButton(QStringLiteral("保存"), &w);
        QObject::connect(btn, &QPushButton::clicked, [handler] { postThenFail(handler); });
        w.show();
        QTest::mouseClick(btn, Qt::LeftButton);
    };
    auto byKey = [](JxcDialog& w, const std::function<void()>& handler) {
        w.bindKey(Qt::Key_F5, [handler] { postThenFail(handler); });
        w.show();
        QTest::keyClick(&w, Qt::Key_F5);
    };
    auto byTimer = [](JxcDialog& w, const std::function<void()>& handler) {
        // The timer fires only when events are processed, so the posting runs inside
        // processEvents() below.
        QTimer::singleShot(0, &w, [handler] { postThenFail(handler); });
        QApplication::processEvents();
    };
    const Case cases[] = {
        {"clicked slot, database error", byButton, dbFailure, QStringLiteral("no_such_table")},
        {"key handler, database error", byKey, dbFailure, QStringLiteral("no_such_table")},
        {"clicked slot, disk full", byButton, diskFull, QStringLiteral("磁盘空间已满，修改不能保存。请清理磁盘空间后再试一次。\n本次操作已全部撤销，数据没有改动。\n\n详细信息：")},
        {"queued call, conversion error", byTimer, conversionFailure, QStringLiteral("'abc' is not a valid floating point value")},
    };
    for (const Case& c : cases) {
        messages->clear();
        JxcDialog w;
        c.deliver(w, c.failure);
        ASSERT_EQ(messages->messages().size(), 1) << c.what;
        EXPECT_EQ(messages->messages()[0].kind, "error") << c.what;
        EXPECT_TRUE(messages->messages()[0].text.contains(c.shownText)) << c.what << " " << messages->messages()[0].text.toStdString();
        EXPECT_EQ(rowCount(QStringLiteral("t_errbox")), 0) << c.what;
        EXPECT_FALSE(Transaction::active()) << c.what;
        // Lifts the limit the disk full case set, as the posting below has to be able to write.
        execSQL(QStringLiteral("PRAGMA max_page_count = 1073741823"));

        // The program goes on: the next event is handled and the next posting commits.
        c.deliver(w, [] {});
        EXPECT_EQ(rowCount(QStringLiteral("t_errbox")), 1) << c.what;
        execSQL(QStringLiteral("delete from t_errbox"));
    }
}
