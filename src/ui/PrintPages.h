#pragma once
// The pages of a print, laid out and painted one at a time: the preview paints the page it shows,
// and a printer or a PDF gets its pages in turn, with a progress and a cancel for a long job.
//
// A document (a sale, a receipt) is one QTextDocument laid out whole, as it always printed. A list
// is broken into pages without laying the whole list out (ListPages): its column widths are decided
// once, from the heading, the first lines and the totals laid out as they print; each line's height
// is measured from its cells' text in those widths (font metrics, and a line layout only for a cell
// that may wrap), which counts the pages; and each page is laid out and painted on its own, with
// exactly the lines counted on it. A line that does not fit whole goes whole onto the next page; a line
// that fits on no page starts where it is and runs on over the pages it needs.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QFont;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

namespace jxc::report {

// A list as it prints: what comes before its table (title, period lines), the table's opening tag and
// the rows above its lines (on the first page only), the lines one at a time (a line may bring the
// heading of its group before it), the rows after them (totals) and what follows the table. The parts
// are HTML; `footRows` and `after` are asked for once the lines are known (a total of every line).
struct ListParts {
    QString before;
    QString tableTag;
    QString headRows;
    int lines = 0;
    std::function<QString(int line)> line;
    std::function<QString()> footRows;
    std::function<QString()> after;
    // The whole list as one HTML document, as laid out whole (checks, small prints).
    QString wholeHtml() const;
};

class Pages {
public:
    virtual ~Pages() = default;
    // Sets the page on `device` the first time (a list wider than a portrait page turns it
    // landscape) and lays the print out for the device's page as it is now.
    virtual void layOutOn(QPagedPaintDevice* device) = 0;
    // Pages known so far and whether that is all of them (a long list is counted as it is shown).
    virtual int pagesKnown() const = 0;
    virtual bool counted() const = 0;
    // Counts on for about `ms` milliseconds; true once every page is known.
    virtual bool countFor(int ms) = 0;
    void countAll() {
        while (!countFor(1000)) {
        }
    }
    int pageCount() {
        countAll();
        return pagesKnown();
    }
    // How far the count has gone, in steps (a list's lines), for a progress: `stepsCounted()` reaches
    // `countSteps()` once every page is known.
    virtual int countSteps() const { return 1; }
    virtual int stepsCounted() const { return counted() ? 1 : 0; }
    // Paints page `page` (from 0) with "第 N 页 共 M 页" under it, in the device's coordinates of
    // the device laid out on (the painter may scale them, as a preview's does). A page not yet
    // counted is counted first; while the count is not known, the number reads "共 … 页".
    virtual void paintPage(QPainter& painter, int page) = 0;
    // The text of page `page` (checks).
    virtual QString pageText(int page) = 0;
    // The device laid out on (its page is the page shown and printed).
    QPagedPaintDevice* device() const { return device_; }
    // Whether the layout goes aside (layOutAside): a list's, whose columns are decided from its first
    // lines laid out as they print. What that reads of the list, `readForAside` reads on the calling
    // thread first, and `layOutFirstPage` (on another thread) lays out from that alone, until `stop`.
    virtual bool laysOutAside() const { return false; }
    virtual void readForAside() {}
    virtual void layOutFirstPage(QPagedPaintDevice* device, const std::atomic<bool>& /*stop*/) { layOutOn(device); }
    // The device is going away: the next layOutOn lays out anew, whatever device it is given.
    virtual void deviceGone() { device_ = nullptr; }

protected:
    void paintNumber(QPainter& painter, int page, const QFont& font, int marginInDocument);
    QPagedPaintDevice* device_ = nullptr;
};

// A document laid out whole, as always (fitWide: a wide one turns landscape, smaller type beyond).
std::unique_ptr<Pages> wholePages(const QString& html, bool fitWide);
// A list broken into pages as they are shown (see above).
std::unique_ptr<Pages> listPages(ListParts parts, bool fitWide);

// What a list's pages did, for checks: lines put into a laid-out document (the first lines that decide
// the columns, each page's lines), and lines measured for the count.
struct ListWork {
    int linesLaidOut = 0;
    int linesMeasured = 0;
    // Over the pages laid out to be painted: how far a page's last line lies from where the count put
    // it, and how far a page's content runs past the page's room, in device pixels (both 0 when right).
    double misplaced = 0;
    double overrun = 0;
    // Pages laid out to be painted, and those of them laid out on a thread other than the painting one.
    int pagesLaidOut = 0;
    int pagesLaidOutAside = 0;
};
ListWork listWork(const Pages& pages);

// Shows the preview of `pages` (a dialog of its own; nothing in test mode).
bool previewPages(std::unique_ptr<Pages> pages, const QString& title);
// One print dialog, then the copies, each its own job, page by page with a progress and a cancel.
bool printPages(Pages& pages, int copies, const QString& title);
// The pages on `printer` as its print dialog left it (a preview's 打印): `copies` jobs. Into a file,
// the whole file or none.
bool printOn(Pages& pages, QPrinter& printer, int copies);
// The pages into a PDF at `path`: the whole file, or none when it fails or is cancelled.
bool pagesToPdf(Pages& pages, const QString& path, QString* error);
// A PDF finished at `temporary` (a name of temporaryPathFor) becomes `target`, with the text of its
// glyphs mended (ui/PdfTextMap.h). False, the temporary gone and `target` as it was, when it cannot.
bool putPdfInPlace(const QString& temporary, const QString& target);
// Lays `pages` out on `device` with their first page counted, on a thread of the pool
// while this thread repaints and, once it takes a moment, shows a progress with 取消 (a list's columns,
// laid out from its first lines, take tenths of a second on any shop); false when stopped, the pages
// then laid out on no device.
bool layOutAside(Pages& pages, QPagedPaintDevice* device, QWidget* parent);
// Counts the pages until page `page` (from 0) is known, or all of them when `page` is negative, in
// short turns with a progress and 取消 once it runs a moment; false when cancelled (what was counted stays).
bool countPages(Pages& pages, QWidget* parent, int page = -1);
// Paints every page of `pages` (in the device's page range, when it has one) on the device laid out
// on. A long job shows a progress with 取消; false when cancelled (the caller drops what was written).
bool paintAllPages(Pages& pages, QWidget* parent);

// Shared with the whole-document printers of Report.cpp: the resolution a document is laid out in
// before it is given a device, and `doc` laid out on the device's pages within 2 cm margins (returns
// the margin in the document's own units).
double sourceDpi();
int layOutPages(QTextDocument& doc, QPagedPaintDevice* device);
// The same but for the page's size, which lays the document out once set.
int setUpPages(QTextDocument& doc, QPagedPaintDevice* device);

}  // namespace jxc::report
