/*
 * Turns the table definitions held as text resources into SQL that makes, resets or upgrades a
 * database. The definitions are parsed once into a Catalog, checked against the table lists below
 * and from then on only read. Creating and resetting drop and remake tables with their indexes and
 * seed rows inside one transaction, so a failure leaves the old tables standing. Upgrading keeps
 * the tables: a plan is worked out by reading alone, then carried out step by step, with the
 * file's version raised last. The account set table lives in a database of its own and is kept out
 * of the shop lists.
 */
#include "datalayer/Schema.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/StockSums.h"

#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/Password.h"
#include "datalayer/Settings.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>
#include <optional>

// Resources of a static library are registered by hand.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace jxc {

namespace {

// Tables are dropped and made in this order, both for a new file and for a full reset. loadCatalog
// throws unless each name here has a definition and each definition but that of jxc_xtzt is named
// here, so a new table needs an entry here as well as its definition.
const char* const kResetAllOrder[] = {
    "jxc_skin",      "jxc_goodsclass", "jxc_goods",       "jxc_color",      "jxc_dw",         "jxc_ggxh",
    "jxc_ckxx",      "jxc_kcsp",       "jxc_goodstmp",    "jxc_ghsxx",      "jxc_goodsprice", "jxc_import",
    "jxc_importchk", "jxc_importdata", "jxc_goodsremind", "jxc_ghstype",    "jxc_zone",       "jxc_ghsfk",
    "jxc_khxx",      "jxc_khtype",     "jxc_khfk",        "jxc_user",       "jxc_admin",      "jxc_company",
    "jxc_goodslist", "jxc_djbz",       "jxc_jhsp",        "jxc_jhd",        "jxc_tempspbd",   "jxc_tempspxf",
    "jxc_tempyyfx",  "jxc_xjyh",       "jxc_shdj",        "jxc_shsp",       "jxc_ghsbj",      "jxc_thd",
    "jxc_thsp",      "jxc_log",        "jxc_fkfs",        "jxc_fkmx",       "jxc_lsxssp",     "jxc_lsxsd",
    "jxc_xsthsp",    "jxc_xsthd",      "jxc_khbj",        "jxc_lsxssptemp", "jxc_hyfl",       "jxc_hyxx",
    "jxc_hyjbxx",    "jxc_posxsd",     "jxc_posxssp",     "jxc_jfsz",       "jxc_jfdh",       "jxc_posprint",
    "jxc_gnb",       "jxc_posfont",    "jxc_yhzh",        "jxc_kcdbd",      "jxc_dbsp",       "jxc_cfd",
    "jxc_cfsp",      "jxc_kbd",        "jxc_kbsp",        "jxc_yyfy",       "jxc_cfsptmp",    "jxc_bsd",
    "jxc_bssp",      "jxc_byd",        "jxc_bysp",        "jxc_kcpd",       "jxc_kcpdtemp",   "jxc_ckjth",
    "jxc_kcjs",      "jxc_htgl",       "jxc_khhtgl",      "jxc_ghslx",      "jxc_khlx",       "jxc_ywyrz",
    "jxc_jhgl",      "jxc_tx",         "jxc_fylx",        "jxc_zcmx",       "jxc_gdzc",       "jxc_backup",
    "jxc_fd",        "jxc_lsfdxx",     "jxc_nj",          "jxc_tm",         "jxc_tmdy",       "jxc_role",
    "jxc_mryt",      "jxc_jbgl",       "jxc_xtcs",        "jxc_txdisp",     "jxc_dxdz",       "jxc_czxf",
    "jxc_postable",  "jxc_posthsp",    "jxc_posthd",      "jxc_hyxssp",     "jxc_hyxsd",      "jxc_poskx",
    "jxc_dhd",       "jxc_dhzp",       "jxc_crk",         "jxc_rjd",        "jxc_rjsp",       "jxc_sptjtmp",
    "jxc_sptjb",     "jxc_tkc",        "jxc_zpxx",        "jxc_zpjh",       "jxc_zsd",        "jxc_zszp",
    "jxc_hyyh",      "jxc_hyzdy",      "jxc_hycs",        "jxc_hyxf",       "jxc_hycstmp",    "jxc_hycsjl",
    "jxc_hyzp",      "jxc_jbgl2",      "jxc_wxd",         "jxc_wxsp",       "jxc_bxsm",       "jxc_pzmb",
    "jxc_pzmbnr",    "jxc_pzzc",       "jxc_pzzcnr",      "jxc_pzzctmp",    "jxc_draft",
};

// The part of the list above that resetBusinessTables empties. Goods, stock rows (jxc_kcsp) and
// users are not in it and so survive that reset. A name missing from the full list makes
// loadCatalog throw.
const char* const kBusinessOrder[] = {
    "jxc_goodstmp", "jxc_goodsprice", "jxc_importchk", "jxc_importdata", "jxc_goodsremind", "jxc_ghsfk",
    "jxc_khfk",     "jxc_goodslist",  "jxc_djbz",      "jxc_jhsp",       "jxc_jhd",         "jxc_tempspbd",
    "jxc_tempspxf", "jxc_tempyyfx",   "jxc_xjyh",      "jxc_shdj",       "jxc_shsp",        "jxc_ghsbj",
    "jxc_thd",      "jxc_thsp",       "jxc_log",       "jxc_fkfs",       "jxc_fkmx",        "jxc_lsxssp",
    "jxc_lsxsd",    "jxc_xsthsp",     "jxc_xsthd",     "jxc_khbj",       "jxc_lsxssptemp",  "jxc_posxsd",
    "jxc_posxssp",  "jxc_jfsz",       "jxc_jfdh",      "jxc_yhzh",       "jxc_kcdbd",       "jxc_dbsp",
    "jxc_cfd",      "jxc_cfsp",       "jxc_kbd",       "jxc_kbsp",       "jxc_yyfy",        "jxc_cfsptmp",
    "jxc_bsd",      "jxc_bssp",       "jxc_byd",       "jxc_bysp",       "jxc_kcpd",        "jxc_kcpdtemp",
    "jxc_ckjth",    "jxc_kcjs",       "jxc_htgl",      "jxc_khhtgl",     "jxc_ghslx",       "jxc_khlx",
    "jxc_ywyrz",    "jxc_jhgl",       "jxc_tx",        "jxc_fylx",       "jxc_zcmx",        "jxc_gdzc",
    "jxc_fd",       "jxc_lsfdxx",     "jxc_nj",        "jxc_tm",         "jxc_tmdy",        "jxc_jbgl",
    "jxc_txdisp",   "jxc_dxdz",       "jxc_czxf",      "jxc_postable",   "jxc_posthsp",     "jxc_posthd",
    "jxc_hyxssp",   "jxc_hyxsd",      "jxc_poskx",     "jxc_dhd",        "jxc_dhzp",        "jxc_crk",
    "jxc_rjd",      "jxc_rjsp",       "jxc_sptjtmp",   "jxc_sptjb",      "jxc_tkc",         "jxc_zpxx",
    "jxc_zpjh",     "jxc_zsd",        "jxc_zszp",      "jxc_hyyh",       "jxc_hyzdy",       "jxc_hycs",
    "jxc_hyxf",     "jxc_hycstmp",    "jxc_hycsjl",    "jxc_hyzp",       "jxc_jbgl2",       "jxc_wxd",
    "jxc_wxsp",     "jxc_bxsm",       "jxc_pzmb",      "jxc_pzmbnr",     "jxc_pzzc",        "jxc_pzzcnr",
    "jxc_pzzctmp",  "jxc_draft",
};

// Tables a later version added: an older file gets them when it is connected.
const char* const kAddedLater[] = {"jxc_draft"};

// Remade after the business tables by resetPartnerAndBusinessTables. loadCatalog does not check
// these names; a wrong one throws from definition() during the reset, which then rolls back.
const char* const kPartnerOrder[] = {"jxc_kcsp", "jxc_ghsxx", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype"};

// Base names of the resources under :/schema/. Their order does not decide the order of tables in
// a database, which comes from the lists above, but a table may be defined in one of them only.
const char* const kDefinitionFiles[] = {"administration", "masterdata", "documents",    "stock",      "finance",
                                        "till",           "members",    "assemblydesk", "accountsets"};

// Reached through the ZT calls and not through the shop connection. definition() refuses this
// name, so no shop reset can drop or make it.
const char* const kAccountSetTable = "jxc_xtzt";

// A seed value: a literal, or a named value filled in when the seeds are written.
struct SeedValue {
    // An invalid QVariant stands for SQL null. Used only while placeholder is empty.
    QVariant literal;
    // The name after '@', such as admin_password; SeedContext turns it into a value when the row
    // is written.
    QString placeholder;
};

// What is needed to make one table or to compare an existing one with it. columns and columnSql
// run in step: planUpgrade finds a missing column in the first and takes its SQL from the second
// at the same index.
struct TableDef {
    QString name;
    QStringList columns;    // without id
    QStringList columnSql;  // "name TYPE", in the order of columns
    QString createSql;
    QStringList indexSql;
    // Indexes an older version made and this one no longer keeps: dropped from a file connected.
    QStringList droppedIndexSql;
    // One "?" for each seed column, shared by all seedRows, so each row must be as wide as the
    // seed line. Stays empty for a table without seeds.
    QString insertSql;
    QVector<QVector<SeedValue>> seedRows;
};

// The keys are lower case: loadCatalog accepts only names that match its lower-case lists. That is
// why lookups by a caller's name lower it first.
struct Catalog {
    QHash<QString, TableDef> tables;
    QStringList allOrder;
    QStringList businessOrder;
};

// Never returning lets columnType end with a call to this instead of a return.
[[noreturn]] void definitionError(const QString& file, int line, const QString& what) {
    throw DbError(QStringLiteral("schema definition %1:%2: %3").arg(file).arg(line).arg(what));
}

// Empty text fails too, which is what refuses "varchar()" for its missing width and "(5)" for its
// missing type name.
bool allOf(QStringView text, bool (*ok)(char16_t)) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!ok(c.unicode())) return false;
    return true;
}
bool isLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isNameChar(char16_t c) { return isLower(c) || isDigit(c) || c == u'_'; }

