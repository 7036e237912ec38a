// Every window of both programs opened on the large shop (bench/LargeShop.h) beside the small one,
// and each of its steps that reads data pressed in turn, each step timed beside its floor (the
// statements it ran, run bare on SQLite's interface). A window opened by its name, as a menu opens
// it, is swept the same way whatever it is: its opening; on each tab it shows (nested tabs only
// switched) each period bar's 查询 and each entry of its date menu, the buttons that search (查询,
// 统计, 全部 ...), the search dialogs' buttons (查找, 高级查询, 过滤 ... then the dialog's 确定),
// the view buttons of a query, a list's search box, each class of a class tree (a top class, a
// leaf, then every class), 导出 to a temporary workbook and 打印 (its real preview, closed once
// shown). Then what no menu opens: the goods pickers of the document windows, swept the same way;
// the partner account windows again on the partner with the most documents (客户0, 供货商0: one
// document in four); the till's searches; the desk's part picker.
//
// Each step runs once traced (which warms the caches, its statements all on the main connection),
// then from the event loop as a click runs it, twice when the traced run took less than 3 s, once
// otherwise, each run's whole time with the longest stall of the event loop in it; the best run
// stands beside the best of its floor. A view chosen by a radio button has the view chosen before
// it chosen again before each run, so that every run switches. The parent runs each shop and
// program in a child process (--shop large|small --program backoffice|desk) and prints one table:
// step, the small shop's time, the large shop's, its longest stall, its floor, the large shop's time
// over the small's and over its floor; steps above 1 s on the large shop are marked. A child that
// ends inside a window is named and the sweep goes on after that window in a new child.
//   JXC_SWEEP_ONLY=TF_Spxstj,TF_Kccx   sweeps only the windows (and labels) holding one of these texts
//   JXC_SWEEP_SHOPS=large              sweeps only one shop
//   JXC_BENCH_DETAIL=1                 prints each floor statement's time
//   JXC_BENCH_ASIDE=0                  runs every statement on the main connection, searches too
//   JXC_SWEEP_MAIN=50                  shows each statement of a timed run longer than 50 ms on the main connection
#include "BenchKit.h"
#include "DocumentCases.h"
#include "LargeShop.h"
#include "accounts/AccountWindows.h"
#include "accounts/AnalysisTab.h"
#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/DeskDialogs.h"
#include "backoffice/BackofficeWindows.h"
#include "datalayer/LoginState.h"
#include "pos/TillWindow.h"
#include "stock/SplitBundleWindow.h"
#include "shell/Startup.h"
#include "ui/DocumentWindow.h"
#include "ui/FileDialogs.h"
#include "ui/GoodsClassTree.h"
#include "ui/ListWindow.h"
#include "ui/MessageService.h"
#include "ui/PickPanel.h"
#include "PreviewCloser.h"
#include "ui/PrintPreview.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace jxc;
using namespace jxc::bench;

namespace {

constexpr double kSlowMs = 1000;   // marked in the table
constexpr double kRepeatMs = 3000; // a step slower than this runs once
constexpr double kStallMs = 200;   // a longer stall of the event loop is listed
constexpr double kIdleRatio = 5;   // a step this many times quicker than its floor is listed...
constexpr double kIdleFloorMs = 2;  // ...when its floor is above this

QStringList onlyWords() {
    return qEnvironmentVariable("JXC_SWEEP_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool wanted(const QString& label) {
    const QStringList only = onlyWords();
    if (only.isEmpty()) return true;
    for (const QString& w : only)
        if (label.contains(w)) return true;
    return false;
}

// ---------------------------------------------------------------- timing a step

QString gLabel;  // the window being swept, as the table names it

void note(const char* kind, const QString& text) {
    std::printf("%s\t%s\n", kind, qPrintable(text));
    std::fflush(stdout);
}

// JXC_SWEEP_MAIN=ms: the statements longer than that which a timed run ran on the main connection
// (so on the event loop's thread: what holds it), each shown beside the step.
struct MainStatement {
    double ms;
    QByteArray sql;
};
std::vector<MainStatement> slowOnMain(const std::function<void()>& op) {
    static const double over = qEnvironmentVariable("JXC_SWEEP_MAIN", QStringLiteral("-1")).toDouble();
    std::vector<MainStatement> out;
    if (over < 0) {
        op();
        return out;
    }
    struct Seen {
        double over;
        std::vector<MainStatement>* out;
    } seen{over, &out};
    const auto profiled = [](unsigned, void* context, void* statement, void* nanoseconds) -> int {
        auto* s = static_cast<Seen*>(context);
        const double took = double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
        if (took > s->over) s->out->push_back({took, QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))});
        return 0;
    };
    sqlite3* db = bench::handleOf(Db::database());
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, profiled, &seen);
    op();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return out;
}

