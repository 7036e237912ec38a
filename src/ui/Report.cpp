#include "ui/Report.h"

#include "ui/FileDialogs.h"
#include "ui/PrintPages.h"

#include "datalayer/Clock.h"
#include "datalayer/DbFiles.h"
#include "datalayer/Money.h"
#include "ui/DisplayFormat.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/PdfTextMap.h"
#include "ui/WindowRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

namespace jxc {

namespace {

const QRegularExpression& placeholderPattern() {
    static const QRegularExpression re(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*|#)(?::([^\\]\\[<>]*))?\\]"));
    return re;
}

const QRegularExpression& bandPattern() {
    static const QRegularExpression re(
        QStringLiteral("<tr\\b[^>]*\\bdata-band\\s*=\\s*[\"']([^\"']*)[\"'][^>]*>.*?</tr\\s*>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A band row's opening tag naming the field its rows are grouped by: data-group="field".
const QRegularExpression& groupPattern() {
    static const QRegularExpression re(QStringLiteral("^<tr\\b[^>]*\\bdata-group\\s*=\\s*[\"']([^\"']*)[\"']"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& metaVarPattern() {
    static const QRegularExpression re(
        QStringLiteral(
            "<meta\\b[^>]*\\bdata-var\\s*=\\s*[\"']([^\"']*)[\"'][^>]*\\bcontent\\s*=\\s*[\"']([^\"']*)[\"'][^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString unescapeAttr(QString s) {
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

QString formatted(const QString& value, const QString& fmt) {
    if (fmt.isEmpty()) return value;
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    return ok ? formatFloat(d, fmt) : value;
}

QString htmlValue(const QString& v) {
    QString s = v.toHtmlEscaped();
    s.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    s.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return s;
}

// Outside a band, a name that is no variable may still be answered from the lines: [sum_x] is
// the sum of column x over the lines, [x] the first line's x (a number shown above the table),
// and [Date] today's date, as the document printers have always offered.
bool outsideValue(const QString& name, const ReportLines* lines, QString* value) {
    if (lines && name.startsWith(QLatin1String("sum_"), Qt::CaseInsensitive)) {
        const int c = lines->columnIndex(name.mid(4));
        // No lines add up to 0, whatever columns the empty list was given (a list never filled
        // has none): an empty list prints its footer's sums as 0.
        if (c >= 0 || lines->count == 0) {
            double total = 0;
            // A long list's sum as its rows were read, or each line's value in turn.
            if (c < 0 || !lines->sum || !lines->sum(c, &total))
                for (int r = 0; c >= 0 && r < lines->count; ++r) total += lines->value(r, c).toDouble();
            *value = moneyText(total);
            return true;
        }
    }
    if (lines) {
        const int c = lines->columnIndex(name);
        if (c >= 0) {
            *value = lines->count > 0 ? lines->text(0, c) : QString();
            return true;
        }
    }
    if (name == QLatin1String("Date")) {
        *value = Clock::todayText();
        return true;
    }
    return false;
}

// Fills the placeholders of `text`; `line` >= 0 looks in the dataset row first. `outside` are
// the lines that answer names outside a band (see outsideValue).
bool fill(const QString& text, const QMap<QString, QString>& vars, const ReportLines* rows, int line, QString* out,
          QString* missing, const ReportLines* outside = nullptr) {
    QString result;
    result.reserve(text.size() + 64);
    qsizetype last = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        const QString fmt = m.captured(2);
        QString value;
        bool found = false;
        if (rows && line >= 0) {
            if (name == QLatin1String("#")) {
                value = QString::number(line + 1);
                found = true;
            } else {
                const int c = rows->columnIndex(name);
                if (c >= 0) {
                    value = rows->text(line, c);
                    found = true;
                }
            }
        }
        if (!found) {
            auto v = vars.constFind(name);
            if (v != vars.cend()) {
                value = *v;
                found = true;
            }
        }
        if (!found && line < 0) found = outsideValue(name, outside, &value);
        if (!found) {
            *missing = name;
            return false;
        }
        result += htmlValue(formatted(value, fmt));
    }
    result += QStringView(text).mid(last);
    *out = result;
    return true;
}

}  // namespace

int ReportLines::columnIndex(const QString& name) const {
    if (index_.isEmpty())
        for (int i = int(columns.size()) - 1; i >= 0; --i) index_.insert(columns[i].toLower(), i);
    return index_.value(name.toLower(), -1);
}

ReportLines ReportLines::of(const Rows& rows) {
    ReportLines lines;
    lines.columns = rows.columns();
    lines.count = rows.count();
    lines.value = [rows](int line, int column) { return rows.value(line, column); };
    lines.text = [rows](int line, int column) { return rows.text(line, column); };
    lines.sum = [rows](int column, double* sum) { return rows.sumAsRead(column, sum); };
    return lines;
}

void ReportLines::sortBy(const QString& field) {
    const int c = columnIndex(field);
    if (c < 0) return;
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[size_t(i)] = i;
    // Each line's text read once, not at every comparison (a year's documents: 120,000 lines).
    std::vector<QString> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) keys[size_t(i)] = text(i, c);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    auto shared = std::make_shared<const std::vector<int>>(std::move(order));
    sum = nullptr;  // added up in the new order
    value = [shared, v = value](int line, int column) { return v((*shared)[size_t(line)], column); };
    text = [shared, t = text](int line, int column) { return t((*shared)[size_t(line)], column); };
}

QList<Report::Shown>& Report::shownLog() {
    static QList<Shown> log;
    return log;
}

bool Report::load(const QString& name) {
    return loadFile(homePath(QStringLiteral("report/") + name + QStringLiteral(".html")));
}

bool Report::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        msg::info(QStringLiteral("报表模板文件不存在或无法读取：") + QDir::toNativeSeparators(path));
        return false;
    }
    QString name = QFileInfo(path).completeBaseName();
    setTemplateHtml(QString::fromUtf8(f.readAll()), name);
    return true;
}

void Report::setTemplateHtml(const QString& html, const QString& name) {
    templateHtml_ = html;
    name_ = name;
    // A loaded template brings its own variables; values set by the window overwrite them.
    auto it = metaVarPattern().globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        variables_.insert(m.captured(1), unescapeAttr(m.captured(2)));
    }
}

bool Report::render(QString* html) const {
    error_.clear();
    if (templateHtml_.isEmpty()) {
        error_ = QStringLiteral("没有装入报表模板。");
        return false;
    }
    QString missing;
    QString expanded;
    const auto defaultLines = datasets_.constFind(QStringLiteral("lines"));
    const ReportLines* outside = defaultLines == datasets_.cend() ? nullptr : &*defaultLines;
    expanded.reserve(templateHtml_.size() * 2);
    qsizetype last = 0;
    // A group heading waiting for the band it heads: its row and the field it groups by.
    QString heading, groupField;
    auto it = bandPattern().globalMatch(templateHtml_);
    while (it.hasNext()) {
        const auto m = it.next();
        QString before;
        if (!fill(templateHtml_.mid(last, m.capturedStart() - last), variables_, nullptr, -1, &before, &missing,
                  outside))
            break;
        expanded += before;
        last = m.capturedEnd();
        const QString row = m.captured(0);
        if (const auto g = groupPattern().match(row); g.hasMatch()) {
            heading = row;
            groupField = g.captured(1);
            continue;
        }
        const QString band = m.captured(1);
        const auto ds = datasets_.constFind(band);
        const int groupColumn = ds == datasets_.cend() || heading.isEmpty() ? -1 : ds->columnIndex(groupField);
        const QString groupRow = std::exchange(heading, QString());
        if (ds == datasets_.cend()) continue;  // no lines given: the band prints nothing
        for (int line = 0; line < ds->count; ++line) {
            QString filled;
            // The heading comes before the first line of each run of one value (the lines are
            // given in their groups' order).
            if (groupColumn >= 0 && (line == 0 || ds->text(line, groupColumn) != ds->text(line - 1, groupColumn))) {
                if (!fill(groupRow, variables_, &*ds, line, &filled, &missing)) break;
                expanded += filled;
            }
            if (!fill(row, variables_, &*ds, line, &filled, &missing)) break;
            expanded += filled;
        }
        if (!missing.isEmpty()) break;
    }
    if (missing.isEmpty()) {
        QString rest;
        if (fill(templateHtml_.mid(last), variables_, nullptr, -1, &rest, &missing, outside)) expanded += rest;
    }
    if (!missing.isEmpty()) {
        error_ = QStringLiteral("报表模板“%1”中的变量 [%2] 没有赋值，不能打印。").arg(name_, missing);
        return false;
    }
    if (html) *html = expanded;
    return true;
}

QString Report::renderedText() const {
    QString html;
    if (!render(&html)) return QString();
    return report::htmlToText(html);
}

bool Report::renderOrTell(QString* html) const {
    if (render(html)) return true;
    msg::info(error_);
    return false;
}

namespace {

// A band row compiled once: its text between placeholders, and each placeholder read from the line's
// column, the line's number or a variable (filled in, as it is the same on every line).
struct CompiledRow {
    struct Piece {
        QString text;     // literal, or a variable's value already filled in
        int column = -1;  // the line's column
        bool number = false;
        QString format;
    };
    QVector<Piece> pieces;

    bool compile(const QString& row, const QMap<QString, QString>& vars, const ReportLines& lines, QString* missing) {
        qsizetype last = 0;
        for (auto it = placeholderPattern().globalMatch(row); it.hasNext();) {
            const auto m = it.next();
            pieces.append(Piece{row.mid(last, m.capturedStart() - last), -1, false, QString()});
            last = m.capturedEnd();
            const QString name = m.captured(1);
            Piece p;
            p.format = m.captured(2);
            if (name == QLatin1String("#")) {
                p.number = true;
            } else if (const int c = lines.columnIndex(name); c >= 0) {
                p.column = c;
            } else if (auto v = vars.constFind(name); v != vars.cend()) {
                p.text = htmlValue(formatted(*v, p.format));
            } else {
                *missing = name;
                return false;
            }
            pieces.append(p);
        }
        pieces.append(Piece{row.mid(last), -1, false, QString()});
        return true;
    }
    void append(const ReportLines& lines, int line, QString* out) const {
        for (const Piece& p : pieces) {
            if (p.column >= 0)
                *out += htmlValue(formatted(lines.text(line, p.column), p.format));
            else if (p.number)
                *out += QString::number(line + 1);
            else
                *out += p.text;
        }
    }
};

// Whether `text` (outside a band) fills: every placeholder a variable or answered from the lines.
bool fillsOutside(const QString& text, const QMap<QString, QString>& vars, const ReportLines* lines, QString* missing) {
    for (auto it = placeholderPattern().globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (vars.contains(name) || name == QLatin1String("Date")) continue;
        if (lines && (lines->columnIndex(name) >= 0 || (name.startsWith(QLatin1String("sum_"), Qt::CaseInsensitive) &&
                                                        (lines->columnIndex(name.mid(4)) >= 0 || lines->count == 0))))
            continue;
        *missing = name;
        return false;
    }
    return true;
}

qsizetype indexOfTag(const QString& html, const char* tag, qsizetype from) {
    return html.indexOf(QLatin1String(tag), from, Qt::CaseInsensitive);
}

}  // namespace

bool Report::listParts(report::ListParts* parts) const {
    error_.clear();
    // One band of lines (its group heading before it) in a table of its own.
    QList<QRegularExpressionMatch> bands;
    for (auto it = bandPattern().globalMatch(templateHtml_); it.hasNext();) bands << it.next();
    if (bands.isEmpty() || bands.size() > 2) return false;
    const QString band = bands.first().captured(1);
    QString groupRow, groupField, lineRow;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].captured(1) != band) return false;
        if (const auto g = groupPattern().match(bands[i].captured(0)); g.hasMatch()) {
            if (i != 0) return false;
            groupRow = bands[i].captured(0);
            groupField = g.captured(1);
        } else {
            if (!lineRow.isEmpty()) return false;
            lineRow = bands[i].captured(0);
        }
    }
    if (lineRow.isEmpty()) return false;
    if (bands.size() == 2 && !QStringView(templateHtml_)
                                  .mid(bands[0].capturedEnd(), bands[1].capturedStart() - bands[0].capturedEnd())
                                  .trimmed()
                                  .isEmpty())
        return false;
    const qsizetype first = bands.first().capturedStart(), last = bands.last().capturedEnd();
    const qsizetype tableStart = templateHtml_.lastIndexOf(QLatin1String("<table"), first, Qt::CaseInsensitive);
    if (tableStart < 0) return false;
    const qsizetype tagEnd = templateHtml_.indexOf(QLatin1Char('>'), tableStart) + 1;
    const qsizetype tableEnd = indexOfTag(templateHtml_, "</table", last);
    if (tagEnd <= 0 || tagEnd > first || tableEnd < 0) return false;
    const qsizetype closeEnd = templateHtml_.indexOf(QLatin1Char('>'), tableEnd) + 1;
    // No table inside the list's table, and the list's table inside no other.
    // What stands between a group's heading and its band goes with the rows above, as it prints once.
    const QString between =
        bands.size() == 2 ? templateHtml_.mid(bands[0].capturedEnd(), bands[1].capturedStart() - bands[0].capturedEnd())
                          : QString();
    const QString head = templateHtml_.mid(tagEnd, first - tagEnd) + between,
                  foot = templateHtml_.mid(last, tableEnd - last);
    if (indexOfTag(head, "<table", 0) >= 0 || indexOfTag(foot, "<table", 0) >= 0) return false;
    const QString beforeText = templateHtml_.left(tableStart);
    static const QRegularExpression opens(QStringLiteral("<table\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closes(QStringLiteral("</table\\b"), QRegularExpression::CaseInsensitiveOption);
    if (beforeText.count(opens) != beforeText.count(closes)) return false;

    const auto ds = datasets_.constFind(band);
    const ReportLines lines = ds == datasets_.cend() ? ReportLines{} : *ds;
    const auto defaultLines = datasets_.constFind(QStringLiteral("lines"));
    const std::shared_ptr<const ReportLines> outside =
        defaultLines == datasets_.cend() ? nullptr : std::make_shared<const ReportLines>(*defaultLines);
    const QString afterText = templateHtml_.mid(closeEnd);
    QString missing;
    auto line = std::make_shared<CompiledRow>(), group = std::make_shared<CompiledRow>();
    const bool filled =
        (lines.count == 0 || line->compile(lineRow, variables_, lines, &missing)) &&
        (groupRow.isEmpty() || lines.count == 0 || group->compile(groupRow, variables_, lines, &missing)) &&
        fillsOutside(beforeText + templateHtml_.mid(tableStart, tagEnd - tableStart) + head, variables_, outside.get(),
                     &missing) &&
        fillsOutside(foot + afterText, variables_, outside.get(), &missing);
    if (!filled) {
        error_ = QStringLiteral("报表模板“%1”中的变量 [%2] 没有赋值，不能打印。").arg(name_, missing);
        return false;
    }
    const auto fillOutside = [vars = variables_, outside](const QString& text) {
        QString out, none;
        fill(text, vars, nullptr, -1, &out, &none, outside.get());
        return out;
    };
    parts->before = fillOutside(beforeText);
    parts->tableTag = fillOutside(templateHtml_.mid(tableStart, tagEnd - tableStart));
    parts->headRows = fillOutside(head);
    parts->lines = lines.count;
    const int groupColumn = groupRow.isEmpty() ? -1 : lines.columnIndex(groupField);
    parts->line = [lines, line, group, groupColumn](int i) {
        QString out;
        // A group's heading comes before the first line of each run of one value.
        if (groupColumn >= 0 && (i == 0 || lines.text(i, groupColumn) != lines.text(i - 1, groupColumn)))
            group->append(lines, i, &out);
        line->append(lines, i, &out);
        return out;
    };
    parts->footRows = [fillOutside, foot] { return fillOutside(foot); };
    parts->after = [fillOutside, afterText] { return fillOutside(afterText); };
    return true;
}

std::unique_ptr<report::Pages> Report::sheetPages(bool* ok) const {
    *ok = false;
    if (fitWide_) {
        report::ListParts parts;
        if (listParts(&parts)) {
            *ok = true;
            return report::listPages(std::move(parts), true);
        }
        if (!error_.isEmpty()) {
            msg::info(error_);
            return nullptr;
        }
    }
    QString html;
    if (!renderOrTell(&html)) return nullptr;
    *ok = true;
    return report::wholePages(html, fitWide_);
}

bool Report::preview() {
    if (WindowRegistry::testMode() || rollWidth_ > 0) {
        QString html;
        if (!renderOrTell(&html)) return false;
        if (WindowRegistry::testMode()) {
            shownLog().append(
                {name_, QStringLiteral("preview"), 1, fitWide_, variables_, report::htmlToText(html), rollWidth_});
            return true;
        }
        return report::previewRoll(html, name_, rollWidth_);
    }
    bool ok = false;
    auto pages = sheetPages(&ok);
    return ok && report::previewPages(std::move(pages), name_);
}

bool Report::print(int copies) {
    if (WindowRegistry::testMode() || rollWidth_ > 0) {
        QString html;
        if (!renderOrTell(&html)) return false;
        if (WindowRegistry::testMode()) {
            shownLog().append({name_, QStringLiteral("print"), std::max(1, copies), fitWide_, variables_,
                               report::htmlToText(html), rollWidth_});
            return true;
        }
        return report::printRoll(html, copies, name_, rollWidth_, rollPrinter_);
    }
    bool ok = false;
    auto pages = sheetPages(&ok);
    return ok && report::printPages(*pages, copies, name_);
}

bool Report::printToPdf(const QString& path) {
    QString error;
    if (rollWidth_ > 0) {
        QString html;
        if (!renderOrTell(&html)) return false;
        if (report::rollToPdf(html, path, &error, rollWidth_)) return true;
        msg::info(error);
        return false;
    }
    bool ok = false;
    auto pages = sheetPages(&ok);
    if (!ok) return false;
    if (report::pagesToPdf(*pages, path, &error)) return true;
    if (!error.isEmpty()) msg::info(error);
    return false;
}

namespace report {

QString htmlToText(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

namespace {

// Width in pixels of the default resolution: what the document is laid out in before printing.
double pixelsOf(double millimetres) { return millimetres / 25.4 * 96.0; }

// The width the printed text gets on the device: its page less the two 2 cm margins
// QTextDocument::print adds.
double textWidthOn(const QPagedPaintDevice* device) {
    return pixelsOf(device->pageLayout().paintRect(QPageLayout::Millimeter).width()) - 2 * pixelsOf(20.0);
}

void layOut(QTextDocument& doc, const QString& html, QPagedPaintDevice* device, bool fitWide) {
    doc.setDefaultFont(fitWide ? fitToPage(html, device) : printFont());
    doc.setHtml(html);
}

// Prints `doc` on the device's pages, with "第 N 页 共 M 页" centred under the text of every
// page. The device's page range is kept.
void printNumbered(QTextDocument& doc, QPagedPaintDevice* device) {
    const int margin = layOutPages(doc, device);
    QPainter painter(device);
    if (!painter.isActive()) return;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QRectF body(0, 0, device->width(), device->height());
    const int pages = doc.pageCount();
    const QPageRanges ranges = device->pageRanges();
    const QFont font(doc.defaultFont(), device);
    const QFontMetricsF metrics(font);
    const double numberY = body.height() - margin * device->logicalDpiY() / sourceDpi() + metrics.ascent() +
                           5.0 * device->logicalDpiY() / 72.0;
    bool first = true;
    for (int page = 1; page <= pages; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page)) continue;
        if (!first) device->newPage();
        first = false;
        painter.save();
        const QRectF view(0, (page - 1) * body.height(), body.width(), body.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.setClipping(false);
        painter.setFont(font);
        const QString number = QStringLiteral("第 %1 页  共 %2 页").arg(page).arg(pages);
        painter.drawText(QPointF((body.width() - metrics.horizontalAdvance(number)) / 2, view.top() + numberY), number);
        painter.restore();
    }
}

// A roll's margins, in millimetres.
constexpr double kRollMargin = 3.0;

// Lays the receipt out across the roll and gives the page its length.
void layOutRoll(QTextDocument& doc, const QString& html, QPagedPaintDevice* device, double widthMm) {
    doc.setDefaultFont(printFont());
    doc.setHtml(html);
    doc.setDocumentMargin(0);
    const double dpi = sourceDpi();
    doc.setTextWidth((widthMm - 2 * kRollMargin) / 25.4 * dpi);
    const double lengthMm = doc.size().height() / dpi * 25.4 + 2 * kRollMargin;
    device->setPageOrientation(QPageLayout::Portrait);
    device->setPageSize(QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QStringLiteral("roll"),
                                  QPageSize::ExactMatch));
    device->setPageMargins(QMarginsF(kRollMargin, kRollMargin, kRollMargin, kRollMargin), QPageLayout::Millimeter);
}

// The receipt drawn on its one page, scaled from the layout's resolution to the device's.
void paintRoll(QTextDocument& doc, QPagedPaintDevice* device) {
    QPainter painter(device);
    if (!painter.isActive()) return;
    const double scale = device->logicalDpiX() / sourceDpi();
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
}

}  // namespace

void layOutAsPrinted(QTextDocument& doc, const QString& html, QPagedPaintDevice* device, bool fitWide,
                     double rollWidthMm) {
    if (rollWidthMm > 0) {
        layOutRoll(doc, html, device, rollWidthMm);
        return;
    }
    layOut(doc, html, device, fitWide);
    layOutPages(doc, device);
}

void paintAsPrinted(const QString& html, QPagedPaintDevice* device, bool fitWide, double rollWidthMm) {
    QTextDocument doc;
    layOutAsPrinted(doc, html, device, fitWide, rollWidthMm);
    if (rollWidthMm > 0)
        paintRoll(doc, device);
    else
        printNumbered(doc, device);
}

namespace {

// `page` back on the printer; a printer that refuses it whole gets its size and orientation.
void putPage(QPrinter* printer, const QPageLayout& page) {
    if (printer->setPageLayout(page)) return;
    printer->setPageOrientation(page.orientation());
    printer->setPageSize(page.pageSize());
}

// A roll's page is its paper's width and its text's length: one page, with no page to set up, turn or
// go through. Its preview's tool bar keeps the zoom, 打印 with its caption and 退出, so that it never
// needs its overflow arrow, whatever the roll.
void fitRollTools(QPrintPreviewDialog* dlg) {
    auto* bar = dlg->findChild<QToolBar*>();
    if (!bar) return;
    const auto is = [](const QAction* a, const char* tool) {
        return a->text() == QCoreApplication::translate("QPrintPreviewDialog", tool);
    };
    QAction* print = nullptr;
    for (QAction* a : bar->actions()) {
        // The page number box between the page arrows.
        const QWidget* w = bar->widgetForAction(a);
        bool hidden = w && !qobject_cast<const QComboBox*>(w) && w->findChild<QLineEdit*>();
        for (const char* tool : {"Page setup", "Portrait", "Landscape", "First page", "Previous page", "Next page",
                                 "Last page", "Show single page", "Show facing pages", "Show overview of all pages"})
            hidden = hidden || is(a, tool);
        if (hidden) a->setVisible(false);
        if (is(a, "Print")) print = a;
    }
    // A separator stays only between two groups still shown.
    QAction* separator = nullptr;
    bool shownBefore = false;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) {
            a->setVisible(false);
            if (shownBefore) separator = a;
            shownBefore = false;
        } else if (a->isVisible()) {
            if (separator) separator->setVisible(true);
            separator = nullptr;
            shownBefore = true;
        }
    }
    if (print) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(print)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    bar->addSeparator();
    QAction* exit = bar->addAction(QStringLiteral("退出"), dlg, &QDialog::reject);
    exit->setObjectName(QStringLiteral("exitAction"));
    // Never narrower than its tools, as far as the screen allows.
    dlg->ensurePolished();
    dlg->setMinimumWidth(std::min(bar->sizeHint().width(), JxcDialog::screenRoom(dlg).width()));
}

// Shows the preview of what `paint` draws on `printer`. Its print button prints the page the preview
// shows: the print dialog behind that button sets a page of its own (a size it does not list, as a
// roll, becomes its first, US Letter), so the page last previewed goes back on the printer first.
void showPreview(QPrinter& printer, QSize size, bool roll, const std::function<void(QPrinter*)>& paint) {
    QWidget* parent = JxcDialog::windowOnTop();
    JxcDialog::noteModalChildOpening(parent);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    dlg.resize(size.boundedTo(JxcDialog::screenRoom(&dlg)));
    if (roll) fitRollTools(&dlg);
    QPageLayout shown = printer.pageLayout();
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&shown, &paint](QPrinter* p) {
        // The preview draws its pages through a picture; a print goes to the printer's own engine.
        if (p->paintEngine()->type() == QPaintEngine::Picture)
            shown = p->pageLayout();
        else
            putPage(p, shown);
        paint(p);
        // Printed into a file: a PDF, whole once painted.
        if (p->paintEngine()->type() != QPaintEngine::Picture && !p->outputFileName().isEmpty())
            mendTextMaps(p->outputFileName());
    });
    dlg.exec();
}

}  // namespace

bool previewRoll(const QString& html, const QString& title, double widthMm) {
    if (WindowRegistry::testMode()) return true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QTextDocument doc;
    layOutRoll(doc, html, &printer, widthMm);
    showPreview(printer, QSize(600, 720), true, [&](QPrinter* p) {
        layOutRoll(doc, html, p, widthMm);
        paintRoll(doc, p);
    });
    return true;
}

bool printRoll(const QString& html, int copies, const QString& title, double widthMm, const QString& printerName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    QTextDocument doc;
    layOutRoll(doc, html, &printer, widthMm);
    if (!files::printDialog(JxcDialog::windowOnTop(), &printer)) return false;
    if (WindowRegistry::testMode()) return true;  // no printer behind a test
    // The dialog may have chosen another printer: the roll's page again.
    layOutRoll(doc, html, &printer, widthMm);
    // Into a file: into a temporary beside it, which becomes the file once whole (as printOn).
    const QString target = printer.outputFileName();
    const QString temporary = target.isEmpty() ? QString() : temporaryPathFor(target);
    if (!temporary.isEmpty()) printer.setOutputFileName(temporary);
    for (int i = 0; i < std::max(1, copies); ++i) paintRoll(doc, &printer);
    if (temporary.isEmpty() || putPdfInPlace(temporary, target)) return true;
    msg::info(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(target));
    return false;
}

bool rollToPdf(const QString& html, const QString& path, QString* error, double widthMm) {
    const auto fail = [&] {
        if (error) *error = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
        return false;
    };
    const QString temporary = temporaryPathFor(path);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly)) return fail();
    {
        QPdfWriter writer(&file);
        QTextDocument doc;
        layOutRoll(doc, html, &writer, widthMm);
        paintRoll(doc, &writer);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        QFile::remove(temporary);
        return fail();
    }
    return putPdfInPlace(temporary, path) || fail();
}

