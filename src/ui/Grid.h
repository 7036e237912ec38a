#pragma once
// The list grid every window uses: a table view over an in-memory snapshot of rows the engine
// returns, with column captions and display formats, a footer (record count and sums), a quick
// filter as the user types, a right-button menu, export to .xlsx and list printing.
//
// The snapshot holds every column of the rows (hidden ones stay readable on the row), so a
// query selects the columns its list uses rather than "*" on a wide table.
// The footer is summed from the snapshot, and again over the rows a filter leaves. The filter
// runs over prepared lower-case keys of the filter fields and narrows the previous result when
// the text only grows; a long list's keys are prepared on a thread of their own once it is shown
// (a key typed before they are ready shows its first page found at once, the rest following).
// A long list is shown paged (setPaged): only a narrow index of every row is held at once, the
// full rows a page at a time as they are shown. A list too long even for that is shown windowed
// (setWindowed): its source counts the rows, reads them a page at a time and does the quick filter's
// search, so the grid holds only the pages near those shown.

#include "datalayer/CellStore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "datalayer/Db.h"
#include "datalayer/JobAside.h"
#include "ui/PrintPages.h"
#include "ui/Report.h"

class QKeyEvent;
class QLineEdit;
class QMenu;
class QTableView;

namespace jxc {

class CellEditorDelegate;

// How a cell of an editable column is edited in place. The grid never stores what is typed: it
// hands the entered value to the window (Grid::cellEdited), which stores it through the engine and
// shows the stored row again (Grid::updateRow).
struct CellEditor {
    enum Kind { None, Money, Spin, List, Button };
    Kind kind = None;
    int maxLength = 0;             // Money: characters typed at most (0: no limit); a stored value shows whole
    int minimum = 0, maximum = 0;  // Spin

    // A number typed as text (the window reads it, so a wrong one gets the window's message).
    static CellEditor money(int maxLength) { return {Money, maxLength, 0, 0}; }
    // A whole number from the spinner, within minimum..maximum.
    static CellEditor spin(int minimum, int maximum) { return {Spin, 0, minimum, maximum}; }
    // One of the items the window gives the column (Grid::setEditItems); choosing one commits it.
    static CellEditor list() { return {List, 0, 0, 0}; }
    // The cell's text is shown with a button at its right; the button (or F2, Space) emits
    // Grid::cellButtonClicked, and the window opens its picker.
    static CellEditor button() { return {Button, 0, 0, 0}; }
};

struct GridColumn {
    enum Kind { Text, Money, Quantity, Number, Check };
    GridColumn() = default;
    GridColumn(const QString& field, const QString& caption, Kind kind = Text, const QString& displayFormat = QString(),
               bool footerSum = false, bool footerCount = false, int width = 0)
        : field(field),
          caption(caption),
          kind(kind),
          displayFormat(displayFormat),
          footerSum(footerSum),
          footerCount(footerCount),
          width(width) {}

    QString field;
    QString caption;
    Kind kind = Text;
    QString displayFormat;             // e.g. "￥,0.00;-￥,0.00"; empty: the kind's default
    bool footerSum = false;            // sum of the shown rows under the column
    bool footerCount = false;          // "记录数：" and the number of shown rows under the column
    QString footerCaption;             // what stands before the count instead of "记录数："
    bool footerCaptionBefore = false;  // the count's caption under the column before, the number alone here
    int width = 0;                     // pixels; 0 leaves the view's default
    QString widthSample;               // the column is at least as wide as this text in the grid's type
    bool visible = true;
    CellEditor editor;  // kind None: read-only, and the keyboard passes it by

