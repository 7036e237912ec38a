/*
 * Keeps customers and suppliers, their types and regions, and their contact logs. Both partner
 * kinds run through the same functions: partnerInfo supplies the table, column names and messages,
 * and the SQL is put together from them while the users' values are bound as parameters. The
 * writing functions open a Transaction, do their checks on stored data inside it and commit last.
 * Types and regions follow the same pattern through partnerListInfo. Balances have opposite signs
 * for the two kinds, and writeBalance and partnerFields must agree on that.
 */
#include "engine/masterdata/PartnerService.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc {

namespace {

// The columns of the partner table begin with the prefix, as in kh_sn and kh_lwje. Every table in
// lockTables and referenceTables must have a kh_sn column, because anyRow selects that column from
// each of them.
PartnerInfo makeCustomer() {
    PartnerInfo p;
    p.kind = PartnerKind::Customer;
    p.table = QStringLiteral("jxc_khxx");
    p.prefix = QStringLiteral("kh");
    p.typeTable = QStringLiteral("jxc_khtype");
    p.typePrefix = QStringLiteral("kt");
    p.typeColumn = QStringLiteral("kt_name");
    p.noName = QStringLiteral("客户名称必须填写！");
    p.exists = QStringLiteral("客户已经存在！");
    p.inUse = QStringLiteral("该客户已发生过业务，不能删除！");
    p.builtIn = QStringLiteral("该客户为系统内置客户，不能删除！");
    p.deleteQuestion = QStringLiteral("您确定要删除当前客户吗！");
    p.gone = QStringLiteral("该客户已不存在！");
    p.noTypeName = QStringLiteral("客户类型名称必须填写！");
    p.typeInUse = QStringLiteral("该类型客户在使用，不能删除！");
    // A row in one of these tables freezes the name and opening amount in modifyPartner. They all
    // stand in referenceTables too, so a locked partner cannot be deleted either.
    p.lockTables = {QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_xsthd"), QStringLiteral("jxc_khfk")};
    // Documents, vouchers, till sales and returns, quotations, contracts, repairs, cost vouchers
    // and contact logs all name the customer by its code.
    p.referenceTables = {QStringLiteral("jxc_lsxsd"),  QStringLiteral("jxc_posxsd"), QStringLiteral("jxc_xsthd"),
                         QStringLiteral("jxc_khfk"),   QStringLiteral("jxc_posthd"), QStringLiteral("jxc_khbj"),
                         QStringLiteral("jxc_khhtgl"), QStringLiteral("jxc_jhgl"),   QStringLiteral("jxc_wxd"),
                         QStringLiteral("jxc_pzzc"),   QStringLiteral("jxc_khlx")};
    return p;
}

PartnerInfo makeSupplier() {
    PartnerInfo p;
    p.kind = PartnerKind::Supplier;
    p.table = QStringLiteral("jxc_ghsxx");
    p.prefix = QStringLiteral("ghs");
    p.typeTable = QStringLiteral("jxc_ghstype");
    p.typePrefix = QStringLiteral("gt");
    p.typeColumn = QStringLiteral("gt_name");
    p.noName = QStringLiteral("供货商名称必须填写！");
    p.exists = QStringLiteral("供货商已经存在！");
    p.inUse = QStringLiteral("该供货商已发生过业务，不能删除！");
    p.builtIn = QStringLiteral("该供货商为系统内置供货商，不能删除！");
    p.deleteQuestion = QStringLiteral("您确定要删除当前供货商吗！");
    p.gone = QStringLiteral("该供货商已不存在！");
    p.noTypeName = QStringLiteral("供货商类型名称必须填写！");
    p.typeInUse = QStringLiteral("该类型供货商在使用，不能删除！");
    p.lockTables = {QStringLiteral("jxc_jhd"), QStringLiteral("jxc_thd"), QStringLiteral("jxc_ghsfk")};
    // jxc_goods names suppliers as well but is not listed here, because checkPartnerDeletable has
    // to leave out one reserved goods row when it searches that table.
    p.referenceTables = {QStringLiteral("jxc_jhd"),  QStringLiteral("jxc_thd"),       QStringLiteral("jxc_ghsfk"),
                         QStringLiteral("jxc_shdj"), QStringLiteral("jxc_ghsbj"),     QStringLiteral("jxc_htgl"),
                         QStringLiteral("jxc_xjyh"), QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_lsxssp"),
                         QStringLiteral("jxc_ghslx")};
    return p;
}

// Stops at the first table that holds the value. A hit is recognised by the value coming back
// non-empty, so a search for an empty value finds nothing even where such rows exist.
bool anyRow(const QStringList& tables, const QString& column, const QVariant& value) {
    for (const QString& t : tables) {
        if (!getFieldValue(QStringLiteral("select ") + column + QStringLiteral(" from ") + t +
                               QStringLiteral(" where ") + column + QStringLiteral("=? limit 1"),
                           {value})
                 .isEmpty())
            return true;
    }
    return false;
}

// Changes the fields in place. It has to run before the checks for an empty name, so that a name
// of blanks alone is refused and the duplicate search sees the text that will be stored.
void trim(PartnerFields& f) {
    f.name = f.name.trimmed();
    f.lxr = f.lxr.trimmed();
    f.tele = f.tele.trimmed();
    f.address = f.address.trimmed();
    f.note = f.note.trimmed();
    f.typeName = f.typeName.trimmed();
    f.zoneName = f.zoneName.trimmed();
}

// Looks only in the table of the given kind. A customer and a supplier may share a name, which
// copyPartner depends on.
bool nameTaken(const PartnerInfo& p, const QString& name) {
    return !getFieldValue(QStringLiteral("select ") + p.col("name") + QStringLiteral(" from ") + p.table +
                              QStringLiteral(" where ") + p.col("name") + QStringLiteral("=? limit 1"),
                          {name})
                .isEmpty();
}

// Supplier notes are cut to kSupplierNoteLength, while customer notes are stored at full length.
// Both insertPartner and modifyPartner go through here so that they cut alike.
QString storedNote(const PartnerInfo& p, const QString& note) {
    return p.kind == PartnerKind::Supplier ? note.left(kSupplierNoteLength) : note;
}

// Balance columns as stored for the opening amount the user typed.
void writeBalance(const PartnerInfo& p, const QString& sn, double opening) {
    // The opening amount is positive for what a customer owes the shop and for what the shop owes
    // a supplier. An amount of 500 is stored as kh_lwje 500 for a customer, but as ghs_lwje -500
    // and ghs_lwje2 500 for a supplier. partnerFields turns the sign back when it reads ghs_lwje.
    if (p.kind == PartnerKind::Customer)
        execSQL(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {roundTo(opening, 2), sn});
    else
        execSQL(QStringLiteral("update jxc_ghsxx set ghs_lwje=?,ghs_lwje2=? where ghs_sn=?"),
                {roundTo(-opening, 2), roundTo(opening, 2), sn});
}

// The opening voucher: booked as a negative receipt / payment that counts as nothing paid.
void writeOpeningVoucher(const PartnerInfo& p, const QString& sn, double opening, const QString& note) {
    // The voucher has its own length limit, separate from the one storedNote applies, so the note
    // is cut here from the full text.
    const QString voucherNote = note.left(kVoucherNoteLength);
    if (p.kind == PartnerKind::Supplier) {
        setSupplierOpeningPayable(sn, roundTo(-opening, 2), voucherNote);
        return;
    }
    // An opening of 120.50 gives kf_fkje -120.50 and kf_je 0, next to the 120.50 that writeBalance
    // puts into kh_lwje. The row lands in jxc_khfk, one of the customer's lock tables, so a
    // customer with an opening voucher is locked from then on.
    execSQL(QStringLiteral("insert into jxc_khfk (kf_sn,kf_fkrq,kf_fkfs,kf_fkje,kf_je,kf_note,u_sn,a_name,kh_sn)"
                           " values (:sn,:fkrq,:fkfs,:fkje,:je,:note,:usn,:aname,:khsn)"),
            QVariantMap{{QStringLiteral(":sn"),
                         getDjh(QStringLiteral("jxc_khfk"), QStringLiteral("kf_sn"), QStringLiteral("KF"))},
                        {QStringLiteral(":fkrq"), Clock::todayText()},
                        {QStringLiteral(":fkfs"), QStringLiteral("期初应收")},
                        {QStringLiteral(":fkje"), roundTo(-opening, 2)},
                        {QStringLiteral(":je"), 0},
                        {QStringLiteral(":note"), voucherNote},
                        {QStringLiteral(":usn"), getDefaultUserSn()},
                        {QStringLiteral(":aname"), login().operatorName},
                        {QStringLiteral(":khsn"), sn}});
}

// Clears the flag on the whole table. It must run before the insert or update that sets the new
// default, or it would wipe that one as well.
void clearDefault(const PartnerInfo& p) {
    execSQL(QStringLiteral("update ") + p.table + QStringLiteral(" set ") + p.col("default") + QStringLiteral("=0"));
}

// Expects the caller to have opened the transaction, trimmed the fields and checked the name. The
// opening amount in the fields is not used here: the balance starts at zero and addPartner writes
// it afterwards.
QString insertPartner(const PartnerInfo& p, const PartnerFields& f) {
    const QString sn = getNextSn(p.table, p.sn());
    QString cols = p.sn() + QLatin1Char(',') + p.col("name") + QLatin1Char(',') + p.col("jm") + QLatin1Char(',') +
                   p.col("lxr") + QLatin1Char(',') + p.col("tele") + QLatin1Char(',') + p.col("address") +
                   QLatin1Char(',') + p.col("note") + QLatin1Char(',') + p.typeColumn + QStringLiteral(",z_name,") +
                   p.col("default") + QLatin1Char(',') + p.col("forbid") + QLatin1Char(',') + p.col("pl") +
                   QLatin1Char(',') + p.col("lwje");
    // Eleven bound values are followed by zeros for pl and lwje, which makes 13 columns. A
    // supplier gets a 14th, ghs_lwje2. A column added to cols needs its mark and value at the same
    // position.
    QString marks = QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,0,0");
    if (p.kind == PartnerKind::Supplier) {
        cols += QStringLiteral(",ghs_lwje2");
        marks += QStringLiteral(",0");
    }
    execSQL(QStringLiteral("insert into ") + p.table + QStringLiteral(" (") + cols + QStringLiteral(") values (") +
                marks + QLatin1Char(')'),
            {sn, f.name, getPyCode(f.name), f.lxr, f.tele, f.address, storedNote(p, f.note), f.typeName, f.zoneName,
             f.isDefault ? 1 : 0, f.forbid ? 1 : 0});
    return sn;
}

}  // namespace

// Both records are built once, on the first call, and live until the program ends, so callers can
// keep the reference.
const PartnerInfo& partnerInfo(PartnerKind kind) {
    static const PartnerInfo customer = makeCustomer();
    static const PartnerInfo supplier = makeSupplier();
    return kind == PartnerKind::Customer ? customer : supplier;
}

bool partnerLocked(PartnerKind kind, const QString& sn) {
    const PartnerInfo& p = partnerInfo(kind);
    return anyRow(p.lockTables, p.sn(), sn);
}

// The fields come in by value, so trimming does not touch the caller's copy. The name is checked
// and the code drawn inside the transaction, together with the insert they belong to.
QString addPartner(PartnerKind kind, PartnerFields f) {
    const PartnerInfo& p = partnerInfo(kind);
    trim(f);
    refuseIf(f.name.isEmpty(), p.noName);
    // The opening amount goes into the balance and an opening voucher row.
    requireMoneyInRange(f.opening);
    Transaction tx;
    refuseIf(nameTaken(p, f.name), p.exists);
    if (f.isDefault) clearDefault(p);
    const QString sn = insertPartner(p, f);
    // The test is made on the rounded amount: 0.004 rounds to 0 and leaves neither a balance nor a
    // voucher, while 0.01 writes both.
    if (roundTo(f.opening, 2) != 0) {
        writeBalance(p, sn, f.opening);
        writeOpeningVoucher(p, sn, f.opening, f.note);
    }
    tx.commit();
    return sn;
}

// For a locked partner the name and opening amount passed in are ignored, and the other fields are
// still saved. The lock must be read before writeOpeningVoucher runs, since for a customer that
// voucher is itself a locking row.
void modifyPartner(PartnerKind kind, const QString& sn, qint64 shownRow, PartnerFields f) {
    const PartnerInfo& p = partnerInfo(kind);
    trim(f);
    requireMoneyInRange(f.opening);
    Transaction tx;
    requireShownRow(p.table, p.sn(), sn, shownRow, p.gone);
    const bool locked = partnerLocked(kind, sn);
    // The stored name replaces the one passed in before the empty check, so the update below
    // writes the old name back and the pinyin code is made from it too.
    if (locked)
        f.name = getFieldValue(QStringLiteral("select ") + p.col("name") + QStringLiteral(" from ") + p.table +
                                   QStringLiteral(" where ") + p.sn() + QStringLiteral("=?"),
                               {sn});
    refuseIf(f.name.isEmpty(), p.noName);
    if (f.isDefault) clearDefault(p);
    execSQL(QStringLiteral("update ") + p.table + QStringLiteral(" set ") + p.col("name") + QStringLiteral("=?,") +
                p.col("jm") + QStringLiteral("=?,") + p.col("lxr") + QStringLiteral("=?,") + p.col("tele") +
                QStringLiteral("=?,") + p.col("address") + QStringLiteral("=?,") + p.col("note") +
                QStringLiteral("=?,") + p.typeColumn + QStringLiteral("=?,z_name=?,") + p.col("default") +
                QStringLiteral("=?,") + p.col("forbid") + QStringLiteral("=? where ") + p.sn() + QStringLiteral("=?"),
            {f.name, getPyCode(f.name), f.lxr, f.tele, f.address, storedNote(p, f.note), f.typeName, f.zoneName,
             f.isDefault ? 1 : 0, f.forbid ? 1 : 0, sn});
    if (!locked) {
        // The balance is written even when the opening is 0, so that an amount stored earlier is
        // cleared. Only the voucher is left out for zero.
        writeBalance(p, sn, f.opening);
        if (roundTo(f.opening, 2) != 0) writeOpeningVoucher(p, sn, f.opening, f.note);
    }
    tx.commit();
}

PartnerCardFacts partnerCard(PartnerKind kind, const QString& sn) {
    const PartnerInfo& p = partnerInfo(kind);
    // If several rows carry the code, the one with the lowest id is shown.
    const Rows r = openSelect(QStringLiteral("select * from ") + p.table + QStringLiteral(" where ") + p.sn() +
                                  QStringLiteral("=? order by id limit 1"),
                              {sn});
    PartnerCardFacts f;
    f.name = r.text(0, p.col("name"));
    f.lxr = r.text(0, p.col("lxr"));
    f.tele = r.text(0, p.col("tele"));
    f.address = r.text(0, p.col("address"));
    f.note = r.text(0, p.col("note"));
    // The balance comes from the balance functions, not from the stored lwje column that
    // partnerFields reads for the opening amount.
    f.balance = kind == PartnerKind::Supplier ? supplierBalance(sn) : customerBalance(sn);
    return f;
}

PartnerFields partnerFields(PartnerKind kind, const QString& sn) {
    const PartnerInfo& p = partnerInfo(kind);
    const Rows r = openSelect(
        QStringLiteral("select * from ") + p.table + QStringLiteral(" where ") + p.sn() + QStringLiteral("=?"), {sn});
    PartnerFields f;
    // An unknown code gives fields with an empty name, which copyPartner uses to notice that its
    // source is missing.
    if (r.isEmpty()) return f;
    // This is the row id, the same kind of value that deletePartner takes as shownRow.
    f.row = r.value(0, QStringLiteral("id")).toLongLong();
    f.name = r.text(0, p.col("name"));
    f.lxr = r.text(0, p.col("lxr"));
    f.tele = r.text(0, p.col("tele"));
    f.address = r.text(0, p.col("address"));
    f.note = r.text(0, p.col("note"));
    f.typeName = r.text(0, p.typeColumn);
    f.zoneName = r.text(0, QStringLiteral("z_name"));
    f.isDefault = r.value(0, p.col("default")).toInt() != 0;
    f.forbid = r.value(0, p.col("forbid")).toInt() != 0;
    const double balance = r.number(0, p.col("lwje"));
    // Reverses the sign rule of writeBalance: a ghs_lwje of -500 becomes an opening of 500, and
    // saving it again stores -500.
    f.opening = kind == PartnerKind::Customer ? balance : -balance;
    return f;
}

// The checks are repeated inside the transaction that deletes, so the delete does not rest on an
// answer given earlier. References are searched by partner code, but the row is removed by its id.
void deletePartner(PartnerKind kind, const QString& sn, qint64 shownRow) {
    const PartnerInfo& p = partnerInfo(kind);
    Transaction tx;
    checkPartnerDeletable(kind, sn, shownRow);
    execSQL(QStringLiteral("delete from ") + p.table + QStringLiteral(" where id=?"), {shownRow});
    tx.commit();
}

// Opens no transaction of its own, because deletePartner calls it within one. The order decides
// the message: a built-in partner that is already in use is reported as in use, not as built-in.
void checkPartnerDeletable(PartnerKind kind, const QString& sn, qint64 shownRow) {
    const PartnerInfo& p = partnerInfo(kind);
    requireShownRow(p.table, p.sn(), sn, shownRow, p.gone);
    refuseIf(anyRow(p.referenceTables, p.sn(), sn), p.inUse);
    // Goods name their supplier too; the reserved discount goods names the built-in one.
    refuseIf(kind == PartnerKind::Supplier &&
                 !getFieldValue(QStringLiteral("select g_sn from jxc_goods where ghs_sn=? and g_sn<>? limit 1"),
                                {sn, kReservedGoodsSn})
                      .isEmpty(),
             p.inUse);
    refuseIf(sn == kBuiltInPartnerSn, p.builtIn);
}

void setPartnerForbidden(PartnerKind kind, const QString& sn, qint64 shownRow, bool forbid) {
    const PartnerInfo& p = partnerInfo(kind);
    Transaction tx;
    requireShownRow(p.table, p.sn(), sn, shownRow, p.gone);
    execSQL(QStringLiteral("update ") + p.table + QStringLiteral(" set ") + p.col("forbid") +
                QStringLiteral("=? where ") + p.sn() + QStringLiteral("=?"),
            {forbid ? 1 : 0, sn});
    tx.commit();
}

// Copies a partner into the other kind's table under a new code, without changing the source row.
// A missing source and a source without a name get the same refusal.
QString copyPartner(PartnerKind to, const QString& fromSn) {
    const PartnerKind from = to == PartnerKind::Customer ? PartnerKind::Supplier : PartnerKind::Customer;
    PartnerFields f = partnerFields(from, fromSn);
    refuseIf(f.name.isEmpty(), partnerInfo(to).noName);
    // The copy does not take over the default mark, the forbid flag or the balance. With the
    // default off there is no need for clearDefault, and with no opening amount there is no
    // voucher.
    f.isDefault = false;
    f.forbid = false;
    f.opening = 0;
    const PartnerInfo& p = partnerInfo(to);
    Transaction tx;
    refuseIf(nameTaken(p, f.name), p.exists);
    const QString sn = insertPartner(p, f);
    tx.commit();
    return sn;
}

// Blank text gives "1=1", so the condition can always stand after "where", and params is left as
// it was. Otherwise the text is searched in six columns, among them the jm column that holds the
// pinyin code of the name.
QString partnerQuickCondition(PartnerKind kind, const QString& text, QVariantList* params) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("1=1");
    const PartnerInfo& p = partnerInfo(kind);
    QStringList columns;
    for (const char* c : {"sn", "name", "jm", "lxr", "tele", "address"}) columns << p.col(c);
    return foldedContains(columns, t, params);
}

