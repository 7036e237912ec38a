/*
 * Answers small questions with one-row queries and makes a few small writes on the database layer.
 * Values travel as bound parameters, while table, column and order texts, which cannot be bound,
 * are joined into the SQL after a check that throws DbError. The three rights tests end in
 * roleHasRight, and recordExists serves requireShownRow as well as outside callers. Single-row
 * lookups order by id before taking one row, so repeated calls on unchanged data pick the same
 * row.
 */
#include "datalayer/Lookups.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

#include <QRegularExpression>

namespace jxc {

namespace {

// Names that go into SQL text come from the code; refuse anything that is not a plain name.
const QString& checkedName(const QString& name) {
    // The dot is not admitted, so a qualified name such as "main.jxc_user" is refused, and so is
    // an empty name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch()) throw DbError(QStringLiteral("无效的名称：") + name);
    // Hands back the caller's own string by reference, so the result of checking a temporary must
    // be used or copied within the same expression.
    return name;
}

// The looser check for an order clause: spaces, commas and digits pass, so "ck_default desc,id
// desc" is accepted, while quotes, brackets, semicolons and dots throw. At least one character is
// required.
const QString& checkedOrder(const QString& order) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_ ,]+$"));
    if (!plain.match(order).hasMatch()) throw DbError(QStringLiteral("无效的排序：") + order);
    return order;
}

// First value of `first`; when that is empty, of `fallback`.
QString firstOr(const char* first, const char* fallback) {
    // The test is on the text, so a row found with an empty value leads to the fallback just as no
    // row does.
    const QString v = getFieldValue(QString::fromLatin1(first));
    return v.isEmpty() ? getFieldValue(QString::fromLatin1(fallback)) : v;
}

}  // namespace

bool roleHasRight(const QString& roleSn, const QString& column, int position) {
    // The column is joined into the SQL below, so this fixed list is what keeps other text out of
    // it. A new right group has to be added here before it can be asked for.
    static const QStringList rightColumns = {QStringLiteral("cggl"), QStringLiteral("xsgl"),
                                             QStringLiteral("kcgl"), QStringLiteral("tjgl"),
                                             QStringLiteral("rcgl"), QStringLiteral("qtcz")};
    if (!rightColumns.contains(column)) throw DbError(QStringLiteral("没有权限字段 ") + column);
    // Positions count from 1; without this test a 0 would index the string at -1.
    if (position < 1) return false;
    const QString rights = getFieldValue(
        QStringLiteral("select ") + column + QStringLiteral(" from jxc_role where r_sn=? order by id limit 1"), {roleSn});
    // The length test must come first, as it guards the index. With rights "1011", position 2
    // reads index 1, a "0", and answers false; position 5 is past the end and also false.
    return position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

bool hasRight(const QString& column, int position) { return roleHasRight(login().operatorRole, column, position); }

// Takes the role from jxc_admin instead of the login state, so the answer does not depend on who
// is logged in. The row test has to precede the read of the first cell.
bool operatorHasRight(const QString& operatorName, const QString& column, int position) {
    const Rows row =
        openSelect(QStringLiteral("select r_sn from jxc_admin where a_name=? order by id limit 1"), {operatorName});
    return !row.isEmpty() && roleHasRight(row.text(0, 0), column, position);
}

void writeLog(const QString& note) { writeLog(note, login().operatorName); }

void writeLog(const QString& note, const QString& operatorName) {
    // The note is bound, not joined in, so quotes in it cannot break the statement.
    execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
            {Clock::nowText(), operatorName, note});
}

// Tests the value and not the mere row: a matching row whose column is empty counts as absent.
// Callers should probe a column that is filled in every row, such as id.
bool recordExists(const QString& table, const QString& column, const QString& condition,
                  const SqlParams& params) {
    QString sql = QStringLiteral("select ") + checkedName(column) + QStringLiteral(" from ") + checkedName(table);
    // The condition is appended as it stands, so it brings its own "where", and it must not carry
    // a limit because one follows.
    if (!condition.isEmpty()) sql += QLatin1Char(' ') + condition;
    sql += QStringLiteral(" limit 1");
    return !getFieldValue(sql, params).isEmpty();
}

