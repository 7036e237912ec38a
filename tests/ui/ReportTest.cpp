#include "PdfText.h"
#include "common/TestEnv.h"
#include "ui/DigitBoxes.h"
#include "ui/DisplayFormat.h"
#include "ui/Grid.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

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

}  // namespace