QString partnerSearchCondition(PartnerKind kind, const QString& name, const QString& lxr, const QString& tele,
                               const QString& address, QVariantList* params) {
    const PartnerInfo& p = partnerInfo(kind);
    QStringList parts;
    const std::pair<const char*, QString> fields[] = {
        {"name", name}, {"lxr", lxr}, {"tele", tele}, {"address", address}};
    // Empty fields add no condition and no parameter. A name and a phone number give two parts
    // joined by "and", in the order in which foldedContains was given params.
    for (const auto& [c, v] : fields) {
        if (v.trimmed().isEmpty()) continue;
        parts << foldedContains({p.col(c)}, v.trimmed(), params);
    }
    return parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" and "));
}

Rows activePartnerList(PartnerKind kind) { return kind == PartnerKind::Customer ? openKhList() : openGhsList(); }

Rows partnerList(PartnerKind kind, const PartnerSearch& search) {
    const PartnerInfo& p = partnerInfo(kind);
    // The supplier list shows what the shop owes as a positive amount, turned as it is read: the list
    // writes nothing, so it opens while another program writes.
    const QString columns =
        kind == PartnerKind::Supplier
            ? QStringLiteral(
                  "id,ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_note,ghs_lwje,ghs_default,"
                  "ghs_pl,ghs_forbid,-1*ghs_lwje as ghs_lwje2,gt_name,z_name")
            : QStringLiteral("*");
    QVariantList params;
    const QString condition =
        partnerSearchCondition(kind, search.name, search.lxr, search.tele, search.address, &params);
    return openSelect(QStringLiteral("select ") + columns + QStringLiteral(" from ") + p.table +
                          QStringLiteral(" where ") + condition + QStringLiteral(" order by id"),
                      params);
}

