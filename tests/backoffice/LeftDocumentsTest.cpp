// Every document window and the desk's sheet, as real processes: this test program starts itself as
// another program that opens the window, types two lines and is killed (SIGKILL). The next start
// offers both lines back, with the number, to the operator who typed them and to nobody else.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/SheetWindow.h"
#include "common/ChildPrograms.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/documents/ProgramSession.h"
#include "engine/stock/SplitBundleLines.h"
#include "masterdata/MasterDataWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "sales/SalesWindows.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "stock/LossOverflowWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockWindows.h"
#include "ui/DocumentWindow.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTabWidget>
#include <QThread>

#include <functional>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
const test::SampleShop kShop;

void registerEveryWindow() {
    registerShellWindows();
    registerAdminWindows();
    registerMasterDataWindows();
    registerPurchasingWindows();
    registerSalesWindows();
    registerStockWindows();
    registerAssemblyDeskWindows();
}

// The document a window shows: its number and its lines.
struct Shown {
    QString number;
    int lines = 0;
};

// One kind of document: the window that enters it, how two lines are typed into it, what it shows.
struct LeftCase {
    const char* name;
    const char* window;
    std::function<void(QWidget*)> typeTwoLines;
    std::function<Shown(QWidget*)> shown;
    std::function<void(QWidget*)> open = {};  // how the program shows it (the desk starts its work)
};

// A document window: two lines through its draft, as its barcode box and dialogs hand them over.
LeftCase documentWindow(const char* name, const char* window) {
    return {name, window,
            [](QWidget* w) {
                DocumentDraft& d = static_cast<DocumentWindow*>(w)->draft();
                d.add(test::draftLine(kShop.goodsMouse, 50, 2));
                d.add(test::draftLine(kShop.goodsMemory, 200, 1));
            },
            [](QWidget* w) {
                auto* d = static_cast<DocumentWindow*>(w);
                return Shown{d->number(), d->lineCount()};
            }};
}

LeftCase deskSheet() {
    return {"DeskSheet", "TF_MainForm",
            [](QWidget* w) {
                const DocumentDraft& d = static_cast<SheetWindow*>(w)->draft();
                const desk::RowsOf rows{d.number(), d.operatorName()};
                desk::pickPart(rows, desk::addSlot(rows, kShop.classSn), kShop.goodsMouse);
                desk::pickPart(rows, desk::addSlot(rows, kShop.classSn), kShop.goodsMemory);
            },
            [](QWidget* w) {
                const DocumentDraft& d = static_cast<SheetWindow*>(w)->draft();
                return Shown{d.number(), d.lineCount()};
            },
            [](QWidget* w) { static_cast<SheetWindow*>(w)->beginWork(); }};
}

// The loss and overflow window entering an overflow.
LeftCase overflow() {
    LeftCase c = documentWindow("Overflow", "TF_Bsby");
    c.open = [](QWidget* w) { static_cast<LossOverflowWindow*>(w)->comDjlx->setCurrentIndex(1); };
    return c;
}

// A page of the split and bundle window: two lines of the main warehouse through its draft.
LeftCase conversionPage(const char* name, bool bundle) {
    const auto page = [bundle](QWidget* w) {
        auto* window = static_cast<SplitBundleWindow*>(w);
        return bundle ? window->kb : window->cf;
    };
    return {name, "TF_Cfkb",
            [page](QWidget* w) {
                DocumentDraft& d = page(w)->draft();
                conversion::saveLine(d, {0, kShop.goodsMouse, kShop.mainWarehouse, 2, 50});
                conversion::saveLine(d, {0, kShop.goodsMemory, kShop.mainWarehouse, 1, 200});
            },
            [page](QWidget* w) {
                return Shown{page(w)->number(), page(w)->lineCount()};
            },
            [bundle](QWidget* w) {
                if (bundle) static_cast<SplitBundleWindow*>(w)->cxPage->setCurrentIndex(1);
            }};
}

const QList<LeftCase>& cases() {
    static const QList<LeftCase> all{
        documentWindow("Receipt", "TF_Cgjh"),
        documentWindow("PurchaseReturn", "TF_Cgth"),
        documentWindow("Sale", "TF_Spxs"),
        documentWindow("CustomerReturn", "TF_Xsth"),
        documentWindow("RepairOrder", "TF_Wxgl_Add"),
        documentWindow("TransferSale", "TF_Thxs"),
        documentWindow("Lending", "TF_Khjhgl_Jh"),
        deskSheet(),
        documentWindow("Transfer", "TF_Kcdb"),
        documentWindow("Loss", "TF_Bsby"),
        overflow(),
        conversionPage("Split", false),
        conversionPage("Bundle", true),
    };
    return all;
}

