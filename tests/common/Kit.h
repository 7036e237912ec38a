#pragma once
// The kit of window tests: opening a registered window, screenshots and the question table, on
// top of the kit without windows (common/DbKit.h).

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

class QComboBox;
class QImage;
class QWidget;

namespace jxc {
class Grid;
class PrintPreview;
namespace report {
class Pages;
}
}  // namespace jxc

namespace jxc::test {

// Shows the registered window (the registry is in test mode: nothing blocks) and returns it.
template <class T>
T* openWindow(const QString& className) {
    WindowRegistry::showModal(className);
    return WindowRegistry::windowAs<T>(className);
}

// Saves a picture of the widget as <name>.png when JXC_SCREENSHOT_DIR names a folder, so that the
// windows the tests drive can be looked at: in the skin the test applied, else in the default skin.
void saveScreenshot(QWidget* widget, const QString& name);
// <name>.png in the default skin and <name>_dark.png in the dark skin Black.
void saveScreenshotsLightAndDark(QWidget* widget, const QString& name);

// The shown cells of the grid's column `field` whose text the cell cuts, as the grid's style cuts
// it when it draws (within the cell less the style's text margins), each with the room it needed.
QStringList cutCells(const Grid& grid, const QString& field);
// The entries of a list box whose text its field would cut once chosen, as the box's style lays the
// field out and draws the text (a pixel in from each side), each with the room it needed.
QStringList cutComboEntries(const QComboBox& box);

// Chooses entry `row` of the box as the user does: its list opened, the row made current there
// with the keyboard, Enter.
void chooseInList(QComboBox* box, int row);
// Lets the events a step posted (a dialog shown or closed, a queued call, a search's answer) run.
void settle();
// The program dies: the session its drafts are reserved under is gone (no program holds it), and
// its windows with it.
void dieLeavingDrafts();
// Waits until every search typed into a list has been answered and shown (ReadAside), turning the
// event loop meanwhile; false when one is still out after 10 s.
bool searchesAnswered();
// Types `text` into the widget that has it, one key press per character as a keyboard or an input
// method hands it over (Chinese included, which QTest::keyClicks cannot type).
void typeText(QWidget* widget, const QString& text);

// What a print's real preview showed (the registry out of test mode while `print` runs; the preview
// is closed once read): whether it showed, whether its pages are a list's (broken into pages as they
// are shown), its page count, the text of its first and last pages and its page's orientation.
struct Previewed {
    bool shown = false;
    bool list = false;
    int pages = 0;
    QString firstPage, lastPage;
    bool landscape = false;
};
Previewed previewOf(const std::function<void()>& print);
// Calls `act` with the first print preview that shows, from the event loop, while the returned timer
// lives (a list's preview shows once its pages are laid out aside, the loop turning meanwhile).
std::unique_ptr<QTimer> whenPreviewShows(std::function<void(PrintPreview*)> act);
// Runs `print` with its real preview (the registry out of test mode meanwhile) and prints from the
// preview to the PDF `pdf`, the print dialog answered and the print's progress shown, as a user
// printing from it; true when the preview printed and closed. The desktop then activates the window
// below again (`window`, when given), as it does once the preview has gone.
bool printedFromPreview(const std::function<void()>& print, const QString& pdf, QWidget* window = nullptr);
// The program's report templates in the test's home, where prints look for them.
void installReportTemplates();
// Page `page` of `pages` painted at `scale` of its device's resolution (a preview shows about 0.08 of
// a printer's page), and the pixels two such pictures differ in (every one when their sizes differ).
QImage paintedPage(report::Pages& pages, int page, double scale);
int differingPixels(const QImage& a, const QImage& b);

// Whether `messages` recorded the question `text` asked with `defaultAnswer` as its default.
bool askedWithDefault(const msg::Script& messages, const QString& text, msg::Answer defaultAnswer);

// One question a window asks, for a table of the questions of a folder's windows: `prepare` brings
// the data and the window to where `ask` (one user action) asks `text` (a '*' stands for a part
// that varies, such as an error). The default is the button Enter presses.
struct QuestionCase {
    const char* name;  // the case's name in the test list: Window_Action
    QString text;
    msg::Answer expectedDefault;
    std::function<void()> prepare;
    std::function<void()> ask;
    msg::Answer reply = msg::Answer::No;    // the user's answer: No, or Cancel for a yes/no/cancel question
    QList<msg::Answer> answersBefore = {};  // to the questions the action asks first
    QStringList scratchTables = {};         // previews the action may rebuild before it asks
};
// Runs the case under `messages`: the action must ask that question last, after one question per
// answer of `answersBefore`, with the expected default; the reply must leave every table of the
// database but `scratchTables` as it was.
void expectQuestion(const QuestionCase& c, msg::Script& messages);
inline void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

}  // namespace jxc::test