    QString format() const;  // the display format in force
    bool editable() const { return editor.kind != CellEditor::None && visible; }
};

// Builders the windows declare their grids with: cols::text("g_name", "商品名称", 180, true).
namespace cols {
GridColumn text(const char* field, const char* caption, int width = 0, bool count = false);
GridColumn money(const char* field, const char* caption, const QString& format, bool sum = false, int width = 0);
GridColumn quantity(const char* field, const char* caption = "数量", bool sum = true);
GridColumn hidden(const char* field);
// The column edited in its cells: cols::edited(cols::quantity("pz_sl"), CellEditor::spin(1, 100)).
GridColumn edited(GridColumn column, const CellEditor& editor);
// A document number (CJ260520010001): never cut, whatever the type's size.
GridColumn documentNumber(const char* field, const char* caption, bool count = false);
// The largest amount a list of documents is laid out for.
inline constexpr double kLargestDocumentAmount = 9999999.99;
// An amount of a document in a list of documents (应付金额, 实付金额): as wide as the largest
// amount with its minus sign, in its format and the grid's type, so it is never cut.
GridColumn documentAmount(const char* field, const char* caption, const QString& format, bool sum = false);
}  // namespace cols

// The filter keys of a long list: each row's searched cells joined by a line break and folded
// (foldForSearch), all of them and their offsets in one block of memory.
class KeyStore {
public:
    KeyStore() = default;
    KeyStore(KeyStore&& other) noexcept { *this = std::move(other); }
    KeyStore& operator=(KeyStore&& other) noexcept;
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;
    ~KeyStore() { clear(); }

    // The keys of `rows` rows of `cells` (`width` cells a row), the cells `fields` of each; false,
    // the keys part built, when told to stop before the end. `built` is called after each run of
    // rows and at the end with the rows built so far, whose keys it may read.
    bool build(const CellStore& cells, qsizetype width, const QVector<int>& fields, int rows,
               const std::atomic<bool>* stop = nullptr, const std::function<void(int built)>& built = {});
    void clear();
    QStringView key(int row) const {
        const quint32 b = offsets_[row], e = offsets_[row + 1];
        return QStringView(text_ + b, qsizetype(e - b));
    }
    bool contains(int row, QStringView needle) const { return key(row).contains(needle); }
    // Appends the rows from `from` to before `to` whose key holds `needle`, in turn: what contains
    // answers row by row, found in one search along the keys.
    void findRows(QStringView needle, int from, int to, QVector<int>* found) const;
    int rows() const { return rows_; }

private:
    // Room for `rows` offsets and `units` units of text, the keys so far kept.
    void makeRoom(int rows, size_t units);

    void* block_ = nullptr;  // offsets_ then text_
    size_t blockBytes_ = 0;
    bool mapped_ = false;         // taken from the system on its own rather than from the heap
    quint32* offsets_ = nullptr;  // rows_ + 1 entries
    char16_t* text_ = nullptr;
    int rows_ = 0, rowRoom_ = 0;
    size_t units_ = 0, unitRoom_ = 0;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    int columnOf(const QString& field) const;  // index among the grid columns, -1 when absent

    // Shows these rows (a reload keeps the quick filter).
    void setRows(const Rows& rows);
    // Paged: the source's index gives every row of the result with its key and the fields the
    // quick filter, prefix filter and footer use (so they cover the whole result); its page gives
    // the full rows of some keys, read a page at a time when a row is first shown or asked for.
    // Rows keep the index's order; a key the page no longer finds shows the index only.
    void setPaged(const PagedRows& source);
    bool isPaged() const { return paged_; }
    // Windowed: the source counts the rows `search` leaves, gives them a page at a time as they are
    // shown, and searches again for each quick filter (the filter fields do not apply); the footer
    // counts them and sums nothing. Read as searchWindowed reads, off this thread; within a window's
    // search (StatementsAside, its progress turning the loop) the count and first page are read at
    // once under that search, which a stop of it leaves the list as it was.
    void setWindowed(const WindowedRows& source, const QString& search);
    bool isWindowed() const { return windowed_; }
    // The same, searched off this thread (ReadAside): the list keeps showing its rows until the count
    // and the first page are read, then shows them in one reset (searchAnswered). A newer search, any
    // other setting of the list and its end stop it; a read that fails leaves the list as it was and
    // says why. The quick filter of a windowed list comes here.
    void searchWindowed(const WindowedRows& source, const QString& search);
    // A search started and not answered yet.
    bool searching() const { return search_.running(); }
    // Runs the search not answered yet at once, here (before looking for a key in its answer), and
    // the rest of a quick filter still searched aside (finishFilter).
    void finishSearch();
    // The same when what is out is a setting (setWindowed), whose list is not the one shown (another
    // class, the opening's empty list): a pick takes from the list the setting shows. A read failure
    // leaves the list as it was and says why. A quick filter alone out stays out.
    void finishSetting();
    // The rows read from a windowed source since it was set.
    int windowRowsRead() const { return windowRowsRead_; }
    // The rows of a windowed source held now: the pages of at most kWindowPagesKept runs of 100 rows
    // nearest to the last one read.
    int windowRowsHeld() const;
    static constexpr int kWindowPagesKept = 16;
    static constexpr int kWindowPageRows = 100;
    void clear();

