#include "ui/PrintPages.h"

#include "datalayer/DbFiles.h"
#include "datalayer/JobAside.h"
#include "ui/FileDialogs.h"
#include "ui/JobProgress.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/PdfTextMap.h"
#include "ui/PrintPreview.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <list>
#include <map>
#include <vector>

namespace jxc::report {

double sourceDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::round(screen->logicalDotsPerInchY()) : 100;
}

int layOutPages(QTextDocument& doc, QPagedPaintDevice* device) {
    const int margin = setUpPages(doc, device);
    doc.setPageSize(QSizeF(device->width(), device->height()));
    return margin;
}

int setUpPages(QTextDocument& doc, QPagedPaintDevice* device) {
    const QMarginsF m = device->pageLayout().margins(QPageLayout::Millimeter);
    if (m.isNull()) device->setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    doc.documentLayout()->setPaintDevice(device);
    // The margins are in the document's own units; the layout scales them to the device.
    const int margin = int(2 / 2.54 * sourceDpi());
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(margin);
    frame.setBottomMargin(margin);
    doc.rootFrame()->setFrameFormat(frame);
    return margin;
}

QString ListParts::wholeHtml() const {
    QString html = before + tableTag + headRows;
    for (int i = 0; i < lines; ++i) html += line(i);
    if (footRows) html += footRows();
    html += QStringLiteral("</table>");
    if (after) html += after();
    return html;
}

void Pages::paintNumber(QPainter& painter, int page, const QFont& documentFont, int marginInDocument) {
    QPagedPaintDevice* device = device_;
    const QString number = counted() ? QStringLiteral("第 %1 页  共 %2 页").arg(page + 1).arg(pagesKnown())
                                     : QStringLiteral("第 %1 页  共 … 页").arg(page + 1);
    // Laid out for the device, as the page's text is: a font given to the painter would be sized for
    // the painter's own device, and a preview paints on an image of a screen's resolution.
    QTextLayout layout(number, documentFont, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(device->width());
    layout.endLayout();
    const double top =
        device->height() - marginInDocument * device->logicalDpiY() / sourceDpi() + 5.0 * device->logicalDpiY() / 72.0;
    painter.save();
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF((device->width() - line.naturalTextWidth()) / 2, top));
    painter.restore();
}

namespace {

// The device's page drawn from `doc`, whose top is at `top` in the document.
void drawDocumentPage(QPainter& painter, QTextDocument& doc, double top, double height) {
    painter.save();
    const QRectF view(0, top, doc.pageSize().width(), height);
    painter.translate(0, -top);
    painter.setClipRect(view, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// A document laid out whole.

class WholePages : public Pages {
public:
    WholePages(QString html, bool fitWide) : html_(std::move(html)), fitWide_(fitWide) {}

    void layOutOn(QPagedPaintDevice* device) override {
        if (device != chosenFor_) {
            chosenFor_ = device;
            doc_ = std::make_unique<QTextDocument>();
            doc_->setDefaultFont(fitWide_ ? fitToPage(html_, device) : printFont());
            doc_->setHtml(html_);
        }
        device_ = device;
        margin_ = layOutPages(*doc_, device);
        pages_ = doc_->pageCount();
    }
    void deviceGone() override {
        Pages::deviceGone();
        chosenFor_ = nullptr;
    }
    int pagesKnown() const override { return pages_; }
    bool counted() const override { return true; }
    bool countFor(int) override { return true; }
    void paintPage(QPainter& painter, int page) override {
        const double height = device_->height();
        drawDocumentPage(painter, *doc_, page * height, height);
        paintNumber(painter, page, doc_->defaultFont(), margin_);
    }
    QString pageText(int page) override {
        QString text;
        const double height = device_->height();
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
            const QRectF r = doc_->documentLayout()->blockBoundingRect(b);
            if (int(r.top() / height) == page) text += b.text() + QLatin1Char('\n');
        }
        return text;
    }

private:
    QString html_;
    bool fitWide_;
    std::unique_ptr<QTextDocument> doc_;
    const QPagedPaintDevice* chosenFor_ = nullptr;
    int margin_ = 0;
    int pages_ = 0;
};

// ---------------------------------------------------------------------------------------------
// A list broken into pages.

// A line's rows and cells as its HTML gives them: the text of each cell as the layout shows it
// (white space run together, <br> a line break), and the markup without the text (its shape).
struct ParsedCell {
    QString text;
    bool plain = true;  // no markup inside but line breaks
};
struct ParsedLine {
    QString shape;
    QVector<QVector<ParsedCell>> rows;
    bool exact = false;  // spans rows or holds markup: measured by laying it out
};

QChar entity(QStringView name) {
    if (name == u"amp") return QLatin1Char('&');
    if (name == u"lt") return QLatin1Char('<');
    if (name == u"gt") return QLatin1Char('>');
    if (name == u"quot") return QLatin1Char('"');
    if (name == u"apos") return QLatin1Char('\'');
    if (name == u"nbsp") return QChar(0xa0);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.mid(2).toUInt(&ok, 16)
                                                                           : name.mid(1).toUInt(&ok, 10);
        if (ok && code < 0x10000) return QChar(char16_t(code));
    }
    return QChar(0xfffd);
}

void parseLine(const QString& html, ParsedLine* out) {
    out->shape.clear();
    out->rows.clear();
    out->exact = false;
    const int n = int(html.size());
    const QChar* s = html.constData();
    ParsedCell* cell = nullptr;
    bool space = false;
    for (int i = 0; i < n;) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('<')) {
            int end = int(html.indexOf(QLatin1Char('>'), i));
            if (end < 0) end = n - 1;
            const QStringView tag(s + i + 1, end - i - 1);
            int k = 0;
            const bool closing = !tag.isEmpty() && tag[0] == QLatin1Char('/');
            if (closing) k = 1;
            int nameEnd = k;
            while (nameEnd < tag.size() && tag[nameEnd].isLetterOrNumber()) ++nameEnd;
            const QString name = tag.mid(k, nameEnd - k).toString().toLower();
            if (name == QLatin1String("tr") && !closing) {
                out->rows.append(QVector<ParsedCell>{});
                cell = nullptr;
                out->shape += QStringView(s + i, end - i + 1);
            } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && !closing) {
                if (out->rows.isEmpty()) out->rows.append(QVector<ParsedCell>{});
                out->rows.last().append(ParsedCell{});
                cell = &out->rows.last().last();
                space = false;
                if (tag.contains(QLatin1String("rowspan"), Qt::CaseInsensitive)) out->exact = true;
                out->shape += QStringView(s + i, end - i + 1);
            } else if (name == QLatin1String("td") || name == QLatin1String("th") || name == QLatin1String("tr")) {
                if (cell) {
                    while (cell->text.endsWith(QLatin1Char(' '))) cell->text.chop(1);
                }
                cell = nullptr;
                out->shape += QStringView(s + i, end - i + 1);
            } else if (name == QLatin1String("br") && cell) {
                while (cell->text.endsWith(QLatin1Char(' '))) cell->text.chop(1);
                cell->text += QLatin1Char('\n');
                space = false;
            } else {
                if (cell) {
                    cell->plain = false;
                    out->exact = true;
                }
                out->shape += QStringView(s + i, end - i + 1);
            }
            i = end + 1;
            continue;
        }
        if (!cell) {
            ++i;
            continue;
        }
        QChar c = ch;
        if (ch == QLatin1Char('&')) {
            const int semi = int(html.indexOf(QLatin1Char(';'), i));
            if (semi > i && semi - i < 12) {
                c = entity(QStringView(s + i + 1, semi - i - 1));
                i = semi + 1;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // Runs of white space are one space, none at the start of a line.
            if (!cell->text.isEmpty() && !cell->text.endsWith(QLatin1Char('\n'))) space = true;
            continue;
        }
        if (space) cell->text += QLatin1Char(' ');
        space = false;
        cell->text += c;
    }
}

