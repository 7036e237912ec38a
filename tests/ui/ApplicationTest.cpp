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
    const std::function<void()> conversionFailure = [] { throw std::invalid_argument("'abc' is not a valid floating point value"); };

    struct Case {
        const char* what;
        std::function<void(JxcDialog&, const std::function<void()>&)> deliver;
        std::function<void()> failure;
        QString shownText;
    };
    auto byButton = [](JxcDialog& w, const std::function<void()>& handler) {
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
        QTimer::singleShot(0, &w, [handler] { postThenFail(handler); });
        QApplication::processEvents();
    };
    const Case cases[] = {
        {"clicked slot, database error", byButton, dbFailure, QStringLiteral("no_such_table")},
        {"key handler, database error", byKey, dbFailure, QStringLiteral("no_such_table")},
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

        // The program goes on: the next event is handled and the next posting commits.
        c.deliver(w, [] {});
        EXPECT_EQ(rowCount(QStringLiteral("t_errbox")), 1) << c.what;
        execSQL(QStringLiteral("delete from t_errbox"));
    }
}
