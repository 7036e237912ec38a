/*
 * Plants and reshapes rows of jxc_draft, so that tests can hold a draft under a fixed number or
 * find one that an ended program left. The session id in the row makes the difference: the running
 * session's id marks a draft as held, a fresh UUID as left behind. The question text and the line
 * builder give tests expected values and input without a window.
 */
#include "common/Drafts.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/ProgramSession.h"

#include <QUuid>

namespace jxc::test {

DocumentDraft draftNumbered(const QString& number) {
    const DocKind* kind = docKindOfNumber(number);
    if (!kind) throw DbError(QStringLiteral("no kind for ") + number);
    execSQL("insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind) values (?,?,?,?,?,?)",
            {QString::fromLatin1(kind->prefix), number, login().operatorName, session::current(),
             Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), draftKindName(*kind)});
    return DocumentDraft::resume(*kind, number, login().operatorName);
}

void leaveDraft(const DocKind& kind, const QString& number, const QString& operatorName) {
    execSQL("insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind) values (?,?,?,?,?,?)",
            {QString::fromLatin1(kind.prefix), number, operatorName, QUuid::createUuid().toString(QUuid::WithoutBraces),
             QStringLiteral("2026-05-19 17:00:00"), draftKindName(kind)});
}

void keepLeftHeader(const DocKind& kind, const QString& number, const DraftHeader& header,
                    const QString& operatorName) {
    // The header goes in through the draft itself, so the draft is taken back first. The update of
    // dr_session has to come last: it puts the row under a new UUID, so that it stands as left
    // behind again.
    DocumentDraft d = DocumentDraft::takeBack(kind, number, operatorName);
    d.setHeader(header);
    execSQL("update jxc_draft set dr_session=? where dr_djh=? and a_name=?",
            {QUuid::createUuid().toString(QUuid::WithoutBraces), number, operatorName});
}

QString leftDocumentQuestion(const QString& number, int lines, const QString& partner, bool atStart, bool atExit) {
    // The day comes from the six digits after the two-letter prefix: 260519 is read as 20260519
    // and shown as 2026-05-19.
    const QString day = QDate::fromString("20" + number.mid(2, 6), "yyyyMMdd").toString("yyyy-MM-dd");
    return (atExit ? QStringLiteral(
                         "上次退出时，单据%1（%2）还有%3条商品未提交，是否恢复该单据？\n选“否”时该单据仍为您保留，%4")
                   : QStringLiteral("上次程序意外退出时，单据%1（%2）还有%3条商品未保存，是否恢复该单据？\n选“否”时该"
                                    "单据仍为您保留，%4"))
        .arg(number, partner.isEmpty() ? day : partner + "，" + day, QString::number(lines),
             atStart ? QStringLiteral("下次启动本程序时再提示。") : QStringLiteral("下次打开本窗口时再提示。"));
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
