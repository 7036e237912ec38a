/*
 * Offers an operator the document left behind, keeps the header of an open draft up to date, and
 * asks before a document is closed. A change in a watched control starts a timer, whose timeout
 * reads the header from the window and writes it to the draft if it differs from the one kept
 * last. Holding and filling both stop changes from starting that timer; a hold also blocks the
 * write itself, until a new draft starts or the kept header has been shown.
 */
#include "ui/LeftDocument.h"

#include "datalayer/Refusal.h"
#include "ui/Attempt.h"
#include "ui/MessageService.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace jxc {

QString leftDocumentQuestion(const LeftDraft& left, OfferedAgain again) {
    QStringList about;
    if (!left.partnerName.isEmpty()) about << left.partnerName;
    about << left.date.toString(QStringLiteral("yyyy-MM-dd"));
    // A document left open at a normal exit was not lost to a crash, and says so.
    return (left.atExit ? QStringLiteral("上次退出时，单据%1（%2）还有%3条商品未提交，是否恢复该单据？\n%4")
                        : QStringLiteral("上次程序意外退出时，单据%1（%2）还有%3条商品未保存，是否恢复该单据？\n%4"))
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
    // Set only once there is a document to ask about, and before the question, whose answer
    // therefore doesn't matter: 否 also uses up this opening's offer.
    offered_ = true;
    return offerLeftDocument(kind, operatorName);
}

HeaderKeeper::HeaderKeeper(QObject* parent, std::function<DocumentDraft*()> draft, std::function<DraftHeader()> read,
                           std::function<bool()> paused)
    : QObject(parent), draft_(std::move(draft)), read_(std::move(read)), paused_(std::move(paused)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // Zero interval: the timeout waits for the event loop, so several changes made by one handler
    // end in a single write.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &HeaderKeeper::keepNow);
}

void HeaderKeeper::watch(std::initializer_list<QWidget*> controls) {
    for (QWidget* c : controls) {
        if (auto* e = qobject_cast<QLineEdit*>(c))
            connect(e, &QLineEdit::textChanged, this, &HeaderKeeper::changed);
        else if (auto* b = qobject_cast<QComboBox*>(c))
            connect(b, &QComboBox::currentIndexChanged, this, &HeaderKeeper::changed);
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(c))
            connect(d, &QDoubleSpinBox::valueChanged, this, &HeaderKeeper::changed);
        else if (auto* i = qobject_cast<QSpinBox*>(c))
            connect(i, &QSpinBox::valueChanged, this, &HeaderKeeper::changed);
        else if (auto* t = qobject_cast<QAbstractButton*>(c))
            connect(t, &QAbstractButton::toggled, this, &HeaderKeeper::changed);
    }
}

void HeaderKeeper::changed() {
    if (held_ || filling_ > 0 || (paused_ && paused_())) return;
    const DocumentDraft* d = draft_();
    if (d && d->isOpen()) timer_->start();
}

void HeaderKeeper::keepNow() {
    timer_->stop();
    DocumentDraft* d = draft_();
    if (held_ || !d || !d->isOpen()) return;
    const DraftHeader h = read_();
    if (kept_ && *kept_ == h) return;
    try {
        d->setHeader(h);
        // Set only after the write succeeded; after an exception the old value stays, so the next
        // attempt still sees a difference and writes again.
        kept_ = h;
    } catch (const std::exception&) {
        // A draft that lost its number says so at its next line or save; a busy database keeps the
        // change for the next one.
    }
}

void HeaderKeeper::started() {
    held_ = false;
    // Without this, a new draft whose header equals the previous draft's would be taken as already
    // kept and never written.
    kept_.reset();
    changed();
}

void HeaderKeeper::hold() {
    held_ = true;
    timer_->stop();
}

std::optional<DraftHeader> HeaderKeeper::showKept(const std::function<void(const DraftHeader&)>& show) {
    std::optional<DraftHeader> kept;
    const DocumentDraft* d = draft_();
    if (d && d->isOpen()) attempt([&] { kept = d->header(); });
    if (kept) {
        // The inner scope ends the filling before changed() below, which would otherwise return at
        // once.
        Filling filling(this);
        show(*kept);
    }
    // If the controls show the kept header unchanged, the timeout finds no difference and writes
    // nothing; whatever differs is written.
    kept_ = kept;
    held_ = false;
    changed();
    return kept;
}

bool askToCloseDocument(const std::function<bool()>& save, const std::function<void()>& discard) {
    switch (msg::askYesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), msg::Answer::Yes)) {
        case msg::Answer::Yes:
            // A save that returns false keeps the window open.
            return save();
        case msg::Answer::No:
            discard();
            return true;
        default:
            return false;
    }
}

}  // namespace jxc
