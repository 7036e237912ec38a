#pragma once
// 商品拆分捆绑: split (拆分, CF) and bundle (捆绑, KB), each a three-step wizard on its own tab
// (the goods on the header side, the goods on the other side, the preview of the movements and
// the posting), and the query of posted splits and bundles (SplitBundleQuery). The two wizards are
// one page class built twice; its controls carry the names of the split wizard without the "cf"
// suffix.
//
// Each page enters its document as a draft of its kind (DocumentDraft, CF or KB), as the document
// windows do: the number is reserved for the operator; the lines are the draft's; the header (staff,
// note and step 1: warehouse, goods, quantity) is kept with the draft from its first change; a date
// change moves the draft; a document the operator left in a program that ended is offered back when
// the page starts ("…是否恢复该单据？", default 否); closing the window gives an empty draft's number
// back and asks "当前单据还未保存，是否保存？" about a page with lines. The window cannot derive from
// DocumentWindow (two documents in one window, each a wizard); it shares the question and the
// header's keeping with it (ui/LeftDocument.h).

#include "engine/documents/DocumentDraft.h"
#include "engine/stock/StockPosting.h"
#include "stock/SplitBundleQuery.h"
#include "ui/JxcDialog.h"
#include "ui/LeftDocument.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace jxc {

class CodeCombo;
struct DocKind;
class Grid;

class ConversionPage : public QWidget {
    Q_OBJECT
public:
    ConversionPage(bool split, QWidget* parent = nullptr);

