#include "ui/Grid.h"
#include "datalayer/Clock.h"

#include "ui/Look.h"

#include "ui/FileDialogs.h"

#include "datalayer/ExcelWriter.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "ui/DisplayFormat.h"
#include "ui/JobProgress.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace jxc {

namespace cols {
GridColumn text(const char* field, const char* caption, int width, bool count) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    c.footerCount = count;
    return c;
}

GridColumn documentNumber(const char* field, const char* caption, bool count) {
    GridColumn c = text(field, caption, 0, count);
    c.widthSample = QStringLiteral("CJ260520010001");
    return c;
}

GridColumn money(const char* field, const char* caption, const QString& format, bool sum, int width) {
    return GridColumn(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Money, format, sum, false, width);
}

GridColumn documentAmount(const char* field, const char* caption, const QString& format, bool sum) {
    GridColumn c = money(field, caption, format, sum);
    c.widthSample = formatFloat(-kLargestDocumentAmount, c.format());
    return c;
}

GridColumn quantity(const char* field, const char* caption, bool sum) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Quantity);
    c.footerSum = sum;
    return c;
}

GridColumn hidden(const char* field) {
    GridColumn c{QLatin1String(field), QLatin1String(field)};
    c.visible = false;
    return c;
}

GridColumn edited(GridColumn column, const CellEditor& editor) {
    column.editor = editor;
    return column;
}
}  // namespace cols

QString GridColumn::format() const {
    if (!displayFormat.isEmpty()) return displayFormat;
    return kind == Money ? QStringLiteral("0.00") : QString();
}

// ---------------------------------------------------------------- storage

namespace {

// Row `r`'s cells `fields` joined by a line break (typed text never spans two fields), unfolded.
void rowText(const CellStore& cells, qsizetype width, const QVector<int>& fields, int r, QString& key) {
    key.clear();
    for (int j = 0; j < fields.size(); ++j) {
        if (j > 0) key += QChar('\n');
        cells.appendText(qsizetype(r) * width + fields[j], key);
    }
}

#if defined(__linux__)
constexpr size_t kLargePage = size_t(2) << 20;

// The last large block given back, kept for the next keys built (a list read again): memory already
// faulted costs nothing to fold into.
struct SpareBlock {
    std::mutex lock;
    void* block = nullptr;
    size_t bytes = 0;
    ~SpareBlock() {
        if (block) munmap(block, bytes);
    }
};

SpareBlock& spareBlock() {
    static SpareBlock spare;
    return spare;
}

constexpr size_t kSpareMost = size_t(256) << 20;
#endif

// A block of at least `bytes` for a long list's keys, its size in `bytes`. A large one is mapped on
// its own, in 2 MiB pages where the system has them: touched first one 4 KiB page at a time, the
// fresh memory of 200,000 goods' keys cost more than folding them into it.
void* takeBlock(size_t* bytes, bool* mapped) {
    *mapped = false;
#if defined(__linux__)
    if (*bytes >= kLargePage) {
        const size_t size = (*bytes + kLargePage - 1) / kLargePage * kLargePage;
        {
            SpareBlock& spare = spareBlock();
            const std::lock_guard<std::mutex> hold(spare.lock);
            if (spare.block && spare.bytes >= size) {
                *bytes = spare.bytes;
                *mapped = true;
                spare.bytes = 0;
                return std::exchange(spare.block, nullptr);
            }
        }
        void* map = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map != MAP_FAILED) {
            // Aligned to a large page, so that every page of it can be one.
            char* const all = static_cast<char*>(map);
            char* const start = all + (kLargePage - reinterpret_cast<uintptr_t>(all) % kLargePage) % kLargePage;
            if (start > all) munmap(all, size_t(start - all));
            if (const size_t tail = size_t(all + size + kLargePage - (start + size))) munmap(start + size, tail);
            // Not faulted in one call (MADV_POPULATE_WRITE): that holds the process's map while the
            // system makes large pages, and the painting thread's own mapping would wait for it.
            madvise(start, size, MADV_HUGEPAGE);
            *bytes = size;
            *mapped = true;
            return start;
        }
    }
#endif
    void* const p = std::malloc(*bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void giveBlock(void* block, size_t bytes, bool mapped) {
#if defined(__linux__)
    if (mapped) {
        SpareBlock& spare = spareBlock();
        {
            const std::lock_guard<std::mutex> hold(spare.lock);
            if (bytes <= kSpareMost && bytes > spare.bytes) {
                std::swap(block, spare.block);
                std::swap(bytes, spare.bytes);
            }
        }
        if (block) munmap(block, bytes);
        return;
    }
#endif
    Q_UNUSED(bytes);
    Q_UNUSED(mapped);
    std::free(block);
}

}  // namespace

KeyStore& KeyStore::operator=(KeyStore&& other) noexcept {
    if (this == &other) return *this;
    clear();
    block_ = std::exchange(other.block_, nullptr);
    blockBytes_ = std::exchange(other.blockBytes_, 0);
    mapped_ = std::exchange(other.mapped_, false);
    offsets_ = std::exchange(other.offsets_, nullptr);
    text_ = std::exchange(other.text_, nullptr);
    rows_ = std::exchange(other.rows_, 0);
    rowRoom_ = std::exchange(other.rowRoom_, 0);
    units_ = std::exchange(other.units_, 0);
    unitRoom_ = std::exchange(other.unitRoom_, 0);
    return *this;
}

void KeyStore::clear() {
    if (block_) giveBlock(block_, blockBytes_, mapped_);
    block_ = nullptr;
    blockBytes_ = 0;
    mapped_ = false;
    offsets_ = nullptr;
    text_ = nullptr;
    rows_ = rowRoom_ = 0;
    units_ = unitRoom_ = 0;
}

void KeyStore::makeRoom(int rows, size_t units) {
    if (block_ && rows <= rowRoom_ && units <= unitRoom_) return;
    const int rowRoom = std::max(rows, rowRoom_);
    const size_t unitRoom = units <= unitRoom_ ? unitRoom_ : std::max(units, unitRoom_ + unitRoom_ / 2);
    const size_t offsetBytes = (size_t(rowRoom) + 1) * sizeof(quint32);
    const size_t textAt = (offsetBytes + 15) / 16 * 16;
    size_t bytes = textAt + unitRoom * sizeof(char16_t);
    bool mapped = false;
    void* const block = takeBlock(&bytes, &mapped);
    auto* const offsets = static_cast<quint32*>(block);
    auto* const text = reinterpret_cast<char16_t*>(static_cast<char*>(block) + textAt);
    if (block_) {
        std::memcpy(offsets, offsets_, (size_t(rows_) + 1) * sizeof(quint32));
        std::memcpy(text, text_, units_ * sizeof(char16_t));
        giveBlock(block_, blockBytes_, mapped_);
    } else {
        offsets[0] = 0;
    }
    block_ = block;
    blockBytes_ = bytes;
    mapped_ = mapped;
    offsets_ = offsets;
    text_ = text;
    rowRoom_ = rowRoom;
    unitRoom_ = (bytes - textAt) / sizeof(char16_t);  // a block taken again may be larger
}

bool KeyStore::build(const CellStore& cells, qsizetype width, const QVector<int>& fields, int rows,
                     const std::atomic<bool>* stop, const std::function<void(int)>& built) {
    clear();
    // Room for the keys as the cells read: a text's units, a guess for a number's; more is made
    // for a key that folds longer.
    size_t units = size_t(rows) * size_t(std::max<qsizetype>(0, fields.size() - 1));
    for (int r = 0; r < rows; ++r) {
        for (const int f : fields) {
            const qsizetype cell = qsizetype(r) * width + f;
            QStringView text;
            if (cells.textAt(cell, &text))
                units += size_t(text.size());
            else if (!cells.isNull(cell))
                units += 24;
        }
    }
    makeRoom(rows, units);
    QString scratch;
    for (int r = 0; r < rows; ++r) {
        if (r % 4096 == 0) {
            if (stop && stop->load(std::memory_order_relaxed)) return false;
            if (built && r > 0) built(r);
        }
        // Folded as it is copied; a row holding anything else than ASCII and the common ideographs
        // is joined and folded whole, as foldForSearch does.
        const size_t start = units_;
        bool plain = true;
        for (int j = 0; j < fields.size() && plain; ++j) {
            const qsizetype cell = qsizetype(r) * width + fields[j];
            QStringView text;
            if (!cells.textAt(cell, &text)) {
                scratch.clear();
                cells.appendText(cell, scratch);
                text = scratch;
            }
            makeRoom(rows, units_ + size_t(text.size()) + 1);
            if (j > 0) text_[units_++] = u'\n';
            plain = foldForSearchInto(text, text_ + units_);
            units_ += size_t(text.size());
        }
        if (!plain) {
            units_ = start;
            rowText(cells, width, fields, r, scratch);
            const QString folded = foldForSearch(scratch);
            makeRoom(rows, units_ + size_t(folded.size()));
            std::memcpy(text_ + units_, folded.utf16(), size_t(folded.size()) * sizeof(char16_t));
            units_ += size_t(folded.size());
        }
        offsets_[r + 1] = quint32(units_);
        rows_ = r + 1;
    }
    if (built) built(rows);
    return true;
}

void KeyStore::findRows(QStringView needle, int from, int to, QVector<int>* found) const {
    if (needle.isEmpty()) {
        for (int r = from; r < to; ++r) found->append(r);
        return;
    }
    // One search along the keys from one row's start to the next hit, rather than one a row: most
    // rows do not hold the text, and a search started for each cost more than going over its key.
    const size_t end = offsets_[to];
    const size_t n = size_t(needle.size());
    size_t at = offsets_[from];
    int r = from;
    while (at < end) {
        const qsizetype hit = QStringView(text_ + at, qsizetype(end - at)).indexOf(needle);
        if (hit < 0) return;
        const size_t start = at + size_t(hit);
        while (offsets_[r + 1] <= start) ++r;
        if (start + n <= offsets_[r + 1]) {
            found->append(r);
            at = offsets_[++r];
        } else {
            at = start + 1;  // across two keys: not a hit of either
        }
    }
}

namespace {

// Whether row `r`'s cells `fields`, folded, hold `needle` (folded, without a line break): what its
// key would answer (KeyStore::build), the cells tried where they lie, without making the key.
bool rowHolds(const CellStore& cells, qsizetype width, const QVector<int>& fields, int r, QStringView needle,
              QString& scratch) {
    for (const int f : fields) {
        const qsizetype cell = r * width + f;
        QStringView text;
        if (!cells.textAt(cell, &text)) {
            scratch.clear();
            cells.appendText(cell, scratch);
            text = scratch;
        }
        if (foldedHolds(text, needle)) return true;
    }
    return false;
}

}  // namespace

// The keys of a long list built on a thread of its own (keysAside_). It holds its own share of the
// list's cells, which nothing changes while shared (an edited row copies the model's), and ends early
// once the model drops it. The rest of a first key typed before they are done (GridModel::findFrom)
// is tried by that thread in the keys it has built, each run of rows as it is built: no second
// thread goes over the same rows' cells beside it.
struct GridModel::KeyJob {
    std::atomic<bool> stop{false};
    std::mutex lock;  // what follows
    bool done = false;
    KeyStore keys;
    QString restNeedle;  // the rest asked for: rows from restFrom on holding restNeedle
    int restFrom = -1;   // -1: none
    int restNext = -1;   // the rows before it tried
    QVector<int> restFound;
};

// ---------------------------------------------------------------- model

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() { dropKeys(); }

void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    rebuildColumnMap();
    recomputeFooter();
    endResetModel();
}