// "name type" or "name type not null", the type lower-case letters with a width in brackets or
// none; false for any other line. Read by hand: every program start reads the definitions.
bool splitColumnLine(const QString& line, QString* name, QString* type, bool* notNull) {
    // Runs of blanks and tabs become one space, so columns may be lined up freely. With two or
    // four words none is empty, so n.at(0) below is in range.
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    if (words.size() != 2 && words.size() != 4) return false;
    if (words.size() == 4 && (words.at(2) != QLatin1String("not") || words.at(3) != QLatin1String("null")))
        return false;
    const QString& n = words.at(0);
    if (!isLower(n.at(0).unicode()) || !allOf(n, &isNameChar)) return false;
    const QString& t = words.at(1);
    // For "varchar(50)" the bracket is at 7 and the size is 11: left(7) is the type name, and
    // mid(8, 2) is the width "50".
    const qsizetype open = t.indexOf(QLatin1Char('('));
    if (open < 0) {
        if (!allOf(t, &isLower)) return false;
    } else if (!allOf(QStringView(t).left(open), &isLower) || !t.endsWith(QLatin1Char(')')) ||
               !allOf(QStringView(t).mid(open + 1, t.size() - open - 2), &isDigit)) {
        return false;
    }
    *name = n;
    *type = t;
    *notNull = words.size() == 4;
    return true;
}