    // Header of the document
    QLabel* gldjh = nullptr;
    QDateEdit* date = nullptr;
    CodeCombo* comUser = nullptr;
    QPushButton* btnUser = nullptr;  // opens the handler picker
    QLineEdit* tnote = nullptr;
    QStackedWidget* steps = nullptr;
    // Step 1: the goods split (source) or made (bundle)
    CodeCombo* comCk = nullptr;
    QLineEdit* tsp = nullptr;
    QPushButton* btnGoodsSele = nullptr;
    QSpinBox* tsl = nullptr;
    QLabel* g_name = nullptr;
    QLabel* kc_sl = nullptr;
    QLabel* gg_name = nullptr;
    QLabel* dw_name = nullptr;
    QLabel* kc_cbj = nullptr;
    QLabel* zje = nullptr;  // 拆分总额 (split only)
    QPushButton* btnNext1 = nullptr;
    QPushButton* btnExit1 = nullptr;
    // Step 2: the pieces (split) or components (bundle)
    QLabel* hSn = nullptr;
    QLabel* hName = nullptr;
    QLabel* hCk = nullptr;
    QLabel* hQty = nullptr;
    QLabel* hValue = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnTab2Modi = nullptr;
    QPushButton* btnDele = nullptr;
    QFrame* RzPanel_Input = nullptr;
    QLabel* edSn = nullptr;
    QLabel* edName = nullptr;
    CodeCombo* comCk2 = nullptr;
    QSpinBox* tqty = nullptr;
    QDoubleSpinBox* tcost = nullptr;
    QPushButton* btnOkInput = nullptr;
    QPushButton* btnCancelInput = nullptr;
    QPushButton* btnPrev2 = nullptr;
    QPushButton* btnNext2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    // Step 3: the preview
    Grid* cxGridTmp = nullptr;
    QPushButton* btnPrev3 = nullptr;
    QPushButton* btnOk3 = nullptr;
    QPushButton* btnExit3 = nullptr;
    // The goods picker laid over the page
    QFrame* RzPanel_Goods = nullptr;
    QLineEdit* tGoods = nullptr;
    Grid* gridGoods = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    bool isSplit() const { return split_; }
    QString number() const { return draft_.number(); }
    // The document being entered.
    DocumentDraft& draft() { return draft_; }
    int lineCount() const { return draft_.lineCount(); }
    int step() const;
    // The page is shown (the window's showing, a change to its tab, the focus coming back): a
    // document with lines stays as it is; otherwise the page starts a document (startDocument).
    void enter();
    // A fresh document: date, staff, warehouses, empty goods, step 1, and its draft: the one the
    // operator left in a program that ended when they take it back (asked once an opening), else the
    // page's empty draft moved to today, else a new one. One taken back has its number, date, lines
    // and the header it kept, and opens on step 2 when its step 1 still passes (else on step 1,
    // where 下一步 says why); one that kept no header (an older version's) opens on step 2 with the
    // defaults, its header goods to be chosen again.
    void startDocument();
    // Opened by the stock query or the sales picker on a goods of a warehouse.
    void preselect(const QString& warehouseName, const QString& goodsSn);
    void showGoodsPicker(bool forLines, const QString& filter = QString());
    void confirmPicker();
    bool next1();
    void showEditor(bool add);
    bool confirmEditor();
    void deleteLine();
    bool next2();
    // Posts the document and starts the next one.
    bool post();
    void loadLines();
    void changeDate();
    // What the page shows, as conversionInput() takes it.
    ConversionForm form() const;
    // The window closes: an empty document gives its number back; one with lines asks
    // "当前单据还未保存，是否保存？" (是 posts it, 否 deletes its lines). False keeps the window open
    // (取消, or a post that was refused).
    bool closeDocument();
    // The window was closed: its next opening asks again about a document left.
    void windowClosed() { leftOffer_.windowClosed(); }

signals:
    void closeRequested();

private:
    // Takes the goods whose fields `field` gives (the picker's highlighted row, or the goods a
    // preselection names) into the header or the line editor.
    void takeGoods(const std::function<QString(const char*)>& field);
    void refreshHeaderStock();
    // The stock row (kc_sl, kc_cbj) of step 1's goods in its warehouse.
    void showHeaderStock(const Rows& stock);
    // Step 1 as shown: warehouse, goods, quantity.
    ConversionDoc stepOne() const;
    // Step 2 for the header goods of `header` (`stock`: its activeGoodsStock row).
    void enterLines(const ConversionDoc& header, const Rows& stock);
    // 下一步 of step 1 without a message: false when step 1 does not pass.
    bool passStepOneQuietly();
    // The header as kept with the draft: staff, note and step 1.
    DraftHeader draftHeader() const;
    // Shows the header a document taken back kept (while initialising).
    void showKeptHeader(const DraftHeader& kept);
    // The fields of a fresh document.
    void resetFields();
    bool postDocument();
    Conversion kind() const;
    const DocKind& docKind() const;
    bool split_;
    bool initialising_ = false;
    bool pickerForLines_ = false;
    bool editorAdd_ = true;
    LeftDocumentOffer leftOffer_;  // asks about a document left once an opening
    DocumentDraft draft_;
    HeaderKeeper* keeper_ = nullptr;
    QString headerGoods_;  // taken at step 1 -> 2
};

class SplitBundleWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit SplitBundleWindow(QWidget* parent = nullptr);
    // Opens the window on 拆分 (or 捆绑) of the goods in the warehouse (by name), over `opener`.
    static bool openOn(bool bundle, const QString& warehouseName, const QString& goodsSn, QWidget* opener = nullptr);
    void FormActivate() override;

    QTabWidget* cxPage = nullptr;
    ConversionPage* cf = nullptr;
    ConversionPage* kb = nullptr;
    SplitBundleQuery* cxTab3 = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    // The focus came back: the page shown keeps its document.
    void activatedAgain() override;
    // Close, Esc and the window manager: each page's document is closed (closeDocument) first.
    void reject() override;
    void hideEvent(QHideEvent* event) override;

private:
    ConversionPage* currentPage() const;
    void showPage(QWidget* page);
    bool activating_ = false;
    // What the next showing starts on; read once, so a later opening from the menu starts empty.
    struct Start {
        bool given = false;
        bool bundle = false;
        QString warehouseName;
        QString goodsSn;
    } start_;
};

}  // namespace jxc
