/*
 * Carries one document from entry to posting for windows that supply the partner, the lines view
 * and the posting itself. FormActivate() makes sure draft_ holds an open draft, handed over, taken
 * back or new, and showDocument() puts it on the page. headerKeeper_ watches the header controls,
 * and filling_ marks values set by code so they are not taken for edits. save() checks the number,
 * asks, posts and may start the next document; reject() asks about unsaved work before closing.
 * number_ repeats the draft's number and has to be read again after each step that can change it.
 */
#include "ui/DocumentWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/masterdata/GoodsService.h"
#include "ui/Attempt.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/LeftDocument.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/Toast.h"

#include <QDateEdit>
#include <QHideEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace jxc {

// The keeper gets the address of the member draft_, so assigning another draft to it later needs
// no new keeper.
DocumentWindow::DocumentWindow(const DocKind& kind, QWidget* parent)
    : JxcDialog(parent),
      kind_(&kind),
      headerKeeper_(new HeaderKeeper(
          this, [this] { return &draft_; }, [this] { return draftHeader(); }, [this] { return filling_; })) {}

// A handed number wins over everything else. Handed lines come next and go into a new draft: with
// two lines waiting, takeBackLeftDraft() is not even called, so they cannot land in an older
// document. Failures are thrown to the caller's runService().
void DocumentWindow::startDraft() {
    restored_ = false;
    if (!handedDraft_.isEmpty()) {
        const QString handed = handedDraft_;
        // Cleared before resume(), so a number that cannot be resumed is not tried again at the
        // next activation.
        handedDraft_.clear();
        draft_ = DocumentDraft::resume(*kind_, handed, login().operatorName);
    } else if (!handedLines_.isEmpty() || !takeBackLeftDraft()) {
        draft_ = DocumentDraft::create(*kind_, Clock::today(), login().operatorName);
    }
    const QList<DraftLine> lines = handedLines_;
    // Emptied before the add for the same reason: a failing add must not leave the lines queued
    // for a second try.
    handedLines_.clear();
    if (!lines.isEmpty()) draft_.add(lines);
    number_ = draft_.number();
}

bool DocumentWindow::takeBackLeftDraft() {
    std::optional<DocumentDraft> back = leftOffer_.offer(*kind_, login().operatorName);
    if (!back) return false;
    draft_ = *back;
    headerKeeper_->hold();
    restored_ = true;
    return true;
}

// With an open draft the line is stored and shown at once; otherwise it waits in handedLines_
// until startDraft() runs.
void DocumentWindow::handOverLine(const DraftLine& line) {
    if (draft_.isOpen()) {
        if (runService([&] { draft_.add(line); })) refreshLines();
        return;
    }
    handedLines_ << line;
}

// Only an open draft without lines gives way at once. If lines are being entered, or no draft is
// open, the number waits for the next startDraft().
void DocumentWindow::handOverDraft(const QString& number) {
    if (draft_.isOpen() && draft_.lineCount() == 0) {
        runService([&] { draft_.discard(); });
        runService([&] { draft_ = DocumentDraft::resume(*kind_, number, login().operatorName); });
        number_ = draft_.number();
        showNumber(number_);
        refreshLines();
        return;
    }
    handedDraft_ = number;
}

void DocumentWindow::FormActivate() {
    // An open document stays as it is; a new one starts when there is none.
    if (!draft_.isOpen()) {
        if (!runService([&] { startDraft(); })) return;
        showDocument();
        return;
    }
    refreshLines();
}

// Shows the draft that startDraft() or switchKind() has just set. startDocument() runs before any
// kept header is shown, because the window's own starting values would otherwise overwrite it.
void DocumentWindow::showDocument() {
    number_ = draft_.number();
    showNumber(number_);
    // This method runs for each document while the controls stay the same, so they are registered
    // only once.
    if (!watching_) {
        watching_ = true;
        keepHeaderOn(
            {header.partner, header.staff, header.warehouse, header.note, header.external, pay.paid, pay.account});
    }
    startDocument();
    if (!restored_) {
        refreshLines();
        headerKeeper_->started();
        return;
    }
    // A document taken back keeps its number, so its date is the number's day; its header is the
    // one it kept, shown over what its lines propose.
    {
        // Setting the date emits dateChanged; without the guard the handler made in buildHeader()
        // would call changeDate() on the draft just taken back.
        Filling filling(this);
        if (header.date) header.date->setDate(draft_.date());
        refreshLines();
    }
    headerKeeper_->showKept([this](const DraftHeader& kept) {
        Filling filling(this);
        showDraftHeader(kept);
    });
}