// Text types compare without regard to ASCII case through NOCASE. "varchar(50)" with not null
// becomes "VARCHAR(50) COLLATE NOCASE NOT NULL"; SQLite keeps the width as a note and does not cut
// longer text. A "varchar" without brackets is let through by splitColumnLine but ends here as an
// unknown type.
QString columnType(const QString& type, bool notNull, const QString& file, int line) {
    const QString nn = notNull ? QStringLiteral(" NOT NULL") : QString();
    static const QString varchar = QStringLiteral("varchar(");
    if (type.startsWith(varchar))
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE")
                   .arg(type.mid(varchar.size(), type.size() - varchar.size() - 1)) +
               nn;
    // SQLite has no date type of its own, so a datetime is kept and compared as text.
    if (type == QLatin1String("text") || type == QLatin1String("datetime"))
        return QStringLiteral("TEXT COLLATE NOCASE") + nn;
    if (type == QLatin1String("money")) return QStringLiteral("NUMERIC") + nn;
    if (type == QLatin1String("int") || type == QLatin1String("integer")) return QStringLiteral("INTEGER") + nn;
    // A yes/no value is never null: a null written to it becomes 0.
    if (type == QLatin1String("bit")) return QStringLiteral("BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0");
    definitionError(file, line, QStringLiteral("unknown type ") + type);
}

