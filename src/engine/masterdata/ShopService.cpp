/*
 * Reads and writes the master tables of warehouses, staff, payment methods, document remarks and
 * cash or bank accounts. Editing or deleting a listed row goes through one sequence: open a
 * Transaction, confirm with requireShownRow that the row id still carries the code, test the
 * business rules, write, commit. A refusal leaves before commit(). New entries take their code
 * from getNextSn inside the same Transaction as the insert. The search builders return SQL text
 * and append its values to a list, so text and list must reach openSelect together and in the same
 * order. Nothing is kept between calls except in the database.
 */
#include "engine/masterdata/ShopService.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

namespace {

// Asks one table after another and stops at the first hit, so a list of many tables costs the full
// number of queries only when nothing is found. Table and column names are joined into the SQL and
// must be fixed names from the code; only the value is bound. A hit is recognised by non-empty
// text coming back, so an empty value cannot be looked up this way.
bool anyRowIn(const QStringList& tables, const QString& column, const QVariant& value) {
    for (const QString& t : tables) {
        if (!getFieldValue(QStringLiteral("select ") + column + QStringLiteral(" from ") + t + QStringLiteral(" where ") +
                               column + QStringLiteral("=? limit 1"),
                           {value})
                 .isEmpty())
            return true;
    }
    return false;
}

// Builds one condition that holds when at least one column contains the text. The pattern is
// appended once per column because each column has its own placeholder: two columns and the text
// "ab" give two "like" tests and two equal values. Column names are joined in as they stand, so
// they must come from the code. The escape clause lets a pattern hold a literal % or _ behind a
// backslash.
QString orLike(const QStringList& columns, const QString& text, QVariantList* params) {
    QStringList parts;
    for (const QString& c : columns) {
        // lower() on both sides: the match ignores letter case on every database.
        parts << QStringLiteral("lower(") + c + QStringLiteral(") like lower(?) escape '\\'");
        *params << containsPattern(text);
    }
    // The parentheses keep the "or" terms together when a caller joins this with "and".
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace

// ---- warehouses ----------------------------------------------------------------------------

namespace {
// Works in place on the caller's own copy, before the test for an empty name, so a name of blanks
// only is refused too.
void trim(WarehouseFields& f) {
    f.name = f.name.trimmed();
    f.fzr = f.fzr.trimmed();
    f.tele = f.tele.trimmed();
    f.address = f.address.trimmed();
    f.note = f.note.trimmed();
}
// Keeps at most one default and one ck_pos warehouse by clearing the flag in the whole table
// before the caller writes its own row. It must run in the caller's Transaction, since between the
// two statements no warehouse has the flag. A flag that is not set in f leaves the other
// warehouses untouched, so a table without any flagged row is possible.
void clearWarehouseFlags(const WarehouseFields& f) {
    if (f.isDefault) execSQL(QStringLiteral("update jxc_ckxx set ck_default=0"));
    if (f.pos) execSQL(QStringLiteral("update jxc_ckxx set ck_pos=0"));
}
}  // namespace

// The name test needs no data and comes before the Transaction. Only an empty name is refused; two
// warehouses may share one.
QString addWarehouse(WarehouseFields f) {
    trim(f);
    refuseIf(f.name.isEmpty(), warehouseText::kNoName);
    Transaction tx;
    clearWarehouseFlags(f);
    const QString sn = getNextSn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"));
    execSQL(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_fzr,ck_tele,ck_address,ck_note,ck_jm,ck_default,ck_pos) "
                           "values (?,?,?,?,?,?,?,?,?)"),
            {sn, f.name, f.fzr, f.tele, f.address, f.note, getPyCode(f.name), f.isDefault ? 1 : 0, f.pos ? 1 : 0});
    // Starts the month's figures at zero under a key such as "2024-03". When a row with the same
    // unique key exists, the insert is skipped and the figures already there survive;
    // deleteWarehouse leaves its month rows behind, so this can't be ruled out.
    execSQL(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
                           "values (?,0,0,?,0,0,0,0,0,0) on conflict do nothing"),
            {Clock::today().toString(QStringLiteral("yyyy-MM")), sn});
    tx.commit();
    return sn;
}