// The table of the document that `tablesBefore` tables precede, in document order.
QTextTable* nthTable(QTextDocument& doc, int tablesBefore) {
    int seen = 0;
    QTextTable* found = nullptr;
    std::function<void(QTextFrame*)> walk = [&](QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            if (found) return;
            if (auto* t = qobject_cast<QTextTable*>(child)) {
                if (seen++ == tablesBefore) {
                    found = t;
                    return;
                }
            }
            walk(child);
        }
    };
    walk(doc.rootFrame());
    return found;
}

int countTables(const QString& html) {
    static const QRegularExpression open(QStringLiteral("<table\\b"), QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (auto it = open.globalMatch(html); it.hasNext(); it.next()) ++n;
    return n;
}

// The cells of table row `row` in their order in the HTML (a cell spanning down from a row above
// is not this row's).
QVector<QTextTableCell> cellsOfRow(QTextTable* table, int row) {
    QVector<QTextTableCell> cells;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.isValid() && cell.row() == row && cell.column() == c) cells << cell;
    }
    return cells;
}

class ListPages : public Pages {
public:
    ListPages(ListParts parts, bool fitWide) : parts_(std::move(parts)), fitWide_(fitWide) {
        // What every page starts with: the document up to its body, so its type applies to every page.
        static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = body.match(parts_.before);
        prologue_ = m.hasMatch() ? parts_.before.left(m.capturedEnd()) : QString();
        tablesBefore_ = countTables(parts_.before);
    }

    void layOutOn(QPagedPaintDevice* device) override {
        // Laid out already on this page: the count so far holds.
        if (device == device_ && device == chosenFor_ && laidDpi_ == device->logicalDpiX() &&
            laidFor_ == device->pageLayout())
            return;
        device_ = device;
        if (fitWide_ && device != chosenFor_) font_ = fitToPage(sampleHtml(), device);
        checkStop();
        chosenFor_ = device;
        fonts_.clear();
        fontIndex_.clear();
        shapes_.clear();
        pageDocs_.clear();
        decideColumns();
        checkStop();
        // The page's room, in the device's units.
        QTextDocument probe;
        margin_ = layOutPages(probe, device);
        const double marginOnDevice = margin_ * device->logicalDpiY() / sourceDpi();
        limit_ = device->height() - marginOnDevice;
        if (parts_.lines > 0) {
            const QString first = lineAt(0);
            ++work_.linesLaidOut;
            const LineShape& shape = shapeOf(first);
            firstTop_ = textTopOfFirstLine(parts_.before + parts_.tableTag + parts_.headRows, first) - shape.above;
            nextTop_ = textTopOfFirstLine(prologue_ + parts_.tableTag, first) - shape.above;
        }
        restartCount();
        laidFor_ = device->pageLayout();
        laidDpi_ = device->logicalDpiX();
    }

    void deviceGone() override {
        Pages::deviceGone();
        chosenFor_ = nullptr;
        laidDpi_ = 0;
        pageDocs_.clear();
    }

    int pagesKnown() const override {
        if (counted_) return int(starts_.size()) + (tailAlone_ ? 1 : 0);
        return int(starts_.size()) - 1;  // the last page is still filling
    }
    bool counted() const override { return counted_; }

