#include "PdfText.h"
#include "common/TestEnv.h"
#include "ui/Grid.h"
#include "ui/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace jxc;

namespace {

// What shops print, in the faces they print in: numbers and models after Latin letters, the
// ideographs a CJK face draws like their radicals (金 寸 页 角 黄 车 门 见 长 马 鱼 风 飞 齐 龙 言 日 月),
// the full-width forms Chinese input gives.
const QStringList kSamples = {
    QStringLiteral("单号：CJ261217010001"),
    QStringLiteral("DDR4-3200 内存条"),
    QStringLiteral("i5-12400F 处理器"),
    QStringLiteral("27寸显示器"),
    QStringLiteral("金额 数量 单价 合计"),
    QStringLiteral("Ｕ盘 ３２Ｇ 每箱１０个／箱"),
    QStringLiteral("角钢 黄色 车门 见长 马鱼 风飞 齐龙 言日月 客户 胶带"),
    QStringLiteral("1～2天 〈备注〉 2026–12–17"),
};

// The printed text as it reads in the PDF: ASCII whitespace aside (a line's end is no glyph).
QString glyphsOf(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The text poppler's pdftotext reads from the PDF, and what it says against the file on the side:
// a reader that finds the file's tables wrong says so.
QString popplerText(const QString& pdf, QString* complaints) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    *complaints = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintedTextTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The shipped templates, as the programs print them.
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/report/");
        QDir().mkpath(home() + QStringLiteral("/report"));
        for (const char* name : {"spxs", "khsk", "posxp"})
            ASSERT_TRUE(QFile::copy(shipped + name + ".html", home() + "/report/" + name + ".html")) << name;
    }
    // The PDF's text, in drawing order, is `printed` glyph for glyph; a reader of its own finds the
    // samples there whole and the file sound.
    static void expectCarries(const QString& pdf, const QString& printed) {
        static const QRegularExpression pageNumber(QStringLiteral("第\\d+页共\\d+页"));
        const QString text = test::pdfText(pdf);
        EXPECT_EQ(glyphsOf(text).remove(pageNumber), glyphsOf(printed));
        EXPECT_FALSE(text.contains('\t')) << "a space prints, not a tab";
        QString complaints;
        const QString poppler = glyphsOf(popplerText(pdf, &complaints));
        EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
        // Words, not whole samples: it reads a table's wrapped cells side by side.
        for (const QString& s : kSamples) {
            for (const QString& word : s.split(' ')) {
                if (printed.contains(word)) {
                    EXPECT_TRUE(poppler.contains(word)) << word.toStdString() << " in " << poppler.toStdString();
                }
            }
        }
    }
    // Every placeholder of the template `name` gets a sample (a number where it has a format), and
    // its lines two rows of samples.
    void fillWithSamples(Report& r, const QString& name) {
        QFile f(home() + "/report/" + name + ".html");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        static const QRegularExpression placeholder(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)(:[^\\]\\[<>]*)?\\]"));
        static const QRegularExpression band(QStringLiteral("<tr[^>]*data-band[^>]*>.*?</tr>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        QStringList columns;
        for (auto b = band.globalMatch(html); b.hasNext();)
            for (auto p = placeholder.globalMatch(b.next().captured(0)); p.hasNext();) {
                const auto m = p.next();
                if (!columns.contains(m.captured(1))) columns << m.captured(1);
            }
        int next = 0;
        for (auto p = placeholder.globalMatch(html); p.hasNext();) {
            const auto m = p.next();
            if (!columns.contains(m.captured(1)))
                r.setVariable(m.captured(1),
                              m.capturedLength(2) > 0 ? QStringLiteral("1234.5") : kSamples[next++ % kSamples.size()]);
        }
        QStringList fields;
        for (int c = 0; c < columns.size(); ++c) fields << QStringLiteral("? as ") + columns[c];
        QStringList rows;
        QVariantList values;
        for (int line = 0; line < 2; ++line) {
            rows << QStringLiteral("select ") + fields.join(',');
            for (int c = 0; c < columns.size(); ++c)
                values << (columns[c].startsWith("g_") || columns[c].endsWith("name")
                               ? QVariant(kSamples[(line * 3 + c) % kSamples.size()])
                               : QVariant(12.5 * (c + 1)));
        }
        if (!columns.isEmpty()) r.setLines(openSelect(rows.join(QStringLiteral(" union all ")), values));
    }
};

// The text a PDF carries is the text printed, character for character, for a document, a voucher,
// a till receipt and a list: the digits after Latin letters, the ideographs a face shares with
// their radicals, the full-width forms and the spaces (no tab where a space prints).
TEST_F(PrintedTextTest, APdfCarriesTheTextPrinted) {
    struct Case {
        const char* name;
        double rollWidth;
    };
    for (const Case c : {Case{"spxs", 0}, Case{"khsk", 0}, Case{"posxp", 58}}) {
        SCOPED_TRACE(c.name);
        Report r;
        ASSERT_TRUE(r.load(c.name));
        fillWithSamples(r, c.name);
        if (c.rollWidth > 0) r.setRoll(c.rollWidth, QString());
        const QString printed = r.renderedText();
        ASSERT_FALSE(printed.isEmpty()) << r.errorText().toStdString();
        for (const QString& s : kSamples) EXPECT_TRUE(printed.contains(s)) << s.toStdString();
        const QString pdf = home() + "/" + c.name + ".pdf";
        ASSERT_TRUE(r.printToPdf(pdf));
        expectCarries(pdf, printed);
    }

    Grid list;
    list.setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gg_name", "规格"}});
    list.setRows(
        openSelect("select 'CJ261217010001' as g_sn, ? as g_name, ? as gg_name union all "
                   "select '10000002', ?, ?",
                   {kSamples[1], kSamples[2], kSamples[3], kSamples[6]}));
    const QString title = QStringLiteral("商品信息 DDR4 AM5 i5-12400F");
    const QString pdf = home() + "/list.pdf";
    ASSERT_TRUE(list.printListToPdf(title, pdf));
    expectCarries(pdf, report::htmlToText(list.listHtml(title)));
}

}  // namespace
