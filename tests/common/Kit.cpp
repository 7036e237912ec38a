/*
 * Drives real windows from tests and checks what they show, ask, print and store. Input goes in as
 * key events, after which the event loop is turned until queued work and searches aside have
 * finished. Question checks compare the database as text before and after an answer. Print helpers
 * switch the window registry out of test mode, act on the modal preview from a timer while the
 * print call blocks, and switch test mode on again when they leave.
 */
#include "common/Kit.h"

#include "datalayer/Db.h"
#include "shell/Skin.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreview.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QWidget>

namespace jxc::test {

namespace {

// An empty path means that no pictures are wanted, and callers test for it before they touch the
// skin.
QString screenshotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("JXC_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Saves a picture of the widget in a real skin (its style sheet, colours and icons) and puts
// back the look the test had.
void grabInSkin(QWidget* widget, const QString& skin, const QString& path) {
    const QString keptSheet = qApp->styleSheet();
    const QString keptSkin = currentSkin();
    ChangeSkin(skin);
    // A list box sized to its entries takes its new size on a timer of its own, then its layout again.
    QTest::qWait(50);
    widget->grab().save(path);
    // The style sheet goes back after the skin, because a change of skin brings a sheet of its own
    // and would replace the one the test had.
    ChangeSkin(keptSkin);
    qApp->setStyleSheet(keptSheet);
    QCoreApplication::processEvents();
}

}  // namespace

void saveScreenshot(QWidget* widget, const QString& name) {
    const QString path = screenshotPath(name);
    if (path.isEmpty()) return;
    // A test that chose a skin gets it; otherwise the default look a fresh install shows.
    if (qApp->styleSheet().isEmpty())
        grabInSkin(widget, kDefaultSkin, path);
    else
        widget->grab().save(path);
}

void saveScreenshotsLightAndDark(QWidget* widget, const QString& name) {
    if (screenshotPath(name).isEmpty()) return;
    // Both pictures use fixed skins, whatever skin the test applied; saveScreenshot would keep the
    // test's own.
    grabInSkin(widget, kDefaultSkin, screenshotPath(name));
    grabInSkin(widget, QStringLiteral("Black"), screenshotPath(name + QStringLiteral("_dark")));
}

QStringList cutCells(const Grid& grid, const QString& field) {
    const int column = grid.model()->columnOf(field);
    // An unknown field gives one entry instead of an empty list, so a test that expects no cut
    // cells fails on a misspelt name.
    if (column < 0) return {QStringLiteral("no column ") + field};
    const QTableView* view = grid.view();
    // What the style leaves a cell's text: the cell less a margin on each side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(view->font());
    QStringList cut;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QString text = grid.model()->displayText(row, column);
        // The margin is lost on both sides: a cell 80 wide with a margin of 3 leaves 74 for the
        // text.
        const int room = view->visualRect(grid.model()->index(row, column)).width() - 2 * margin;
        if (metrics.elidedText(text, Qt::ElideRight, room) != text)
            cut << QStringLiteral("%1 needs %2, has %3").arg(text).arg(metrics.horizontalAdvance(text)).arg(room);
    }
    return cut;
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Only ASCII letters and digits get a key code of their own: 'a' becomes Key_A, '7' Key_7.
        // The range is tested first because isLetterOrNumber is also true of Chinese characters.
        // Those go out as Key_unknown, and the event's text carries the character.
        const Qt::Key key =
            c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

void dieLeavingDrafts() {
    // There is no where clause: every draft, whichever operator holds it, moves to the same new
    // session id.
    execSQL("update jxc_draft set dr_session=?", {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    WindowRegistry::destroyAll();
}

void settle() {
    // One round is not always enough, since handling an event may post another, such as a queued
    // call made by a dialog that closes.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (Db::readsAsidePending() > 0) searchesAnswered();
}

bool searchesAnswered() {
    QElapsedTimer waited;
    waited.start();
    while (Db::readsAsidePending() > 0) {
        // The limit is in milliseconds. Each turn gives events up to 5 ms and then sleeps 1 ms, so
        // the reading threads get time and the loop does not spin.
        if (waited.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // The count may reach zero with events of the last answer still queued; this turn lets them
    // run.
    QApplication::processEvents();
    return true;
}

void chooseInList(QComboBox* box, int row) {
    box->showPopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->view()->isVisible()) << "the list did not open";
    // The index is built in the box's model column, the one its list shows. Enter then goes to the
    // list, not to the box, as the open list has the keyboard.
    box->view()->setCurrentIndex(box->model()->index(row, box->modelColumn()));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

QStringList cutComboEntries(const QComboBox& box) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.subControls = QStyle::SC_All;
    const QFontMetrics metrics(box.font());
    QStringList cut;
    for (int i = 0; i < box.count(); ++i) {
        option.currentText = box.itemText(i);
        // The field's width is asked again for every entry, with that entry as the current text.
        // One pixel goes on each side: a field 100 wide has room for 98, so a text 99 wide counts
        // as cut.
        const int room =
            box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width() - 2;
        const int need = metrics.horizontalAdvance(option.currentText);
        if (need > room) cut << QStringLiteral("%1 needs %2, has %3").arg(option.currentText).arg(need).arg(room);
    }
    return cut;
}

namespace {

// Every table of the open database but `skipped` as text; nothing while the main database is closed.
// The goods' searched text is read as its table shows it, not from the index's own tables.
QStringList databaseContents(const QStringList& skipped) {
    if (!Db::isConnected()) return {};
    QStringList tables;
    // An underscore matches any single character in LIKE, so it is escaped to stand for itself.
    // SQLite's internal tables are left out by their name prefix.
    const Rows names =
        openSelect(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' and "
                                  "name not like 'goods\\_search%' escape '\\' order by name"));
    for (int r = 0; r < names.count(); ++r)
        if (!skipped.contains(names.text(r, 0))) tables << names.text(r, 0);
    return tableContents(tables);
}

bool matches(const QString& shown, const QString& expected) {
    // Only the first star varies, and it may stand for nothing: "Error: *!" matches "Error: disk
    // full!". A later star must appear literally.
    const qsizetype star = expected.indexOf(QLatin1Char('*'));
    if (star < 0) return shown == expected;
    return shown.startsWith(expected.left(star)) && shown.endsWith(expected.mid(star + 1));
}

}  // namespace

void expectQuestion(const QuestionCase& c, msg::Script& messages) {
    if (c.prepare) c.prepare();
    // What the preparation left to its event loop (a header kept once its handler is done) belongs to
    // the preparation: on a busy machine it would otherwise run inside the action's waits.
    QCoreApplication::processEvents();
    // Leftover answers would be used up by the action's questions and shift every reply, so the
    // case ends here if there are any.
    ASSERT_EQ(messages.pendingAnswers(), 0) << "the preparation left answers unused";
    messages.clear();
    // Taken after the preparation, so that only what the action and the reply change can show as a
    // difference.
    const QStringList before = databaseContents(c.scratchTables);
    // Answers are queued in the order the questions come, with the reply under test last.
    for (msg::Answer a : c.answersBefore) messages.answer(a);
    messages.answer(c.reply);
    c.ask();
    QList<msg::Recorded> questions;
    for (const msg::Recorded& r : messages.messages())
        if (r.kind == QLatin1String("ask") || r.kind == QLatin1String("askYesNoCancel")) questions << r;
    // Messages of other kinds are not counted. With two answers before, exactly three questions
    // must have been asked, and the last one is checked.
    ASSERT_EQ(questions.size(), c.answersBefore.size() + 1)
        << "messages shown: " << messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(matches(questions.last().text, c.text)) << questions.last().text.toStdString();
    EXPECT_EQ(questions.last().defaultAnswer, c.expectedDefault) << "the button Enter presses";
    const QStringList after = databaseContents(c.scratchTables);
    // A changed row shows twice: its old text with a minus and its new text with a plus.
    QStringList changed;
    for (const QString& row : before)
        if (!after.contains(row)) changed << QStringLiteral("- ") + row;
    for (const QString& row : after)
        if (!before.contains(row)) changed << QStringLiteral("+ ") + row;
    EXPECT_TRUE(changed.isEmpty()) << "answering " << (c.reply == msg::Answer::Cancel ? "Cancel" : "No")
                                   << " must change nothing:\n"
                                   << changed.join(QLatin1Char('\n')).toStdString();
}

bool askedWithDefault(const msg::Script& messages, const QString& text, msg::Answer defaultAnswer) {
    for (const msg::Recorded& m : messages.messages())
        if (m.text == text && m.defaultAnswer == defaultAnswer) return true;
    return false;
}

std::unique_ptr<QTimer> whenPreviewShows(std::function<void(PrintPreview*)> act) {
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    // The timer is also the connection's context, so dropping the returned pointer ends the watch.
    // Other modal windows are passed over and the polling goes on.
    QObject::connect(t, &QTimer::timeout, t, [t, act = std::move(act)] {
        auto* preview = qobject_cast<PrintPreview*>(QApplication::activeModalWidget());
        if (!preview) return;
        // Stopped before the call, because the action may turn the event loop itself and would
        // otherwise be entered again for the same preview.
        t->stop();
        act(preview);
    });
    t->start(1);
    return timer;
}

Previewed previewOf(const std::function<void()>& print) {
    Previewed seen;
    // Out of test mode the print call blocks in its modal preview, so the preview must be read and
    // closed from a timer. The guard restores test mode however the function is left.
    WindowRegistry::setTestMode(false);
    const auto testModeAgain = qScopeGuard([] { WindowRegistry::setTestMode(true); });
    QTimer watchdog;  // whatever goes wrong, no dialog is left waiting
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
    });
    watchdog.start(60000);
    const auto shows = whenPreviewShows([&seen](PrintPreview* preview) {
        seen.shown = true;
        report::Pages* pages = preview->pages();
        seen.list = report::listWork(*pages).linesLaidOut > 0;
        seen.pages = pages->pageCount();
        seen.firstPage = pages->pageText(0);
        seen.lastPage = pages->pageText(seen.pages - 1);
        seen.landscape = preview->printer()->pageLayout().orientation() == QPageLayout::Landscape;
        // Closing the preview lets the print call return. If none ever showed, the result keeps
        // its defaults, with shown false.
        preview->reject();
    });
    print();
    return seen;
}

bool printedFromPreview(const std::function<void()>& print, const QString& pdf, QWidget* window) {
    WindowRegistry::setTestMode(false);
    JobProgress::showAtOnceForTests(true);
    const auto testModeAgain = qScopeGuard([] {
        WindowRegistry::setTestMode(true);
        JobProgress::showAtOnceForTests(false);
    });
    // The scripted answer must be in place before the print starts, and the script lives until the
    // function ends.
    files::Script printDialog;
    printDialog.answer(QStringLiteral("ok"));
    bool printed = false;
    const auto shows = whenPreviewShows([&](PrintPreview* preview) {
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        preview->print();
        // A preview that has printed hides itself, which is the sign of success. One still visible
        // is rejected, or the print call would never return.
        printed = !preview->isVisible();
        if (!printed) preview->reject();
    });
    print();
    settle();
    if (window) {
        window->activateWindow();
        settle();
    }
    return printed;
}

void installReportTemplates() {
    const QDir from(QCoreApplication::applicationDirPath() + QStringLiteral("/report"));
    QDir().mkpath(homePath(QStringLiteral("report")));
    // QFile::copy makes no folders, hence the mkpath before, and it does not overwrite: a template
    // already in the home stays as it is.
    for (const QString& f : from.entryList({QStringLiteral("*.html")}, QDir::Files))
        QFile::copy(from.filePath(f), homePath(QStringLiteral("report/") + f));
}

QImage paintedPage(report::Pages& pages, int page, double scale) {
    const QPagedPaintDevice* device = pages.device();
    // The size is cut to whole pixels: a device 4960 wide at 0.08 gives 396. The painter is scaled
    // alike, so the page is painted in device units.
    QImage image(QSize(int(device->width() * scale), int(device->height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // As the preview paints it.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    pages.paintPage(painter, page);
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    // Pictures that cannot be compared give the larger one's byte count, not a pixel count: 100 by
    // 50 pixels at four bytes make 20000. The loop below reads each pixel as a 32-bit QRgb, so
    // both images must have such a format, as paintedPage gives them.
    if (a.size() != b.size() || a.format() != b.format()) return int(std::max(a.sizeInBytes(), b.sizeInBytes()));
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) differing += lineA[x] != lineB[x];
    }
    return differing;
}

}  // namespace jxc::test
