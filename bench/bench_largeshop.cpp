// A large shop beside a small one (bench/LargeShop.h: 200,000 goods with a stock row each, 5,000
// customers, 500 suppliers and 1,000,000 goods-ledger rows over the last year, built once and kept in
// a cache file), against the same shop at a hundredth of its size. Times, on both, each document
// window's open (offscreen), the next document's start after a save, each goods picker's open, a
// search in it and a search typed into it key by key (measureTyping), the till's customer search and
// its box typed into, 商品信息管理's opening (the session's first, then again), the desk's sheet and
// part picker, deleting a 2,000-line receipt, 单据查询's opening, 商品变动情况's month and day, and the
// whole-period views (所有时间 over the year) with the longest stall of the event loop while each runs. Each figure stands beside its floor: the
// statements the window ran for it,
// traced with their values and run again bare on SQLite's interface (each prepared once, every cell
// read, in a transaction rolled back); then the ratio of the large shop's figure to the small's. Each
// shop and program runs in a child process (--shop large|small --program backoffice|desk).
// JXC_BENCH_ONLY=text times only the figures whose name holds it; JXC_BENCH_DETAIL prints each floor
// statement's time; JXC_BENCH_ASIDE=0 runs every statement on the main connection (a search's
// statements run aside otherwise, ui/SearchProgress.h).
#include "BenchKit.h"
#include "DocumentCases.h"
#include "LargeShop.h"
#include "PreviewCloser.h"
#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/SheetWindow.h"
#include "backoffice/BackofficeWindows.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Schema.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "pos/TillWindow.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/SaleWindow.h"
#include "sales/TransferSaleWindow.h"
#include "statistics/SingleGoodsAnalysisWindow.h"
#include "stock/OpeningStockWindow.h"
#include "stock/StockDocumentWindow.h"
#include "stock/StockQueryWindow.h"
#include "stock/StocktakingWindow.h"
#include "ui/GoodsPicker.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/MessageService.h"
#include "ui/PickPanel.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace jxc;

namespace {

using namespace jxc::bench;

// Whether JXC_BENCH_ONLY leaves any of the figures `names` (all of them when unset), so that a run
// for some figures does not open the windows of the others.
bool anyWanted(const QStringList& names) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");
    if (only.isEmpty()) return true;
    for (const QString& n : names)
        if (n.contains(only)) return true;
    return false;
}

// One figure: `op` timed, best of five, each after `setup` and before `teardown`, beside its floor
// (the statements a first, untimed run of it ran). Printed for the parent as a tab-separated line.
void measure(const QString& name, const std::function<void()>& op, const std::function<void()>& setup = {},
             const std::function<void()>& teardown = {}) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");  // the figures whose name holds it
    if (!only.isEmpty() && !name.contains(only)) return;
    if (setup) setup();
    const std::vector<Ran> statements = statementsOf(op);
    if (teardown) teardown();
    double best = 1e12, bestFloor = 1e12;
    for (int i = 0; i < 5; ++i) {
        if (setup) setup();
        bestFloor = qMin(bestFloor, floorOf(statements));
        QElapsedTimer t;
        t.start();
        op();
        best = qMin(best, bench::ms(t));
        if (teardown) teardown();
    }
    std::printf("FIG\t%s\t%.2f\t%.2f\t%d\n", qPrintable(name), best, bestFloor, int(statements.size()));
    std::fflush(stdout);
}

// A figure of work a user waits for (a whole period's view): `op` run from the event loop as a click
// runs it, best of three, its whole time and the longest stall of the event loop in that run,
// beside its floor.
void measureStalled(const QString& name, const std::function<void()>& op, const std::function<void()>& setup = {}) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");
    if (!only.isEmpty() && !name.contains(only)) return;
    if (setup) setup();
    const std::vector<Ran> statements = statementsOf(op);
    Stall best{1e12, 1e12};
    double bestFloor = 1e12;
    for (int i = 0; i < 3; ++i) {
        if (setup) setup();
        bestFloor = qMin(bestFloor, floorOf(statements));
        const Stall s = measureStall(op);
        if (s.wholeMs < best.wholeMs) best = s;
    }
    std::printf("FIG\t%s\t%.2f\t%.2f\t%d\t%.2f\n", qPrintable(name), best.wholeMs, bestFloor, int(statements.size()),
                best.longestMs);
    std::fflush(stdout);
}

