// A list is printed page by page: the preview shows its first page without laying out the rest, the
// pages hold what the list laid out whole put on them, every page carries the page count, and a long
// job shows its progress and can be stopped without leaving a file.
#include "PdfText.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/JobAside.h"
#include "shell/Skin.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreview.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <limits>
#include <mutex>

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

// The runs of rows between `from` and `to` of `image` that hold ink, as [first, last] pairs.
QVector<QPair<int, int>> inkRuns(const QImage& image, int from, int to) {
    QVector<QPair<int, int>> runs;
    bool inRun = false;
    for (int y = std::max(0, from); y < std::min(image.height(), to); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 160;
        if (ink && !inRun) runs.append({y, y});
        if (ink) runs.last().second = y;
        inRun = ink;
    }
    return runs;
}

// The height of the page number's type against the body's, on a painted page: a paragraph of the
// list's type at the page's top, the number alone in the page's bottom fifth.
double numberToBodyHeight(const QImage& page) {
    const auto top = inkRuns(page, 0, page.height() / 2);
    const auto bottom = inkRuns(page, page.height() * 4 / 5, page.height());
    if (top.isEmpty() || bottom.size() != 1) return 0;
    return double(bottom[0].second - bottom[0].first + 1) / (top[0].second - top[0].first + 1);
}

// Watches the progress boxes shown while a job runs: the most it showed, its end, its 取消; `act`
// may press on it.
struct ProgressWatch {
    bool shown = false;
    int maximum = 0, value = -1;
    QString button;
    std::function<void(QProgressDialog*)> act;
    QTimer timer;
    ProgressWatch() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (!progress || !progress->isVisible()) continue;
                if (!shown) {
                    // Every value from here on, the last one set right before the box closes too,
                    // which a look every few ms may miss.
                    if (auto* bar = progress->findChild<QProgressBar*>())
                        QObject::connect(bar, &QProgressBar::valueChanged, &timer,
                                         [this](int v) { value = std::max(value, v); });
                }
                shown = true;
                maximum = progress->maximum();
                value = std::max(value, progress->value());
                for (QPushButton* b : progress->findChildren<QPushButton*>()) button = b->text();
                if (act) act(progress);
            }
        });
        timer.start();
    }
};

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
    const QString text = test::pdfText(pdf).remove(QRegularExpression("\\s"));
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

// The faces a PDF embeds, by their base names (the subset's tag left out).
QStringList pdfFaces(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList faces;
    auto it =
        QRegularExpression("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/>]+)").globalMatch(QString::fromLatin1(f.readAll()));
    while (it.hasNext()) faces << it.next().captured(1);
    faces.removeDuplicates();
    return faces;
}