    bool countFor(int ms) override { return countSome(ms, std::numeric_limits<int>::max()); }
    int countSteps() const override { return std::max(1, parts_.lines); }
    int stepsCounted() const override { return counted_ ? countSteps() : measured_; }

    // Counts on for about `ms` milliseconds, or until `pages` pages are known.
    bool countSome(int ms, int pages) {
        if (counted_) return true;
        QElapsedTimer timer;
        timer.start();
        int step = 0;
        while (measured_ < parts_.lines) {
            if (int(starts_.size()) > pages || measured_ >= countLimit_) return false;
            const double height = measureLine(measured_);
            ++work_.linesMeasured;
            if (y_ + height <= limit_ + 0.01) {
                y_ += height;
            } else if (linesOnPage_ > 0 && nextTop_ + height <= limit_ + 0.01) {
                starts_.push_back(measured_);
                ends_.push_back(y_);
                groupOf_.push_back(int(starts_.size()) - 1);
                y_ = nextTop_ + height;
                linesOnPage_ = 0;
            } else {
                splitLine(measured_);
            }
            ++linesOnPage_;
            ++measured_;
            // Looked at after every line: a line laid out to be measured takes milliseconds.
            ++step;
            if (timer.elapsed() >= ms) return false;
        }
        // The totals are laid out in a turn of their own when this one is spent.
        if (step > 0 && timer.elapsed() >= ms) return false;
        // The totals and what follows the table go under the last line, or onto a page of their own.
        tailAlone_ = parts_.lines > 0 && y_ + tailHeight() > limit_ + 0.01;
        ends_.push_back(y_);
        counted_ = true;
        return true;
    }

    void paintPage(QPainter& painter, int page) override {
        countUntil(page);
        QTextDocument& doc = pageDocument(page);
        drawDocumentPage(painter, doc, (page - groupFirst(page)) * device_->height(), device_->height());
        paintNumber(painter, page, font_, margin_);
    }

    QString pageText(int page) override {
        countUntil(page);
        QTextDocument& doc = pageDocument(page);
        if (groupLast(page) == groupFirst(page)) return doc.toPlainText();
        // The text lines that lie on this page of the pages laid out together.
        const double top = (page - groupFirst(page)) * device_->height(), bottom = top + device_->height();
        QString text;
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* laid = b.layout();
            if (!laid) continue;
            const double origin = layout->blockBoundingRect(b).top() - laid->boundingRect().top();
            bool any = false;
            for (int k = 0; k < laid->lineCount(); ++k) {
                const QTextLine line = laid->lineAt(k);
                const double y = origin + line.y();
                if (y < top || y >= bottom) continue;
                text += b.text().mid(line.textStart(), line.textLength());
                any = true;
            }
            if (any) text += QLatin1Char('\n');
        }
        return text;
    }

    const ListWork& work() const { return work_; }

    bool laysOutAside() const override { return true; }

    void readForAside() override {
        paintThread_ = QThread::currentThread();
        // The lines the columns are decided from and the first page's, the totals and what follows.
        early_.clear();
        const int n = std::min(parts_.lines, kEarlyLines);
        early_.reserve(size_t(n));
        for (int i = 0; i < n; ++i) early_.push_back(parts_.line(i));
        foot();
    }

    void layOutFirstPage(QPagedPaintDevice* device, const std::atomic<bool>& stop) override {
        // Only the lines read here before are at hand: the count stops short of the others.
        stop_ = &stop;
        countLimit_ = int(early_.size()) < parts_.lines ? int(early_.size()) : std::numeric_limits<int>::max();
        const auto back = qScopeGuard([this] {
            stop_ = nullptr;
            countLimit_ = std::numeric_limits<int>::max();
        });
        try {
            layOutOn(device);
            while (!counted_ && pagesKnown() < 1 && measured_ < countLimit_) {
                checkStop();
                countSome(50, 1);
            }
            // The first page's own document too, handed to the thread that paints it (see pageDocument).
            if (pagesKnown() >= 1 && groupLast(0) == 0) {
                checkStop();
                QTextDocument& doc = pageDocument(0);
                pageDocs_.front().second.laidAside = true;
                doc.moveToThread(paintThread_);
            }
        } catch (const Stopped&) {
            deviceGone();
        }
    }

