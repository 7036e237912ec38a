/*
 * Ties the till's functions to key codes: it turns Qt keys into the stored codes, loads the table
 * of assignments and changes single ones. One list of functions and names drives it all, giving
 * the order of display and comparison as well as the names that link a function to its database
 * row. A pressed key goes through virtualKeyOf and then KeyTable::functionsOf. Assigning a key
 * writes to the database only, so a table loaded earlier keeps its old codes until loadKeys runs
 * again.
 */
#include "engine/pos/TillKeys.h"

#include <QtCore/qnamespace.h>

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

namespace jxc::till {

namespace {
// The name is also the gn_name stored in jxc_gnb; with a changed text, the rows already stored
// would no longer be found.
struct Entry {
    Function f;
    const char* name;
};
// The order the key dispatch compares them in.
constexpr Entry kNames[] = {
    {Function::Pay, "付款"},         {Function::Quantity, "数量"},
    {Function::Drawer, "钱箱"},      {Function::Hold, "挂单"},
    {Function::Recall, "解挂"},      {Function::Delete, "删除"},
    {Function::ClearAll, "全清"},    {Function::LineQuantity, "已选商品数量"},
    {Function::Lock, "锁机"},        {Function::Discount, "修改折扣"},
    {Function::ShiftChange, "换班"}, {Function::Member, "会员"},
};
}  // namespace

const QList<Function>& functions() {
    static const QList<Function> all = [] {
        QList<Function> l;
        for (const Entry& e : kNames) l << e.f;
        return l;
    }();
    return all;
}

QString functionName(Function f) {
    // A function missing from kNames gets an empty name here, and loadKeys doesn't load a key for
    // it.
    for (const Entry& e : kNames)
        if (e.f == f) return QString::fromUtf8(e.name);
    return QString();
}

QList<Function> KeyTable::functionsOf(int code) const {
    QList<Function> out;
    // 0 stands both for a function without a key and for a key without a code. Without this test,
    // an unmapped key would match every function that has no key.
    if (code == 0) return out;
    for (const Entry& e : kNames)
        if (this->code(e.f) == code) out << e.f;
    return out;
}

int virtualKeyOf(int key, bool keypad) {
    // Qt numbers F1 to F12 consecutively, so F5 gives 112 + 4 = 116, which is kPayKey.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Semicolon:
            return 186;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Minus:
            // Minus and slash are the only keys here whose code depends on the keypad.
            return keypad ? 109 : 189;
        case Qt::Key_Slash:
            return keypad ? 111 : 191;
        case Qt::Key_QuoteLeft:
            return 192;
        case Qt::Key_BracketLeft:
            return 219;
        case Qt::Key_Backslash:
            return 220;
        case Qt::Key_BracketRight:
            return 221;
        case Qt::Key_Apostrophe:
            return 222;
        default:
            return 0;
    }
}

KeyTable loadKeys() {
    KeyTable t;
    const Rows rows = openSelect(QStringLiteral("select gn_name,gn_jz from jxc_gnb order by id"));
    for (const Entry& e : kNames) {
        const QString name = QString::fromUtf8(e.name);
        // If a name has several rows, the one with the lowest id counts. Without a row the code
        // stays 0, and a value that is no number becomes 0 too.
        for (int i = 0; i < rows.count(); ++i)
            if (rows.text(i, 0) == name) {
                t.set(e.f, rows.text(i, 1).toInt());
                break;
            }
    }
    return t;
}

QString keyCaption(Function f) { return getPosKeyName(functionName(f)); }

bool assignKey(Function f, int code) {
    Transaction tx;
    QString used =
        getFieldValue(QStringLiteral("select gn_name from jxc_gnb where gn_jz=? order by id limit 1"), {code});
    // The fixed keys override what the table says, so they are refused even if no row holds them,
    // and F5 is refused for the pay function as well.
    if (code == kPayKey) used = QStringLiteral("付款");
    if (code == kHelpKey) used = QStringLiteral("帮助");
    refuseIf(!used.isEmpty(), QStringLiteral("该键已设置为 “%1” 的快捷键，\r\n\r\n请选择其它键！").arg(used));
    // Leaves before anything has been written, so there is nothing to commit.
    if (getKeyName(code).isEmpty()) return false;
    const QString name = functionName(f);
    // No updated row means the function has none yet, so one is inserted. The two statements take
    // code and name in opposite order.
    if (execSQL(QStringLiteral("update jxc_gnb set gn_jz=? where gn_name=?"), {code, name}) == 0)
        execSQL(QStringLiteral("insert into jxc_gnb (gn_name,gn_jz) values (?,?)"), {name, code});
    tx.commit();
    return true;
}

}  // namespace jxc::till
