// The progress of every long job as a user sees it, in the default and the dark skin: a box with a
// Chinese title, its label whole at the size the box shows at, and 取消 holding the focus; the bars of
// the backup, restore (of the database and of an account set) and branch export windows under their
// captions. With JXC_SCREENSHOT_DIR set, each box and window is pictured in both skins.
#include "shell/ShellTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Db.h"
#include "datalayer/JobAside.h"
#include "engine/admin/AccountSetService.h"
#include "engine/admin/BackupService.h"
#include "shell/Skin.h"
#include "shell/admin/AdminWindows.h"
#include "shell/admin/Backup.h"
#include "shell/admin/BackupNowDialog.h"
#include "shell/maintenance/AccountSetWindows.h"
#include "shell/maintenance/BranchExportDialog.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreview.h"
#include "ui/SearchProgress.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace jxc::test {
namespace {

// What a progress box showed the first time it was seen.
struct SeenBox {
    bool seen = false;
    QString title, label, cancel;
    int labelNeeds = 0, labelHas = 0;  // the label's widest line and the room it has, in its font
    bool labelInside = false;          // the label lies within the box
    bool cancelFocused = false;        // 取消 takes the keys once the box is up
    bool barHasRoom = false;           // the bar is at least as wide as the label's text
    bool cancelInside = false;         // 取消 lies whole within the box
};

// The skins a user sees the boxes in; a picture's name ends in _dark in the dark one.
const QStringList kSkins{kDefaultSkin, QStringLiteral("Black")};
QString inSkin(const QString& name) {
    return !qApp->styleSheet().isEmpty() && currentSkin() == kSkins[1] ? name + QStringLiteral("_dark") : name;
}

// A picture of the widget as it is shown now, in the skin in use (or none, as before the login).
void pictureAsShown(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("JXC_SCREENSHOT_DIR");
    if (!dir.isEmpty()) widget->grab().save(dir + QLatin1Char('/') + inSkin(name) + QStringLiteral(".png"));
}

// What the box `p` shows now.
SeenBox inspect(QProgressDialog* p) {
    SeenBox box;
    box.seen = true;
    box.title = p->windowTitle();
    auto* cancel = p->findChild<QPushButton*>();
    auto* label = p->findChild<QLabel*>();
    auto* bar = p->findChild<QProgressBar*>();
    if (!cancel || !label || !bar) return box;
    box.cancel = cancel->text();
    box.label = label->text();
    const QFontMetrics fm(label->font());
    for (const QString& line : box.label.split(QLatin1Char('\n')))
        box.labelNeeds = std::max(box.labelNeeds, fm.horizontalAdvance(line));
    box.labelHas = label->contentsRect().width();
    box.labelInside = p->rect().contains(QRect(label->mapTo(p, QPoint(0, 0)), label->size()));
    box.barHasRoom = bar->width() >= box.labelNeeds;
    // The box takes the focus as the desktop activates it.
    const bool active = QTest::qWaitFor([p] { return p->focusWidget() != nullptr; }, 500);
    box.cancelFocused = active && p->focusWidget() == cancel;
    box.cancelInside = p->rect().contains(QRect(cancel->mapTo(p, QPoint(0, 0)), cancel->size()));
    return box;
}

// Watches for a job's progress box; the first one seen is noted (and pictured as `name`), then
// `then` runs on it (stop it, or let held statements go).
class BoxWatch {
public:
    BoxWatch(const QString& name, std::function<void(QProgressDialog*)> then = {})
        : name_(name), then_(std::move(then)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    SeenBox box;

private:
    void look() {
        if (busy_ || box.seen) return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<QProgressDialog*>(top);
            if (!p || !p->isVisible()) continue;
            busy_ = true;
            note(p);
            busy_ = false;
            timer_.stop();
            if (then_) then_(p);
            return;
        }
    }
    void note(QProgressDialog* p) {
        pictureAsShown(p, QStringLiteral("progress_") + name_);
        box = inspect(p);
    }