// ---- partner types and regions -------------------------------------------------------------

const PartnerListInfo& partnerListInfo(PartnerListKind kind) {
    // The values are matched to the fields of PartnerListInfo by position, so their order must be
    // the same in all three records. The closing 32 is the maxLength to which names are cut when
    // stored.
    static const PartnerListInfo customerType{QStringLiteral("jxc_khtype"),
                                              QStringLiteral("kt_sn"),
                                              QStringLiteral("kt_name"),
                                              QStringLiteral("kt_default"),
                                              QStringLiteral("客户类型设置"),
                                              QStringLiteral("客户类型："),
                                              QStringLiteral("客户类型名称必须填写！"),
                                              QStringLiteral("该类型客户在使用，不能删除！"),
                                              QStringLiteral("您确定要删除当前类型吗！"),
                                              QStringLiteral("该类型已不存在！"),
                                              32};
    static const PartnerListInfo supplierType{QStringLiteral("jxc_ghstype"),
                                              QStringLiteral("gt_sn"),
                                              QStringLiteral("gt_name"),
                                              QStringLiteral("gt_default"),
                                              QStringLiteral("供货商类型设置"),
                                              QStringLiteral("供货商类型："),
                                              QStringLiteral("供货商类型名称必须填写！"),
                                              QStringLiteral("该类型供货商在使用，不能删除！"),
                                              QStringLiteral("您确定要删除当前类型吗！"),
                                              QStringLiteral("该类型已不存在！"),
                                              32};
    static const PartnerListInfo zone{QStringLiteral("jxc_zone"),
                                      QStringLiteral("z_sn"),
                                      QStringLiteral("z_name"),
                                      QStringLiteral("z_default"),
                                      QStringLiteral("所属地区设置"),
                                      QStringLiteral("所属地区："),
                                      QStringLiteral("地区名称必须填写！"),
                                      QStringLiteral("该地区供货商在使用，不能删除！"),
                                      QStringLiteral("您确定要删除当前地区吗！"),
                                      QStringLiteral("该地区已不存在！"),
                                      32};
    switch (kind) {
        case PartnerListKind::CustomerType:
            return customerType;
        case PartnerListKind::SupplierType:
            return supplierType;
        // Zone leaves the switch and is served by the return below it, which also gives every path
        // a return value.
        case PartnerListKind::Zone:
            break;
    }
    return zone;
}