int GridModel::columnOf(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int GridModel::fieldIndex(const QString& field) const { return fieldIndex_.value(field.toLower(), -1); }

void GridModel::rebuildColumnMap() {
    columnField_.clear();
    for (const GridColumn& c : columns_) columnField_ << fieldIndex(c.field);
}

void GridModel::clear() {
    beginResetModel();
    stopRest();
    resetPages();
    resetWindow();
    fields_.clear();
    fieldIndex_.clear();
    bitField_.clear();
    cells_.clear();
    sumsAsRead_.clear();
    rowsRead_ = 0;
    dropKeys();
    visible_.clear();
    filtered_ = false;
    prefixFiltered_ = false;
    filterText_.clear();
    rebuildColumnMap();
    recomputeFooter();
    endResetModel();
}

void GridModel::setPaged(const PagedRows& source) {
    // Read before the reset: a failure leaves the list as it was.
    const Rows index = source.index ? source.index() : Rows();
    beginResetModel();
    load(index);
    paged_ = bool(source.page);
    keyField_ = source.keyField;
    page_ = source.page;
    if (paged_) pageSlot_.fill(-1, rowsRead_);
    finishLoad();
    endResetModel();
}

void GridModel::load(const Rows& rows) {
    stopRest();
    resetPages();
    resetWindow();
    fields_ = rows.columns();
    fieldIndex_.clear();
    bitField_.clear();
    cells_.clear();
    for (int i = 0; i < fields_.size(); ++i) {
        bitField_ << rows.isBitColumn(i);
        if (!fieldIndex_.contains(fields_[i].toLower())) fieldIndex_.insert(fields_[i].toLower(), i);
    }
    rowsRead_ = rows.count();
    cells_ = rows.cells();  // shared, not copied
    sumsAsRead_.clear();
    for (int i = 0; i < fields_.size(); ++i) {
        double sum = 0;
        sumsAsRead_ << (rows.sumAsRead(i, &sum) ? sum : qQNaN());
    }
}

void GridModel::setWindowed(const WindowedRows& given, const QString& search) {
    const WindowedRows source = given;  // it may be this list's own, which the reset empties
    if (StatementsAside::active()) {
        // Within a window's search: its statements go aside under its progress, and its stop (or a
        // failure) throws before the reset, leaving the list as it was.
        search_.cancel();
        searchSource_ = {};
        settingOut_ = false;
        readWindowHere(source, search);
        return;
    }
    settingOut_ = true;
    searchWindowed(source, search);
}

void GridModel::readWindowHere(const WindowedRows& source, const QString& search) {
    int count = 0;
    const WindowedRows counted = countedRows(source, search, &count);
    Rows firstPage;
    if (count > 0 && counted.rows) firstPage = counted.rows(search, 0, kWindowPageRows);
    showWindow(counted, search, count, firstPage);
    emit searchAnswered();
}

void GridModel::showWindow(const WindowedRows& source, const QString& search, int count, const Rows& firstPage) {
    beginResetModel();
    load(Rows());
    windowed_ = true;
    window_ = source;
    windowSearch_ = search;
    windowCount_ = count;
    filterText_ = search;
    prefixFiltered_ = false;
    finishLoad();
    if (count > 0 && firstPage.count() > 0) {
        windowPages_.insert(0, firstPage);
        windowRowsRead_ += firstPage.count();
    }
    endResetModel();
}

void GridModel::searchWindowed(const WindowedRows& source, const QString& search) {
    searchSource_ = source;
    searchText_ = search;
    // The search's own list comes back with its answer: the list shown meanwhile is not touched.
    struct Answer {
        int count = 0;
        WindowedRows list;
        Rows firstPage;
    };
    auto answer = std::make_shared<Answer>();
    // The count and the first page are read together (one read transaction), so they agree.
    search_.start(
        [source, search, answer] {
            answer->list = countedRows(source, search, &answer->count);
            if (answer->count > 0 && answer->list.rows)
                answer->firstPage = answer->list.rows(search, 0, kWindowPageRows);
        },
        [this, search, answer](std::exception_ptr error) {
            searchSource_ = {};
            settingOut_ = false;
            if (error) {
                // The list stays as it was; a read that failed says why, once for this read.
                try {
                    std::rethrow_exception(error);
                } catch (const DbError& e) {
                    pageErrorShown_ = false;
                    showReadError(e);
                } catch (...) {
                }
                return;
            }
            showWindow(answer->list, search, answer->count, answer->firstPage);
            emit searchAnswered();
        });
}

void GridModel::finishSearch() {
    finishFilter();
    if (!search_.running()) return;
    const WindowedRows source = searchSource_;
    const QString search = searchText_;
    search_.cancel();
    searchSource_ = {};
    settingOut_ = false;
    readWindowHere(source, search);
}

void GridModel::finishSetting() {
    if (!settingOut_ || !search_.running()) return;
    try {
        finishSearch();
    } catch (const DbError& e) {
        pageErrorShown_ = false;
        showReadError(e);
    }
}

void GridModel::resetWindow() {
    search_.cancel();
    searchSource_ = {};
    settingOut_ = false;
    windowed_ = false;
    window_ = {};
    windowSearch_.clear();
    windowCount_ = 0;
    windowPages_.clear();
    windowRowsRead_ = 0;
    pageErrorShown_ = false;
}

QVariant GridModel::windowValue(int row, const QString& field, bool* bit) const {
    if (row < 0 || row >= windowCount_) return QVariant();
    const int pageRows = kWindowPageRows;
    const int page = row / pageRows;
    auto it = windowPages_.constFind(page);
    if (it == windowPages_.constEnd()) {
        Rows rows;
        // Read while the view paints: a failure shows the page empty, with one error box after it.
        try {
            if (window_.rows) rows = window_.rows(windowSearch_, page * pageRows, pageRows);
        } catch (const DbError& e) {
            showReadError(e);
        }
        windowRowsRead_ += rows.count();
        // Only the pages near the one read are kept: a list scrolled through whole holds a few pages,
        // not every row it showed.
        while (windowPages_.size() >= kWindowPagesKept) {
            auto farthest = windowPages_.begin();
            for (auto p = windowPages_.begin(); p != windowPages_.end(); ++p)
                if (std::abs(p.key() - page) > std::abs(farthest.key() - page)) farthest = p;
            windowPages_.erase(farthest);
        }
        it = windowPages_.insert(page, rows);
    }
    const Rows& rows = it.value();
    const int at = rows.columnIndex(field);
    if (at < 0 || row % pageRows >= rows.count()) return QVariant();
    if (bit) *bit = rows.isBitColumn(at);
    return rows.value(row % pageRows, at);
}

int GridModel::windowRowsHeld() const {
    int held = 0;
    for (const Rows& rows : windowPages_) held += rows.count();
    return held;
}

void GridModel::showReadError(const DbError& e) const {
    qWarning("grid page: %s", qPrintable(e.text()));
    if (pageErrorShown_) return;
    pageErrorShown_ = true;
    QTimer::singleShot(0, this, [text = userMessage(e)] { msg::error(text); });
}

int GridModel::rowOf(const QString& field, const QString& key) const {
    if (windowed_) {
        if (field.compare(window_.keyField, Qt::CaseInsensitive) != 0 || !window_.position) return -1;
        const int row = window_.position(windowSearch_, key);
        return row < windowCount_ ? row : -1;
    }
    for (int r = 0; r < rowCount(); ++r)
        if (text(r, field) == key) return r;
    return -1;
}

void GridModel::resetPages() {
    paged_ = false;
    pageErrorShown_ = false;
    keyField_.clear();
    page_ = {};
    pageSlot_.clear();
    pageCells_.clear();
    pageFields_.clear();
    pageFieldIndex_.clear();
    pageBit_.clear();
    pageRows_ = 0;
    pageRun_ = 100;
    nextPageRow_ = -1;
}

void GridModel::fetchPage(int row) const {
    // The page of shown rows around `row`, less the rows already read. A reader going through the
    // rows in turn (export, print, scrolling on) gets pages twice as long each time, so a whole
    // list is read in a few statements and not 100 rows a statement.
    const int pageRows = 100;
    int first = row - row % pageRows;
    if (row == nextPageRow_ && row > 0) {
        pageRun_ = std::min(pageRun_ * 2, 6400);
        first = row;
    } else {
        pageRun_ = pageRows;
    }
    const int last = std::min(rowCount(), first + pageRun_);
    nextPageRow_ = last;
    const int key = fieldIndex(keyField_);
    QHash<QString, QList<int>> sourceOf;
    QStringList keys;
    for (int r = first; r < last; ++r) {
        const int src = sourceRow(r);
        if (pageSlot_[src] != -1) continue;
        pageSlot_[src] = -2;
        if (key < 0) continue;
        const QString k = dbText(cells_.value(qsizetype(src) * fields_.size() + key));
        if (!sourceOf.contains(k)) keys << k;
        sourceOf[k] << src;
    }
    if (keys.isEmpty()) return;
    Rows page;
    // Rows are read while the view paints: a failure leaves them showing the index only, and the
    // error box comes once the painting is over.
    try {
        page = page_(keys);
    } catch (const DbError& e) {
        showReadError(e);
        return;
    }
    const int n = int(page.columns().size());
    if (pageFields_.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            const QString name = page.columns().at(i);
            pageFields_ << name;
            pageBit_ << page.isBitColumn(i);
            if (!pageFieldIndex_.contains(name.toLower())) pageFieldIndex_.insert(name.toLower(), i);
        }
    }
    const int pageKey = pageFieldIndex_.value(keyField_.toLower(), -1);
    if (pageKey < 0 || n != pageFields_.size()) return;
    for (int r = 0; r < page.count(); ++r) {
        const QList<int> sources = sourceOf.take(dbText(page.value(r, pageKey)));
        for (int src : sources) {
            for (int i = 0; i < n; ++i) pageCells_.appendFrom(page.cells(), qsizetype(r) * n + i);
            pageSlot_[src] = pageRows_++;
        }
    }
}