// Closes a window; a document window's draft goes first, so that nothing asks to be saved.
void closeWindow(const char* name) {
    const QString n = QString::fromLatin1(name);
    if (auto* d = WindowRegistry::windowAs<DocumentWindow>(n)) d->deleteLines();
    if (QWidget* w = WindowRegistry::windowAs<QWidget>(n)) w->close();
    settle();
}

// A search typed into `box` key by key, as a user types it, each key once the list has answered the
// one before (its search read, its rows shown and painted): what the event loop stalls for a key is
// the keystroke and its answer's arrival and painting alike (bench::measureStall over both). Figures,
// each best of five typings beside its floor (the statements of that key run bare): the slowest key,
// the key whose search leaves the most rows (`broadKey` characters typed) and the last, narrow one;
// then the whole text typed fast (a key each 30 ms, so that each key stops the search before it)
// with the longest stall until its last answer is painted.
void measureTyping(const QString& name, QLineEdit* box, Grid* grid, const QString& typed, int broadKey) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");
    if (!only.isEmpty() && !name.contains(only)) return;
    const auto answered = [&] {
        while (Db::readsAsidePending() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        grid->view()->viewport()->repaint();
    };
    const auto type = [&](int i) {
        box->setText(typed.left(i));
        emit box->textEdited(box->text());
    };
    const auto key = [&](int i) {
        type(i);
        answered();
    };
    const auto empty = [&] {
        box->clear();
        emit box->textEdited(QString());
        settle();
    };
    empty();
    std::vector<std::vector<Ran>> statements;
    for (int i = 1; i <= typed.size(); ++i) statements.push_back(statementsOf([&] { key(i); }));
    empty();
    std::vector<double> floors;
    for (const std::vector<Ran>& k : statements) floors.push_back(floorOf(k));
    std::vector<double> best(typed.size() + 1, 1e12);
    double fast = 1e12;
    for (int run = 0; run < 5; ++run) {
        double worst = 0;
        for (int i = 1; i <= typed.size(); ++i) {
            const double stall = bench::measureStall([&] { key(i); }).longestMs;
            best[i] = qMin(best[i], stall);
            worst = qMax(worst, stall);
        }
        best[0] = qMin(best[0], worst);
        empty();
        fast = qMin(fast, bench::measureStall([&] {
                              for (int i = 1; i <= typed.size(); ++i) {
                                  type(i);
                                  QElapsedTimer pause;
                                  pause.start();
                                  while (pause.elapsed() < 30)
                                      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                              }
                              answered();
                          }).longestMs);
        empty();
    }
    int ran = 0;
    for (const std::vector<Ran>& k : statements) ran = qMax(ran, int(k.size()));
    const double slowestFloor = *std::max_element(floors.begin(), floors.end());
    const auto print = [&](const QString& figure, double stall, double floor) {
        std::printf("FIG\t%s\t%.2f\t%.2f\t%d\n", qPrintable(figure), stall, floor, ran);
    };
    print(name + QStringLiteral("（最慢一键）"), best[0], slowestFloor);
    print(name + QStringLiteral("：“") + typed.left(broadKey) + QStringLiteral("”一键"), best[broadKey],
          floors[broadKey - 1]);
    print(name + QStringLiteral("：“") + typed + QStringLiteral("”末键"), best[typed.size()], floors.back());
    print(name + QStringLiteral("：快速键入（每30毫秒一键）"), fast, floors.back());
    std::fflush(stdout);
}