namespace {
void clearListDefault(const PartnerListInfo& l) {
    execSQL(QStringLiteral("update ") + l.table + QStringLiteral(" set ") + l.defaultColumn + QStringLiteral("=0"));
}
}  // namespace

// The name is trimmed before it is cut to maxLength, so leading blanks do not use up its length.
// The old default is cleared before the insert for the same reason as in addPartner.
QString addPartnerListEntry(PartnerListKind kind, const QString& name, bool isDefault) {
    const PartnerListInfo& l = partnerListInfo(kind);
    const QString n = name.trimmed();
    refuseIf(n.isEmpty(), l.noName);
    Transaction tx;
    if (isDefault) clearListDefault(l);
    const QString sn = getNextSn(l.table, l.snColumn);
    execSQL(QStringLiteral("insert into ") + l.table + QStringLiteral(" (") + l.snColumn + QLatin1Char(',') +
                l.nameColumn + QLatin1Char(',') + l.defaultColumn + QStringLiteral(") values (?,?,?)"),
            {sn, n.left(l.maxLength), isDefault ? 1 : 0});
    tx.commit();
    return sn;
}

void modifyPartnerListEntry(PartnerListKind kind, const QString& sn, qint64 shownRow, const QString& name,
                            bool isDefault) {
    const PartnerListInfo& l = partnerListInfo(kind);
    const QString n = name.trimmed();
    refuseIf(n.isEmpty(), l.noName);
    Transaction tx;
    requireShownRow(l.table, l.snColumn, sn, shownRow, l.gone);
    if (isDefault) clearListDefault(l);
    execSQL(QStringLiteral("update ") + l.table + QStringLiteral(" set ") + l.nameColumn + QStringLiteral("=?,") +
                l.defaultColumn + QStringLiteral("=? where ") + l.snColumn + QStringLiteral("=?"),
            {n.left(l.maxLength), isDefault ? 1 : 0, sn});
    tx.commit();
}