// Splits "a, 'x, y', 3" into SQL literal values.
QVector<SeedValue> parseValues(const QString& text, const QString& file, int line) {
    // `i` walks the text once: a value, then either the end or a comma. "1, 'x, y', null" gives
    // the integer 1, the text "x, y" with its comma kept, and SQL null.
    QVector<SeedValue> values;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace()) ++i;
    };
    while (true) {
        skipBlanks();
        // Reached by an empty list and also by a trailing comma, since each comma promises another
        // value.
        if (i >= n) definitionError(file, line, QStringLiteral("value expected"));
        SeedValue v;
        if (text.at(i) == QLatin1Char('\'')) {
            // Not a null string: a null one would be bound as SQL null instead of ''.
            QString s = QStringLiteral("");
            ++i;
            while (true) {
                if (i >= n) definitionError(file, line, QStringLiteral("unterminated text"));
                if (text.at(i) == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one inside the text, so 'it''s' is read as
                    // it's. A single quote ends the text.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += text.at(i++);
            }
            v.literal = s;
        } else {
            const int start = i;
            while (i < n && text.at(i) != QLatin1Char(',') && !text.at(i).isSpace()) ++i;
            // An unquoted value ends at a comma or a blank, so "1 2" is not one value: it fails
            // below where a comma is expected.
            const QString token = text.mid(start, i - start);
            bool ok = false;
            if (token.startsWith(QLatin1Char('@'))) {
                // Only the name is kept. No password is hashed while the definitions are parsed,
                // which happens even when no seed is going to be written.
                v.placeholder = token.mid(1);
            } else if (token.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                v.literal = QVariant();
            } else if (const qlonglong whole = token.toLongLong(&ok); ok) {
                // Whole numbers are tried before decimals, so 5 is bound as an integer and 0.5 as
                // a double. A whole number too large for qlonglong falls through to double.
                v.literal = whole;
            } else if (const double d = token.toDouble(&ok); ok) {
                v.literal = d;
            } else {
                definitionError(file, line, QStringLiteral("bad value ") + token);
            }
        }
        values << v;
        skipBlanks();
        if (i >= n) break;
        if (text.at(i) != QLatin1Char(',')) definitionError(file, line, QStringLiteral("',' expected"));
        ++i;
    }
    return values;
}

// Empty pieces are kept: "a,,b" gives an empty name in the middle, which the callers refuse as an
// unknown column.
QStringList splitNames(const QString& text) {
    QStringList names;
    for (const QString& part : text.split(QLatin1Char(','))) names << part.trimmed();
    return names;
}