QStringList GridModel::allFieldNames() const {
    if (windowed_) {
        if (rowCount() == 0) return {};
        windowValue(0, QString());
        return windowPages_.value(0).columns();
    }
    QStringList fields = fields_;
    if (!paged_ || rowCount() == 0) return fields;
    if (pageFields_.isEmpty()) fetchPage(0);
    for (const QString& f : pageFields_)
        if (!fieldIndex_.contains(f.toLower())) fields << f;
    return fields;
}

QVariant GridModel::pagedValue(int row, const QString& field, bool* bit) const {
    const int src = sourceRow(row);
    if (pageSlot_[src] == -1) fetchPage(row);
    const int slot = pageSlot_[src];
    const int f = pageFieldIndex_.value(field.toLower(), -1);
    if (slot < 0 || f < 0) return QVariant();
    if (bit) *bit = pageBit_.value(f);
    return pageCells_.value(qsizetype(slot) * pageFields_.size() + f);
}

std::shared_ptr<const GridModel::ListCopy> GridModel::listCopy() const {
    auto copy = std::make_shared<ListCopy>();
    copy->rows = rowCount();
    copy->cells = cells_;
    copy->width = int(fields_.size());
    copy->fieldIndex = fieldIndex_;
    copy->bitField = bitField_;
    copy->filtered = filtered_;
    if (filtered_) copy->visible = visible_;
    copy->paged = paged_;
    copy->keyField = keyField_;
    copy->page = page_;
    copy->windowed = windowed_;
    copy->window = window_;
    copy->search = windowSearch_;
    return copy;
}