// `op` run after `setup` and before `teardown`: a first run traced (its statements on the main
// connection, to be run bare as its floor), then timed from the event loop as a click runs it, its
// whole time and its longest stall of the event loop, twice unless it is slow.
void step(const QString& what, const std::function<void()>& op, const std::function<void()>& setup = {},
          const std::function<void()>& teardown = {}) {
    const msg::Script* said = msg::currentScript();
    const qsizetype saidBefore = said ? said->messages().size() : 0;
    if (setup) setup();
    QElapsedTimer t;
    t.start();
    const std::vector<Ran> statements = statementsOf(op);
    const double traced = ms(t);
    if (teardown) teardown();
    double bestFloor = floorOf(statements);
    const int runs = traced > kRepeatMs ? 1 : 2;
    Stall best{1e12, 1e12};
    std::vector<MainStatement> onMain;
    for (int i = 0; i < runs; ++i) {
        if (setup) setup();
        const Stall s = measureStall([&] { onMain = slowOnMain(op); });
        if (s.wholeMs < best.wholeMs) best = s;
        if (teardown) teardown();
        if (i + 1 < runs) bestFloor = qMin(bestFloor, floorOf(statements));
    }
    std::printf("STEP\t%s\t%s\t%.2f\t%.2f\t%d\t%.2f\n", qPrintable(gLabel), qPrintable(what), best.wholeMs, bestFloor,
                int(statements.size()), best.longestMs);
    for (const MainStatement& m : onMain)
        std::printf("SAID\t%s\t%s\ton the main connection %.0f ms: %s\n", qPrintable(gLabel), qPrintable(what), m.ms,
                    m.sql.simplified().left(300).constData());
    // What the step said, if anything: a step that ends in a message ("没有数据 ...") may have read nothing.
    if (said && said->messages().size() > saidBefore)
        std::printf("SAID\t%s\t%s\tsaid: %s\n", qPrintable(gLabel), qPrintable(what),
                    qPrintable(said->texts().mid(int(saidBefore)).join(QStringLiteral(" / ")).simplified()));
    std::fflush(stdout);
}

// ---------------------------------------------------------------- what a window shows

// A caption without its key: "查询(F2)" and "查询(&Q)" are 查询.
QString plainCaption(const QString& text) {
    static const QRegularExpression key(QStringLiteral("\\((&.|F\\d+|Esc|Del)\\)|&|F\\d+$"));
    return QString(text).remove(key).trimmed();
}

// Buttons that search again what the window shows.
const QSet<QString>& searchCaptions() {
    static const QSet<QString> s{QStringLiteral("查询"),     QStringLiteral("统计"),     QStringLiteral("全部"),
                                 QStringLiteral("今日统计"), QStringLiteral("未盘商品"), QStringLiteral("商品查询")};
    return s;
}
// Buttons that open a search dialog: its 确定 then searches.
const QSet<QString>& dialogCaptions() {
    static const QSet<QString> s{QStringLiteral("查找"),     QStringLiteral("高级查询"), QStringLiteral("详细查找"),
                                 QStringLiteral("高级查找"), QStringLiteral("过滤"),     QStringLiteral("客户过滤"),
                                 QStringLiteral("单据过滤"), QStringLiteral("开始查找")};
    return s;
}

template <class T>
QList<QPointer<T>> shownIn(QWidget* root) {
    QList<QPointer<T>> out;
    for (T* w : root->findChildren<T*>())
        if (w->isVisible()) out << w;
    return out;
}

QList<QWidget*> openTopLevels() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w)) out << w;
    return out;
}

// Closes every window opened since `keep` was taken; a document window's lines go first.
void closeAllBut(const QList<QWidget*>& keep) {
    for (int round = 0; round < 3; ++round) {
        bool closed = false;
        for (QWidget* w : openTopLevels()) {
            if (keep.contains(w)) continue;
            if (auto* d = qobject_cast<DocumentWindow*>(w)) d->deleteLines();
            w->close();
            closed = true;
        }
        QCoreApplication::processEvents();
        if (!closed) break;
    }
}

std::unique_ptr<QTemporaryDir> gExports;
files::Script* gFiles = nullptr;

void clickAndSettle(QAbstractButton* b) {
    b->click();
    settle();
}

// 确定 (or 开始) of the dialog a button opened.
void confirmNewDialog(const QList<QWidget*>& before) {
    for (QWidget* w : openTopLevels()) {
        if (before.contains(w)) continue;
        for (QAbstractButton* b : shownIn<QAbstractButton>(w)) {
            const QString c = plainCaption(b->text());
            if (b->isEnabled() && (c.startsWith(QStringLiteral("确定")) || c == QStringLiteral("开始查找"))) {
                clickAndSettle(b);
                return;
            }
        }
    }
}

