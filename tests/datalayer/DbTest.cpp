#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlField>
#include <QThread>

#include <algorithm>
#include <bit>
#include <limits>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

using namespace jxc;

namespace {
class DbAccess : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        execSQL("create table t_probe (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20) COLLATE NOCASE,"
                " amount NUMERIC, flag BOOLEAN NOT NULL DEFAULT 0)");
    }
    void TearDown() override {
        Db::setLogIdleWait(0);
        DbTest::TearDown();
    }
};
}  // namespace

TEST_F(DbAccess, FieldValueIsEmptyForNoRowNullAndEmptyMax) {
    EXPECT_EQ(getFieldValue("select name from t_probe"), "");
    EXPECT_EQ(getFieldValue("select max(amount) from t_probe"), "");
    execSQL("insert into t_probe(name) values(null)");
    EXPECT_EQ(getFieldValue("select name from t_probe"), "");
}

TEST_F(DbAccess, ValuesReadAsTheSystemReadsThem) {
    execSQL("insert into t_probe(name, amount, flag) values(?,?,?)", {"电脑", 0.1 + 0.2, true});
    execSQL("insert into t_probe(name, amount) values(?,?)", {"b", 100});
    execSQL("insert into t_probe(name, amount) values(?,?)", {"c", 12.5});
    const Rows r = openSelect("select name, amount, flag from t_probe order by id");
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.text(0, "amount"), "0.3");
    EXPECT_EQ(r.text(0, "FLAG"), "True");   // column names without regard to case
    EXPECT_EQ(r.text(1, "flag"), "False");  // omitted bit reads False
    EXPECT_EQ(r.text(1, "amount"), "100");
    EXPECT_EQ(r.text(2, "amount"), "12.5");
    EXPECT_EQ(getFieldValue("select flag from t_probe where name=?", {"电脑"}), "True");
}