const LeftCase& caseNamed(const QString& name) {
    for (const LeftCase& c : cases())
        if (name == QLatin1String(c.name)) return c;
    throw std::runtime_error("no such case");
}

QWidget* showWindow(const LeftCase& c) {
    WindowRegistry::showModal(QLatin1String(c.window));
    QWidget* w = WindowRegistry::window(QLatin1String(c.window));
    if (c.open) c.open(w);
    return w;
}

class LeftDocuments : public test::WindowTest, public testing::WithParamInterface<LeftCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(kNow);
        registerEveryWindow();
        test::buildSampleShop();
    }
    void TearDown() override {
        Clock::setFixed({});
        WindowTest::TearDown();
    }
    // Another program of `operatorName` opens the window, types two lines and is killed; the
    // number it showed.
    QString typeTwoLinesAndKill(const LeftCase& c) {
        QFile go(home() + "/go");
        EXPECT_TRUE(go.open(QIODevice::WriteOnly));
        go.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_CHILD_HOME", home());
        env.insert("JXC_CHILD_OPERATOR", "admin");
        env.insert("JXC_CHILD_CASE", QLatin1String(c.name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=LeftDocumentsOfAKilledProgram.DISABLED_TypeTwoLines",
                     "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(child.waitForStarted());
        for (int i = 0; i < 6000 && !QFile::exists(home() + "/ready") && child.state() == QProcess::Running; ++i)
            QThread::msleep(10);
        QFile ready(home() + "/ready");
        EXPECT_TRUE(ready.open(QIODevice::ReadOnly)) << child.readAll().toStdString();
        const QStringList facts = QString::fromUtf8(ready.readAll()).split('\n');
        child.kill();
        EXPECT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(facts.size(), 2);
        if (facts.size() != 2) return {};
        EXPECT_FALSE(session::isAlive(facts[1]));
        return facts[0];
    }
};

}  // namespace

// Run only as a child: opens the window of JXC_CHILD_CASE, types two lines, says its number and
// waits to be killed.
TEST(LeftDocumentsOfAKilledProgram, DISABLED_TypeTwoLines) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    msg::Script messages;
    WindowRegistry::setTestMode(true);
    registerEveryWindow();
    const LeftCase& c = caseNamed(qEnvironmentVariable("JXC_CHILD_CASE"));
    QWidget* w = showWindow(c);
    c.typeTwoLines(w);
    const Shown s = c.shown(w);
    ASSERT_EQ(s.lines, 2);
    // Written whole under another name, so the parent never reads half of it.
    QSaveFile ready(home + "/ready");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.write((s.number + "\n" + session::current()).toUtf8());
    ASSERT_TRUE(ready.commit());
    for (;;) QThread::msleep(50);
}

TEST_P(LeftDocuments, AreOfferedBackToTheirOperatorOnlyWithTheirNumber) {
    const LeftCase& c = GetParam();
    const QString number = typeTwoLinesAndKill(c);
    ASSERT_FALSE(number.isEmpty());
    const QString question = test::leftDocumentQuestion(number, 2);

    // Another operator: not asked, a number of their own.
    login().operatorName = QStringLiteral("李四");
    QWidget* w = showWindow(c);
    EXPECT_FALSE(messages->contains(question));
    EXPECT_NE(c.shown(w).number, number);
    EXPECT_EQ(c.shown(w).lines, 0);
    WindowRegistry::destroyAll();

    // The operator who typed them: asked, and 是 brings both lines back under the number.
    login().operatorName = QStringLiteral("admin");
    messages->clear();
    messages->yes();
    w = showWindow(c);
    EXPECT_EQ(messages->texts().filter(QStringLiteral("上次程序意外退出时")), QStringList{question});
    const Shown back = c.shown(w);
    EXPECT_EQ(back.number, number);
    EXPECT_EQ(back.lines, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryDocumentKind, LeftDocuments, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<LeftCase>& i) { return std::string(i.param.name); });