void deletePartnerListEntry(PartnerListKind kind, const QString& sn, qint64 shownRow) {
    const PartnerListInfo& l = partnerListInfo(kind);
    Transaction tx;
    checkPartnerListEntryDeletable(kind, sn, shownRow);
    execSQL(QStringLiteral("delete from ") + l.table + QStringLiteral(" where id=?"), {shownRow});
    tx.commit();
}

// Partners store the name of their type or region, not its code. The code is therefore turned into
// the name first, and the partner tables are searched for that name.
void checkPartnerListEntryDeletable(PartnerListKind kind, const QString& sn, qint64 shownRow) {
    const PartnerListInfo& l = partnerListInfo(kind);
    requireShownRow(l.table, l.snColumn, sn, shownRow, l.gone);
    const QString name = getFieldValue(QStringLiteral("select ") + l.nameColumn + QStringLiteral(" from ") + l.table +
                                           QStringLiteral(" where ") + l.snColumn + QStringLiteral("=?"),
                                       {sn});
    QStringList users;
    if (kind == PartnerListKind::CustomerType)
        users << QStringLiteral("jxc_khxx");
    else if (kind == PartnerListKind::SupplierType)
        users << QStringLiteral("jxc_ghsxx");
    else
        users << QStringLiteral("jxc_ghsxx") << QStringLiteral("jxc_khxx");
    // An entry without a name counts as unused, and the partner tables are not searched for it.
    refuseIf(!name.isEmpty() && anyRow(users, l.nameColumn, name), l.inUse);
}

