/*
 * Reads and clears one scratch table shared by all operators, kept apart by a_name in every
 * statement. A picker's rows are listed, removed singly, then copied and cleared together; staged
 * import rows are only read here.
 */
#include "engine/documents/ScratchLines.h"

#include <QRegularExpression>
#include <stdexcept>

namespace jxc {

// A dot is refused too, so an alias such as "a." must be added after the check.
void requireColumnName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch()) throw std::invalid_argument("not a column name: " + name.toStdString());
}

// The inner join hides a scratch row whose goods no longer exists, though clearing still deletes
// it. A price of 100 at rate 0.9 gives g_sj 90.
Rows pickedGoods(const QString& operatorName) {
    return openSelect(QStringLiteral("select b.g_name,b.dw_name,b.gg_name,b.color_name,a.*,a.ts_dj*a.ts_dzl as g_sj "
                                     "from jxc_tempspxf a,jxc_goods b where a.g_sn=b.g_sn and a.a_name=? "
                                     "order by a.id desc"),
                      {operatorName});
}

void clearPickedGoods(const QString& operatorName) {
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
}

bool removePickedGoods(qint64 id, const QString& operatorName) {
    return execSQL(QStringLiteral("delete from jxc_tempspxf where id=? and a_name=?"), {id, operatorName}) > 0;
}

void confirmPickedGoods(const QString& operatorName, const std::function<void()>& copy) {
    Transaction tx;
    // Runs before the clear, which deletes the rows it hands over; a throw skips both clear and
    // commit.
    copy();
    clearPickedGoods(operatorName);
    tx.commit();
}

Rows stagedImportRows(const QString& operatorName, const QString& statusField, bool textStatus) {
    requireColumnName(statusField);
    const QString field = QStringLiteral("a.") + statusField;
    // The status compared as it is stored: a number, or its text.
    const QVariant ok = textStatus ? QVariant(QStringLiteral("0")) : QVariant(0);
    const QVariant differs = textStatus ? QVariant(QStringLiteral("1")) : QVariant(1);
    // Status 0 gives ✔, 1 gives ! and anything else, null included, ✘. The left join keeps lines
    // whose goods code matches nothing.
    return openSelect(QStringLiteral("select case when ") + field + QStringLiteral("=? then '✔' when ") + field +
                          QStringLiteral("=? then '!' else '✘' end as mark,a.*,b.g_name,b.dw_name,b.gg_name,"
                                         "b.color_name from jxc_tempspxf a left join jxc_goods b on a.g_sn=b.g_sn "
                                         "where a.a_name=? order by a.id"),
                      {ok, differs, operatorName});
}

}  // namespace jxc
