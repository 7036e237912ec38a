#pragma once
// Base of every document window (purchase receipt, return, sale, stock documents, till, desk):
//  - showing the window starts a new document: draws its number, drops lines the operator left
//    under that number, fills the header defaults (unless the opener asked to keep the document);
//    a window on drafts first offers back a document of its kind that the operator left in a
//    program that ended ("…是否恢复该单据？", Enter keeps it for the next opening; 是 restores);
//    the focus coming back from another window does the same only when nothing is being entered:
//    a document with lines is kept until it is saved or discarded;
//  - lines live in the line table under the number from the moment they are entered, and belong
//    to the operator who entered them (a_name): nobody else's lines are listed, moved or saved;
//  - a date change moves the operator's lines to a number of the new day;
//  - a number another document took meanwhile (another operator saved first) is left before
//    saving and closing and after a refused save: the lines move to the next free number of the
//    day, where a posting that took the number has put any lines of this window it found (not
//    for a kind whose lines are its own rows, the loans);
//  - save: the window's checks, then its save (dialogs and posting service), then the next document;
//  - closing with lines (or whatever hasUnsavedWork() says) asks "当前单据还未保存，是否保存？": yes
//    saves and stays open when the save did not happen, no deletes the lines, cancel stays;
//  - a barcode box keeps the scanned code selected, so that the next scan replaces it.
// A feature window creates its own controls and implements the hooks.

#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"
#include "ui/DocumentForm.h"
#include "ui/DocumentTarget.h"
#include "ui/JxcDialog.h"

#include <QDate>
#include <QString>
#include <functional>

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
    struct Numbering {
        QString headerTable;       // table whose numbers the series continues: "jxc_jhd"
        QString numberColumn;      // "j_sn"
        QString prefix;            // "CJ"
        QString lineTable;         // "jxc_jhsp"
        QString lineNumberColumn;  // "j_sn"
    };
    explicit DocumentWindow(const Numbering& numbering, QWidget* parent = nullptr);
    // A window whose documents are engine drafts of `kind`: the draft reserves its number, holds
    // the lines and moves with the date; an activation while a draft is open keeps it, so the
    // document stays until it is saved or the user says to discard it.
    explicit DocumentWindow(const DocKind& kind, QWidget* parent = nullptr);

    QString number() const { return number_; }
    // The document being entered (windows on drafts).
    DocumentDraft& draft() { return draft_; }
    const DocumentDraft& draft() const { return draft_; }
    bool onDrafts() const { return kind_ != nullptr; }
    // The kind the window enters now.
    const DocKind& kind() const { return *kind_; }
    // The document as its pickers, line dialogs and imports add to it: the draft, the header's
    // warehouse and the partner.
    DocumentTarget target();
    // The document's supplier or customer ("" where it has none).
    virtual QString partnerSn() const { return QString(); }
    // A window with two kinds of document (loss / overflow) switches kind before any line is
    // entered: the empty draft gives its number back and one of `kind` starts (with no document
    // open, the next activation starts one of `kind`). False (nothing changes) while the document
    // has lines.
    bool switchKind(const DocKind& kind);
    // A line handed over by another window (a quotation): added to the open draft, or to the draft
    // the next activation starts.
    void handOverLine(const DraftLine& line);
    // A draft this program started elsewhere (a quotation's receipt): the next activation resumes
    // it instead of starting a new one (an open draft without lines is given up for it).
    void handOverDraft(const QString& number);

    // Set before the window is shown again (printing from the window, an opener that filled it):
    // the next activation keeps the document as it is.
    bool skipNextActivation = false;
    // Set by an opener that stored lines under the next number: the next activation keeps them.
    bool keepLinesOnNextActivation = false;

    void FormActivate() override;
    // The document date changed: the operator's lines move to a number of that day.
    void changeDate(const QDate& date);
    // Checks, then saveDocument(), then the next document. False when nothing was saved.
    bool save();
    // The operator's lines under the number.
    int lineCount() const;
    void deleteLines();
    // 删除 of one line: asks "您确定要删除当前选中的商品吗！" (Enter keeps it) and deletes the
    // operator's line `id` under the number. False when nothing was deleted.
    bool deleteLine(qint64 id);
    // A window with two kinds of document (loss / overflow) switches its series: draws a number of
    // the new series and shows the operator's lines under it.
    void switchNumbering(const Numbering& numbering);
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
    // Header defaults of a new document, after its number is drawn.
    virtual void startDocument() {}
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
    virtual void checkInput() {}
    // By default asks saveQuestion() (Enter saves); no question when it is "".
    virtual SaveAnswer askSave();
    virtual QString saveQuestion() const { return QString(); }
    virtual void post(const SaveAnswer& answer) { Q_UNUSED(answer); }
    virtual QString savedTip(const SaveAnswer& answer) const {
        Q_UNUSED(answer);
        return QString();
    }
    virtual SavedPrint savedPrint(const SaveAnswer& answer) {
        Q_UNUSED(answer);
        return {};
    }
    virtual void afterSave(const SaveAnswer& answer) { Q_UNUSED(answer); }
    // Runs the steps above; false when cancelled or refused.
    virtual bool saveDocument();

    // attempt() (ui/Attempt.h): a refusal shows its message, a database error the error box; false then.
    static bool runService(const std::function<void()>& call);

    // Builds the payment row into `pay` and the partner's account row into `account` (the window's
    // 详细信息 button `detail` at its end, when given) and adds them to `into`, the account row under
    // the payment row.
    void buildPaymentRows(QWidget* page, QBoxLayout* into, const QString& dueCaption, const QString& paidCaption,
                          const QString& accountCaption, PartnerSide side, QWidget* detail);
    // Builds the header fields into `header`: a date change moves the document to a number of the
    // new day (not while the window fills its fields), "新增经办人....." opens the handler picker of
    // `duty`.
    void buildHeader(QWidget* page, QBoxLayout* into, const HeaderSpec& spec, StaffDuty duty);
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
    // checkDocumentHeader's refusal of headerValues(), as the message to show; "" when it passes.
    QString checkHeader(const QString& noPartner) const;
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
    // As printDraft for a window whose lines are not a draft, through the template `templateName`;
    // the activation that follows a print is skipped, so the document stays as it is.
    bool printLines(const QString& templateName, const std::function<void(Report&)>& fill, int copies);

    // Whether closing must ask the unsaved question; by default when the document has lines.
    virtual bool hasUnsavedWork() const { return lineCount() > 0; }

    // Close, Esc and the window manager all come here (QDialog's close runs reject()).
    void reject() override;
    // Closed: the next opening asks again about a document a program left.
    void hideEvent(QHideEvent* event) override;
    // The focus came back from a window that was not modal over this one.
    void activatedAgain() override;

private:
    void startDraft();
    // Asks whether to restore the oldest draft of this kind that the operator left in a program
    // that ended; true when this window took it back.
    bool takeBackLeftDraft();
    // When another document holds the number: the operator's lines move to the next free number
    // of the day, which is shown. True when the number changed.
    bool leaveNumberInUse();
    void moveLinesTo(const QString& next);

    Numbering numbering_;
    QString number_;
    const DocKind* kind_ = nullptr;
    DocumentDraft draft_;
    QList<DraftLine> handedLines_;
    QString handedDraft_;
    bool restored_ = false;
    bool offeredLeftDraft_ = false;  // asked about a left document since the window was opened
    StaffDuty duty_{};
    bool filling_ = false;
};

}  // namespace jxc