// The goods picker `pickerName` opened from its document window by `open`: its opening, then a
// search typed into it (and emptied again before the next).
void measurePicker(const QString& caption, const char* pickerName, const std::function<void()>& open) {
    measure(
        caption + QStringLiteral("：商品添加 打开"),
        [&] {
            open();
            settle();
        },
        {}, [&] { closeWindow(pickerName); });
    open();
    settle();
    auto* picker = window<GoodsPicker>(pickerName);
    if (!picker || !picker->isVisible()) {
        std::fprintf(stderr, "%s did not open\n", pickerName);
        std::exit(1);
    }
    measure(
        caption + QStringLiteral("：商品添加 搜索“键盘”"),
        [&] {
            picker->tkey->setText(QStringLiteral("键盘"));
            settle();
        },
        [&] {
            picker->tkey->clear();
            settle();
        });
    picker->tkey->clear();
    settle();
    measureTyping(caption + QStringLiteral("：商品添加 逐键键入"), picker->tkey, picker->currentList(),
                  QStringLiteral("型号12345"), 3);
    closeWindow(pickerName);
}

// A 2,000-line receipt posted through its draft; returns its number.
QString post2000LineReceipt() {
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QStringLiteral("CJ")), Clock::today(), login().operatorName);
    {
        Transaction tx;
        for (int i = 0; i < 2000; ++i) {
            DraftLine l;
            l.goodsSn = QString::fromLatin1(goodsCode(i));
            l.price = 12;
            l.quantity = 3;
            d.add(l);
        }
        tx.commit();
    }
    Receipt r;
    r.supplierSn = QString::fromLatin1(supplierCode(0));
    r.warehouseSn = kMain;
    r.staffSn = kStaff;
    r.date = kToday.toString(QStringLiteral("yyyy-MM-dd"));
    r.paid = 2000 * 36;
    r.account = QStringLiteral("现金");
    return postReceipt(d, r, login()).number;
}

// Window `name` opened, its tab `tab` brought up (none: the tab it opens on), its view `view` chosen
// (a radio button of that caption; none: the view it opens on), then 所有时间 chosen on the first
// period bar it shows: a year's figures.
void measureWholePeriod(const QString& caption, const char* name, const QString& view = QString(),
                        const QString& tab = QString()) {
    const QString n = QString::fromLatin1(name);
    WindowRegistry::showModal(n);
    settle();
    QWidget* w = WindowRegistry::exists(n) ? WindowRegistry::window(n) : nullptr;
    if (!w || !w->isVisible()) {
        std::fprintf(stderr, "%s did not open\n", name);
        return;
    }
    if (!tab.isEmpty())
        for (QTabWidget* pages : w->findChildren<QTabWidget*>())
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i) == tab) {
                    pages->setCurrentIndex(i);
                    settle();
                }
    if (!view.isEmpty())
        for (QRadioButton* r : w->findChildren<QRadioButton*>())
            if (r->isVisible() && r->text() == view) {
                r->click();
                settle();
            }
    PeriodBar* bar = nullptr;
    for (PeriodBar* b : w->findChildren<PeriodBar*>())
        if (!bar && b->isVisible()) bar = b;
    if (!bar) {
        std::fprintf(stderr, "%s shows no period\n", name);
        closeWindow(name);
        return;
    }
    measureStalled(caption, [bar] {
        bar->menu->choose(DatePeriod::AllTime);
        settle();
    });
    closeWindow(name);
}

void wholePeriodFigures() {
    // 销售单据查询's own opening: last month's documents.
    measureStalled(
        QStringLiteral("销售单据查询 窗口打开"),
        [] {
            WindowRegistry::showModal(QStringLiteral("TF_Xsdjcx"));
            settle();
        },
        [] { closeWindow("TF_Xsdjcx"); });
    closeWindow("TF_Xsdjcx");
    measureWholePeriod(QStringLiteral("销售单据查询 单据表 所有时间"), "TF_Xsdjcx");
    measureWholePeriod(QStringLiteral("销售单据查询 汇总表 所有时间"), "TF_Xsdjcx", QStringLiteral("汇总表"));
    measureWholePeriod(QStringLiteral("销售单据查询 明细表 所有时间"), "TF_Xsdjcx", QStringLiteral("明细表"));
    measureWholePeriod(QStringLiteral("销售单据查询 日销售统计图 所有时间"), "TF_Xsdjcx",
                       QStringLiteral("日销售统计图"));
    measureWholePeriod(QStringLiteral("采购单据查询 汇总表 所有时间"), "TF_Cgth_Zdth", QStringLiteral("汇总表"));
    measureWholePeriod(QStringLiteral("商品销售排行 所有时间"), "TF_Spxsph");
    measureWholePeriod(QStringLiteral("商品销售统计 所有时间"), "TF_Spxstj");
    measureWholePeriod(QStringLiteral("业务员销售统计 所有时间"), "TF_Ywyxstj");
    measureWholePeriod(QStringLiteral("往来账务(供货商) 所有时间"), "TF_WlzwGhs");
    measureWholePeriod(QStringLiteral("往来账务(客户) 所有时间"), "TF_WlzwKh");
    measureWholePeriod(QStringLiteral("往来账务(供货商) 供货商账务 所有时间"), "TF_WlzwGhs", QString(),
                       QStringLiteral("供货商账务"));
    measureWholePeriod(QStringLiteral("往来账务(客户) 客户账务信息 所有时间"), "TF_WlzwKh", QString(),
                       QStringLiteral("客户账务信息"));
    measureWholePeriod(QStringLiteral("添加参考进货商品 所有时间"), "TF_Kccx_Add");
}

