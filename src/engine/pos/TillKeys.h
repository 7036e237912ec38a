#pragma once
// The till's keys: one virtual-key code per till function in jxc_gnb, F5 always pays. The window
// compares each key it sees with this table; the key settings assign keys through assignKey().

#include <QHash>
#include <QList>
#include <QString>

namespace jxc::till {

enum class Function {
    Pay,           // 付款
    Quantity,      // 数量: focus the quantity box
    Drawer,        // 钱箱: loaded and shown only
    Hold,          // 挂单
    Recall,        // 解挂
    Delete,        // 删除 the current line
    ClearAll,      // 全清
    LineQuantity,  // 已选商品数量: quantity panel
    Lock,          // 锁机
    Discount,      // 修改折扣: price and discount panel
    ShiftChange,   // 换班
    Member,        // 会员
};

// Every function in the order the key settings list them.
const QList<Function>& functions();
// Its gn_name ("付款").
QString functionName(Function f);

inline constexpr int kPayKey = 116;   // F5
inline constexpr int kHelpKey = 112;  // F1

// The code of each function; 0 (no key produces it) for a function without a row.
class KeyTable {
public:
    int code(Function f) const { return codes_.value(int(f), 0); }
    void set(Function f, int code) { codes_.insert(int(f), code); }
    // The functions whose key is `code`, in the order the till compares them.
    QList<Function> functionsOf(int code) const;

private:
    QHash<int, int> codes_;
};

// The stored key code of a key pressed (Qt::Key with its modifiers): F1..F12 112..123, the
// movement keys, and the punctuation keys with a caption; 0 for any other key.
int virtualKeyOf(int qtKey, bool keypad);

// Reads jxc_gnb in one statement.
KeyTable loadKeys();

// Caption of the key stored for the function ("F8"), "" without a row (getPosKeyName).
QString keyCaption(Function f);

// Stores `code` as the function's key. A key without a caption changes nothing and gives false;
// F5, F1 and a key another function (or this one) already has are refused with
// "该键已设置为 “…” 的快捷键，\r\n\r\n请选择其它键！". One transaction.
bool assignKey(Function f, int code);

}  // namespace jxc::till