// The partner boxes of an account window, filled with the partner the sweep is for.
void fillPartnerBoxes(QDialog* w, const QString& partner) {
    if (partner.isEmpty()) return;
    auto* account = qobject_cast<AccountWindow*>(w);
    if (!account) return;
    account->tGhsName->setText(partner);
    for (AnalysisTab* tab : account->findChildren<AnalysisTab*>()) tab->partnerBox->setText(partner);
    settle();
    for (PickPanel* p : account->findChildren<PickPanel*>()) p->hide();
}

// Every step of what `w` shows now (on the tab shown), named after `where`.
void sweepShown(QDialog* w, const QString& where, const QString& partner, const QList<QWidget*>& keep) {
    const auto closeOthers = [&keep, w] {
        QList<QWidget*> k = keep;
        k << w;
        closeAllBut(k);
    };
    fillPartnerBoxes(w, partner);
    // The period bars: 查询 and each entry of the date menu (the last, 所有时间, stays for what follows).
    const auto bars = shownIn<PeriodBar>(w);
    for (const QPointer<PeriodBar>& bar : bars) {
        if (!bar) continue;
        const QString at = where + (bars.size() > 1 ? bar->caption->text() : QString());
        if (bar->btnSearch && bar->btnSearch->isVisible() && bar->btnSearch->isEnabled())
            step(at + QStringLiteral("查询"), [bar] { if (bar) clickAndSettle(bar->btnSearch); }, {}, closeOthers);
        for (int p = int(DatePeriod::Today); p <= int(DatePeriod::AllTime); ++p)
            step(at + QStringLiteral("日期 ") + datePeriodCaption(DatePeriod(p)), [bar, p] {
                if (bar) bar->menu->choose(DatePeriod(p));
                settle();
            }, {}, closeOthers);
    }
    // The buttons that search, and those that open a search dialog.
    QSet<QString> done;
    for (const QPointer<QPushButton>& b : shownIn<QPushButton>(w)) {
        if (!b) continue;
        bool ofBar = false;
        for (const QPointer<PeriodBar>& bar : bars) ofBar = ofBar || (bar && b == bar->btnSearch);
        // A list's 查询 filters by its search box: timed with a text in it below (搜索“1”), as
        // pressed on the box's text again it has nothing new to filter.
        if (auto* list = qobject_cast<ListWindow*>(w);
            list && b == list->btnSearch && list->tkey && list->tkey->isVisible())
            continue;
        const QString c = plainCaption(b->text());
        if (ofBar || !b->isEnabled() || done.contains(c)) continue;
        if (searchCaptions().contains(c)) {
            done << c;
            QPointer<QPushButton> button = b;
            step(where + c, [button] { if (button) clickAndSettle(button); }, {}, closeOthers);
        } else if (dialogCaptions().contains(c)) {
            done << c;
            QPointer<QPushButton> button = b;
            step(where + c + QStringLiteral("→确定"), [button, w] {
                if (!button) return;
                const QList<QWidget*> before = openTopLevels();
                clickAndSettle(button);
                confirmNewDialog(before);
                Q_UNUSED(w);
            }, {}, closeOthers);
        }
    }
    // The views of a query (汇总表 / 流水表, 柱状 / 饼状 ...): each chosen in turn from the one chosen
    // at first, which every run chooses again before it, so that each run switches and searches.
    if (!qobject_cast<DocumentWindow*>(w) && !qobject_cast<EditDialog*>(w)) {
        const auto radios = shownIn<QRadioButton>(w);
        for (const QPointer<QRadioButton>& r : radios) {
            if (!r || !r->isEnabled() || r->isChecked()) continue;
            // The view chosen now among r's own (its button group, else the radios beside it); with
            // none chosen, another of them, so that the run still switches.
            const auto sameSet = [&r](const QRadioButton* o) {
                return o != r &&
                       (r->group() ? o->group() == r->group() : !o->group() && o->parentWidget() == r->parentWidget());
            };
            QPointer<QRadioButton> radio = r, before;
            for (const QPointer<QRadioButton>& o : radios)
                if (o && o->isChecked() && sameSet(o)) before = o;
            for (const QPointer<QRadioButton>& o : radios)
                if (!before && o && o->isEnabled() && sameSet(o)) before = o;
            step(
                where + QStringLiteral("选 ") + plainCaption(r->text()),
                [radio] {
                    if (radio) clickAndSettle(radio);
                },
                [before] {
                    if (before && !before->isChecked()) clickAndSettle(before);
                },
                [closeOthers, before] {
                    closeOthers();
                    if (before && !before->isChecked()) clickAndSettle(before);
                });
        }
    }
    // A list's search box.
    if (auto* list = qobject_cast<ListWindow*>(w); list && list->tkey && list->tkey->isVisible()) {
        QPointer<QLineEdit> box = list->tkey;
        step(
            where + QStringLiteral("搜索“1”"),
            [box] {
                box->setText(QStringLiteral("1"));
                settle();
                if (auto* l = qobject_cast<ListWindow*>(box->window())) l->search();
                settle();
            },
            [box] {
                // Emptied and searched, so that the run searches from every row (a list that filters
                // only on 查询 keeps its last filter when its box is emptied).
                box->clear();
                if (auto* l = qobject_cast<ListWindow*>(box->window())) l->search();
                settle();
            },
            [box, closeOthers] {
                box->clear();
                settle();
                closeOthers();
            });
    }
    // A class tree: a top class, one of its leaves, then the tree's first row (every class).
    for (const QPointer<GoodsClassTree>& tree : shownIn<GoodsClassTree>(w)) {
        if (!tree) continue;
        const QAbstractItemModel* m = tree->model();
        if (!m || m->rowCount() == 0) continue;
        QModelIndex first = m->index(0, 0);
        QModelIndex top = first, leaf;
        // The tree may hold one root (所有类别) above the classes.
        if (m->rowCount() == 1 && m->rowCount(first) > 0) top = m->index(0, 0, first);
        if (m->rowCount(top) > 0) leaf = m->index(0, 0, top);
        const auto click = [tree](const QModelIndex& i) {
            if (!tree) return;
            tree->scrollTo(i);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(i).center());
            settle();
        };
        const QPersistentModelIndex firstRow = first, topClass = top, leafClass = leaf;
        // Each run starts from another class, so that the click changes what the list shows (a
        // tree that reads on a change of its current class reads nothing on a click of it again).
        const auto from = [click](const QPersistentModelIndex& other) {
            return [click, other] {
                if (other.isValid()) click(other);
            };
        };
        const QPersistentModelIndex otherThanTop = leaf.isValid() ? leafClass : firstRow;
        const QPersistentModelIndex otherThanLeaf = top != first ? topClass : firstRow;
        const QPersistentModelIndex otherThanFirst = leaf.isValid() ? leafClass : topClass;
        if (top != first)
            step(
                where + QStringLiteral("类别 一个大类"), [topClass, click] { click(topClass); }, from(otherThanTop),
                closeOthers);
        if (leaf.isValid())
            step(
                where + QStringLiteral("类别 一个小类"), [leafClass, click] { click(leafClass); }, from(otherThanLeaf),
                closeOthers);
        if (otherThanFirst != firstRow)
            step(
                where + QStringLiteral("类别 第一行"), [firstRow, click] { click(firstRow); }, from(otherThanFirst),
                closeOthers);
    }
    // 导出 to a workbook in a temporary folder.
    for (const QPointer<QPushButton>& b : shownIn<QPushButton>(w)) {
        if (!b || !b->isEnabled() || plainCaption(b->text()) != QStringLiteral("导出")) continue;
        QPointer<QPushButton> button = b;
        const QString file = gExports->filePath(QStringLiteral("sweep.xlsx"));
        step(where + QStringLiteral("导出"), [button] { if (button) clickAndSettle(button); },
             [file] {
                 QFile::remove(file);
                 gFiles->answer(file);
             },
             [file, closeOthers] {
                 QFile::remove(file);
                 closeOthers();
             });
        break;
    }
    // 打印: its real preview (the registry out of test mode meanwhile), closed once it shows.
    for (const QPointer<QPushButton>& b : shownIn<QPushButton>(w)) {
        if (!b || !b->isEnabled() || plainCaption(b->text()) != QStringLiteral("打印")) continue;
        QPointer<QPushButton> button = b;
        step(
            where + QStringLiteral("打印"),
            [button] {
                if (!button) return;
                WindowRegistry::setTestMode(false);
                bench::PreviewCloser closer;
                clickAndSettle(button);
                WindowRegistry::setTestMode(true);
            },
            {}, closeOthers);
        break;
    }
}