// Statements run on SQLite's own interface: what they bind and read must be what Qt's driver
// binds and reads, value type by value type, so that nothing above them notices.
TEST_F(DbAccess, BindsAndReadsAsTheQtDriverDoes) {
    const QVariantList values{QVariant(7),
                              QVariant(qlonglong(1) << 40),
                              QVariant(2.5),
                              QVariant(true),
                              QVariant(QStringLiteral("电脑")),
                              QVariant(QString()),
                              QVariant(),
                              QVariant(QByteArray("\x01\x02", 2)),
                              QVariant(QDate(2026, 5, 20)),
                              QVariant(QDateTime(QDate(2026, 5, 20), QTime(10, 1, 2, 3))),
                              QVariant(QTime(10, 1, 2)),
                              // Whole numbers and reals at the edges of what a cell holds in place.
                              QVariant(qlonglong(2147483647)),
                              QVariant(qlonglong(2147483648)),
                              QVariant(qlonglong(-2147483648)),
                              QVariant(qlonglong(-2147483649)),
                              QVariant(std::numeric_limits<qlonglong>::min()),
                              QVariant(std::numeric_limits<qlonglong>::max()),
                              QVariant(10.0),
                              QVariant(-0.0),
                              QVariant(2147483647.0),
                              QVariant(2147483648.0),
                              QVariant(-2147483649.0),
                              QVariant(0.1 + 0.2),
                              QVariant(1e300),
                              QVariant(-std::numeric_limits<double>::infinity()),
                              QVariant(std::numeric_limits<double>::denorm_min()),
                              // Texts: with a nought inside, long ones whose length takes two units.
                              QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
                              QVariant(QString(40000, QChar('x'))),
                              QVariant(QString(70000, QChar('y'))),
                              QVariant(QString(12000, QChar(0x5546))),
                              QVariant(QStringLiteral("💰") + QString(0x7FFF, QChar('z')))};
    execSQL("create table t_kinds (id INTEGER PRIMARY KEY, v, n NUMERIC, b BOOLEAN, t VARCHAR(10))");
    QSqlQuery q(Db::database());
    for (int i = 0; i < values.size(); ++i) {
        execSQL("insert into t_kinds (id, v, n, b, t) values (?,?,?,?,?)",
                {i, values.at(i), values.at(i), values.at(i), values.at(i)});
        ASSERT_TRUE(q.prepare("insert into t_kinds (id, v, n, b, t) values (?,?,?,?,?)"));
        q.addBindValue(100 + i);
        for (int k = 0; k < 4; ++k) {
            const QVariant& v = values.at(i);
            // Text is stored as text: the helpers bind a null string as '' on purpose.
            q.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QString("")) : v);
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    const QString select = "select id % 100 as k, v, n, b, t, typeof(v) as tv, v+1, count(*) over () as \"c\"\"x\" "
                           "from t_kinds where id %1 100 order by id";
    const Rows ours = openSelect(select.arg("<"));
    // Qt's driver's values themselves, kept apart from any store, and the rows kept from them.
    QSqlQuery theirs(Db::database());
    ASSERT_TRUE(theirs.exec(select.arg(">=")));
    const QSqlRecord record = theirs.record();
    QVector<QVector<QVariant>> raw;
    while (theirs.next()) {
        raw.append(QVector<QVariant>());
        for (int c = 0; c < record.count(); ++c) raw.back().append(theirs.value(c));
    }
    ASSERT_TRUE(theirs.exec(select.arg(">=")));
    const Rows qt = readRows(theirs);
    ASSERT_EQ(raw.size(), values.size());
    for (const Rows* rows : {&ours, &qt}) {
        SCOPED_TRACE(rows == &ours ? "openSelect" : "readRows");
        ASSERT_EQ(rows->count(), values.size());
        ASSERT_EQ(rows->columns().size(), record.count());
        for (int c = 0; c < record.count(); ++c) {
            EXPECT_EQ(rows->columns().at(c), record.fieldName(c));
            EXPECT_EQ(rows->isBitColumn(c), record.field(c).metaType().id() == QMetaType::Bool) << c;
        }
        for (int r = 0; r < raw.size(); ++r)
            for (int c = 0; c < record.count(); ++c) {
                const QVariant a = rows->value(r, c), b = raw[r][c];
                EXPECT_EQ(a.typeId(), b.typeId()) << r << "," << c;
                EXPECT_EQ(a.isNull(), b.isNull()) << r << "," << c;
                EXPECT_EQ(a, b) << r << "," << c;
                if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {  // -0 too, to the bit
                    EXPECT_EQ(std::bit_cast<quint64>(a.toDouble()), std::bit_cast<quint64>(b.toDouble()))
                        << r << "," << c;
                }
                EXPECT_EQ(rows->text(r, c), dbText(b, rows->isBitColumn(c))) << r << "," << c;
            }
    }
    EXPECT_EQ(getFieldValue("select b from t_kinds where id=3"), "True");
    EXPECT_EQ(execSQL("update t_kinds set n=1 where id<3"), 3);
    EXPECT_EQ(execSQL("select 1"), 0);
    EXPECT_THROW(execSQL("select ?", {1, 2}), DbError);  // more values than the statement takes
    EXPECT_THROW(execSQL("select 1; select 2"), DbError);
}

