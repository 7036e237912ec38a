// Every registered window of both programs, with each kind of window the program opens over it
// opened and closed for real: its activation never runs again, so nothing the user typed or chose
// in it is reset behind a question, a message, a file dialog, a preview (closed or printed) or a
// progress.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "backoffice/BackofficeWindows.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/LoginState.h"
#include "statistics/StatisticsWindow.h"
#include "stock/StockQueryWindow.h"
#include "ui/FileDialogs.h"
#include "ui/JobProgress.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreview.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <functional>

using namespace jxc;

namespace {

// Runs `act` on the modal window on top of the others once it is active, as a user would; a window
// never activated is acted on after a while rather than waited for.
void onceActive(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), ticks = 0]() mutable {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || (!top->isActiveWindow() && ++ticks < 500)) return;
        // A list's preview may show a progress as its pages are laid out: the preview comes after it.
        if (qobject_cast<QProgressDialog*>(top)) return;
        timer->deleteLater();
        timer->stop();
        act(top);
    });
    timer->start(1);
}

void reject(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
}

std::unique_ptr<report::Pages> aPage() {
    return report::wholePages(QStringLiteral("<h2>商品清单</h2><p>金士顿 DDR4 3200 16G</p>"), false);
}

struct Opened {
    const char* name;
    const char* what;
    std::function<void()> openAndClose;
};

// What the program opens over a window, each as the program opens it; the program's windows in
// kParts cases that run side by side (every kParts-th window from the part's own on).
constexpr int kParts = 3;
class OpenedOver : public test::WindowTest, public ::testing::WithParamInterface<std::tuple<const char*, int, int>> {};

const Opened kOpened[] = {
    {"Question", "a question",
     [] {
         msg::currentScript()->showBoxes();
         msg::currentScript()->yes();
         msg::ask(QStringLiteral("文件已经存在，是否替换？"), msg::Answer::No);
         msg::currentScript()->showBoxes(false);
     }},
    {"Message", "a message",
     [] {
         msg::currentScript()->showBoxes();
         msg::info(QStringLiteral("导出完成！"));
         msg::currentScript()->showBoxes(false);
     }},
    {"FileDialog", "a file dialog",
     [] {
         QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("导出"));
         onceActive(reject);
         dialog.exec();
     }},
    {"PreviewClosed", "a print preview closed",
     [] {
         onceActive(reject);
         PrintPreview::run(aPage(), QStringLiteral("商品清单"));
     }},
    {"PreviewPrinted", "a print preview printed, with its progress",
     [] {
         JobProgress::showAtOnceForTests(true);
         const auto atOnceNoMore = qScopeGuard([] { JobProgress::showAtOnceForTests(false); });
         files::Script printDialog;
         printDialog.answer(QStringLiteral("ok"));
         const QString pdf =
             QDir::temp().filePath(QStringLiteral("jxc-activation-%1.pdf").arg(QCoreApplication::applicationPid()));
         onceActive([pdf](QWidget* top) {
             auto* preview = qobject_cast<PrintPreview*>(top);
             if (!preview) return reject(top);
             preview->printer()->setOutputFormat(QPrinter::PdfFormat);
             preview->printer()->setOutputFileName(pdf);
             preview->print();
             if (preview->isVisible()) preview->reject();
         });
         PrintPreview::run(aPage(), QStringLiteral("商品清单"));
         QFile::remove(pdf);
     }},
    {"Progress", "a progress",
     [] {
         JobProgress job(QApplication::activeWindow(), 2, true, QStringLiteral("导出"));
         job.step(1, QStringLiteral("正在导出……"));
         test::settle();
         job.step(2, QStringLiteral("正在导出……"));
     }},
};

void registerWindowsOf(const QString& program) {
    if (program == QLatin1String("assemblydesk"))
        registerDeskProgramWindows();
    else
        registerBackofficeWindows();
}

}  // namespace

TEST_P(OpenedOver, NoWindowsActivationRunsAgainWhenItCloses) {
    const QString program = QString::fromLatin1(std::get<0>(GetParam()));
    const Opened& opened = kOpened[std::get<1>(GetParam())];
    const int part = std::get<2>(GetParam());
    const QStringList before = WindowRegistry::registeredClasses();
    registerWindowsOf(program);
    const auto unregister = qScopeGuard([&before] {
        WindowRegistry::destroyAll();
        for (const QString& name : WindowRegistry::registeredClasses())
            if (!before.contains(name)) WindowRegistry::unregisterWindow(name);
    });
    test::buildSampleShop();
    const LoginState who = login();
    QStringList ranAgain;
    JxcDialog::setActivatedAgainHook([&ranAgain](JxcDialog* w) { ranAgain << w->objectName(); });
    const auto noHook = qScopeGuard([] { JxcDialog::setActivatedAgainHook({}); });
    int tried = 0;
    int shown = 0;
    for (const QString& name : WindowRegistry::registeredClasses()) {
        if (!WindowRegistry::opensByName(name)) continue;
        if (shown++ % kParts != part) continue;
        SCOPED_TRACE(name.toStdString());
        WindowRegistry::showModal(name);
        test::settle();
        QDialog* w = WindowRegistry::exists(name) ? WindowRegistry::window(name) : nullptr;
        if (w && w->isVisible()) {
            w->activateWindow();
            test::settle();
        }
        if (w && w->isVisible() && w->isActiveWindow()) {
            ++tried;
            ranAgain.clear();
            opened.openAndClose();
            test::settle();
            w->activateWindow();
            test::settle();
            EXPECT_EQ(ranAgain, QStringList{}) << opened.what << " over " << name.toStdString();
        }
        messages->clear();
        WindowRegistry::destroyAll();
        for (QWidget* top : QApplication::topLevelWidgets()) top->hide();
        test::settle();
        login() = who;  // a login window may have changed it
    }
    EXPECT_GT(tried, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, OpenedOver,
                         ::testing::Combine(::testing::Values("backoffice", "assemblydesk"),
                                            ::testing::Range(0, int(std::size(kOpened))), ::testing::Range(0, kParts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + kOpened[std::get<1>(info.param)].name +
                                    "_" + std::to_string(std::get<2>(info.param) + 1) + "of" + std::to_string(kParts);
                         });
