#include "ui/LeftDocument.h"

#include "datalayer/Refusal.h"
#include "ui/MessageService.h"

namespace jxc {

LeftDocumentOffer offerLeftDocument(const DocKind& kind, const QString& operatorName) {
    LeftDocumentOffer offer;
    const QList<LeftDraft> left = DocumentDraft::leftBehind(kind, operatorName);
    if (left.isEmpty()) return offer;
    offer.asked = true;
    const LeftDraft& l = left.first();
    // Restoring is a question whose default is 否, and 否 keeps the lines for the next opening: no
    // answer loses a line. They are discarded only as any document's are, once shown.
    if (!msg::ask(QStringLiteral("上次程序意外退出时，单据%1还有%2条商品未保存，是否恢复该单据？\n"
                                 "选“否”时该单据仍为您保留，下次打开本窗口时再提示。")
                      .arg(l.number)
                      .arg(l.lines),
                  msg::Answer::No))
        return offer;
    try {
        offer.draft = DocumentDraft::takeBack(kind, l.number, operatorName);
    } catch (const Refusal&) {
        // Another program of the operator took it back first.
    }
    return offer;
}

}  // namespace jxc
