// Start-up's database part: connecting to the shop's file (its check before it is opened, the
// connection, the schema's upgrade) with a goods ledger of 1,000,000 rows, after a clean close
// and after a program ended without closing it (the whole file is then read to check it), and
// beside a running program that has the file open, beside the same on a fresh database. Median of
// several starts each. Then the first start on a file an earlier version left (the indexes and the
// column added since, made once in the upgrade): its whole time and the longest the event loop stood
// still, beside the same statements run bare; and the start after an end without closing as the
// program makes it, beside the whole file's check run bare.

#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/Schema.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

// Makes the connected file look as an earlier version left it: version 1, without the ledger's
// plain indexes nor the returns' th_jhdh. Returns the dropped indexes' statements.
QStringList makeEarlierVersion() {
    const Rows plain =
        openSelect(QStringLiteral("select name, sql from sqlite_master where type='index' and tbl_name='jxc_goodslist' "
                                  "and sql like 'create index %'"));
    QStringList made;
    for (int i = 0; i < plain.count(); ++i) {
        execSQL(QStringLiteral("drop index ") + plain.text(i, 0));
        made << plain.text(i, 1);
    }
    execSQL(QStringLiteral("drop index ix_jxc_thd_th_jhdh"));
    execSQL(QStringLiteral("alter table jxc_thd drop column th_jhdh"));
    execSQL(QStringLiteral("pragma user_version = 1"));
    return made;
}

// The copy keeps the time of its last change, so that the mark of a clean close copied beside it
// still matches it: the start does not read the whole file, as after an end without closing.
bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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

    // The start after an end without closing as the program makes it (its progress, the event loop
    // turning): whole time and longest stall, beside the whole file's check run bare.
    std::vector<double> checkWhole, checkStall, checkBare;
    for (int run = 0; run < 3; ++run) {
        Db::connectDatabase(QStringLiteral("elsewhere.db"));
        const bench::Stall s = bench::measureStall([] { connectFollowingTheStart(); });
        checkWhole.push_back(s.wholeMs);
        checkStall.push_back(s.longestMs);
        Db::connectDatabase(QStringLiteral("elsewhere.db"));
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        plain.setDatabaseName(dataDir() + QStringLiteral("/jxc.db"));
        plain.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!plain.open()) return 1;
        {
            QSqlQuery q(plain);
            QElapsedTimer t;
            t.start();
            if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next() || q.value(0).toString() != "ok")
                return 1;
            checkBare.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        plain.close();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    }
    std::sort(checkWhole.begin(), checkWhole.end());
    std::sort(checkStall.begin(), checkStall.end());
    std::sort(checkBare.begin(), checkBare.end());
    Db::connectDatabase();

    // The first start on an earlier version's file, kept aside and copied back for each run.
    const QString path = Db::databasePath();
    const QStringList indexes = makeEarlierVersion();
    Db::closeDatabase();
    const QString earlier = path + QStringLiteral(".earlier");
    if (!copyFile(path, earlier) || !copyFile(path + QStringLiteral("-closed"), earlier + QStringLiteral("-closed")))
        return 1;
    auto restoreEarlier = [&] {
        Db::closeDatabase();
        if (!copyFile(earlier, path) ||
            !copyFile(earlier + QStringLiteral("-closed"), path + QStringLiteral("-closed")))
            std::exit(1);
    };
    std::vector<double> whole, stall, bare;
    for (int run = 0; run < 3; ++run) {
        restoreEarlier();
        const bench::Stall s = bench::measureStall([] { connectFollowingTheStart(); });
        whole.push_back(s.wholeMs);
        stall.push_back(s.longestMs);
        if (getFieldValue(QStringLiteral("pragma user_version")) != QString::number(kSchemaVersion)) return 1;
        // The floor: the same indexes made on the same file by hand, in one transaction.
        restoreEarlier();
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        plain.setDatabaseName(path);
        if (!plain.open()) return 1;
        {
            QSqlQuery q(plain);
            QElapsedTimer t;
            t.start();
            q.exec(QStringLiteral("begin"));
            for (const QString& sql : indexes) q.exec(sql);
            q.exec(QStringLiteral("alter table jxc_thd add column th_jhdh text"));
            q.exec(QStringLiteral("pragma user_version = 2"));
            q.exec(QStringLiteral("commit"));
            bare.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        plain.close();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    }
    std::sort(whole.begin(), whole.end());
    std::sort(stall.begin(), stall.end());
    std::sort(bare.begin(), bare.end());
    Db::closeDatabase();
    QFile::remove(earlier);
    QFile::remove(earlier + QStringLiteral("-closed"));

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
    std::printf(
        "start after an end without closing (the whole file checked), %d-row ledger, median of 3 (goal: no stall "
        "over 200 ms):\n"
        "  whole %8.2f ms   quick_check bare %8.2f ms   ratio %.2f   longest stall %8.2f ms (%.2f of 200 ms)\n"
        "  (whole %.0f-%.0f, bare %.0f-%.0f, stall %.0f-%.0f ms over the 3 starts)\n",
        kLedgerRows, checkWhole[1], checkBare[1], checkWhole[1] / checkBare[1], checkStall[1], checkStall[1] / 200.0,
        checkWhole[0], checkWhole[2], checkBare[0], checkBare[2], checkStall[0], checkStall[2]);
    std::printf(
        "first start on the %d-row ledger of an earlier version (%lld ledger indexes, a column, the version), "
        "median of 3 (goal: no stall over 200 ms):\n"
        "  whole %8.2f ms   bare statements %8.2f ms   ratio %.2f   longest stall %8.2f ms (%.2f of 200 ms)\n",
        kLedgerRows, qlonglong(indexes.size()), whole[1], bare[1], whole[1] / bare[1], stall[1], stall[1] / 200.0);
    return 0;
}