// Text a page gives no face of its own (a list's cells and totals, every page's number, a receipt's
// lines) prints in the windows' face, which the PDF embeds, whether the list fits a portrait page or
// turns landscape with smaller type: no Latin default beside it.
TEST_F(PrintPagesTest, TextWithoutAFaceOfItsOwnPrintsInTheWindowsFace) {
    const QString body = "<p>商品列表 Goods 123.45</p>";
    struct Case {
        const char* name;
        std::function<bool(const QString&, QString*)> write;
    };
    const Case cases[] = {
        {"list",
         [](const QString& path, QString* e) {
             const auto pages = report::listPages(goodsList(30), true);
             return report::pagesToPdf(*pages, path, e);
         }},
        {"wide list",
         [](const QString& path, QString* e) {
             report::ListParts parts = goodsList(30);
             parts.headRows.replace("<th>金额</th>", QString("<th>%1</th>").arg(QString("很长的列标题").repeated(12)));
             return report::pagesToPdf(*report::listPages(parts, true), path, e);
         }},
        {"document", [&](const QString& path, QString* e) { return report::htmlToPdf(body, path, e); }},
        {"roll", [&](const QString& path, QString* e) { return report::rollToPdf(body, path, e, 58); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = home() + "/" + c.name + ".pdf";
        QString error;
        ASSERT_TRUE(c.write(pdf, &error)) << error.toStdString();
        const QStringList faces = pdfFaces(pdf);
        ASSERT_FALSE(faces.isEmpty());
        // Not the Japanese face fontconfig falls back on for Han characters either.
        for (const QString& face : faces) EXPECT_TRUE(face.startsWith("NotoSansCJKsc-")) << face.toStdString();
    }
}

// 取消 on the preview's layout bar stops it wherever the click falls: also when the layout ends between
// the click and the bar's next turn (a short layout on a busy machine), no preview follows.
TEST_F(PrintPagesTest, APreviewStoppedAsItsLayoutEndsStaysStopped) {
    // A layout aside that tells when it is done, so the click can wait for its end.
    struct Told : report::Pages {
        std::mutex mutex;
        std::condition_variable changed;
        bool laidOut = false, gone = false;
        void layOutOn(QPagedPaintDevice*) override {}
        int pagesKnown() const override { return 1; }
        bool counted() const override { return true; }
        bool countFor(int) override { return true; }
        void paintPage(QPainter&, int) override {}
        QString pageText(int) override { return {}; }
        bool laysOutAside() const override { return true; }
        void layOutFirstPage(QPagedPaintDevice*, const std::atomic<bool>&) override {
            std::lock_guard<std::mutex> lock(mutex);
            laidOut = true;
            changed.notify_all();
        }
        void deviceGone() override {
            gone = true;
            Pages::deviceGone();
        }
    };
    JobProgress::showAtOnceForTests(true);
    const auto back = qScopeGuard([] {
        Db::holdJobsAside(false);
        JobProgress::showAtOnceForTests(false);
    });
    // The click at the bar's first, second or third look: in the bar's own turn or after it.
    for (int look = 1; look <= 3; ++look) {
        SCOPED_TRACE(look);
        Told pages;
        QPdfWriter device(home() + "/unused.pdf");
        Db::holdJobsAside(true);  // the layout waits for the bar
        QTimer stopper;
        int looks = 0;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(top); box && box->isVisible() && ++looks == look) {
                    stopper.stop();
                    box->cancel();
                    Db::holdJobsAside(false);
                    std::unique_lock<std::mutex> lock(pages.mutex);
                    pages.changed.wait(lock, [&] { return pages.laidOut; });
                }
        });
        stopper.start(0);
        EXPECT_FALSE(report::layOutAside(pages, &device, nullptr));
        EXPECT_EQ(looks, look);
        EXPECT_TRUE(pages.gone);
    }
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
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(printWhileWatching(20, fresh, false, &small));
    // A print done before a bar is due shows none (a machine too busy to be done by then may show it).
    if (took.elapsed() < JobProgress::kShowAfterMs) {
        EXPECT_FALSE(small.shown);
    }
    EXPECT_TRUE(QFile::exists(fresh));
}

// A list laid out aside as 打印 opens its preview, from the lines read before, prints the pages a layout
// where it is asked gives: the first page from the first lines alone (its own document laid out there
// too, on a thread that has ended when it is painted), the same count, each page's text and placing,
// and each page painted pixel for pixel as that one's, at the preview's scale and a printer's, in the
// default and the dark skin; the later lines are read from the list as it counts.
TEST_F(PrintPagesTest, AListLaidOutAsideGivesThePagesOfOneLaidOutHere) {
    const auto lookAfter = qScopeGuard([sheet = qApp->styleSheet(), skin = currentSkin()] {
        ChangeSkin(skin);
        qApp->setStyleSheet(sheet);
    });
    for (const QString& skin : {kDefaultSkin, QStringLiteral("Black")}) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        const int n = 1500;
        PrintPreview here(report::listPages(goodsList(n, 7), true), "商品列表");
        auto asked = std::make_shared<int>(0);
        PrintPreview aside(report::listPages(goodsList(n, 7, asked), true), "商品列表", nullptr, false);
        ASSERT_TRUE(aside.layOutAside());
        EXPECT_LT(*asked, n) << "the first page is laid out from the first lines alone";
        aside.resize(1000, 720);
        aside.show();
        EXPECT_FALSE(aside.shownImage().isNull());
        EXPECT_EQ(report::listWork(*aside.pages()).pagesLaidOut, 1);
        EXPECT_EQ(report::listWork(*aside.pages()).pagesLaidOutAside, 1) << "page 1 shows as laid out aside";
        const int count = here.pages()->pageCount();
        ASSERT_EQ(aside.pages()->pageCount(), count);
        for (int page : {0, 1, count - 1}) {
            SCOPED_TRACE(page + 1);
            EXPECT_EQ(aside.pages()->pageText(page), here.pages()->pageText(page));
            for (double scale : {0.08, 0.25}) {
                if (page > 0 && scale > 0.1) continue;  // laid out here in both
                EXPECT_EQ(test::differingPixels(test::paintedPage(*aside.pages(), page, scale),
                                                test::paintedPage(*here.pages(), page, scale)),
                          0)
                    << "at " << scale << " of the printer's resolution";
            }
        }
        EXPECT_EQ(report::listWork(*aside.pages()).misplaced, report::listWork(*here.pages()).misplaced);
        EXPECT_EQ(report::listWork(*aside.pages()).overrun, report::listWork(*here.pages()).overrun);
        aside.hide();
    }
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

