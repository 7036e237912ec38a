#pragma once
// Customers and suppliers with their types, the shared regions and the contact logs. Each change
// runs in one Transaction; a refusal is a Refusal carrying the text the user sees. Texts are
// trimmed and stored as typed (every value is bound).

#include "datalayer/Db.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace jxc {

enum class PartnerKind { Customer, Supplier };

// Tables, columns and texts of one kind of partner.
struct PartnerInfo {
    PartnerKind kind;
    QString table, prefix;                      // jxc_khxx / kh, jxc_ghsxx / ghs
    QString typeTable, typePrefix, typeColumn;  // jxc_khtype / kt / kt_name
    QString noName, exists, inUse, builtIn, deleteQuestion;
    QString gone;  // the row a list showed is no longer there (its code may name another by now)
    QString noTypeName, typeInUse;
    QStringList lockTables;       // a row here locks the name and the opening balance
    QStringList referenceTables;  // a row here keeps the partner from being deleted
    QString col(const char* suffix) const { return prefix + QLatin1Char('_') + QLatin1String(suffix); }
    QString sn() const { return col("sn"); }
};
const PartnerInfo& partnerInfo(PartnerKind kind);

inline const QString kBuiltInPartnerSn = QStringLiteral("100001");

struct PartnerFields {
    QString name, lxr, tele, address, note;
    QString typeName, zoneName;
    bool isDefault = false;
    bool forbid = false;
    // 期初应收 of a customer (what it owes the shop) / 期初应付 of a supplier (what the shop owes).
    double opening = 0;
    qint64 row = 0;  // the id of the row read (partnerFields)
};

// Longest note a supplier keeps; the vouchers' note column holds 200.
inline constexpr int kSupplierNoteLength = 64;
inline constexpr int kVoucherNoteLength = 200;

// Adds the partner with its opening voucher (期初应收 / 期初应付) when the opening amount is not 0.
// Refuses an empty or taken name. Returns the new code.
QString addPartner(PartnerKind kind, PartnerFields fields);
// Changes the partner a dialog showed: its row `shownRow` with the code `sn` (refuses `gone` when that
// row no longer has the code). Its name and opening amount stay as stored once it is locked; while it is
// not, a non-zero amount writes the balance and the opening voucher.
void modifyPartner(PartnerKind kind, const QString& sn, qint64 shownRow, PartnerFields fields);
// The partner as the dialogs show it (opening amount as the user reads it).
PartnerFields partnerFields(PartnerKind kind, const QString& sn);
// What a partner card shows: the particulars and the account's totals. An unknown code gives
// empty texts and zeros.
struct PartnerCardFacts {
    QString name, lxr, tele, address, note;
    PartnerBalance balance;
};
PartnerCardFacts partnerCard(PartnerKind kind, const QString& sn);
// Whether the partner's name and opening amount can no longer change.
bool partnerLocked(PartnerKind kind, const QString& sn);
// Deletes the partner a list showed: its row `shownRow` (id) with the code `sn`. Refuses `gone` when
// that row no longer has the code, "…已发生过业务…" when any table refers to the partner, then the
// built-in partner.
void deletePartner(PartnerKind kind, const QString& sn, qint64 shownRow);
// The same tests without deleting (the list asks its question after them).
void checkPartnerDeletable(PartnerKind kind, const QString& sn, qint64 shownRow);
// Disables or enables the partner row `shownRow` with the code `sn`; refuses `gone` when that row no
// longer has the code.
void setPartnerForbidden(PartnerKind kind, const QString& sn, qint64 shownRow, bool forbid);
// A customer from a supplier (or the other way); refuses a name taken. Returns the new code.
QString copyPartner(PartnerKind to, const QString& fromSn);

// The partner list (every column) by id; with a search, only the partners every filled text
// matches (name, contact, telephone, address). A supplier's ghs_lwje2 is what the shop owes it
// (−ghs_lwje as read; the stored column is not refreshed).
struct PartnerSearch {
    QString name, lxr, tele, address;
};
Rows partnerList(PartnerKind kind, const PartnerSearch& search = {});
// The partners not disabled (every column) by id: what pickers list.
Rows activePartnerList(PartnerKind kind);
// Quick search: any of code, name, short code, contact, telephone, address contains the text.
// Returns a condition for "where"; values are appended to params.
QString partnerQuickCondition(PartnerKind kind, const QString& text, QVariantList* params);
// Advanced search: every filled text is contained in its column (name, contact, telephone, address).
QString partnerSearchCondition(PartnerKind kind, const QString& name, const QString& lxr, const QString& tele,
                               const QString& address, QVariantList* params);

// ---- partner types and regions -------------------------------------------------------------

enum class PartnerListKind { CustomerType, SupplierType, Zone };
struct PartnerListInfo {
    QString table, snColumn, nameColumn, defaultColumn;
    QString tabCaption, nameLabel, noName, inUse, deleteQuestion, gone;
    int maxLength;
};
const PartnerListInfo& partnerListInfo(PartnerListKind kind);
QString addPartnerListEntry(PartnerListKind kind, const QString& name, bool isDefault);
// Changes the entry row `shownRow` with the code `sn`; refuses `gone` when that row no longer has the code.
void modifyPartnerListEntry(PartnerListKind kind, const QString& sn, qint64 shownRow, const QString& name,
                            bool isDefault);
// Deletes the entry row `shownRow` with the code `sn` (the row a list showed); refuses `gone` when that
// row no longer has the code, and while a partner stores the name.
void deletePartnerListEntry(PartnerListKind kind, const QString& sn, qint64 shownRow);
void checkPartnerListEntryDeletable(PartnerListKind kind, const QString& sn, qint64 shownRow);
QStringList partnerListNames(PartnerListKind kind);
// The type or region list (every column) by id.
Rows partnerListEntries(PartnerListKind kind);

// ---- contact logs --------------------------------------------------------------------------

namespace contactText {
inline const QString kNoNote = QStringLiteral("联系内容必须填写！");
inline const QString kNoStaff = QStringLiteral("联系人必须选择！");
}  // namespace contactText
void addContactLog(PartnerKind kind, const QString& partnerSn, const QString& date, const QString& note,
                   const QString& userSn);
void modifyContactLog(PartnerKind kind, int id, const QString& date, const QString& note, const QString& userSn);
// One contact-log entry; `found` false when there is none.
struct ContactLogEntry {
    bool found = false;
    QString date, note, userSn;
};
ContactLogEntry contactLog(PartnerKind kind, int id);
void deleteContactLog(PartnerKind kind, int id);

}  // namespace jxc
