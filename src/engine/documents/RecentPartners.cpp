#include "engine/documents/RecentPartners.h"

namespace jxc {

QString latestDocumentSql(const QString& partnerColumn, LedgerKind kind) {
    // max() over the index's (partner, kind) range reads its last entry only.
    return QStringLiteral("(select max(g.gl_djh) from jxc_goodslist g where g.ghs_sn=") + partnerColumn +
           QStringLiteral(" and g.gl_flag='") +
           (kind == LedgerKind::Sales ? QStringLiteral("xs") : QStringLiteral("cj")) +
           QStringLiteral("' and g.gl_djh<>'')");
}

}  // namespace jxc