// The update finds its row by ck_sn, which is sound only because requireShownRow has first tied
// that code to the row the user saw.
void modifyWarehouse(const QString& sn, qint64 shownRow, WarehouseFields f) {
    trim(f);
    refuseIf(f.name.isEmpty(), warehouseText::kNoName);
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), sn, shownRow, warehouseText::kGone);
    // Has to come before the update: run after it, this would wipe the flag just written.
    clearWarehouseFlags(f);
    // The short code ck_jm is derived from the name again on each save, so that searches by short
    // code follow a rename.
    execSQL(QStringLiteral("update jxc_ckxx set ck_name=?,ck_fzr=?,ck_tele=?,ck_address=?,ck_note=?,ck_default=?,"
                           "ck_pos=?,ck_jm=? where ck_sn=?"),
            {f.name, f.fzr, f.tele, f.address, f.note, f.isDefault ? 1 : 0, f.pos ? 1 : 0, getPyCode(f.name), sn});
    tx.commit();
}

// An unknown code gives empty texts and both flags false, with no refusal; a caller can tell by
// the empty name.
WarehouseFields warehouseFields(const QString& sn) {
    WarehouseFields f;
    const Rows r = openSelect(QStringLiteral("select * from jxc_ckxx where ck_sn=?"), {sn});
    if (r.isEmpty()) return f;
    f.name = r.text(0, QStringLiteral("ck_name"));
    f.fzr = r.text(0, QStringLiteral("ck_fzr"));
    f.tele = r.text(0, QStringLiteral("ck_tele"));
    f.address = r.text(0, QStringLiteral("ck_address"));
    f.note = r.text(0, QStringLiteral("ck_note"));
    f.isDefault = r.value(0, QStringLiteral("ck_default")).toInt() != 0;
    f.pos = r.value(0, QStringLiteral("ck_pos")).toInt() != 0;
    return f;
}

// The order of the tests decides which text the user sees: gone, then stock, then documents, then
// built-in. The built-in warehouse 100001 with stock rows is therefore refused with kHasGoods, not
// kBuiltIn.
void deleteWarehouse(const QString& sn, qint64 shownRow) {
    // Every table that names a warehouse by code, but the month rows, which stay.
    static const QStringList documents{
        QStringLiteral("jxc_pzzc"), QStringLiteral("jxc_posxsd"), QStringLiteral("jxc_posthd"), QStringLiteral("jxc_dhd"),
        QStringLiteral("jxc_tkc"),  QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_bsd"), QStringLiteral("jxc_byd"),
        QStringLiteral("jxc_cfd"),  QStringLiteral("jxc_cfsp"),  QStringLiteral("jxc_kbd"),    QStringLiteral("jxc_kbsp"),
        QStringLiteral("jxc_kcpd"), QStringLiteral("jxc_jhd"),   QStringLiteral("jxc_shdj"),   QStringLiteral("jxc_thd"),
        QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_xsthd"), QStringLiteral("jxc_jhgl"),  QStringLiteral("jxc_wxd")};
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), sn, shownRow, warehouseText::kGone);
    refuseIf(anyRowIn({QStringLiteral("jxc_kcsp")}, QStringLiteral("ck_sn"), sn), warehouseText::kHasGoods);
    // jxc_kcdbd refers to warehouses in two columns, ck_out and ck_in, so it can't be part of the
    // ck_sn list. A new table that stores a warehouse code must be added to one of these tests, or
    // a warehouse it uses could be deleted.
    refuseIf(anyRowIn(documents, QStringLiteral("ck_sn"), sn) ||
                 anyRowIn({QStringLiteral("jxc_kcdbd")}, QStringLiteral("ck_out"), sn) ||
                 anyRowIn({QStringLiteral("jxc_kcdbd")}, QStringLiteral("ck_in"), sn),
             warehouseText::kInUse);
    refuseIf(sn == QLatin1String("100001") || sn == QLatin1String("100002"), warehouseText::kBuiltIn);
    execSQL(QStringLiteral("delete from jxc_ckxx where id=?"), {shownRow});
    tx.commit();
}

