#pragma once
// The two sides of the partner accounts, supplier and customer, as one table of their tables,
// columns, prefixes and texts: every voucher, deletion and account query is written once and
// takes its side from here. Only code chooses among these identifiers; user text never does.

#include "datalayer/LoginState.h"

#include <QString>

namespace jxc::acct {

enum class Side { Supplier, Customer };

struct AccountSide {
    Side side;
    // The partner and its running balance; `balanceSign` turns "the partner's books went up by x
    // in the shop's favour" into the stored change: a supplier's ghs_lwje is negative while the
    // shop owes, a customer's kh_lwje positive while the customer owes.
    const char* partnerTable;  // jxc_ghsxx
    const char* partnerCode;   // ghs_sn
    const char* partnerName;   // ghs_name
    const char* balance;       // ghs_lwje
    double balanceSign;        // supplier +1: a payment raises ghs_lwje; customer -1
    // The documents a voucher pays (receipts / sales).
    const char* docPrefix;    // CJ
    const char* docHeader;    // jxc_jhd
    const char* docNumber;    // j_sn
    const char* docDate;      // j_jhrq
    const char* docDue;       // j_yfje
    const char* docPaid;      // j_sfje
    const char* docDiscount;  // j_yhje
    const char* docNote;      // j_note
    const char* docReturned;  // j_th
    // Its returns.
    const char* returnPrefix;  // CT
    const char* returnHeader;  // jxc_thd
    const char* returnSource;  // th_jhdh: the document a return was made against
    // Its vouchers.
    const char* voucherPrefix;   // GF
    const char* voucherTable;    // jxc_ghsfk
    const char* voucherNumber;   // gf_sn
    const char* voucherDate;     // gf_fkrq
    const char* voucherMethod;   // gf_fkfs
    const char* voucherCash;     // gf_je
    const char* voucherAdvance;  // gf_fkje
    const char* voucherNote;     // gf_note
    const char* voucherLink;     // gf_ydh
    const char* openingMethod;   // 期初应付
    // Texts.
    const char* journalKind;    // 付款单付款
    const char* payWord;        // 付款 / 收款
    const char* docWord;        // 采购单 / 销售单
    const char* logWord;        // 供货商付款单 / 客户付款单
    const char* amountRefusal;  // 付款金额不能为负数！
    const char* rightColumn;    // the right of the account window: cggl / xsgl, position 3
    int rightPosition;
    const char* partnerWord;  // 供货商 / 客户
};

const AccountSide& sideOf(Side side);
inline const AccountSide& supplierSide() { return sideOf(Side::Supplier); }
inline const AccountSide& customerSide() { return sideOf(Side::Customer); }

inline QString c(const char* name) { return QLatin1String(name); }

// Refuses the operator `who` without the right of the side's account window ("您没有权限进行往来账务！"),
// whoever is logged into the calling program.
void requireAccountRight(const AccountSide& s, const LoginState& who);

// Refuses a search or an action that needs a partner of the side when none is given
// ("请选择供货商！" / "请选择客户！"): `partner` is the partner's name or code as the window holds it.
void requirePartnerChosen(Side side, const QString& partner);

// A partner's opening balance (期初应付 / 期初应收) is booked as a row of the voucher table: a
// negative advance with nothing paid. It is what was owed when the partner was added, never a
// payment: a payment document is a voucher row that is not an opening. Both are conditions on a
// row of the side's voucher table, its columns prefixed with `alias` (e.g. "v.") when given.
QString openingVoucher(const AccountSide& s, const QString& alias = QString());
QString paymentVoucher(const AccountSide& s, const QString& alias = QString());
// A document paid from the partner's advance books the draw as a voucher row of its own (预存款支付,
// nothing paid, under the document's number): it belongs in the advance's and the money's sums, where
// it balances the document stored as paid, but it is part of that document and no payment document.
// A payment document (付款单 / 收款单) is a payment voucher that is no such draw.
QString paymentDocument(const AccountSide& s, const QString& alias = QString());

// The partner's advance: what its payment documents hold for it, 0 or more.
double advanceHeld(const AccountSide& s, const QString& partnerSn);

// The partner's name; empty when it has no row.
QString partnerNameOf(const AccountSide& s, const QString& partnerSn);

}  // namespace jxc::acct