GridModel::Run GridModel::ListCopy::readRun(int first, int count) const {
    Run run;
    run.first = first;
    run.count = std::max(0, std::min(count, rows - first));
    if (run.count == 0) return run;
    if (windowed) {
        if (window.rows) run.page = window.rows(search, first, run.count);
        run.count = std::min(run.count, run.page.count());
        return run;
    }
    if (!paged) return run;
    const int key = fieldIndex.value(keyField.toLower(), -1);
    QStringList keys;
    QStringList keyOf;
    keys.reserve(run.count);
    keyOf.reserve(run.count);
    for (int r = 0; r < run.count; ++r) {
        const QString k = key < 0 ? QString() : dbText(cells.value(qsizetype(sourceRow(first + r)) * width + key));
        keyOf << k;
        if (key >= 0) keys << k;
    }
    if (!keys.isEmpty() && page) run.page = page(keys);
    QHash<QString, int> rowOfKey;
    const int pageKey = run.page.columnIndex(keyField);
    for (int r = 0; pageKey >= 0 && r < run.page.count(); ++r) rowOfKey.insert(run.page.text(r, pageKey), r);
    run.pageRow.resize(run.count);
    for (int r = 0; r < run.count; ++r) run.pageRow[r] = rowOfKey.value(keyOf.at(r), -1);
    return run;
}

int GridModel::ListCopy::runField(const Run& run, const QString& field) const {
    if (!windowed) {
        const int f = fieldIndex.value(field.toLower(), -1);
        if (f >= 0) return f;
    }
    const int c = run.page.columnIndex(field);
    return c >= 0 ? -2 - c : -1;
}

QVariant GridModel::ListCopy::runValue(const Run& run, int row, int slot, bool* bit) const {
    if (slot >= 0) {
        *bit = bitField.value(slot);
        return cells.value(qsizetype(sourceRow(run.first + row)) * width + slot);
    }
    if (slot == -1) return QVariant();
    const int pageRow = windowed ? row : run.pageRow.value(row, -1);
    if (pageRow < 0) return QVariant();
    *bit = run.page.isBitColumn(-2 - slot);
    return run.page.value(pageRow, -2 - slot);
}

void GridModel::setRows(const Rows& rows) {
    beginResetModel();
    load(rows);
    finishLoad();
    endResetModel();
}

void GridModel::finishLoad() {
    rebuildColumnMap();
    dropKeys();
    // A reload keeps the filter the user typed.
    visible_.clear();
    filtered_ = false;
    const QString text = filterText_;
    filterText_.clear();
    if (!text.isEmpty()) {
        const QString needle = foldForSearch(text);
        filtered_ = true;
        for (int r : rowsHolding(needle)) visible_.append(r);
        filterText_ = text;
    } else if (prefixFiltered_) {
        const int f = fieldIndex(prefixField_);
        const qsizetype n = fields_.size();
        filtered_ = true;
        for (int r = 0; f >= 0 && r < rowsRead_; ++r)
            if (dbText(cells_.value(r * n + f)).startsWith(prefix_, Qt::CaseInsensitive)) visible_.append(r);
    }
    recomputeFooter();
}

void GridModel::setFilterFields(const QStringList& fields) {
    // Set again on every key by some windows: the keys of a long list are built once, not per key.
    if (fields == filterFields_) return;
    finishFilter();  // the rows shown were found in the fields before
    filterFields_ = fields;
    dropKeys();
}

void GridModel::prepareFilter() {
    if (!keysBuilt_ && !filterFields_.isEmpty()) buildKeys();
    finishFilter();  // a rest left to the keys' thread, which buildKeys stopped
}

void GridModel::prepareFilterAside() {
    if (keysBuilt_ || keyJob_ || filterFields_.isEmpty()) return;
    if (rowsRead_ <= kKeysHereRows) {
        buildKeys();
        return;
    }
    const QVector<int> idx = filterFieldIndexes();
    auto job = std::make_shared<KeyJob>();
    keyJob_ = job;
    keysAside_.start(
        [job, cells = cells_, width = fields_.size(), idx, rows = rowsRead_](const std::atomic<bool>&,
                                                                             const StepReport& step) {
            KeyStore keys;
            // The rest asked for, tried in the keys built so far; its rows after them at the next run.
            const auto tryRest = [&job, &keys, &step, rows](int built) {
                step(built, rows);
                QString needle;
                int from = 0;
                {
                    const std::lock_guard<std::mutex> hold(job->lock);
                    if (job->restFrom < 0 || job->restNext >= built) return;
                    needle = job->restNeedle;
                    from = job->restNext;
                }
                QVector<int> found;
                keys.findRows(needle, from, built, &found);
                const std::lock_guard<std::mutex> hold(job->lock);
                // Unless another rest was asked for meanwhile.
                if (job->restNext != from || job->restNeedle != needle) return;
                job->restFound += found;
                job->restNext = built;
            };
            if (!keys.build(cells, width, idx, rows, &job->stop, tryRest)) return;
            const std::lock_guard<std::mutex> hold(job->lock);
            job->keys = std::move(keys);
            job->done = true;
        },
        [this, job](std::exception_ptr error) { keysAnswered(job, error); });
}

void GridModel::keysAnswered(const std::shared_ptr<KeyJob>& job, std::exception_ptr error) {
    if (job != keyJob_) {
        // Dropped, or taken by a search meanwhile; a rest that no thread is left to try is tried here.
        if (!keyJob_) finishFilter();
        return;
    }
    if (error) {
        keyJob_.reset();
        finishFilter();  // tried here instead
        return;
    }
    QVector<int> rows;
    int next = restFrom_;
    if (restFrom_ >= 0) {
        const std::lock_guard<std::mutex> hold(job->lock);
        if (job->restFrom == restFrom_ && job->restNeedle == restNeedle_) {
            rows = std::move(job->restFound);
            next = job->restNext;
        }
    }
    if (!takeKeysBuiltAside() || restFrom_ < 0) return;
    // The rows the thread had not tried (a rest asked for after its last run) are tried here.
    keys_.findRows(restNeedle_, next, rowsRead_, &rows);
    appendRest(rows);
}

void GridModel::dropKeys() {
    if (keyJob_) {
        keyJob_->stop = true;
        keyJob_.reset();
        keysAside_.cancel();
    }
    keys_.clear();
    keysBuilt_ = false;
}

bool GridModel::takeKeysBuiltAside() {
    if (!keyJob_) return false;
    // Held here while its lock is: letting go of keyJob_ may free the job.
    const std::shared_ptr<KeyJob> job = keyJob_;
    const std::lock_guard<std::mutex> hold(job->lock);
    if (!job->done) return false;
    keys_ = std::move(job->keys);
    keysBuilt_ = true;
    keyJob_.reset();
    return true;
}

QVector<int> GridModel::filterFieldIndexes() const {
    QVector<int> idx;
    for (const QString& f : filterFields_)
        if (const int i = fieldIndex(f); i >= 0) idx << i;
    return idx;
}

void GridModel::keysForSearch(QStringView needle) {
    if (keysBuilt_ || takeKeysBuiltAside()) return;
    // A text across two fields only a key holds.
    if (needle.contains(QLatin1Char('\n')))
        buildKeys();
    else
        prepareFilterAside();
}

QVector<int> GridModel::rowsHolding(QStringView needle, const QVector<int>* among) {
    keysForSearch(needle);
    // Keys still being built aside are not waited for: until they are done, each row's cells are
    // tried where they lie, as its key would be, at about the cost of trying the key.
    const QVector<int> idx = keysBuilt_ ? QVector<int>() : filterFieldIndexes();
    QString scratch;
    QVector<int> found;
    const auto tryRow = [&](int r) {
        if (keysBuilt_ ? keys_.contains(r, needle) : rowHolds(cells_, fields_.size(), idx, r, needle, scratch))
            found.append(r);
    };
    if (among) {
        found.reserve(among->size());
        for (const int r : *among) tryRow(r);
    } else if (keysBuilt_) {
        keys_.findRows(needle, 0, rowsRead_, &found);
    } else {
        for (int r = 0; r < rowsRead_; ++r) tryRow(r);
    }
    return found;
}

void GridModel::buildKeys() {
    if (keyJob_) {
        // Built aside from these very cells: the same keys. Wanted here before the thread is done,
        // they are built here rather than waited for.
        const std::shared_ptr<KeyJob> job = std::move(keyJob_);
        const std::lock_guard<std::mutex> hold(job->lock);
        if (job->done) {
            keys_ = std::move(job->keys);
            keysBuilt_ = true;
            return;
        }
        job->stop = true;
    }
    keys_.build(cells_, fields_.size(), filterFieldIndexes(), rowsRead_);
    keysBuilt_ = true;
}

