/*
 * Draws the next code of a series by reading the highest one stored and adding one: master codes,
 * document numbers, goods codes and goods class codes. Document numbers all go through drawNumber,
 * which looks at the tables of the document kind and at the numbers held by drafts. Drawing only
 * reads, so a code is not taken until it has been written. saveGoodsClass therefore draws and
 * writes inside one transaction. Malformed input and used-up ranges end in a DbError.
 */
#include "datalayer/Codes.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/TextHelpers.h"

#include <QDate>
#include <QList>

namespace jxc {

namespace {

// Table and column names cannot be bound as parameters, so they are put into the SQL text from
// constants like these. The strings a caller passes are only compared with them.
struct Column {
    const char* table;
    const char* column;
};

// Tables whose rows carry a six-digit master code.
constexpr Column kMasterCodes[] = {
    {"jxc_admin", "a_sn"},     {"jxc_role", "r_sn"},      {"jxc_ckxx", "ck_sn"},    {"jxc_dw", "dw_sn"},
    {"jxc_color", "color_sn"}, {"jxc_ggxh", "gg_sn"},     {"jxc_ghstype", "gt_sn"}, {"jxc_khtype", "kt_sn"},
    {"jxc_zone", "z_sn"},      {"jxc_ghsxx", "ghs_sn"},   {"jxc_khxx", "kh_sn"},    {"jxc_user", "u_sn"},
    {"jxc_djbz", "dj_sn"},     {"jxc_fkfs", "fk_sn"},     {"jxc_yhzh", "yh_sn"},    {"jxc_htgl", "ht_sn"},
    {"jxc_khhtgl", "ht_sn"},
};
constexpr Column kZtCodes[] = {{"jxc_xtzt", "zt_sn"}};

constexpr int kMaxMasterCode = 999999;
// A serial is written after a "0", so a day's numbers end in 010001 to 099999.
constexpr int kFirstSerial = 10001;
constexpr int kLastSerial = 99999;

// Returns a pointer into the constant list, or null for a pair that is not listed, which the
// callers refuse.
template <size_t N>
const Column* findColumn(const Column (&list)[N], const QString& table, const QString& column) {
    for (const Column& c : list)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

[[noreturn]] void refuseColumn(const QString& table, const QString& column) {
    throw DbError(QStringLiteral("不能为 %1.%2 生成编号").arg(table, column));
}

// Only well-formed six-digit codes count: a stray short code ("99") sorts above "100001" as text.
QString highestMasterCodeSql(const Column& c) {
    // The glob matches text with a non-digit in it, so its negation leaves digits only. As all
    // candidates have the same length, the highest text is also the highest number.
    return QStringLiteral("select max(%1) as sn from %2 where length(%1) = 6 and %1 not glob '*[^0-9]*'")
        .arg(QLatin1String(c.column), QLatin1String(c.table));
}

QString nextMasterCode(const QString& highest) {
    if (highest.isEmpty()) return QStringLiteral("100001");
    bool ok = false;
    const qint64 value = highest.trimmed().toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("“%1”不是有效的整数").arg(highest));
    // A seventh digit would drop the code out of the length = 6 query, and the same code would
    // then be drawn again and again.
    if (value >= kMaxMasterCode) throw DbError(QStringLiteral("编号已经用完（最大为999999），不能再增加！"));
    return QString::number(value + 1);
}

// Lowest text above every text that starts with `prefix` (its last character raised by one):
// `col >= prefix and col < upper` selects the prefix through the column's index.
QString prefixUpperBound(const QString& prefix) {
    QString upper = prefix;
    // The prefix must not be empty. "12" gives "13", and "9" gives ":", the next character, which
    // still sorts above every text starting with "9".
    upper[upper.size() - 1] = QChar(upper.at(upper.size() - 1).unicode() + 1);
    return upper;
}

// Highest well-formed number (14 characters, serial "0" + five digits) of prefix+yymmdd in one
// column. Walks the column's index down from the top of the day's range and stops at the first hit.
QString highestNumber(const Column& c, const QString& head) {
    const QString col = QLatin1String(c.column);
    const QString sql = QStringLiteral("select %1 from %2 where %1 >= ? and %1 < ? and length(%1) = 14"
                                       " and substr(%1, 10, 5) glob '[0-9][0-9][0-9][0-9][0-9]'"
                                       " order by %1 desc limit 1")
                            .arg(col, QLatin1String(c.table));
    // With head AB240305 the range runs from AB24030501 up to, but not including, AB2403051: the
    // "0" and a serial of 10000 or more. The fixed positions in the query (14 characters, serial
    // from the 10th) hold only for a two-character prefix.
    return getFieldValue(sql, {head + QStringLiteral("01"), head + QStringLiteral("1")});
}

// The tables a series continues after: the one asked for and the kind's pending tables.
QList<Column> numberSources(const QString& table, const QString& column, const QString& prefix) {
    const DocKind* kind = docKindByPrefix(prefix);
    auto names = [&](const char* t, const char* c) {
        // An empty table name matches nothing, so a kind without a lines table cannot be asked for
        // one.
        return *t && table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0 &&
               column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
    };
    if (!kind || prefix != QLatin1String(kind->prefix) ||
        !(names(kind->header, kind->number) || names(kind->lines, kind->lineNumber)))
        throw DbError(QStringLiteral("不能为 %1.%2 生成“%3”单据号").arg(table, column, prefix));
    const bool onLines = names(kind->lines, kind->lineNumber);
    // Only the table asked for is read, header or lines, not both; getDraftDjh reads both.
    QList<Column> sources{onLines ? Column{kind->lines, kind->lineNumber} : Column{kind->header, kind->number}};
    for (const NumberSource& s : pendingNumberSources(*kind)) sources << Column{s.table, s.column};
    return sources;
}

// Numbers reserved by the documents being entered (document drafts).
constexpr Column kDraftNumbers{"jxc_draft", "dr_djh"};

QString drawNumber(const QString& prefix, const QDate& day, QList<Column> sources) {
    // The series continues after its sources and the numbers that drafts hold, so that a reserved
    // number is never handed out again.
    const QString head = prefix + day.toString(QStringLiteral("yyMMdd"));
    sources << kDraftNumbers;
    QString highest;
    for (const Column& c : sources) {
        const QString n = highestNumber(c, head);
        // Text comparison is enough: all candidates share the head and the length, and the empty
        // start value sorts below them.
        if (n > highest) highest = n;
    }
    if (highest.isEmpty()) return head + QStringLiteral("0") + QString::number(kFirstSerial);
    // AB240305010007 gives serial 10007, so the next number is AB240305010008.
    const int serial = highest.right(5).toInt() + 1;
    if (serial > kLastSerial)
        throw DbError(QStringLiteral("%1 的单据号已经用完（流水号已到099999），不能再生成新单据！").arg(head));
    return head + QStringLiteral("0") + QString::number(serial);
}

QString drawDocumentNumber(const QString& table, const QString& column, const QString& prefix, const QDate& day) {
    return drawNumber(prefix, day, numberSources(table, column, prefix));
}

[[noreturn]] void refuseGoodsSn() {
    throw DbError(QStringLiteral("该类别已不能自动生成商品编号，请手工输入商品编号！"));
}

}  // namespace

QString getNextSn(const QString& table, const QString& column) {
    const Column* c = findColumn(kMasterCodes, table, column);
    if (!c) refuseColumn(table, column);
    return nextMasterCode(getFieldValue(highestMasterCodeSql(*c)));
}

QString getNextSnZT(const QString& table, const QString& column) {
    const Column* c = findColumn(kZtCodes, table, column);
    if (!c) refuseColumn(table, column);
    return nextMasterCode(getFieldValueZT(highestMasterCodeSql(*c)));
}

QString getDjh(const QString& table, const QString& column, const QString& prefix) {
    return drawDocumentNumber(table, column, prefix, Clock::today());
}

QString getDraftDjh(const DocKind& kind, const QDate& day) {
    // A draft is not tied to one table yet, so its number must lie above those in the header and
    // in the lines, where the kind has lines.
    QList<Column> sources{{kind.header, kind.number}};
    if (*kind.lines) sources << Column{kind.lines, kind.lineNumber};
    for (const NumberSource& s : pendingNumberSources(kind)) sources << Column{s.table, s.column};
    return drawNumber(QLatin1String(kind.prefix), day, sources);
}

QString getDjhByDate(const QString& table, const QString& column, const QString& prefix, const QString& dateText) {
    const QString text = dateText.trimmed();
    QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Also takes dates without leading zeros, such as 2024-3-5.
    if (!day.isValid()) day = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    if (!day.isValid()) throw DbError(QStringLiteral("“%1”不是有效的日期").arg(dateText));
    return drawDocumentNumber(table, column, prefix, day);
}

bool documentNumberInUse(const QString& table, const QString& column, const QString& prefix, const QString& number) {
    // The draft table that drawNumber adds is not added here, so a reservation by a draft does not
    // in itself count as use.
    for (const Column& c : numberSources(table, column, prefix)) {
        const QString col = QLatin1String(c.column);
        const QString sql = QStringLiteral("select 1 from %1 where %2=? limit 1").arg(QLatin1String(c.table), col);
        if (!getFieldValue(sql, {number}).isEmpty()) return true;
    }
    return false;
}

QString nextDocumentNumber(const QString& table, const QString& column, const QString& prefix, const QString& number) {
    // prefix + yymmdd + serial
    const QString day = number.mid(prefix.size(), 6);
    // The slices are cut before the checks below; a number that is too short gives month or day 0
    // and so an invalid date. Years are read as 2000 to 2099.
    const QDate date(2000 + day.left(2).toInt(), day.mid(2, 2).toInt(), day.right(2).toInt());
    if (!number.startsWith(prefix) || number.size() != prefix.size() + 12 || !date.isValid())
        throw DbError(QStringLiteral("“%1”不是有效的单据号").arg(number));
    const QString drawn = drawDocumentNumber(table, column, prefix, date);
    // If 010008 is the highest stored and the number ends in 010005, the draw gives 010009 and is
    // returned. If 010004 is the highest, it gives 010005 again, and the code below goes on to
    // 010006.
    if (drawn > number) return drawn;
    // The number is not written anywhere yet: the draw would give it again, so the next one.
    const int serial = number.right(5).toInt() + 1;
    if (serial > kLastSerial)
        throw DbError(QStringLiteral("%1 的单据号已经用完（流水号已到099999），不能再生成新单据！")
                          .arg(number.left(number.size() - 6)));
    return number.left(number.size() - 6) + QStringLiteral("0") + QString::number(serial);
}

QString getGoodsSn(const QString& classNumber) {
    bool ok = false;
    const qint64 cls = classNumber.trimmed().toLongLong(&ok);
    // Past seven digits the code would no longer begin with the class number.
    if (!ok || cls < 1 || cls > 9999999) refuseGoodsSn();
    // Going through the number drops leading zeros and blanks. The prefix search for class 12 also
    // meets the codes of class 123, which then count towards its highest.
    const QString head = QString::number(cls);

    // Numeric eight-character codes only: a code with letters cannot be counted on from.
    const QString highest = getFieldValue(
        QStringLiteral("select g_sn from jxc_goods where g_sn >= ? and g_sn < ? and length(g_sn) = 8"
                       " and g_sn not glob '*[^0-9]*' order by g_sn desc limit 1"),
        {head, prefixUpperBound(head)});
    // Fills the class number up to seven digits with zeros and adds a 1: class 12 gives 12000001,
    // class 1234567 gives 12345671.
    if (highest.isEmpty()) return QString::number(cls * 1000000).left(7) + QStringLiteral("1");

    const QString next = QString::number(highest.toLongLong() + 1);
    // After 12999999 comes 13000000, which belongs to another class, and 99999999 would grow to
    // nine digits. Both are refused.
    if (next.size() != 8 || !next.startsWith(head)) refuseGoodsSn();
    return next;
}

QString getGoodsClassSn(int classNumber) {
    const QString parent =
        getFieldValue(QStringLiteral("select gc_pid from jxc_goodsclass where gc_cid = ?"), {classNumber});
    if (parent.isEmpty()) throw DbError(QStringLiteral("商品类别不存在！"));

    // A class under parent 1 is top level and has a four-digit code; any other has its parent's
    // code and three more digits.
    if (parent == QLatin1String("1")) {
        const QString highest =
            getFieldValue(QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where length(gc_sn) = 4"));
        if (highest.isEmpty()) return QStringLiteral("1000");
        bool ok = false;
        const int value = highest.toInt(&ok);
        if (!ok) throw DbError(QStringLiteral("“%1”不是有效的整数").arg(highest));
        if (value >= 9999) throw DbError(QStringLiteral("一级类别已经用完（编号已到9999），不能再增加！"));
        return QString::number(value + 1);
    }

    const QString parentCode =
        getFieldValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid = ?"), {parent.toLongLong()});
    if (parentCode.isEmpty()) throw DbError(QStringLiteral("上级类别还没有编号，不能增加下级类别！"));
    // The exact length leaves out deeper levels, whose codes start with the same parent code.
    // Under parent 1000, a highest code of 1000104 leads to 1000105.
    const QString highest = getFieldValue(
        QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where substr(gc_sn, 1, ?) = ? and length(gc_sn) = ?"),
        {parentCode.size(), parentCode, parentCode.size() + 3});
    if (highest.isEmpty()) return parentCode + QStringLiteral("100");
    bool ok = false;
    const int last = highest.right(3).toInt(&ok);
    if (!ok) throw DbError(QStringLiteral("“%1”不是有效的整数").arg(highest.right(3)));
    // Children run from 100 to 999, which makes the 900 of the message; a fourth digit would break
    // the length rule.
    if (last >= 999) throw DbError(QStringLiteral("该类别的下级类别已满（最多900个），不能再增加！"));
    return highest.left(highest.size() - 3) + QStringLiteral("%1").arg(last + 1, 3, 10, QLatin1Char('0'));
}

QString saveGoodsClass(int classNumber) {
    // One write transaction: two programs adding classes at once cannot draw the same code.
    Transaction tx;
    // The class row must already be stored, as only its gc_jm and gc_sn are filled in here. A
    // second call for the same class draws a new code, since its present one counts among those in
    // use.
    const Rows row = openSelect(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid = ?"), {classNumber});
    if (row.isEmpty()) throw DbError(QStringLiteral("商品类别不存在！"));
    const QString code = getGoodsClassSn(classNumber);
    execSQL(QStringLiteral("update jxc_goodsclass set gc_jm = ?, gc_sn = ? where gc_cid = ?"),
            {getPyCode(row.text(0, 0)), code, classNumber});
    tx.commit();
    return code;
}

void renameGoodsClass(int classNumber, const QString& newName) {
    // The code in gc_sn stays as it is, so codes built on it still fit. No row changed means there
    // is no such class.
    if (execSQL(QStringLiteral("update jxc_goodsclass set gc_name = ?, gc_jm = ? where gc_cid = ?"),
                {newName, getPyCode(newName), classNumber}) == 0)
        throw DbError(QStringLiteral("商品类别不存在！"));
}

}  // namespace jxc
