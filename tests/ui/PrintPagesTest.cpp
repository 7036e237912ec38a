// A list is printed page by page: the preview shows its first page without laying out the rest, the
// pages hold what the list laid out whole put on them, every page carries the page count, and a long
// job shows its progress and can be stopped without leaving a file.
#include "PdfText.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "ui/Grid.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreview.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

using namespace jxc;

namespace {

// A list like the goods list: codes, names (some long enough to wrap), amounts and a total row.
report::ListParts goodsList(int lines, int wrapEvery = 0, std::shared_ptr<int> asked = nullptr) {
    report::ListParts parts;
    parts.before = "<html><body><h3 align=\"center\">商品列表</h3><p>打印时间：2026-05-20 10:00:00</p>";
    parts.tableTag = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">";
    parts.headRows = "<tr><th>序号</th><th>商品编号</th><th>商品名称</th><th>单位</th><th>数量</th><th>金额</th></tr>";
    parts.lines = lines;
    parts.line = [wrapEvery, asked](int i) {
        if (asked) ++*asked;
        const QString name = wrapEvery > 0 && i % wrapEvery == wrapEvery - 1
                                 ? QString("液晶显示器 加长型号说明文字很长很长的一种商品名称 %1 & <样品>").arg(i)
                                 : QString("无线鼠标 型号%1").arg(i);
        return QString(
                   "<tr><td align=\"right\">%1</td><td>%2</td><td>%3</td><td>个</td><td align=\"right\">%4</td>"
                   "<td align=\"right\">%5</td></tr>")
            .arg(i + 1)
            .arg(10000000 + i)
            .arg(name.toHtmlEscaped())
            .arg(i % 37)
            .arg(i * 1.25, 0, 'f', 2);
    };
    parts.footRows = [lines] {
        return QString(
                   "<tr><td>合计</td><td colspan=\"3\">商品数：%1</td><td></td><td align=\"right\">123.00</td></tr>")
            .arg(lines);
    };
    parts.after = [] { return QStringLiteral("</body></html>"); };
    return parts;
}

// A PDF writer's A4 page as the PDFs are written.
struct PdfPage {
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    PdfPage() {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setPageSize(QPageSize(QPageSize::A4));
        writer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }
};

// The text of a page as its lines, without blank ones.
QStringList textLines(const QString& text) {
    QStringList lines;
    for (QString line : text.split(QRegularExpression("[\\n\\x{2029}\\x{2028}]"))) {
        line = line.trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

class PrintPagesTest : public test::WindowTest {};

// The pages of a list hold what the list laid out whole as one document (as it printed until now)
// put on them, the same lines on the same pages, with its heading on the first and its totals on the
// last; lists of one page and of several, laid out on a portrait and a landscape sheet.
TEST_F(PrintPagesTest, PagesHoldWhatTheWholeListPutOnThem) {
    struct Case {
        int lines;
        bool wide;
    };
    for (const Case& c : {Case{3, false}, Case{45, false}, Case{70, false}, Case{110, false}, Case{80, true}}) {
        SCOPED_TRACE(QString("%1 lines%2").arg(c.lines).arg(c.wide ? ", landscape" : "").toStdString());
        report::ListParts parts = goodsList(c.lines);
        if (c.wide) {
            // Wider than a portrait page: the sheet turns.
            parts.headRows.replace("<th>金额</th>",
                                   "<th>金额</th><th>备注说明一</th><th>备注说明二</th><th>备注说明三</th>");
            const auto line = parts.line;
            parts.line = [line](int i) {
                return QString(line(i)).replace("</tr>",
                                                "<td>备注文字备注文字备注文字</td><td>备注文字备注文字备注文字</td>"
                                                "<td>备注文字备注文字备注文字</td></tr>");
            };
        }
        PdfPage wholePage, listPage;
        auto whole = report::wholePages(parts.wholeHtml(), true);
        whole->layOutOn(wholePage.writer.get());
        auto list = report::listPages(parts, true);
        list->layOutOn(listPage.writer.get());
        EXPECT_EQ(listPage.writer->pageLayout().orientation(), wholePage.writer->pageLayout().orientation());
        EXPECT_EQ(listPage.writer->pageLayout().orientation() == QPageLayout::Landscape, c.wide);
        ASSERT_EQ(list->pageCount(), whole->pageCount());
        for (int p = 0; p < whole->pageCount(); ++p)
            EXPECT_EQ(textLines(list->pageText(p)), textLines(whole->pageText(p))) << "page " << p + 1;
        EXPECT_TRUE(list->pageText(0).contains("商品列表"));
        EXPECT_TRUE(list->pageText(list->pageCount() - 1).contains(QString("商品数：%1").arg(c.lines)));
    }
}

// A list's template splits into the parts it prints page by page, which put together again are the
// document the template fills: for every list layout shipped, with lines and without.
TEST_F(PrintPagesTest, EveryListLayoutSplitsIntoTheDocumentItFills) {
    const QDir shipped(QCoreApplication::applicationDirPath() + "/report");
    const QRegularExpression band(R"(<tr\b[^>]*data-band[^>]*>.*?</tr>)",
                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression name(R"(\[([A-Za-z_][A-Za-z0-9_]*)(?::[^\]\[<>]*)?\])");
    int lists = 0;
    for (const QString& file : shipped.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        QFile f(shipped.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        if (!html.contains("[printTime]")) continue;
        SCOPED_TRACE(file.toStdString());
        QStringList columns;
        for (auto b = band.globalMatch(html); b.hasNext();)
            for (auto m = name.globalMatch(b.next().captured(0)); m.hasNext();) columns << m.next().captured(1);
        // The columns the totals add up are the lines' too.
        for (auto m = name.globalMatch(QString(html).remove(band)); m.hasNext();)
            if (const QString v = m.next().captured(1); v.startsWith("sum_")) columns << v.mid(4);
        columns.removeDuplicates();
        for (int lines : {0, 7}) {
            Report r;
            r.setTemplateHtml(html, file.chopped(5));
            for (auto m = name.globalMatch(QString(html).remove(band)); m.hasNext();) {
                const QString v = m.next().captured(1);
                if (!v.startsWith("sum_") && !columns.contains(v)) r.setVariable(v, "甲<乙>");
            }
            QVector<QVector<QVariant>> values;
            for (int i = 0; i < lines; ++i) {
                QVector<QVariant> row;
                for (int c = 0; c < columns.size(); ++c)
                    row << (c % 2 ? QVariant(i * 10.5) : QVariant(QString("组%1 &").arg(i / 3)));
                values << row;
            }
            r.setLines(Rows::fromValues(columns, values));
            report::ListParts parts;
            ASSERT_TRUE(r.listParts(&parts)) << r.errorText().toStdString();
            QString rendered;
            ASSERT_TRUE(r.render(&rendered));
            EXPECT_EQ(parts.wholeHtml(), rendered);
            EXPECT_EQ(parts.lines, lines);
        }
        ++lists;
    }
    EXPECT_GE(lists, 30);
}

// The preview's first page of a list of 100,000 lines lays out and measures the lines of that page (and
// the first lines, which decide the columns), not the list; counting then goes through every line, and
// the last page ends the list with its totals.
TEST_F(PrintPagesTest, TheFirstPageOfALongListLaysOutOnlyItsOwnLines) {
    const int n = 100000;
    auto asked = std::make_shared<int>(0);
    auto pages = report::listPages(goodsList(n, 9, asked), true);
    PdfPage page;
    pages->layOutOn(page.writer.get());
    {
        QImage image(600, 850, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.scale(600.0 / page.writer->width(), 850.0 / page.writer->height());
        pages->paintPage(p, 0);
    }
    const report::ListWork first = report::listWork(*pages);
    EXPECT_GT(first.linesLaidOut, 20);
    EXPECT_LT(first.linesLaidOut, 400);
    EXPECT_LT(first.linesMeasured, 200);
    EXPECT_LT(*asked, 1000);
    EXPECT_FALSE(pages->counted());
    EXPECT_TRUE(pages->pageText(0).contains("10000000"));

    pages->countAll();
    EXPECT_TRUE(pages->counted());
    EXPECT_EQ(report::listWork(*pages).linesMeasured, n);
    const int count = pages->pagesKnown();
    EXPECT_GT(count, n / 60);
    const QString last = pages->pageText(count - 1);
    EXPECT_TRUE(last.contains(QString::number(10000000 + n - 1))) << last.toStdString();
    EXPECT_TRUE(last.contains(QString("商品数：%1").arg(n)));
    // Only the last page was laid out for it.
    EXPECT_LT(report::listWork(*pages).linesLaidOut, first.linesLaidOut + 200);
}

// Every printed page carries its number and the count of pages ("第 N 页  共 M 页"), the count is the
// PDF's, and every line is printed once, whole on one page, wrapping names and all.
TEST_F(PrintPagesTest, EveryPageCarriesItsNumberAndTheCount) {
    const int n = 230;
    auto pages = report::listPages(goodsList(n, 4), true);
    const QString pdf = home() + "/list.pdf";
    QString error;
    ASSERT_TRUE(report::pagesToPdf(*pages, pdf, &error)) << error.toStdString();
    const int count = pages->pagesKnown();
    ASSERT_GT(count, 4);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type /Page\\b")), count);
    // The PDF's text may name 页 by its radical.
    const QString text = test::pdfText(pdf).remove(QRegularExpression("\\s")).replace(QChar(0x2eda), QChar(0x9875));
    for (int p = 1; p <= count; ++p)
        EXPECT_TRUE(text.contains(QString("第%1页共%2页").arg(p).arg(count))) << "page " << p;
    EXPECT_FALSE(text.contains("…"));
    PdfPage page;  // the pages laid out again, to be read
    pages->layOutOn(page.writer.get());
    ASSERT_EQ(pages->pageCount(), count);
    QStringList codes;
    for (int p = 0; p < count; ++p)
        for (const QString& line : textLines(pages->pageText(p)))
            if (QRegularExpression("^1000\\d{4}$").match(line).hasMatch()) codes << line;
    ASSERT_EQ(codes.size(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(codes[i], QString::number(10000000 + i));
    // Each page's lines lie where the count put them (a wrapping name's line is as tall as counted),
    // and none runs past the page's room.
    const report::ListWork work = report::listWork(*pages);
    EXPECT_LT(work.misplaced, 1.0);
    EXPECT_LE(work.overrun, 0.0);
}

// A long print shows how far it is with 取消; stopped, it leaves no file (a file there before stays as
// it was). A short print shows nothing.
TEST_F(PrintPagesTest, ALongJobShowsItsProgressAndStoppedLeavesNoFile) {
    struct Seen {
        bool shown = false;
        int maximum = 0;
        QString label, button;
    };
    const auto printWhileWatching = [this](int lines, const QString& pdf, bool stop, Seen* seen) {
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [seen, stop] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (!progress || !progress->isVisible()) continue;
                seen->shown = true;
                seen->maximum = progress->maximum();
                seen->label = progress->labelText();
                for (QPushButton* b : progress->findChildren<QPushButton*>()) seen->button = b->text();
                if (stop && seen->label.contains("正在打印")) progress->cancel();
            }
        });
        watch.start();
        auto pages = report::listPages(goodsList(lines), true);
        QString error;
        const bool done = report::pagesToPdf(*pages, pdf, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return done;
    };
    const QString kept = home() + "/kept.pdf", fresh = home() + "/fresh.pdf";
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the file before");
    }
    Seen seen;
    EXPECT_FALSE(printWhileWatching(3000, kept, true, &seen));
    EXPECT_TRUE(seen.shown);
    EXPECT_GE(seen.maximum, 40);
    EXPECT_EQ(seen.button, "取消");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "the file before");
    }
    Seen again;
    EXPECT_FALSE(printWhileWatching(3000, fresh, true, &again));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_FALSE(QDir(home()).entryList({"*.jxctmp", "*fresh*"}).size() > 0);

    Seen small;
    EXPECT_TRUE(printWhileWatching(20, fresh, false, &small));
    EXPECT_FALSE(small.shown);
    EXPECT_TRUE(QFile::exists(fresh));
}

// The preview opens on the first page of a long list at once and counts the rest while it is shown;
// its tool bar reads in Chinese, and the last page is the list's end.
TEST_F(PrintPagesTest, ThePreviewShowsTheFirstPageAndCountsWhileShown) {
    const int n = 100000;
    PrintPreview preview(report::listPages(goodsList(n, 11), true), "商品列表");
    EXPECT_FALSE(preview.shownImage().isNull());
    EXPECT_LT(report::listWork(*preview.pages()).linesMeasured, 200);
    EXPECT_TRUE(preview.pageCount->text().contains("…")) << preview.pageCount->text().toStdString();
    preview.resize(1000, 720);
    preview.show();
    for (int i = 0; i < 2000 && !preview.pages()->counted(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(preview.pages()->counted());
    const int count = preview.pages()->pagesKnown();
    EXPECT_EQ(preview.pageCount->text().trimmed(), QString("/ 共 %1 页").arg(count));
    preview.actNext->trigger();
    EXPECT_EQ(preview.shownPage(), 1);
    preview.actLast->trigger();
    EXPECT_EQ(preview.shownPage(), count - 1);
    EXPECT_FALSE(preview.actNext->isEnabled());
    EXPECT_TRUE(preview.pages()->pageText(count - 1).contains(QString("商品数：%1").arg(n)));
    preview.actFirst->trigger();
    EXPECT_EQ(preview.shownPage(), 0);
    test::saveScreenshotsLightAndDark(&preview, "printpreview_list");
    preview.hide();
}

}  // namespace
