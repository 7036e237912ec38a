// Every report template as it prints, filled with the widest values a shop meets: an 8-digit goods
// code, a 13-digit barcode, a price of 100000.00 and an amount of 1000000.00. No cell may break its
// text over two lines, and no table may run past the page (or the roll).

#include "common/Kit.h"
#include "common/TestEnv.h"
#include "ui/DigitBoxes.h"
#include "ui/Grid.h"
#include "ui/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace jxc;

namespace {

QString templateFolder() { return QCoreApplication::applicationDirPath() + "/report"; }

QString readTemplate(const QString& name) {
    QFile f(templateFolder() + "/" + name + ".html");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QRegularExpression& bandRow() {
    static const QRegularExpression re(R"re(<tr\b[^>]*data-band="([^"]*)"[^>]*>(.*?)</tr>)re",
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression& placeholder() {
    static const QRegularExpression re(R"(\[([A-Za-z_][A-Za-z0-9_]*)(?::[^\]\[<>]*)?\])");
    return re;
}

QStringList namesIn(const QString& text) {
    QStringList names;
    for (auto it = placeholder().globalMatch(text); it.hasNext();) {
        const QString n = it.next().captured(1);
        if (!names.contains(n)) names << n;
    }
    return names;
}

// A line's field, by what it holds.
QString lineValue(const QString& field) {
    const QString f = field.toLower();
    if (f == "g_sn") return "20000002";
    if (f == "g_sptm") return "6920000000002";
    if (f == "gl_djh") return "PS261215010001";
    if (f.contains("rq")) return "2026-12-15 09:30:12";
    if (f.contains("dzl")) return "100";
    if (f.contains("zje") || f.contains("yfje") || f.contains("je")) return "1000000";
    if (f.endsWith("_dj") || f == "dj" || f == "dhdj" || f == "sj") return "100000";
    if (f.endsWith("_sl") || f == "sl") return "10";
    return "甲乙";
}

// A variable outside the lines, by what it holds.
QString variableValue(const QString& name) {
    static const QStringList numbers{"j_sn", "gl_djh", "gldjh", "djh", "number"};
    static const QStringList dates{"jhDate", "tScrq", "date1", "date2", "Date"};
    static const QStringList times{"time", "start", "end", "printTime"};
    static const QStringList capitals{"yf", "sf", "pjfy", "wxfy", "zjfy"};
    static const QStringList amounts{"total",   "roundingOff", "received", "tendered", "change",   "sales",
                                     "cash",    "storedValue", "bankCard", "voucher",  "returns",  "cashIn",
                                     "cashOut", "handOver",    "cfZje"};
    if (numbers.contains(name)) return "CJ261215010001";
    if (dates.contains(name)) return "2026-12-15";
    if (times.contains(name)) return "2026-12-15 09:30:12";
    if (capitals.contains(name)) return "壹佰万元整";
    if (amounts.contains(name)) return "1000000.00";
    // The business overview's figures.
    static const QStringList figures{"cgje", "cgthje", "cgzje", "xsje", "xsthje", "xszje", "bsje", "byje",
                                     "kczj", "yfghs",  "sfghs", "yskh", "sskh",   "xscb",  "xslr"};
    if (figures.contains(name)) return "1000000.00元";
    if (name == "cfCbj") return "100000.00";
    if (name == "gSn") return "20000002";
    if (name == "cfSl" || name == "count" || name.endsWith("Count")) return "10";
    if (name == "blank") return "";
    return "甲乙";
}

// The template filled with those values, two lines in each band.
QString filled(const QString& name, const QString& html) {
    Report r;
    r.setTemplateHtml(html, name);
    QString outside = html;
    for (const auto& m : bandRow().globalMatch(html)) outside.remove(m.captured(0));
    for (auto it = bandRow().globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QStringList fields = namesIn(m.captured(2));
        // A footer may sum a column the band does not show.
        for (const QString& n : namesIn(outside))
            if (n.startsWith("sum_") && !fields.contains(n.mid(4))) fields << n.mid(4);
        QVector<QVariant> line;
        for (const QString& f : fields) line << lineValue(f);
        r.setLines(Rows::fromValues(fields, {line, line}), m.captured(1));
    }
    for (const QString& n : namesIn(outside))
        if (!n.startsWith("sum_") && !r.hasVariable(n)) r.setVariable(n, variableValue(n));
    setDigitBoxes(r, 1000000);
    QString out;
    EXPECT_TRUE(r.render(&out)) << r.errorText().toStdString();
    return out;
}

// Cells whose text takes more lines than its own line breaks give it, and tables wider than the
// room a full-width table has.
QStringList problems(QTextDocument& doc, double room) {
    QStringList found;
    QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        frames << frame->childFrames();
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        const double width = doc.documentLayout()->frameBoundingRect(table).width();
        if (width > room * 1.001) found << QString("a table %1 wide in %2").arg(width).arg(room);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c) continue;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock b = it.currentBlock();
                    if (!b.isValid() || b.text().isEmpty() || !b.layout()) continue;
                    const int given = 1 + int(b.text().count(QChar::LineSeparator));
                    if (b.layout()->lineCount() > given)
                        found << QString("\"%1\" on %2 lines").arg(b.text()).arg(b.layout()->lineCount());
                }
            }
    }
    return found;
}

// An A4 sheet with the quarter inch a printer usually cannot print on at each edge.
void useSheet(QPdfWriter& writer) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
}

