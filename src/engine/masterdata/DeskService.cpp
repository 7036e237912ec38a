/*
 * Feeds the salesperson desk and the reminder centre with rows read straight from the document,
 * journal and reminder tables. The desk's list merges six kinds of documents into one set of
 * columns, and its totals are then added up from those rows without another query. A document's
 * number alone decides which table its lines come from. Reminders are checked and trimmed before
 * they are stored, and the lists of due sales, goods reminders and low stock each combine fixed
 * conditions with an optional search text. Each write runs in a Transaction of its own.
 */
#include "engine/masterdata/DeskService.h"

#include "datalayer/Clock.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

// ---- salesperson desk ----------------------------------------------------------------------

namespace {
// One select of the desk's list: a document kind with its partner, handler and warehouse.
QString documentSelect(int dsort, const char* table, const char* number, const char* due, const char* paid,
                       const char* kind, const char* partnerTable, const char* partnerKey) {
    // The arg calls fill the lowest free placeholders, so their order matters: four texts for %1
    // to %4, dsort for %5, then the tables and the key. Names and kind are pasted into the SQL and
    // must be constants; the staff code is bound. The joins are inner, so a document whose
    // partner, staff member or warehouse row is gone isn't listed.
    return QStringLiteral(
               "select a.%1 as djh,a.%2 as yfje,a.%3 as sfje,'%4' as zflx,c.u_name,d.ck_name,a.u_sn,%5 as dsort "
               "from %6 a join %7 b on a.%8=b.%8 join jxc_user c on a.u_sn=c.u_sn join jxc_ckxx d on a.ck_sn=d.ck_sn "
               "where a.u_sn=?")
        .arg(QLatin1String(number), QLatin1String(due), QLatin1String(paid), QString::fromUtf8(kind))
        .arg(dsort)
        .arg(QLatin1String(table), QLatin1String(partnerTable), QLatin1String(partnerKey));
}
// A voucher: an amount below 0 adds to the due side (an opening balance), above 0 is paid.
QString voucherSelect(int dsort, const char* table, const char* number, const char* amount, const char* method,
                      const char* partnerTable, const char* partnerKey) {
    // An amount of -500 gives yfje 500 and sfje 0, an amount of 300 gives yfje 0 and sfje 300. The
    // empty ck_name keeps the columns in the same number and order as documentSelect's, which
    // union all needs.
    return QStringLiteral(
               "select a.%1 as djh,case when a.%2<0 then -a.%2 else 0 end as yfje,"
               "case when a.%2>0 then a.%2 else 0 end as sfje,a.%3 as zflx,c.u_name,'' as ck_name,a.u_sn,%4 as dsort "
               "from %5 a join %6 b on a.%7=b.%7 join jxc_user c on a.u_sn=c.u_sn where a.u_sn=?")
        .arg(QLatin1String(number), QLatin1String(amount), QLatin1String(method))
        .arg(dsort)
        .arg(QLatin1String(table), QLatin1String(partnerTable), QLatin1String(partnerKey));
}
}  // namespace

// Lists the person's documents of all six kinds. The position in this list sets the order on
// screen, while the dsort number tells deskTotals the side: 1 to 3 purchases, above that sales. A
// new kind has to fit both.
Rows deskDocuments(const QString& staffSn) {
    const QStringList parts{
        documentSelect(1, "jxc_jhd", "j_sn", "j_yfje", "j_sfje", "采购进货", "jxc_ghsxx", "ghs_sn"),
        documentSelect(2, "jxc_thd", "gl_djh", "th_yfje", "th_sfje", "采购退货", "jxc_ghsxx", "ghs_sn"),
        voucherSelect(3, "jxc_ghsfk", "gf_sn", "gf_fkje", "gf_fkfs", "jxc_ghsxx", "ghs_sn"),
        documentSelect(4, "jxc_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", "商品销售", "jxc_khxx", "kh_sn"),
        documentSelect(5, "jxc_xsthd", "gl_djh", "th_yfje", "th_sfje", "销售退货", "jxc_khxx", "kh_sn"),
        voucherSelect(6, "jxc_khfk", "kf_sn", "kf_fkje", "kf_fkfs", "jxc_khxx", "kh_sn"),
    };
    // In dsort's order, each kind by its number: each kind's unique number index gives that order and
    // union all gives the kinds in turn, where the whole list sorted at once (order by dsort,djh) sorted
    // every document of the person.
    QStringList ordered;
    QVariantList params;
    for (const QString& part : parts) {
        // A part of a union can't carry an order by of its own, so each one is wrapped in a
        // select.
        ordered << QStringLiteral("select * from (") + part + QStringLiteral(" order by djh)");
        // Each part has one placeholder for the staff code, so it is bound once per part.
        params << staffSn;
    }
    return openSelect(ordered.join(QStringLiteral(" union all ")), params);
}

