/*
 * Closes finished years into jxc_nj, clears business data, keeps the company and branch rows, and
 * exports a branch's goods, stock and sales to a workbook. Closing and clearing build their SQL
 * from the table of document kinds, finding lines through the dates of their headers. closeYear
 * and clearData each write inside one Transaction, which deleteDateRange relies on its caller for.
 * The export reads on a second thread through a private connection while the calling thread
 * reports progress and can stop it; the branch's export date is set last, once the workbook is
 * written.
 */
#include "engine/admin/MaintenanceService.h"
#include "engine/admin/PrivateConnection.h"

#include "datalayer/Clock.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "datalayer/TextHelpers.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/JobAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>

namespace jxc {

// ---------------------------------------------------------------- copies

QString fileTimeStamp() { return Clock::now().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")); }

// ---------------------------------------------------------------- year-end closing

QString yearHistorySql() {
    // The added columns are net of returns. They subtract, so closeYear has to store return
    // figures as positive numbers: purchases of 1000 with returns of 200 give a cgje of 800.
    return QStringLiteral("select *,nj_cgsl-nj_cgthsl as cgsl,nj_cgje-nj_cgthje as cgje,nj_xssl-nj_xsthsl as xssl,"
                          "nj_xsje-nj_xsthje as xsje from jxc_nj order by id desc");
}

Rows yearHistory() { return openSelect(yearHistorySql()); }

namespace {

QString L(const char* s) { return QLatin1String(s); }

// A sum over the lines of the kind's documents dated in `year`; `expression` names columns of the lines a.
QString yearSum(const DocKind& d, const QString& expression, const QString& year) {
    // Table and column names cannot be bound, so they are spliced in from the kind; the year is
    // bound. Lines carry no date of their own here: the join to the header supplies it, and its
    // first four characters are the year.
    return getFieldValue(QStringLiteral("select sum(%1) from %2 a,%3 b where a.%4=b.%5 and substr(b.%6,1,4)=?")
                             .arg(expression, L(d.lines), L(d.header), L(d.lineNumber), L(d.number), L(d.date)),
                         {year});
}

// The prefix has to be one the table of kinds knows, since the pointer is dereferenced as it
// comes.
const DocKind& kind(const char* prefix) { return *docKindByPrefix(QLatin1String(prefix)); }

double num(const QString& text) { return toNumber(text); }

}  // namespace

// Replaces a year's documents by one row of totals. All figures are worked out before the first
// delete, because they are summed from the very rows that go.
void closeYear(const QString& year) {
    const QString y = year.trimmed();
    bool ok = false;
    const int yearNumber = y.toInt(&ok);
    // "23" fails on its length and "20x3" on the conversion. The four characters matter because
    // the year is compared with the first four of each date.
    refuseIf(!ok || y.size() != 4, QStringLiteral("结算年份不正确！"));
    // A second closing would find the documents already deleted and total an emptied year.
    refuseIf(!getFieldValue(QStringLiteral("select nj_year from jxc_nj where nj_year=?"), {y}).isEmpty(),
             y + QStringLiteral("年已经结算过了，不能重复结算！"));
    // In 2024 the year 2023 can be closed and 2024 cannot: documents may still be added to a
    // running year.
    refuseIf(yearNumber >= Clock::today().year(), QStringLiteral("本年度还未结束，不能进行年终结算！"));

    auto count = [&](const DocKind& d) {
        return getFieldValue(QStringLiteral("select count(*) from %1 where substr(%2,1,4)=?").arg(L(d.header), L(d.date)), {y})
            .toInt();
    };
    auto headerSum = [&](const DocKind& d, const char* column) {
        return num(getFieldValue(
            QStringLiteral("select sum(%1) from %2 where substr(%3,1,4)=?").arg(L(column), L(d.header), L(d.date)), {y}));
    };
    auto lineSum = [&](const DocKind& d, const char* column) { return num(yearSum(d, QStringLiteral("a.") + L(column), y)); };
    const DocKind& cg = kind("CJ");
    const DocKind& ct = kind("CT");
    const DocKind& xs = kind("XS");
    const DocKind& xt = kind("XT");
    const DocKind& db = kind("DB");
    const DocKind& bs = kind("BS");
    const DocKind& by = kind("BY");

    QVariantMap v;
    v[QStringLiteral(":year")] = y;
    v[QStringLiteral(":jsrq")] = Clock::todayText();
    v[QStringLiteral(":cgds")] = count(cg);
    v[QStringLiteral(":cgje")] = round4(headerSum(cg, cg.due));
    v[QStringLiteral(":cgsl")] = round4(lineSum(cg, cg.lineQty));
    v[QStringLiteral(":cgthds")] = count(ct);
    // The sign of a return's header sum is turned: -200 is stored as 200, which yearHistorySql
    // then takes off the purchases. Return quantities below are stored as summed.
    v[QStringLiteral(":cgthje")] = round4(-headerSum(ct, ct.due));
    v[QStringLiteral(":cgthsl")] = round4(lineSum(ct, ct.lineQty));
    v[QStringLiteral(":xsds")] = count(xs);
    v[QStringLiteral(":xsje")] = round4(headerSum(xs, xs.due));
    v[QStringLiteral(":xssl")] = round4(lineSum(xs, xs.lineQty));
    v[QStringLiteral(":xsthds")] = count(xt);
    v[QStringLiteral(":xsthje")] = round4(-headerSum(xt, xt.due));
    v[QStringLiteral(":xsthsl")] = round4(lineSum(xt, xt.lineQty));
    v[QStringLiteral(":dbds")] = count(db);
    v[QStringLiteral(":dbsl")] = round4(lineSum(db, db.lineQty));
    v[QStringLiteral(":bsds")] = count(bs);
    v[QStringLiteral(":bssl")] = round4(lineSum(bs, bs.lineQty));
    v[QStringLiteral(":bsje")] = round4(lineSum(bs, bs.lineAmount));
    v[QStringLiteral(":byds")] = count(by);
    v[QStringLiteral(":bysl")] = round4(lineSum(by, by.lineQty));
    v[QStringLiteral(":byje")] = round4(lineSum(by, by.lineAmount));

    // The totals and the deletions go in together: a failure between them must not leave a year
    // deleted without its row, or a row that bars closing documents still there.
    Transaction tx;
    execSQL(QStringLiteral(
                "insert into jxc_nj (nj_year,nj_jsrq,nj_cgds,nj_cgje,nj_cgsl,nj_cgthds,nj_cgthje,nj_cgthsl,nj_xsds,"
                "nj_xsje,nj_xssl,nj_xsthds,nj_xsthje,nj_xsthsl,nj_dbds,nj_dbsl,nj_bsds,nj_bssl,nj_bsje,nj_byds,nj_bysl,"
                "nj_byje) values (:year,:jsrq,:cgds,:cgje,:cgsl,:cgthds,:cgthje,:cgthsl,:xsds,:xsje,:xssl,:xsthds,"
                ":xsthje,:xsthsl,:dbds,:dbsl,:bsds,:bssl,:bsje,:byds,:bysl,:byje)"),
            v);
    // Which kinds are deleted depends on their closedAtYearEnd flag, not on the kinds totalled
    // above, so a kind added to the table takes part here by its flag alone.
    for (const DocKind& d : docKinds()) {
        if (!d.closedAtYearEnd) continue;
        // Lines go first: they are found through their headers' numbers, and once the headers are
        // gone the inner select is empty and the lines would stay behind.
        execSQL(QStringLiteral("delete from %1 where %2 in (select %3 from %4 where substr(%5,1,4)=?)")
                    .arg(L(d.lines), L(d.lineNumber), L(d.number), L(d.header), L(d.date)),
                {y});
        execSQL(QStringLiteral("delete from %1 where substr(%2,1,4)=?").arg(L(d.header), L(d.date)), {y});
    }
    // These rows are not reached through any header; their own date column decides.
    execSQL(QStringLiteral("delete from jxc_goodslist where substr(gl_kdrq,1,4)=?"), {y});
    tx.commit();
}

// ---------------------------------------------------------------- data clearing

namespace {

// One table of a date-range clearing. With `header` empty, `dateColumn` belongs to `table` itself;
// otherwise it belongs to `header`, and rows of `table` go when their `lineKey` is among the
// `headerKey` values of the headers in range.
struct DatedTable {
    QString table;
    QString dateColumn;
    // For line tables: the header whose dated rows choose the lines, and the number columns.
    QString header;
    QString lineKey;
    QString headerKey;
};

// The line table of a kind, chosen by its header's date, and the kind's header.
DatedTable kindLines(const char* prefix) {
    const DocKind& k = kind(prefix);
    return {L(k.lines), L(k.date), L(k.header), L(k.lineNumber), L(k.number)};
}
DatedTable kindHeader(const char* prefix) {
    const DocKind& k = kind(prefix);
    return {L(k.header), L(k.date), {}, {}, {}};
}
DatedTable plain(const char* table, const char* date) { return {L(table), L(date), {}, {}, {}}; }
// For line tables outside the table of kinds; both they and their headers carry the document
// number in gl_djh.
DatedTable linesOf(const char* table, const char* date, const char* header) {
    return {L(table), L(date), L(header), QStringLiteral("gl_djh"), QStringLiteral("gl_djh")};
}

// What a date-range clearing deletes, lines before their headers.
const QList<DatedTable>& datedTables() {
    // The order is a rule: a line table placed after its header would find no header left to
    // choose its lines by. Kinds listed by their header alone have just that table cleared. The
    // list is built on the first call and shared afterwards.
    static const QList<DatedTable> tables = {
        kindLines("CJ"), kindHeader("CJ"), kindLines("CT"), kindHeader("CT"), kindLines("XS"), kindHeader("XS"),
        kindLines("XT"), kindHeader("XT"),
        linesOf("jxc_posxssp", "pos_xsrq", "jxc_posxsd"), plain("jxc_posxsd", "pos_xsrq"),
        linesOf("jxc_posthsp", "pos_xsrq", "jxc_posthd"), plain("jxc_posthd", "pos_xsrq"),
        kindLines("BS"), kindHeader("BS"), kindLines("BY"), kindHeader("BY"), kindLines("CF"), kindHeader("CF"),
        plain("jxc_ckjth", "jt_rq"),
        kindLines("DB"), kindHeader("DB"), kindHeader("GF"),
        plain("jxc_goodslist", "gl_kdrq"), plain("jxc_jfdh", "jf_rq"),
        kindLines("KB"), kindHeader("KB"),
        plain("jxc_kcjs", "js_rq"), kindHeader("KF"), plain("jxc_htgl", "ht_rq"), plain("jxc_khhtgl", "ht_rq"),
        plain("jxc_jhgl", "jh_rq"), plain("jxc_ghsbj", "gb_bjrq"), plain("jxc_khbj", "kb_bjrq"),
        plain("jxc_log", "log_time"), plain("jxc_nj", "nj_jsrq"),
        linesOf("jxc_shsp", "sh_rq", "jxc_shdj"), plain("jxc_shdj", "sh_rq"),
        plain("jxc_tempspbd", "t_rq"), plain("jxc_tempyyfx", "yy_rq"), plain("jxc_xjyh", "xj_rq"),
        plain("jxc_ywyrz", "rz_rq"), plain("jxc_yyfy", "fy_rq"), plain("jxc_zcmx", "zc_rq"),
    };
    return tables;
}

// Opens no transaction: clearData holds one around the whole run, so a failure at a late table
// does not leave the earlier ones cleared.
void deleteDateRange(const QDate& from, const QDate& to) {
    const QString d1 = Clock::dateText(from);
    // Dates are compared as text and some carry a time. A row of the last day at 18:20:00 sorts
    // after the bare date but before this end; a row with the bare date sorts before it too.
    const QString d2 = Clock::dateText(to) + QStringLiteral(" 23:59:59");
    for (const DatedTable& t : datedTables()) {
        QString sql;
        if (!t.header.isEmpty()) {
            // Here the date range is tested on the header, while the rows deleted are those of the
            // line table.
            sql = QStringLiteral("delete from %1 where %2 in (select %3 from %4 where %5>=? and %5<=?)")
                      .arg(t.table, t.lineKey, t.headerKey, t.header, t.dateColumn);
        } else {
            sql = QStringLiteral("delete from %1 where %2>=? and %2<=?").arg(t.table, t.dateColumn);
        }
        execSQL(sql, {d1, d2});
    }
}

}  // namespace

// Taken from the list the deletion itself walks, so the two cannot differ.
QStringList dateClearingTables() {
    QStringList names;
    for (const DatedTable& t : datedTables()) names << t.table;
    return names;
}

// Sets each item's g_kc to the sum of its jxc_kcsp rows: rows of 3 and 4.5 give 7.5, rounded to
// four decimals. The where clause spares items without stock rows, whose sum would be NULL and
// would overwrite the g_kc they have.
void convertStockToOpening() {
    execSQL(QStringLiteral("update jxc_goods set g_kc=round(cast((select sum(k.kc_sl) from jxc_kcsp k where k.g_sn=jxc_goods.g_sn) as numeric),4) "
                           "where g_sn in (select g_sn from jxc_kcsp)"));
}

// Each mode runs inside the one transaction; `from` and `to` count for DateRange alone. No copy is
// made here, so a caller that wants one calls makeClearingBackup first.
void clearData(ClearMode mode, const QDate& from, const QDate& to) {
    Transaction tx;
    switch (mode) {
    case ClearMode::KeepBase:
        resetBusinessTables();
        break;
    case ClearMode::KeepBaseStockOpening:
        resetBusinessTables();
        // Runs after the reset, so the opening figures come from jxc_kcsp as the reset leaves it,
        // and the reset cannot undo them.
        convertStockToOpening();
        break;
    case ClearMode::All:
        resetAllTables();
        break;
    case ClearMode::DateRange:
        deleteDateRange(from, to);
        break;
    }
    tx.commit();
}

// Copies the database in use to a file named by the second and returns its path. A failed copy
// throws, so a caller that goes on to clear data does not get past this without one.
QString makeClearingBackup() {
    const QString target = homePath(QStringLiteral("系统数据库") + fileTimeStamp() + QStringLiteral(".Dat"));
    QString why;
    if (!copyDatabaseSnapshot(Db::databasePath(), target, &why)) throw Refusal(why);
    return target;
}

// ---------------------------------------------------------------- setup wizard

void runWizardReset(WizardReset which) {
    // Unlike clearData, this opens no transaction around the reset. KeepPartners does the same
    // reset as ClearMode::KeepBase.
    switch (which) {
    case WizardReset::All:
        resetAllTables();
        break;
    case WizardReset::KeepGoodsAndOperators:
        resetPartnerAndBusinessTables();
        break;
    case WizardReset::KeepPartners:
        resetBusinessTables();
        break;
    }
}

void saveCompany(const QString& name, const QString& shortName, const QString& tele, const QString& address) {
    Transaction tx;
    // The row with the lowest id is the company; an empty id means there is none yet. An update
    // leaves c_sn as it is, while a first row gets the fixed number.
    const QString id = getFieldValue(QStringLiteral("select id from jxc_company order by id limit 1"));
    // Both statements below take these four values by position, so their columns must keep this
    // order.
    const SqlParams values{name.trimmed(), shortName.trimmed(), tele.trimmed(), address.trimmed()};
    if (id.isEmpty()) {
        execSQL(QStringLiteral("insert into jxc_company (c_sn,c_name,c_jc,c_tele,c_address) values ('100001',?,?,?,?)"), values);
    } else {
        // The id is spliced into the text, but as a converted integer, so it can hold nothing
        // except a number.
        execSQL(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=? where id=%1").arg(id.toLongLong()),
                values);
    }
    tx.commit();
}

// ---------------------------------------------------------------- branch

BranchRow loadBranch() {
    // The defaults come back when the table is empty; `exists` tells that apart from a row with
    // empty fields. With several rows the lowest id is used.
    BranchRow b;
    const Rows r = openSelect(QStringLiteral("select * from jxc_fd order by id"));
    if (r.isEmpty()) return b;
    b.exists = true;
    b.sn = r.text(0, QStringLiteral("fd_sn"));
    b.name = r.text(0, QStringLiteral("fd_name"));
    b.exportDate = r.text(0, QStringLiteral("fd_dcrq"));
    return b;
}

QString saveBranch(const QString& sn, const QString& name) {
    refuseIf(sn.trimmed().isEmpty(), QStringLiteral("分店编号不能为空，请重新输入！"));
    refuseIf(name.trimmed().isEmpty(), QStringLiteral("分店名称不能为空，请重新输入！"));
    // Filtered first and cut afterwards, so characters the filter removes do not use up the
    // length. Ten characters left by the filter are stored as their first eight, which is why the
    // stored number is returned to the caller.
    const QString number = filterText(sn.trimmed()).left(8);
    const QString title = filterText(name.trimmed()).left(64);
    Transaction tx;
    if (getFieldValue(QStringLiteral("select count(*) from jxc_fd")).toInt() > 0) {
        // Without a where clause, as the table is treated as holding one branch. The export date
        // is left alone here, and starts empty on an insert.
        execSQL(QStringLiteral("update jxc_fd set fd_sn=?,fd_name=?"), {number, title});
    } else {
        execSQL(QStringLiteral("insert into jxc_fd (fd_sn,fd_name,fd_dcrq) values (?,?,'')"), {number, title});
    }
    tx.commit();
    return number;
}

QString branchExportFileName() { return QStringLiteral("系统数据库") + fileTimeStamp() + QStringLiteral(".xlsx"); }

namespace {

// Whether the export's thread is told to stop, and where it says how far it is (percent of 100).
struct SheetProgress {
    // Both are references to what the running job was given, so this must not outlive the job.
    const std::atomic<bool>& stop;
    const StepReport& step;
};

// Writes the rows of `sql`, read on `db`, into a new sheet as the statement gives them, a run at a
// time (a year's lines are never all held), moving the percentage from `from` to `to` on the way.
void writeSheet(QSqlDatabase& db, ExcelWriter& w, const QString& sheet, const QString& sql, const SqlParams& params,
                int from, int to, SheetProgress& progress) {
    // The rows are counted beforehand just to place the bar. A count that fails is no error:
    // `total` stays 0, and the sheet is written with no progress until its end.
    QSqlQuery count(db);
    qint64 total = 0;
    if (count.prepare(QStringLiteral("select count(*) from (") + sql + QLatin1Char(')'))) {
        params.bindTo(count);
        if (count.exec() && count.next()) total = count.value(0).toLongLong();
    }
    count.finish();
    QSqlQuery q(db);
    // Tells the driver that rows will not be revisited, so it need not keep those already read; it
    // has to be set before the statement runs.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError::fromDriver(q.lastError(), sql);
    params.bindTo(q);
    if (!q.exec()) throw DbError::fromDriver(q.lastError(), sql);
    w.addSheet(sheet);
    // Row 0 holds the column names, so data starts at row 1. Whether a column is boolean is taken
    // from the field's type and is passed to dbText for values that do not arrive as numbers.
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    QVector<bool> bit(columns);
    for (int c = 0; c < columns; ++c) {
        w.writeText(0, c, rec.fieldName(c));
        bit[c] = rec.field(c).metaType().id() == QMetaType::Bool;
    }
    int row = 0;
    while (q.next()) {
        ++row;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            // A NULL leaves its cell unwritten, which keeps it distinct from a 0.
            if (v.isNull()) continue;
            const int type = v.metaType().id();
            const bool numeric = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                                 type == QMetaType::UInt || type == QMetaType::ULongLong;
            if (numeric)
                w.writeNumber(row, c, v.toDouble());
            else
                w.writeText(row, c, dbText(v, bit[c]));
        }
        // Checking every 2000 rows keeps the cost low. In a sheet going from 35 to 70 with 10000
        // rows, row 4000 reports 35 + 35 * 4000 / 10000 = 49; the min keeps the figure from
        // passing `to`.
        if (row % 2000 == 0) {
            if (progress.stop) throw JobCancelled();
            if (total > 0) progress.step(from + int((to - from) * std::min<qint64>(row, total) / total), 100);
        }
    }
    // next() returns false at an error as well as at the end; without this test a broken read
    // would pass for a complete, shorter sheet.
    if (q.lastError().isValid()) throw DbError::fromDriver(q.lastError(), sql);
    // Sheets of fewer than 2000 rows never reach the test in the loop, so a stop is looked for
    // here as well.
    if (progress.stop) throw JobCancelled();
    progress.step(to, 100);
}

}  // namespace

BranchRow requireBranch() {
    const BranchRow b = loadBranch();
    if (!b.exists) throw Refusal(QStringLiteral("分店信息不存在，不能导出！"));
    return b;
}

// Judges the trimmed text, so a caller must trim the folder too before using it, as exportBranch
// does.
void checkExportFolder(const QString& folder) {
    const QString dir = folder.trimmed();
    if (dir.isEmpty()) throw Refusal(QStringLiteral("导出路径不能为空，请重新输入！"));
    if (!QFileInfo(dir).isDir()) throw Refusal(QStringLiteral("导出路径不存在：") + QDir::toNativeSeparators(dir));
}

// Exports goods, stock, the period's sales and returns, and the branch row, each to its own sheet.
// `progress` is called on the calling thread with a percentage, and returning false stops the
// export with JobCancelled.
QString exportBranch(const QString& folder, const QDate& from, const QDate& to,
                     const std::function<bool(int)>& progress) {
    checkExportFolder(folder);
    const QString dir = folder.trimmed();
    requireBranch();
    // The folder is only ever a path for the writer; the name is ours.
    const QString file = QDir(QDir::cleanPath(dir)).filePath(branchExportFileName());
    // Keeps an existing workbook from being overwritten, and also from being deleted by the
    // removals further down, which go by this name.
    if (QFileInfo::exists(file)) throw Refusal(QStringLiteral("导出文件已存在：") + QDir::toNativeSeparators(file));

    const QString d1 = Clock::dateText(from);
    // Sales dates may carry a time: the period ends with the last second of its last day.
    const QString d2 = Clock::dateText(to) + QStringLiteral(" 23:59:59");
    // The sheets are read and written on a thread of their own, on a connection of its own in one
    // read transaction (the content at the start, the programs writing meanwhile), while this thread
    // follows: the bar reaches each sheet's share as the sheet is done and moves on within a long one.
    const QString source = Db::databasePath();
    // Each sheet's share is shown once reached, however quickly the thread passed it.
    int shown = 0;
    bool stopped = false;
    // Reports each share passed since the last call, then the present figure. With 20 shown and
    // `now` at 80 it reports 35, 70 and 80, and leaves 95 for later. A refusal from `progress` is
    // remembered, even if a later call returns true.
    const auto follow = [&](int now) {
        for (int share : {20, 35, 70, 95, now}) {
            if (share <= shown || share > now) continue;
            shown = share;
            if (progress && !progress(share)) stopped = true;
        }
    };
    try {
        workAside(
            [&](const std::atomic<bool>& stop, const StepReport& step) {
                SheetProgress sheets{stop, step};
                withPrivateConnection(source, [&](QSqlDatabase& db) {
                    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
                    ExcelWriter w(file, true);
                    writeSheet(db, w, QStringLiteral("1"), QStringLiteral("select * from jxc_goods order by id"), {},
                               0, 20, sheets);
                    writeSheet(db, w, QStringLiteral("2"),
                               QStringLiteral("select g_sn,kc_sl,kc_cbj from jxc_kcsp order by id"), {}, 20, 35,
                               sheets);
                    // The period is tested on the sale's header, while the rows written are its
                    // lines; the returns in the next sheet are chosen the same way.
                    writeSheet(db, w, QStringLiteral("3"),
                               QStringLiteral("select a.gl_djh,a.ls_dj,a.ls_sl,a.a_name,a.ls_zhje,b.ls_xsrq from "
                                              "jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and b.ls_xsrq>=? "
                                              "and b.ls_xsrq<=? order by a.id"),
                               {d1, d2}, 35, 70, sheets);
                    writeSheet(db, w, QStringLiteral("4"),
                               QStringLiteral("select a.gl_djh,a.th_dj,a.th_sl,a.a_name,a.th_zhje,b.th_xsrq from "
                                              "jxc_xsthsp a,jxc_xsthd b where a.gl_djh=b.gl_djh and b.th_xsrq>=? "
                                              "and b.th_xsrq<=? order by a.id"),
                               {d1, d2}, 70, 95, sheets);
                    // Starts and ends at 95: the single small table gets no share of the bar.
                    writeSheet(db, w, QStringLiteral("5"), QStringLiteral("select fd_sn,fd_name from jxc_fd order by id"),
                               {}, 95, 95, sheets);
                    // Everything has been read by now, so the read transaction ends before the
                    // workbook is put together, which needs no database.
                    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
                    // Put together followed as the sheets were: a stop leaves no file.
                    if (!w.close(step)) throw Refusal(exportFailedText(file, w.errorText()));
                });
            },
            [&](qint64 percent, qint64) {
                // Called with the old figure even when nothing has moved, so that the caller can
                // still ask for a stop during a long step.
                if (progress && !progress(shown)) stopped = true;
                follow(int(percent));
                return !stopped;
            });
    } catch (const JobCancelled&) {
        // Stopped while the last of it was written: not an export either.
        QFile::remove(file);
        throw;
    }
    // The thread may finish between two reports; this shows the shares not yet shown. A stop asked
    // for during these last calls, or after the thread's last look at its flag, is caught by the
    // test below.
    follow(95);
    if (stopped) {
        QFile::remove(file);
        throw JobCancelled();
    }
    // Only a written workbook counts as an export.
    Transaction tx;
    // Records the day the export was made, not the end of the period exported; loadBranch returns
    // it as exportDate.
    execSQL(QStringLiteral("update jxc_fd set fd_dcrq=?"), {Clock::todayText()});
    tx.commit();
    // The answer is ignored: the workbook is written and the date committed, so there is nothing
    // left to stop.
    if (progress) progress(100);
    return file;
}

}  // namespace jxc
