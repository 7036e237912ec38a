#include "ui/LeftDocument.h"

#include "datalayer/Refusal.h"
#include "ui/MessageService.h"

namespace jxc {

QString leftDocumentQuestion(const LeftDraft& left, OfferedAgain again) {
    QStringList about;
    if (!left.partnerName.isEmpty()) about << left.partnerName;
    about << left.date.toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("上次程序意外退出时，单据%1（%2）还有%3条商品未保存，是否恢复该单据？\n%4")
        .arg(left.number, about.join(QStringLiteral("，")), QString::number(left.lines),
             again == OfferedAgain::NextStart ? QStringLiteral("选“否”时该单据仍为您保留，下次启动本程序时再提示。")
                                              : QStringLiteral("选“否”时该单据仍为您保留，下次打开本窗口时再提示。"));
}

std::optional<DocumentDraft> offerLeftDocument(const DocKind& kind, const QString& operatorName, OfferedAgain again) {
    const QList<LeftDraft> left = DocumentDraft::leftBehind(kind, operatorName);
    if (left.isEmpty()) return std::nullopt;
    const LeftDraft& l = left.first();
    const QString question = leftDocumentQuestion(l, again);
    // A restore: Enter answers 否, which keeps the document for the next opening.
    if (!msg::ask(question, msg::Answer::No)) return std::nullopt;
    try {
        return DocumentDraft::takeBack(kind, l.number, operatorName);
    } catch (const Refusal&) {
        return std::nullopt;  // another program of the operator took it back first
    }
}

std::optional<DocumentDraft> LeftDocumentOffer::offer(const DocKind& kind, const QString& operatorName) {
    if (offered_ || DocumentDraft::leftBehind(kind, operatorName).isEmpty()) return std::nullopt;
    offered_ = true;
    return offerLeftDocument(kind, operatorName);
}

bool askToCloseDocument(const std::function<bool()>& save, const std::function<void()>& discard) {
    switch (msg::askYesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), msg::Answer::Yes)) {
        case msg::Answer::Yes:
            return save();
        case msg::Answer::No:
            discard();
            return true;
        default:
            return false;
    }
}

}  // namespace jxc