// Rows keep their cells compactly; what comes back must be what went in, type and nullness too,
// also for rows a grid shares and for a long text list.
TEST_F(DbAccess, RowsGiveBackExactlyWhatTheyHold) {
    const QVector<QVariant> kinds{QVariant(7),        QVariant(qlonglong(1) << 40), QVariant(-2.5),
                                  QVariant(true),     QVariant(QStringLiteral("电脑")), QVariant(QString("")),
                                  QVariant(QString()), QVariant(),                    QVariant(QDate(2026, 5, 20)),
                                  QVariant(QByteArray("\x00\x01", 2))};
    QVector<QVector<QVariant>> values;
    for (const QVariant& v : kinds) values.append({v, QStringLiteral("行")});
    values.append({QVariant(1)});  // a short row reads the rest as nothing
    const Rows made = Rows::fromValues({"v", "w"}, values);
    ASSERT_EQ(made.count(), kinds.size() + 1);
    for (int r = 0; r < kinds.size(); ++r) {
        const QVariant got = made.value(r, 0);
        EXPECT_EQ(got.typeId(), kinds[r].typeId()) << r;
        EXPECT_EQ(got.isNull(), kinds[r].isNull()) << r;
        EXPECT_EQ(got, kinds[r]) << r;
        EXPECT_EQ(made.text(r, "w"), "行") << r;
    }
    EXPECT_FALSE(made.value(kinds.size(), 1).isValid());
    EXPECT_FALSE(made.value(0, 0).toString().isNull());
    EXPECT_FALSE(made.value(5, 0).toString().isNull());  // an empty text stays empty, not null
    // A cell copied into another store (a grid's page) reads back as it was.
    CellStore copied;
    for (int r = 0; r < kinds.size(); ++r) copied.appendFrom(made.cells(), qsizetype(r) * 2);
    for (int r = 0; r < kinds.size(); ++r) {
        EXPECT_EQ(copied.value(r).typeId(), kinds[r].typeId()) << r;
        EXPECT_EQ(copied.value(r).isNull(), kinds[r].isNull()) << r;
        EXPECT_EQ(copied.value(r), kinds[r]) << r;
    }

    // Read from the database: empty text is not null, null is a null text, long lists keep every cell.
    execSQL("insert into t_probe(name, amount) values('', null)");
    for (int i = 0; i < 5000; ++i) execSQL("insert into t_probe(name, amount) values(?,?)", {QString("名%1").arg(i), i});
    const Rows read = openSelect("select name, amount from t_probe order by id");
    ASSERT_EQ(read.count(), 5001);
    EXPECT_FALSE(read.value(0, "name").toString().isNull());
    EXPECT_TRUE(read.value(0, "name").toString().isEmpty());
    EXPECT_TRUE(read.value(0, "amount").isNull());
    EXPECT_EQ(read.value(0, "amount").typeId(), QMetaType::QString);
    EXPECT_EQ(read.text(5000, "name"), "名4999");
    EXPECT_EQ(read.value(5000, "amount").toLongLong(), 4999);
    const Rows copy = read;  // shares its cells; both stay readable
    EXPECT_EQ(copy.text(2500, "name"), read.text(2500, "name"));

    // A cell changed in a copy of the cells (an edited row shown again) leaves the rows as read.
    CellStore edited = read.cells();
    edited.set(2, QVariant(QStringLiteral("改")));
    edited.set(3, QVariant(12.5));
    EXPECT_EQ(edited.value(2).toString(), "改");
    EXPECT_EQ(edited.value(3).toDouble(), 12.5);
    EXPECT_EQ(read.text(1, "name"), "名0");
    EXPECT_EQ(read.value(1, "amount").toLongLong(), 0);
    EXPECT_EQ(edited.value(4).toString(), "名1");
}

TEST_F(DbAccess, RowsKeepTheSumOfEachColumnOfNumbersAsRead) {
    execSQL("create table t_sum (n integer, r real, mixed, word text)");
    // Reals whose sum depends on the order they are added in, nulls, and a column that holds text.
    for (int i = 0; i < 1000; ++i)
        execSQL("insert into t_sum values (?,?,?,?)",
                {i % 7 == 0 ? QVariant() : QVariant(i - 300), 0.1 * (i % 13) + 1e10 * (i % 2 ? 1 : -1),
                 i == 500 ? QVariant("12.5") : QVariant(i), "a"});
    const Rows rows = openSelect("select n, r, mixed, word, null as empty from t_sum order by rowid");
    const qsizetype n = rows.columns().size();
    for (int c : {0, 1, 4}) {
        SCOPED_TRACE(c);
        double inOrder = 0;
        for (int r = 0; r < rows.count(); ++r) inOrder += rows.cells().number(r * n + c);
        double kept = -1;
        ASSERT_TRUE(rows.sumAsRead(c, &kept));
        EXPECT_EQ(kept, inOrder);  // the same figure to the last bit
    }
    double kept = 0;
    EXPECT_FALSE(rows.sumAsRead(2, &kept));  // a text among the numbers: not kept
    EXPECT_FALSE(rows.sumAsRead(3, &kept));
    EXPECT_FALSE(rows.sumAsRead(5, &kept));
    EXPECT_FALSE(Rows::fromValues({"x"}, {{1}, {2}}).sumAsRead(0, &kept));  // made in memory
}