    QString name_;
    std::function<void(QProgressDialog*)> then_;
    QTimer timer_;
    bool busy_ = false;
};

void expectWellShown(const SeenBox& box, const QString& title) {
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.cancel, QStringLiteral("取消"));
    EXPECT_FALSE(box.label.isEmpty());
    EXPECT_FALSE(box.label.contains(QStringLiteral("..."))) << box.label.toStdString() << ": a Chinese ellipsis, ……";
    EXPECT_LE(box.labelNeeds, box.labelHas) << box.label.toStdString() << " is cut";
    EXPECT_TRUE(box.labelInside) << box.label.toStdString();
    EXPECT_TRUE(box.barHasRoom) << box.label.toStdString();
    EXPECT_TRUE(box.cancelFocused) << "取消 has the focus";
    EXPECT_TRUE(box.cancelInside) << "取消 is cut";
}

class ProgressBoxes : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        registerAdminWindows();
        registerMaintenanceWindows();
        shop = buildSampleShop();
        bak = home() + QStringLiteral("/店铺备份");
        QDir().mkpath(bak);
        JobProgress::showAtOnceForTests(true);
    }
    void TearDown() override {
        JobProgress::showAtOnceForTests(false);
        Db::holdStatementsAside(false);
        ChangeSkin(kDefaultSkin);  // the tones the tests after this one expect
        ShellTest::TearDown();
    }
    // A window's bar part of the way, as a job leaves it halfway.
    static void pictureBarHalfway(QWidget* window, QProgressBar* bar, const QString& name) {
        bar->setValue(60);
        pictureAsShown(window, name);
    }
    SampleShop shop;
    QString bak;
};

TEST_F(ProgressBoxes, BackupAndRestoreShowTheirBoxAndBars) {
    for (const QString& skin : kSkins) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        for (const QString& f : QDir(bak).entryList(QDir::Files)) QFile::remove(bak + QLatin1Char('/') + f);
        auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
        w->tPath->setText(QDir::toNativeSeparators(bak));
        pictureBarHalfway(w, w->progressBar, QStringLiteral("backup_window"));
        {
            BoxWatch watch(QStringLiteral("backup"));
            w->btnOKClick();
            expectWellShown(watch.box, QStringLiteral("备份"));
        }
        EXPECT_EQ(messages->lastText(), QStringLiteral("备份完成！"));
        const QStringList files = QDir(bak).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);

        w->cxPage->setCurrentWidget(w->cxTab2);
        w->tPath1->setText(QDir::toNativeSeparators(bak + QLatin1Char('/') + files.first()));
        pictureBarHalfway(w, w->progressBar1, QStringLiteral("restore_window"));
        messages->yes();
        {
            BoxWatch watch(QStringLiteral("restore"));
            w->btnOKClick();
            expectWellShown(watch.box, QStringLiteral("恢复"));
        }
        EXPECT_EQ(messages->lastText(), QStringLiteral("恢复完成！"));
        w->hide();

        auto* now = openWindow<BackupNowDialog>(QStringLiteral("TF_Backup2"));
        now->tPath->setText(QDir::toNativeSeparators(bak));
        pictureBarHalfway(now, now->progressBar, QStringLiteral("backup_now_window"));
        BoxWatch watch(QStringLiteral("backup_now"));
        now->btnOKClick();
        expectWellShown(watch.box, QStringLiteral("备份"));
        now->hide();
    }
}

TEST_F(ProgressBoxes, AnAccountSetsRestoreShowsItsBoxAndBar) {
    connectZtDatabase();
    const QString set = ztgl::addSet(QStringLiteral("二店"), QString(), false, false);
    const QString file = ztgl::backupSet(set, bak);
    for (const QString& skin : kSkins) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        auto* list = openWindow<AccountSetWindow>(QStringLiteral("TF_Ztgl"));
        list->selectSn(set);
        list->restoreClick();
        auto* w = WindowRegistry::windowAs<AccountSetRestoreDialog>(QStringLiteral("TF_Ztgl_Restore"));
        ASSERT_NE(w, nullptr);
        w->tPath->setText(QDir::toNativeSeparators(file));
        pictureBarHalfway(w, w->progressBar, QStringLiteral("account_set_restore_window"));
        {
            BoxWatch watch(QStringLiteral("account_set_restore"));
            w->btnOKClick();
            expectWellShown(watch.box, QStringLiteral("恢复"));
        }
        EXPECT_EQ(messages->lastText(), QStringLiteral("恢复完成！"));
        list->close();
    }
}