// Blank text gives a condition that is true for each row and appends no value, so a caller can put
// the result after "where" without a special case.
QString warehouseQuickCondition(const QString& text, QVariantList* params) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("1=1");
    return orLike({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"), QStringLiteral("ck_tele"),
                   QStringLiteral("ck_address")},
                  t, params);
}

// Each filled text narrows the result. With name "A" and telephone "138" the result is "1=1 and
// (ck_name or ck_jm contains A) and (ck_tele contains 138)", with three values in the order A, A,
// 138. The leading 1=1 keeps the SQL valid when all texts are blank.
QString warehouseSearchCondition(const QString& name, const QString& fzr, const QString& tele, const QString& address,
                                 QVariantList* params) {
    QStringList parts{QStringLiteral("1=1")};
    if (!name.trimmed().isEmpty()) parts << orLike({QStringLiteral("ck_name"), QStringLiteral("ck_jm")}, name.trimmed(), params);
    const std::pair<const char*, QString> others[] = {{"ck_fzr", fzr}, {"ck_tele", tele}, {"ck_address", address}};
    for (const auto& [c, v] : others)
        if (!v.trimmed().isEmpty()) parts << orLike({QLatin1String(c)}, v.trimmed(), params);
    return parts.join(QStringLiteral(" and "));
}

Rows warehouseList(const WarehouseSearch& search) {
    QVariantList params;
    const QString condition = warehouseSearchCondition(search.name, search.fzr, search.tele, search.address, &params);
    return openSelect(QStringLiteral("select * from jxc_ckxx where ") + condition + QStringLiteral(" order by id desc"),
                      params);
}

// ---- staff ---------------------------------------------------------------------------------

namespace {
void trim(StaffFields& f) {
    f.name = f.name.trimmed();
    f.duty = f.duty.trimmed();
    f.tele = f.tele.trimmed();
    f.address = f.address.trimmed();
    f.note = f.note.trimmed();
}
// Takes out each "%" before converting, so "7.5%" and "7.5" are both stored as 7.5.
double commissionOf(const QString& text) {
    QString t = text.trimmed();
    t.remove(QLatin1Char('%'));
    return roundTo(toNumber(t), 2);
}
// On a change, sn leaves the member's own row out of the duplicate test; without it, saving with
// the name unchanged would be refused. The test reads the table, so callers run it inside their
// Transaction, with the name already trimmed.
void checkStaffName(const QString& name, const QString& sn) {
    refuseIf(name.isEmpty(), staffText::kNoName);
    refuseIf(!getFieldValue(QStringLiteral("select u_name from jxc_user where u_name=? and u_sn<>? limit 1"), {name, sn})
                  .isEmpty(),
             staffText::kNameTaken);
}
}  // namespace

QString addStaff(StaffFields f) {
    trim(f);
    Transaction tx;
    checkStaffName(f.name, QString());
    const QString sn = getNextSn(QStringLiteral("jxc_user"), QStringLiteral("u_sn"));
    // The last two columns, u_cgpl and u_xspl, start at 0 here; modifyStaff does not write them.
    execSQL(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_duty,u_tc,u_tele,u_address,u_note,u_cg,u_xs,u_kc,"
                           "u_cgpl,u_xspl) values (?,?,?,?,?,?,?,?,?,?,?,0,0)"),
            {sn, f.name, getPyCode(f.name), f.duty, commissionOf(f.commission), f.tele, f.address, f.note, f.cg ? 1 : 0,
             f.xs ? 1 : 0, f.kc ? 1 : 0});
    tx.commit();
    return sn;
}

