#pragma once
// Every file, folder and print dialog of the system, and handing a file or page to the desktop,
// go through here, so tests can answer them like the message service's questions.

#include <QList>
#include <QQueue>
#include <QString>
#include <QUrl>

class QFileDialog;
class QPrinter;
class QWidget;

namespace jxc::files {

// A save dialog; a name without suffix gets `defaultSuffix`. Empty when cancelled.
QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                 const QString& start = QString());
// An open dialog. Empty when cancelled.
QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& start = QString());
// Where exports are saved and imports read from. Each place's dialog opens in the folder its last
// file was saved to or opened from during this run of the program, else in the home folder.
enum class Place { Export, Import };
// The save dialog of an export and the open dialog of an import, opening in startFolder(place);
// the chosen file's folder becomes the place's start. Empty when cancelled.
QString exportFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix);
QString importFile(QWidget* parent, const QString& title, const QString& filter);
QString startFolder(Place place);
// A folder dialog. Empty when cancelled.
QString folder(QWidget* parent, const QString& title, const QString& start = QString());
// The print dialog for `printer`; false when cancelled.
bool printDialog(QWidget* parent, QPrinter* printer);
// Opens Qt's file dialog at a size where names, sizes and dates fit (the dialogs above do).
void giveRoom(QFileDialog* dialog);
// Opens a file or page with the desktop's program for it (help page, templates, attachments).
bool openExternally(const QUrl& url);

enum class Kind { Save, Open, Folder, Print, External };

struct Request {
    Kind kind;
    QString title;   // the dialog's title; for External the url
    QString start;   // the folder (or file) the dialog opens at
};

// While alive, no dialog shows: each request is recorded and answered from the queue (a path, or
// an empty text for "cancelled"; print dialogs take "" for cancel and anything else for OK).
// A request with nothing queued is cancelled. External opens are recorded and not run. A script
// starts as a new run does: no export or import folder remembered.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(const QString& pathOrOk) { answers_.enqueue(pathOrOk); }
    void cancel() { answers_.enqueue(QString()); }
    const QList<Request>& requests() const { return requests_; }
    QList<QUrl> opened() const;
    int pendingAnswers() const { return int(answers_.size()); }

private:
    friend QString scripted(Kind, const QString&, const QString&);
    QQueue<QString> answers_;
    QList<Request> requests_;
    Script* previous_ = nullptr;
};

}  // namespace jxc::files