TEST_F(ProgressBoxes, BranchExportShowsItsBoxAndBar) {
    execSQL(QStringLiteral("insert into jxc_fd (fd_sn,fd_name,fd_dcrq) values ('01','城南分店','')"));
    for (const QString& skin : kSkins) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        auto* w = openWindow<BranchExportDialog>(QStringLiteral("TF_FdExport"));
        const QString folder = bak + QLatin1Char('/') + skin;  // a file of each export's own
        QDir().mkpath(folder);
        w->tpath->setText(QDir::toNativeSeparators(folder));
        pictureBarHalfway(w, w->progressBar, QStringLiteral("branch_export_window"));
        BoxWatch watch(QStringLiteral("branch_export"));
        w->btnOKClick();
        expectWellShown(watch.box, QStringLiteral("数据导出"));
        EXPECT_FALSE(w->lastFile().isEmpty());
        w->hide();
    }
}

TEST_F(ProgressBoxes, AnExportShowsItsBox) {
    for (const QString& skin : kSkins) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        Grid grid;
        grid.setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"g_sj", "零售价", GridColumn::Money}});
        grid.setRows(openSelect(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<30000) "
            "select printf('2%07d', i) as g_sn, '联想扬天台式电脑主机 M4000e 第' || i || '台' as g_name, "
            "3999.5 as g_sj from n")));
        grid.resize(700, 400);
        grid.show();
        BoxWatch watch(QStringLiteral("export"));
        EXPECT_TRUE(grid.exportToExcel(home() + QStringLiteral("/商品清单.xlsx")));
        expectWellShown(watch.box, QStringLiteral("导出"));
    }
}

TEST_F(ProgressBoxes, ASearchShowsItsBox) {
    const QString goods = getFieldValue(QStringLiteral("select count(*) from jxc_goods"));
    for (const QString& skin : kSkins) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        Db::holdStatementsAside(true);
        BoxWatch watch(QStringLiteral("search"), [](QProgressDialog*) { Db::holdStatementsAside(false); });
        auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
        QString count;
        EXPECT_TRUE(
            searchWithProgress(w, [&] { count = getFieldValue(QStringLiteral("select count(*) from jxc_goods")); }));
        EXPECT_EQ(count, goods);
        expectWellShown(watch.box, QStringLiteral("查询"));
        w->hide();
    }
}

// A list long enough for its pages to be counted while the preview shows: 最后一页 counts the rest
// with a progress, and a PDF writes its pages with one. Each skin runs apart.
class PreviewProgressBoxes : public ProgressBoxes, public ::testing::WithParamInterface<int> {};