struct Layout {
    bool fitWide = false;
    double roll = 0;
};

// How each template prints: receipts on the till's roll, lists and the business overview fitted to
// the page (landscape when wide), documents and the till's own lists on portrait pages.
Layout layoutOf(const QString& name, const QString& html) {
    if (name == "posxp" || name == "posjbxp") return {false, 58};
    const bool list = html.contains("[printTime]") && !name.startsWith("pos") && name != "syymx";
    return {list || name == "tjyyfx", 0};
}

// The width a table of width 100% gets, laid out the same way.
double roomFor(const QString& html, const Layout& l) {
    QString probe = html;
    probe.replace(QRegularExpression("<body([^>]*)>.*</body>", QRegularExpression::DotMatchesEverythingOption),
                  R"(<body\1><table width="100%"><tr><td>x</td></tr></table></body>)");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    useSheet(writer);
    QTextDocument doc;
    report::layOutAsPrinted(doc, probe, &writer, false, l.roll);
    if (l.fitWide) {
        // The page a list turns to, measured on the list itself.
        QTextDocument list;
        QPdfWriter turned(&buffer);
        useSheet(turned);
        report::layOutAsPrinted(list, html, &turned, true, 0);
        report::layOutAsPrinted(doc, probe, &turned, false, 0);
    }
    doc.pageCount();
    auto* table = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
    return table ? doc.documentLayout()->frameBoundingRect(table).width() : 0;
}

TEST(TemplateLayout, WidestCodesPricesAndAmountsNeverWrap) {
    const QStringList names = QDir(templateFolder()).entryList({"*.html"}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 50);
    for (QString name : names) {
        name.chop(5);
        SCOPED_TRACE(name.toStdString());
        const QString source = readTemplate(name);
        const QString html = filled(name, source);
        const Layout l = layoutOf(name, source);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        useSheet(writer);
        QTextDocument doc;
        report::layOutAsPrinted(doc, html, &writer, l.fitWide, l.roll);
        doc.pageCount();
        const QStringList found = problems(doc, roomFor(html, l));
        EXPECT_TRUE(found.isEmpty()) << name.toStdString() << ": " << found.join("; ").toStdString();
    }
}

// Pictures of the preview a cashier and a salesman see, with the widest values: a receipt on its roll
// and a sale on its sheet, in the preview dialog of the default and the dark skin.
class TemplatePreview : public test::WindowTest {};

TEST_F(TemplatePreview, ReceiptAndSaleShowTheirWidestValuesWhole) {
    for (const QString name : {"posxp", "spxs"}) {
        const QString source = readTemplate(name);
        const QString html = filled(name, source);
        const Layout l = layoutOf(name, source);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument doc;
        report::layOutAsPrinted(doc, html, &printer, l.fitWide, l.roll);  // the page the preview opens on
        QPrintPreviewDialog preview(&printer);
        int painted = 0;
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) {
            report::paintAsPrinted(html, p, l.fitWide, l.roll);
            ++painted;
        });
        preview.resize(l.roll > 0 ? QSize(600, 720) : QSize(1000, 720));
        preview.show();
        QCoreApplication::processEvents();
        EXPECT_GT(painted, 0);
        test::saveScreenshotsLightAndDark(&preview, "print_preview_" + name);
    }
}

}  // namespace