TEST_F(DbAccess, UserTextNeverChangesTheStatement) {
    const QString hostile = "x'; drop table t_probe; --";
    execSQL("insert into t_probe(name) values(?)", {hostile});
    EXPECT_TRUE(tableExists("t_probe"));
    EXPECT_EQ(getFieldValue("select count(*) from t_probe where name=?", {hostile}), "1");
    // Named values bind the same way.
    execSQL("update t_probe set amount=round(coalesce(amount,0) - :v, 4) where name=:n",
            QVariantMap{{"v", -100}, {"n", hostile}});
    EXPECT_EQ(getFieldValue("select amount from t_probe"), "100");
}

TEST_F(DbAccess, EmptyTextBindsAsEmptyNotNull) {
    execSQL("insert into t_probe(name) values(?)", {QString()});
    EXPECT_EQ(rowCount("t_probe", "name=''"), 1);
    execSQL("insert into t_probe(name) values(?)", {QVariant()});
    EXPECT_EQ(rowCount("t_probe", "name is null"), 1);
}

TEST_F(DbAccess, TextComparesWithoutCase) {
    execSQL("insert into t_probe(name) values('xs')");
    EXPECT_EQ(getFieldValue("select count(*) from t_probe where name='XS'"), "1");
}

TEST_F(DbAccess, OpenSelectResultsStayReadableAcrossOtherQueries) {
    for (int i = 0; i < 3; ++i) execSQL("insert into t_probe(name) values(?)", {QString::number(i)});
    Rows outer = openSelect("select name from t_probe order by id");
    QStringList seen;
    for (outer.first(); !outer.eof(); outer.next()) {
        Rows inner = openSelect("select count(*) from t_probe");  // would clobber a shared query
        execSQL("update t_probe set amount=1 where name=?", {outer.text("name")});
        seen << outer.text("name");
    }
    EXPECT_EQ(seen, QStringList({"0", "1", "2"}));
}

// A text equal to the row before's shares its string: every cell still reads its own value, an
// empty text stays empty (not null), and a text that differs only in length or case is its own.
TEST_F(DbAccess, RepeatedTextsReadAsStored) {
    const QVariantList names{"电脑", "电脑", "电脑x", "电", "", "", QVariant(), "电脑", "Ab", "aB", "aB"};
    for (const QVariant& n : names) execSQL("insert into t_probe(name) values(?)", {n});
    const Rows r = openSelect("select name, upper(name) as big from t_probe order by id");
    ASSERT_EQ(r.count(), names.size());
    for (int i = 0; i < r.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.value(i, "name").isNull(), names.at(i).isNull());
        EXPECT_EQ(r.value(i, "name").toString(), names.at(i).toString());
        EXPECT_EQ(r.value(i, "name").toString().isNull(), names.at(i).isNull());
        EXPECT_EQ(r.text(i, "big"), names.at(i).toString().toUpper());
    }
    // A second run of the same statement reads the same.
    const Rows again = openSelect("select name, upper(name) as big from t_probe order by id");
    for (int i = 0; i < r.count(); ++i) EXPECT_EQ(again.text(i, "name"), r.text(i, "name"));

    // A long list: codes met once, a few names met again and again among them, texts about the
    // length up to which repeats are looked for, in both columns.
    execSQL("delete from t_probe");
    QStringList expected;
    for (int i = 0; i < 30000; ++i) {
        const QStringList kinds{QString("XS%1").arg(i, 12, 10, QChar('0')), QString("商品%1").arg(i % 7),
                                QString(i % 3 == 0 ? 128 : 129, QChar('a' + i % 4)),
                                QString(43, QChar(0x5546 + i % 2)) /* 129 bytes */, QString::number(i % 11)};
        expected << kinds.at(i % 5);
    }
    {
        Transaction t;
        for (int i = 0; i < expected.size(); ++i)
            execSQL("insert into t_probe(name, amount) values(?,?)", {expected.at(i), i});
        t.commit();
    }
    const Rows many = openSelect("select name, case when amount % 2 then name else lower(name) end as other "
                                 "from t_probe order by id");
    ASSERT_EQ(many.count(), expected.size());
    for (int i = 0; i < many.count(); ++i) {
        ASSERT_EQ(many.text(i, 0), expected.at(i)) << i;
        ASSERT_EQ(many.text(i, 1), i % 2 ? expected.at(i) : expected.at(i).toLower()) << i;
    }
}

