/*
 * Holds the fixed identifiers and texts of the supplier and customer accounts, and builds from
 * them the SQL conditions and lookups that both sides share. A caller takes its row from sideOf
 * and passes it to the other functions, which splice its table and column names into the statement
 * and bind the partner's code as a parameter. The voucher conditions build on each other: the
 * advance is summed over the rows that paymentVoucher admits.
 */
#include "engine/accounts/AccountSide.h"

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"

namespace jxc::acct {

namespace {

// Filled by position, so the values must keep the field order of AccountSide: nearly all are plain
// strings, and two swapped ones would still compile. The supplier row must stay first, because
// sideOf picks by index.
const AccountSide kSides[] = {
    {Side::Supplier,
     "jxc_ghsxx",
     "ghs_sn",
     "ghs_name",
     "ghs_lwje",
     1.0,
     "CJ",
     "jxc_jhd",
     "j_sn",
     "j_jhrq",
     "j_yfje",
     "j_sfje",
     "j_yhje",
     "j_note",
     "j_th",
     "CT",
     "jxc_thd",
     "th_jhdh",
     "GF",
     "jxc_ghsfk",
     "gf_sn",
     "gf_fkrq",
     "gf_fkfs",
     "gf_je",
     "gf_fkje",
     "gf_note",
     "gf_ydh",
     "期初应付",
     "付款单付款",
     "付款",
     "采购单",
     "供货商付款单",
     "付款金额不能为负数！",
     "cggl",
     3,
     "供货商"},
    {Side::Customer,
     "jxc_khxx",
     "kh_sn",
     "kh_name",
     "kh_lwje",
     -1.0,
     "XS",
     "jxc_lsxsd",
     "gl_djh",
     "ls_xsrq",
     "ls_yfje",
     "ls_sfje",
     "ls_yhje",
     "ls_note",
     "ls_th",
     "XT",
     "jxc_xsthd",
     "th_xsdh",
     "KF",
     "jxc_khfk",
     "kf_sn",
     "kf_fkrq",
     "kf_fkfs",
     "kf_je",
     "kf_fkje",
     "kf_note",
     "kf_ydh",
     "期初应收",
     "收款单收款",
     "收款",
     "销售单",
     "客户付款单",
     "收款金额不能为负数！",
     "xsgl",
     3,
     "客户"},
};

}  // namespace

const AccountSide& sideOf(Side side) { return kSides[side == Side::Supplier ? 0 : 1]; }

void requirePartnerChosen(Side side, const QString& partner) {
    refuseIf(partner.trimmed().isEmpty(),
             side == Side::Supplier ? QStringLiteral("请选择供货商！") : QStringLiteral("请选择客户！"));
}

void requireAccountRight(const AccountSide& s, const LoginState& who) {
    refuseIf(!operatorHasRight(who.operatorName, c(s.rightColumn), s.rightPosition),
             QStringLiteral("您没有权限进行往来账务！"));
}

QString partnerNameOf(const AccountSide& s, const QString& partnerSn) {
    return getFieldValue(QStringLiteral("select %1 from %2 where %3=? limit 1")
                             .arg(c(s.partnerName), c(s.partnerTable), c(s.partnerCode)),
                         {partnerSn});
}

// The method is one of the side's own words (no quote in it), never user text.
QString openingVoucher(const AccountSide& s, const QString& alias) {
    // The method is Chinese text and needs fromUtf8; c() reads Latin-1 and suits only the ASCII
    // column names.
    return QStringLiteral("coalesce(%1%2,'')='%3'").arg(alias, c(s.voucherMethod), QString::fromUtf8(s.openingMethod));
}

QString paymentVoucher(const AccountSide& s, const QString& alias) {
    // Exact complement of openingVoucher: coalesce makes a null method count as a payment, where a
    // bare <> would drop the row from both.
    return QStringLiteral("coalesce(%1%2,'')<>'%3'").arg(alias, c(s.voucherMethod), QString::fromUtf8(s.openingMethod));
}

QString paymentDocument(const AccountSide& s, const QString& alias) {
    return paymentVoucher(s, alias) +
           QStringLiteral(" and coalesce(%1%2,'')<>'预存款支付'").arg(alias, c(s.voucherMethod));
}

double advanceHeld(const AccountSide& s, const QString& partnerSn) {
    // Draws on the advance count here, since paymentVoucher excludes only openings: rows of 500
    // and -200 beside an opening of -1000 give 300.
    const double held = toNumber(getFieldValue(QStringLiteral("select coalesce(sum(%1),0) from %2 where %3=? and ")
                                                       .arg(c(s.voucherAdvance), c(s.voucherTable), c(s.partnerCode)) +
                                                   paymentVoucher(s),
                                               {partnerSn}));
    // An overdrawn sum, say -50, is reported as 0.
    return held > 0 ? round4(held) : 0.0;
}

}  // namespace jxc::acct