// 打印 of the statistics and account windows over a year (所有时间 chosen on the tab's period bar
// first), as a click opens its real preview, closed once it shows: whole, with the longest stall.
void printFigures() {
    struct Print {
        const char* name;
        const char* caption;
        const char* tab;  // none: the tab the window opens on
    };
    const Print prints[] = {
        {"TF_Spxstj", "商品销售统计", nullptr},         {"TF_Spxstj", "商品销售统计", "按供货商统计"},
        {"TF_Spxstj", "商品销售统计", "按客户统计"},    {"TF_Spcgtj", "商品采购统计", nullptr},
        {"TF_Ywyxstj", "业务员销售统计", nullptr},      {"TF_Ywycgtj", "业务员采购统计", nullptr},
        {"TF_Ywycgtj", "业务员采购统计", "商品明细表"}, {"TF_Ywycgtj", "业务员采购统计", "商品汇总表"},
        {"TF_WlzwKh", "往来账务(客户)", nullptr},       {"TF_WlzwGhs", "往来账务(供货商)", nullptr},
    };
    for (const Print& p : prints) {
        const QString figure =
            QStringLiteral("打印：%1%2")
                .arg(QString::fromUtf8(p.caption), p.tab ? QStringLiteral(" ") + QString::fromUtf8(p.tab) : QString());
        if (!anyWanted({figure})) continue;
        const QString n = QString::fromLatin1(p.name);
        WindowRegistry::showModal(n);
        settle();
        QWidget* w = WindowRegistry::exists(n) ? WindowRegistry::window(n) : nullptr;
        if (!w || !w->isVisible()) {
            std::fprintf(stderr, "%s did not open\n", p.name);
            continue;
        }
        if (p.tab)
            for (QTabWidget* t : w->findChildren<QTabWidget*>())
                for (int i = 0; i < t->count(); ++i)
                    if (t->tabText(i) == QString::fromUtf8(p.tab)) t->setCurrentIndex(i);
        settle();
        for (PeriodBar* b : w->findChildren<PeriodBar*>())
            if (b->isVisible()) {
                b->menu->choose(DatePeriod::AllTime);
                settle();
                break;
            }
        QPushButton* print = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && b->text().startsWith(QStringLiteral("打印"))) print = b;
        if (!print) {
            std::fprintf(stderr, "%s shows no 打印\n", qPrintable(figure));
        } else {
            measureStalled(figure, [print] {
                WindowRegistry::setTestMode(false);
                PreviewCloser closer;
                print->click();
                settle();
                WindowRegistry::setTestMode(true);
            });
        }
        closeWindow(p.name);
    }
}