// Reads one definition file line by line. A "table" line opens a block; column lines, index lines
// and then a "seed" line with its rows follow until the next "table" line or the end. Columns must
// stand before the index and seed lines that name them. Blank lines and lines starting with '#'
// are skipped. Any other line that does not fit throws with its number.
void parseFile(const QString& base, Catalog& catalog) {
    const QString path = QStringLiteral(":/schema/") + base + QStringLiteral(".def");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("schema definition missing: ") + path);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));

    // The open block's entry in the catalog's hash; null before the first "table" line.
    TableDef* table = nullptr;
    QStringList columnSql;
    // Doubles as the reader's state: once it is filled, lines without a keyword are rows of values
    // and no longer columns.
    QStringList seedColumns;
    // Finishes the open block once its columns are all known. It adds the id column itself, which
    // is why a definition may not name one. With no block open it does nothing.
    auto close = [&] {
        if (!table) return;
        table->createSql = QStringLiteral("create table ") + table->name +
                           QStringLiteral(" (id INTEGER PRIMARY KEY AUTOINCREMENT, ") +
                           columnSql.join(QStringLiteral(", ")) + QStringLiteral(")");
        if (!seedColumns.isEmpty()) {
            QStringList marks;
            // Seed columns a and b in table t give "insert into t (a, b) values (?, ?)".
            for (int i = 0; i < seedColumns.size(); ++i) marks << QStringLiteral("?");
            table->insertSql = QStringLiteral("insert into ") + table->name + QStringLiteral(" (") +
                               seedColumns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                               marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        // All three are cleared together: seed columns left over would make the next table's
        // column lines be read as rows of values.
        table = nullptr;
        columnSql.clear();
        seedColumns.clear();
    };

    for (int ln = 0; ln < lines.size(); ++ln) {
        const int lineNo = ln + 1;
        // Trimming also takes the carriage return of a file with Windows line ends.
        const QString line = lines.at(ln).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1String("table "))) {
            // The earlier block has to be closed before the new entry is added, as an insertion
            // may move the hash's values and leave `table` pointing nowhere.
            close();
            const QString name = line.mid(6).trimmed();
            if (catalog.tables.contains(name)) definitionError(base, lineNo, QStringLiteral("duplicate table ") + name);
            table = &catalog.tables[name];
            table->name = name;
            continue;
        }
        if (!table) definitionError(base, lineNo, QStringLiteral("line outside a table"));
        // A "dropped index" line lists the columns the old index had, so that the same naming rule
        // yields the name to drop. It always gets the plain prefix ix_.
        const bool dropped = line.startsWith(QLatin1String("dropped index "));
        if (dropped || line.startsWith(QLatin1String("index ")) || line.startsWith(QLatin1String("unique "))) {
            // The offsets 14, 7 and 6 below are the lengths of the three keywords with their
            // blank.
            const bool unique = line.startsWith(QLatin1String("unique "));
            // A column may be kept going down ("g_xspl desc"), for a list ordered down by it, and the
            // row's id may follow the columns of an order that ends with it.
            const QStringList cols = splitNames(line.mid(dropped ? 14 : unique ? 7 : 6));
            QStringList nameParts;
            for (const QString& c : cols) {
                const QStringList words = c.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const bool down = words.size() == 2 && words.at(1) == QLatin1String("desc");
                const bool known = !words.isEmpty() &&
                                   (table->columns.contains(words.first()) || words.first() == QLatin1String("id"));
                if (!known || (words.size() > 1 && !down))
                    definitionError(base, lineNo, QStringLiteral("unknown column ") + c);
                nameParts << words.join(QLatin1Char('_'));
            }
            // In a table t, "index g_xspl desc, id" is named ix_t_g_xspl_desc_id. planUpgrade
            // recognises indexes by name alone, so a change to this rule would make it take the
            // plain indexes of existing files for missing ones.
            const QString indexName = (unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + table->name +
                                      QLatin1Char('_') + nameParts.join(QLatin1Char('_'));
            if (dropped) {
                table->droppedIndexSql << QStringLiteral("drop index if exists ") + indexName;
                continue;
            }
            // planUpgrade tells plain indexes from unique ones by the opening words "create index
            // ", so the two wordings must stay apart.
            table->indexSql << (unique ? QStringLiteral("create unique index ") : QStringLiteral("create index ")) +
                                   indexName + QStringLiteral(" on ") + table->name + QStringLiteral(" (") +
                                   cols.join(QStringLiteral(", ")) + QStringLiteral(")");
            continue;
        }
        if (line.startsWith(QLatin1String("seed "))) {
            seedColumns = splitNames(line.mid(5));
            for (const QString& c : seedColumns)
                if (!table->columns.contains(c)) definitionError(base, lineNo, QStringLiteral("unknown column ") + c);
            continue;
        }
        // Tested before the column syntax, so a column line placed after the seed line is taken
        // for a row and not added to the table.
        if (!seedColumns.isEmpty()) {
            const QVector<SeedValue> row = parseValues(line, base, lineNo);
            if (row.size() != seedColumns.size())
                definitionError(base, lineNo,
                                QStringLiteral("%1 values for %2 columns").arg(row.size()).arg(seedColumns.size()));
            table->seedRows << row;
            continue;
        }
        QString col, type;
        bool notNull = false;
        if (!splitColumnLine(line, &col, &type, &notNull))
            definitionError(base, lineNo, QStringLiteral("bad column: ") + line);
        // A second id is refused as well, since close() puts one in front.
        if (table->columns.contains(col) || col == QLatin1String("id"))
            definitionError(base, lineNo, QStringLiteral("duplicate column ") + col);
        table->columns << col;
        // The same text serves twice: joined into the create statement, and kept singly for "alter
        // table ... add column".
        columnSql << col + QLatin1Char(' ') + columnType(type, notNull, base, lineNo);
        table->columnSql << columnSql.last();
    }
    // The last table has no "table" line after it to close it.
    close();
}

// Parses the definitions and holds them against the lists, so that a table left out of either side
// stops the first use of the schema and does not surface later as a table that a reset forgets.
Catalog loadCatalog() {
    // Must come before the first parseFile, which opens its file from these resources.
    initSchemaResources();
    Catalog c;
    for (const char* file : kDefinitionFiles) parseFile(QString::fromLatin1(file), c);
    for (const char* n : kResetAllOrder) c.allOrder << QString::fromLatin1(n);
    for (const char* n : kBusinessOrder) c.businessOrder << QString::fromLatin1(n);
    // Every shop table has a definition and every definition is reached by the full reset.
    for (const QString& n : c.allOrder)
        if (!c.tables.contains(n)) throw DbError(QStringLiteral("schema: no definition for ") + n);
    for (const QString& n : c.businessOrder)
        if (!c.allOrder.contains(n)) throw DbError(QStringLiteral("schema: not a shop table ") + n);
    for (auto it = c.tables.cbegin(); it != c.tables.cend(); ++it)
        if (it.key() != QLatin1String(kAccountSetTable) && !c.allOrder.contains(it.key()))
            throw DbError(QStringLiteral("schema: table not in the full reset ") + it.key());
    return c;
}

// Parsed on first use and kept for the life of the program. If loadCatalog throws, the static
// stays unset and the next call parses again.
const Catalog& catalog() {
    static const Catalog c = loadCatalog();
    return c;
}