// Finds the line table by the first two letters of the number, in capitals as written here. The
// five line tables' differing column names come out as g_sn, sl, dj and zje, so one grid can show
// them.
Rows deskLines(const QString& djh) {
    struct LineTable {
        const char* prefix;
        const char* table;
        const char* qty;
        const char* price;
        const char* amount;
        const char* number;
    };
    static const LineTable kTables[] = {
        {"CJ", "jxc_jhsp", "jh_sl", "jh_dj", "jh_zje", "j_sn"},
        {"CT", "jxc_thsp", "th_sl", "th_dj", "th_zje", "gl_djh"},
        {"XS", "jxc_lsxssp", "ls_sl", "ls_dj", "ls_zje", "gl_djh"},
        {"XT", "jxc_xsthsp", "th_sl", "th_dj", "th_zje", "gl_djh"},
    };
    for (const LineTable& t : kTables) {
        if (!djh.startsWith(QLatin1String(t.prefix))) continue;
        return openSelect(QStringLiteral("select a.g_sn,a.%1 as sl,a.%2 as dj,a.%3 as zje,b.g_name,b.dw_name from %4 a "
                                         "join jxc_goods b on a.g_sn=b.g_sn where a.%5=? order by a.id")
                              .arg(QLatin1String(t.qty), QLatin1String(t.price), QLatin1String(t.amount),
                                   QLatin1String(t.table), QLatin1String(t.number)),
                          {djh});
    }
    // A number with another prefix has no line table here and gives empty Rows without a query.
    return Rows();
}

// Needs the columns dsort, yfje and sfje as deskDocuments names them. A receipt of 1000 with 600
// paid, a return of -200 with 0 paid and a supplier voucher of 200 paid give purchaseDue 800 and
// purchasePaid 800.
DeskTotals deskTotals(const Rows& r) {
    // Each document counts once, as the list shows it; returns keep their negative sign.
    DeskTotals t;
    for (int i = 0; i < r.count(); ++i) {
        const bool purchase = r.value(i, QStringLiteral("dsort")).toInt() <= 3;
        (purchase ? t.purchaseDue : t.salesDue) += r.number(i, QStringLiteral("yfje"));
        (purchase ? t.purchasePaid : t.salesPaid) += r.number(i, QStringLiteral("sfje"));
    }
    // Rounded once after the sum, which removes the binary remainders of adding doubles, such as
    // 0.1 + 0.2 giving 0.30000000000000004.
    t.purchaseDue = roundTo(t.purchaseDue, 2);
    t.purchasePaid = roundTo(t.purchasePaid, 2);
    t.salesDue = roundTo(t.salesDue, 2);
    t.salesPaid = roundTo(t.salesPaid, 2);
    return t;
}

Rows journalEntries(const QString& staffSn) {
    return openSelect(QStringLiteral("select * from jxc_ywyrz where u_sn=? order by id"), {staffSn});
}

JournalEntry journalEntry(int id) {
    const Rows r = openSelect(QStringLiteral("select rz_rq,rz_note from jxc_ywyrz where id=?"), {id});
    // The columns are read by position, so the select has to keep the date first and the note
    // second.
    return {r.text(0, 0), r.text(0, 1)};
}

// An empty memo is accepted and clears the stored one, unlike a journal entry, whose note is
// required.
void saveStaffMemo(const QString& staffSn, const QString& memo) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_user set u_note=? where u_sn=?"), {memo.trimmed(), staffSn});
    tx.commit();
}

int addJournalEntry(const QString& staffSn, const QString& date, const QString& note) {
    refuseIf(note.trimmed().isEmpty(), journalText::kNoNote);
    Transaction tx;
    execSQL(QStringLiteral("insert into jxc_ywyrz (rz_rq,rz_note,u_sn) values (?,?,?)"),
            {date, note.trimmed(), staffSn});
    // Read before the commit, inside the inserting transaction; it relies on a new row getting the
    // highest id.
    const int id = getFieldValue(QStringLiteral("select max(id) from jxc_ywyrz")).toInt();
    tx.commit();
    return id;
}