// The windows that froze 0.25-0.43 s on this shop (their readings now aside with a progress), and
// 商品销售排行 over a day, a month and the year: each whole, with its longest stall.
void readingFigures() {
    // 单品分析 of a goods sold all year: its opening (the year's, month's and day's figures of it, of
    // its class and of every goods), its chart tab (the month's days) and 按月分析 (the year's months).
    const QString goods = QString::fromLatin1(goodsCode(1));
    measureStalled(
        QStringLiteral("单品分析：打开"),
        [&] {
            SingleGoodsAnalysisWindow::openFor(goods, QStringLiteral("商品"));
            settle();
        },
        [] { closeWindow("TF_Spxstj_Fx"); });
    if (auto* fx = WindowRegistry::windowAs<SingleGoodsAnalysisWindow>(QStringLiteral("TF_Spxstj_Fx"))) {
        measureStalled(
            QStringLiteral("单品分析：图表显示"),
            [fx] {
                fx->cxPage->setCurrentIndex(1);
                settle();
            },
            [fx] {
                fx->cxPage->setCurrentIndex(0);
                settle();
            });
        measureStalled(
            QStringLiteral("单品分析：按月分析"),
            [fx] {
                fx->rYfx->click();
                settle();
            },
            [fx] {
                fx->rRfx->click();
                settle();
            });
    }
    closeWindow("TF_Spxstj_Fx");

    // 库存商品期初建帐's 商品查询(F4): the warehouse's 196,000 stock rows, then a search in them.
    if (anyWanted({QStringLiteral("库存商品期初建帐：商品查询")})) {
        WindowRegistry::showModal(QStringLiteral("TF_Qcjz"));
        settle();
        if (auto* w = WindowRegistry::windowAs<OpeningStockWindow>(QStringLiteral("TF_Qcjz"))) {
            const auto searchFor = [w](const QString& text) {
                w->tkey2->setText(text);
                w->btnSearch->click();
                settle();
            };
            measureStalled(
                QStringLiteral("库存商品期初建帐：商品查询(F4)"), [&] { searchFor(QString()); },
                [&] { searchFor(QStringLiteral("型号1234")); });
            measureStalled(
                QStringLiteral("库存商品期初建帐：商品查询 键盘"), [&] { searchFor(QStringLiteral("键盘")); },
                [&] { searchFor(QStringLiteral("型号1234")); });
        }
        closeWindow("TF_Qcjz");
    }

    // 盘盈盘亏's 未盘商品: every stock row no held line counts (196,000).
    if (anyWanted({QStringLiteral("盘盈盘亏：未盘商品")})) {
        WindowRegistry::showModal(QStringLiteral("TF_Kcpd_Pd"));
        settle();
        if (auto* w = WindowRegistry::windowAs<StocktakingWizard>(QStringLiteral("TF_Kcpd_Pd")))
            measureStalled(
                QStringLiteral("盘盈盘亏：未盘商品"),
                [w] {
                    w->btnWpsp->click();
                    settle();
                },
                [w] {
                    w->step3Grid->setRows(Rows());
                    settle();
                });
        closeWindow("TF_Kcpd_Pd");
    }

    // 单据查询's opening: every document of the shop (200,000), sorted by kind.
    measureStalled(
        QStringLiteral("单据查询：打开"),
        [] {
            WindowRegistry::showModal(QStringLiteral("TF_Djcx"));
            settle();
        },
        [] { closeWindow("TF_Djcx"); });
    closeWindow("TF_Djcx");

    // 当前库存查询's 商品变动情况: every active goods (196,000) with the period's movements, the tab
    // entered (本月) and a month's and a day's figures chosen on it (each from 今天's).
    if (anyWanted({QStringLiteral("商品变动情况：")})) {
        WindowRegistry::showModal(QStringLiteral("TF_Kccx"));
        settle();
        if (auto* w = WindowRegistry::windowAs<StockQueryWindow>(QStringLiteral("TF_Kccx"))) {
            measureStalled(
                QStringLiteral("商品变动情况：进入（本月）"),
                [w] {
                    w->cxPage->setCurrentIndex(1);
                    settle();
                },
                [w] {
                    w->cxPage->setCurrentIndex(0);
                    settle();
                });
            w->cxPage->setCurrentIndex(1);
            settle();
            PeriodBar* bar = w->summaryPeriod;
            const auto choose = [bar](DatePeriod p) {
                return [bar, p] {
                    bar->menu->choose(p);
                    settle();
                };
            };
            measureStalled(QStringLiteral("商品变动情况：上月"), choose(DatePeriod::PreviousMonth),
                           choose(DatePeriod::Today));
            measureStalled(QStringLiteral("商品变动情况：昨天"), choose(DatePeriod::Yesterday),
                           choose(DatePeriod::Today));
        }
        closeWindow("TF_Kccx");
    }

    // 商品销售排行: a day, a month, the year (each from 今天's, so that it reads its own period).
    if (anyWanted({QStringLiteral("商品销售排行：")})) {
        WindowRegistry::showModal(QStringLiteral("TF_Spxsph"));
        settle();
        if (auto* w = WindowRegistry::windowAs<QueryWindow>(QStringLiteral("TF_Spxsph")); w && w->period) {
            PeriodBar* bar = w->period;
            const auto choose = [bar](DatePeriod p) {
                return [bar, p] {
                    bar->menu->choose(p);
                    settle();
                };
            };
            measureStalled(QStringLiteral("商品销售排行：昨天"), choose(DatePeriod::Yesterday),
                           choose(DatePeriod::Today));
            measureStalled(QStringLiteral("商品销售排行：本月"), choose(DatePeriod::ThisMonth),
                           choose(DatePeriod::Today));
            measureStalled(QStringLiteral("商品销售排行：上月"), choose(DatePeriod::PreviousMonth),
                           choose(DatePeriod::Today));
            measureStalled(QStringLiteral("商品销售排行：最近一月"), choose(DatePeriod::LastMonth),
                           choose(DatePeriod::Today));
            measureStalled(QStringLiteral("商品销售排行：所有时间"), choose(DatePeriod::AllTime),
                           choose(DatePeriod::Today));
        }
        closeWindow("TF_Spxsph");
    }
}

