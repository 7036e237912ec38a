#pragma once
// Base of every document window (the purchase receipt and return, the sale, the transfer sale, the
// customer return, the lending, the repair order, the stock documents). Its document is a draft
// of its kind (engine/documents/DocumentDraft.h): one way to start, keep and end a document.
//  - showing the window starts a document when none is open: it first offers back, once an
//    opening, a document of its kind that the operator left in a program that ended
//    ("…是否恢复该单据？", default 否, which keeps it for the next opening; 是 restores the whole
//    document: lines, number, date and the header it kept), else draws and reserves a number and
//    fills the header defaults; an open document stays through every activation until it is saved
//    or discarded;
//  - the header (partner, staff, warehouse, note, 原始单号, amount paid and its account, a kind's
//    own fields) is kept with the draft from its first change (draftHeader(), showDraftHeader());
//  - lines live in the kind's line table under the number and belong to the operator; pickers,
//    line dialogs and imports add to the document their opener hands them (target());
//  - a date change moves the draft and its lines to a number of the new day;
//  - a number another document took meanwhile is left before saving and closing and after a
//    refused save: the draft and its lines move to the next free number of the day;
//  - save runs the window's steps once, in one order (checkInput, askSave, post, savedTip,
//    savedPrint, afterSave), then starts the next document;
//  - closing with lines (or whatever hasUnsavedWork() says) asks "当前单据还未保存，是否保存？": yes
//    saves and stays open when the save did not happen, no discards the document, cancel stays;
//    a document without lines gives its number back;
//  - a barcode box keeps the scanned code selected, so that the next scan replaces it.
// A feature window creates its own controls and implements the steps.

#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"
#include "ui/DocumentForm.h"
#include "ui/DocumentTarget.h"
#include "ui/JxcDialog.h"
#include "ui/LeftDocument.h"

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QBoxLayout;
class QHideEvent;
class QKeyEvent;
class QLineEdit;

namespace jxc {
class Grid;
class Report;
}  // namespace jxc

namespace jxc {

class DocumentWindow : public JxcDialog {
    Q_OBJECT
public:
    // A window whose documents are drafts of `kind`.
    explicit DocumentWindow(const DocKind& kind, QWidget* parent = nullptr);

    QString number() const { return number_; }
    // The document being entered.
    DocumentDraft& draft() { return draft_; }
    const DocumentDraft& draft() const { return draft_; }
    // The kind the window enters now.
    const DocKind& kind() const { return *kind_; }
    // The document as its pickers, line dialogs and imports add to it: the draft, the header's
    // warehouse and the partner.
    DocumentTarget target();
    // The document's supplier or customer ("" where it has none).
    virtual QString partnerSn() const { return QString(); }
    // A window with two kinds of document (loss / overflow) switches kind before any line is
    // entered: the empty draft gives its number back and a document of `kind` takes its place: one
    // of that kind the operator left is offered back first (at every switch to it), else a new one
    // starts (with no document open, the next activation starts one of `kind`). False (nothing
    // changes) while the document has lines.
    bool switchKind(const DocKind& kind);
    // A line handed over by another window (a quotation): added to the open draft, or to the draft
    // the next activation starts.
    void handOverLine(const DraftLine& line);
    // A draft this program started elsewhere (a quotation's receipt): the next activation resumes
    // it instead of starting a new one (an open draft without lines is given up for it).
    void handOverDraft(const QString& number);

    void FormActivate() override;
    // Keeps a header change that waits for the event loop with the draft now.
    void keepHeaderNow();
    // The document date changed: the operator's lines move to a number of that day.
    void changeDate(const QDate& date);
    // The save's steps, then the next document. False when nothing was saved.
    bool save();
    // The draft's lines.
    int lineCount() const;
    // Discards the document: its lines and its number's reservation go.
    void deleteLines();
    // 删除 of one line: asks "您确定要删除当前选中的商品吗！" (Enter keeps it) and deletes the
    // operator's line `id` under the number. False when nothing was deleted.
    bool deleteLine(qint64 id);
    // Shows the operator's lines under the number anew (also after another window added lines).
    virtual void refreshLines() {}
    // The parts of the entry page (ui/DocumentForm.h) the window builds; a window names the
    // controls it works with as references into them.
    LineTools tools;
    HeaderFields header;
    BarcodeBar barcode;
    PaymentBar pay;
    AccountBar account;