void GridModel::findFrom(const QString& needle, int from) {
    keysForSearch(needle);
    if (keysBuilt_) {
        keys_.findRows(needle, from, rowsRead_, &visible_);
        return;
    }
    // The keys are still being built: the rows are tried where they lie until a page is found, and
    // the rest by the thread building the keys, so that a first key shows its page without trying
    // every row first, and no row is gone over twice aside (its cells, then its key).
    const QVector<int> idx = filterFieldIndexes();
    const qsizetype width = fields_.size();
    QString scratch;
    int r = from;
    for (; r < rowsRead_ && (visible_.size() < kFirstPageRows || !keyJob_); ++r)
        if (rowHolds(cells_, width, idx, r, needle, scratch)) visible_.append(r);
    if (r >= rowsRead_) return;
    restFrom_ = r;
    restNeedle_ = needle;
    const std::lock_guard<std::mutex> hold(keyJob_->lock);
    keyJob_->restNeedle = needle;
    keyJob_->restFrom = keyJob_->restNext = r;
    keyJob_->restFound.clear();
}

void GridModel::stopRest() {
    if (restFrom_ < 0) return;
    if (keyJob_) {
        const std::lock_guard<std::mutex> hold(keyJob_->lock);
        keyJob_->restNeedle.clear();
        keyJob_->restFrom = keyJob_->restNext = -1;
        keyJob_->restFound.clear();
    }
    restFrom_ = -1;
    restNeedle_.clear();
}

void GridModel::finishFilter() {
    if (restFrom_ < 0) return;
    const int from = restFrom_;
    const QString needle = restNeedle_;
    stopRest();
    QVector<int> rows;
    keysForSearch(needle);
    const QVector<int> idx = keysBuilt_ ? QVector<int>() : filterFieldIndexes();
    QString scratch;
    if (keysBuilt_) {
        keys_.findRows(needle, from, rowsRead_, &rows);
    } else {
        for (int r = from; r < rowsRead_; ++r)
            if (rowHolds(cells_, fields_.size(), idx, r, needle, scratch)) rows.append(r);
    }
    appendRest(rows);
}

void GridModel::appendRest(const QVector<int>& rows) {
    restFrom_ = -1;
    restNeedle_.clear();
    if (rows.isEmpty()) return;
    beginInsertRows(QModelIndex(), int(visible_.size()), int(visible_.size() + rows.size() - 1));
    visible_ += rows;
    // Summed before the views hear of the rows: the grid's footer is painted again on their insert.
    recomputeFooter();
    endInsertRows();
}

void GridModel::setQuickFilter(const QString& text) {
    // A list whose windowed setting is out searches within that setting.
    if (windowed_ || search_.running()) {
        // Searched off the typing path: the list shows its rows until the answer is read.
        if (search_.running()) {
            if (text != searchText_) searchWindowed(searchSource_, text);
        } else if (text != windowSearch_) {
            searchWindowed(window_, text);
        }
        return;
    }
    if (text == filterText_ && !prefixFiltered_) return;
    const QString needle = foldForSearch(text);
    beginResetModel();
    // The rest of the text before, still searched aside: the rows before it were tried.
    const int restFrom = restFrom_;
    stopRest();
    if (prefixFiltered_) {
        // A prefix filter is replaced, not narrowed.
        prefixFiltered_ = false;
        prefix_.clear();
        filtered_ = false;
        visible_.clear();
    }
    if (needle.isEmpty()) {
        filtered_ = false;
        visible_.clear();
    } else if (filtered_ && needle.contains(foldForSearch(filterText_))) {
        // The text grew: only rows that matched before can still match, and the rows the text before
        // had not been tried on yet.
        visible_ = rowsHolding(needle, &visible_);
        if (restFrom >= 0) findFrom(needle, restFrom);
    } else {
        visible_.clear();
        findFrom(needle, 0);
        filtered_ = true;
    }
    filterText_ = text;
    recomputeFooter();
    endResetModel();
}

void GridModel::setPrefixFilter(const QString& field, const QString& prefix) {
    if (windowed_) return;  // its source searches, and only as the quick filter
    beginResetModel();
    stopRest();
    filterText_.clear();
    visible_.clear();
    const int f = fieldIndex(field);
    prefixField_ = field;
    prefix_ = prefix;
    if (prefix.isEmpty() || f < 0) {
        filtered_ = false;
        prefixFiltered_ = false;
    } else {
        const qsizetype n = fields_.size();
        for (int r = 0; r < rowsRead_; ++r)
            if (dbText(cells_.value(r * n + f)).startsWith(prefix, Qt::CaseInsensitive)) visible_.append(r);
        filtered_ = true;
        prefixFiltered_ = true;
    }
    recomputeFooter();
    endResetModel();
}

void GridModel::recomputeFooter() {
    sums_.clear();
    const qsizetype n = fields_.size();
    QVector<int> summed, slot;
    QVector<double> sum;
    for (int c = 0; c < columns_.size(); ++c) {
        if (!columns_[c].footerSum) continue;
        const int f = columnField_.value(c, -1);
        // Every row shown as read: the sum the reader kept, the same figure. Going through the cells
        // of a long list on this thread, the first time after they were read aside, took a tenth of
        // a second and more (120,000 documents).
        const double asRead = !filtered_ && f >= 0 ? sumsAsRead_.value(f, qQNaN()) : qQNaN();
        if (!qIsNaN(asRead)) {
            sums_.insert(c, round4(asRead));
            continue;
        }
        summed << c;
        slot << f;
        sum << 0.0;
    }
    // One pass over the rows, a row's summed cells together.
    const auto add = [&](qsizetype row) {
        const qsizetype first = row * n;
        for (int i = 0; i < slot.size(); ++i)
            if (slot[i] >= 0) sum[i] += cells_.number(first + slot[i]);
    };
    if (!slot.isEmpty()) {
        if (filtered_) {
            for (int r : std::as_const(visible_)) add(r);
        } else {
            for (int r = 0; r < rowsRead_; ++r) add(r);
        }
    }
    for (int i = 0; i < summed.size(); ++i) sums_.insert(summed[i], round4(sum[i]));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (windowed_) return windowCount_;
    return filtered_ ? int(visible_.size()) : rowsRead_;
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString GridModel::displayText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_.size()) return QString();
    const int f = windowed_ ? -1 : columnField_[column];
    if (f < 0 && !paged_ && !windowed_) return QString();
    bool bit = f >= 0 && bitField_.value(f);
    const QVariant v = f >= 0      ? cells_.value(qsizetype(sourceRow(row)) * fields_.size() + f)
                       : windowed_ ? windowValue(row, columns_[column].field, &bit)
                                   : pagedValue(row, columns_[column].field, &bit);
    if (v.isNull()) return QString();
    const GridColumn& c = columns_[column];
    switch (c.kind) {
        case GridColumn::Money:
        case GridColumn::Quantity:
        case GridColumn::Number: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? formatFloat(d, c.format()) : v.toString();
        }
        case GridColumn::Check:
            return dbText(v, true) == QLatin1String("True") ? QStringLiteral("√") : QString();
        case GridColumn::Text:
            break;
    }
    return dbText(v, bit);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const GridColumn& c = columns_[index.column()];
    if (role == Qt::DisplayRole) {
        if (c.kind == GridColumn::Check) return QVariant();
        return displayText(index.row(), index.column());
    }
    if (role == Qt::EditRole) return value(index.row(), c.field);
    if (role == Qt::CheckStateRole && c.kind == GridColumn::Check)
        return displayText(index.row(), index.column()).isEmpty() ? Qt::Unchecked : Qt::Checked;
    if (role == Qt::ForegroundRole && cellColour_) {
        const QColor colour = cellColour_(index.row(), c.field);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        if (c.kind == GridColumn::Money || c.kind == GridColumn::Quantity || c.kind == GridColumn::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].caption;
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && columns_[index.column()].editable() &&
        columns_[index.column()].editor.kind != CellEditor::Button)
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::updateRow(int row, const Rows& values) {
    if (windowed_ || row < 0 || row >= rowCount() || values.count() == 0) return;
    finishFilter();  // a rest left to the keys' thread, which a changed key stops
    const qsizetype n = fields_.size();
    const qsizetype src = sourceRow(row);
    bool keysChanged = false;
    for (int i = 0; i < values.columns().size(); ++i) {
        const int f = fieldIndex(values.columns().at(i));
        if (f < 0) continue;
        cells_.set(src * n + f, values.value(0, i));
        keysChanged = keysChanged || filterFields_.contains(fields_[f], Qt::CaseInsensitive);
    }
    if (keysChanged) dropKeys();
    sumsAsRead_.clear();  // the cells differ from what was read
    recomputeFooter();
    emit dataChanged(index(row, 0), index(row, std::max(0, int(columns_.size()) - 1)));
}