Rows partnerListEntries(PartnerListKind kind) {
    return openSelect(QStringLiteral("select * from ") + partnerListInfo(kind).table + QStringLiteral(" order by id"));
}

QStringList partnerListNames(PartnerListKind kind) {
    const PartnerListInfo& l = partnerListInfo(kind);
    const Rows r = openSelect(QStringLiteral("select ") + l.nameColumn + QStringLiteral(" from ") + l.table +
                              QStringLiteral(" order by id"));
    QStringList out;
    for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
    return out;
}

// ---- contact logs --------------------------------------------------------------------------

namespace {
// Both log tables are in the referenceTables of their kind but not in lockTables. One log entry is
// enough to stop the partner from being deleted, yet its name can still be changed.
QString logTable(PartnerKind kind) {
    return kind == PartnerKind::Customer ? QStringLiteral("jxc_khlx") : QStringLiteral("jxc_ghslx");
}
// Shared by adding and changing a log, and run before either opens its transaction. The staff code
// must belong to a row with a name, so the unnamed default user is refused like an unknown code.
void checkLog(const QString& note, const QString& userSn) {
    refuseIf(note.trimmed().isEmpty(), contactText::kNoNote);
    refuseIf(
        userSn.trimmed().isEmpty() ||
            getFieldValue(QStringLiteral("select u_sn from jxc_user where u_sn=? and u_name<>''"), {userSn}).isEmpty(),
        contactText::kNoStaff);
}
}  // namespace