QFont printFont() {
    QFont font = QGuiApplication::font();
    // Glyphs straight from the face's character map: shaped, the CJK face swaps the digits after a
    // Latin letter for look-alikes outside that map, which a PDF cannot give back as text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The skin's families in its order; the application's own face stays the last resort.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
                      font.family()});
    return font;
}

QFont fitToPage(const QString& html, QPagedPaintDevice* device) {
    QFont font = printFont();
    // The table's own width: every cell on one line, at the default resolution. Widths in percents go:
    // measured against the huge width below, a column's share would make any table wide.
    QTextDocument measure;
    measure.setDocumentMargin(0);
    measure.setDefaultFont(font);
    static const QRegularExpression shares(QStringLiteral("\\swidth=\"\\s*\\d+(\\.\\d+)?\\s*%\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QString unsized = html;
    unsized.remove(shares);
    measure.setHtml(unsized);
    measure.setTextWidth(100000);
    const double natural = measure.idealWidth();
    QPageLayout layout = device->pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    device->setPageLayout(layout);
    if (natural <= textWidthOn(device)) return font;
    layout.setOrientation(QPageLayout::Landscape);
    device->setPageLayout(layout);
    const double room = textWidthOn(device);
    if (natural > room) {
        // Smaller type down to two thirds; a list wider still wraps in its cells.
        const double scale = std::max(2.0 / 3.0, room / natural);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else
            font.setPixelSize(std::max(6, int(font.pixelSize() * scale)));
    }
    return font;
}

bool previewHtml(const QString& html, const QString& title, bool fitWide) {
    return previewPages(wholePages(html, fitWide), title);
}

bool printHtml(const QString& html, int copies, const QString& title, bool fitWide) {
    return printPages(*wholePages(html, fitWide), copies, title);
}

bool htmlToPdf(const QString& html, const QString& path, QString* error, bool fitWide) {
    return pagesToPdf(*wholePages(html, fitWide), path, error);
}

}  // namespace report

}  // namespace jxc