// Each tab of each tab control shown at the top, its steps after it; nested tabs only switched.
void sweepTabs(QDialog* w, const QString& partner, const QList<QWidget*>& keep) {
    const auto closeOthers = [&keep, w] {
        QList<QWidget*> k = keep;
        k << w;
        closeAllBut(k);
    };
    QList<QPointer<QTabWidget>> tops;
    for (const QPointer<QTabWidget>& t : shownIn<QTabWidget>(w)) {
        bool nested = false;
        for (QWidget* p = t->parentWidget(); p && p != w; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p)) nested = true;
        if (!nested) tops << t;
    }
    for (const QPointer<QTabWidget>& t : tops) {
        if (!t) continue;
        const int start = t->currentIndex();
        for (int i = 0; t && i < t->count(); ++i) {
            if (!t) return;
            if (i == start || !t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
            const QString where = QStringLiteral("页 %1 · ").arg(plainCaption(t->tabText(i)));
            step(where + QStringLiteral("切换"), [t, i] {
                if (t) t->setCurrentIndex(i);
                settle();
            }, {}, [t, start, closeOthers] {
                closeOthers();
                if (t) t->setCurrentIndex(start);
                settle();
            });
            t->setCurrentIndex(i);
            settle();
            sweepShown(w, where, partner, keep);
            for (const QPointer<QTabWidget>& in : shownIn<QTabWidget>(t->widget(i))) {
                const int shown = in ? in->currentIndex() : 0;
                for (int j = 0; in && j < in->count(); ++j) {
                    if (j == shown || !in->isTabVisible(j)) continue;
                    // Back to the tab shown at first after each run, so that each run switches.
                    step(
                        where + QStringLiteral("页 %1 切换").arg(plainCaption(in->tabText(j))),
                        [in, j] {
                            if (in) in->setCurrentIndex(j);
                            settle();
                        },
                        {},
                        [in, shown] {
                            if (in) in->setCurrentIndex(shown);
                            settle();
                        });
                }
            }
            if (t) t->setCurrentIndex(start);
            settle();
        }
    }
}