private:
    struct Stopped {};
    void checkStop() const {
        if (stop_ && stop_->load()) throw Stopped();
    }
    QString lineAt(int i) const { return size_t(i) < early_.size() ? early_[size_t(i)] : parts_.line(i); }

    struct CellShape {
        int font = 0;
        double width = 0;
        bool nowrap = false;
    };
    struct LineShape {
        QVector<QVector<CellShape>> rows;
        double overhead = 0;  // a line's height less its cells' text
        double above = 0;     // from a line's top to its text
        bool exact = false;
        double exactHeight = -1;  // a line of no cells (or a shape that could not be read)
    };
    struct CharMetrics {
        double advance, ascent, descent;
    };
    struct FontMetricsCache {
        QFont font;
        QHash<char16_t, CharMetrics> chars;
        double emptyHeight = 0;
    };

    void countUntil(int page) {
        // A page of a line split across pages is laid out with every page the line runs over.
        const auto open = [&] { return pagesKnown() <= page || groupOf_.back() == groupOf_[size_t(page)]; };
        while (!counted_ && open()) countSome(200, std::max(page + 1, int(starts_.size())));
    }

    // The first and the last of the pages laid out with page `page` as one document.
    int groupFirst(int page) const { return size_t(page) < groupOf_.size() ? groupOf_[size_t(page)] : page; }
    int groupLast(int page) const {
        const int first = groupFirst(page);
        int last = page;
        while (size_t(last) + 1 < groupOf_.size() && groupOf_[size_t(last) + 1] == first) ++last;
        return last;
    }

    // Line `i` fits on no page where it starts: it starts where it is and runs over the pages it needs,
    // broken between its text lines as a document lays it out on pages; the lines after it go under it.
    void splitLine(int i) {
        const int first = groupOf_.back();
        QTextDocument doc;
        QString html = first == 0 ? parts_.before : prologue_;
        html += parts_.tableTag;
        if (first == 0) html += parts_.headRows;
        for (int k = starts_[size_t(first)]; k <= i; ++k) html += lineAt(k);
        work_.linesLaidOut += i + 1 - starts_[size_t(first)];
        setUp(doc, html + QStringLiteral("</table>"), true);
        QTextTable* table = nthTable(doc, first == 0 ? tablesBefore_ : 0);
        constrain(table);
        layOut(doc, true);
        const double pageHeight = device_->height();
        double bottom = 0;
        if (table) {
            QAbstractTextDocumentLayout* layout = doc.documentLayout();
            layout->documentSize();
            for (const QTextTableCell& cell : cellsOfRow(table, table->rows() - 1))
                bottom = std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
        }
        const int lastPage = first + std::max(0, int(bottom / pageHeight));
        while (int(starts_.size()) <= lastPage) {
            ends_.push_back(limit_);
            starts_.push_back(i);
            groupOf_.push_back(first);
        }
        y_ = bottom - (lastPage - first) * pageHeight + shapeOf(lineAt(i)).above;
    }

    void restartCount() {
        starts_.assign(1, 0);
        groupOf_.assign(1, 0);
        ends_.clear();
        measured_ = 0;
        linesOnPage_ = 0;
        y_ = firstTop_;
        counted_ = parts_.lines == 0;
        tailAlone_ = false;
    }

    // The totals and what follows the table, asked for once: a total goes through every line.
    const QString& foot() {
        if (!tailAsked_) {
            foot_ = parts_.footRows ? parts_.footRows() : QString();
            after_ = parts_.after ? parts_.after() : QString();
            tailAsked_ = true;
        }
        return foot_;
    }
    const QString& after() {
        foot();
        return after_;
    }

    // The list's first lines as they print, which decide the columns and the page's orientation.
    QString sampleHtml() {
        QString html = parts_.before + parts_.tableTag + parts_.headRows;
        const int n = std::min(parts_.lines, kSampleLines);
        for (int i = 0; i < n; ++i) html += lineAt(i);
        html += foot() + QStringLiteral("</table>") + after();
        return html;
    }

    // `doc` holding `html` for the device's page, not laid out yet: a document lays itself out anew at
    // each change of its page, its frame or a table's format (a table whole each time), and not at
    // all while it has no page. Its table's widths set, layOut gives it its page and lays it out once.
    void setUp(QTextDocument& doc, const QString& html, bool paged = false) {
        doc.setPageSize(QSizeF(0, 0));
        doc.setDefaultFont(font_);
        // A row's cells share its middle: a cell of digits alone (a Latin font of shorter lines) sat
        // above a cell of Chinese text (taller lines) of the same row. Not a line run over pages,
        // whose cells start at its top on every page.
        if (!paged) doc.setDefaultStyleSheet(QStringLiteral("td { vertical-align: middle; }"));
        doc.setHtml(html);
        setUpPages(doc, device_);
    }
    // `paged`: on the device's pages (a line split across pages); else on one tall page: the page's
    // lines were counted to fit, and none may move off it.
    void layOut(QTextDocument& doc, bool paged = false) {
        doc.setPageSize(QSizeF(device_->width(), paged ? device_->height() : 1e9));
    }

    void constrain(QTextTable* table) {
        if (!table || widths_.isEmpty()) return;
        QTextTableFormat f = table->format();
        f.setColumnWidthConstraints(widths_);
        table->setFormat(f);
    }

    // The width each column's text gets: as the whole list's columns would be, from its heading, its
    // first lines and its totals laid out as they print; then fixed for every page.
    void decideColumns() {
        widths_.clear();
        QTextDocument sample;
        setUp(sample, sampleHtml());
        layOut(sample);
        work_.linesLaidOut += std::min(parts_.lines, kSampleLines);
        QTextTable* table = nthTable(sample, tablesBefore_);
        if (!table) return;
        const QVector<double> target = contentWidths(sample, table);
        // The constraint that gives each column that width, found on a table of the heading alone.
        const QString probeHtml = prologue_ + parts_.tableTag + parts_.headRows +
                                  (parts_.lines > 0 ? lineAt(0) : QString()) + QStringLiteral("</table>");
        const double scale = device_->logicalDpiX() / sourceDpi();
        QVector<QTextLength> widths(table->columns(), QTextLength());
        for (int c = 0; c < target.size(); ++c)
            if (target[c] > 0) widths[c] = QTextLength(QTextLength::FixedLength, target[c] / scale);
        for (int round = 0; round < 4; ++round) {
            checkStop();
            widths_ = widths;
            QTextDocument probe;
            setUp(probe, probeHtml);
            QTextTable* t = nthTable(probe, 0);
            if (!t || t->columns() != widths.size()) break;
            constrain(t);
            layOut(probe);
            const QVector<double> got = contentWidths(probe, t);
            bool done = true;
            for (int c = 0; c < target.size() && c < got.size(); ++c) {
                if (target[c] <= 0 || got[c] <= 0) continue;
                const double diff = target[c] - got[c];
                if (std::abs(diff) > 0.05) done = false;
                widths[c] = QTextLength(QTextLength::FixedLength, widths[c].rawValue() + diff / scale);
            }
            if (done) break;
        }
        widths_ = widths;
    }

    // The width of each column's text, from a cell of one column (0: none found).
    QVector<double> contentWidths(QTextDocument& doc, QTextTable* table) {
        doc.documentLayout()->documentSize();  // lays it out
        QVector<double> widths(table->columns(), 0);
        for (int r = 0; r < table->rows(); ++r)
            for (const QTextTableCell& cell : cellsOfRow(table, r)) {
                if (cell.columnSpan() != 1 || widths[cell.column()] > 0) continue;
                const QTextBlock b = cell.firstCursorPosition().block();
                if (b.layout() && b.layout()->lineCount() > 0) widths[cell.column()] = b.layout()->lineAt(0).width();
            }
        return widths;
    }

    double textTopOfFirstLine(const QString& start, const QString& line) {
        QTextDocument doc;
        setUp(doc, start + line + QStringLiteral("</table>"));
        QTextTable* table = nthTable(doc, countTables(start) - 1);
        if (!table) return 0;
        constrain(table);
        layOut(doc);
        doc.documentLayout()->documentSize();
        // The line is the table's last row(s); its first row's first cell.
        const int rows = int(parsedRowsOf(line));
        const int row = table->rows() - rows;
        const QVector<QTextTableCell> cells = cellsOfRow(table, std::max(0, row));
        if (cells.isEmpty()) return 0;
        return doc.documentLayout()->blockBoundingRect(cells.first().firstCursorPosition().block()).top();
    }

    qsizetype parsedRowsOf(const QString& line) {
        parseLine(line, &parsed_);
        return std::max<qsizetype>(1, parsed_.rows.size());
    }

    int fontSlot(const QFont& font) {
        const QString key = font.key();
        auto it = fontIndex_.constFind(key);
        if (it != fontIndex_.cend()) return *it;
        FontMetricsCache cache;
        cache.font = font;
        QTextLayout empty(QString(), font, device_);
        empty.beginLayout();
        QTextLine line = empty.createLine();
        line.setLineWidth(1e6);
        empty.endLayout();
        cache.emptyHeight = line.height();
        fonts_.push_back(std::move(cache));
        fontIndex_.insert(key, int(fonts_.size()) - 1);
        return int(fonts_.size()) - 1;
    }

    const CharMetrics& charMetrics(FontMetricsCache& cache, QChar ch) {
        auto it = cache.chars.constFind(ch.unicode());
        if (it != cache.chars.cend()) return *it;
        QTextLayout layout(QString(ch), cache.font, device_);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return *cache.chars.insert(ch.unicode(), {line.naturalTextWidth(), line.ascent(), line.descent()});
    }

    // The height of a cell's text in its column.
    double cellHeight(const QString& text, const CellShape& shape) {
        FontMetricsCache& cache = fonts_[size_t(shape.font)];
        if (text.isEmpty()) return cache.emptyHeight;
        bool simple = !text.contains(QLatin1Char('\n'));
        double advance = 0, ascent = 0, descent = 0;
        for (qsizetype i = 0; simple && i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch.isSurrogate() || ch.isMark() || ch.category() == QChar::Other_Format) {
                simple = false;
                break;
            }
            const CharMetrics& m = charMetrics(cache, ch);
            advance += m.advance;
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
        }
        // Well within its column it is one line; near or past its edge, the text is laid out.
        if (simple && (shape.nowrap || advance <= shape.width * 0.98 - 1)) return ascent + descent;
        QString laid = text;
        laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(laid, cache.font, device_);
        QTextOption option;
        option.setWrapMode(shape.nowrap ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(shape.width);
            height += line.height();
        }
        layout.endLayout();
        return height;
    }

    // Reads a line's shape (its cells' type and widths, and what a line adds to its text's height)
    // from two of it laid out in the list's table.
    const LineShape& shapeOf(const QString& lineHtml) {
        parseLine(lineHtml, &parsed_);
        auto it = shapes_.find(parsed_.shape);
        if (it != shapes_.end()) return it->second;
        LineShape shape;
        shape.exact = parsed_.exact;
        QTextDocument doc;
        setUp(doc, prologue_ + parts_.tableTag + lineHtml + lineHtml + QStringLiteral("</table>"));
        work_.linesLaidOut += 2;
        QTextTable* table = nthTable(doc, 0);
        const int rows = int(parsed_.rows.size());
        if (!table || rows == 0 || table->rows() != 2 * rows) {
            layOut(doc);
            shape.exact = true;
            shape.exactHeight = table ? doc.documentLayout()->frameBoundingRect(table).height() / 2 : 0;
            return shapes_.emplace(parsed_.shape, shape).first->second;
        }
        constrain(table);
        layOut(doc);
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        layout->documentSize();
        double content = 0;
        for (int r = 0; r < rows; ++r) {
            const QVector<QTextTableCell> cells = cellsOfRow(table, r);
            QVector<CellShape> row;
            for (int c = 0; c < cells.size(); ++c) {
                const QTextBlock b = cells[c].firstCursorPosition().block();
                QFont font = b.charFormat().font().resolve(doc.defaultFont());
                for (auto f = b.begin(); !f.atEnd(); ++f) {
                    font = f.fragment().charFormat().font().resolve(doc.defaultFont());
                    break;
                }
                CellShape cs;
                cs.font = fontSlot(font);
                cs.width = b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineAt(0).width() : 0;
                cs.nowrap = b.blockFormat().nonBreakableLines();
                // More than one type in a cell, or more than one paragraph: laid out to be measured.
                if (cells[c].lastCursorPosition().block() != b) shape.exact = true;
                QTextCharFormat firstFormat;
                bool firstSeen = false;
                for (auto f = b.begin(); !f.atEnd(); ++f) {
                    const QTextCharFormat cf = f.fragment().charFormat();
                    if (firstSeen && cf.font() != firstFormat.font()) shape.exact = true;
                    firstFormat = cf;
                    firstSeen = true;
                }
                row << cs;
            }
            if (r < parsed_.rows.size() && row.size() != parsed_.rows[r].size()) shape.exact = true;
            shape.rows << row;
        }
        const auto topOf = [&](int r) {
            const QVector<QTextTableCell> cells = cellsOfRow(table, r);
            return cells.isEmpty() ? 0.0 : layout->blockBoundingRect(cells.first().firstCursorPosition().block()).top();
        };
        const double pitch = topOf(rows) - topOf(0);
        if (!shape.exact) {
            for (int r = 0; r < rows; ++r) {
                double tallest = 0;
                for (int c = 0; c < parsed_.rows[r].size(); ++c)
                    tallest = std::max(tallest, cellHeight(parsed_.rows[r][c].text, shape.rows[r][c]));
                content += tallest;
            }
            shape.overhead = pitch - content;
        } else {
            shape.exactHeight = pitch;
        }
        // A row's padding and border are as deep under its text as above it.
        const double perRow =
            shape.exact
                ? pitch / rows -
                      layout->blockBoundingRect(cellsOfRow(table, 0).first().firstCursorPosition().block()).height()
                : shape.overhead / rows;
        shape.above = std::max(0.0, perRow / 2);
        return shapes_.emplace(parsed_.shape, shape).first->second;
    }

    // The height line `i` takes on its page.
    double measureLine(int i) {
        const QString html = lineAt(i);
        const LineShape& shape = shapeOf(html);  // parses the line into parsed_
        if (!shape.exact) {
            double content = 0;
            for (int r = 0; r < parsed_.rows.size(); ++r) {
                double tallest = 0;
                for (int c = 0; c < parsed_.rows[r].size(); ++c)
                    tallest = std::max(tallest, cellHeight(parsed_.rows[r][c].text, shape.rows[r][c]));
                content += tallest;
            }
            return content + shape.overhead;
        }
        // A line of its own kind: laid out twice in the table, its height the distance between them.
        QTextDocument doc;
        setUp(doc, prologue_ + parts_.tableTag + html + html + QStringLiteral("</table>"));
        work_.linesLaidOut += 2;
        QTextTable* table = nthTable(doc, 0);
        if (!table) return shape.exactHeight;
        constrain(table);
        layOut(doc);
        doc.documentLayout()->documentSize();
        return doc.documentLayout()->frameBoundingRect(table).height() / 2;
    }

    // From the last line's bottom to the end of what follows it: the totals, the table's bottom and
    // what follows the table.
    double tailHeight() {
        const QString last = lineAt(parts_.lines - 1);
        const double lastHeight = measureLine(parts_.lines - 1);
        const LineShape& shape = shapeOf(last);
        QTextDocument doc;
        setUp(doc, prologue_ + parts_.tableTag + last + foot() + QStringLiteral("</table>") + after());
        ++work_.linesLaidOut;
        QTextTable* table = nthTable(doc, 0);
        if (!table) return 0;
        constrain(table);
        layOut(doc);
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        layout->documentSize();
        const QVector<QTextTableCell> cells = cellsOfRow(table, 0);
        if (cells.isEmpty()) return 0;
        const double lineBottom =
            layout->blockBoundingRect(cells.first().firstCursorPosition().block()).top() - shape.above + lastHeight;
        double bottom = layout->frameBoundingRect(table).bottom();
        for (QTextBlock b = table->lastCursorPosition().block().next(); b.isValid(); b = b.next())
            if (!b.text().trimmed().isEmpty()) bottom = std::max(bottom, layout->blockBoundingRect(b).bottom());
        return std::max(0.0, bottom - lineBottom);
    }

    // The document of pages `page` to `lastPage` (more than one: a line split across pages).
    QString pageHtml(int page, int lastPage) {
        const int pages = pagesKnown();
        const bool last = counted_ && lastPage == pages - 1;
        const bool tailOnly = last && tailAlone_ && page == lastPage;
        const int from = tailOnly ? parts_.lines : starts_[size_t(page)];
        const int to = lastPage + 1 < int(starts_.size()) ? starts_[size_t(lastPage) + 1] : parts_.lines;
        QString html = page == 0 ? parts_.before : prologue_;
        html += parts_.tableTag;
        if (page == 0) html += parts_.headRows;
        for (int i = from; i < to; ++i) html += lineAt(i);
        work_.linesLaidOut += to - from;
        if (last) {
            html += foot() + QStringLiteral("</table>") + after();
        } else {
            html += QStringLiteral("</table>");
        }
        return html;
    }

    // The document page `page` is painted from (with the pages laid out with it).
    QTextDocument& pageDocument(int page) {
        page = groupFirst(page);
        const int lastPage = groupLast(page);
        // Only the last page changes once the count ends (it gets the totals): the others stay laid out.
        const bool withTail = counted_ && lastPage == pagesKnown() - 1;
        for (auto it = pageDocs_.begin(); it != pageDocs_.end(); ++it) {
            if (it->first != page || it->second.withTail != withTail) continue;
            if (std::exchange(it->second.laidAside, false)) takeFontsOfThisThread(*it->second.doc);
            return *it->second.doc;
        }
        auto doc = std::make_unique<QTextDocument>();
        ++work_.pagesLaidOut;
        if (paintThread_ && QThread::currentThread() != paintThread_) ++work_.pagesLaidOutAside;
        setUp(*doc, pageHtml(page, lastPage), lastPage > page);
        QTextTable* table = nthTable(*doc, page == 0 ? tablesBefore_ : 0);
        constrain(table);
        layOut(*doc, lastPage > page);
        doc->documentLayout()->documentSize();
        if (lastPage == page) checkPlacement(*doc, table, page);
        pageDocs_.emplace_front(page, PageDoc{std::move(doc), withTail});
        while (pageDocs_.size() > 4) pageDocs_.pop_back();
        return *pageDocs_.front().second.doc;
    }

    // A text layout keeps the font engines it shaped its text with, and those are the laying-out
    // thread's own (each thread has its own, deleted as it ends), while its glyphs are shaped again as
    // it is painted: painted here with that thread's, the page came out otherwise, or not at all once
    // the thread had ended. Its font set again, each block's layout takes this thread's engines for the
    // same faces at the same sizes; its lines stay as laid out.
    static void takeFontsOfThisThread(QTextDocument& doc) {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            if (QTextLayout* layout = b.layout()) layout->setFont(layout->font());
    }

    // Compares page `page` laid out with what the count expected of it (ListWork).
    void checkPlacement(QTextDocument& doc, QTextTable* table, int page) {
        if (!table || size_t(page) >= ends_.size() || size_t(page) >= starts_.size()) return;
        const int from = starts_[size_t(page)];
        const int to = size_t(page) + 1 < starts_.size() ? starts_[size_t(page) + 1] : parts_.lines;
        if (to <= from) return;
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        int row = page == 0 ? int(parts_.headRows.count(QLatin1String("<tr"), Qt::CaseInsensitive)) : 0;
        for (int i = from; i < to - 1; ++i) row += int(parsedRowsOf(lineAt(i)));
        const QString last = lineAt(to - 1);
        const double height = measureLine(to - 1);
        const LineShape& shape = shapeOf(last);
        const QVector<QTextTableCell> cells = cellsOfRow(table, row);
        if (cells.isEmpty()) return;
        const double actual = layout->blockBoundingRect(cells.first().firstCursorPosition().block()).top();
        const double expected = ends_[size_t(page)] - height + shape.above;
        work_.misplaced = std::max(work_.misplaced, std::abs(actual - expected));
        double bottom = layout->frameBoundingRect(table).bottom();
        for (QTextBlock b = table->lastCursorPosition().block().next(); b.isValid(); b = b.next())
            if (!b.text().trimmed().isEmpty()) bottom = std::max(bottom, layout->blockBoundingRect(b).bottom());
        work_.overrun = std::max(work_.overrun, bottom - limit_);
    }

    static constexpr int kSampleLines = 120;
    // Read before the layout goes aside: the sample and a first page of short lines.
    static constexpr int kEarlyLines = 240;
    std::vector<QString> early_;
    const std::atomic<bool>* stop_ = nullptr;
    QThread* paintThread_ = nullptr;
    int countLimit_ = std::numeric_limits<int>::max();

    ListParts parts_;
    bool fitWide_;
    QString prologue_;
    int tablesBefore_ = 0;
    QFont font_ = printFont();
    const QPagedPaintDevice* chosenFor_ = nullptr;
    QPageLayout laidFor_;
    int laidDpi_ = 0;
    QVector<QTextLength> widths_;
    int margin_ = 0;
    double limit_ = 0;
    double firstTop_ = 0, nextTop_ = 0;

    std::vector<FontMetricsCache> fonts_;
    QHash<QString, int> fontIndex_;
    std::map<QString, LineShape> shapes_;
    ParsedLine parsed_;

    std::vector<int> starts_{0};
    std::vector<int> groupOf_{0};  // the first of the pages laid out with each page (see splitLine)
    std::vector<double> ends_;     // where each page's last line ends, as counted
    int measured_ = 0;
    int linesOnPage_ = 0;
    double y_ = 0;
    bool counted_ = false;
    bool tailAlone_ = false;

    struct PageDoc {
        std::unique_ptr<QTextDocument> doc;
        bool withTail;
        bool laidAside = false;  // on another thread, not painted since
    };
    std::list<std::pair<int, PageDoc>> pageDocs_;
    ListWork work_;
    bool tailAsked_ = false;
    QString foot_, after_;
};