QVariant GridModel::value(int row, const QString& field) const {
    if (windowed_) return windowValue(row, field);
    const int f = fieldIndex(field);
    if (row < 0 || row >= rowCount()) return QVariant();
    if (f < 0) return paged_ ? pagedValue(row, field) : QVariant();
    return cells_.value(qsizetype(sourceRow(row)) * fields_.size() + f);
}

QString GridModel::text(int row, const QString& field) const {
    if (windowed_) {
        bool bit = false;
        const QVariant v = windowValue(row, field, &bit);
        return dbText(v, bit);
    }
    const int f = fieldIndex(field);
    if (row < 0 || row >= rowCount()) return QString();
    if (f < 0) {
        if (!paged_) return QString();
        bool bit = false;
        const QVariant v = pagedValue(row, field, &bit);
        return dbText(v, bit);
    }
    return dbText(cells_.value(qsizetype(sourceRow(row)) * fields_.size() + f), bitField_.value(f));
}

double GridModel::sum(const QString& field) const {
    const int c = columnOf(field);
    if (c >= 0 && sums_.contains(c)) return sums_.value(c);
    // A field without a footer: sum the shown rows directly.
    double s = 0;
    for (int r = 0; r < rowCount(); ++r) s += value(r, field).toDouble();
    return round4(s);
}

bool GridModel::shownSum(const QString& field, double* sum) const {
    const int f = windowed_ ? -1 : fieldIndex(field);
    if (f < 0) return false;
    // Every row shown as read: the sum the reader kept of the same values in the same order.
    if (const double asRead = filtered_ ? qQNaN() : sumsAsRead_.value(f, qQNaN()); !qIsNaN(asRead)) {
        *sum = asRead;
        return true;
    }
    const qsizetype n = fields_.size();
    double s = 0;
    for (int r = 0; r < rowCount(); ++r) s += cells_.value(qsizetype(sourceRow(r)) * n + f).toDouble();
    *sum = s;
    return true;
}

QString GridModel::footerText(int column) const {
    if (column < 0 || column >= columns_.size()) return QString();
    const GridColumn& c = columns_[column];
    const auto caption = [](const GridColumn& counted) {
        return counted.footerCaption.isEmpty() ? QStringLiteral("记录数：") : counted.footerCaption;
    };
    if (c.footerCount) return (c.footerCaptionBefore ? QString() : caption(c)) + QString::number(rowCount());
    if (column + 1 < columns_.size() && columns_[column + 1].footerCount && columns_[column + 1].footerCaptionBefore)
        return caption(columns_[column + 1]);
    if (c.footerSum) {
        // Money totals read alike under every list, documents and queries: with the yuan sign.
        const bool signless = c.kind == GridColumn::Money && !c.format().contains(QChar(0xFFE5));
        return formatFloat(sums_.value(column), signless ? QStringLiteral("￥,0.00;-￥,0.00") : c.format());
    }
    return QString();
}

bool GridModel::footerRunsOn(int column) const {
    return column >= 0 && column < columns_.size() && columns_[column].footerCount &&
           !columns_[column].footerCaptionBefore;
}

// ---------------------------------------------------------------- footer bar

namespace {

class FooterBar : public QWidget {
public:
    FooterBar(QTableView* view, GridModel* model, QWidget* parent) : QWidget(parent), view_(view), model_(model) {
        setFixedHeight(fontMetrics().height() + 8);
        // The skins colour the bar through this name (the palette follows the style sheet).
        setObjectName(QStringLiteral("gridFooter"));
    }
    QColor color_;  // invalid: the skin's emphasis colour

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        QHeaderView* h = view_->horizontalHeader();
        // The bar and the view are siblings in the grid widget.
        const int x0 = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - pos().x();
        p.setPen(color_.isValid() ? color_ : look::emphasisColour());
        for (int c = 0; c < model_->columnCount(); ++c) {
            if (h->isSectionHidden(c)) continue;
            const QString t = model_->footerText(c);
            if (t.isEmpty()) continue;
            const int x = x0 + h->sectionViewportPosition(c);
            const int w = h->sectionSize(c);
            const bool right = model_->columns()[c].footerSum;
            // A count with its caption may run past its column; a sum, a caption and a bare count stay inside.
            const QRect r = model_->footerRunsOn(c) ? QRect(x + 2, 0, std::max(w, 200), height())
                                                    : QRect(x + 2, 0, w - 6, height());
            p.drawText(r, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), t);
        }
    }

private:
    QTableView* view_;
    GridModel* model_;
};

}  // namespace

// ---------------------------------------------------------------- grid

Grid::Grid(QWidget* parent) : QWidget(parent) {
    model_ = new GridModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->horizontalHeader()->setHighlightSections(false);
    // The last column takes the width left over, so no grey band stays right of the columns.
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    footer_ = new FooterBar(view_, model_, this);
    menu_ = new QMenu(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);

    auto repaintFooter = [this] { footer_->update(); };
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, repaintFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        footer_->update();
        emit footerChanged();
    });
    // The rest of a quick filter found aside (GridModel::filterFollowing) comes after the first page.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        footer_->update();
        emit footerChanged();
    });
    connect(model_, &GridModel::searchAnswered, this, [this] {
        if (model_->rowCount() > 0) setCurrentRow(0);
        if (answerKey_.isEmpty()) return;
        const QString field = std::exchange(answerKeyField_, QString()), key = std::exchange(answerKey_, QString());
        try {
            if (const int row = model_->rowOf(field, key); row >= 0) setCurrentRow(row);
        } catch (const DbError& e) {
            qWarning("grid key: %s", qPrintable(e.text()));  // the first row stays current
        }
    });
    // An edited row shown again changes the sums in place.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
        footer_->update();
        emit footerChanged();
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit rowDoubleClicked(i.row());
    });
    connect(
        view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& cur, const QModelIndex&) { emit currentRowChanged(cur.isValid() ? cur.row() : -1); });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex i = view_->indexAt(pos);
        if (i.isValid()) setCurrentRow(i.row());
        // Tests trigger the menu's actions themselves; a popup would wait for a click.
        if (!menu_->isEmpty() && !WindowRegistry::testMode()) {
            JxcDialog::noteModalChildOpening(this);
            menu_->exec(view_->viewport()->mapToGlobal(pos));
        }
    });
}

void Grid::setColumns(const QList<GridColumn>& columns) {
    model_->setColumns(columns);
    // A column is never narrower than its caption in the headers' bold type with their padding.
    // Measured in the type the skin gives the grid.
    view_->ensurePolished();
    QFont headerFont = view_->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics header(headerFont);
    for (int i = 0; i < columns.size(); ++i) {
        int width = columns[i].width;
        if (!columns[i].widthSample.isEmpty())
            width = qMax(width, view_->fontMetrics().horizontalAdvance(columns[i].widthSample) + 24);
        if (width > 0) view_->setColumnWidth(i, qMax(width, header.horizontalAdvance(columns[i].caption) + 18));
        view_->setColumnHidden(i, !columns[i].visible);
    }
    // A grid with nothing to count or sum shows no empty footer bar.
    footer_->setVisible(
        std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) { return c.footerSum || c.footerCount; }));
    setUpEditing();
}

