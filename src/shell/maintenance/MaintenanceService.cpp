/*
 * Does the database work for closing a year, clearing data, resetting from the setup wizard, and
 * saving or exporting the branch. Closing and date clearing run over arrays of table and column
 * names, so one loop serves many kinds of document and the order of the entries matters.
 * closeYear, clearData, saveCompany and saveBranch wrap their writes in a Transaction that is
 * committed last. closeYear and saveBranch return an empty string for success, whereas
 * makeClearingBackup and exportBranch return a path and use an empty string for failure.
 */
#include "shell/maintenance/MaintenanceService.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Schema.h"
#include "datalayer/TextHelpers.h"
#include "ui/ExcelWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>

namespace jxc {

// ---------------------------------------------------------------- copies

QString fileTimeStamp() { return Clock::now().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")); }

// ---------------------------------------------------------------- year-end closing

QString yearHistorySql() {
    // The net columns are worked out on reading and are not stored. closeYear saves return amounts
    // as positive numbers, so they are subtracted here: purchases of 300 with returns of 50 show
    // as 250. The newest closing comes first.
    return QStringLiteral("select *,nj_cgsl-nj_cgthsl as cgsl,nj_cgje-nj_cgthje as cgje,nj_xssl-nj_xsthsl as xssl,"
                          "nj_xsje-nj_xsthje as xsje from jxc_nj order by id desc");
}

Rows yearHistory() { return openSelect(yearHistorySql()); }

namespace {

// One kind of document: a header table that carries the date and a line table tied to it by the
// document number. The two number columns are named separately because they belong to different
// tables.
struct YearDoc {
    const char* header;
    const char* numberColumn;  // in the header
    const char* dateColumn;
    const char* lines;
    const char* lineNumberColumn;
};

// The kinds a closing summarises and removes, in the order their rows are deleted.
const YearDoc kYearDocs[] = {
    {"jxc_jhd", "j_sn", "j_jhrq", "jxc_jhsp", "j_sn"},
    {"jxc_thd", "gl_djh", "th_thrq", "jxc_thsp", "gl_djh"},
    {"jxc_lsxsd", "gl_djh", "ls_xsrq", "jxc_lsxssp", "gl_djh"},
    {"jxc_xsthd", "gl_djh", "th_xsrq", "jxc_xsthsp", "gl_djh"},
    {"jxc_kcdbd", "gl_djh", "db_dbrq", "jxc_dbsp", "gl_djh"},
    {"jxc_bsd", "gl_djh", "bs_bsrq", "jxc_bssp", "gl_djh"},
    {"jxc_byd", "gl_djh", "by_byrq", "jxc_bysp", "gl_djh"},
};

// Line tables are matched to a year through their header, whose date text begins with the
// four-digit year. Table and column names cannot be bound as SQL parameters, so they are put in
// with arg and must come from constants in this code; only the year is bound.
QString yearSum(const YearDoc& d, const QString& expression, const QString& year) {
    // expression names columns of the line table a
    return getFieldValue(QStringLiteral("select sum(%1) from %2 a,%3 b where a.%4=b.%5 and substr(b.%6,1,4)=?")
                             .arg(expression, QLatin1String(d.lines), QLatin1String(d.header),
                                  QLatin1String(d.lineNumberColumn), QLatin1String(d.numberColumn),
                                  QLatin1String(d.dateColumn)),
                         {year});
}

double num(const QString& text) { return toNumber(text); }

}  // namespace

// Writes one summary row for a finished year and then deletes that year's documents. An empty
// result means success; any other result is the message to show, and nothing has been changed when
// one of the opening checks returns it.
QString closeYear(const QString& year) {
    const QString y = year.trimmed();
    bool ok = false;
    const int yearNumber = y.toInt(&ok);
    // Both tests are needed: "24" converts to a number but has the wrong length, and "20x4" has
    // the right length but does not convert. The date comparisons further on need exactly four
    // characters.
    if (!ok || y.size() != 4) return QStringLiteral("结算年份不正确！");
    // A year can have only one summary. The first closing removes the documents, so a second one
    // would have nothing left to sum for them.
    if (!getFieldValue(QStringLiteral("select nj_year from jxc_nj where nj_year=?"), {y}).isEmpty())
        return y + QStringLiteral("年已经结算过了，不能重复结算！");
    // Only years before the current one may be closed. When today is in 2025, 2024 passes while
    // 2025 and 2026 are refused.
    if (yearNumber >= Clock::today().year()) return QStringLiteral("本年度还未结束，不能进行年终结算！");

    // Counts headers, not lines, so a document with ten lines counts once.
    auto count = [&](const YearDoc& d) {
        return getFieldValue(QStringLiteral("select count(*) from %1 where substr(%2,1,4)=?")
                                 .arg(QLatin1String(d.header), QLatin1String(d.dateColumn)),
                             {y})
            .toInt();
    };
    // Amounts come from the header, where each document's total is held once. Summing a header
    // column through the join in yearSum would count it once for every line.
    auto headerSum = [&](const YearDoc& d, const char* column) {
        return num(getFieldValue(QStringLiteral("select sum(%1) from %2 where substr(%3,1,4)=?")
                                     .arg(QLatin1String(column), QLatin1String(d.header), QLatin1String(d.dateColumn)),
                                 {y}));
    };
    // These references rely on positions in kYearDocs. Moving an entry there without changing the
    // indexes here would put one kind's totals into another kind's columns.
    const YearDoc& cg = kYearDocs[0];
    const YearDoc& ct = kYearDocs[1];
    const YearDoc& xs = kYearDocs[2];
    const YearDoc& xt = kYearDocs[3];
    const YearDoc& db = kYearDocs[4];
    const YearDoc& bs = kYearDocs[5];
    const YearDoc& by = kYearDocs[6];

    QVariantMap v;
    v[QStringLiteral(":year")] = y;
    v[QStringLiteral(":jsrq")] = Clock::todayText();
    v[QStringLiteral(":cgds")] = count(cg);
    v[QStringLiteral(":cgje")] = round4(headerSum(cg, "j_yfje"));
    v[QStringLiteral(":cgsl")] = round4(num(yearSum(cg, QStringLiteral("a.jh_sl"), y)));
    v[QStringLiteral(":cgthds")] = count(ct);
    // Return headers hold negated amounts, so the sum is turned round: two returns of -30 and -20
    // are saved as 50. The quantities of returns are summed without a change of sign.
    v[QStringLiteral(":cgthje")] = round4(-headerSum(ct, "th_yfje"));
    v[QStringLiteral(":cgthsl")] = round4(num(yearSum(ct, QStringLiteral("a.th_sl"), y)));
    v[QStringLiteral(":xsds")] = count(xs);
    v[QStringLiteral(":xsje")] = round4(headerSum(xs, "ls_yfje"));
    v[QStringLiteral(":xssl")] = round4(num(yearSum(xs, QStringLiteral("a.ls_sl"), y)));
    v[QStringLiteral(":xsthds")] = count(xt);
    v[QStringLiteral(":xsthje")] = round4(-headerSum(xt, "th_yfje"));
    v[QStringLiteral(":xsthsl")] = round4(num(yearSum(xt, QStringLiteral("a.th_sl"), y)));
    v[QStringLiteral(":dbds")] = count(db);
    v[QStringLiteral(":dbsl")] = round4(num(yearSum(db, QStringLiteral("a.db_sl"), y)));
    v[QStringLiteral(":bsds")] = count(bs);
    v[QStringLiteral(":bssl")] = round4(num(yearSum(bs, QStringLiteral("a.bs_sl"), y)));
    v[QStringLiteral(":bsje")] = round4(num(yearSum(bs, QStringLiteral("a.bs_zje"), y)));
    v[QStringLiteral(":byds")] = count(by);
    v[QStringLiteral(":bysl")] = round4(num(yearSum(by, QStringLiteral("a.by_sl"), y)));
    v[QStringLiteral(":byje")] = round4(num(yearSum(by, QStringLiteral("a.by_zje"), y)));

    // All totals above must be read before the deletes below, because they are computed from the
    // very rows that go. The summary and the deletes share this transaction, so they take effect
    // together at the commit.
    Transaction tx;
    execSQL(QStringLiteral(
                "insert into jxc_nj (nj_year,nj_jsrq,nj_cgds,nj_cgje,nj_cgsl,nj_cgthds,nj_cgthje,nj_cgthsl,nj_xsds,"
                "nj_xsje,nj_xssl,nj_xsthds,nj_xsthje,nj_xsthsl,nj_dbds,nj_dbsl,nj_bsds,nj_bssl,nj_bsje,nj_byds,nj_bysl,"
                "nj_byje) values (:year,:jsrq,:cgds,:cgje,:cgsl,:cgthds,:cgthje,:cgthsl,:xsds,:xsje,:xssl,:xsthds,"
                ":xsthje,:xsthsl,:dbds,:dbsl,:bsds,:bssl,:bsje,:byds,:bysl,:byje)"),
            v);
    // Lines go before their header, because the subquery finds them through the dated header rows.
    // With the header deleted first it would match nothing and the lines would stay behind without
    // a document.
    for (const YearDoc& d : kYearDocs) {
        execSQL(QStringLiteral("delete from %1 where %2 in (select %3 from %4 where substr(%5,1,4)=?)")
                    .arg(QLatin1String(d.lines), QLatin1String(d.lineNumberColumn), QLatin1String(d.numberColumn),
                         QLatin1String(d.header), QLatin1String(d.dateColumn)),
                {y});
        execSQL(QStringLiteral("delete from %1 where substr(%2,1,4)=?").arg(QLatin1String(d.header), QLatin1String(d.dateColumn)),
                {y});
    }
    // This table carries its own date, so its rows are chosen directly and need no header.
    execSQL(QStringLiteral("delete from jxc_goodslist where substr(gl_kdrq,1,4)=?"), {y});
    tx.commit();
    return QString();
}

// ---------------------------------------------------------------- data clearing

namespace {

// One table to clear by date. Without a header, dateColumn belongs to the table itself; with one,
// dateColumn belongs to the header and the lines follow the documents it selects.
struct DatedTable {
    const char* table;
    const char* dateColumn;
    // For line tables: the header whose dated rows choose the lines, and the number columns.
    const char* header = nullptr;
    // These defaults fit the line tables that are linked by gl_djh on both sides. The jxc_jhsp
    // entry overrides both with j_sn.
    const char* lineKey = "gl_djh";
    const char* headerKey = "gl_djh";
};

// The order is part of the logic: each line table stands before its header, since its rows are
// found through header rows that must still exist. A new pair has to be added in the same order.
const DatedTable kDatedTables[] = {
    {"jxc_jhsp", "j_jhrq", "jxc_jhd", "j_sn", "j_sn"},
    {"jxc_jhd", "j_jhrq"},
    {"jxc_thsp", "th_thrq", "jxc_thd"},
    {"jxc_thd", "th_thrq"},
    {"jxc_lsxssp", "ls_xsrq", "jxc_lsxsd"},
    {"jxc_lsxsd", "ls_xsrq"},
    {"jxc_xsthsp", "th_xsrq", "jxc_xsthd"},
    {"jxc_xsthd", "th_xsrq"},
    {"jxc_posxssp", "pos_xsrq", "jxc_posxsd"},
    {"jxc_posxsd", "pos_xsrq"},
    {"jxc_posthsp", "pos_xsrq", "jxc_posthd"},
    {"jxc_posthd", "pos_xsrq"},
    {"jxc_bssp", "bs_bsrq", "jxc_bsd"},
    {"jxc_bsd", "bs_bsrq"},
    {"jxc_bysp", "by_byrq", "jxc_byd"},
    {"jxc_byd", "by_byrq"},
    {"jxc_cfsp", "cf_cfrq", "jxc_cfd"},
    {"jxc_cfd", "cf_cfrq"},
    {"jxc_ckjth", "jt_rq"},
    {"jxc_dbsp", "db_dbrq", "jxc_kcdbd"},
    {"jxc_kcdbd", "db_dbrq"},
    {"jxc_ghsfk", "gf_fkrq"},
    {"jxc_goodslist", "gl_kdrq"},
    {"jxc_jfdh", "jf_rq"},
    {"jxc_kbsp", "kb_kbrq", "jxc_kbd"},
    {"jxc_kbd", "kb_kbrq"},
    {"jxc_kcjs", "js_rq"},
    {"jxc_khfk", "kf_fkrq"},
    {"jxc_htgl", "ht_rq"},
    {"jxc_khhtgl", "ht_rq"},
    {"jxc_jhgl", "jh_rq"},
    {"jxc_ghsbj", "gb_bjrq"},
    {"jxc_khbj", "kb_bjrq"},
    {"jxc_log", "log_time"},
    {"jxc_nj", "nj_jsrq"},
    {"jxc_shsp", "sh_rq", "jxc_shdj"},
    {"jxc_shdj", "sh_rq"},
    {"jxc_tempspbd", "t_rq"},
    {"jxc_tempyyfx", "yy_rq"},
    {"jxc_xjyh", "xj_rq"},
    {"jxc_ywyrz", "rz_rq"},
    {"jxc_yyfy", "fy_rq"},
    {"jxc_zcmx", "zc_rq"},
};

// Opens no transaction of its own; clearData supplies it, so the range is cleared from the listed
// tables as one unit.
void deleteDateRange(const QDate& from, const QDate& to) {
    const QString d1 = Clock::dateText(from);
    // Dates are compared as text, and a date followed by a time sorts after the bare date. Without
    // this suffix, rows written during the last day with a time would fall outside the range. Both
    // end days are included.
    const QString d2 = Clock::dateText(to) + QStringLiteral(" 23:59:59");
    for (const DatedTable& t : kDatedTables) {
        QString sql;
        if (t.header) {
            // The marker %5 appears twice and arg fills both places with the same column, while
            // the two question marks take the first and last bound in that order.
            sql = QStringLiteral("delete from %1 where %2 in (select %3 from %4 where %5>=? and %5<=?)")
                      .arg(QLatin1String(t.table), QLatin1String(t.lineKey), QLatin1String(t.headerKey),
                           QLatin1String(t.header), QLatin1String(t.dateColumn));
        } else {
            sql = QStringLiteral("delete from %1 where %2>=? and %2<=?").arg(QLatin1String(t.table), QLatin1String(t.dateColumn));
        }
        execSQL(sql, {d1, d2});
    }
}

}  // namespace

// Built from the same array that the deletion uses, so the names given to callers cannot drift
// from the tables that are cleared.
QStringList dateClearingTables() {
    QStringList names;
    for (const DatedTable& t : kDatedTables) names << QLatin1String(t.table);
    return names;
}

// Adds up the jxc_kcsp rows of each item and stores the total as g_kc, rounded to four decimals:
// rows of 3.5 and 2 give 5.5. The where clause leaves items without such rows as they are; without
// it their sum would be null and overwrite g_kc.
void convertStockToOpening() {
    execSQL(QStringLiteral("update jxc_goods set g_kc=round((select sum(k.kc_sl) from jxc_kcsp k where k.g_sn=jxc_goods.g_sn),4) "
                           "where g_sn in (select g_sn from jxc_kcsp)"));
}

// The dates matter only for ClearMode::DateRange and are ignored by the other modes. The mode's
// work is finished before the single commit at the end.
void clearData(ClearMode mode, const QDate& from, const QDate& to) {
    Transaction tx;
    switch (mode) {
    case ClearMode::KeepBase:
        resetBusinessTables();
        break;
    case ClearMode::KeepBaseStockOpening:
        // The conversion comes second, so it works from the jxc_kcsp rows as the reset leaves them
        // and its g_kc values are not touched by the reset.
        resetBusinessTables();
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

// Returns the path of the copy, or an empty string when copying fails, with error handed on to the
// copy routine. clearData does not call this, so a caller that wants a backup must make it first
// and check the result.
QString makeClearingBackup(QString* error) {
    const QString target = homePath(QStringLiteral("系统数据库") + fileTimeStamp() + QStringLiteral(".Dat"));
    if (!copyDatabaseSnapshot(Db::databasePath(), target, error)) return QString();
    return target;
}

// ---------------------------------------------------------------- setup wizard

void runWizardReset(WizardReset which) {
    // Each choice runs exactly one reset. KeepPartners uses the same reset as ClearMode::KeepBase,
    // and All the same as ClearMode::All.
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

// Treats the row with the lowest id as the company record: it is updated if present and inserted
// otherwise. Both statements take the four values in the same order, so values can serve either; a
// change to one column list must be made in the other.
void saveCompany(const QString& name, const QString& shortName, const QString& tele, const QString& address) {
    Transaction tx;
    const QString id = getFieldValue(QStringLiteral("select id from jxc_company order by id limit 1"));
    const SqlParams values{name.trimmed(), shortName.trimmed(), tele.trimmed(), address.trimmed()};
    if (id.isEmpty()) {
        execSQL(QStringLiteral("insert into jxc_company (c_sn,c_name,c_jc,c_tele,c_address) values ('100001',?,?,?,?)"), values);
    } else {
        // The id passes through toLongLong, so only a number can enter the SQL text.
        execSQL(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=? where id=%1").arg(id.toLongLong()),
                values);
    }
    tx.commit();
}

// ---------------------------------------------------------------- branch

BranchRow loadBranch() {
    BranchRow b;
    // The first row by id is taken as the branch. With an empty table the result keeps its initial
    // state and exists is not set, which is what exportBranch tests before it writes anything.
    const Rows r = openSelect(QStringLiteral("select * from jxc_fd order by id"));
    if (r.isEmpty()) return b;
    b.exists = true;
    b.sn = r.text(0, QStringLiteral("fd_sn"));
    b.name = r.text(0, QStringLiteral("fd_name"));
    b.exportDate = r.text(0, QStringLiteral("fd_dcrq"));
    return b;
}

// An empty result means saved; otherwise it is the message for the user. Values made only of
// blanks are refused before the database is touched.
QString saveBranch(const QString& sn, const QString& name) {
    if (sn.trimmed().isEmpty()) return QStringLiteral("分店编号不能为空，请重新输入！");
    if (name.trimmed().isEmpty()) return QStringLiteral("分店名称不能为空，请重新输入！");
    // The cut to 8 characters, and to 64 for the name, comes after the filter, so the limits apply
    // to the text that is really stored.
    const QString number = filterText(sn.trimmed()).left(8);
    const QString title = filterText(name.trimmed()).left(64);
    Transaction tx;
    if (getFieldValue(QStringLiteral("select count(*) from jxc_fd")).toInt() > 0) {
        // Has no where clause, because the table is treated as holding a single branch. The export
        // date fd_dcrq is left out on purpose of the column list, so renaming a branch keeps it; a
        // new branch starts with an empty one.
        execSQL(QStringLiteral("update jxc_fd set fd_sn=?,fd_name=?"), {number, title});
    } else {
        execSQL(QStringLiteral("insert into jxc_fd (fd_sn,fd_name,fd_dcrq) values (?,?,'')"), {number, title});
    }
    tx.commit();
    return QString();
}

QString branchExportFileName() { return QStringLiteral("系统数据库") + fileTimeStamp() + QStringLiteral(".xlsx"); }

namespace {

// Row 0 takes the column names, so record r lands in sheet row r + 1; the first record is in row
// 1.
void writeSheet(ExcelWriter& w, const QString& sheet, const Rows& rows) {
    w.addSheet(sheet);
    for (int c = 0; c < rows.columns().size(); ++c) w.writeText(0, c, rows.columns().at(c));
    for (int r = 0; r < rows.count(); ++r) {
        for (int c = 0; c < rows.columns().size(); ++c) {
            const QVariant v = rows.value(r, c);
            const int type = v.metaType().id();
            // The cell type follows the type of the value and not its look. A code held as the
            // text "00012" is written as text and keeps its zeros, while a real number stays
            // usable in calculations.
            const bool numeric = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                                 type == QMetaType::UInt || type == QMetaType::ULongLong;
            // Null values are skipped and leave an empty cell, so they can be told apart from a
            // stored 0.
            if (v.isNull()) continue;
            if (numeric)
                w.writeNumber(r + 1, c, v.toDouble());
            else
                w.writeText(r + 1, c, rows.text(r, c));
        }
    }
}

}  // namespace

// Returns the full path of the workbook, or an empty string with the reason in error. Both error
// and progress may be left empty by the caller.
QString exportBranch(const QString& folder, const QDate& from, const QDate& to, QString* error,
                     const std::function<void(int)>& progress) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    const QString dir = folder.trimmed();
    if (dir.isEmpty()) return fail(QStringLiteral("导出路径不能为空，请重新输入！"));
    if (!QFileInfo(dir).isDir()) return fail(QStringLiteral("导出路径不存在：") + QDir::toNativeSeparators(dir));
    if (!loadBranch().exists) return fail(QStringLiteral("分店信息不存在，不能导出！"));
    // The folder is only ever a path for the writer; the name is ours.
    const QString file = QDir(QDir::cleanPath(dir)).filePath(branchExportFileName());
    // The name is precise to the second, so a second export into the same folder within that
    // second meets the first file and is refused instead of overwriting it.
    if (QFileInfo::exists(file)) return fail(QStringLiteral("导出文件已存在：") + QDir::toNativeSeparators(file));

    const QString d1 = Clock::dateText(from);
    // Sales dates may carry a time: the period ends with the last second of its last day.
    const QString d2 = Clock::dateText(to) + QStringLiteral(" 23:59:59");
    // Reports the share just finished, not the running total: 20, 15, 35, 25 and 5 add up to 100.
    // A receiver has to add the values up.
    auto step = [&](int percent) {
        if (progress) progress(percent);
    };
    ExcelWriter w(file);
    writeSheet(w, QStringLiteral("1"), openSelect(QStringLiteral("select * from jxc_goods order by id")));
    step(20);
    writeSheet(w, QStringLiteral("2"), openSelect(QStringLiteral("select g_sn,kc_sl,kc_cbj from jxc_kcsp order by id")));
    step(15);
    // The lines hold no date in this query's terms; the period is applied to the header and its
    // date is written beside every line. Sheet 4 does the same for returns.
    writeSheet(w, QStringLiteral("3"),
               openSelect(QStringLiteral("select a.gl_djh,a.ls_dj,a.ls_sl,a.a_name,a.ls_zhje,b.ls_xsrq from jxc_lsxssp a,"
                                         "jxc_lsxsd b where a.gl_djh=b.gl_djh and b.ls_xsrq>=? and b.ls_xsrq<=? order by a.id"),
                          {d1, d2}));
    step(35);
    writeSheet(w, QStringLiteral("4"),
               openSelect(QStringLiteral("select a.gl_djh,a.th_dj,a.th_sl,a.a_name,a.th_zhje,b.th_xsrq from jxc_xsthsp a,"
                                         "jxc_xsthd b where a.gl_djh=b.gl_djh and b.th_xsrq>=? and b.th_xsrq<=? order by a.id"),
                          {d1, d2}));
    step(25);
    writeSheet(w, QStringLiteral("5"), openSelect(QStringLiteral("select fd_sn,fd_name from jxc_fd order by id")));
    // The workbook has to close without error before fd_dcrq is changed, so a failed export leaves
    // the previous export date in place.
    if (!w.close()) return fail(exportFailedText(file, w.errorText()));
    // Only a written workbook counts as an export.
    Transaction tx;
    execSQL(QStringLiteral("update jxc_fd set fd_dcrq=?"), {Clock::todayText()});
    tx.commit();
    step(5);
    // Clears any text left in the caller's variable by an earlier failure.
    if (error) error->clear();
    return file;
}

}  // namespace jxc