ContactLogEntry contactLog(PartnerKind kind, int id) {
    const Rows r = openSelect(
        QStringLiteral("select lx_rq,lx_note,u_sn from ") + logTable(kind) + QStringLiteral(" where id=?"), {id});
    if (r.isEmpty()) return {};
    // The values are read by position and must follow the order of the select: date, note, staff
    // code. The leading true tells a found entry from the empty one returned for an unknown id.
    return {true, r.text(0, 0), r.text(0, 1), r.text(0, 2)};
}

void addContactLog(PartnerKind kind, const QString& partnerSn, const QString& date, const QString& note,
                   const QString& userSn) {
    checkLog(note, userSn);
    Transaction tx;
    // The partner's code column depends on the kind, kh_sn or ghs_sn, and stands last, so
    // partnerSn must be the last value bound.
    execSQL(QStringLiteral("insert into ") + logTable(kind) + QStringLiteral(" (lx_rq,lx_note,u_sn,") +
                partnerInfo(kind).sn() + QStringLiteral(") values (?,?,?,?)"),
            {date, note.trimmed(), userSn, partnerSn});
    tx.commit();
}

// The partner code is not among the updated columns, so an entry stays with the partner it was
// written for.
void modifyContactLog(PartnerKind kind, int id, const QString& date, const QString& note, const QString& userSn) {
    checkLog(note, userSn);
    Transaction tx;
    execSQL(QStringLiteral("update ") + logTable(kind) + QStringLiteral(" set lx_rq=?,lx_note=?,u_sn=? where id=?"),
            {date, note.trimmed(), userSn, id});
    tx.commit();
}

void deleteContactLog(PartnerKind kind, int id) {
    Transaction tx;
    execSQL(QStringLiteral("delete from ") + logTable(kind) + QStringLiteral(" where id=?"), {id});
    tx.commit();
}

}  // namespace jxc
