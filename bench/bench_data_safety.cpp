// Helper of scripts/check-data-safety.sh: the steps of the two-process and kill cases, each run
// as a process of its own on the home folder given (JXC_HOME).
//
//   make <home> <rows>          new database with <rows> log rows (a database of some size),
//                               backups configured into <home>/bak
//   backup <home> <folder> <n>  <n> backups into <folder>, one after the other
//   restore <home> <file> <n>   <n> restores of <file>
//   writer <home> <n>           as the other program: <n> single-row commits, each printed
//                               "done <k>" once it committed
//   verify <home> <writer log>  every write reported done after the first one the restored
//                               database holds is in it; prints what is missing
//   start <home>                the start-up's file check and leftover removal; prints them
//   startwrite <home> <tag> <n> <go>
//                               as a program starting at the same moment as another: waits for
//                               the file <go>, then the start's file check and connection and
//                               <n> single-row commits noted "<tag>/<k>"
//   count <home> <prefix>       the rows whose note begins with <prefix> and the integrity
//                               check, as "<rows> <check>"
//   opensale <home> <cashier>   a till's open sale taking one more unit a line at a time, each
//                               printed "<number> <quantity>" once it committed, until killed
//   takesale <home> <cashier>   as the till at a program's start: the drafts of ended programs
//                               sorted out, the cashier's next sale printed "<number> <quantity>",
//                               then discarded
//   opendoc <home> <kind> <operator>
//                               a document being entered (kind "return": a customer return; "desk":
//                               the desk's sheet) taking one more line at a time, each printed
//                               "<number> <lines>" once it committed, until killed
//   takedoc <home> <kind> <operator>
//                               as its window at a program's start: the drafts of ended programs
//                               sorted out, the document the operator left taken back (else a new
//                               one) printed "<number> <lines>", then discarded
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "engine/admin/BackupService.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/pos/TillSale.h"
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

void connectHome(const QString& home) {
    qputenv("JXC_HOME", home.toLocal8Bit());
    jxc::installSchemaCreator();
    jxc::Db::connectDatabase();
    jxc::login().currentZtName = QStringLiteral("系统默认帐套");
}

int make(const QString& home, int rows) {
    connectHome(home);
    jxc::Transaction tx;
    const QString note(200, QChar(u'账'));
    for (int i = 0; i < rows; ++i)
        jxc::execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','fill',?)"),
                     {note});
    // The backup folder is configured, as a shop would: the start-up looks there for leftovers.
    QDir().mkpath(home + QStringLiteral("/bak"));
    jxc::execSQL(QStringLiteral("insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (0, 1, ?, 0)"),
                 {home + QStringLiteral("/bak")});
    tx.commit();
    std::printf("made %s with %d rows\n", qPrintable(jxc::Db::databasePath()), rows);
    return 0;
}

int backup(const QString& home, const QString& folder, int n) {
    connectHome(home);
    for (int i = 0; i < n; ++i) {
        QString file;
        try {
            file = jxc::backupDatabase(folder);
        } catch (const jxc::Refusal& r) {
            return fail(QStringLiteral("backup failed: ") + r.text());
        }
        std::printf("backup %s\n", qPrintable(file));
        std::fflush(stdout);
    }
    return 0;
}

int restore(const QString& home, const QString& file, int n) {
    connectHome(home);
    for (int i = 0; i < n; ++i) {
        try {
            jxc::restoreDatabase(file);
        } catch (const jxc::Refusal& r) {
            return fail(QStringLiteral("restore failed: ") + r.text());
        }
        std::printf("restored\n");
        std::fflush(stdout);
    }
    return 0;
}

int writer(const QString& home, int n) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    db.setDatabaseName(home + QStringLiteral("/data/jxc.db"));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) return fail(db.lastError().text());
    QSqlQuery q(db);
    for (int k = 1; k <= n; ++k) {
        if (!q.exec(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-02 00:00:00','desk','w%1')")
                        .arg(k))) {
            // A write that failed is reported as failed: not one of those that must be kept.
            std::printf("failed %d %s\n", k, qPrintable(q.lastError().text()));
        } else {
            std::printf("done %d\n", k);
        }
        std::fflush(stdout);
        QThread::msleep(5);
    }
    return 0;
}