// Values filled into seed rows; each hash is made at most once per reset.
class SeedContext {
public:
    // A name not known here throws only when its row is written, inside the caller's transaction;
    // parsing the definitions does not notice it.
    QVariant value(const QString& name) {
        if (name == QLatin1String("admin_password")) {
            if (!adminHash_) adminHash_ = hashPassword(adminInitialPassword());
            return *adminHash_;
        }
        if (name == QLatin1String("account_set_password")) {
            if (!accountSetHash_) accountSetHash_ = hashPassword(accountSetPassword());
            return *accountSetHash_;
        }
        if (name == QLatin1String("default_db_file")) return QString::fromLatin1(Db::kDefaultDbFile);
        throw DbError(QStringLiteral("schema: unknown seed value @") + name);
    }

private:
    // Unset until a seed row first asks for it, and then reused while this context lives.
    std::optional<QString> adminHash_;
    std::optional<QString> accountSetHash_;
};

using Exec = std::function<void(const QString&, const SqlParams&)>;

// Drops the table with its rows, then makes it, its indexes and its seed rows. `exec` decides
// which database is written. Callers hold a transaction open around it; without one, a failure
// after the drop would lose the table.
void recreate(const TableDef& t, SeedContext& ctx, const Exec& exec) {
    // SQLite drops a table's indexes and triggers with it, so the index names are free again
    // below.
    exec(QStringLiteral("drop table if exists ") + t.name, {});
    exec(t.createSql, {});
    for (const QString& sql : t.indexSql) exec(sql, {});
    for (const QVector<SeedValue>& row : t.seedRows) {
        QVariantList values;
        values.reserve(row.size());
        for (const SeedValue& v : row) values << (v.placeholder.isEmpty() ? v.literal : ctx.value(v.placeholder));
        exec(t.insertSql, SqlParams(values));
    }
}

void runMain(const QString& sql, const SqlParams& params) { execSQL(sql, params); }

// The gate for remaking shop tables by name, in any letter case. It throws for an unknown name and
// for the account set table, although the catalog holds the latter.
const TableDef& definition(const QString& name) {
    const auto& tables = catalog().tables;
    const auto it = tables.constFind(name.toLower());
    if (it == tables.cend() || it.key() == QLatin1String(kAccountSetTable))
        throw DbError(QStringLiteral("不是系统的数据表：") + name);
    return it.value();
}

// The stock sums go with jxc_kcsp and the goods' searched text with jxc_goods, whose drop takes
// their triggers; they are made after every table, so that a new file's tables lie as they always have.
void recreateKeptTablesWith(const QStringList& names) {
    if (names.contains(QLatin1String("jxc_kcsp"), Qt::CaseInsensitive))
        stocksums::recreate([](const QString& sql) { execSQL(sql); });
    if (names.contains(QLatin1String("jxc_goods"), Qt::CaseInsensitive))
        goodssearch::recreate([](const QString& sql) { execSQL(sql); });
}

// Needs the caller's transaction. The shared context lets several calls in one reset use the same
// password hashes.
void recreateAll(const QStringList& names, SeedContext& ctx) {
    for (const QString& n : names) recreate(definition(n), ctx, runMain);
    recreateKeptTablesWith(names);
}

}  // namespace

