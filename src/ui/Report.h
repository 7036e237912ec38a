#pragma once
// Printed documents. A template is an HTML file report/<name>.html beside the program.
//
// Template language:
//  - [name] is replaced by the variable `name` (HTML-escaped; line breaks become <br>).
//    [name:fmt] formats a numeric value with a display format, e.g. [zje:0.00].
//  - A line band is a table row marked with data-band, e.g.
//        <tr data-band="lines"><td>[#]</td><td>[g_name]</td><td>[sl]</td></tr>
//    The row is repeated for each row of the dataset of that name ("lines" unless set
//    otherwise). Inside the band [field] is the line's column (case-insensitive); names that
//    are not columns fall back to the variables; [#] is the line number from 1. Band rows
//    must not contain a nested table.
//  - A band row with data-group="field" heads the band row after it: it is printed before the
//    first line and before each line whose field differs from the line above (filled from that
//    line), so lines given in order of that field print under one heading per value:
//        <tr data-band="lines" data-group="uname"><td colspan="3">[uname]</td></tr>
//  - Outside a band, a name that is no variable is answered from the "lines" dataset:
//    [sum_field] is the column's sum over the lines (0 over no lines), [field] the first line's value;
//    [Date] is today's date.
//  - A template may define its own variables: <meta data-var="title" content="商品报损单">.
//    They are loaded with the template; clearVariables() drops them.
// A placeholder without a value stops the print with a message that names it.

#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include "datalayer/Db.h"

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace jxc {

namespace report {
struct ListParts;
class Pages;
}  // namespace report

// The lines of a band, read one at a time by column: a grid's shown rows print without a copy of
// them being made first (Grid::shownLines), however long the list.
struct ReportLines {
    QStringList columns;
    int count = 0;
    std::function<QVariant(int line, int column)> value;
    std::function<QString(int line, int column)> text;  // as dbText shows the value
    // The sum of a column's values over the lines, as adding them up in turn gives it, where the source
    // knows it without going through every line (a list's sums kept as read); empty, or false: added up.
    std::function<bool(int column, double* sum)> sum;
    int columnIndex(const QString& name) const;         // case-insensitive; -1 when absent
    static ReportLines of(const Rows& rows);
    // The same lines in the order of `field`'s text (lines of one value keep their order).
    void sortBy(const QString& field);

private:
    mutable QHash<QString, int> index_;
};

class Report {
public:
    // Loads report/<name>.html from the program's home; a message and false when it is missing.
    bool load(const QString& name);
    bool loadFile(const QString& path);
    void setTemplateHtml(const QString& html, const QString& name = QString());
    QString name() const { return name_; }

    void clearVariables() { variables_.clear(); }
    void setVariable(const QString& name, const QString& value) { variables_.insert(name, value); }
    QString variable(const QString& name) const { return variables_.value(name); }
    bool hasVariable(const QString& name) const { return variables_.contains(name); }
    const QMap<QString, QString>& variables() const { return variables_; }

    void setLines(const Rows& rows, const QString& band = QStringLiteral("lines")) {
        datasets_.insert(band, ReportLines::of(rows));
    }
    void setLines(const ReportLines& lines, const QString& band = QStringLiteral("lines")) {
        datasets_.insert(band, lines);
    }
    void clearLines() { datasets_.clear(); }

    // The filled HTML; false with errorText() (nothing shown) when a placeholder has no value.
    bool render(QString* html) const;
    QString errorText() const { return error_; }
    // Plain text of the filled document (for checks).
    QString renderedText() const;

    // A wide document (a list) turns the page landscape, and gets smaller type when it is wider
    // than a landscape page too (report::fitToPage); off: portrait as the template is.
    void setFitWide(bool on) { fitWide_ = on; }
    bool fitWide() const { return fitWide_; }
    // A receipt: printed on a paper roll `widthMm` wide (0: on pages), on the printer named when
    // it is installed.
    void setRoll(double widthMm, const QString& printerName = QString()) {
        rollWidth_ = widthMm;
        rollPrinter_ = printerName;
    }
    double rollWidth() const { return rollWidth_; }

    // Each of these shows a message and returns false when the template cannot be filled.
    bool preview();                        // print preview dialog
    bool print(int copies = 1);            // one print dialog, then the copies
    bool printToPdf(const QString& path);  // whole file or nothing

    // What was previewed or printed while the window registry is in test mode (no dialogs).
    struct Shown {
        QString name;
        QString how;  // "preview", "print"
        int copies = 1;
        bool fitWide = false;
        QMap<QString, QString> variables;
        QString text;
        double rollWidth = 0;
    };
    static QList<Shown>& shownLog();

    // A list's template (one band of lines in a table) split into the parts a list prints page by page
    // from; false when the template is no such list (or a placeholder has no value: errorText()).
    bool listParts(report::ListParts* parts) const;

private:
    bool renderOrTell(QString* html) const;
    // The pages of a sheet: a list's broken into pages as shown, a document's laid out whole.
    std::unique_ptr<report::Pages> sheetPages(bool* ok) const;
    QString name_;
    QString templateHtml_;
    QMap<QString, QString> variables_;
    QMap<QString, ReportLines> datasets_;
    mutable QString error_;
    bool fitWide_ = false;
    double rollWidth_ = 0;
    QString rollPrinter_;
};

namespace report {
// Shared output for any HTML document (list prints use these too), on A4. With `fitWide` (a list)
// the page turns landscape when the table is wider than a portrait page, and the type gets smaller
// when it is wider than a landscape page too, so columns and headers are not broken. A preview's
// print button prints the page the preview shows.
bool previewHtml(const QString& html, const QString& title, bool fitWide = false);
bool printHtml(const QString& html, int copies, const QString& title, bool fitWide = false);
bool htmlToPdf(const QString& html, const QString& path, QString* error, bool fitWide = false);
// The type a printed page sets what its HTML gives no face (a list's cells, the page numbers): the
// face the windows' text is in (the skin's first family, `shell/skin/template.qss`) at the
// application's size, so that Chinese prints as the windows show it and a PDF embeds that face. Its
// glyphs come straight from the face's character map, unshaped, so that a PDF can give them back as text.
QFont printFont();
// What fitWide does to a page of `device`: its orientation is set, and the font to lay the
// document out with is returned (`printFont()`, smaller where the page needs it).
QFont fitToPage(const QString& html, QPagedPaintDevice* device);
// A receipt on a paper roll `widthMm` wide: one page as long as its text, in narrow margins,
// without page numbers.
bool previewRoll(const QString& html, const QString& title, double widthMm);
bool printRoll(const QString& html, int copies, const QString& title, double widthMm, const QString& printerName);
bool rollToPdf(const QString& html, const QString& path, QString* error, double widthMm);
QString htmlToText(const QString& html);
// `doc` laid out from `html` as it is printed on `device` (its pages, or a roll `rollWidthMm` wide),
// for measuring what a print shows.
void layOutAsPrinted(QTextDocument& doc, const QString& html, QPagedPaintDevice* device, bool fitWide,
                     double rollWidthMm = 0);
// `html` laid out so and painted on the device, whole (as a document prints).
void paintAsPrinted(const QString& html, QPagedPaintDevice* device, bool fitWide, double rollWidthMm = 0);
}  // namespace report

}  // namespace jxc