// The row test comes before the name test, so a member who is gone is reported as gone even when
// the typed name is also taken.
void modifyStaff(const QString& sn, qint64 shownRow, StaffFields f) {
    trim(f);
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), sn, shownRow, staffText::kGone);
    checkStaffName(f.name, sn);
    execSQL(QStringLiteral("update jxc_user set u_name=?,u_jm=?,u_duty=?,u_tc=?,u_tele=?,u_address=?,u_note=?,u_cg=?,"
                           "u_xs=?,u_kc=? where u_sn=?"),
            {f.name, getPyCode(f.name), f.duty, commissionOf(f.commission), f.tele, f.address, f.note, f.cg ? 1 : 0,
             f.xs ? 1 : 0, f.kc ? 1 : 0, sn});
    tx.commit();
}

// An unknown code returns the defaults of StaffFields: empty texts, commission "0" and all three
// duty flags true. The flags alone therefore don't show that a member was found.
StaffFields staffFields(const QString& sn) {
    StaffFields f;
    const Rows r = openSelect(QStringLiteral("select * from jxc_user where u_sn=?"), {sn});
    if (r.isEmpty()) return f;
    f.name = r.text(0, QStringLiteral("u_name"));
    f.duty = r.text(0, QStringLiteral("u_duty"));
    f.tele = r.text(0, QStringLiteral("u_tele"));
    f.address = r.text(0, QStringLiteral("u_address"));
    f.note = r.text(0, QStringLiteral("u_note"));
    f.commission = r.text(0, QStringLiteral("u_tc"));
    f.cg = r.value(0, QStringLiteral("u_cg")).toInt() != 0;
    f.xs = r.value(0, QStringLiteral("u_xs")).toInt() != 0;
    f.kc = r.value(0, QStringLiteral("u_kc")).toInt() != 0;
    return f;
}

// Runs the full check again inside its own Transaction, because a document may have come to name
// the member since a caller last called checkStaffDeletable.
void deleteStaff(const QString& sn, qint64 shownRow) {
    Transaction tx;
    checkStaffDeletable(sn, shownRow);
    execSQL(QStringLiteral("delete from jxc_user where id=?"), {shownRow});
    tx.commit();
}

// Changes nothing and opens no Transaction: it returns when deletion is allowed and refuses
// otherwise. A new table that refers to staff belongs in byCode or byName, depending on whether it
// stores the code or the name.
void checkStaffDeletable(const QString& sn, qint64 shownRow) {
    requireShownRow(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), sn, shownRow, staffText::kGone);
    // Every table that names a staff member by code, and those that name one by name.
    static const QStringList byCode{
        QStringLiteral("jxc_hyxsd"), QStringLiteral("jxc_pzzc"),  QStringLiteral("jxc_ghslx"), QStringLiteral("jxc_khlx"),
        QStringLiteral("jxc_ywyrz"), QStringLiteral("jxc_ghsfk"), QStringLiteral("jxc_khfk"),  QStringLiteral("jxc_yyfy"),
        QStringLiteral("jxc_posxsd"), QStringLiteral("jxc_posthd"), QStringLiteral("jxc_kcdbd"), QStringLiteral("jxc_bsd"),
        QStringLiteral("jxc_byd"),   QStringLiteral("jxc_cfd"),   QStringLiteral("jxc_kbd"),   QStringLiteral("jxc_jhd"),
        QStringLiteral("jxc_shdj"),  QStringLiteral("jxc_thd"),   QStringLiteral("jxc_khbj"),  QStringLiteral("jxc_ghsbj"),
        QStringLiteral("jxc_htgl"),  QStringLiteral("jxc_khhtgl"), QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_xsthd"),
        QStringLiteral("jxc_jhgl"),  QStringLiteral("jxc_wxd")};
    static const QStringList byName{QStringLiteral("jxc_xjyh"), QStringLiteral("jxc_zcmx"), QStringLiteral("jxc_goodslist")};
    // The byName tables hold the name as text, so the stored name is needed to search them.
    const QString name = getFieldValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {sn});
    // An empty name marks the default row and is refused with the same text as a member in use. It
    // is tested first, so the tables are not searched with an empty name.
    refuseIf(name.isEmpty() || anyRowIn(byCode, QStringLiteral("u_sn"), sn) || anyRowIn(byName, QStringLiteral("u_name"), name),
             staffText::kInUse);
}