void DocumentWindow::keepHeaderOn(std::initializer_list<QWidget*> controls) { headerKeeper_->watch(controls); }

void DocumentWindow::keepHeader() { headerKeeper_->changed(); }

void DocumentWindow::keepHeaderNow() { headerKeeper_->keepNow(); }

// A control the window does not have leaves its field at the default. Staff and warehouse are kept
// by code but the account by its shown text, and showDraftHeader() looks them up in the same way.
DraftHeader DocumentWindow::draftHeader() const {
    DraftHeader h;
    // The chosen partner's name, not the box's text: typing there only looks for one.
    h.partnerSn = partnerSn();
    h.partnerName = draftPartnerName(*kind_, h.partnerSn);
    if (header.staff) h.staffSn = header.staff->currentCode();
    if (header.warehouse) h.warehouseSn = header.warehouse->currentCode();
    if (header.note) h.note = header.note->text();
    if (header.external) h.externalNumber = header.external->text();
    if (pay.paid) h.paid = pay.paid->value();
    if (pay.account) h.account = pay.account->currentText();
    return h;
}

void DocumentWindow::showDraftHeader(const DraftHeader& kept) {
    if (!kept.partnerSn.isEmpty()) showPartner(kept.partnerSn, kept.partnerName);
    // One gone since (a staff member, warehouse or account deleted) shows none, so that the save
    // asks for one instead of posting to another; so does the add-new entry, which is no choice.
    if (header.staff)
        header.staff->setCurrentIndex(kept.staffSn == kExtraEntryCode ? -1 : header.staff->indexOfCode(kept.staffSn));
    if (header.warehouse) header.warehouse->setCurrentIndex(header.warehouse->indexOfCode(kept.warehouseSn));
    if (header.note) header.note->setText(kept.note);
    if (header.external) header.external->setText(kept.externalNumber);
    if (pay.paid) pay.paid->setValue(kept.paid);
    if (pay.account) pay.account->setCurrentIndex(pay.account->findText(kept.account));
}

// Returns true when the window is now on `kind`, and false when it stays as it was because lines
// are entered or a step failed. kind_ changes only after the draft for the new kind is there, as
// the two must match.
bool DocumentWindow::switchKind(const DocKind& kind) {
    if (kind_ == &kind) return true;
    if (lineCount() > 0) return false;
    if (!draft_.isOpen()) {
        // No document is open: the next activation starts one of `kind`.
        kind_ = &kind;
        return true;
    }
    // A document of that kind the operator left comes back when the user goes to the kind.
    std::optional<DocumentDraft> back;
    if (!runService([&] { back = offerLeftDocument(kind, login().operatorName); })) return false;
    if (back) {
        runService([&] { draft_.discard(); });
        draft_ = *back;
        headerKeeper_->hold();
        kind_ = &kind;
        restored_ = true;
        showDocument();
        return true;
    }
    // The new draft is created before the old one is discarded: if creating throws, the window
    // still has its old draft and kind.
    if (!runService([&] {
            const DocumentDraft next = DocumentDraft::create(kind, header.date ? header.date->date() : Clock::today(),
                                                             login().operatorName);
            draft_.discard();
            draft_ = next;
        }))
        return false;
    kind_ = &kind;
    number_ = draft_.number();
    showNumber(number_);
    refreshLines();
    headerKeeper_->started();
    return true;
}

DocumentTarget DocumentWindow::target() {
    return {&draft_, header.warehouse ? header.warehouse->currentCode() : QString(), partnerSn()};
}

void DocumentWindow::hideEvent(QHideEvent* event) {
    // Spontaneous hide events come from the window system, for instance on minimising, and do not
    // count as closing.
    if (!event->spontaneous()) leftOffer_.windowClosed();
    JxcDialog::hideEvent(event);
}

DocumentWindow::SaveAnswer DocumentWindow::askSave() {
    SaveAnswer a;
    const QString question = saveQuestion();
    // An empty question means the window saves without asking.
    a.choice = question.isEmpty() || msg::ask(question, msg::Answer::Yes) ? SaveAnswer::Post : SaveAnswer::Cancel;
    return a;
}