TEST_F(DbAccess, DropTableOfMissingTableIsQuiet) {
    EXPECT_NO_THROW(dropTable("t_missing"));
    dropTable("t_probe");
    EXPECT_FALSE(tableExists("t_probe"));
}

TEST_F(DbAccess, ErrorsCarryTheDriversText) {
    try {
        execSQL("select * from t_nowhere");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("t_nowhere"));
    }
}

TEST_F(DbAccess, ConnectWhileConnectedSwitchesFiles) {
    Db::connectDatabase("other.db");
    EXPECT_TRUE(QFile::exists(dataDir() + "/other.db"));
    EXPECT_FALSE(tableExists("t_probe"));
    Db::connectDatabase();
    EXPECT_TRUE(tableExists("t_probe"));
}

TEST_F(DbAccess, TheOtherProgramCanReadWhileThisOneWrites) {
    EXPECT_EQ(Db::databasePath(), home() + "/data/jxc.db");
    EXPECT_EQ(getFieldValue("pragma journal_mode"), "wal");
    EXPECT_NE(getFieldValue("pragma busy_timeout"), "0");  // waits for the other's lock
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_program");
        other.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(other.open());
        QSqlQuery reader(other);
        ASSERT_TRUE(reader.exec("begin"));
        ASSERT_TRUE(reader.exec("select count(*) from t_probe") && reader.next());
        // With a rollback journal this write could not commit while the read is open.
        EXPECT_NO_THROW(execSQL("insert into t_probe(name) values('a')"));
        reader.finish();
        ASSERT_TRUE(reader.exec("commit"));
        ASSERT_TRUE(reader.exec("insert into t_probe(name) values('b')")) << reader.lastError().text().toStdString();
        other.close();
    }
    QSqlDatabase::removeDatabase("other_program");
    EXPECT_EQ(rowCount("t_probe"), 2);
}

namespace {
constexpr qint64 kMB = 1024 * 1024;

// 100 rows of a page each: every commit of rewritePages() puts about 400 KB into the log.
void fillPages() {
    execSQL("create table t_page (id INTEGER PRIMARY KEY, n INTEGER, pad TEXT)");
    Transaction tx;
    for (int i = 0; i < 100; ++i) execSQL("insert into t_page (n, pad) values (0, ?)", {QString(3000, QChar('x'))});
    tx.commit();
}

void rewritePages(int n) { execSQL("update t_page set n=?", {n}); }

qint64 walBytes() { return QFileInfo(Db::databasePath() + "-wal").size(); }

// Writing pauses this long before the log's file is truncated: set once writing is done, so the
// log stays bounded while it goes on by starting over, not by a truncation in a gap between commits.
constexpr int kPausedMs = 20;

// Whether the log's file comes down to `bytes` within a deadline far longer than it needs.
bool walShrinksTo(qint64 bytes) {
    QElapsedTimer waited;
    waited.start();
    while (walBytes() > bytes) {
        if (waited.elapsed() > 30000) return false;
        QThread::msleep(5);
    }
    return true;
}
}  // namespace

// A writer that never pauses (160 MB through the log here) finds the log started over once it
// is long, instead of it growing with every commit; once writing pauses, its file is truncated.
TEST_F(DbAccess, TheLogStaysBoundedWhileWritingAndShrinksOncePaused) {
    fillPages();
    qint64 largest = 0;
    for (int i = 1; i <= 400; ++i) {
        rewritePages(i);
        largest = std::max(largest, walBytes());
    }
    EXPECT_LT(largest, 100 * kMB);
    Db::setLogIdleWait(kPausedMs);
    EXPECT_TRUE(walShrinksTo(kMB)) << walBytes();
    EXPECT_EQ(getFieldValue("select count(*) from t_page where n=400"), "100");
    EXPECT_EQ(getFieldValue("pragma quick_check"), "ok");
}