// 商品信息管理's opening as the session's first reading of the goods (the read-aside connection's
// cache cold, the file's pages in the system's cache), then warm, best of three.
void goodsWindowFigures() {
    const QString first = QStringLiteral("商品信息管理：打开（本次首次）");
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");
    if (!only.isEmpty() && !first.contains(only)) return;
    {
        // A program has shown its main window and boxes before: the first box this process shows
        // loads its fonts and accessibility plugins, which is not the goods window's.
        JobProgress box(nullptr, 1, true, QStringLiteral("商品信息"));
        box.step(1, QStringLiteral("正在读取……"));
    }
    const Stall s = measureStall([] {
        WindowRegistry::showModal(QStringLiteral("TF_Spxxgl"));
        settle();
    });
    closeWindow("TF_Spxxgl");
    std::printf("FIG\t%s\t%.2f\t%.2f\t%d\t%.2f\n", qPrintable(first), s.wholeMs, 0.0, 0, s.longestMs);
    measureStalled(
        QStringLiteral("商品信息管理：打开"),
        [] {
            WindowRegistry::showModal(QStringLiteral("TF_Spxxgl"));
            settle();
        },
        [] { closeWindow("TF_Spxxgl"); });
    closeWindow("TF_Spxxgl");
}

void backofficeFigures() {
    registerBackofficeWindows();
    goodsWindowFigures();
    const QString customerName = QStringLiteral("客户0");
    const std::vector<DocumentWindowCase> windows = documentWindowCases();
    for (const DocumentWindowCase& c : windows) {
        const QString name = QString::fromLatin1(c.name);
        if (!anyWanted({c.caption + QStringLiteral("：窗口打开"), c.caption + QStringLiteral("：保存后开始下一单"),
                        c.caption + QStringLiteral("：商品添加 打开"),
                        c.caption + QStringLiteral("：商品添加 搜索“键盘”"),
                        c.caption + QStringLiteral("：商品添加 逐键键入")}))
            continue;
        measure(
            c.caption + QStringLiteral("：窗口打开"),
            [&] {
                WindowRegistry::showModal(name);
                settle();
            },
            {}, [&] { closeWindow(c.name); });
        WindowRegistry::showModal(name);
        settle();
        if (auto* d = WindowRegistry::windowAs<DocumentWindow>(name)) {
            // As after a save: the document posted, the next one starts.
            measure(
                c.caption + QStringLiteral("：保存后开始下一单"),
                [&] {
                    d->FormActivate();
                    settle();
                },
                [&] { d->deleteLines(); });
        }
        if (c.prepare) c.prepare();
        if (c.openPicker) measurePicker(c.caption, c.pickerName, c.openPicker);
        closeWindow(c.name);
    }
    wholePeriodFigures();
    readingFigures();
    printFigures();
    if (anyWanted({QStringLiteral("业务员管理：窗口打开")})) {
        // Every document of the shop is its first person's (LargeShop.h): the list is all of them.
        measureStalled(
            QStringLiteral("业务员管理：窗口打开"),
            [] {
                WindowRegistry::showModal(QStringLiteral("TF_Ywygl"));
                settle();
            },
            [] { closeWindow("TF_Ywygl"); });
        closeWindow("TF_Ywygl");
    }
    if (!anyWanted({QStringLiteral("POS终端：查找客户“客户0”"), QStringLiteral("POS终端：查找客户 逐键键入"),
                    QStringLiteral("POS终端：商品搜索“键盘”"), QStringLiteral("删除2000行的采购进货单")}))
        return;
    // The till's customer panel searches its recent customers with every search.
    WindowRegistry::showModal(QStringLiteral("TF_Posxs"));
    settle();
    auto* till = window<TillWindow>("TF_Posxs");
    // A name on a tenth of the goods (a two-character text: too short for the search index).
    measureStalled(QStringLiteral("POS终端：商品搜索“键盘”"), [till] {
        till->searchGoods(QStringLiteral("键盘"));
        settle();
    });
    till->openCustomerPanel();
    till->tkey->setText(customerName);
    measure(QStringLiteral("POS终端：查找客户“客户0”"), [&] { till->RzPanelKh->reload(); });
    till->tkey->clear();
    measureTyping(QStringLiteral("POS终端：查找客户 逐键键入"), till->tkey, till->RzPanelKh->shownGrid(),
                  QStringLiteral("客户1234"), 2);
    closeWindow("TF_Posxs");

    QString number;
    measure(
        QStringLiteral("删除2000行的采购进货单"),
        [&] { acct::deleteDocument(number, QStringLiteral("录错了"), login()); },
        [&] { number = post2000LineReceipt(); });
}

