#include "datalayer/GoodsSearch.h"

#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"

#include <QStringList>

#include <sqlite3.h>

namespace jxc::goodssearch {

namespace {

void fold(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const void* text = sqlite3_value_text16(values[0]);
    const int bytes = sqlite3_value_bytes16(values[0]);
    const QString folded = foldForSearch(
        QString::fromRawData(static_cast<const QChar*>(text), qsizetype(bytes) / qsizetype(sizeof(QChar))));
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
}

// The searched text of the goods row `row` ("new", or "" inside a select from jxc_goods): one field
// a line, so that a search never spans two fields, as in a list's own filter.
QString searchedText(const QString& row) {
    const QString p = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return QStringLiteral(
               "jxc_fold(coalesce(%1g_sn,'')||char(10)||coalesce(%1g_name,'')||char(10)||"
               "coalesce(%1g_jm,''))")
        .arg(p);
}

const QStringList kTriggers{QStringLiteral("goods_search_insert"), QStringLiteral("goods_search_update"),
                            QStringLiteral("goods_search_delete")};

// The trigram index finds a run of three characters or more; a shorter search, or one holding a
// character glob reads as a wildcard, is looked for in the text itself.
bool servedByIndex(const QString& folded) {
    if (folded.contains(QLatin1Char('*')) || folded.contains(QLatin1Char('?')) || folded.contains(QLatin1Char('[')))
        return false;
    return folded.toUcs4().size() >= 3;
}

// A search whose characters are ASCII or have no case finds with SQLite's like (which folds ASCII
// letters only) what the folded text finds: the goods' own columns' indexes serve it faster than
// reading every folded text.
bool likeFindsTheSame(const QString& search) {
    for (const QChar c : search)
        if (c.unicode() >= 0x80 && (c.isLetter() && (c.isLower() || c.isUpper() || c.isTitleCase()))) return false;
    return true;
}

}  // namespace

void installFold(sqlite3* db) {
    sqlite3_create_function_v2(db, "jxc_fold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &fold, nullptr, nullptr, nullptr);
}

void recreate(const std::function<void(const QString&)>& exec) {
    exec(QStringLiteral("drop table if exists goods_search"));
    // Case kept: the text is folded already, and glob compares it exactly.
    exec(QStringLiteral(
        "create virtual table goods_search using fts5(t, tokenize='trigram case_sensitive 1', columnsize=0)"));
    for (const QString& t : kTriggers) exec(QStringLiteral("drop trigger if exists ") + t);
    exec(QStringLiteral("create trigger goods_search_insert after insert on jxc_goods begin "
                        "insert into goods_search(rowid,t) values(new.id,") +
         searchedText(QStringLiteral("new")) + QStringLiteral("); end"));
    exec(QStringLiteral("create trigger goods_search_update after update of id,g_sn,g_name,g_jm on jxc_goods begin "
                        "delete from goods_search where rowid=old.id; "
                        "insert into goods_search(rowid,t) values(new.id,") +
         searchedText(QStringLiteral("new")) + QStringLiteral("); end"));
    exec(
        QStringLiteral("create trigger goods_search_delete after delete on jxc_goods begin "
                       "delete from goods_search where rowid=old.id; end"));
    exec(QStringLiteral("insert into goods_search(rowid,t) select id,") + searchedText(QString()) +
         QStringLiteral(" from jxc_goods"));
}

bool inPlace() {
    if (!tableExists(QStringLiteral("jxc_goods"))) return true;
    const QString have = getFieldValue(
        QStringLiteral("select count(*) from sqlite_master where (type='table' and name='goods_search') or "
                       "(type='trigger' and tbl_name='jxc_goods' and name in (?,?,?))"),
        {kTriggers[0], kTriggers[1], kTriggers[2]});
    return have.toInt() == 1 + kTriggers.size();
}

void ensure() {
    if (!inPlace()) recreate([](const QString& sql) { execSQL(sql); });
}

QString condition(const QString& goods, const QString& search, QVariantList* params) {
    const QString folded = foldForSearch(search);
    const QString id = goods + QStringLiteral(".id");
    if (servedByIndex(folded)) {
        *params << QStringLiteral("*") + folded + QStringLiteral("*");
        return id + QStringLiteral(" in (select rowid from goods_search where t glob ?)");
    }
    if (likeFindsTheSame(search)) {
        QStringList any;
        for (const char* column : {".g_sn", ".g_name", ".g_jm"}) {
            any << goods + QLatin1String(column) + QStringLiteral(" like ? escape '\\'");
            *params << containsPattern(search);
        }
        return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    *params << folded;
    return id + QStringLiteral(" in (select rowid from goods_search where instr(t,?)>0)");
}

}  // namespace jxc::goodssearch