void requireShownRow(const QString& table, const QString& keyColumn, const QString& key, ShownRow shown,
                     const QString& gone) {
    // Asks whether an id was given at all, not whether it is nonzero: an id of 0 goes on to the
    // query.
    if (!shown) return;
    // Id and key must match in the same row. If row 7 with key "A01" was deleted and row 9 now
    // carries "A01", a list still showing 7 is refused.
    if (!recordExists(table, QStringLiteral("id"),
                      QStringLiteral("where id=? and ") + checkedName(keyColumn) + QStringLiteral("=?"), {*shown, key}))
        throw Refusal(gone);
}

void setOnlyDefault(const QString& table, const QString& flagColumn, const QString& keyColumn, const QString& key) {
    // Checked before the transaction opens, so a bad name throws with nothing written.
    const QString t = checkedName(table), flag = checkedName(flagColumn), k = checkedName(keyColumn);
    Transaction tx;
    // Clearing has to come before setting; the other way round it would wipe the new mark too.
    execSQL(QStringLiteral("update ") + t + QStringLiteral(" set ") + flag + QStringLiteral("=0 where ") + flag +
            QStringLiteral("<>0"));
    execSQL(QStringLiteral("update ") + t + QStringLiteral(" set ") + flag + QStringLiteral("=1 where ") + k +
                QStringLiteral("=?"),
            {key});
    tx.commit();
}

QString getDefaultUserSn() {
    return firstOr("select u_sn from jxc_user where u_name='' or u_name is null order by id limit 1",
                   "select u_sn from jxc_user order by id limit 1");
}

QString getDefaultUserName() {
    return firstOr("select u_name from jxc_user where u_name='' or u_name is null order by id limit 1",
                   "select u_name from jxc_user order by id limit 1");
}

// Both queries leave out forbidden suppliers, so a default mark on a forbidden one is ignored and
// the first active supplier is taken.
QString getDefaultGhsSn() {
    return firstOr("select ghs_sn from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1",
                   "select ghs_sn from jxc_ghsxx where ghs_forbid=0 order by id limit 1");
}

// Repeats the filter and order of getDefaultGhsSn, so that code and name come from the same row
// when it has both filled. Change the two together.
QString getDefaultGhsName() {
    return firstOr("select ghs_name from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1",
                   "select ghs_name from jxc_ghsxx where ghs_forbid=0 order by id limit 1");
}

QString getDefaultKhSn() {
    return firstOr("select kh_sn from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1",
                   "select kh_sn from jxc_khxx where kh_forbid=0 order by id limit 1");
}

QString getDefaultKhName() {
    return firstOr("select kh_name from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1",
                   "select kh_name from jxc_khxx where kh_forbid=0 order by id limit 1");
}

// Warehouses are not filtered by any forbidden flag here, unlike partners.
QString getDefaultCkName() {
    return firstOr("select ck_name from jxc_ckxx where ck_default<>0 order by id limit 1",
                   "select ck_name from jxc_ckxx order by id limit 1");
}

// "Latest" means the highest id, not the latest date.
QString getLastRetailPrice(const QString& goodsSn) {
    return getFieldValue(QStringLiteral("select ls_dj from jxc_lsxssp where g_sn=? order by id desc limit 1"),
                         {goodsSn});
}

QString getImportFieldId(const QString& caption, const QString& tableName) {
    // The bound values follow the placeholders, table name first, which is the reverse of the
    // parameter order.
    return getFieldValue(
        QStringLiteral("select i_fieldid from jxc_import where i_tablename=? and i_fieldname=? order by id limit 1"),
        {tableName, caption});
}

QString getPosKeyName(const QString& functionName) {
    const QString code =
        getFieldValue(QStringLiteral("select gn_jz from jxc_gnb where gn_name=? order by id limit 1"), {functionName});
    // A function without a key ends here, so getKeyName is not asked about key 0 for it.
    return code.isEmpty() ? QString() : getKeyName(code.toInt());
}

Rows openGhsList() { return openSelect(QString::fromLatin1(kGhsListSql)); }

Rows openKhList() { return openSelect(QString::fromLatin1(kKhListSql)); }

Rows openListRows(const QString& table, const QString& condition, const QString& order, const SqlParams& params) {
    QString sql = QStringLiteral("select * from ") + checkedName(table);
    if (!condition.isEmpty()) sql += QLatin1Char(' ') + condition;
    // An order is compulsory: an empty one makes checkedOrder throw instead of giving unsorted
    // rows.
    sql += QStringLiteral(" order by ") + checkedOrder(order);
    return openSelect(sql, params);
}

}  // namespace jxc