void Grid::addColumn(const GridColumn& column) {
    QList<GridColumn> cols = model_->columns();
    cols << column;
    setColumns(cols);
}

void Grid::setPaged(const PagedRows& source) {
    model_->setPaged(source);
    refreshAfterLoad();
}

void Grid::setWindowed(const WindowedRows& source, const QString& search) {
    // The first row becomes current once answered (searchAnswered), not on the list still shown.
    answerKey_.clear();
    model_->setWindowed(source, search);
}

void Grid::searchWindowed(const WindowedRows& source, const QString& search) { model_->searchWindowed(source, search); }

void Grid::setRows(const Rows& rows) {
    model_->setRows(rows);
    refreshAfterLoad();
}

void Grid::clear() {
    model_->clear();
    refreshAfterLoad();
}

void Grid::refreshAfterLoad() {
    // Like an opened dataset, the first row is current.
    if (model_->rowCount() > 0) setCurrentRow(0);
    // The filter keys are built while the list shows, before the user can type: a long list's on a
    // thread, so that showing it does not wait for a key of every row.
    model_->prepareFilterAside();
}

void Grid::setQuickFilter(const QString& text) {
    model_->setQuickFilter(text);
    // A windowed list's first row becomes current once its search is answered (searchAnswered).
    if (!model_->isWindowed() && !model_->searching() && model_->rowCount() > 0) setCurrentRow(0);
}

void Grid::setPrefixFilter(const QString& field, const QString& prefix) {
    model_->setPrefixFilter(field, prefix);
    if (model_->rowCount() > 0) setCurrentRow(0);
}

void Grid::attachSearchBox(QLineEdit* box, std::function<QString(const QString&)> filterOf) {
    connect(box, &QLineEdit::textChanged, this, [this, filterOf = std::move(filterOf)](const QString& t) {
        setQuickFilter(filterOf ? filterOf(t.trimmed()) : t.trimmed());
    });
}