int verify(const QString& home, const QString& writerLog) {
    QFile log(writerLog);
    if (!log.open(QIODevice::ReadOnly)) return fail(QStringLiteral("no writer log"));
    QList<int> done;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("done ")) done << line.mid(5).toInt();
    QSet<int> present;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verify"));
        db.setDatabaseName(home + QStringLiteral("/data/jxc.db"));
        if (!db.open()) return fail(db.lastError().text());
        QSqlQuery q(db);
        q.exec(QStringLiteral("select log_note from jxc_log where a_name='desk'"));
        while (q.next()) present.insert(q.value(0).toString().mid(1).toInt());
        q.exec(QStringLiteral("PRAGMA integrity_check"));
        if (!q.next() || q.value(0).toString() != QLatin1String("ok")) return fail(QStringLiteral("integrity check failed"));
    }
    if (present.isEmpty()) return fail(QStringLiteral("no write of the other program is in the database"));
    const int first = *std::min_element(present.cbegin(), present.cend());
    int lost = 0;
    for (int k : done)
        if (k > first && !present.contains(k)) ++lost;
    std::printf("writes reported done: %lld, kept after the restore: %lld, lost: %d\n", qlonglong(done.size()),
                qlonglong(present.size()), lost);
    return lost == 0 ? 0 : 1;
}

int start(const QString& home) {
    try {
        connectHome(home);
    } catch (const jxc::DbError& e) {
        return fail(jxc::userMessage(e));
    }
    const QStringList removed = jxc::removeLeftoverFiles();
    for (const QString& f : removed) std::printf("removed %s\n", qPrintable(f));
    if (jxc::getFieldValue(QStringLiteral("PRAGMA quick_check")) != QLatin1String("ok"))
        return fail(QStringLiteral("quick check failed"));
    std::printf("database sound\n");
    return 0;
}

int startWrite(const QString& home, const QString& tag, int n, const QString& go) {
    for (int i = 0; i < 20000 && !QFile::exists(go); ++i) QThread::usleep(500);
    connectHome(home);
    for (int k = 0; k < n; ++k)
        jxc::execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-03 00:00:00','start',?)"),
                     {QStringLiteral("%1/%2").arg(tag).arg(k)});
    jxc::Db::closeDatabase();
    return 0;
}

int count(const QString& home, const QString& prefix) {
    QString rows, check;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(home + QStringLiteral("/data/jxc.db"));
        if (!db.open()) return fail(db.lastError().text());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select count(*) from jxc_log where substr(log_note,1,length(?))=?"));
        q.addBindValue(prefix);
        q.addBindValue(prefix);
        if (q.exec() && q.next()) rows = q.value(0).toString();
        if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) check = q.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    std::printf("%s %s\n", qPrintable(rows), qPrintable(check));
    return 0;
}

const QString kSaleGoods = QStringLiteral("BENCH001");

int openSale(const QString& home, const QString& cashier) {
    connectHome(home);
    jxc::login().operatorName = cashier;
    {
        jxc::Transaction tx;
        if (jxc::getFieldValue(QStringLiteral("select 1 from jxc_goods where g_sn=?"), {kSaleGoods}).isEmpty())
            jxc::execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sj,g_kc,g_jy) "
                                        "values (?,'测试商品','','个',10,0,0)"),
                         {kSaleGoods});
        tx.commit();
    }
    jxc::DocumentDraft sale = jxc::till::startSale(cashier, jxc::Clock::today());
    for (int k = 1;; ++k) {
        jxc::till::addGoods(sale, kSaleGoods, 1);
        std::printf("%s %d\n", qPrintable(sale.number()), k);
        std::fflush(stdout);
        QThread::msleep(20);
    }
}

int takeSale(const QString& home, const QString& cashier) {
    connectHome(home);
    jxc::login().operatorName = cashier;
    jxc::session::removeDeadSessionFiles();
    jxc::releaseEmptyDeadDrafts();
    jxc::DocumentDraft sale = jxc::till::startSale(cashier, jxc::Clock::today());
    std::printf("%s %d\n", qPrintable(sale.number()), int(sale.totals().quantity));
    sale.discard();
    jxc::Db::closeDatabase();
    return 0;
}

