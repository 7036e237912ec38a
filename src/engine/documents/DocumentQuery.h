#pragma once
// The statements behind the document query: every posted document of nine kinds in one list,
// the goods lines of one document, and the ledger rows that carry a serial number.

#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"

#include <QString>

namespace jxc {

namespace docquery {

using jxc::containsPattern;

// The union of the nine document headers (columns djh, rq, yfje, sfje, zflx, dnote, a_name,
// ghskh, u_name, ck_name, djh2, dsort), ordered by kind. Partner, handler and warehouse come
// from outer joins, so a document whose referenced row is gone is still listed.
QString unionSql();
Rows documents();
// The same list paged (keyed by `dkey`, the header's id and the kind's place): its index gives every
// document's number, source number and note (what the list searches) from the headers alone, in the
// list's order; a page the whole rows of its keys.
PagedRows documentsPaged();

// Goods lines of the document (sl, g_sn, g_name, dw_name, gg_name, color_name) in line order;
// empty for vouchers (GF, KF) and unknown prefixes.
Rows lines(const QString& djh);
// Whether a document with this number prefix has goods lines.
bool hasLines(const QString& djh);

// Ledger rows whose serial-number text contains `text`, newest first, with the document type
// named in `djlx`. The text is matched literally (wildcards in it are not wildcards).
Rows serialSearch(const QString& text);

}  // namespace docquery

}  // namespace jxc