// Lists this long show their progress from the start.
constexpr int kLongJobPages = 40;

QWidget* dialogParent() { return JxcDialog::windowOnTop(); }

}  // namespace

std::unique_ptr<Pages> wholePages(const QString& html, bool fitWide) {
    return std::make_unique<WholePages>(html, fitWide);
}

std::unique_ptr<Pages> listPages(ListParts parts, bool fitWide) {
    return std::make_unique<ListPages>(std::move(parts), fitWide);
}

ListWork listWork(const Pages& pages) {
    const auto* list = dynamic_cast<const ListPages*>(&pages);
    return list ? list->work() : ListWork{};
}

bool countPages(Pages& pages, QWidget* parent, int page) {
    const auto known = [&] { return pages.counted() || (page >= 0 && pages.pagesKnown() > page); };
    if (known()) return true;
    // Short turns, the program repainting between them (what the user does waits for the bar, modal
    // once shown), so that no turn holds it long even on a busy machine.
    constexpr int kTurnMs = 15;
    JobProgress progress(parent, pages.countSteps(), false);
    progress.repaintsMeanwhile();
    while (!known()) {
        pages.countFor(kTurnMs);
        if (!progress.step(pages.stepsCounted(), QStringLiteral("正在分页，已到第 %1 页……").arg(pages.pagesKnown())))
            return false;
        QCoreApplication::processEvents(progress.shown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool layOutAside(Pages& pages, QPagedPaintDevice* device, QWidget* parent) {
    if (!pages.laysOutAside()) {
        pages.layOutOn(device);
        return true;
    }
    pages.readForAside();
    // Followed every 20 ms, the program repainting; what the user does waits for the bar (modal once
    // shown). Stopped, the thread ends at its next step, and is waited for: it lays out `pages`.
    JobProgress progress(parent, 0, false);
    progress.repaintsMeanwhile();
    try {
        workAside(
            [&pages, device](const std::atomic<bool>& stop, const StepReport&) { pages.layOutFirstPage(device, stop); },
            [&progress](qint64, qint64) {
                if (!progress.step(0, QStringLiteral("正在准备打印预览……"))) return false;
                QCoreApplication::processEvents(progress.shown() ? QEventLoop::AllEvents
                                                                 : QEventLoop::ExcludeUserInputEvents);
                return true;
            });
    } catch (const JobCancelled&) {
        pages.deviceGone();
        return false;
    }
    // 取消 clicked while the bar handled the program's events, and the layout ended before the bar's
    // next turn: still stopped, no preview.
    if (progress.cancelled()) {
        pages.deviceGone();
        return false;
    }
    return true;
}

bool paintAllPages(Pages& pages, QWidget* parent) {
    QPagedPaintDevice* device = pages.device();
    // Counting first: every page carries the number of pages.
    if (!countPages(pages, parent)) return false;
    const int count = pages.pagesKnown();
    const QPageRanges ranges = device->pageRanges();
    QList<int> chosen;
    for (int page = 0; page < count; ++page)
        if (ranges.isEmpty() || ranges.contains(page + 1)) chosen << page;
    JobProgress printing(parent, int(chosen.size()), chosen.size() >= kLongJobPages);
    QPainter painter(device);
    if (!painter.isActive()) return false;
    for (int i = 0; i < chosen.size(); ++i) {
        if (!printing.step(i, QStringLiteral("正在打印第 %1 页，共 %2 页……").arg(i + 1).arg(chosen.size()))) {
            painter.end();
            return false;
        }
        if (i > 0) device->newPage();
        pages.paintPage(painter, chosen[i]);
    }
    printing.step(int(chosen.size()), QStringLiteral("正在完成……"));
    return true;
}

bool previewPages(std::unique_ptr<Pages> pages, const QString& title) {
    if (WindowRegistry::testMode()) return true;
    PrintPreview::run(std::move(pages), title);
    return true;
}

bool printPages(Pages& pages, int copies, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // A sheet is A4 unless the user sets another: a new QPrinter starts on the default printer's
    // page or the locale's (US Letter in many).
    printer.setPageSize(QPageSize(QPageSize::A4));
    pages.layOutOn(&printer);
    if (!files::printDialog(dialogParent(), &printer)) return false;
    if (WindowRegistry::testMode()) return true;  // no printer behind a test
    return printOn(pages, printer, copies);
}

bool printOn(Pages& pages, QPrinter& printer, int copies) {
    // Printing into a file: into a temporary beside it, which becomes the file once whole, so a job
    // stopped halfway leaves the file as it was.
    const QString target = printer.outputFileName();
    const QString temporary = target.isEmpty() ? QString() : temporaryPathFor(target);
    if (!temporary.isEmpty()) printer.setOutputFileName(temporary);
    const auto restore = qScopeGuard([&] {
        if (!temporary.isEmpty()) printer.setOutputFileName(target);
    });
    for (int i = 0; i < std::max(1, copies); ++i) {
        pages.layOutOn(&printer);
        if (!paintAllPages(pages, dialogParent())) {
            printer.abort();
            if (!temporary.isEmpty()) QFile::remove(temporary);
            return false;
        }
    }
    if (temporary.isEmpty()) return true;
    if (putPdfInPlace(temporary, target)) return true;
    msg::info(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(target));
    return false;
}

bool putPdfInPlace(const QString& temporary, const QString& target) {
    // Mending leaves a file that is no PDF of Qt's as it is.
    QFile file(temporary);
    if (file.open(QIODevice::ReadWrite)) {
        mendTextMaps(&file);
        file.close();
    }
    std::error_code ec;
    if (file.error() == QFileDevice::NoError)
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                                std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (file.error() == QFileDevice::NoError && !ec) return true;
    QFile::remove(temporary);
    return false;
}

bool pagesToPdf(Pages& pages, const QString& path, QString* error) {
    const auto fail = [&] {
        if (error) *error = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
        return false;
    };
    // Into a temporary beside the file, which becomes the file once whole.
    const QString temporary = temporaryPathFor(path);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly)) return fail();
    bool done = false;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pages.layOutOn(&writer);
        done = paintAllPages(pages, dialogParent());
        pages.deviceGone();
    }
    file.close();
    if (!done) {
        // Stopped: nothing is left behind.
        QFile::remove(temporary);
        if (error) error->clear();
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        QFile::remove(temporary);
        return fail();
    }
    return putPdfInPlace(temporary, path) || fail();
}

}  // namespace jxc::report