    // Fields the quick filter looks at (code, name, short code ...), case-insensitive.
    void setFilterFields(const QStringList& fields);
    void setQuickFilter(const QString& text);
    QString quickFilter() const { return filterText_; }
    // Keeps the rows whose field begins with `prefix` (case-insensitive; "" keeps every row).
    // It replaces the quick filter, and the next quick filter replaces it.
    void setPrefixFilter(const QString& field, const QString& prefix);
    // A quick filter of a long list whose keys are not built yet shows its first kFirstPageRows rows
    // found at once; the rows after them are tried by the thread building the keys, in each run of
    // keys as it has built them, and follow once the keys are done (rows inserted at the end, the
    // footer counted and summed again). filterFollowing: that rest not answered yet; finishFilter:
    // it is searched here at once (what reads the whole result does this first).
    bool filterFollowing() const { return restFrom_ >= 0; }
    void finishFilter();
    static constexpr int kFirstPageRows = 100;
    // Builds the filter keys now rather than on the first keystroke.
    void prepareFilter();
    // Starts building them off this thread: a list of more than kKeysHereRows rows gets them on a
    // thread of the pool from its cells as read, and a filter takes them once done; until then the
    // quick filter, never waiting, tries each row's cells where they lie, as its key would answer (a
    // page here, the rest aside: filterFollowing); a shorter list has them built here at once.
    void prepareFilterAside();
    static constexpr int kKeysHereRows = 5000;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Replaces the fields of shown row `row` with those `values` (its first row) has, in place:
    // the view keeps its current cell and the footer follows.
    void updateRow(int row, const Rows& values);

    int totalRows() const { return rowsRead_; }
    // Any field of the statement, shown or not, of a shown row.
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;  // as dbText
    QString displayText(int row, int column) const;     // as the grid shows it
    double sum(const QString& field) const;             // over the shown rows (footer columns)
    // The sum of `field`'s values over the shown rows in turn, unrounded, as a print adds them up; false
    // for a field the rows do not hold (a paged list's page field, a windowed list).
    bool shownSum(const QString& field, double* sum) const;
    QString footerText(int column) const;
    // The first shown row whose `field` holds `key` as text, -1 when none; a windowed list asks its
    // source (for its key field only).
    int rowOf(const QString& field, const QString& key) const;
    // A count with its caption, which may run on past its column.
    bool footerRunsOn(int column) const;
    QStringList fieldNames() const { return fields_; }
    // Every field a row gives: the rows' own, and of a paged list also its pages' (the first page
    // is read to learn them).
    QStringList allFieldNames() const;
    // The shown rows as they are now, for a reader on another thread that walks them once (an
    // export): it owns what it reads (the cells shared with the grid, not copied; the shown order;
    // a paged or windowed list's source), so the list may be set again or go while it reads. Read a
    // run of rows at a time (readRun: a paged or windowed list's rows come from its source for the
    // run and are not kept, so the reader holds one run whatever the list's length), resolve a field
    // once (runField), then read its cells (runValue). A paged or windowed source's statements run
    // on the connection of the thread that reads (ReadAside).
    struct Run {
        int first = 0, count = 0;
        Rows page;             // paged or windowed: the run's rows as the source gave them
        QVector<int> pageRow;  // paged: run row -> row of `page` (-1: its key is gone)
    };
    struct ListCopy {
        int rows = 0;
        CellStore cells;
        int width = 0;                   // fields a row of `cells`
        QHash<QString, int> fieldIndex;  // lower-case name -> index in a row
        QVector<bool> bitField;
        QVector<int> visible;  // shown row -> row of `cells`, when filtered
        bool filtered = false;
        bool paged = false;
        QString keyField;
        std::function<Rows(const QStringList&)> page;
        bool windowed = false;
        WindowedRows window;
        QString search;

