#pragma once
// The partners a shop dealt with lately, as the document windows list them when a document starts
// (and the till at every customer search): each partner's latest document of a kind, newest first.
// Each partner's latest document is found by one seek of the goods ledger's (ghs_sn, gl_flag,
// gl_djh) index, so the cost follows the number of partners, not the length of the ledger.

#include <QString>

namespace jxc {

// The ledger kinds a partner's latest document is looked for in.
enum class LedgerKind { Sales, Purchases };  // gl_flag 'xs', 'cj'

// A scalar subquery: the highest document number (gl_djh, not empty) of the ledger rows of `kind`
// whose partner (ghs_sn) is `partnerColumn` as the statement names it ("a.kh_sn"); null for a
// partner without any.
QString latestDocumentSql(const QString& partnerColumn, LedgerKind kind);

}  // namespace jxc