    // Goods code of a barcode; "" after telling the user that no goods has it.
    static QString goodsByBarcode(const QString& barcode);
    // Goods code of the barcode scanned into `box` (as goodsByBarcode). The code stays in the box,
    // selected, so that the next scan replaces it instead of adding to it.
    static QString scannedGoods(QLineEdit* box);

    // What the user answered to the save's questions.
    struct SaveAnswer {
        enum Choice { Cancel, Post, Hold };  // Hold: saved pending (未审核), to be audited later
        Choice choice = Cancel;
        QString differenceMode;  // how a difference between due and paid is booked ("" none)
        QString reminderDate;    // yyyy-MM-dd, of a debt
    };
    // Prints the saved document in `copies` copies; made before the posting, which may take the
    // lines out of the line table.
    using SavedPrint = std::function<void(int copies)>;

protected:
    // Header defaults of a new document, after its number is drawn (and before the header a
    // document taken back kept is shown).
    virtual void startDocument() {}
    // The header as the draft keeps it: by default the partner (partnerSn() and its name),
    // staff member, warehouse, note, 原始单号, the paid amount and its account as the header parts
    // and the payment row show them; a window adds its own fields.
    virtual DraftHeader draftHeader() const;
    // Shows the header kept with a document taken back, after its lines (so over the amount they
    // propose), while filling: by default its partner (showPartner()) and the common fields of the
    // parts; a window shows its own fields.
    virtual void showDraftHeader(const DraftHeader& kept);
    // The partner kept with a document taken back, shown as if the user chose it (and locked with the
    // lines where the window locks it); a window with a partner box shows it.
    virtual void showPartner(const QString& sn, const QString& name) {
        Q_UNUSED(sn);
        Q_UNUSED(name);
    }
    // Changes of these controls of the window's own change the header (the header parts and the
    // payment row are watched already).
    void keepHeaderOn(std::initializer_list<QWidget*> controls);
    // The header changed: it is kept with the draft once the change is done (not while filling).
    void keepHeader();
    // Shows the number (and whatever depends on it); by default in the tool row's number.
    virtual void showNumber(const QString& number);

    // The save, one step each (save() runs them in this order, the window keeps everything when
    // one refuses or the user cancels):
    //  1. checkInput(): the engine's input function over what the window shows; throws Refusal;
    //  2. askSave(): the save dialog or question; Cancel ends the save;
    //  3. post(answer): the input function with the answer and the posting (or the pending save)
    //     of the draft; throws Refusal;
    //  4. savedTip(answer) shows as a toast; with automatic printing on (cs_djzddy) the print
    //     savedPrint(answer) made before step 3 prints cs_djzddysl copies; afterSave(answer);
    //  then the next document starts.
    virtual void checkInput() = 0;
    // By default asks saveQuestion() (Enter saves); no question when it is "".
    virtual SaveAnswer askSave();
    virtual QString saveQuestion() const { return QString(); }
    virtual void post(const SaveAnswer& answer) = 0;
    virtual QString savedTip(const SaveAnswer& answer) const {
        Q_UNUSED(answer);
        return QString();
    }
    virtual SavedPrint savedPrint(const SaveAnswer& answer) {
        Q_UNUSED(answer);
        return {};
    }
    virtual void afterSave(const SaveAnswer& answer) { Q_UNUSED(answer); }
    // Whether the next document starts after a save; a dialog that closes once it saved (the repair
    // order) says no, and its next showing starts one.
    virtual bool nextDocumentAfterSave() const { return true; }

    // attempt() (ui/Attempt.h): a refusal shows its message, a database error the error box; false then.
    static bool runService(const std::function<void()>& call);