// A window opened by `open` and swept; `label` names it in the table. `close` undoes an opening.
void sweepWindow(const QString& label, const std::function<QDialog*()>& open, const std::function<void()>& close,
                 const QString& partner = QString()) {
    if (!wanted(label)) return;
    gLabel = label;
    note("WINDOW", label);
    const QList<QWidget*> keep = openTopLevels();
    step(QStringLiteral("打开"), [&] { open(); }, {}, [&] {
        close();
        closeAllBut(keep);
    });
    QDialog* w = open();
    if (!w || !w->isVisible()) {
        note("NOTE", label + QStringLiteral(" did not open"));
        closeAllBut(keep);
        return;
    }
    sweepShown(w, QString(), partner, keep);
    sweepTabs(w, partner, keep);
    close();
    closeAllBut(keep);
}

// A window the registry opens by its name, created afresh for each opening.
void sweepByName(const QString& name, const QString& partner = QString(), const QString& suffix = QString()) {
    const LoginState who = login();
    QString title;
    if (QDialog* w = WindowRegistry::window(name)) title = w->windowTitle();
    WindowRegistry::destroyAll();
    const QString label = name + (title.isEmpty() ? QString() : QStringLiteral(" ") + title) + suffix;
    sweepWindow(
        label,
        [name]() -> QDialog* {
            WindowRegistry::showModal(name);
            settle();
            return WindowRegistry::exists(name) ? WindowRegistry::window(name) : nullptr;
        },
        [] {
            for (QWidget* w : openTopLevels())
                if (auto* d = qobject_cast<DocumentWindow*>(w)) d->deleteLines();
            closeAllBut({});
            WindowRegistry::destroyAll();
            settle();
        },
        partner);
    login() = who;  // a login window may have changed it
}

// A menu or dialog with a loop of its own (not through the registry) would wait for a user: it is
// closed as soon as its loop runs.
void closeWhatWaits() {
    if (QThread::currentThread()->loopLevel() == 0) return;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // A search's progress is the step itself, not a dialog waiting for a user.
    if (qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) return;
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
}

// Windows opened by name that the sweep leaves alone: they end or lock the program, or wait on a
// loop of their own (the login).
bool leftAlone(const QString& name) {
    static const QSet<QString> s{QStringLiteral("TF_Login"), QStringLiteral("TF_Xtsd"),
                                 QStringLiteral("TF_PosXs_Lock")};
    return s.contains(name);
}

void sweepRegistered(const QString& after) {
    for (const QString& name : WindowRegistry::registeredClasses()) {
        if (!after.isEmpty() && name <= after) continue;
        if (!WindowRegistry::opensByName(name) || leftAlone(name)) continue;
        note("AT", name);
        sweepByName(name);
    }
}

