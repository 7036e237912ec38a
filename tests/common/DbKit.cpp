/*
 * Gives each database test a shop of its own in a temporary home and offers the checks the tests
 * share. A home starts from a copy of a database made once per build, or from a new one, and then
 * the connection is opened, so the home must be in place before anything touches Db. At the end of
 * a test the kept sums and the searched text are compared with the tables they derive from, while
 * the connection is still open. The other helpers fail postings statement by statement, compare
 * balances with their journals, and read statements, plans and indexes straight from SQLite.
 */
#include "common/DbKit.h"

#include <sqlite3.h>
#include <sys/sendfile.h>
#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <optional>

#include "datalayer/Clock.h"
#include "datalayer/DbFiles.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "datalayer/TextHelpers.h"

namespace jxc::test {

// The order matters: JXC_HOME must name the folder and the schema creator must be installed before
// connectDatabase(), and a failure still armed would hit the connection's own statements. The
// login state is cleared here too, so a login has to come after this call.
void setUpFreshHome(QTemporaryDir& dir) {
    qputenv("JXC_HOME", dir.path().toLocal8Bit());
    Clock::reset();
    login().reset();
    Db::failAfterStatements(0);
    installSchemaCreator();
    Db::connectDatabase();
}

namespace {

// Every test is a process of its own, and making a new database's tables and hashing its seeded
// passwords took half of a short test's time. The test program makes one new database per build,
// in a child started for it (so that no test's process has opened another database before its
// own), and each test's home gets a copy of it with its mark of a clean close: the test's
// connection opens the same file a start that made it would hold.
constexpr const char* kMakeDatabaseIn = "JXC_TEST_MAKE_DATABASE_IN";

// The paths of the finished database and of the mark of its clean close; the pair is usable only
// when both files exist.
struct Prepared {
    QString file, mark;
};

// Returns nullopt on each failure instead of failing the test: the caller then goes without a copy
// and the connection makes the database itself. The common case is the first ready() check, which
// takes no lock.
std::optional<Prepared> findOrMakePrepared() {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (!program.exists()) return std::nullopt;
    // Named after this build of the program: a rebuilt one, whose tables may differ, makes its own.
    const QString root = program.absolutePath() + QStringLiteral("/test-databases");
    // The dash belongs to the name so that the clean-up pattern below does not also match a
    // program whose name merely begins with this one's.
    const QString name = program.fileName() + QLatin1Char('-');
    // Size, modification time in milliseconds and schema version together name the build, so a
    // change in one of them leads to a folder that does not exist yet.
    const QString folder = root + QLatin1Char('/') + name + QString::number(program.size()) + QLatin1Char('-') +
                           QString::number(program.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') +
                           QString::number(kSchemaVersion);
    const Prepared p{folder + QLatin1Char('/') + QLatin1String(Db::kDefaultDbFile),
                     folder + QLatin1Char('/') + QLatin1String(Db::kDefaultDbFile) + QStringLiteral("-closed")};
    // Asked three times: before the lock, again once the lock is held, and after the rename.
    auto ready = [&p] { return QFileInfo::exists(p.file) && QFileInfo::exists(p.mark); };
    if (ready()) return p;
    if (!QDir().mkpath(root)) return std::nullopt;
    // The tests starting side by side wait for the one that makes it.
    QLockFile lock(root + QLatin1Char('/') + program.fileName() + QStringLiteral(".lock"));
    // Waits up to 120000 ms, two minutes, the same limit the child gets below. A process that
    // gives up here makes its own database.
    if (!lock.tryLock(120000)) return std::nullopt;
    // Another process may have finished the folder while this one waited for the lock; without
    // this second look it would delete that folder below and make it again.
    if (ready()) return p;
    // Folders of earlier builds of this program go, as would one under the current name that lacks
    // its file or its mark, which would otherwise stand in the way of the rename.
    for (const QFileInfo& old : QDir(root).entryInfoList({name + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(old.absoluteFilePath()).removeRecursively();
    // Made under the same root as the final folder, so that the rename stays within one file
    // system. What is left of it is removed when this object goes out of scope, on the failing
    // returns too.
    QTemporaryDir staging(root + QStringLiteral("/making-XXXXXX"));
    if (!staging.isValid()) return std::nullopt;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable makes the started program take the branch in makeDatabaseIfAsked() and end
    // before it runs a test; without it the child would run the whole test program.
    env.insert(QString::fromLatin1(kMakeDatabaseIn), staging.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program.absoluteFilePath(), {});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    // The folder appears under its final name in one step, with file and mark already in it, so a
    // process that looks without the lock does not meet a half-made database.
    if (!QDir().rename(staging.path() + QStringLiteral("/data"), folder)) return std::nullopt;
    return ready() ? std::optional<Prepared>(p) : std::nullopt;
}

// A plain copy: QFile::copy syncs the copy to the disk, which a test's scratch file does not need.
// The kernel copies it (sendfile, also between file systems): read into the test's process, the
// megabyte cost a fresh process a page fault per page, in every test.
bool copyFile(const QString& from, const QString& to) {
    QFile in(from), out(to);
    // NewOnly makes the open fail when the target already exists, so a copy does not write over a
    // file that is there.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    const qint64 size = in.size();
    off_t at = 0;
    while (at < size) {
        // sendfile may copy less than asked, and it moves `at` on by what it did copy, so the loop
        // asks for the rest. Zero or an error ends the loop, and the check of `at` below tells
        // whether the copy is whole.
        if (::sendfile(out.handle(), in.handle(), &at, size_t(size - at)) <= 0) break;
    }
    if (at == size) return true;
    // A system that cannot copy by itself: through the process.
    const QByteArray bytes = in.readAll();
    // With an offset given, sendfile leaves the input's own position alone, so readAll() starts at
    // the first byte. The output may already hold a part, so it is emptied and rewound before the
    // whole content is written.
    return out.resize(0) && out.seek(0) && out.write(bytes) == bytes.size() && out.flush();
}

// Copies the prepared database into the home's data folder as the creation leaves it: the folder
// and the file the owner's only, the file's time kept so that its mark of a clean close holds.
bool copyPrepared(const QString& home) {
    // Looked up once per process, and a failed lookup is kept as well, so later homes in the same
    // process do not wait for the lock or a child again.
    static const std::optional<Prepared> prepared = findOrMakePrepared();
    if (!prepared) return false;
    const QString data = home + QStringLiteral("/data");
    const QString file = data + QLatin1Char('/') + QLatin1String(Db::kDefaultDbFile);
    if (!QDir().mkpath(data)) return false;
    restrictToOwner(data);
    if (!copyFile(prepared->file, file)) {
        // A partial database must not stay behind: the connection would open it instead of making
        // a new one.
        QFile::remove(file);
        return false;
    }
    restrictToOwner(file);
    QFile copy(file);
    // The file must be open for its time to be set, and the time goes on after the content, since
    // writing would change it again. The mark comes last, once the file it vouches for is
    // complete.
    if (copy.open(QIODevice::ReadWrite) &&
        copy.setFileTime(QFileInfo(prepared->file).lastModified(), QFileDevice::FileModificationTime) &&
        copyFile(prepared->mark, file + QStringLiteral("-closed"))) {
        restrictToOwner(file + QStringLiteral("-closed"));
        return true;
    }
    // Reached when the time or the mark could not be set. Both files go, so that the home is as
    // empty of a database as before and a new one is made.
    copy.close();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-closed"));
    return false;
}

}  // namespace

// Returns -1 when the variable is not set, and main() goes on to the tests; 0 or more is the exit
// code of a program started only to make the database. findOrMakePrepared() takes any code but 0
// as a failure.
int makeDatabaseIfAsked(int argc, char** argv) {
    const QString folder = qEnvironmentVariable(kMakeDatabaseIn);
    if (folder.isEmpty()) return -1;
    // Made here because main() calls this before it makes its own application object; when -1 is
    // returned above, none has been made yet and main() can make its one.
    QCoreApplication app(argc, argv);
    try {
        qputenv("JXC_HOME", folder.toLocal8Bit());
        installSchemaCreator();
        Db::connectDatabase();
        // The close is part of the product: the parent accepts the folder only with the closing
        // mark beside the database file.
        Db::closeDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no database made in %s: %s\n", qPrintable(folder), e.what());
        return 1;
    }
    return 0;
}

// The copy has to be in the home before setUpFreshHome() connects. Its result is not looked at,
// because a failed copy leaves no database file and the connection then makes one.
void setUpPreparedHome(QTemporaryDir& dir) {
    // JXC_TEST_FRESH_DATABASES set: every test makes its own, to see that the copy changes nothing.
    // Without a copy the connection makes the database as a first start does.
    if (!qEnvironmentVariableIsSet("JXC_TEST_FRESH_DATABASES")) copyPrepared(dir.path());
    setUpFreshHome(dir);
}

// Call it after the home is set up, since setUpFreshHome() resets the login state and would wipe
// what is set here.
void loginAsAdmin() {
    LoginState& s = login();
    s.operatorName = QStringLiteral("admin");
    s.operatorRole = QStringLiteral("100001");
    s.currentDbFile = Db::currentFileName();
    s.currentZtName = QStringLiteral("系统默认帐套");
    s.currentZtFlag = QStringLiteral("0");
    loadSystemParams();
}

// A failed ASSERT_TRUE returns from SetUp at once, so no database is opened without a valid
// folder. makeTheDatabaseHere_ is for tests that need the database made in their own process
// rather than copied.
void DbTest::SetUp() {
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    if (makeTheDatabaseHere_)
        setUpFreshHome(*home_);
    else
        setUpPreparedHome(*home_);
    loginAsAdmin();
}

// A failure a test left armed is cleared first, or it could strike the checks below. The checks
// need the open connection, and the folder is removed last, after both databases are closed. A
// fatal failure inside a check leaves only that check, so the closing still runs.
void DbTest::TearDown() {
    Db::failAfterStatements(0);
    // Asked first because a test may have closed the connection, or opened a database without
    // these tables.
    if (Db::isConnected() && tableExists(QStringLiteral("kcsp_sums")) && tableExists(QStringLiteral("jxc_kcsp")))
        expectStockSumsAgree();
    if (Db::isConnected() && tableExists(QStringLiteral("goods_search")) && tableExists(QStringLiteral("jxc_goods")))
        expectGoodsSearchAgrees();
    Db::closeDatabase();
    closeZtDatabase();
    Clock::reset();
    home_.reset();
}

// `table` and `where` become part of the SQL text as they are; values belong in `params`, in the
// order of the question marks.
int DbTest::rowCount(const QString& table, const QString& where, const SqlParams& params) {
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return getFieldValue(sql, params).toInt();
}

// Only a Refusal is turned into text; an exception of another type passes through to the test. An
// empty result is what a call that went through gives.
QString refusalText(const std::function<void()>& call) {
    try {
        call();
    } catch (const Refusal& r) {
        return r.text();
    }
    return QString();
}

// The first half of the query lists each goods not in the queue with its kept text, or null where
// none is kept; the second lists kept texts whose goods is gone, marked by goods = 0. Either kind
// of stray row ends the check at once.
void expectGoodsSearchAgrees() {
    // Each goods' text folded here, beside what was kept; a row on one side only shows with a null on
    // the other. A queued goods is folded as it is searched: its text may be missing or stale.
    const Rows r = openSelect(QStringLiteral(
        "select g.id,1 as goods,g.g_sn,g.g_name,g.g_jm,s.t from jxc_goods g left join goods_search s on "
        "s.rowid=g.id where g.id not in (select id from goods_search_queue) union all select s.rowid,0,null,null,"
        "null,s.t from goods_search s where s.rowid not in (select id from jxc_goods) and s.rowid not in (select id "
        "from goods_search_queue)"));
    for (int i = 0; i < r.count(); ++i) {
        const QString goods = r.text(i, "id");
        ASSERT_FALSE(r.value(i, "t").isNull()) << "no searched text for goods " << goods.toStdString();
        ASSERT_EQ(r.value(i, "goods").toInt(), 1) << "searched text of no goods: " << goods.toStdString();
        EXPECT_EQ(r.text(i, "t"), foldForSearch(r.text(i, "g_sn") + QLatin1Char('\n') + r.text(i, "g_name") +
                                                QLatin1Char('\n') + r.text(i, "g_jm")))
            << goods.toStdString();
    }
}

// Recomputes the sums per goods code from jxc_kcsp and holds them against the row kept in
// kcsp_sums. The left join shows goods without a kept row, and the union adds kept rows whose code
// has no stock row.
void expectStockSumsAgree() {
    // Both sides by goods code; a goods on one side only shows as a row with nulls on the other.
    const QString sums = QStringLiteral(
        "select g_sn,sum(kc_sl) as sl,sum(kc_xssl) as xssl,sum(kc_sl*coalesce(kc_cbj,0)) as zje from jxc_kcsp "
        "where g_sn is not null group by g_sn");
    const Rows r = openSelect(
        QStringLiteral("select s.g_sn,s.sl,s.xssl,s.zje,k.g_sn as kept,k.kc_sl,k.kc_xssl,k.kc_zje,k.kc_cbjj from (") +
        sums +
        QStringLiteral(") s left join kcsp_sums k on k.g_sn=s.g_sn union all select k.g_sn,null,null,null,"
                       "k.g_sn,k.kc_sl,k.kc_xssl,k.kc_zje,k.kc_cbjj from kcsp_sums k where not exists "
                       "(select 1 from jxc_kcsp s where s.g_sn=k.g_sn)"));
    for (int i = 0; i < r.count(); ++i) {
        const std::string goods = r.text(i, "g_sn").toStdString();
        ASSERT_FALSE(r.value(i, "sl").isNull() && r.value(i, "xssl").isNull() && r.value(i, "zje").isNull() &&
                     r.value(i, "kept").isNull())
            << goods;
        EXPECT_FALSE(r.value(i, "kept").isNull()) << "no kept sums for goods " << goods;
        EXPECT_NEAR(r.number(i, "kc_sl"), r.number(i, "sl"), 1e-9) << goods;
        EXPECT_NEAR(r.number(i, "kc_xssl"), r.number(i, "xssl"), 1e-9) << goods;
        EXPECT_NEAR(r.number(i, "kc_zje"), r.number(i, "zje"), 1e-9) << goods;
        const double sl = r.number(i, "sl");
        // The kept kc_cbjj is null unless the quantity is above 0.00005, which also keeps the
        // division away from zero. Otherwise it is zje / sl plus 0.0005, rounded to two places:
        // with zje 24.947 and sl 10, 2.4947 becomes 2.4952 and so 2.50, where plain rounding would
        // give 2.49.
        if (r.value(i, "sl").isNull() || sl <= 0.00005)
            EXPECT_TRUE(r.value(i, "kc_cbjj").isNull()) << goods;
        else
            EXPECT_NEAR(r.number(i, "kc_cbjj"), std::round((r.number(i, "zje") / sl + 0.0005) * 100) / 100, 1e-9)
                << goods;
    }
}

// One string a row with the column names in it, such as "a=1,b=x", so a comparison also notices a
// renamed or reordered column.
QStringList rowContents(const Rows& rows) {
    QStringList out;
    for (int r = 0; r < rows.count(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columns().size(); ++c)
            cells << rows.columns().at(c) + QLatin1Char('=') + rows.text(r, c);
        out << cells.join(QLatin1Char(','));
    }
    return out;
}

// A snapshot to compare before and after: each table gives a line "name:count" and then its rows
// in rowid order. The fixed order keeps equal contents equal as lists, and the count line keeps
// rows of neighbouring tables apart.
QStringList tableContents(const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables) {
        const Rows rows = openSelect(QStringLiteral("select * from ") + t + QStringLiteral(" order by rowid"));
        out << t + QLatin1Char(':') + QString::number(rows.count());
        for (int r = 0; r < rows.count(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columns().size(); ++c) cells << rows.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

namespace {

// Runs the posting failing at statement `n`. Returns whether the failure was met; checks that it
// was reported and that it left the tables as `before`.
bool failsCleanlyAt(int n, const QStringList& tables, const QStringList& before, const std::function<void()>& posting) {
    Db::failAfterStatements(n);
    bool threw = false;
    QString error;
    try {
        posting();
    } catch (const std::exception& e) {
        threw = true;
        error = QString::fromUtf8(e.what());
    }
    // The counter stands at 0 once the armed failure has struck; a number left over means the
    // posting ended before its statement `n`. It is read before the next line disarms it.
    const bool fired = Db::pendingFailure() == 0;
    Db::failAfterStatements(0);
    if (!fired) {
        // Without the armed failure an exception is the posting's own. If there was none, the
        // posting has gone through and its changes stay in the tables, which the callers rely on.
        EXPECT_FALSE(threw) << "the posting failed on its own: " << error.toStdString();
        return false;
    }
    EXPECT_TRUE(threw) << "a failure at statement " << n << " was swallowed: the posting reported success";
    EXPECT_EQ(tableContents(tables), before) << "a failure at statement " << n << " left changes behind";
    return true;
}

}  // namespace

// Fails the posting at its first statement, then its second, and so on until it runs through. A
// posting of 5 counted statements fails for n = 1 to 5, goes through at n = 6, and 5 is returned.
// That last run is real, so the posting stands in the tables afterwards.
int expectWholeOrNothing(const QStringList& tables, const std::function<void()>& posting, int maxStatements) {
    const QStringList before = tableContents(tables);
    for (int n = 1; n <= maxStatements; ++n) {
        if (!failsCleanlyAt(n, tables, before, posting)) {
            EXPECT_GT(n, 1) << "the posting wrote no statement";
            EXPECT_NE(tableContents(tables), before) << "the posting changed none of its tables";
            return n - 1;
        }
        // Stops at the first failure, because later runs would start from tables that may no
        // longer match `before`. HasFailure() looks at the whole test, so an earlier failure ends
        // the loop after one round too.
        if (::testing::Test::HasFailure()) return n;
    }
    ADD_FAILURE() << "the posting ran more than " << maxStatements << " statements";
    return maxStatements;
}

// For long postings: counts the statements in a run that is undone, then fails only at some of
// them, and finally runs the posting for real. The posting therefore has to work inside an outer
// transaction.
int expectWholeOrNothingSampled(const QStringList& tables, const std::function<void()>& posting, int step) {
    const QStringList before = tableContents(tables);
    constexpr int kPlenty = 1 << 30;
    int total = 0;
    {
        Transaction outer;  // never committed: the counting run is undone
        // Armed so far ahead that it is not met, the counter serves as a meter: from 1073741824, a
        // rest of 1073741817 means 7 statements ran.
        Db::failAfterStatements(kPlenty);
        posting();
        total = kPlenty - Db::pendingFailure();
        Db::failAfterStatements(0);
    }
    EXPECT_EQ(tableContents(tables), before) << "the counting run was not undone";
    EXPECT_GT(total, 0) << "the posting wrote no statement";
    QList<int> probes;
    // The first three statements are tried singly, then each step-th, and the last one in any
    // case. With total 20 and step 5 that is 1, 2, 3, 8, 13, 18 and 20. `step` must be at least 1,
    // or n would stay at 3.
    for (int n = 1; n < total; n += (n < 3 ? 1 : step)) probes << n;
    probes << total;
    for (int n : probes) {
        EXPECT_TRUE(failsCleanlyAt(n, tables, before, posting))
            << "statement " << n << " of " << total << " was not reached";
        if (::testing::Test::HasFailure()) return total;
    }
    posting();
    EXPECT_NE(tableContents(tables), before) << "the posting changed none of its tables";
    return total;
}

// Writes the warehouse row alone and leaves g_kc of the goods as it is; putStock() keeps the two
// in step. `cost` is a QVariant so that a row without a cost can be written as null.
void putStockRow(const QString& goods, const QString& warehouse, double qty, const QVariant& cost, double sold) {
    execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,?,?)"),
            {goods, warehouse, qty, cost, sold});
}

// Adds to g_kc rather than setting it, so calls for several warehouses add up; a null g_kc counts
// as 0. The goods must exist already, since the update changes nothing for an unknown code.
void putStock(const QString& goods, const QString& warehouse, double qty, const QVariant& cost, double sold) {
    putStockRow(goods, warehouse, qty, cost, sold);
    execSQL(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?"), {qty, goods});
}

// Two classes, three goods, one supplier, one customer and one member of staff, with the codes
// taken from SampleShop where it has them. Goods start with g_kc 0 and no jxc_kcsp row, and the
// partners' balances at 0, so a test that needs stock calls putStock() first.
SampleShop buildSampleShop() {
    SampleShop s;
    auto addClass = [](int cid, const QString& sn, const QString& name) {
        execSQL(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values (?,?,?,1,?)"),
                {sn, name, getPyCode(name), cid});
    };
    addClass(2, s.classSn, QStringLiteral("电脑配件"));
    addClass(3, QStringLiteral("1001"), QStringLiteral("机箱电源"));
    auto addGoods = [](const QString& sn, const QString& name, const QString& unit, double price, double cost, int cid,
                       const QString& classSn, const QString& barcode) {
        execSQL(
            QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_sj,g_jj,g_cbj,g_pjjj,"
                           "g_kc,g_jy,gc_cid,gc_sn,g_sptm,ghs_sn,g_cgpl,g_xspl) values "
                           "(?,?,?,?,'','',?,?,?,?,0,0,?,?,?,'100002',0,0)"),
            {sn, name, getPyCode(name), unit, price, cost, cost, cost, cid, classSn, barcode});
    };
    addGoods(s.goodsMemory, QStringLiteral("金士顿内存"), QStringLiteral("条"), 200, 150, 2, s.classSn,
             QStringLiteral("6901234567890"));
    addGoods(s.goodsMouse, QStringLiteral("罗技鼠标"), QStringLiteral("只"), 50, 30, 2, s.classSn,
             QStringLiteral("6901234567891"));
    addGoods(s.goodsCase, QStringLiteral("机箱"), QStringLiteral("个"), 120, 80, 3, QStringLiteral("1001"),
             QStringLiteral("6901234567892"));
    execSQL(QStringLiteral(
                "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_lwje,ghs_default,"
                "ghs_pl,ghs_forbid,ghs_lwje2) values "
                "(?,'华强电子','hqdz','王经理','0755-1234','深圳市华强北路1号',0,0,0,0,0)"),
            {s.supplier});
    execSQL(
        QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_lwje,kh_default,kh_pl,"
                       "kh_forbid) values (?,'远航网吧','yhwb','赵老板','13800000000','南京路8号',0,0,0,0)"),
        {s.customer});
    execSQL(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
                           "values (?,'张三','zs',0,0,0,1,1,1)"),
            {s.staff});
    return s;
}

QHash<QString, double> accountBalances() {
    QHash<QString, double> out;
    const Rows r = openSelect(QStringLiteral("select yh_name,coalesce(yh_zje,0) as je from jxc_yhzh order by id"));
    for (int i = 0; i < r.count(); ++i) out.insert(r.text(i, 0), r.number(i, QStringLiteral("je")));
    return out;
}

namespace {

// What each account held before its journal rows: yh_zje less the sum of its rows (jxc_xjyh by
// xj_kmmc), by yh_name.
QMap<QString, double> accountGaps() {
    // With a yh_zje of 1150 and journal rows of 200 and -50 the gap is 1000. Booking 30 more in
    // both places leaves it at 1000, while booking on one side only moves it.
    QMap<QString, double> out;
    const Rows r =
        openSelect(QStringLiteral("select yh_name,coalesce(yh_zje,0)-(select coalesce(sum(xj_je),0) "
                                  "from jxc_xjyh j where j.xj_kmmc=a.yh_name) as gap from jxc_yhzh a"));
    for (int i = 0; i < r.count(); ++i) out.insert(r.text(i, 0), round4(r.number(i, QStringLiteral("gap"))));
    return out;
}

// The one account invariant: each account's balance is its opening plus its journal, to under half
// a fen, and no journal row books on an account that does not exist.
void expectAccountsAgree(const QMap<QString, double>& openings) {
    // An account added since the openings were taken has no entry there and counts as opening at
    // 0, so its balance must equal its journal.
    const QMap<QString, double> now = accountGaps();
    for (auto it = now.begin(); it != now.end(); ++it)
        EXPECT_TRUE(moneyEqual(openings.value(it.key()), it.value()))
            << "account " << it.key().toStdString() << ": balance less journal was " << openings.value(it.key())
            << ", now " << it.value();
    EXPECT_EQ(getFieldValue(QStringLiteral("select count(*) from jxc_xjyh where xj_kmmc not in "
                                           "(select yh_name from jxc_yhzh)")),
              QStringLiteral("0"))
        << "journal rows on an account that does not exist";
}

}  // namespace

// The openings must be balances less journal. What accountBalances() returns fits only when it was
// taken while the accounts had no journal rows.
void expectAccountBalancesMatchJournal(const QHash<QString, double>& openings) {
    QMap<QString, double> asMap;
    for (auto it = openings.begin(); it != openings.end(); ++it) asMap.insert(it.key(), it.value());
    expectAccountsAgree(asMap);
}

// Takes from each partner's balance what its documents and payments account for, leaving a rest
// that correct postings do not change.
PartnerBooks partnerBookOpenings() {
    PartnerBooks b;
    const auto gaps = [](const char* sql) {
        QMap<QString, double> out;
        const Rows r = openSelect(QString::fromUtf8(sql));
        for (int i = 0; i < r.count(); ++i) out.insert(r.text(i, 0), round4(r.number(i, QStringLiteral("gap"))));
        return out;
    };
    // A jxc_jhd row with j_sfje 30 and j_yfje 100 counts as -70 in ghs_lwje, and a gf_fkje of 70
    // brings it back to 0.
    b.suppliers = gaps(
        "select ghs_sn,coalesce(ghs_lwje,0)"
        "-(select coalesce(sum(coalesce(j_sfje,0)-coalesce(j_yfje,0)),0) from jxc_jhd d where d.ghs_sn=p.ghs_sn)"
        "-(select coalesce(sum(coalesce(th_sfje,0)-coalesce(th_yfje,0)),0) from jxc_thd d where d.ghs_sn=p.ghs_sn)"
        "-(select coalesce(sum(gf_fkje),0) from jxc_ghsfk v where v.ghs_sn=p.ghs_sn) as gap from jxc_ghsxx p");
    // The signs run the other way from the suppliers: ls_yfje 100 with ls_sfje 30 counts as +70 in
    // kh_lwje, and a kf_fkje of 70 takes it away again.
    b.customers = gaps(
        "select kh_sn,coalesce(kh_lwje,0)"
        "-(select coalesce(sum(coalesce(ls_yfje,0)-coalesce(ls_sfje,0)),0) from jxc_lsxsd d where d.kh_sn=p.kh_sn)"
        "-(select coalesce(sum(coalesce(th_yfje,0)-coalesce(th_sfje,0)),0) from jxc_xsthd d where d.kh_sn=p.kh_sn)"
        "+(select coalesce(sum(kf_fkje),0) from jxc_khfk v where v.kh_sn=p.kh_sn) as gap from jxc_khxx p");
    b.accounts = accountGaps();
    return b;
}

// Works out the same rests again and expects them unchanged. A partner added in between has no
// opening and is held to 0.
void expectPartnerBooksAgree(const PartnerBooks& openings) {
    const PartnerBooks now = partnerBookOpenings();
    const auto same = [](const char* what, const QMap<QString, double>& before, const QMap<QString, double>& after) {
        for (auto it = after.begin(); it != after.end(); ++it)
            EXPECT_TRUE(moneyEqual(before.value(it.key()), it.value()))
                << what << " " << it.key().toStdString() << ": opening " << before.value(it.key()) << ", now "
                << it.value();
    };
    same("supplier", openings.suppliers, now.suppliers);
    same("customer", openings.customers, now.customers);
    expectAccountsAgree(openings.accounts);
}

// The driver's QVariant holds the sqlite3 pointer itself, so constData() is the address of that
// pointer and is read through once. The database must be open on the SQLite driver, and the handle
// stays the connection's: do not close it.
sqlite3* sqliteHandleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    return *static_cast<sqlite3* const*>(v.constData());
}

namespace {

sqlite3* mainHandle() { return sqliteHandleOf(Db::database()); }

}  // namespace

// Lists each distinct statement text once, in the order first run, with its placeholders unfilled.
// The callback must be free of captures to pass as a C function, so the list travels as the
// context pointer.
QStringList statementsRunBy(const std::function<void()>& work) {
    QStringList run;
    const auto traced = [](unsigned, void* list, void*, void* text) -> int {
        const QString sql = QString::fromUtf8(static_cast<const char*>(text));
        auto* l = static_cast<QStringList*>(list);
        // SQLite reports a trigger's part of the work as text beginning with "--", which is not a
        // statement the work sent.
        if (!sql.startsWith(QLatin1String("--")) && !l->contains(sql)) l->append(sql);
        return 0;
    };
    sqlite3_trace_v2(mainHandle(), SQLITE_TRACE_STMT, traced, &run);
    // A window's search would run its statements on a connection of their own, out of the trace.
    struct Untrace {
        // Keeps what the call returned, so that the destructor can put the setting back. The
        // destructor also runs when work() throws, before the list the trace writes to is gone.
        bool aside = Db::allowStatementsAside(false);
        ~Untrace() {
            sqlite3_trace_v2(mainHandle(), 0, nullptr, nullptr);
            Db::allowStatementsAside(aside);
        }
    } untrace;
    work();
    return run;
}

// Like statementsRunBy(), but with the bound values written in, so one statement run with two
// different values appears twice.
QStringList statementsWithValuesRunBy(const std::function<void()>& work) {
    QStringList run;
    const auto traced = [](unsigned, void* list, void* statement, void*) -> int {
        // The expanded text is allocated by SQLite and must be given back with sqlite3_free, which
        // is why it is copied into a QString first.
        char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        const QString sql = QString::fromUtf8(text);
        sqlite3_free(text);
        auto* l = static_cast<QStringList*>(list);
        if (!sql.startsWith(QLatin1String("--")) && !l->contains(sql)) l->append(sql);
        return 0;
    };
    sqlite3_trace_v2(mainHandle(), SQLITE_TRACE_STMT, traced, &run);
    struct Untrace {
        ~Untrace() { sqlite3_trace_v2(mainHandle(), 0, nullptr, nullptr); }
    } untrace;
    work();
    return run;
}

// Runs the statement to its end and returns the count of virtual machine steps, a measure of work
// that does not depend on the clock. Parameters are not bound and count as null, and a statement
// that writes does write. Returns -1 and fails the test when the SQL cannot be prepared.
qint64 stepsOf(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(mainHandle(), text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "not prepared: " << sqlite3_errmsg(mainHandle()) << "\n" << text.constData();
        return -1;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    // Has to be read before the statement is finalized, which discards its counters.
    const qint64 steps = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(s);
    return steps;
}

// Only asks for the plan; the statement itself is not run. SQL that cannot be prepared gives a
// single "not prepared" line instead of a test failure, so the caller's comparison shows it.
QStringList queryPlan(const QString& sql) {
    const QByteArray text = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(mainHandle(), text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
        return {QStringLiteral("not prepared: ") + QString::fromUtf8(sqlite3_errmsg(mainHandle()))};
    QStringList steps;
    // Column 3 of an EXPLAIN QUERY PLAN row is the readable detail; the ones before it number and
    // nest the steps.
    while (sqlite3_step(s) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return steps;
}

// The indexes SQLite makes by itself for unique and primary keys have no SQL text and are left
// out; they could not be dropped or made again by hand.
QStringList indexesOf(const QString& table) {
    const Rows r = openSelect(
        "select name from sqlite_master where type='index' and tbl_name=? and sql is not null "
        "order by rowid",
        {table});
    QStringList names;
    for (int i = 0; i < r.count(); ++i) names << r.text(i, 0);
    return names;
}

// The names under which a statement may refer to jxc_goodslist: "from jxc_goodslist as l join
// jxc_goods g" gives jxc_goodslist and l. The pattern matches lower case only.
QStringList ledgerNames(const QString& sql) {
    QStringList names{"jxc_goodslist"};
    static const QRegularExpression alias("jxc_goodslist\\s+(?:as\\s+)?([a-z]\\w*)");
    static const QStringList keywords{"where", "set", "join",  "cross", "left",
                                      "inner", "on",  "order", "group", "limit"};
    for (auto m = alias.globalMatch(sql); m.hasNext();) {
        const QString name = m.next().captured(1);
        // Without an alias the next word is caught instead, as in "jxc_goodslist where", so the
        // words that can follow a table name are sorted out.
        if (!keywords.contains(name)) names << name;
    }
    return names;
}

// Gives the reversed order and then one order for each index with that index last. For a, b, c: c
// b a, then b c a, a c b and a b c. The results are meant for remakeIndexes().
QList<QStringList> otherIndexOrders(const QString& table) {
    const QStringList made = indexesOf(table);
    QList<QStringList> orders{QStringList(made.crbegin(), made.crend())};
    for (const QString& last : made) {
        QStringList order = made;
        order.removeAll(last);
        orders << order + QStringList{last};
    }
    return orders;
}

// `order` must name each index that indexesOf() would list, as the size check demands: one left
// out would keep its old place.
void remakeIndexes(const QString& table, const QStringList& order) {
    QHash<QString, QString> made;
    // The SQL texts are read before the first drop, since dropping an index removes its row from
    // sqlite_master.
    const Rows r =
        openSelect("select name,sql from sqlite_master where type='index' and tbl_name=? and sql is not null", {table});
    for (int i = 0; i < r.count(); ++i) made.insert(r.text(i, 0), r.text(i, 1));
    ASSERT_EQ(QStringList(made.keys()).size(), order.size());
    for (const QString& name : order) {
        ASSERT_TRUE(made.contains(name)) << name.toStdString();
        execSQL("drop index " + name);
    }
    // A second loop, so that all are gone before the first is made again and the new order is
    // exactly the given one.
    for (const QString& name : order) execSQL(made.value(name));
}

}  // namespace jxc::test