// Stock leaves the switch and shares the final return, which also gives a result for a value
// outside the enum.
QString staffText::dutyName(StaffDuty duty) {
    switch (duty) {
        case StaffDuty::Purchase:
            return QStringLiteral("进货管理");
        case StaffDuty::Sales:
            return QStringLiteral("销售管理");
        case StaffDuty::Stock:
            break;
    }
    return QStringLiteral("库存管理");
}

// The two-argument arg() replaces both places in one pass. With chained calls, a name containing
// "%2" would itself be filled with the duty.
QString staffText::lacksDuty(const QString& name, StaffDuty duty) {
    return QStringLiteral("员工“%1”没有%2的业务权限，不能选为经办人！").arg(name, dutyName(duty));
}

// The column name comes from a fixed choice of three, so joining it into the SQL brings in no
// outside text. The default row has no name and is left out even if its flags are set.
QList<QPair<QString, QString>> staffWithDuty(StaffDuty duty) {
    const QString flag = duty == StaffDuty::Purchase ? QStringLiteral("u_cg")
                         : duty == StaffDuty::Sales  ? QStringLiteral("u_xs")
                                                     : QStringLiteral("u_kc");
    const Rows r = openSelect(QStringLiteral("select u_sn,u_name from jxc_user where ") + flag +
                              QStringLiteral("<>0 and u_name<>'' and u_name is not null order by id"));
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < r.count(); ++i) out.append({r.text(i, 0), r.text(i, 1)});
    return out;
}

// Searches five columns, so one filled text appends five values; blank text appends none.
QString staffQuickCondition(const QString& text, QVariantList* params) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("1=1");
    return orLike({QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"), QStringLiteral("u_tele"),
                   QStringLiteral("u_address")},
                  t, params);
}