bool DocumentWindow::saveDocument() {
    if (!runService([&] { checkInput(); })) return false;
    const SaveAnswer answer = askSave();
    if (answer.choice == SaveAnswer::Cancel) return false;
    const LoginState& s = login();
    // The print job is fetched before posting but run only after it succeeded, so a refused save
    // prints nothing.
    const SavedPrint print = isOn(s.cs_djzddy) ? savedPrint(answer) : SavedPrint();
    if (!runService([&] { post(answer); })) return false;
    const QString tip = savedTip(answer);
    if (!tip.isEmpty()) showTip(tip);
    // An empty, zero or unreadable copy setting counts as 0 and still prints one copy; "3" prints
    // three.
    if (print) print(qMax(1, s.cs_djzddysl.toInt()));
    afterSave(answer);
    return true;
}

void DocumentWindow::activatedAgain() {
    // The document being entered stays until it is saved or discarded.
    if (!number_.isEmpty() && hasUnsavedWork()) {
        refreshLines();
        return;
    }
    FormActivate();
}

void DocumentWindow::changeDate(const QDate& date) {
    // What fails is shown; the document keeps its number and lines as they were.
    if (!attempt([&] { draft_.moveToDate(date); })) return;
    number_ = draft_.number();
    showNumber(number_);
    refreshLines();
}

// True only when the draft really moved to another number; no open draft, a failure or a number
// still its own all give false, so callers can hang their message on the result.
bool DocumentWindow::leaveNumberInUse() {
    if (!draft_.isOpen()) return false;
    bool moved = false;
    if (!attempt([&] { moved = draft_.leaveTakenNumber(); }) || !moved) return false;
    number_ = draft_.number();
    showNumber(number_);
    refreshLines();
    return true;
}

bool DocumentWindow::save() {
    // Copied first because leaveNumberInUse() overwrites number_, and the message names both the
    // old and the new number.
    const QString taken = number_;
    if (leaveNumberInUse() && lineCount() > 0)
        msg::info(QStringLiteral("单据号%1已经被其他单据使用，本单据改用新单号%2！").arg(taken, number_));
    if (!saveDocument()) {
        // Refused because another document took the number while the save was being asked:
        // nothing of this document stays under it.
        if (leaveNumberInUse()) msg::info(QStringLiteral("本单据已改用新单号%1，请重新保存！").arg(number_));
        return false;
    }
    if (nextDocumentAfterSave()) FormActivate();
    return true;
}

int DocumentWindow::lineCount() const { return draft_.lineCount(); }

void DocumentWindow::deleteLines() {
    runService([&] { draft_.discard(); });
}

// False when the user declines, when the removal fails and when the draft reports that nothing was
// removed.
bool DocumentWindow::deleteLine(qint64 id) {
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return false;
    bool removed = false;
    runService([&] { removed = draft_.remove(id); });
    return removed;
}

QString DocumentWindow::scannedGoods(QLineEdit* box) {
    // The text is left selected so that the next scan replaces it instead of being appended.
    box->selectAll();
    return goodsByBarcode(box->text());
}