void backofficeExtras() {
    note("AT", QStringLiteral("~extras"));
    // The goods pickers, opened from their document windows.
    for (const DocumentWindowCase& c : documentWindowCases()) {
        if (!c.openPicker) continue;
        const QString name = QString::fromLatin1(c.name), pickerName = QString::fromLatin1(c.pickerName);
        if (!wanted(pickerName + c.caption)) continue;
        WindowRegistry::destroyAll();
        WindowRegistry::showModal(name);
        settle();
        if (c.prepare) c.prepare();
        settle();
        sweepWindow(
            pickerName + QStringLiteral(" ") + c.caption + QStringLiteral("的商品添加"),
            [c, pickerName]() -> QDialog* {
                c.openPicker();
                settle();
                return WindowRegistry::exists(pickerName) ? WindowRegistry::window(pickerName) : nullptr;
            },
            [pickerName] {
                if (QWidget* w = WindowRegistry::exists(pickerName) ? WindowRegistry::window(pickerName) : nullptr)
                    w->close();
                settle();
            });
        closeAllBut({});
        WindowRegistry::destroyAll();
    }
    // The goods lists of 拆分捆绑 (当前库存查询's 拆分 / 捆绑): step 1's goods (a split lists the
    // warehouse's stocked goods), then step 2's pieces, each opened from the panel hidden, and searched.
    if (wanted(QStringLiteral("TF_Cfkb 商品拆分捆绑的商品列表"))) {
        gLabel = QStringLiteral("TF_Cfkb 商品拆分捆绑的商品列表");
        note("WINDOW", gLabel);
        WindowRegistry::destroyAll();
        WindowRegistry::showModal(QStringLiteral("TF_Cfkb"));
        settle();
        auto* w = window<SplitBundleWindow>("TF_Cfkb");
        for (ConversionPage* page : {w->cf, w->kb}) {
            const QString which = page == w->cf ? QStringLiteral("拆分") : QStringLiteral("捆绑");
            w->cxPage->setCurrentWidget(page);
            settle();
            const auto hidden = [page] {
                page->RzPanel_Goods->hide();
                settle();
            };
            step(which + QStringLiteral(" 选择商品 打开"), [page] {
                page->btnGoodsSele->click();
                settle();
            }, hidden, hidden);
            step(which + QStringLiteral(" 选择商品 搜索“型号12”"), [page] {
                page->tGoods->setText(QStringLiteral("型号12"));
                settle();
            }, [page] {
                page->btnGoodsSele->click();
                settle();
            }, hidden);
        }
        closeAllBut({});
        WindowRegistry::destroyAll();
    }
    // The account windows again on the partner with the most documents.
    sweepByName(QStringLiteral("TF_WlzwKh"), QStringLiteral("客户0"), QStringLiteral(" 客户0"));
    sweepByName(QStringLiteral("TF_WlzwGhs"), QStringLiteral("供货商0"), QStringLiteral(" 供货商0"));
    // The till's searches.
    if (wanted(QStringLiteral("TF_Posxs 收银"))) {
        gLabel = QStringLiteral("TF_Posxs 收银");
        note("WINDOW", gLabel);
        WindowRegistry::destroyAll();
        WindowRegistry::showModal(QStringLiteral("TF_Posxs"));
        settle();
        auto* till = window<TillWindow>("TF_Posxs");
        step(QStringLiteral("商品搜索“键盘”"), [till] {
            till->searchGoods(QStringLiteral("键盘"));
            settle();
        });
        step(QStringLiteral("商品条码"), [till] {
            till->searchGoods(QStringLiteral("6900000001234"));
            settle();
        });
        step(QStringLiteral("商品编码"), [till] {
            till->searchGoods(QString::fromLatin1(goodsCode(1234)));
            settle();
        });
        till->openCustomerPanel();
        settle();
        for (const QString& key : {QStringLiteral("客户0"), QStringLiteral("138"), QString()})
            step(QStringLiteral("客户面板 查找“%1”").arg(key), [till, key] {
                till->tkey->setText(key);
                till->RzPanelKh->reload();
                settle();
            });
        till->tkey->clear();
        closeAllBut({});
        WindowRegistry::destroyAll();
    }
}

void deskExtras() {
    note("AT", QStringLiteral("~extras"));
    // The part picker of a slot of no class (every goods) and of a class's slot.
    for (const QString& cls : {QString(), QString::fromLatin1(leafClassCode(0)).left(4)}) {
        LineTarget target;
        target.classSn = cls;
        sweepWindow(
            QStringLiteral("TF_Pjxz 配件选择") + (cls.isEmpty() ? QStringLiteral("（所有类别）") : QStringLiteral("（一个大类）")),
            [target]() -> QDialog* {
                PartPicker::openFor(target);
                settle();
                return WindowRegistry::window(QStringLiteral("TF_Pjxz"));
            },
            [] {
                WindowRegistry::window(QStringLiteral("TF_Pjxz"))->close();
                settle();
            });
    }
    closeAllBut({});
}