// Filled texts widen the result here, unlike warehouseSearchCondition, which joins them with
// "and": a name and a telephone find staff matching either. That is why the list doesn't start
// with 1=1, which joined by "or" would match everyone; 1=1 is returned only when no text is
// filled.
QString staffSearchCondition(const QString& name, const QString& duty, const QString& tele, const QString& address,
                             QVariantList* params) {
    QStringList parts;
    if (!name.trimmed().isEmpty()) parts << orLike({QStringLiteral("u_name"), QStringLiteral("u_jm")}, name.trimmed(), params);
    const std::pair<const char*, QString> others[] = {{"u_duty", duty}, {"u_tele", tele}, {"u_address", address}};
    for (const auto& [c, v] : others)
        if (!v.trimmed().isEmpty()) parts << orLike({QLatin1String(c)}, v.trimmed(), params);
    // The outer parentheses are needed by staffList, which puts this after "and". Without them the
    // second "or" term would stand alone and let the unnamed row through.
    return parts.isEmpty() ? QStringLiteral("1=1") : QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

Rows staffList(const StaffSearch& search) {
    QVariantList params;
    const QString condition = staffSearchCondition(search.name, search.duty, search.tele, search.address, &params);
    // The unnamed default row is in no list.
    return openSelect(QStringLiteral("select * from jxc_user where u_name<>'' and u_name is not null and ") +
                          condition + QStringLiteral(" order by id"),
                      params);
}

QString staffMemo(const QString& sn) {
    return getFieldValue(QStringLiteral("select u_note from jxc_user where u_sn=? order by id limit 1"), {sn});
}

// ---- payment methods -----------------------------------------------------------------------

Rows paymentMethodList() { return openSelect(QStringLiteral("select * from jxc_fkfs order by id")); }

// An empty name is the only refusal; the list may hold the same name twice.
QString addPaymentMethod(const QString& name) {
    const QString n = name.trimmed();
    refuseIf(n.isEmpty(), paymentText::kNoName);
    Transaction tx;
    const QString sn = getNextSn(QStringLiteral("jxc_fkfs"), QStringLiteral("fk_sn"));
    execSQL(QStringLiteral("insert into jxc_fkfs (fk_sn,fk_name) values (?,?)"), {sn, n});
    tx.commit();
    return sn;
}

void deletePaymentMethod(const QString& sn, qint64 shownRow) {
    // Vouchers keep the method's name as text, so nothing refers to the row itself.
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_fkfs"), QStringLiteral("fk_sn"), sn, shownRow, paymentText::kGone);
    execSQL(QStringLiteral("delete from jxc_fkfs where id=?"), {shownRow});
    tx.commit();
}

// Same order as paymentMethodList, so position i in both stands for the same method as long as the
// table hasn't changed in between.
QStringList paymentMethodNames() {
    const Rows r = openSelect(QStringLiteral("select fk_name from jxc_fkfs order by id"));
    QStringList out;
    for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
    return out;
}

// ---- document remarks ----------------------------------------------------------------------

namespace {
// Returns the text to store, so callers must write the result and not their input. Cutting to
// kRemarkLength comes before the duplicate test: a 40-character text whose first 32 characters
// equal a stored remark is refused as taken. On a change, sn leaves the remark's own row out.
QString checkRemark(const QString& text, const QString& sn) {
    const QString t = text.trimmed().left(kRemarkLength);
    refuseIf(t.isEmpty(), remarkText::kNoText);
    refuseIf(!getFieldValue(QStringLiteral("select dj_name from jxc_djbz where dj_name=? and dj_sn<>? limit 1"), {t, sn})
                  .isEmpty(),
             remarkText::kTaken);
    return t;
}
}  // namespace

Rows remarkList() { return openSelect(QStringLiteral("select * from jxc_djbz order by id")); }

// Takes the 100 non-empty notes with the lowest ids. The comparison with '' also drops null notes,
// and repeated notes stay repeated.
Rows remarkHistory() {
    return openSelect(QStringLiteral("select j_note from jxc_jhd where j_note<>'' order by id limit 100"));
}

QString remarkOf(const QString& sn) {
    return getFieldValue(QStringLiteral("select dj_name from jxc_djbz where dj_sn=? order by id limit 1"), {sn});
}

QString addRemark(const QString& text) {
    Transaction tx;
    const QString t = checkRemark(text, QString());
    const QString sn = getNextSn(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"));
    execSQL(QStringLiteral("insert into jxc_djbz (dj_sn,dj_name) values (?,?)"), {sn, t});
    tx.commit();
    return sn;
}

// Passing sn to checkRemark lets a remark be saved again with its text unchanged.
void modifyRemark(const QString& sn, qint64 shownRow, const QString& text) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"), sn, shownRow, remarkText::kGone);
    const QString t = checkRemark(text, sn);
    execSQL(QStringLiteral("update jxc_djbz set dj_name=? where dj_sn=?"), {t, sn});
    tx.commit();
}

void deleteRemark(const QString& sn, qint64 shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"), sn, shownRow, remarkText::kGone);
    execSQL(QStringLiteral("delete from jxc_djbz where id=?"), {shownRow});
    tx.commit();
}

// ---- cash and bank accounts ----------------------------------------------------------------

namespace {
// Gives empty text for an unknown code, which nameHasJournal takes as "no journal".
QString accountName(const QString& sn) {
    return getFieldValue(QStringLiteral("select yh_name from jxc_yhzh where yh_sn=?"), {sn});
}
// Journal rows point to an account by its name in xj_kmmc, not by its code. This link is the
// reason modifyAccount refuses to rename an account with journal rows: they would no longer be
// found under it.
bool nameHasJournal(const QString& name) {
    return !name.isEmpty() &&
           !getFieldValue(QStringLiteral("select xj_kmmc from jxc_xjyh where xj_kmmc=? limit 1"), {name}).isEmpty();
}
// Trims f in place, so the caller goes on to compare and store the trimmed texts. A missing name
// is reported before a missing type, and both before a name already taken.
void checkAccount(AccountFields& f, const QString& sn) {
    f.type = f.type.trimmed();
    f.name = f.name.trimmed();
    f.note = f.note.trimmed();
    refuseIf(f.name.isEmpty(), accountText::kNoName);
    refuseIf(f.type.isEmpty(), accountText::kNoType);
    refuseIf(!getFieldValue(QStringLiteral("select yh_name from jxc_yhzh where yh_name=? and yh_sn<>? limit 1"), {f.name, sn})
                  .isEmpty(),
             accountText::kNameTaken);
}
}  // namespace

bool accountHasJournal(const QString& sn) { return nameHasJournal(accountName(sn)); }

Rows accountList() { return openSelect(QStringLiteral("select * from jxc_yhzh order by id")); }

QString addAccount(AccountFields f) {
    Transaction tx;
    checkAccount(f, QString());
    const QString sn = getNextSn(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"));
    execSQL(QStringLiteral("insert into jxc_yhzh (yh_sn,yh_type,yh_name,yh_zje,yh_note) values (?,?,?,?,?)"),
            {sn, f.type, f.name, roundTo(f.balance, 2), f.note});
    tx.commit();
    return sn;
}

// The stored name is read before anything is written, and the cash test uses it rather than the
// typed one, so the cash account can't get past the test by being given another name.
void modifyAccount(const QString& sn, qint64 shownRow, AccountFields f) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn, shownRow, accountText::kGone);
    const QString old = accountName(sn);
    refuseIf(old == kCashAccountName, accountText::kCashNoModify);
    checkAccount(f, sn);
    // Looks up the journal under the old name, since a changed name would have no rows yet.
    // checkAccount has already trimmed f.name, so blanks typed around an unchanged name don't
    // count as a rename. Type and note stay editable either way.
    if (nameHasJournal(old)) {
        refuseIf(f.name != old, accountText::kUsedNoRename);
        const double balance = toNumber(getFieldValue(QStringLiteral("select yh_zje from jxc_yhzh where yh_sn=?"), {sn}));
        // Both sides are rounded to two places before comparing, so a stored 100.004 and a typed
        // 100 count as the same balance.
        refuseIf(roundTo(balance, 2) != roundTo(f.balance, 2), accountText::kUsedNoBalance);
    }
    execSQL(QStringLiteral("update jxc_yhzh set yh_type=?,yh_name=?,yh_zje=?,yh_note=? where yh_sn=?"),
            {f.type, f.name, roundTo(f.balance, 2), f.note, sn});
    tx.commit();
}