TEST_P(PreviewProgressBoxes, APreviewsCountAndAPdfShowTheirBoxes) {
    const auto list = [] {
        report::ListParts parts;
        parts.before = QStringLiteral("<h2 align=\"center\">商品清单</h2>");
        parts.tableTag = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\">");
        parts.headRows = QStringLiteral("<tr><th>商品编号</th><th>商品名称</th><th>零售价</th></tr>");
        parts.lines = 400;  // some twenty pages: the boxes show at once in tests
        parts.line = [](int i) {
            return QStringLiteral(
                       "<tr><td>%1</td><td>金士顿 DDR4 3200 16G 台式机内存条 第%2批</td><td>499.00</td></tr>")
                .arg(20000000 + i)
                .arg(i);
        };
        parts.footRows = [] { return QString(); };
        parts.after = [] { return QString(); };
        return report::listPages(parts, false);
    };
    const QString& skin = kSkins.at(GetParam());
    SCOPED_TRACE(skin.toStdString());
    ChangeSkin(skin);
    {
        {
            // Its layout goes aside as it opens, with a box; the preview shows once it is done. The layout
            // waits for the box: a short one ended before the box's first turn on a busy machine.
            Db::holdJobsAside(true);
            const auto release = qScopeGuard([] { Db::holdJobsAside(false); });
            BoxWatch watch(QStringLiteral("preview_layout"), [](QProgressDialog*) { Db::holdJobsAside(false); });
            bool shown = false;
            const auto shows = whenPreviewShows([&shown](PrintPreview* preview) {
                shown = true;
                preview->reject();
            });
            PrintPreview::run(list(), QStringLiteral("商品清单"));
            expectWellShown(watch.box, QStringLiteral("打印"));
            EXPECT_TRUE(shown);
        }
        {
            PrintPreview preview(list(), QStringLiteral("商品清单"));
            preview.show();
            BoxWatch watch(QStringLiteral("preview_count"));
            preview.actLast->trigger();
            expectWellShown(watch.box, QStringLiteral("打印"));
            // Its number: the page count's label and the page box hold the last page's number whole.
            const QFontMetrics boxType(preview.pageBox->font());
            EXPECT_GE(preview.pageBox->findChild<QLineEdit*>()->width(),
                      boxType.horizontalAdvance(QString::number(preview.pages()->pagesKnown())))
                << "the page box cuts " << preview.pageBox->text().toStdString();
            preview.actFitPage->trigger();
            pictureAsShown(&preview, QStringLiteral("preview_last_page"));
            // The desk beside the page takes the skin's window colour (Qt's light grey glared in a dark skin).
            auto* desk = preview.findChild<QScrollArea*>(QStringLiteral("previewDesk"));
            ASSERT_NE(desk, nullptr);
            const QImage shot = desk->grab().toImage();
            EXPECT_EQ(shot.pixelColor(2, shot.height() / 2), skinColour(QStringLiteral("window")));
        }
        auto pages = list();
        BoxWatch watch(QStringLiteral("pdf"));
        QString error;
        EXPECT_TRUE(report::pagesToPdf(*pages, home() + QStringLiteral("/商品清单.pdf"), &error))
            << error.toStdString();
        expectWellShown(watch.box, QStringLiteral("打印"));
    }
}

INSTANTIATE_TEST_SUITE_P(ProgressBoxes, PreviewProgressBoxes, ::testing::Range(0, int(kSkins.size())),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("Default") : std::string("Dark");
                         });

// A label that grows as the job goes on (the rows or pages counted up) stays whole: the box widens with it.
TEST_F(ProgressBoxes, ALabelThatGrowsStaysWhole) {
    struct Case {
        const char* title;
        QString first, last;
    };
    const Case cases[] = {
        {"导出", QStringLiteral("正在导出：0 / 700003 行"), QStringLiteral("正在导出：700003 / 700003 行")},
        {"打印", QStringLiteral("正在分页，已到第 1 页……"), QStringLiteral("正在分页，已到第 12000 页……")},
        {"打印", QStringLiteral("正在打印第 1 页，共 12000 页……"),
         QStringLiteral("正在打印第 12000 页，共 12000 页……")},
        // An import's three bars (the wizard's workbook, preview and goods).
        {"导入", QStringLiteral("正在读取文件……"), QStringLiteral("正在读取文件……")},
        {"导入", QStringLiteral("正在读取第1行……"), QStringLiteral("正在读取第200000行……")},
        {"导入", QStringLiteral("正在导入第1条……"), QStringLiteral("正在导入第200000条……")},
        // The automatic backup a close waits for.
        {"备份", QStringLiteral("正在完成自动备份……"), QStringLiteral("正在完成自动备份……")},
        // A document's deletion in the account windows.
        {"删除", QStringLiteral("正在删除单据……"), QStringLiteral("正在删除单据……")},
        // A transfer sale's save.
        {"保存", QStringLiteral("正在保存单据……"), QStringLiteral("正在保存单据……")},
    };
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    for (const QString& skin : kSkins) {
        ChangeSkin(skin);
        for (const Case& c : cases) {
            SCOPED_TRACE(skin.toStdString() + " " + c.last.toStdString());
            JobProgress job(w, 100, true, QString::fromUtf8(c.title));
            job.step(0, c.first);
            job.step(100, c.last);
            auto* box = w->findChild<QProgressDialog*>();
            ASSERT_NE(box, nullptr);
            const SeenBox seen = inspect(box);
            EXPECT_EQ(seen.label, c.last);
            expectWellShown(seen, QString::fromUtf8(c.title));
        }
    }
}