// The program's report templates in the shop's home, where 打印 looks for them.
void installReportTemplates() {
    const QDir from(QCoreApplication::applicationDirPath() + QStringLiteral("/report"));
    QDir().mkpath(homePath(QStringLiteral("report")));
    for (const QString& f : from.entryList({QStringLiteral("*.html")}, QDir::Files))
        QFile::copy(from.filePath(f), homePath(QStringLiteral("report/") + f));
}

int runChild(const QString& shop, const QString& program, const QString& after) {
    QTemporaryDir home;
    openShop(home, shop == QLatin1String("large") ? kLarge : kSmall, shop == QLatin1String("large"));
    installReportTemplates();
    WindowRegistry::setTestMode(true);
    // A window that ends the program when closed (the desk's main form) would leave every later
    // event loop at once, and every later step would time nothing: the sweep goes on instead.
    setTerminateHandler([] { clearTerminateRequest(); });
    // JXC_BENCH_ASIDE=0: every statement on the main connection, as before searches ran theirs aside.
    if (qEnvironmentVariable("JXC_BENCH_ASIDE") == QLatin1String("0")) Db::allowStatementsAside(false);
    msg::Script answers;  // questions come with nothing queued: each gets its default
    files::Script dialogs;
    gFiles = &dialogs;
    gExports = std::make_unique<QTemporaryDir>();
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &closeWhatWaits);
    guard.start(50);
    if (program == QLatin1String("desk"))
        registerDeskProgramWindows();
    else
        registerBackofficeWindows();
    if (after != QLatin1String("~extras")) sweepRegistered(after);
    if (program == QLatin1String("desk"))
        deskExtras();
    else
        backofficeExtras();
    note("FINISHED", program);
    return 0;
}

// ---------------------------------------------------------------- the parent

struct Figure {
    double ms = -1, floor = 0, stall = 0;
};

struct Sweep {
    QStringList order;  // "label\tstep"
    QMap<QString, Figure> figures;
    QStringList ended;
};

// Runs the sweep of one shop and program in child processes, a new one after a window that ended one.
void childSweep(const QString& shop, const QString& program, Sweep& into) {
    QString after;
    for (int runs = 0; runs < 50; ++runs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--shop"), shop, QStringLiteral("--program"), program};
        if (!after.isEmpty()) args << QStringLiteral("--after") << after;
        p.start(QCoreApplication::applicationFilePath(), args);
        p.waitForStarted();
        QString at, window;
        bool finished = false;
        QByteArray pending;
        const auto take = [&](const QByteArray& line) {
            const QList<QByteArray> f = line.split('\t');
            const QString kind = QString::fromUtf8(f.value(0));
            if (kind == QLatin1String("STEP")) {
                const QString key = QString::fromUtf8(f.value(1)) + QLatin1Char('\t') + QString::fromUtf8(f.value(2));
                if (!into.figures.contains(key)) into.order << key;
                into.figures[key] = Figure{f.value(3).toDouble(), f.value(4).toDouble(), f.value(6).toDouble()};
                // Each figure as it comes, so that a long sweep can be followed (and kept when stopped).
                std::fprintf(stderr, "    %s\t%s\t%s ms\t(floor %s, longest stall %s)\n", qPrintable(shop),
                             qPrintable(key), f.value(3).constData(), f.value(4).constData(), f.value(6).constData());
            } else if (kind == QLatin1String("SAID")) {
                std::fprintf(stderr, "      %s\n", f.value(3).constData());
            } else if (kind == QLatin1String("AT")) {
                at = QString::fromUtf8(f.value(1));
            } else if (kind == QLatin1String("WINDOW")) {
                window = QString::fromUtf8(f.value(1));
                std::fprintf(stderr, "  %s %s: %s\n", qPrintable(shop), qPrintable(program), qPrintable(window));
            } else if (kind == QLatin1String("FINISHED")) {
                finished = true;
            } else if (!line.trimmed().isEmpty()) {
                std::printf("%s\n", line.constData());
            }
        };
        while (p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(1000);
            pending += p.readAllStandardOutput();
            int nl;
            while ((nl = int(pending.indexOf('\n'))) >= 0) {
                take(pending.left(nl));
                pending.remove(0, nl + 1);
            }
        }
        pending += p.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n')) take(line);
        if (finished) return;
        into.ended << QStringLiteral("%1 (%2 %3, exit %4)").arg(window, shop, program).arg(p.exitCode());
        if (at.isEmpty() || at == QLatin1String("~extras")) return;
        after = at;
    }
}

int columnsOf(const QString& s) {
    int n = 0;
    for (const QChar c : s) n += c.unicode() >= 0x1100 ? 2 : 1;
    return n;
}

