#include "PdfText.h"
#include "common/TestEnv.h"
#include "ui/DigitBoxes.h"
#include "ui/DisplayFormat.h"
#include "ui/Grid.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreview.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

using namespace jxc;

namespace {

const char* kTemplate = R"(<html><head><meta data-var="title" content="商品报损单"></head><body>
<h2>[comName] [title]</h2>
<p>单据号：[djh] 日期：[jhDate]</p>
<table border="1">
<tr><th>序号</th><th>商品名称</th><th>数量</th><th>金额</th></tr>
<tr data-band="lines"><td>[#]</td><td>[g_name]</td><td>[sl]</td><td>[zje:0.00]</td></tr>
</table>
<p>合计：[yf:#,##0.00] 备注：[Note]</p>
</body></html>)";

class ReportTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Report::shownLog().clear();
        QDir().mkpath(home() + "/report");
        QFile f(home() + "/report/bsby.html");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
        f.close();
        execSQL("create table t_lines (id integer primary key, g_name text, sl numeric, zje numeric)");
        execSQL("insert into t_lines (g_name,sl,zje) values ('无线鼠标',2,71.5),('内存条DDR4',1,1234)");
    }
    void setHeader(Report& r) {
        r.setVariable("comName", "华强电脑");
        r.setVariable("djh", "BS241231010001");
        r.setVariable("jhDate", "2024-12-31");
        r.setVariable("yf", "1305.5");
        r.setVariable("Note", "<b>不是标记</b>");
        r.setLines(openSelect("select * from t_lines order by id"));
    }
};

TEST_F(ReportTest, PdfContainsVariablesAndOneRowPerLine) {
    Report r;
    ASSERT_TRUE(r.load("bsby"));
    setHeader(r);
    const QString pdf = home() + "/bs.pdf";
    ASSERT_TRUE(r.printToPdf(pdf));
    const QString text = test::pdfText(pdf).remove(' ');
    for (const QString s : {"华强电脑", "商品报损单", "BS241231010001", "2024-12-31", "无线鼠标", "71.50", "内存条DDR4",
                            "1234.00", "1,305.50"})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(messages->messages().isEmpty());

    // The rendered text keeps line order and numbers the lines.
    const QString plain = r.renderedText();
    EXPECT_LT(plain.indexOf("无线鼠标"), plain.indexOf("内存条DDR4"));
    EXPECT_TRUE(plain.contains("1\n无线鼠标") || plain.contains("1\t无线鼠标")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("<b>不是标记</b>"));  // values are text, never markup
}

TEST_F(ReportTest, TemplateVariablesStayUnlessCleared) {
    Report r;
    ASSERT_TRUE(r.load("bsby"));
    EXPECT_EQ(r.variable("title"), "商品报损单");
    r.setVariable("title", "商品报溢单");  // the window's value wins
    setHeader(r);
    EXPECT_TRUE(r.renderedText().contains("商品报溢单"));

    r.clearVariables();
    setHeader(r);
    QString html;
    EXPECT_FALSE(r.render(&html));
    EXPECT_TRUE(r.errorText().contains("[title]"));
}

TEST_F(ReportTest, UnknownVariableStopsWithMessageAndWritesNothing) {
    Report r;
    ASSERT_TRUE(r.load("bsby"));
    setHeader(r);
    r.setTemplateHtml(QString(kTemplate).replace("[Note]", "[noSuchVar]"), "bsby");
    const QString pdf = home() + "/bad.pdf";
    EXPECT_FALSE(r.printToPdf(pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->lastText().contains("noSuchVar"));
    EXPECT_TRUE(messages->lastText().contains("bsby"));

    // A band field that is neither a column nor a variable is named too.
    messages->clear();
    r.setTemplateHtml(QString(kTemplate).replace("[sl]", "[g_sl]"), "bsby");
    EXPECT_FALSE(r.preview());
    EXPECT_TRUE(messages->lastText().contains("g_sl"));
    EXPECT_TRUE(Report::shownLog().isEmpty());
}

TEST_F(ReportTest, MissingTemplateTellsWhichFile) {
    Report r;
    EXPECT_FALSE(r.load("nosuch"));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->lastText().contains("nosuch.html"));
    EXPECT_FALSE(r.preview());  // nothing loaded: a message, no dialog
    EXPECT_EQ(messages->messages().size(), 2);
}