// A posting kept waiting by another program's write shows its box; 取消 there refuses the posting
// with nothing of it applied.
TEST_F(ProgressBoxes, AWaitForAnotherProgramsWriteShowsItsBoxAndStoppedAppliesNothing) {
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    w->activateWindow();
    const QString before = value(QStringLiteral("select count(*) from jxc_goods"));
    {
        // The other program, its write under way.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("begin immediate")));
        Db::setWriterWait(JobProgress::writerWait());
        for (const QString& skin : kSkins) {
            SCOPED_TRACE(skin.toStdString());
            ChangeSkin(skin);
            BoxWatch watch(QStringLiteral("writer_wait"), [](QProgressDialog* p) { p->cancel(); });
            try {
                Transaction tx;
                execSQL(QStringLiteral("delete from jxc_goods"));
                tx.commit();
                ADD_FAILURE() << "posted";
            } catch (const DbError& e) {
                EXPECT_EQ(e.fault(), DbFault::Busy) << e.text().toStdString();
            }
            expectWellShown(watch.box, QStringLiteral("等待写入"));
            EXPECT_EQ(watch.box.label, QStringLiteral("正在等待其他程序完成写入……"));
        }
        Db::setWriterWait({});
        QSqlQuery(other).exec(QStringLiteral("rollback"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods")), before);
}

// The first start on a file of an earlier version: the upgrade's box shows before any window and
// any skin.
TEST_F(ProgressBoxes, TheUpgradeShowsItsBox) {
    execSQL(QStringLiteral("drop index ix_jxc_thd_th_jhdh"));
    execSQL(QStringLiteral("alter table jxc_thd drop column th_jhdh"));
    execSQL(QStringLiteral("pragma user_version = 1"));
    Db::closeDatabase();
    BoxWatch watch(QStringLiteral("upgrade"));
    connectFollowingTheStart();
    expectWellShown(watch.box, QStringLiteral("数据升级"));
}

// The start after an end without closing: the whole file's check shows its box before any window
// and any skin, and 取消 there ends the start with the file unopened.
TEST_F(ProgressBoxes, TheStartsCheckShowsItsBoxAndStoppedOpensNothing) {
    Db::connectDatabase(QStringLiteral("other.db"));  // the shop's file left without closing
    {
        BoxWatch watch(QStringLiteral("check"));
        connectFollowingTheStart();
        expectWellShown(watch.box, QStringLiteral("数据检查"));
        EXPECT_EQ(Db::currentFileName(), QStringLiteral("jxc.db"));
    }
    Db::connectDatabase(QStringLiteral("other.db"));
    BoxWatch watch(QStringLiteral("check_stopped"), [](QProgressDialog* p) { p->cancel(); });
    try {
        connectFollowingTheStart();
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(userMessage(e).contains(QStringLiteral("数据库检查已取消"))) << userMessage(e).toStdString();
    }
    EXPECT_TRUE(watch.box.seen);
    EXPECT_EQ(Db::currentFileName(), QStringLiteral("other.db"));
    Db::connectDatabase();
}

// A start's check or upgrade that the user stopped ends the start with its words as information, not
// in the error box: a stop the user chose is no error.
TEST_F(ProgressBoxes, AStoppedStartCheckOrUpgradeIsSaidAsInformation) {
    struct Case {
        const char* what;
        std::function<void()> leave;  // the file as the start finds it
        const char* says;
    };
    const Case cases[] = {
        {"the check", [] { Db::connectDatabase(QStringLiteral("other.db")); }, "数据库检查已取消"},
        {"the upgrade",
         [] {
             execSQL(QStringLiteral("drop index ix_jxc_thd_th_jhdh"));
             execSQL(QStringLiteral("alter table jxc_thd drop column th_jhdh"));
             execSQL(QStringLiteral("pragma user_version = 1"));
             Db::closeDatabase();
         },
         "数据升级已取消"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        messages->clear();
        {
            BoxWatch watch(QStringLiteral("stopped"), [](QProgressDialog* p) { p->cancel(); });
            EXPECT_FALSE(attempt([] { connectFollowingTheStart(); }));
            EXPECT_TRUE(watch.box.seen);
        }
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_EQ(messages->messages().last().kind, QStringLiteral("info"));
        EXPECT_TRUE(messages->lastText().contains(QString::fromUtf8(c.says))) << messages->lastText().toStdString();
        Db::connectDatabase();
    }
}

}  // namespace
}  // namespace jxc::test