    // Builds the payment row into `pay` and the partner's account row into `account` (the window's
    // 详细信息 button `detail` at its end, when given) and adds them to `into`, the account row under
    // the payment row.
    void buildPaymentRows(QWidget* page, QBoxLayout* into, const QString& dueCaption, const QString& paidCaption,
                          const QString& accountCaption, PartnerSide side, QWidget* detail);
    // Builds the header fields into `header`: a date change moves the document to a number of the
    // new day (not while the window fills its fields), "新增经办人....." and the staff box's button
    // open the handler picker of `duty`.
    void buildHeader(QWidget* page, QBoxLayout* into, const HeaderSpec& captions, StaffDuty duty);
    // A new document's header: today, the staff of the duty with the first chosen, the warehouses
    // with the default chosen, the accounts when the page has them, note and original number
    // empty, 原始单号 shown only when cs_ysdh is on.
    void resetHeader();
    // While a window fills its fields for a new document, changes are no user's edits.
    bool filling() const { return filling_; }
    class Filling {
    public:
        explicit Filling(DocumentWindow* w) : w_(w) { w_->filling_ = true; }
        ~Filling() { w_->filling_ = false; }

    private:
        DocumentWindow* w_;
    };
    // The header as its values (the partner's, staff member's and warehouse's texts and codes, the
    // line count), what the engine's input functions check.
    DocumentHeaderValues headerValues() const;
    // What the header's date, note and 原始单号 and the payment row show, for an input function.
    struct EntryValues {
        QDate date;
        double amount = 0;  // paid or received
        QString account, remark, externalNumber;
    };
    EntryValues entryValues() const;
    // An engine form of the document's kind filled from the header and the payment row; the
    // amount goes into the form's own field (paid or received).
    template <class Form, class Base>
    Form entryForm(double Base::*amount) const {
        const EntryValues v = entryValues();
        Form f;
        f.header = headerValues();
        f.date = v.date;
        f.*amount = v.amount;
        f.account = v.account;
        f.remark = v.remark;
        f.externalNumber = v.externalNumber;
        return f;
    }
    // The variables every printed document has: the company, the warehouse, the date, the note,
    // the staff member.
    void setDocumentVariables(Report& report, const QString& date) const;

    // 删除 of the line the grid's cursor is on (its "id" column), as deleteLine(); then refreshLines().
    bool deleteCurrentLine(Grid* grid);
    // Prints the draft through the kind's template (`copies` after one print dialog; 0 previews);
    // false without lines or when the template cannot be filled.
    bool printDraft(const std::function<void(Report&)>& fill, int copies);

    // F5 and F2 of a window whose first tab enters the document: F5 saves there, F2 adds a line there
    // and runs `search` on the other tabs. False for any other key.
    static bool entryTabKey(const QKeyEvent* event, bool onEntry, const std::function<void()>& save,
                            const std::function<void()>& add, const std::function<void()>& search);

    // Whether closing must ask the unsaved question; by default when the document has lines.
    virtual bool hasUnsavedWork() const { return lineCount() > 0; }

    // Close, Esc and the window manager all come here (QDialog's close runs reject()).
    void reject() override;
    // Closed: the next opening asks again about a document a program left.
    void hideEvent(QHideEvent* event) override;
    // The focus came back from a window that was not modal over this one.
    void activatedAgain() override;

private:
    // Runs the steps of the save; false when cancelled or refused.
    bool saveDocument();
    void startDraft();
    // Shows the document the draft holds now: a new one with the header defaults, one taken back
    // with its date and the header it kept.
    void showDocument();
    // Asks (once an opening) whether to restore the oldest draft of this kind that the operator left
    // in a program that ended; true when this window took it back.
    bool takeBackLeftDraft();
    // When another document holds the number: the operator's lines move to the next free number
    // of the day, which is shown. True when the number changed.
    bool leaveNumberInUse();

    QString number_;
    const DocKind* kind_ = nullptr;
    DocumentDraft draft_;
    QList<DraftLine> handedLines_;
    QString handedDraft_;
    bool restored_ = false;
    LeftDocumentOffer leftOffer_;
    StaffDuty duty_{};
    bool filling_ = false;
    bool watching_ = false;
    HeaderKeeper* headerKeeper_ = nullptr;
};

}  // namespace jxc