namespace {
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}
// The warnings said while it lives.
struct KeptWarnings {
    KeptWarnings() { g_warnings.clear(); }
    ~KeptWarnings() { qInstallMessageHandler(before); }
    QtMessageHandler before = qInstallMessageHandler(&keepWarning);
};
}  // namespace

// Another program's reader keeps the log from starting over while it reads: the writer waits for
// it only a short time now and then, none of its writes fails, the reader's view stays as it
// began, the log held past its cap is said once, and the log's file is truncated once the reader
// is done and writing pauses.
TEST_F(DbAccess, AReaderHoldsTheLogOnlyWhileItReads) {
    fillPages();
    const QString lockWait = getFieldValue("pragma busy_timeout");
    {
        KeptWarnings warnings;
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_program");
        other.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(other.open());
        QSqlQuery reader(other);
        ASSERT_TRUE(reader.exec("begin"));
        ASSERT_TRUE(reader.exec("select sum(n) from t_page") && reader.next());
        EXPECT_EQ(reader.value(0).toInt(), 0);
        reader.finish();
        for (int i = 1; i <= 250; ++i) rewritePages(i);
        EXPECT_GT(walBytes(), 80 * kMB);  // kept for the reader
        ASSERT_EQ(g_warnings.size(), 1) << g_warnings.join('\n').toStdString();
        EXPECT_TRUE(g_warnings[0].startsWith(QDir::toNativeSeparators(Db::databasePath() + "-wal")));
        EXPECT_TRUE(g_warnings[0].contains("cannot start over: another connection still reads from it"));
        ASSERT_TRUE(reader.exec("select sum(n) from t_page") && reader.next());
        EXPECT_EQ(reader.value(0).toInt(), 0);
        reader.finish();
        ASSERT_TRUE(reader.exec("commit"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other_program");
    EXPECT_EQ(getFieldValue("pragma busy_timeout"), lockWait);
    Db::setLogIdleWait(kPausedMs);
    EXPECT_TRUE(walShrinksTo(kMB)) << walBytes();
    EXPECT_EQ(getFieldValue("select count(*) from t_page where n=250"), "100");
}

namespace {
// A layer over SQLite's own file access, made the default while it lives, that holds one thread's
// checkpoint in the middle of its copy (at its first sync), as another program's copy on a busy
// machine takes long, and lets it go once the watched thread has found the checkpoint lock taken
// twice since `tries` was last set to 0: a commit that waits for that copy, not one that gives up.
class HeldCopy {
public:
    HeldCopy() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "held_copy";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &HeldCopy::open;
        self_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~HeldCopy() {
        letGo();
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        self_ = nullptr;
    }
    // The copy of the log on a connection and thread of their own, held at its first sync.
    void startCopy(const QString& path) {
        copier_ = std::thread([this, file = path.toUtf8()] {
            holder_ = std::this_thread::get_id();
            sqlite3* db = nullptr;
            sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            // A connection sees the log once it has read the file.
            sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(db);
        });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void letGo() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            letGo_ = true;
        }
        changed_.notify_all();
        if (copier_.joinable()) copier_.join();
    }
    bool heldUntilNow() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !letGo_;
    }
    std::atomic<int> tries{0};

private:
    struct File {
        sqlite3_file file;
        sqlite3_file* real;
        sqlite3_io_methods methods;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods* of(sqlite3_file* f) { return real(f)->pMethods; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = self_->base_->xOpen(self_->base_, name, file->real, flags, outFlags);
        if (!file->real->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        sqlite3_io_methods& m = file->methods;
        m = *file->real->pMethods;
        m.xClose = [](sqlite3_file* f) { return of(f)->xClose(real(f)); };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return of(f)->xRead(real(f), b, n, at); };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            return of(f)->xWrite(real(f), b, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return of(f)->xTruncate(real(f), size); };
        m.xSync = [](sqlite3_file* f, int flags) {
            self_->holdIfCopying();
            return of(f)->xSync(real(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return of(f)->xFileSize(real(f), size); };
        m.xLock = [](sqlite3_file* f, int level) { return of(f)->xLock(real(f), level); };
        m.xUnlock = [](sqlite3_file* f, int level) { return of(f)->xUnlock(real(f), level); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return of(f)->xCheckReservedLock(real(f), out); };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return of(f)->xFileControl(real(f), op, arg); };
        m.xSectorSize = [](sqlite3_file* f) { return of(f)->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return of(f)->xDeviceCharacteristics(real(f)); };
        m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
            return of(f)->xShmMap(real(f), region, size, extend, p);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            const int rc = of(f)->xShmLock(real(f), offset, n, flags);
            // The checkpoint lock is the wal-index's second lock.
            if (rc == SQLITE_BUSY && offset == 1 && n == 1 && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE))
                self_->triedWhileHeld();
            return rc;
        };
        m.xShmBarrier = [](sqlite3_file* f) { of(f)->xShmBarrier(real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) { return of(f)->xShmUnmap(real(f), del); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return of(f)->xFetch(real(f), at, n, p); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return of(f)->xUnfetch(real(f), at, p); };
        f->pMethods = &m;
        return rc;
    }
    void holdIfCopying() {
        if (std::this_thread::get_id() != holder_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return letGo_; });
    }
    void triedWhileHeld() {
        if (std::this_thread::get_id() != watched_ || ++tries < 2) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            letGo_ = true;
        }
        changed_.notify_all();
    }

    static inline HeldCopy* self_ = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    std::thread copier_;
    std::atomic<std::thread::id> holder_;
    const std::thread::id watched_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool letGo_ = false;
};
}  // namespace