// The entry stays with its staff member, as u_sn isn't touched. An id that matches no row changes
// nothing.
void modifyJournalEntry(int id, const QString& date, const QString& note) {
    refuseIf(note.trimmed().isEmpty(), journalText::kNoNote);
    Transaction tx;
    execSQL(QStringLiteral("update jxc_ywyrz set rz_rq=?,rz_note=? where id=?"), {date, note.trimmed(), id});
    tx.commit();
}

void deleteJournalEntry(int id) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_ywyrz where id=?"), {id});
    tx.commit();
}

// ---- reminder centre -----------------------------------------------------------------------

Rows receivablesDue(const QString& from, const QString& to, const QString& customer) {
    QString text = customer.trimmed();
    // The caption for all customers stands for no search text, so it mustn't be matched against
    // names.
    if (text == reminderText::kAllCustomers) text.clear();
    // Values bind by position: the two dates stand first in the SQL, so they enter the list before
    // the match adds its own.
    QVariantList params{from, to};
    const QString match = foldedContains(
        {QStringLiteral("b.kh_sn"), QStringLiteral("b.kh_name"), QStringLiteral("b.kh_jm")}, text, &params);
    // With ls_yfje 95, ls_yhje 5 and ls_sfje 60 a row shows yfje 100 and wfje 35. The difference
    // is rounded before the comparison with 0, so a remainder of 0.004 doesn't keep a paid sale in
    // the list, while a negative balance stays. Dates compare as text, which needs one
    // zero-padded, year-first form.
    return openSelect(
        QStringLiteral("select a.id,a.gl_djh,a.ls_xsrq,a.ls_yfje+coalesce(a.ls_yhje,0) as yfje,a.ls_sfje,a.ls_yhje,"
                       "a.ls_yfje-a.ls_sfje as wfje,a.ls_ckrq,a.ls_note,b.kh_name,c.u_name "
                       "from jxc_lsxsd a join jxc_khxx b on a.kh_sn=b.kh_sn join jxc_user c on a.u_sn=c.u_sn "
                       "where a.ls_ckrq<>'' and round(cast(a.ls_yfje-a.ls_sfje as numeric),2)<>0 and a.ls_ckrq>=? and "
                       "a.ls_ckrq<=? "
                       "and ") +
            match + QStringLiteral(" order by a.id desc"),
        params);
}

// The left join still returns the sale when its customer row is gone. Here ls_yfje comes as
// stored, without the ls_yhje that receivablesDue adds.
Rows saleToCollect(int saleId) {
    return openSelect(QStringLiteral("select a.gl_djh,a.ls_xsrq,a.ls_yfje,a.ls_sfje,a.ls_yhje,a.ls_ckrq,b.kh_name "
                                     "from jxc_lsxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn where a.id=?"),
                      {saleId});
}

Rows reminderRecord(int id) {
    return openSelect(
        QStringLiteral("select a.*,b.g_name from jxc_tx a left join jxc_goods b on a.g_sn=b.g_sn where a.id=?"), {id});
}

// An empty date takes the sale out of receivablesDue, which skips sales without one.
void setSaleReminderDate(int saleId, const QString& date) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_lsxsd set ls_ckrq=? where id=?"), {date, saleId});
    tx.commit();
}

QString reminderTimeText(ReminderKind kind, const QString& date, const QList<int>& weekdays, int day) {
    switch (kind) {
        case ReminderKind::Once:
            return date;
        case ReminderKind::Daily:
            return QStringLiteral("程序启动时");
        case ReminderKind::Weekly: {
            QStringList days;
            // Walking 1 to 7 instead of the given list sorts the days and drops duplicates and
            // other numbers: 5,1,5,9 becomes 每周1,5. No valid day gives an empty text.
            for (int d = 1; d <= 7; ++d)
                if (weekdays.contains(d)) days << QString::number(d);
            return days.isEmpty() ? QString() : QStringLiteral("每周") + days.join(QLatin1Char(','));
        }
        case ReminderKind::Monthly:
            break;
    }
    // The day is padded to two digits, so 5 gives 每月05日; its range isn't checked here.
    return QStringLiteral("每月%1日").arg(day, 2, 10, QLatin1Char('0'));
}

namespace {
// Trims in place, so the caller goes on to store the trimmed texts and a note of blanks counts as
// empty.
void checkReminder(ReminderFields& f) {
    f.goodsSn = f.goodsSn.trimmed();
    f.note = f.note.trimmed();
    refuseIf(f.goodsSn.isEmpty(), reminderText::kNoGoods);
    refuseIf(f.note.isEmpty(), reminderText::kNoNote);
}
}  // namespace

