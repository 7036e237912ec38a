// Start-up's database part: connecting to the shop's file (its check before it is opened, the
// connection, the schema's upgrade) with a goods ledger of 1,000,000 rows, after a clean close
// and after a program ended without closing it (the whole file is then read to check it), and
// beside a running program that has the file open, beside the same on a fresh database. Median of
// several starts each.

#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace jxc;

namespace {

constexpr int kLedgerRows = 1000000;
constexpr int kRuns = 7;

double medianMs(const std::function<double()>& once) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) times.push_back(once());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A start after a clean close: connect, then close as the program does at its end.
double cleanStart() {
    Db::closeDatabase();
    QElapsedTimer t;
    t.start();
    Db::connectDatabase();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return ms;
}

// A start after a program ended without closing: the connection moves to another file, as a
// program killed with the file open leaves it unmarked.
double uncleanStart() {
    Db::connectDatabase(QStringLiteral("elsewhere.db"));
    QElapsedTimer t;
    t.start();
    Db::connectDatabase();
    return double(t.nsecsElapsed()) / 1e6;
}

void fillLedger() {
    Transaction tx;
    QSqlQuery q(Db::database());
    q.prepare(
        QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,"
                       "ck_sn,ghs_sn) values ('cj',?,?,?,'历史商品',10,1,10,'100001','100001')"));
    const QDate first(2016, 1, 1);
    for (int i = 0; i < kLedgerRows; ++i) {
        const QDate d = first.addDays(i / 500);
        q.bindValue(0, QStringLiteral("CJ") + d.toString(QStringLiteral("yyMMdd")) +
                           QString::number(10001 + i % 500).rightJustified(6, QLatin1Char('0')));
        q.bindValue(1, d.toString(QStringLiteral("yyyy-MM-dd")));
        q.bindValue(2, QStringLiteral("B%1").arg(i % 200000, 6, 10, QLatin1Char('0')));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    tx.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--hold") {
        // The other program: has the shop's file open until its input ends.
        qputenv("JXC_HOME", argv[2]);
        installSchemaCreator();
        Db::connectDatabase();
        std::printf("open\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        Db::closeDatabase();
        return 0;
    }
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    test::setUpFreshHome(home);
    test::loginAsAdmin();
    const double freshClean = medianMs(cleanStart);
    const double freshUnclean = medianMs(uncleanStart);
    fillLedger();
    Db::closeDatabase();
    Db::connectDatabase();
    const double mb = double(QFileInfo(Db::databasePath()).size()) / 1e6;
    const int checksBefore = Db::fullFileChecks();
    const double bigClean = medianMs(cleanStart);
    const int cleanChecks = Db::fullFileChecks() - checksBefore;
    const double bigUnclean = medianMs(uncleanStart);
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), home.path()});
    if (!other.waitForReadyRead(60000)) return 1;
    const double bigBeside = medianMs(uncleanStart);
    other.closeWriteChannel();
    other.waitForFinished();
    Db::closeDatabase();

    std::printf(
        "connecting at start-up, median of %d starts (goal: the start after the splash <= 500 ms with the "
        "large ledger; the fresh database is the anchor):\n",
        kRuns);
    std::printf(
        "  fresh database                     after a clean close %8.2f ms   after an end without closing %8.2f ms\n",
        freshClean, freshUnclean);
    std::printf("  %d-row ledger (%.0f MB)   after a clean close %8.2f ms   after an end without closing %8.2f ms\n",
                kLedgerRows, mb, bigClean, bigUnclean);
    std::printf("  %d-row ledger, beside a running program that has it open, after an end without closing %8.2f ms\n",
                kLedgerRows, bigBeside);
    std::printf("  large / fresh after a clean close = %.2f; full checks in the clean starts: %d\n",
                bigClean / freshClean, cleanChecks);
    return 0;
}