TEST_F(ReportTest, BandWithoutLinesAndPdfToUnwritablePlace) {
    Report r;
    ASSERT_TRUE(r.load("bsby"));
    setHeader(r);
    r.clearLines();
    const QString text = r.renderedText();
    EXPECT_FALSE(text.contains("无线鼠标"));
    EXPECT_TRUE(text.contains("序号"));

    EXPECT_FALSE(r.printToPdf(home() + "/no/folder/x.pdf"));
    EXPECT_TRUE(messages->lastText().contains("无法写入文件"));
}

TEST_F(ReportTest, PreviewAndPrintInTestModeAreRecorded) {
    Report r;
    ASSERT_TRUE(r.load("bsby"));
    setHeader(r);
    setDigitBoxes(r, 0.5);
    ASSERT_TRUE(r.preview());
    ASSERT_TRUE(r.print(3));
    ASSERT_EQ(Report::shownLog().size(), 2);
    EXPECT_EQ(Report::shownLog()[0].how, "preview");
    EXPECT_EQ(Report::shownLog()[1].copies, 3);
    EXPECT_EQ(Report::shownLog()[1].variables.value("jiao"), "5");
    EXPECT_TRUE(Report::shownLog()[1].text.contains("内存条DDR4"));
}

// Every list layout (a template that prints its print time) prints an empty list: a preview with its
// sums at 0, never a refusal for a sum of a column the empty list does not have. The list is a grid
// that was never filled, as a window's list is before its first search finds anything.
TEST_F(ReportTest, EveryListLayoutPrintsAnEmptyList) {
    const QDir shipped(QCoreApplication::applicationDirPath() + "/report");
    const QRegularExpression band(R"(<tr\b[^>]*data-band[^>]*>.*?</tr>)", QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression name(R"(\[([A-Za-z_][A-Za-z0-9_]*)(?::([^\]\[<>]*))?\])");
    Grid empty;
    int lists = 0;
    for (const QString& file : shipped.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        QFile f(shipped.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        if (!html.contains("[printTime]")) continue;
        ++lists;
        ASSERT_TRUE(QFile::copy(shipped.filePath(file), home() + "/report/" + file));
        const QString layout = file.chopped(5);
        SCOPED_TRACE(layout.toStdString());
        // The window's own variables (title, period, totals it shows) are given; sums come from the lines.
        QMap<QString, QString> variables;
        QStringList zeros;
        for (auto it = name.globalMatch(QString(html).remove(band)); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1).startsWith("sum_"))
                zeros << (m.captured(2).isEmpty() ? "0" : formatFloat(0, m.captured(2)));
            else if (m.captured(1) != "printTime")
                variables.insert(m.captured(1), "甲");
        }
        Report::shownLog().clear();
        messages->clear();
        EXPECT_TRUE(previewListReport(layout, &empty, variables));
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
        ASSERT_EQ(Report::shownLog().size(), 1);
        EXPECT_EQ(Report::shownLog()[0].how, "preview");
        for (const QString& zero : zeros)
            EXPECT_TRUE(Report::shownLog()[0].text.contains(zero)) << zero.toStdString();
    }
    EXPECT_GE(lists, 30);
}