int addReminder(ReminderFields f) {
    checkReminder(f);
    Transaction tx;
    // The kind is stored as its enum number, so reordering ReminderKind would change the meaning
    // of existing rows. tx_tjsj takes today's date, the one goodsReminders filters by.
    execSQL(QStringLiteral(
                "insert into jxc_tx (g_sn,tx_dx,tx_fs,a_name,tx_note,tx_lb,tx_tjsj,tx_sj) values (?,?,?,?,?,0,?,?)"),
            {f.goodsSn, f.target, int(f.kind), login().operatorName, f.note, Clock::todayText(), f.time});
    const int id = getFieldValue(QStringLiteral("select max(id) from jxc_tx")).toInt();
    tx.commit();
    return id;
}

// Leaves tx_tjsj alone, so a changed reminder keeps its place in goodsReminders; a_name becomes
// the operator now logged in.
void modifyReminder(int id, ReminderFields f) {
    checkReminder(f);
    Transaction tx;
    execSQL(QStringLiteral("update jxc_tx set g_sn=?,tx_dx=?,tx_fs=?,a_name=?,tx_note=?,tx_sj=? where id=?"),
            {f.goodsSn, f.target, int(f.kind), login().operatorName, f.note, f.time, id});
    tx.commit();
}

void deleteReminder(int id) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_tx where id=?"), {id});
    tx.commit();
}

Rows goodsReminders(const QString& from, const QString& to, const QString& text) {
    QVariantList params{from, to};
    const QString match = foldedContains(
        {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("tx_note")},
        text.trimmed(), &params);
    // A target of '-1' means everybody and has no jxc_admin row to join, hence the two halves.
    // Wrapping them lets one date range, match and order apply to both. The range tests the day
    // the reminder was added, not tx_sj, when it is due.
    return openSelect(
        QStringLiteral(
            "select * from (select a.id,a.tx_sj,a.tx_note,'全体人员' as "
            "txdx,a.tx_tjsj,b.g_sn,b.g_name,b.g_jm,b.dw_name,"
            "b.gg_name,b.color_name,a.tx_fs from jxc_tx a join jxc_goods b on a.g_sn=b.g_sn where a.tx_dx='-1' "
            "union all select a.id,a.tx_sj,a.tx_note,c.a_name as txdx,a.tx_tjsj,b.g_sn,b.g_name,b.g_jm,b.dw_name,"
            "b.gg_name,b.color_name,a.tx_fs from jxc_tx a join jxc_goods b on a.g_sn=b.g_sn join jxc_admin c on "
            "a.tx_dx=c.a_sn) t "
            "where tx_tjsj>=? and tx_tjsj<=? and ") +
            match + QStringLiteral(" order by tx_tjsj,id"),
        params);
}

Rows stockAlarm(const QString& warehouseSn, const QString& text) {
    const QString t = text.trimmed();
    const bool every = warehouseSn == QLatin1String("-1") || warehouseSn.isEmpty();
    QVariantList params;
    // The warehouse placeholder stands before the match in the SQL, so its value must be added
    // first.
    if (!every) params << warehouseSn;
    // Without a search text, 1=1 gives the "and" before it something to join.
    const QString match = t.isEmpty() ? QStringLiteral("1=1") : goodssearch::condition(QStringLiteral("a"), t, &params);
    // The comparison is strict: with a minimum of 10, a stock of 9 is listed and a stock of 10
    // isn't. The lowest stock comes first.
    if (every)
        return openSelect(
            QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,a.g_kc as kc "
                           "from jxc_goods a where a.g_kc<a.g_zdkc and ") +
                match + QStringLiteral(" order by a.g_kc,a.g_sn"),
            params);
    // One warehouse: its stock against the goods' minimum, as the overall alarm does.
    return openSelect(
        QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,b.kc_sl as kc "
                       "from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn where b.ck_sn=? and b.kc_sl<a.g_zdkc "
                       "and ") +
            match + QStringLiteral(" order by b.kc_sl,a.g_sn"),
        params);
}

// Just the text 1 switches the popup off; an empty or other value leaves it on.
bool reminderPopupOff() { return getFieldValue(QStringLiteral("select t_sjtx from jxc_txdisp")) == QLatin1String("1"); }

void setReminderPopupOff(bool off) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_txdisp set t_sjtx=?"), {off ? QStringLiteral("1") : QStringLiteral("0")});
    tx.commit();
}

}  // namespace jxc