// Another program's copy of the log, which takes long on a busy machine, holds the checkpoint lock
// (for which SQLite never waits) when this program's log reaches its cap: the commit waits for that
// copy and starts the log over, instead of writing on while the log grows past its bound.
TEST_F(DbAccess, TheLogStaysBoundedWhileAnotherProgramCopiesIt) {
    {
        HeldCopy copy;
        Db::connectDatabase();  // through the layer
        fillPages();
        getFieldValue("pragma wal_checkpoint(truncate)");
        rewritePages(-1);  // a log to copy
        copy.startCopy(Db::databasePath());
        qint64 largest = 0;
        for (int i = 1; i <= 300; ++i) {
            copy.tries = 0;
            rewritePages(i);
            largest = std::max(largest, walBytes());
        }
        EXPECT_FALSE(copy.heldUntilNow());
        copy.letGo();
        EXPECT_LT(largest, 100 * kMB) << largest;
        Db::closeDatabase();
    }
    Db::connectDatabase();
    EXPECT_EQ(getFieldValue("select count(*) from t_page where n=300"), "100");
    EXPECT_EQ(getFieldValue("pragma quick_check"), "ok");
}

TEST_F(DbAccess, AccountSetListIsReachedOnlyWhileConnected) {
    closeZtDatabase();
    EXPECT_THROW(getFieldValueZT("select zt_name from jxc_xtzt"), DbError);
    connectZtDatabase();
    EXPECT_TRUE(isZtConnected());
    EXPECT_EQ(getFieldValueZT("select zt_name from jxc_xtzt where zt_sn=?", {"100001"}), "系统默认帐套");
    EXPECT_EQ(getFieldValueZT("select zt_name from jxc_xtzt where zt_sn=?", {"x' or '1'='1"}), "");
    EXPECT_EQ(getFieldValueZT("select max(zt_note) from jxc_xtzt where 1>2"), "");
    // The shop database is a separate file: its tables are not visible here.
    EXPECT_THROW(getFieldValueZT("select count(*) from jxc_goods"), DbError);
    closeZtDatabase();
    EXPECT_FALSE(isZtConnected());
    EXPECT_NO_THROW(closeZtDatabase());
    EXPECT_TRUE(tableExists("jxc_goods"));  // the main connection stays
}

