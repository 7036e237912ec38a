#pragma once
// The salesperson desk's data (documents and vouchers a staff member handled, their lines and
// totals, the memo and the staff journal) and the reminder centre's (sales to collect, goods
// reminders, the stock alarm). Every change runs in one Transaction; every value is bound.

#include "datalayer/Db.h"

#include <QString>

namespace jxc {

// ---- salesperson desk ----------------------------------------------------------------------

// Purchase receipts and returns, supplier payments, sales, customer returns and customer receipts
// the staff member handled: djh, yfje, sfje, zflx (kind, or the voucher's payment method), u_name,
// ck_name, u_sn, dsort, in kind order. Amounts as stored (returns negative); a voucher shows what
// it adds to the due side (an opening balance) under yfje and what it pays under sfje.
Rows deskDocuments(const QString& staffSn);
// Lines of one document (g_sn, g_name, dw_name, dj, sl, zje); none for vouchers.
Rows deskLines(const QString& djh);

struct DeskTotals {
    double purchaseDue = 0;   // 采购金额: receipts, returns (negative) and supplier vouchers' due side
    double purchasePaid = 0;  // 我方已付
    double salesDue = 0;      // 销售金额: sales, customer returns (negative) and receipts' due side
    double salesPaid = 0;     // 客户已付
};
// The totals of the documents `deskDocuments` read.
DeskTotals deskTotals(const Rows& documents);

namespace journalText {
inline const QString kNoNote = QStringLiteral("日志内容必须填写！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除该日志信息吗！");
}  // namespace journalText
void saveStaffMemo(const QString& staffSn, const QString& memo);
// The staff member's journal (every column) by id, and one entry of it ("" texts when none).
Rows journalEntries(const QString& staffSn);
struct JournalEntry {
    QString date, note;
};
JournalEntry journalEntry(int id);
int addJournalEntry(const QString& staffSn, const QString& date, const QString& note);
void modifyJournalEntry(int id, const QString& date, const QString& note);
void deleteJournalEntry(int id);

// ---- reminder centre -----------------------------------------------------------------------

// Sales whose reminder date lies in [from, to] and that are not fully paid, of the customers whose
// code, name or short code contains `customer` (all when empty), newest first.
Rows receivablesDue(const QString& from, const QString& to, const QString& customer);
void setSaleReminderDate(int saleId, const QString& date);
// The sale `saleId` as its reminder dialog shows it: gl_djh, ls_xsrq, ls_yfje, ls_sfje, ls_yhje,
// ls_ckrq, kh_name; no row when there is none.
Rows saleToCollect(int saleId);

enum class ReminderKind { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };
namespace reminderText {
inline const QString kNoGoods = QStringLiteral("提醒商品必须填写！");
inline const QString kNoNote = QStringLiteral("提醒内容必须填写！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除该提醒信息吗！");
inline const QString kEverybody = QStringLiteral("全体人员");
inline const QString kAllWarehouses = QStringLiteral("所有仓库");
inline const QString kAllCustomers = QStringLiteral("全部客户");
}  // namespace reminderText

// The shown time of a reminder: the date, "程序启动时", "每周1,3,5" (empty without a day) or "每月05日".
// `weekdays` holds 1 (Monday) to 7; `day` is 1 to 31.
QString reminderTimeText(ReminderKind kind, const QString& date, const QList<int>& weekdays, int day);

struct ReminderFields {
    QString goodsSn;
    QString target = QStringLiteral("-1");  // "-1" everybody, else an operator's a_sn
    ReminderKind kind = ReminderKind::Once;
    QString time;                           // reminderTimeText()
    QString note;
};
int addReminder(ReminderFields fields);
// The goods reminder `id` (every column) with its goods' name; no row when there is none.
Rows reminderRecord(int id);
void modifyReminder(int id, ReminderFields fields);
void deleteReminder(int id);
// Goods reminders entered in [from, to] whose goods code, name, short code or text contains `text`.
Rows goodsReminders(const QString& from, const QString& to, const QString& text);
// Goods below their minimum stock: overall (warehouse "-1") or in one warehouse, lowest first.
Rows stockAlarm(const QString& warehouseSn, const QString& text);

bool reminderPopupOff();
void setReminderPopupOff(bool off);

}  // namespace jxc