QString DocumentWindow::goodsByBarcode(const QString& barcode) {
    const QString sn = goodsSnByBarcode(barcode);
    if (sn.isEmpty()) msg::info(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    return sn;
}

bool DocumentWindow::runService(const std::function<void()>& call) { return attempt(call); }

void DocumentWindow::reject() {
    // Lines a posting moved off a number it took come back to this window first.
    leaveNumberInUse();
    // A save that did not happen (refused, cancelled) keeps the window open with its lines.
    if (draft_.isOpen() && hasUnsavedWork() && !askToCloseDocument([this] { return save(); }, [this] { deleteLines(); }))
        return;
    // Nothing to keep (a save has started the next document already): the number is given back,
    // and the next opening starts afresh.
    if (draft_.isOpen() && !hasUnsavedWork()) runService([&] { draft_.discard(); });
    JxcDialog::reject();
}

// True means the key is used up. F5 off the entry page is used up too, without saving anything; F2
// adds on the entry page and searches elsewhere.
bool DocumentWindow::entryTabKey(const QKeyEvent* event, bool onEntry, const std::function<void()>& save,
                                 const std::function<void()>& add, const std::function<void()>& search) {
    switch (event->key()) {
        case Qt::Key_F5:
            if (onEntry) save();
            return true;
        case Qt::Key_F2:
            onEntry ? add() : search();
            return true;
        default:
            return false;
    }
}

void DocumentWindow::showNumber(const QString& number) {
    if (tools.number) tools.number->setText(number);
}

bool DocumentWindow::deleteCurrentLine(Grid* grid) {
    if (grid->rowCount() == 0 || grid->currentRow() < 0) return false;
    if (!deleteLine(grid->currentText(QStringLiteral("id")).toLongLong())) return false;
    refreshLines();
    return true;
}

// Zero or fewer copies open the preview, one or more go to the printer. False when there are no
// lines, when the kind's template name is "" or when the template does not load; the name is
// dereferenced, so it must not be null.
bool DocumentWindow::printDraft(const std::function<void(Report&)>& fill, int copies) {
    if (lineCount() == 0 || !*kind_->templateName) return false;
    Report report;
    if (!report.load(QLatin1String(kind_->templateName))) return false;
    fill(report);
    return copies > 0 ? report.print(copies) : report.preview();
}

void DocumentWindow::buildPaymentRows(QWidget* page, QBoxLayout* into, const QString& dueCaption,
                                      const QString& paidCaption, const QString& accountCaption, PartnerSide side,
                                      QWidget* detail) {
    pay = paymentBar(page, dueCaption, paidCaption, accountCaption);
    account = accountBar(page, side);
    if (detail) {
        // As a child of the account panel the widget is shown and hidden together with it.
        detail->setParent(account.panel);
        account.row->addWidget(detail);
    }
    into->addLayout(pay.row);
    // A line of its own: beside the payment its figures would widen the window past the screen.
    account.row->addStretch();
    into->addWidget(account.panel);
}

void DocumentWindow::buildHeader(QWidget* page, QBoxLayout* into, const HeaderSpec& captions, StaffDuty duty) {
    // Remembered for resetHeader(), which fills the staff list again with the same duty.
    duty_ = duty;
    header = headerFields(page, into, captions);
    connect(header.date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // Only a date the user picks for a numbered document moves the draft; dates set under a
        // Filling guard or before there is a number are ignored.
        if (!filling_ && !number_.isEmpty()) changeDate(date);
    });
    offerHandlerPicker(header.staff, header.chooseStaff, duty);
}

// Puts the header back to its starting values. Note, staff, warehouse and date are used unchecked,
// so the window must have built them; the external number and the account may be absent. The guard
// keeps the final setDate() from moving the draft.
void DocumentWindow::resetHeader() {
    Filling filling(this);
    if (header.external) {
        const bool external = isOn(login().cs_ysdh);
        header.externalLabel->setVisible(external);
        header.external->setVisible(external);
        header.external->clear();
    }
    header.note->clear();
    fillStaffBox(header.staff, duty_);
    fillWarehouseBox(header.warehouse);
    if (pay.account) fillAccountBox(pay.account);
    pay.startOver();
    header.date->setDate(Clock::today());
}

DocumentWindow::EntryValues DocumentWindow::entryValues() const {
    EntryValues v;
    if (header.date) v.date = header.date->date();
    if (pay.paid) v.amount = pay.paid->value();
    if (pay.account) v.account = pay.account->currentText();
    if (header.note) v.remark = header.note->text();
    if (header.external) v.externalNumber = header.external->text();
    return v;
}

// The partner name here is the text in the box, whereas draftHeader() takes the chosen partner's.
// Staff and warehouse boxes must exist.
DocumentHeaderValues DocumentWindow::headerValues() const {
    DocumentHeaderValues h;
    h.lineCount = lineCount();
    h.partnerName = header.partner ? header.partner->text() : QString();
    h.staffName = header.staff->currentText();
    h.staffSn = header.staff->currentCode();
    h.warehouseName = header.warehouse->currentText();
    h.warehouseSn = header.warehouse->currentCode();
    return h;
}

// The variable names have to match those used in the report templates. The date comes as finished
// text from the caller, and the header must have been built.
void DocumentWindow::setDocumentVariables(Report& report, const QString& date) const {
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    report.setVariable(QStringLiteral("ckName"), header.warehouse->currentText());
    report.setVariable(QStringLiteral("jhDate"), date);
    report.setVariable(QStringLiteral("Note"), header.note->text());
    report.setVariable(QStringLiteral("uName"), header.staff->currentText());
}

}  // namespace jxc