        bool readsSource() const { return paged || windowed; }
        Run readRun(int first, int count) const;
        // Where `field` is found in `run`: >= 0 a field of the rows held, < -1 a column of the run's page.
        int runField(const Run& run, const QString& field) const;
        QVariant runValue(const Run& run, int row, int slot, bool* bit) const;

    private:
        int sourceRow(int row) const { return filtered ? visible[row] : row; }
    };
    std::shared_ptr<const ListCopy> listCopy() const;
    // Text colour of a cell (row, field); an invalid colour keeps the skin's.
    void setCellColour(std::function<QColor(int row, const QString& field)> colour) { cellColour_ = std::move(colour); }

signals:
    // A search of a windowed list was answered and is shown (searchWindowed).
    void searchAnswered();

private:
    struct KeyJob;
    int sourceRow(int row) const { return filtered_ ? visible_[row] : row; }
    void load(const Rows& rows);
    void resetPages();
    // A field the index lacks, from the page of shown row `row` (read when first needed).
    QVariant pagedValue(int row, const QString& field, bool* bit = nullptr) const;
    void fetchPage(int row) const;
    int fieldIndex(const QString& field) const;
    void rebuildColumnMap();
    void recomputeFooter();
    void buildKeys();
    // The indexes of the filter fields in a row.
    QVector<int> filterFieldIndexes() const;
    // Takes the keys if they are built, else has them built (aside for a long list).
    void keysForSearch(QStringView needle);
    // The rows (of `among`, else of every row read) whose filter fields, folded, hold `needle`.
    QVector<int> rowsHolding(QStringView needle, const QVector<int>* among = nullptr);
    // Takes the keys built aside once they are done; false while they are not (or none are built).
    bool takeKeysBuiltAside();
    // The keys built aside are done (or failed): they are taken, and the rest of a first key they
    // tried is shown.
    void keysAnswered(const std::shared_ptr<KeyJob>& job, std::exception_ptr error);
    // Drops the keys, and stops any still being built.
    void dropKeys();
    // Appends to visible_ the rows from `from` on that hold `needle`: with the keys when they are
    // built, else the cells where they lie until the first page is full, the rest left to the
    // thread building the keys.
    void findFrom(const QString& needle, int from);
    // Drops the rest still searched aside, its rows never shown.
    void stopRest();
    // Shows the rest's rows after those shown (the footer follows).
    void appendRest(const QVector<int>& rows);
    void appendRow(const QVector<QVariant>& values);
    void finishLoad();
    void resetWindow();
    // A field of shown row `row` of a windowed list, from its page (read when first needed).
    QVariant windowValue(int row, const QString& field, bool* bit = nullptr) const;
    void showReadError(const DbError& e) const;
    // Shows a windowed list's search: its count and the first page read (up to kWindowPageRows).
    void showWindow(const WindowedRows& source, const QString& search, int count, const Rows& firstPage);
    // Reads the count and first page here and shows them (searchAnswered); a failure throws, the list
    // as it was.
    void readWindowHere(const WindowedRows& source, const QString& search);

    QList<GridColumn> columns_;
    QStringList fields_;
    QHash<QString, int> fieldIndex_;  // lower-case name -> index in a row
    QVector<int> columnField_;        // grid column -> field index (-1 when the query lacks it)
    QVector<bool> bitField_;
    CellStore cells_;  // rowsRead_ x fields_.size()
    // Per field, its sum over every row as the rows were read (NaN: not kept); emptied once a row
    // is changed, so that the footer sums the cells again.
    QVector<double> sumsAsRead_;
    int rowsRead_ = 0;

    QStringList filterFields_;
    KeyStore keys_;  // one folded key per row
    bool keysBuilt_ = false;
    std::shared_ptr<KeyJob> keyJob_;  // the keys being built aside, taken once done or by buildKeys
    JobAside keysAside_;              // the thread that builds them
    QString filterText_;
    // The rest of a quick filter searched aside: from row restFrom_ on (-1: none), for restNeedle_.
    int restFrom_ = -1;
    QString restNeedle_;
    bool filtered_ = false;
    bool prefixFiltered_ = false;
    QString prefixField_, prefix_;
    QVector<int> visible_;