// Tables, seeds and the two file marks are committed together, so the version is not set on a file
// whose tables were not all made.
void createSchema() {
    Transaction tx;
    SeedContext ctx;
    recreateAll(catalog().allOrder, ctx);
    execSQL(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    execSQL(QStringLiteral("PRAGMA application_id = %1").arg(Db::kApplicationId));
    tx.commit();
}

namespace {

// Version 1 files may already hold the cost marks and move counts, written by a version that kept them
// but did not raise the file's version, and then by one that did not keep them: such marks may name a
// receipt that no longer set the cost, and such counts miss moves. They are cleared, so that a deletion
// judges those rows as rows from before the marks were kept (the cost by its value, the row kept).
void clearMarksOfVersion1(bool marksPresent) {
    // marksPresent was found before the upgrade added columns. If kc_cbly was missing then, it has
    // only just been added and holds nothing to clear.
    if (!marksPresent) return;
    execSQL(QStringLiteral(
        "update jxc_kcsp set kc_cbly=null,kc_ydcs=null where kc_cbly is not null or kc_ydcs is not null"));
    execSQL(QStringLiteral("update jxc_goods set g_pjly=null where g_pjly is not null"));
}

}  // namespace

namespace {

// What an upgrade of the connected database changes, found by reading only.
struct UpgradePlan {
    int version = 0;
    bool marksPresent = false;
    // Carried out but not counted as steps of progress.
    QStringList drops;    // indexes an older version made that are there
    QStringList lacking;  // statements adding what the file lacks, each a step
    bool sums = false;    // the kept stock sums to make
    bool search = false;  // the goods' searched text to make
    bool raise = false;
    bool clearMarks = false;
    // clearMarks is left out because it is set only together with raise.
    bool any() const { return !drops.isEmpty() || !lacking.isEmpty() || sums || search || raise; }
};

// Compares the connected file with the catalog and changes nothing. Names from the file are
// lowered in SQL, since the catalog's table and column names are lower case. On a file that is up
// to date all lists stay empty and the flags tested by any() stay false.
UpgradePlan planUpgrade() {
    UpgradePlan p;
    // A file whose version was never set reads as 0 and counts as older than 2.
    p.version = getFieldValue(QStringLiteral("pragma user_version")).toInt();
    // The columns of every shop table in one statement: a start reads them all, and a statement per
    // table cost it more than the reading. Only tables of ours: another tool's view or virtual table
    // may not open here.
    const Rows columnRows = openSelect(QStringLiteral(
        "select lower(m.name), lower(c.name) from sqlite_master m, pragma_table_info(m.name) c "
        "where m.type='table' and m.name like 'jxc\\_%' escape '\\' and m.sql not like 'create virtual%'"));
    // The query gives one row per column, gathered here by table. The escaped underscore in its
    // pattern matches only itself; a bare one would match any character.
    QHash<QString, QSet<QString>> columnsOf;
    for (int i = 0; i < columnRows.count(); ++i) columnsOf[columnRows.text(i, 0)].insert(columnRows.text(i, 1));
    p.marksPresent = p.version < 2 && columnsOf.value(QStringLiteral("jxc_kcsp")).contains(QStringLiteral("kc_cbly"));
    for (const char* added : kAddedLater) {
        const QString name = QString::fromLatin1(added);
        if (!columnsOf.contains(name)) {
            const TableDef& t = catalog().tables.value(name);
            // The table starts empty on an older file, as no seed rows are planned, so even a
            // unique index cannot clash. The loop below skips it because columnsOf does not hold
            // it, and its indexes are not planned twice.
            p.lacking << t.createSql << t.indexSql;
        }
    }
    const Rows indexRows = openSelect(QStringLiteral("select lower(name) from sqlite_master where type='index'"));
    QSet<QString> indexes;
    for (int i = 0; i < indexRows.count(); ++i) indexes.insert(indexRows.text(i, 0));
    for (const QString& name : catalog().allOrder) {
        const TableDef& t = catalog().tables.value(name);
        const auto have = columnsOf.constFind(name);
        if (have == columnsOf.cend()) continue;  // any other missing table is not ours to make here
        const QSet<QString>& present = *have;
        // Columns are planned before this table's indexes, because a new index may name a new
        // column. A column added to a definition later should not be "not null" unless it is a
        // bit: SQLite refuses to add such a column without a default to a table holding rows.
        for (int i = 0; i < t.columns.size(); ++i)
            if (!present.contains(t.columns.at(i)))
                p.lacking << QStringLiteral("alter table ") + name + QStringLiteral(" add column ") + t.columnSql.at(i);
        // The index name is the last word of "drop index if exists ix_t_a". Only indexes still
        // there are planned; otherwise each start would find an upgrade to do.
        for (const QString& sql : t.droppedIndexSql)
            if (indexes.contains(sql.section(QLatin1Char(' '), -1).toLower())) p.drops << sql;
        // Plain indexes added later too; a unique one could fail on the rows an older file holds.
        static const QString plain = QStringLiteral("create index ");
        for (const QString& sql : t.indexSql) {
            if (!sql.startsWith(plain)) continue;
            // From "create index ix_t_a on t (a)" this leaves "ix_t_a on t (a)", whose first word
            // is the name to look for.
            const QString rest = sql.mid(plain.size());
            if (!indexes.contains(rest.section(QLatin1Char(' '), 0, 0).toLower()))
                p.lacking << plain + QStringLiteral("if not exists ") + rest;
        }
    }
    p.sums = !stocksums::inPlace();
    p.search = !goodssearch::inPlace();
    p.raise = p.version < kSchemaVersion;
    p.clearMarks = p.raise && p.version < 2 && p.marksPresent;
    return p;
}

}  // namespace

// Makes the whole plan and throws it away; addMissingColumns reads the file afresh.
bool upgradeNeeded() { return planUpgrade().any(); }

void addMissingColumns() {
    // What this file lacks is found first, so that the upgrade can say how far it has gone.
    const UpgradePlan p = planUpgrade();
    // An up-to-date file says nothing and changes nothing.
    if (!p.any()) return;
    // Must equal the number of upgradeStepDone calls below. Three lacking statements and a version
    // to raise, with no marks to clear, make 3 + 1 + 0 + 1 = 5 steps.
    Db::upgradeStepsAhead(int(p.lacking.size()) + 1 + (p.clearMarks ? 1 : 0) + (p.raise ? 1 : 0));
    for (const QString& sql : p.drops) execSQL(sql);
    for (const QString& sql : p.lacking) {
        execSQL(sql);
        Db::upgradeStepDone();
    }
    // Both run whatever p.sums and p.search say, after the missing columns are in, and count as
    // one step together.
    stocksums::ensure();
    goodssearch::ensure();
    Db::upgradeStepDone();
    if (p.raise) {
        // Clearing comes before the version is raised: it is planned only for a version below 2,
        // so marks still uncleared once the number went up would stay for good.
        if (p.clearMarks) {
            clearMarksOfVersion1(p.marksPresent);
            Db::upgradeStepDone();
        }
        execSQL(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        Db::upgradeStepDone();
    }
}

// Has to run before a database is connected if that database is to be created or upgraded by the
// functions here.
void installSchemaCreator() {
    Db::setSchemaCreator(&createSchema);
    Db::setSchemaUpgrader(&addMissingColumns);
    Db::setUpgradeNeed(&upgradeNeeded);
}

// In reset order and without the account set table.
QStringList allTableNames() { return catalog().allOrder; }

QStringList businessTableNames() { return catalog().businessOrder; }

// Ignores letter case; false for the account set table.
bool isSchemaTable(const QString& name) { return catalog().allOrder.contains(name.toLower()); }

QStringList tablesAddedLater() {
    QStringList names;
    for (const char* n : kAddedLater) names << QString::fromLatin1(n);
    return names;
}

// Unlike definition(), this also answers for the account set table, and an unknown name gives an
// empty list instead of an exception. id comes first, as in the table itself.
QStringList tableColumns(const QString& name) {
    const auto& tables = catalog().tables;
    const auto it = tables.constFind(name.toLower());
    if (it == tables.cend()) return {};
    return QStringList{QStringLiteral("id")} + it->columns;
}

// Remakes a single table, so rows it held are lost and its seeds are written again. The name is
// checked before the transaction opens.
void createTable(const QString& name) {
    const TableDef& t = definition(name);
    SeedContext ctx;
    Transaction tx;
    recreate(t, ctx, runMain);
    // For jxc_kcsp or jxc_goods the triggers went with the drop and must be made again; for other
    // names this does nothing.
    recreateKeptTablesWith({t.name});
    tx.commit();
}

// Drops and seeds the same tables as createSchema but leaves the file's version and application id
// as they are.
void resetAllTables() {
    Transaction tx;
    SeedContext ctx;
    recreateAll(catalog().allOrder, ctx);
    tx.commit();
}

// The stock sums and the searched text stay untouched, since neither jxc_kcsp nor jxc_goods is in
// this list.
void resetBusinessTables() {
    Transaction tx;
    SeedContext ctx;
    recreateAll(catalog().businessOrder, ctx);
    tx.commit();
}

// Both groups and the update of the goods are one transaction, so stock rows cannot vanish while
// the goods still show their totals. The goods themselves are kept.
void resetPartnerAndBusinessTables() {
    Transaction tx;
    SeedContext ctx;
    recreateAll(catalog().businessOrder, ctx);
    QStringList partner;
    for (const char* n : kPartnerOrder) partner << QString::fromLatin1(n);
    // This list holds jxc_kcsp, so the stock sums are remade here and not by the call above.
    recreateAll(partner, ctx);
    // The stock rows are gone, so the goods' totals go with them.
    execSQL(QStringLiteral("update jxc_goods set g_kc=0"));
    tx.commit();
}

// Makes the account set table with its seeds if its database has none, and leaves an existing one
// alone.
void ensureAccountSetTable() {
    const auto present = [] {
        return !getFieldValueZT(QStringLiteral("select name from sqlite_master where type='table' and name=?"),
                                {QString::fromLatin1(kAccountSetTable)})
                    .isEmpty();
    };
    if (present()) return;
    // loadCatalog does not check that this table is defined, so its definition has to stay in one
    // of the definition files.
    const TableDef& t = *catalog().tables.constFind(QString::fromLatin1(kAccountSetTable));
    SeedContext ctx;
    ZtTransaction tx;
    // Asked again under the write lock: another program starting now may have made it.
    if (present()) return;
    // recreate begins with a drop. Without the second check above, it would wipe the rows of a
    // table another program had just made.
    recreate(t, ctx, [](const QString& sql, const SqlParams& p) { execSQLZT(sql, p); });
    tx.commit();
}

}  // namespace jxc