void printPadded(const QString& s, int width) {
    std::printf("%s%*s", qPrintable(s), qMax(1, width - columnsOf(s)), "");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int shopAt = int(args.indexOf(QStringLiteral("--shop")));
    const int programAt = int(args.indexOf(QStringLiteral("--program")));
    const int afterAt = int(args.indexOf(QStringLiteral("--after")));
    if (shopAt > 0 && programAt > 0)
        return runChild(args.value(shopAt + 1), args.value(programAt + 1),
                        afterAt > 0 ? args.value(afterAt + 1) : QString());

    std::printf("every window of both programs and each step that reads data, on the large shop (%d goods, %d "
                "customers, %d suppliers, %d ledger rows) beside a shop a hundredth of its size\n",
                kLarge.goods, kLarge.customers, kLarge.suppliers, kLarge.documents * kLines);
    std::printf(
        "each figure: ms, the best of two runs (one above %.0f s), with its longest stall of the event loop; "
        "floor: the statements it ran, run bare; * above %.0f s on the large shop\n\n",
        kRepeatMs / 1000, kSlowMs / 1000);
    const QStringList shops = qEnvironmentVariable("JXC_SWEEP_SHOPS", QStringLiteral("small,large")).split(',');
    Sweep small, large;
    for (const QString& program : {QStringLiteral("backoffice"), QStringLiteral("desk")}) {
        if (shops.contains(QStringLiteral("small"))) childSweep(QStringLiteral("small"), program, small);
        if (shops.contains(QStringLiteral("large"))) childSweep(QStringLiteral("large"), program, large);
    }
    QStringList order = large.order;
    for (const QString& k : small.order)
        if (!order.contains(k)) order << k;
    constexpr int kStepWidth = 72;
    printPadded(QString(), kStepWidth);
    std::printf("%9s %9s %9s %9s %8s %8s\n", "small", "large", "l stall", "floor", "l/small", "l/floor");
    QString lastWindow;
    QStringList slow, stalled, idle;
    for (const QString& key : order) {
        const QString window = key.section(QLatin1Char('\t'), 0, 0), what = key.section(QLatin1Char('\t'), 1);
        if (window != lastWindow) {
            std::printf("%s\n", qPrintable(window));
            lastWindow = window;
        }
        const Figure s = small.figures.value(key), l = large.figures.value(key);
        const bool isSlow = l.ms > kSlowMs;
        printPadded((isSlow ? QStringLiteral("* ") : QStringLiteral("  ")) + what, kStepWidth);
        const auto cell = [](double v) {
            if (v < 0)
                std::printf(" %9s", "-");
            else
                std::printf(" %9.1f", v);
        };
        cell(s.ms);
        cell(l.ms);
        cell(l.ms < 0 ? -1 : l.stall);
        cell(l.ms < 0 ? -1 : l.floor);
        std::printf(" %8.1f %8.1f\n", s.ms > 0 && l.ms >= 0 ? l.ms / s.ms : 0.0,
                    l.floor > 0 && l.ms >= 0 ? l.ms / l.floor : 0.0);
        const QString figure = QStringLiteral("%1 · %2: %3 ms (longest stall %4 ms, floor %5 ms)")
                                   .arg(window, what)
                                   .arg(l.ms, 0, 'f', 0)
                                   .arg(l.stall, 0, 'f', 0)
                                   .arg(l.floor, 0, 'f', 0);
        if (isSlow) slow << figure;
        if (l.ms >= 0 && l.stall > kStallMs) stalled << figure;
        if (l.ms >= 0 && l.floor > kIdleFloorMs && l.ms * kIdleRatio < l.floor) idle << figure;
        if (s.ms >= 0 && s.floor > kIdleFloorMs && s.ms * kIdleRatio < s.floor)
            idle << figure.section(QLatin1Char(':'), 0, 0) + QStringLiteral(" (small shop)");
    }
    std::printf("\n%d steps; above %.0f s on the large shop: %d\n", int(order.size()), kSlowMs / 1000,
                int(slow.size()));
    for (const QString& s : slow) std::printf("  %s\n", qPrintable(s));
    std::printf("longest stall above %.0f ms on the large shop: %d\n", kStallMs, int(stalled.size()));
    for (const QString& s : stalled) std::printf("  %s\n", qPrintable(s));
    // A run far quicker than its own statements run bare read less than its traced run did: the
    // step found its work done (a choice already made) and its figure is no figure.
    std::printf("timed under 1/%.0f of their floor (the timed runs did less than the traced one): %d\n", kIdleRatio,
                int(idle.size()));
    for (const QString& s : idle) std::printf("  %s\n", qPrintable(s));
    for (const QString& e : small.ended + large.ended) std::printf("a child ended in %s\n", qPrintable(e));
    return 0;
}