    QHash<int, double> sums_;
    std::function<QColor(int, const QString&)> cellColour_;

    bool paged_ = false;
    QString keyField_;
    std::function<Rows(const QStringList&)> page_;
    mutable QVector<int> pageSlot_;  // source row -> row of pageCells_; -1 not read, -2 not found
    mutable CellStore pageCells_;
    mutable QStringList pageFields_;
    mutable QHash<QString, int> pageFieldIndex_;
    mutable QVector<bool> pageBit_;
    mutable int pageRows_ = 0;
    mutable int pageRun_ = 100;            // rows of the last page read
    mutable int nextPageRow_ = -1;         // the row after it: asked next, the next page is longer
    mutable bool pageErrorShown_ = false;  // one error box per filling, not one per page

    bool windowed_ = false;
    WindowedRows window_;
    QString windowSearch_;
    int windowCount_ = 0;
    mutable QHash<int, Rows> windowPages_;  // page number -> its rows, the pages near the last one read
    mutable int windowRowsRead_ = 0;
    ReadAside search_;           // the search not answered yet
    WindowedRows searchSource_;  // and what it searches
    QString searchText_;
    bool settingOut_ = false;  // what is out replaces the list shown (setWindowed), not only its filter
};

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    void addColumn(const GridColumn& column);
    GridModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    QMenu* contextMenu() const { return menu_; }

    void setRows(const Rows& rows);
    // See GridModel::setPaged.
    void setPaged(const PagedRows& source);
    // See GridModel::setWindowed; `search` is the quick filter it starts with. Once answered, the
    // first row is current.
    void setWindowed(const WindowedRows& source, const QString& search = QString());
    // See GridModel::searchWindowed: once answered, the first row is current.
    void searchWindowed(const WindowedRows& source, const QString& search);
    // See GridModel::finishSetting: what a pick (确定, 加入所选商品) runs before reading the row.
    void finishSetting() { model_->finishSetting(); }
    void clear();

    void setFilterFields(const QStringList& fields) { model_->setFilterFields(fields); }
    void setQuickFilter(const QString& text);
    void setPrefixFilter(const QString& field, const QString& prefix);
    // The grid is filtered by what the box says, however its text changes: typed, set by the window
    // (a choice taken, the box emptied on 全部 or on opening) or cleared. `filterOf` gives the filter
    // of a text (the trimmed text when not given; "" for a text that stands for every row).
    void attachSearchBox(QLineEdit* box, std::function<QString(const QString& trimmed)> filterOf = {});

    // The rows the filter leaves, all of them (a rest still searched aside is searched here first).
    int rowCount() const {
        model_->finishFilter();
        return model_->rowCount();
    }
    int currentRow() const;  // -1 when none
    // The current row when the user sees it highlighted (selected); -1 otherwise. What a picker takes.
    int highlightedRow() const;
    void setCurrentRow(int row);
    // Makes the first row whose `field` holds `key` current; false when none is shown.
    bool selectKey(const QString& field, const QString& key);
    // The same once a read still out is answered (at once when none is): the list read again under
    // the row the user stood on, without waiting for it.
    void selectKeyWhenAnswered(const QString& field, const QString& key);
    QVariant value(int row, const QString& field) const { return model_->value(row, field); }
    QString text(int row, const QString& field) const { return model_->text(row, field); }
    QString currentText(const QString& field) const;
    double sum(const QString& field) const {
        model_->finishFilter();
        return model_->sum(field);
    }
    QString footerText(const QString& field) const;
    void setFooterColor(const QColor& color);
    // The grid is never lower than its header, `rows` rows and its footer.
    void setMinimumRows(int rows);

