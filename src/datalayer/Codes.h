#pragma once
// Master codes, document numbers, goods codes and goods-class codes.
//
// Table and column names are identifiers chosen by the calling code; each routine accepts only
// the pairs of its own list below and throws DbError for any other. A draw that would leave the
// room of its code (serial 099999, code 999999, 900 sub-classes ...) is refused with a DbError
// instead of handing out a number that is already taken. A document draft reserves the number it
// draws (getDraftDjh and jxc_draft); any other draw reserves nothing: the caller stores the number
// with its document or row, and a draw made inside the save's Transaction holds the write lock, so
// the other program cannot store the same number in between.

#include <QString>

class QDate;

namespace jxc {

struct DocKind;

// Next six-digit master code of a table: highest code + 1, "100001" for an empty table.
// Pairs: jxc_admin.a_sn, jxc_role.r_sn, jxc_ckxx.ck_sn, jxc_dw.dw_sn, jxc_color.color_sn,
// jxc_ggxh.gg_sn, jxc_ghstype.gt_sn, jxc_khtype.kt_sn, jxc_zone.z_sn, jxc_ghsxx.ghs_sn,
// jxc_khxx.kh_sn, jxc_user.u_sn, jxc_djbz.dj_sn, jxc_fkfs.fk_sn, jxc_yhzh.yh_sn, jxc_htgl.ht_sn,
// jxc_khhtgl.ht_sn.
QString getNextSn(const QString& table, const QString& column);
// The same over the account-set list database (jxc_xtzt.zt_sn).
QString getNextSnZT(const QString& table, const QString& column);

// Next document number of today: prefix + yymmdd + serial 010001..099999.
// CJ numbers also continue after pending receipts (jxc_shdj); XS numbers after pending sales,
// till sales, sales scratch lines and the assembly desk's sheets. Every series continues after the
// numbers that document drafts hold (jxc_draft): a reserved number is never handed out.
QString getDjh(const QString& table, const QString& column, const QString& prefix);
// The same for the given date ("yyyy-MM-dd"); a text that is not a date throws DbError.
QString getDjhByDate(const QString& table, const QString& column, const QString& prefix, const QString& dateText);
// The number a new draft of `kind` reserves for `day`: after the kind's headers, the lines of its
// line table (lines that no draft holds, left by a window that ended, are never joined), its
// pending tables and the reserved numbers. The draft stores it in jxc_draft in the same
// transaction.
QString getDraftDjh(const DocKind& kind, const QDate& day);
// Whether a document of the series holds `number`: a row of `table` or of the kind's pending
// tables carries it (the numbers getDjh continues after; a draft's reservation is no document).
bool documentNumberInUse(const QString& table, const QString& column, const QString& prefix, const QString& number);
// The number getDjh gives for the day of `number` once `number` itself is taken: where the lines
// of a document whose number another document took go.
QString nextDocumentNumber(const QString& table, const QString& column, const QString& prefix, const QString& number);

// Proposed eight-digit goods code for the class with node number `gc_cid` (as text):
// one above the highest numeric code beginning with the class number, else the class number
// padded with zeros to seven digits followed by "1" (class 54 -> "54000001").
QString getGoodsSn(const QString& classNumber);

// Code for the class with node number `gc_cid`: "1000", "1001" ... under the root; below that the
// parent's code followed by "100", "101" ...
QString getGoodsClassSn(int classNumber);
// Gives the newly added class row `gc_cid` its code and pinyin short code; returns the code.
// Pickers listing classes reload afterwards.
QString saveGoodsClass(int classNumber);
// Renames a class and refreshes its pinyin short code.
void renameGoodsClass(int classNumber, const QString& newName);

}  // namespace jxc