void deskFigures() {
    registerDeskProgramWindows();
    if (!anyWanted({QStringLiteral("前台装机：配置单窗口打开"), QStringLiteral("前台装机：配件选择（所有类别） 打开"),
                    QStringLiteral("前台装机：配件选择（一个大类） 打开"),
                    QStringLiteral("前台装机：配件选择 搜索“键盘”"), QStringLiteral("前台装机：配件选择 逐键键入")}))
        return;
    measure(
        QStringLiteral("前台装机：配置单窗口打开"),
        [&] {
            WindowRegistry::showModal(QStringLiteral("TF_MainForm"));
            settle();
        },
        {}, [&] { closeWindow("TF_MainForm"); });
    // The part picker of a slot of no class (every goods) and of a class's slot.
    for (const QString& cls : {QString(), QString::fromLatin1(leafClassCode(0)).left(4)}) {
        const QString caption = cls.isEmpty() ? QStringLiteral("前台装机：配件选择（所有类别）")
                                              : QStringLiteral("前台装机：配件选择（一个大类）");
        LineTarget target;
        target.classSn = cls;
        measure(
            caption + QStringLiteral(" 打开"),
            [&] {
                PartPicker::openFor(target);
                settle();
            },
            {}, [&] { closeWindow("TF_Pjxz"); });
    }
    LineTarget every;
    PartPicker::openFor(every);
    settle();
    auto* picker = window<PartPicker>("TF_Pjxz");
    measure(
        QStringLiteral("前台装机：配件选择 搜索“键盘”"),
        [&] {
            picker->tkey->setText(QStringLiteral("键盘"));
            settle();
        },
        [&] {
            picker->tkey->clear();
            settle();
        });
    picker->tkey->clear();
    settle();
    measureTyping(QStringLiteral("前台装机：配件选择 逐键键入"), picker->tkey, picker->grid,
                  QStringLiteral("型号12345"), 3);
    closeWindow("TF_Pjxz");
}

// ---------------------------------------------------------------- the parent

struct Figure {
    double ms = 0, floor = 0, stall = -1;  // stall: the longest stall of the event loop, when measured
};