// The action of the preview's tool bar with Qt's own text `source` (as Qt translates it).
QAction* previewAction(QPrintPreviewDialog* preview, const char* source) {
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", source);
    for (QAction* a : preview->findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

// The preview shown: a roll's (Qt's dialog with its tools narrowed) or a sheet's (our own).
struct ShownPreview {
    QPrintPreviewDialog* roll = nullptr;
    PrintPreview* sheet = nullptr;
    QAction* print() const { return sheet ? sheet->actPrint : previewAction(roll, "Print"); }
    QAction* pageSetup() const { return sheet ? sheet->actSetup : previewAction(roll, "Page setup"); }
    QPrinter* printer() const { return sheet ? sheet->printer() : roll->printer(); }
};

// Shows `report`'s preview as the program does, lets `first` work in it, and presses its print
// button; in the print dialog that opens, chooses Qt's "Print to File (PDF)" into `pdf` and prints.
// False when a dialog was not where it should be.
bool printFromPreview(Report& report, const QString& pdf,
                      const std::function<void(const ShownPreview&)>& first = nullptr) {
    WindowRegistry::setTestMode(false);  // the real dialogs
    const auto testModeAgain = qScopeGuard([] { WindowRegistry::setTestMode(true); });
    bool pressed = false, printed = false;
    // Whatever goes wrong, no dialog is left waiting.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
    });
    watchdog.start(20000);
    // A list's preview shows once its pages are laid out aside: the first preview that shows.
    QTimer shows;
    QObject::connect(&shows, &QTimer::timeout, [&] {
        ShownPreview preview{qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()),
                             qobject_cast<PrintPreview*>(QApplication::activeModalWidget())};
        QAction* print = preview.roll || preview.sheet ? preview.print() : nullptr;
        if (!print) return;
        shows.stop();
        if (first) first(preview);
        pressed = true;
        // The print dialog runs inside the press.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            auto* printers = dialog ? dialog->findChild<QComboBox*>("printers") : nullptr;
            auto* file = dialog ? dialog->findChild<QLineEdit*>("filename") : nullptr;
            if (!printers || !file) return;
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(pdf);
            printed = true;
            dialog->accept();
        });
        print->trigger();
    });
    shows.start(1);
    report.preview();
    return pressed && printed && QFile::exists(pdf);
}

// The size of each page of a PDF, in points.
QList<QSizeF> pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString pdf = QString::fromLatin1(f.readAll());
    QList<QSizeF> pages;
    static const QRegularExpression box(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
    for (auto it = box.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        pages << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return pages;
}

QString shippedTemplate(const QString& name) {
    QFile f(QCoreApplication::applicationDirPath() + "/report/" + name + ".html");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The print button of a preview prints the page the preview shows: a slip its roll, a document its
// A4 sheet, a wide list its A4 sheet turned landscape, a page set up in the preview that page; never
// the US Letter page Qt's print dialog falls back to for a size it does not list.
TEST_F(ReportTest, PrintingFromThePreviewKeepsThePreviewedPage) {
    const double mm = 72 / 25.4;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    QString wide = "<table><tr>";
    for (int i = 0; i < 14; ++i) wide += QString("<td>第%1列的很长很长的标题</td>").arg(i);
    wide += "</tr></table>";
    const auto slip = [](Report& r) {
        QString html = shippedTemplate("posjbxp");
        static const QRegularExpression var(R"(\[(\w+)\])");
        for (auto it = var.globalMatch(html); it.hasNext();) r.setVariable(it.next().captured(1), "12.00");
        r.setTemplateHtml(html, "posjbxp");
        r.setRoll(58);
    };
    const auto document = [this](Report& r) {
        ASSERT_TRUE(r.load("bsby"));
        setHeader(r);
    };
    // Runs in the page setup dialog the preview's 页面设置 opens.
    const auto inPageSetup = [](const ShownPreview& preview, const std::function<void(QDialog*)>& work) {
        QTimer::singleShot(0, [work] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) work(d);
        });
        preview.pageSetup()->trigger();
    };
    dialogs.reset();  // the real print dialog, in which the test chooses a PDF file
    QSizeF setUp;  // the page the preview shows after its page setup
    struct Case {
        const char* what;
        std::function<void(Report&)> fill;
        std::function<void(const ShownPreview&)> first;
        std::function<QSizeF()> page;  // an empty height: a roll, as long as its text
        const char* shows;
    };
    const QList<Case> cases{
        {"hand-over slip on the roll", slip,
         [](const ShownPreview& preview) {
             // A roll is one page, with none to set up, turn or go through.
             ASSERT_NE(preview.roll, nullptr);
             for (const char* tool : {"Page setup", "Portrait", "Landscape", "First page", "Previous page", "Next page",
                                      "Last page", "Show single page", "Show facing pages", "Show overview of all pages"})
                 EXPECT_FALSE(previewAction(preview.roll, tool)->isVisible()) << tool;
         },
         [&] { return QSizeF(58 * mm, 0); }, "交班小票"},
        {"document on A4", document,
         [&](const ShownPreview& preview) {
             ASSERT_NE(preview.sheet, nullptr) << "a sheet's preview is our own";
             inPageSetup(preview, [](QDialog* setup) {
                 auto* size = setup->findChild<QComboBox*>("pageSizeCombo");
                 ASSERT_NE(size, nullptr);
                 EXPECT_EQ(size->currentText(), QPageSize(QPageSize::A4).name());
                 setup->reject();
             });
         },
         [&] { return a4; }, "商品报损单"},
        {"wide list on A4 landscape",
         [&wide](Report& r) {
             r.setTemplateHtml(wide, "list");
             r.setFitWide(true);
         },
         [](const ShownPreview& preview) {
             // A sheet's preview has its page setup, page arrows and zoom, with their names in Chinese.
             ASSERT_NE(preview.sheet, nullptr);
             for (QAction* tool : {preview.sheet->actPrint, preview.sheet->actSetup, preview.sheet->actFirst,
                                   preview.sheet->actNext, preview.sheet->actZoomIn, preview.sheet->actExit}) {
                 EXPECT_TRUE(tool->isVisible()) << tool->text().toStdString();
                 EXPECT_FALSE(tool->text().contains(QRegularExpression("[A-Za-z]"))) << tool->text().toStdString();
             }
         },
         [&] { return a4.transposed(); }, "第13列"},
        {"a page of its own set up in the preview", document,
         [&](const ShownPreview& preview) {
             inPageSetup(preview, [](QDialog* setup) {
                 auto* size = setup->findChild<QComboBox*>("pageSizeCombo");
                 auto* width = setup->findChild<QDoubleSpinBox*>("pageWidth");
                 auto* height = setup->findChild<QDoubleSpinBox*>("pageHeight");
                 ASSERT_TRUE(size && width && height);
                 size->setCurrentIndex(size->findText(QCoreApplication::translate("QPageSetupWidget", "Custom")));
                 width->setValue(150);
                 height->setValue(200);
                 setup->accept();
             });
             setUp = preview.printer()->pageLayout().fullRect(QPageLayout::Point).size();
             EXPECT_NEAR(setUp.width() / setUp.height(), 150.0 / 200.0, 0.01) << "the preview shows the page set up";
         },
         [&] { return setUp; }, "BS241231010001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        c.fill(r);
        const QString pdf = home() + "/printed.pdf";
        QFile::remove(pdf);
        ASSERT_TRUE(printFromPreview(r, pdf, c.first));
        const QList<QSizeF> pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1);
        const QSizeF page = c.page();
        EXPECT_NEAR(pages[0].width(), page.width(), 1.0);
        if (page.height() > 0)
            EXPECT_NEAR(pages[0].height(), page.height(), 1.0);
        else
            EXPECT_GT(pages[0].height(), pages[0].width()) << "the slip runs down the roll";
        EXPECT_TRUE(test::pdfText(pdf).remove(' ').contains(c.shows));
    }
    EXPECT_TRUE(messages->messages().isEmpty());
}