    // Editing in the cells (columns with a CellEditor). Tab, Enter and the arrows move through
    // the editable cells as in a spreadsheet; typing or F2 edits, Esc gives the edit up.
    bool hasEditableColumns() const;
    void setEditItems(const QString& field, const QStringList& items);  // a List column's choices
    QStringList editItems(const QString& field) const { return editItems_.value(field); }
    // The item of a List column that is its add-new entry (attachAddNewEntry): choosing it emits
    // addNewChosen, never cellEdited.
    void setAddNewItem(const QString& field, const QString& item) { addNewItems_.insert(field, item); }
    QString currentField() const;  // the field of the current cell
    void setCurrentCell(int row, const QString& field);
    bool editCell(int row, const QString& field);  // opens the cell's editor
    QWidget* cellEditor() const;                   // the editor open now, or null
    void commitEdit();                             // commits and closes the open editor
    // Called by a cellEdited handler that refused the value (its message shown, nothing stored):
    // the key that entered it does not move on, so the keyboard stays on that cell.
    void refuseEdit();
    // A key the window sees before the control that has the focus: true when it belongs to an
    // open cell editor (Esc gives the edit up); a function key first commits the edit.
    static bool keyBelongsToCellEditor(QWidget* receiver, QKeyEvent* event);
    // See GridModel::updateRow.
    void updateRow(int row, const Rows& values) { model_->updateRow(row, values); }
    // Text colour of a cell (row, field), e.g. a document type drawn red; invalid: the skin's.
    void setCellColour(std::function<QColor(int row, const QString& field)> colour) {
        model_->setCellColour(std::move(colour));
    }

    // Writes the shown rows with captions and footer; a clear message when it cannot. The rows are read
    // and written on a thread from a copy of the list taken now, this thread following the bar (取消
    // leaves no file, or the file of that name as it was).
    bool exportToExcel(const QString& path, const QString& sheetName = QString());
    // Asks for a file (save dialog, .xlsx) and exports; false when cancelled or failed.
    bool exportWithDialog();

    // The shown rows as a table with a title, for printing; `headerLines` (a period, a warehouse, the
    // print date) go under the title, and `numbered` puts 序号 before the columns. The rows are read
    // as their pages print, so a list of any length previews at once.
    report::ListParts listParts(const QString& title, const QStringList& headerLines = {}, bool numbered = false) const;
    // The same as one HTML document.
    QString listHtml(const QString& title, const QStringList& headerLines = {}, bool numbered = false) const;
    bool printList(const QString& title, const QStringList& headerLines = {}, bool numbered = false);  // print preview
    bool printListToPdf(const QString& title, const QString& path, const QStringList& headerLines = {},
                        bool numbered = false);
    // The shown rows (filters applied, in the shown order) with every field: a template's lines.
    Rows shownRows() const;
    // The same rows read one at a time as a print needs them (the grid must outlive the print).
    ReportLines shownLines() const;

signals:
    // A cell's value the user entered (Money: the text typed, Spin: int, List: the item's text).
    // Nothing is stored in the grid: the window stores it and calls updateRow.
    void cellEdited(int row, const QString& field, const QVariant& value);
    void cellButtonClicked(int row, const QString& field);
    // The user chose the column's add-new entry in the cell (setAddNewItem).
    void addNewChosen(int row, const QString& field);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    void footerChanged();

private:
    friend class CellEditorDelegate;
    void refreshAfterLoad();
    void setUpEditing();
    void fitRowsToEditors();
    // Moves to the next (step 1) or previous (-1) editable cell; `wrap` goes on to the next row.
    void moveToEditableCell(int step, bool wrap);
    bool handleViewKey(QKeyEvent* event);
    CellEditorDelegate* delegate_ = nullptr;
    QHash<QString, QStringList> editItems_;
    QHash<QString, QString> addNewItems_;
    QString answerKeyField_, answerKey_;  // selectKeyWhenAnswered's key, until the answer
    GridModel* model_;
    QTableView* view_;
    QWidget* footer_;
    QMenu* menu_;
};

// A list printed through its own template report/<layout>.html: the grid's shown rows are its
// lines, printTime is now, and a wide list turns the page landscape; `variables` adds the window's
// own (date1, date2, a title). Shows the preview; false (with the message) when it cannot.
bool previewListReport(const QString& layout, const Grid* grid, const QMap<QString, QString>& variables = {});

}  // namespace jxc