// An unknown code gives empty texts and a balance of 0.
AccountFields accountFields(const QString& sn) {
    AccountFields f;
    const Rows r = openSelect(QStringLiteral("select * from jxc_yhzh where yh_sn=?"), {sn});
    if (r.isEmpty()) return f;
    f.type = r.text(0, QStringLiteral("yh_type"));
    f.name = r.text(0, QStringLiteral("yh_name"));
    f.note = r.text(0, QStringLiteral("yh_note"));
    f.balance = r.number(0, QStringLiteral("yh_zje"));
    return f;
}

// The cash test comes before the journal test, so the cash account is refused with its own text
// even when it has journal rows.
void deleteAccount(const QString& sn, qint64 shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn, shownRow, accountText::kGone);
    const QString name = accountName(sn);
    refuseIf(name == kCashAccountName, accountText::kCashNoDelete);
    refuseIf(nameHasJournal(name), accountText::kUsedNoDelete);
    execSQL(QStringLiteral("delete from jxc_yhzh where id=?"), {shownRow});
    tx.commit();
}

// The amount replaces the balance and is not added: 200 stored and 50 given leaves 50. The cash
// account is not excluded here, unlike in modifyAccount and deleteAccount, so its opening balance
// can be set until its first journal row.
void setAccountOpeningBalance(const QString& sn, qint64 shownRow, double amount) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn, shownRow, accountText::kGone);
    refuseIf(nameHasJournal(accountName(sn)), accountText::kHasJournal);
    execSQL(QStringLiteral("update jxc_yhzh set yh_zje=? where yh_sn=?"), {roundTo(amount, 2), sn});
    tx.commit();
}

}  // namespace jxc