int Grid::currentRow() const {
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

int Grid::highlightedRow() const {
    const int row = currentRow();
    return row >= 0 && view_->selectionModel()->isRowSelected(row, QModelIndex()) ? row : -1;
}

void Grid::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    int col = 0;
    while (col < model_->columnCount() && view_->isColumnHidden(col)) ++col;
    if (hasEditableColumns()) {
        // An edited list keeps the column the keyboard stands in, else goes to its first editable one.
        const int cur = view_->currentIndex().column();
        if (cur >= 0 && cur < model_->columnCount() && model_->columns()[cur].editable()) {
            col = cur;
        } else {
            for (int c = 0; c < model_->columnCount(); ++c)
                if (model_->columns()[c].editable()) {
                    col = c;
                    break;
                }
        }
    }
    const QModelIndex i = model_->index(row, std::min(col, std::max(0, model_->columnCount() - 1)));
    if (!i.isValid()) return;
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool Grid::selectKey(const QString& field, const QString& key) {
    model_->finishSearch();  // the key is looked for in what the search leaves
    const int row = model_->rowOf(field, key);
    if (row < 0) return false;
    setCurrentRow(row);
    return true;
}

void Grid::selectKeyWhenAnswered(const QString& field, const QString& key) {
    if (!model_->searching()) {
        selectKey(field, key);
        return;
    }
    answerKeyField_ = field;
    answerKey_ = key;
}

QString Grid::currentText(const QString& field) const { return model_->text(currentRow(), field); }

QString Grid::footerText(const QString& field) const {
    model_->finishFilter();
    return model_->footerText(model_->columnOf(field));
}

void Grid::setFooterColor(const QColor& color) {
    static_cast<FooterBar*>(footer_)->color_ = color;
    footer_->update();
}

void Grid::setMinimumRows(int rows) {
    const int header = view_->horizontalHeader()->sizeHint().height();
    const int body = rows * view_->verticalHeader()->defaultSectionSize();
    const int frame = 2 * view_->frameWidth() + view_->horizontalScrollBar()->sizeHint().height();
    setMinimumHeight(header + body + frame + (footer_->isVisibleTo(this) ? footer_->height() : 0));
}

namespace {

// An export as its worker runs it: everything it reads and writes is its own, set before it starts.
struct ExportJob {
    QString path, sheet;
    QList<GridColumn> columns;  // the shown ones, in order
    QVector<double> widths;
    struct Foot {
        enum Kind { None, Number, Text } kind = None;
        double number = 0;
        QString text;
        bool money = false;
    };
    QVector<Foot> footer;  // empty: no footer row
    std::shared_ptr<const GridModel::ListCopy> list;

    // Between the worker and the painting thread.
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> writingFile{false};
    // The worker's until the job has ended (followed through the data layer's follow).
    bool written = false;
    bool cancelled = false;
    QString writeError;
    std::optional<DbError> readError;

    void run();
    void write();
};

void ExportJob::run() {
    try {
        write();
    } catch (const DbError& e) {
        if (stop)
            cancelled = true;  // an interrupted statement
        else
            readError = e;
    } catch (const JobCancelled&) {
        cancelled = true;
    }
}

void ExportJob::write() {
    // Written row by row (the writer keeps one row), read a run at a time (a paged or windowed
    // list's pages are not kept); the writer's temporary file goes with it when the job stops.
    ExcelWriter w(path, true);
    w.addSheet(sheet);
    for (int i = 0; i < columns.size(); ++i) {
        w.setColumnWidth(i, widths[i]);
        w.writeText(0, i, columns[i].caption, true);
    }
    const QString moneyFormat = QStringLiteral("0.00");
    constexpr int kRunRows = 2000;
    QVector<int> slot(columns.size());
    for (int first = 0; first < list->rows; first += kRunRows) {
        if (stop) throw JobCancelled();
        const GridModel::Run run = list->readRun(first, kRunRows);
        for (int i = 0; i < columns.size(); ++i) slot[i] = list->runField(run, columns[i].field);
        for (int r = 0; r < run.count; ++r) {
            const int row = first + r + 1;
            for (int i = 0; i < columns.size(); ++i) {
                const GridColumn& c = columns[i];
                bool bit = false;
                const QVariant v = list->runValue(run, r, slot[i], &bit);
                if (v.isNull()) continue;
                switch (c.kind) {
                    case GridColumn::Money:
                    case GridColumn::Quantity:
                    case GridColumn::Number: {
                        bool ok = false;
                        const double d = v.toDouble(&ok);
                        if (ok)
                            w.writeNumber(row, i, d, c.kind == GridColumn::Money ? moneyFormat : QString());
                        else
                            w.writeText(row, i, v.toString());
                        break;
                    }
                    case GridColumn::Check:
                        // As the list shows it: a tick or nothing, never the stored flag's text.
                        if (dbText(v, true) == QLatin1String("True")) w.writeText(row, i, QStringLiteral("√"));
                        break;
                    case GridColumn::Text:
                        w.writeText(row, i, dbText(v, bit));
                        break;
                }
            }
        }
        done = first + run.count;
    }
    for (int i = 0; i < footer.size(); ++i) {
        const Foot& f = footer[i];
        if (f.kind == Foot::Number)
            w.writeNumber(list->rows + 1, i, f.number, f.money ? moneyFormat : QString());
        else if (f.kind == Foot::Text)
            w.writeText(list->rows + 1, i, f.text);
    }
    writingFile = true;
    written = w.close([this](qint64, qint64) { return !stop; });
    if (!written) writeError = w.errorText();
}

}  // namespace

bool Grid::exportToExcel(const QString& path, const QString& sheetName) {
    // A search answered halfway would change the rows under the export: it is read first.
    model_->finishSearch();
    // The export reads and writes on a thread of its own, from its own copy of the list (a paged or
    // windowed list's pages on a read-only connection of their own, in one read transaction); this
    // thread follows it with the bar and answers 取消/Esc. The bar is modal, so the window stays.
    auto job = std::make_shared<ExportJob>();
    job->path = path;
    job->sheet = sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName;
    job->list = model_->listCopy();
    const QList<GridColumn>& cols = model_->columns();
    QVector<int> shown;
    for (int c = 0; c < cols.size(); ++c)
        if (!view_->isColumnHidden(c)) shown << c;
    bool anyFooter = false;
    for (int c : shown) {
        job->columns << cols[c];
        job->widths << std::max(10.0, view_->columnWidth(c) / 7.0);
        anyFooter = anyFooter || cols[c].footerSum || cols[c].footerCount;
    }
    const int rows = job->list->rows;
    if (anyFooter) {
        for (int c : shown) {
            ExportJob::Foot f;
            const GridColumn& col = cols[c];
            if (col.footerSum && !col.footerCount) {
                // A windowed list sums nothing (summing would read every row of its source).
                if (!model_->isWindowed()) {
                    f.kind = ExportJob::Foot::Number;
                    f.number = model_->sum(col.field);
                    f.money = col.kind == GridColumn::Money;
                }
            } else if (col.footerCount && col.footerCaptionBefore) {
                f.kind = ExportJob::Foot::Number;
                f.number = rows;
            } else if (const QString t = model_->footerText(c); !t.isEmpty()) {
                f.kind = ExportJob::Foot::Text;
                f.text = t;
            }
            job->footer << f;
        }
    }

    // A long list shows its bar from the start rather than after a first 0.2 s.
    JobProgress progress(this, rows, rows >= 20000, QStringLiteral("导出"));
    progress.repaintsMeanwhile();
    const auto label = [rows](int done) { return QStringLiteral("正在导出：%1 / %2 行").arg(done).arg(rows); };
    // A paged or windowed list reads its source aside (or here, where statements may not leave this
    // thread: inside a transaction); rows held in memory need no connection. Either is followed here
    // the data layer's one way, painted and timed meanwhile; what the user does waits for the bar
    // (modal once shown).
    bool stopped = false;
    const StepReport follow = [&](qint64, qint64) {
        // The workbook is put together from its rows as it closes, for a time the bar cannot measure.
        if (job->writingFile) progress.setTotal(0);
        const bool going = job->writingFile ? progress.step(0, QStringLiteral("正在写入文件……"))
                                            : progress.step(job->done, label(job->done));
        if (!going) {
            // Stopped: the worker ends at its next row run or statement step, its file removed.
            stopped = true;
            job->stop = true;
            return false;
        }
        QCoreApplication::processEvents(progress.shown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    if (job->list->readsSource()) {
        ReadAside aside;
        aside.start([job] { job->run(); }, {});
        aside.follow(follow);
    } else {
        JobAside own;
        own.start([job](const std::atomic<bool>&, const StepReport&) { job->run(); }, {});
        own.follow(follow);
    }
    // A 取消 that came after the workbook was whole and in place stops nothing: it was written.
    if ((stopped && !job->written) || job->cancelled) return false;
    if (job->readError) {
        msg::error(userMessage(*job->readError));
        return false;
    }
    progress.setTotal(rows);
    progress.step(rows, label(rows));
    if (!job->written) {
        msg::info(exportFailedText(path, job->writeError));
        return false;
    }
    return true;
}

bool Grid::exportWithDialog() {
    const QString path =
        files::exportFile(this, QStringLiteral("保存"), QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty()) return false;
    return exportToExcel(path);
}

report::ListParts Grid::listParts(const QString& title, const QStringList& headerLines, bool numbered) const {
    model_->finishFilter();
    const QList<GridColumn>& cols = model_->columns();
    QVector<int> shown;
    for (int c = 0; c < cols.size(); ++c)
        if (!view_->isColumnHidden(c)) shown << c;
    report::ListParts parts;
    parts.before =
        QStringLiteral("<html><body><h3 align=\"center\">") + title.toHtmlEscaped() + QStringLiteral("</h3>");
    for (const QString& line : headerLines)
        parts.before += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    parts.tableTag = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    parts.headRows = QStringLiteral("<tr>");
    if (numbered) parts.headRows += QStringLiteral("<th>序号</th>");
    for (int c : shown)
        parts.headRows += QStringLiteral("<th>") + cols[c].caption.toHtmlEscaped() + QStringLiteral("</th>");
    parts.headRows += QStringLiteral("</tr>");
    parts.lines = model_->rowCount();
    const GridModel* model = model_;
    parts.line = [model, shown, numbered](int r) {
        const QList<GridColumn>& cols = model->columns();
        QString h = QStringLiteral("<tr>");
        if (numbered) h += QStringLiteral("<td align=\"right\">") + QString::number(r + 1) + QStringLiteral("</td>");
        for (int c : shown) {
            const bool numeric = cols[c].kind != GridColumn::Text && cols[c].kind != GridColumn::Check;
            h += numeric ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            h += model->displayText(r, c).toHtmlEscaped() + QStringLiteral("</td>");
        }
        return h + QStringLiteral("</tr>");
    };
    parts.footRows = [model, shown, numbered] {
        bool anyFooter = false;
        for (int c : shown) anyFooter = anyFooter || !model->footerText(c).isEmpty();
        if (!anyFooter) return QString();
        QString h = QStringLiteral("<tr>");
        if (numbered) h += QStringLiteral("<td></td>");
        for (int c : shown)
            h +=
                QStringLiteral("<td align=\"right\">") + model->footerText(c).toHtmlEscaped() + QStringLiteral("</td>");
        return h + QStringLiteral("</tr>");
    };
    parts.after = [] { return QStringLiteral("</body></html>"); };
    return parts;
}

QString Grid::listHtml(const QString& title, const QStringList& headerLines, bool numbered) const {
    return listParts(title, headerLines, numbered).wholeHtml();
}

bool Grid::printList(const QString& title, const QStringList& headerLines, bool numbered) {
    model_->finishSearch();  // the rows print as the preview turns: none may change under it
    return report::previewPages(report::listPages(listParts(title, headerLines, numbered), true), title);
}

Rows Grid::shownRows() const {
    // A paged list's rows with their pages' fields too: a layout prints more than the index holds.
    const QStringList fields = model_->allFieldNames();
    QVector<QVector<QVariant>> values;
    values.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        QVector<QVariant> row;
        row.reserve(fields.size());
        for (const QString& f : fields) row << value(r, f);
        values << row;
    }
    return Rows::fromValues(fields, values);
}

ReportLines Grid::shownLines() const {
    ReportLines lines;
    lines.columns = model_->allFieldNames();
    lines.count = rowCount();
    const GridModel* model = model_;
    const QStringList fields = lines.columns;
    lines.value = [model, fields](int line, int column) { return model->value(line, fields[column]); };
    lines.text = [model, fields](int line, int column) { return model->text(line, fields[column]); };
    lines.sum = [model, fields](int column, double* sum) { return model->shownSum(fields[column], sum); };
    return lines;
}

bool previewListReport(const QString& layout, const Grid* grid, const QMap<QString, QString>& variables) {
    Report report;
    if (!report.load(layout)) return false;
    report.setFitWide(true);
    report.setVariable(QStringLiteral("printTime"), Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    for (auto it = variables.begin(); it != variables.end(); ++it) report.setVariable(it.key(), it.value());
    report.setLines(grid->shownLines());
    return report.preview();
}

bool Grid::printListToPdf(const QString& title, const QString& path, const QStringList& headerLines, bool numbered) {
    model_->finishSearch();
    QString error;
    auto pages = report::listPages(listParts(title, headerLines, numbered), true);
    if (report::pagesToPdf(*pages, path, &error)) return true;
    if (!error.isEmpty()) msg::info(error);
    return false;
}

}  // namespace jxc