// A wide print turns landscape (and its type smaller) only when its table is wider than a portrait page:
// columns sharing the width in percents measure as wide as their text, so the shop's one-page summary
// (营业(综合)分析) prints on one portrait page in its own type, and a wide table so shared still turns.
TEST_F(ReportTest, ColumnsSharedInPercentsTurnThePageOnlyWhenTheirTextIsWide) {
    const auto table = [](int columns, const QString& cell) {
        QString html = R"(<table border="1" width="100%"><tr>)";
        for (int i = 0; i < columns; ++i)
            html += QString(R"(<td width="%1%" class="n">%2%3</td>)").arg(100 / columns).arg(cell).arg(i);
        return html + "</tr></table>";
    };
    const struct {
        const char* what;
        QString html;
        QPageLayout::Orientation orientation;
        bool smallerType;
    } cases[] = {
        {"six short columns", table(6, "采购单数："), QPageLayout::Portrait, false},
        {"fourteen long columns", table(14, "第一列的很长很长的标题"), QPageLayout::Landscape, true},
    };
    const double type = QGuiApplication::font().pointSizeF();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        const QFont font = report::fitToPage(c.html, &printer);
        EXPECT_EQ(printer.pageLayout().orientation(), c.orientation);
        EXPECT_EQ(font.pointSizeF() < type, c.smallerType);
    }

    QString summary = shippedTemplate("tjyyfx");
    ASSERT_FALSE(summary.isEmpty());
    Report r;
    static const QRegularExpression var(R"(\[(\w+)\])");
    for (auto it = var.globalMatch(summary); it.hasNext();) r.setVariable(it.next().captured(1), "98765.43元");
    r.setTemplateHtml(summary, "tjyyfx");
    r.setFitWide(true);
    const QString pdf = home() + "/summary.pdf";
    ASSERT_TRUE(r.printToPdf(pdf));
    const QList<QSizeF> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_LT(pages[0].width(), pages[0].height());
}