// The codes printed on each page of `pages`, counted.
QList<QStringList> codesByPage(report::Pages& pages) {
    QList<QStringList> byPage;
    for (int p = 0; p < pages.pageCount(); ++p) {
        QStringList codes;
        for (const QString& line : textLines(pages.pageText(p)))
            if (QRegularExpression("^1000\\d{4}$").match(line).hasMatch()) codes << line;
        byPage << codes;
    }
    return byPage;
}

// The pages counted in turns (the shortest, a line each and the totals in a turn of their own; while the
// preview shows them; by 最后一页) are those of a count in one go, page for page: lists of one page,
// ending a line before the page's end, on it and after it (the totals then on a page of their own), a
// line landing on the second page's break, and several pages.
TEST_F(PrintPagesTest, PagesCountedInTurnsAreThoseOfACountInOneGo) {
    // Each on the page a preview lays out on.
    const auto list = [](int n) {
        return std::make_unique<PrintPreview>(report::listPages(goodsList(n, 5), true), "商品列表");
    };
    auto sizing = list(300);
    const QList<QStringList> sized = codesByPage(*sizing->pages());
    ASSERT_GE(sized.size(), 3);
    const int first = int(sized[0].size()), second = int(sized[1].size());
    ASSERT_GT(first, 10);
    for (const int n : {1, first - 1, first, first + 1, first + second, first + second + 1, 3 * first + 7}) {
        SCOPED_TRACE(QString("%1 lines").arg(n).toStdString());
        auto oneGoPreview = list(n);
        report::Pages* oneGo = oneGoPreview->pages();
        ASSERT_TRUE(oneGo->countFor(std::numeric_limits<int>::max()));
        const int count = oneGo->pagesKnown();
        const QList<QStringList> expected = codesByPage(*oneGo);
        QStringList all;
        for (const QStringList& page : expected) all += page;
        ASSERT_EQ(all.size(), n);
        EXPECT_TRUE(oneGo->pageText(count - 1).contains(QString("商品数：%1").arg(n)));

        auto slicedPreview = list(n);
        report::Pages* sliced = slicedPreview->pages();
        while (!sliced->countFor(0)) {
        }
        ASSERT_EQ(sliced->pagesKnown(), count);
        EXPECT_EQ(codesByPage(*sliced), expected);
        for (int p = 0; p < count; ++p) EXPECT_EQ(sliced->pageText(p), oneGo->pageText(p)) << "page " << p + 1;

        PrintPreview shown(report::listPages(goodsList(n, 5), true), "商品列表");
        shown.show();
        for (int i = 0; i < 2000 && !shown.pages()->counted(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(shown.pages()->counted());
        EXPECT_EQ(shown.pageCount->text().trimmed(), QString("/ 共 %1 页").arg(count));
        shown.hide();

        PrintPreview last(report::listPages(goodsList(n, 5), true), "商品列表");
        last.show();
        last.actLast->trigger();
        EXPECT_EQ(last.shownPage(), count - 1);
        EXPECT_EQ(last.pageBox->value(), count);
        EXPECT_EQ(last.pages()->pageText(count - 1), oneGo->pageText(count - 1));
        last.hide();
    }
}

// A page shown while the count goes on stays laid out once the count ends: only its number changes.
TEST_F(PrintPagesTest, ThePageShownIsNotLaidOutAgainWhenTheCountEnds) {
    const int n = 3000;
    PrintPreview preview(report::listPages(goodsList(n, 7), true), "商品列表");
    preview.resize(1000, 720);
    preview.show();
    const int laidOut = report::listWork(*preview.pages()).linesLaidOut;
    for (int i = 0; i < 2000 && !preview.pages()->counted(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(preview.pages()->counted());
    // The tail measured with the last line, nothing of the first page again.
    EXPECT_LE(report::listWork(*preview.pages()).linesLaidOut, laidOut + 1);
    EXPECT_FALSE(preview.shownImage().isNull());

    // The last page, laid out once counted, ends with the totals.
    const int count = preview.pages()->pagesKnown();
    EXPECT_TRUE(preview.pages()->pageText(count - 1).contains(QString("商品数：%1").arg(n)));
    preview.hide();
}

// 最后一页 before the pages are counted counts them with a progress that reaches its end, then shows
// the last page; stopped by 取消 or Esc, the preview stays on the page it showed, and counts on.
TEST_F(PrintPagesTest, TheLastPageCountsWithAProgressThatCanBeStopped) {
    // The box shows at the count's first step, not after its delay; lines slow enough that the count
    // takes a few tenths of a second, many turns, for the box to be watched and stopped.
    JobProgress::showAtOnceForTests(true);
    const auto atOnceNoMore = qScopeGuard([] { JobProgress::showAtOnceForTests(false); });
    const auto slowList = [] {
        report::ListParts parts = goodsList(20000);
        const auto line = parts.line;
        parts.line = [line](int i) {
            if (i % 10 == 0) QThread::usleep(60);
            return line(i);
        };
        return parts;
    };
    {
        PrintPreview preview(report::listPages(slowList(), true), "商品列表");
        preview.show();
        ProgressWatch watch;
        preview.actLast->trigger();
        ASSERT_TRUE(preview.pages()->counted());
        EXPECT_TRUE(watch.shown);
        EXPECT_EQ(watch.button, "取消");
        EXPECT_EQ(watch.maximum, 20000);
        EXPECT_EQ(watch.value, watch.maximum);
        const int count = preview.pages()->pagesKnown();
        EXPECT_EQ(preview.shownPage(), count - 1);
        EXPECT_EQ(preview.pageBox->value(), count);
        EXPECT_TRUE(preview.pages()->pageText(count - 1).contains("商品数：20000"));
        preview.hide();
    }
    struct Stop {
        const char* how;
        std::function<void(QProgressDialog*)> press;
    };
    for (const Stop& stop : {Stop{"取消",
                                  [](QProgressDialog* p) {
                                      for (QPushButton* b : p->findChildren<QPushButton*>())
                                          if (b->text() == "取消") b->click();
                                  }},
                             Stop{"Esc", [](QProgressDialog* p) { QTest::keyClick(p, Qt::Key_Escape); }}}) {
        SCOPED_TRACE(stop.how);
        PrintPreview preview(report::listPages(slowList(), true), "商品列表");
        preview.show();
        preview.actNext->trigger();
        preview.actNext->trigger();
        ASSERT_EQ(preview.shownPage(), 2);
        const QImage before = preview.shownImage();
        ProgressWatch watch;
        watch.act = stop.press;
        preview.actLast->trigger();
        EXPECT_TRUE(watch.shown);
        EXPECT_FALSE(preview.pages()->counted());
        EXPECT_EQ(preview.shownPage(), 2);
        EXPECT_EQ(preview.pageBox->value(), 3);
        EXPECT_EQ(preview.shownImage(), before);
        // The count goes on while the page is shown.
        const int known = preview.pages()->pagesKnown();
        for (int i = 0; i < 50 && preview.pages()->pagesKnown() == known; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_GT(preview.pages()->pagesKnown(), known);
        preview.hide();
    }
}

// "第 N 页  共 M 页" is set in the list's type on every page, whatever paints it: the preview at its
// zooms (an image of the screen's resolution, the page laid out for the printer's), and a page painted
// on a device of the layout's own resolution, as a PDF or paper gets it.
TEST_F(PrintPagesTest, ThePageNumberIsAsLargeAsTheBodyText) {
    const auto list = [] {
        report::ListParts parts = goodsList(3);
        parts.before = "<html><body><p>第页共页第页共页</p>";
        return parts;
    };
    {
        PrintPreview preview(report::listPages(list(), true), "商品列表");
        preview.resize(1000, 720);
        preview.show();
        QApplication::processEvents();
        struct Zoom {
            const char* name;
            QAction* action;
        };
        for (const Zoom& z : {Zoom{"适合宽度", preview.actFitWidth}, Zoom{"放大", preview.actZoomIn},
                              Zoom{"放大", preview.actZoomIn}, Zoom{"整页", preview.actFitPage}}) {
            SCOPED_TRACE(z.name);
            z.action->trigger();
            const QImage page = preview.shownImage();
            const double ratio = numberToBodyHeight(page);
            EXPECT_GT(ratio, 0.7) << "page " << page.width() << " x " << page.height();
            EXPECT_LT(ratio, 1.4);
        }
        preview.hide();
    }
    PdfPage pdf;
    pdf.writer->setResolution(150);
    auto pages = report::listPages(list(), true);
    pages->layOutOn(pdf.writer.get());
    QImage page(pdf.writer->width(), pdf.writer->height(), QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(pdf.writer->logicalDpiX() * 10000 / 254);
    page.setDotsPerMeterY(pdf.writer->logicalDpiY() * 10000 / 254);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        pages->paintPage(p, 0);
    }
    const double ratio = numberToBodyHeight(page);
    EXPECT_GT(ratio, 0.7);
    EXPECT_LT(ratio, 1.4);
}

// A line taller than a page (a note of 12,000 characters) is not cut at the page's foot: it runs on over
// the pages it needs, every character printed once, and the lines around it print as before; as the
// list's first line, in its middle and as its last, before the totals.
TEST_F(PrintPagesTest, ALineTallerThanAPageRunsOnOverThePagesItNeeds) {
    QString note;
    for (int k = 0; note.size() < 12000; ++k) note += QString("备注第%1段说明文字，").arg(k);
    struct Case {
        const char* name;
        int lines;
        QList<int> tall;
    };
    for (const Case& c : {Case{"first", 30, {0}}, Case{"middle", 120, {50}}, Case{"last", 40, {39}},
                          Case{"two in turn", 60, {20, 21}}}) {
        SCOPED_TRACE(c.name);
        report::ListParts parts = goodsList(c.lines);
        const auto line = parts.line;
        parts.line = [line, tall = c.tall, note](int i) {
            const QString html = line(i);
            if (!tall.contains(i)) return html;
            // In the last column, so that the note's text runs on unbroken from page to page.
            return QString(html).replace(QRegularExpression("<td align=\"right\">[^<]*</td></tr>"),
                                         QString("<td>%1</td></tr>").arg(note.toHtmlEscaped()));
        };
        auto pages = report::listPages(parts, true);
        const QString pdf = home() + "/tall.pdf";
        QString error;
        ASSERT_TRUE(report::pagesToPdf(*pages, pdf, &error)) << error.toStdString();
        const int count = pages->pagesKnown();
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type /Page\\b")), count);
        PdfPage page;
        pages->layOutOn(page.writer.get());
        ASSERT_EQ(pages->pageCount(), count);
        QString all;
        QStringList codes;
        for (int p = 0; p < count; ++p) {
            const QString text = pages->pageText(p);
            all += text;
            for (const QString& l : textLines(text))
                if (QRegularExpression("^1000\\d{4}$").match(l).hasMatch()) codes << l;
        }
        all.remove(QRegularExpression("\\s"));
        EXPECT_EQ(all.count(note), c.tall.size());
        for (int k = 0, from = 0; from < note.size(); ++k) {
            const QString piece = QString("备注第%1段说明文字，").arg(k);
            from += piece.size();
            if (all.count(piece) != c.tall.size()) {
                ADD_FAILURE() << "printed " << all.count(piece) << " times: " << piece.toStdString();
                break;
            }
        }
        ASSERT_EQ(codes.size(), c.lines);
        for (int i = 0; i < c.lines; ++i) EXPECT_EQ(codes[i], QString::number(10000000 + i));
        EXPECT_EQ(all.count(QString("商品数：%1").arg(c.lines)), 1);
        EXPECT_GE(count, 3 * c.tall.size());
        // No page's content runs past its room (where a cut line would lie).
        EXPECT_LE(report::listWork(*pages).overrun, 0.0);
    }
}

}  // namespace