// Runs this bench on one shop in a child process and reads its figures.
QList<std::pair<QString, Figure>> childFigures(const QString& shop, const QString& program) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--shop"), shop, QStringLiteral("--program"), program});
    p.waitForFinished(-1);
    QList<std::pair<QString, Figure>> figures;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("FIG\t")) {
            if (!line.trimmed().isEmpty()) std::printf("%s\n", line.constData());
            continue;
        }
        const QList<QByteArray> f = line.split('\t');
        figures.append({QString::fromUtf8(f.value(1)), Figure{f.value(2).toDouble(), f.value(3).toDouble(),
                                                              f.size() > 5 ? f.value(5).toDouble() : -1}});
    }
    if (p.exitCode() != 0)
        std::printf("the %s shop's %s run ended with %d\n", qPrintable(shop), qPrintable(program), p.exitCode());
    return figures;
}

// The width a text takes on a terminal: a Chinese character takes two columns.
int columnsOf(const QString& s) {
    int n = 0;
    for (const QChar c : s) n += c.unicode() >= 0x1100 ? 2 : 1;
    return n;
}

int runChild(const QString& shop, const QString& program) {
    QTemporaryDir home;
    openShop(home, shop == QLatin1String("large") ? kLarge : kSmall, shop == QLatin1String("large"));
    // The program's report templates in the shop's home, where 打印 looks for them.
    const QDir templates(QCoreApplication::applicationDirPath() + QStringLiteral("/report"));
    QDir().mkpath(homePath(QStringLiteral("report")));
    for (const QString& f : templates.entryList({QStringLiteral("*.html")}, QDir::Files))
        QFile::copy(templates.filePath(f), homePath(QStringLiteral("report/") + f));
    WindowRegistry::setTestMode(true);
    // JXC_BENCH_ASIDE=0: every statement on the main connection, as before searches ran theirs aside.
    if (qEnvironmentVariable("JXC_BENCH_ASIDE") == QLatin1String("0")) Db::allowStatementsAside(false);
    msg::Script answers;  // questions come with nothing queued: each gets its default
    if (program == QLatin1String("desk"))
        deskFigures();
    else
        backofficeFigures();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int shopAt = int(args.indexOf(QStringLiteral("--shop")));
    const int programAt = int(args.indexOf(QStringLiteral("--program")));
    if (shopAt > 0 && programAt > 0) return runChild(args.value(shopAt + 1), args.value(programAt + 1));

    std::printf(
        "large shop: %d goods with a stock row each, %d customers, %d suppliers, %d ledger rows (%d documents of "
        "%d lines); small shop: a hundredth of it\n",
        kLarge.goods, kLarge.customers, kLarge.suppliers, kLarge.documents * kLines, kLarge.documents, kLines);
    std::printf(
        "each figure: best of five (a whole period's view: of three, with the longest stall of the event loop "
        "in that run), ms; its floor: the statements it ran, run bare on SQLite's interface\n\n");
    QMap<QString, Figure> small, large;
    QStringList order;
    for (const QString& program : {QStringLiteral("backoffice"), QStringLiteral("desk")}) {
        for (const auto& [name, f] : childFigures(QStringLiteral("large"), program)) {
            large.insert(name, f);
            order << name;
        }
        for (const auto& [name, f] : childFigures(QStringLiteral("small"), program)) small.insert(name, f);
    }
    std::printf("%-44s %9s %9s %9s %9s %9s %8s\n", "", "small", "floor", "large", "stall", "floor", "large/");
    std::printf("%-44s %9s %9s %9s %9s %9s %8s\n", "", "ms", "ms", "ms", "ms", "ms", "small");
    for (const QString& name : order) {
        const Figure s = small.value(name), l = large.value(name);
        const QByteArray text = name.toUtf8();
        const QByteArray stall = l.stall < 0 ? QByteArray("-") : QByteArray::number(l.stall, 'f', 1);
        std::printf("%s%*s %9.1f %9.1f %9.1f %9s %9.1f %8.2f\n", text.constData(), qMax(0, 44 - columnsOf(name)), "",
                    s.ms, s.floor, l.ms, stall.constData(), l.floor, s.ms > 0 ? l.ms / s.ms : 0.0);
    }
    return 0;
}