// A list printed from its preview is the pages the preview counted, each numbered with their count,
// the lines of its band over them in order and its total under the last.
TEST_F(ReportTest, AListPrintedFromItsPreviewIsThePagesItShowed) {
    dialogs.reset();  // the real print dialog, in which the test chooses a PDF file
    Report r;
    r.setTemplateHtml(R"(<html><body><h3>商品清单</h3><table border="1" cellspacing="0" cellpadding="2" width="100%">
<tr><th>序号</th><th>商品名称</th><th>数量</th><th>金额</th></tr>
<tr data-band="lines"><td>[#]</td><td>[g_name]</td><td>[sl]</td><td>[zje:0.00]</td></tr>
<tr><td>合计</td><td></td><td></td><td>[sum_zje:0.00]</td></tr></table></body></html>)",
                      "list");
    r.setFitWide(true);
    QVector<QVector<QVariant>> lines;
    for (int i = 0; i < 130; ++i) lines << QVector<QVariant>{QString("无线鼠标%1").arg(i), 1, 2.5};
    r.setLines(Rows::fromValues({"g_name", "sl", "zje"}, lines));
    int shown = 0;
    bool list = false;
    const QString pdf = home() + "/list.pdf";
    ASSERT_TRUE(printFromPreview(r, pdf, [&](const ShownPreview& preview) {
        ASSERT_NE(preview.sheet, nullptr);
        shown = preview.sheet->pages()->pageCount();
        list = report::listWork(*preview.sheet->pages()).linesLaidOut > 0;
    }));
    EXPECT_TRUE(list);
    ASSERT_GE(shown, 3);
    EXPECT_EQ(pdfPages(pdf).size(), shown);
    const QString text = test::pdfText(pdf).remove(QRegularExpression("\\s"));
    for (int p = 1; p <= shown; ++p) EXPECT_TRUE(text.contains(QString("第%1页共%2页").arg(p).arg(shown))) << p;
    EXPECT_LT(text.indexOf("无线鼠标0"), text.indexOf("无线鼠标129"));
    EXPECT_TRUE(text.contains("325.00"));
}

}  // namespace

// A list's [sum_x] adds up the rows the list shows: every row as read (the sum kept as they were read),
// the rows a quick filter leaves, a row changed in place; in the whole print and in a list's parts alike.
TEST_F(ReportTest, AListsSumsAddUpTheRowsItShows) {
    Grid grid;
    grid.setColumns({{"g_sn", "商品编号"}, {"je", "金额", GridColumn::Money}});
    grid.model()->setFilterFields({"g_sn"});
    grid.setRows(
        openSelect("select '1001' as g_sn, 1.5 as je union all select '1002', 2.25 "
                   "union all select '1003', 10 union all select '2002', null"));
    struct Case {
        const char* what;
        std::function<void()> change;
        QString sum;
    };
    const Case cases[] = {
        {"every row as read", [] {}, "13.75"},
        {"a quick filter", [&] { grid.setQuickFilter("002"); }, "2.25"},
        {"a row changed in place",
         [&] {
             grid.setQuickFilter(QString());
             grid.model()->updateRow(2, openSelect("select 20.5 as je"));
         },
         "24.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Report report;
        report.setTemplateHtml(
            "<html><body><p>合计 [sum_je]</p><table><tr data-band=\"lines\"><td>[g_sn]</td><td>[je]</td></tr>"
            "</table></body></html>");
        report.setLines(grid.shownLines());
        EXPECT_TRUE(report.renderedText().contains("合计 " + c.sum)) << report.renderedText().toStdString();
        report::ListParts parts;
        ASSERT_TRUE(report.listParts(&parts));
        EXPECT_TRUE(parts.before.contains("合计 " + c.sum)) << parts.before.toStdString();
    }
}