TEST_F(DbAccess, TransactionAppliesWholeOrNothing) {
    {
        Transaction tx;
        execSQL("insert into t_probe(name) values('a')");
        execSQL("insert into t_probe(name) values('b')");
        tx.commit();
    }
    EXPECT_EQ(rowCount("t_probe"), 2);

    Db::failAfterStatements(2);
    EXPECT_THROW(
        {
            Transaction tx;
            execSQL("insert into t_probe(name) values('c')");
            execSQL("insert into t_probe(name) values('d')");  // fails here
            tx.commit();
        },
        DbError);
    EXPECT_EQ(rowCount("t_probe"), 2);
    EXPECT_FALSE(Transaction::active());
}

TEST_F(DbAccess, NestedTransactionJoinsAndDoomsTheOuter) {
    EXPECT_THROW(
        {
            Transaction outer;
            execSQL("insert into t_probe(name) values('a')");
            try {
                Transaction inner;
                execSQL("insert into t_probe(name) values('b')");
                throw DbError("inner failed");
            } catch (const DbError&) {
                // swallowed by careless code: the outer commit must still refuse
            }
            outer.commit();
        },
        DbError);
    EXPECT_EQ(rowCount("t_probe"), 0);

    {
        Transaction outer;
        {
            Transaction inner;
            execSQL("insert into t_probe(name) values('c')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(rowCount("t_probe"), 1);
}

// Run only as children of the test below. "hold" keeps a write under way until "post" has given up
// one posting at its wait's 取消; "post" then waits again, followed, until the write is done.
TEST(WriterWaitChild, DISABLED_HoldOrPost) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    if (qEnvironmentVariable("JXC_CHILD_CASE") == "hold") {
        test::holdAWrite(home, "insert into t_probe(name) values('held')");
        return;
    }
    ASSERT_TRUE(test::waitForTheHold(home));
    struct Case {
        const char* name;
        bool goOn;  // what the wait's follower answers
    };
    for (const Case c : {Case{"取消", false}, Case{"waited for", true}}) {
        SCOPED_TRACE(c.name);
        int followed = 0;
        Db::setWriterWait([&] {
            return [&, c] {
                // The other program finishes its write only once this one has followed its wait.
                if (++followed == 1 && c.goOn) test::releaseTheHold(home);
                return c.goOn;
            };
        });
        try {
            Transaction tx;
            execSQL("insert into t_probe(name) values(?)", {QString::fromUtf8(c.name)});
            tx.commit();
            EXPECT_TRUE(c.goOn);
        } catch (const DbError& e) {
            EXPECT_FALSE(c.goOn) << e.text().toStdString();
            EXPECT_EQ(e.fault(), DbFault::Busy);
            EXPECT_FALSE(e.inTransaction());
        }
        Db::setWriterWait({});
        EXPECT_GE(followed, 1);
    }
}

// A posting kept waiting by another program's write follows its wait: stopped, it applies nothing;
// waited for, it is whole once the other write is done.
TEST_F(DbAccess, APostingFollowsItsWaitForAnotherProgramsWrite) {
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "WriterWaitChild.DISABLED_HoldOrPost",
                                                   {{{"JXC_CHILD_CASE", "hold"}}, {{"JXC_CHILD_CASE", "post"}}}));
    EXPECT_EQ(test::value("select group_concat(name, ',') from (select name from t_probe order by id)"),
              "held,waited for");
}

TEST(Money, RoundingTextAndTolerance) {
    struct Case { double v; const char* text; };
    const Case cases[] = {{100, "100"}, {12.5, "12.5"}, {0.1 + 0.2, "0.3"}, {-0.00001, "0"},
                          {1.23456, "1.2346"}, {-12.34, "-12.34"}, {2.675, "2.675"}};
    for (const Case& c : cases) EXPECT_EQ(moneyText(c.v), c.text) << c.v;
    EXPECT_TRUE(isZero(0.1 + 0.2 - 0.3));
    EXPECT_EQ(compareMoney(10.00001, 10), 0);
    EXPECT_EQ(compareMoney(10.001, 10), 1);
    EXPECT_EQ(moneyFixed(2.005), "2.01");
    EXPECT_DOUBLE_EQ(round4(0.00005), 0.0001);
}
