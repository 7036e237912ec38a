#pragma once
// Base of the two return windows (to the supplier, from the customer), on drafts of their kind. It
// builds the entry tab from the return entry page (ui/DocumentForm.h) into the document window's
// parts and wires its tools to the window's hooks, places the partner chooser the window made
// above the lines, asks the save question, prints the return being entered through the kind's
// template, and takes the keys: the open chooser first, then F5 saves, F9 does nothing outside the
// chooser, Esc closes; a window adds its own keys with onKey(). The window fills the second tab
// ("退货查询") with its criteria around the three views the base builds (its queries fill them),
// places staff, note and payment row, and supplies the save's steps (checkInput, post, afterSave).

#include "ui/DocumentForm.h"
#include "ui/DocumentWindow.h"
#include "ui/Grid.h"

#include <QHash>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace jxc {

class ReturnWindow : public DocumentWindow {
    Q_OBJECT
public:
    struct Parts {
        QString title;          // "采购退货"
        QString entryCaption;   // the entry tab's caption
        ReturnEntrySpec entry;  // its chooser is placed later, by setChooser()
    };
    ReturnWindow(const DocKind& kind, const Parts& layout, QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;

    // Entry tab
    Grid* cxGrid = nullptr;
    QPushButton* btnAddOld = nullptr;
    QPushButton* btnZdth = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    QPushButton* btnDetail = nullptr;
    CodeCombo* comCk = nullptr;
    QDateEdit* dateCg = nullptr;
    CodeCombo* comUser = nullptr;
    QPushButton* btnUser = nullptr;  // beside comUser, where the window places the staff box
    QLineEdit* tnote = nullptr;
    QLabel* lFlag = nullptr;
    QWidget* RzPanel_Yhzh = nullptr;
    CodeCombo* comYhzh = nullptr;

    // Query tab: the view shown
    QRadioButton* rDjb = nullptr;  // 单据表: the returns, and the lines of the chosen one
    QRadioButton* rHzb = nullptr;  // 汇总表: the goods returned, and the ledger rows of the chosen goods
    QRadioButton* rMxb = nullptr;  // 明细表: the ledger rows

    void btnOKClick();  // 保存(F5), or takes the partner chosen in the open chooser
    virtual void btnAddOldClick() = 0;
    virtual void btnZdthClick() = 0;
    virtual void btnModiClick() = 0;
    virtual void btnDelClick() = 0;
    // Print (n copies after one print dialog) and preview of the return being entered, through the
    // kind's template; printing keeps the return as it is.
    bool printDj(int copies = 1);
    bool previewDj();

protected:
    // The partner chooser the window made: placed above the lines.
    void setChooser(QWidget* chooser);
    // The chooser's keys while it shows (true when it took the key), and its choice of the current row.
    virtual bool chooserKey(int key) = 0;
    virtual void choosePartner() = 0;
    // The header, account and figures of the return being entered, for its print.
    virtual void fillEntryReport(Report& report) = 0;
    // A key of the window's own, outside the chooser.
    void onKey(int key, const std::function<void()>& action);
    // The three views of the query tab: their radios go into `radios`, the views into `into`.
    struct ViewColumns {
        QList<GridColumn> documents, lines, goods, goodsRows, ledger;
        QString partnerField;           // of the documents, shown beside the chosen number
        QString linesCaption = {};      // before the chosen document ("" none)
        QString goodsRowsCaption = {};  // before the chosen goods ("" none)
    };
    struct Views {
        QStackedWidget* stack = nullptr;
        Grid* documents = nullptr;
        QLabel* chosenDocument = nullptr;
        Grid* lines = nullptr;
        Grid* goods = nullptr;
        QLabel* chosenGoods = nullptr;
        Grid* goodsRows = nullptr;
        Grid* ledger = nullptr;
    };
    void buildViews(QBoxLayout* radios, QBoxLayout* into, const ViewColumns& columns);
    // What the views list: the window's queries with its criteria.
    virtual Rows documentsFound() = 0;
    virtual Rows goodsFound() = 0;
    virtual Rows ledgerFound() = 0;
    virtual Rows linesOf(const QString& number) = 0;
    virtual Rows goodsRowsOf(const QString& goodsSn) = 0;
    // Lists the view shown (not while the window is being filled).
    void searchViews();
    void showChosenLines();
    void showChosenGoodsRows();
    // The grid whose current row is the return the view points at (the document, or a ledger row);
    // null when there is none.
    Grid* chosenReturnRow() const;

    // "单据保存后不能再修改，是否确认保存？…" (Enter saves).
    QString saveQuestion() const override;

    bool FormKeyDown(QKeyEvent* event) override;
    // 修改, 删除 and 打印 while the return has lines.
    void setLineButtons();
    // After a hand-over that took nothing into a window not shown: its empty return gives its
    // number back (the next showing starts anew).
    void giveBackUnshown();

    ReturnEntry entry_;
    QVBoxLayout* entryLayout_ = nullptr;
    // The menu entries of the line grid that need a line.
    QList<QAction*> lineActions_;
    Views views_;
    QString partnerField_;
    bool activating_ = false;

private:
    QWidget* chooser_ = nullptr;
    QHash<int, std::function<void()>> keys_;
};

}  // namespace jxc