const jxc::DocKind& documentKind(const QString& kind) {
    if (kind == QLatin1String("desk")) return jxc::entryKind(jxc::EntryKind::DeskSheet);
    return *jxc::docKindByPrefix(QStringLiteral("XT"));
}

void ensureGoods() {
    jxc::Transaction tx;
    if (jxc::getFieldValue(QStringLiteral("select 1 from jxc_goods where g_sn=?"), {kSaleGoods}).isEmpty())
        jxc::execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sj,g_kc,g_jy) "
                                    "values (?,'测试商品','','个',10,0,0)"),
                     {kSaleGoods});
    if (jxc::getFieldValue(QStringLiteral("select 1 from jxc_goodsclass where gc_sn='9900'")).isEmpty())
        jxc::execSQL(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) "
                                    "values ('9900','测试类别','',1,2)"));
    tx.commit();
}

int openDocument(const QString& home, const QString& kind, const QString& who) {
    connectHome(home);
    jxc::login().operatorName = who;
    ensureGoods();
    const bool desk = kind == QLatin1String("desk");
    jxc::DocumentDraft d = desk ? jxc::desk::startSheet(jxc::Clock::today(), who, jxc::desk::kBuiltInTemplate,
                                                        jxc::desk::TemplateValues::Zero)
                                : jxc::DocumentDraft::create(documentKind(kind), jxc::Clock::today(), who);
    for (int k = 1;; ++k) {
        if (desk) {
            const jxc::desk::RowsOf rows{d.number(), who};
            jxc::desk::pickPart(rows, jxc::desk::addSlot(rows, QStringLiteral("9900")), kSaleGoods);
        } else {
            jxc::DraftLine line;
            line.goodsSn = kSaleGoods;
            line.price = 10;
            line.quantity = 1;
            d.add(line);
        }
        std::printf("%s %d\n", qPrintable(d.number()), d.lineCount());
        std::fflush(stdout);
        QThread::msleep(20);
    }
}

int takeDocument(const QString& home, const QString& kind, const QString& who) {
    connectHome(home);
    jxc::login().operatorName = who;
    jxc::session::removeDeadSessionFiles();
    jxc::releaseEmptyDeadDrafts();
    const jxc::DocKind& k = documentKind(kind);
    const QList<jxc::LeftDraft> left = jxc::DocumentDraft::leftBehind(k, who);
    jxc::DocumentDraft d = left.isEmpty() ? jxc::DocumentDraft::create(k, jxc::Clock::today(), who)
                                          : jxc::DocumentDraft::takeBack(k, left.first().number, who);
    std::printf("%s %d\n", qPrintable(d.number()), d.lineCount());
    d.discard();
    jxc::Db::closeDatabase();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) return fail(QStringLiteral("usage: see the head of bench_data_safety.cpp"));
    const QString mode = a.at(1), home = QDir(a.at(2)).absolutePath();
    const QString arg3 = a.value(3);
    const int n = a.value(4, a.value(3)).toInt();
    try {
        if (mode == QLatin1String("make")) return make(home, arg3.toInt());
        if (mode == QLatin1String("backup")) return backup(home, arg3, n);
        if (mode == QLatin1String("restore")) return restore(home, arg3, n);
        if (mode == QLatin1String("writer")) return writer(home, arg3.toInt());
        if (mode == QLatin1String("verify")) return verify(home, arg3);
        if (mode == QLatin1String("start")) return start(home);
        if (mode == QLatin1String("startwrite")) return startWrite(home, arg3, a.value(4).toInt(), a.value(5));
        if (mode == QLatin1String("count")) return count(home, arg3);
        if (mode == QLatin1String("opensale")) return openSale(home, arg3);
        if (mode == QLatin1String("takesale")) return takeSale(home, arg3);
        if (mode == QLatin1String("opendoc")) return openDocument(home, arg3, a.value(4));
        if (mode == QLatin1String("takedoc")) return takeDocument(home, arg3, a.value(4));
    } catch (const jxc::DbError& e) {
        return fail(jxc::userMessage(e));
    } catch (const jxc::Refusal& e) {
        return fail(e.text());
    }
    return fail(QStringLiteral("unknown mode ") + mode);
}
