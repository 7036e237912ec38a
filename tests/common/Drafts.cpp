#include "common/Drafts.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/ProgramSession.h"

namespace jxc::test {

DocumentDraft draftNumbered(const QString& number) {
    const DocKind* kind = docKindOfNumber(number);
    if (!kind) throw DbError(QStringLiteral("no kind for ") + number);
    execSQL("insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind) values (?,?,?,?,?,?)",
            {QString::fromLatin1(kind->prefix), number, login().operatorName, session::current(),
             Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), draftKindName(*kind)});
    return DocumentDraft::resume(*kind, number, login().operatorName);
}

DraftLine draftLine(const QString& goodsSn, double price, double quantity, double rate, const QString& serials) {
    DraftLine l;
    l.goodsSn = goodsSn;
    l.price = price;
    l.quantity = quantity;
    l.rate = rate;
    l.serials = serials;
    return l;
}

}  // namespace jxc::test
