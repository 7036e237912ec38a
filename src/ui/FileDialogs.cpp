/*
 * Asks for files and folders, confirms printing and opens urls in one of three ways. An active
 * Script answers first; without one, test mode returns at once, with file and folder requests
 * cancelled and print and external requests reported as done; otherwise the real dialog or the
 * desktop runs. exportFile() and importFile() wrap the save and open requests and remember a
 * folder for each place. The current script and those two folders are globals shared by all
 * callers.
 */
#include "ui/FileDialogs.h"

#include "ui/JxcDialog.h"
#include "ui/WindowRegistry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTreeView>

namespace jxc::files {

namespace {
// Null while no script is alive. With nested scripts it is the innermost one, which keeps the one
// before it in previous_.
Script* g_script = nullptr;

// The folder of the last export and of the last import, for this run.
QString g_lastFolder[2];
QString& lastFolder(Place place) { return g_lastFolder[place == Place::Export ? 0 : 1]; }

QString runDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                  QFileDialog::FileMode mode, QFileDialog::AcceptMode accept) {
    JxcDialog::noteModalChildOpening(parent);
    QFileDialog dialog(parent, title, start, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    giveRoom(&dialog);
    if (dialog.exec() != QDialog::Accepted) return QString();
    // value(0) gives an empty text for an empty list, the same result as a cancel.
    return dialog.selectedFiles().value(0);
}
}  // namespace

void giveRoom(QFileDialog* dialog) {
    // Qt opens it at 603 x 429, where names, sizes and dates do not fit side by side.
    dialog->setViewMode(QFileDialog::Detail);
    // Each side is cut on its own: a screen room of 800 x 600 gives 800 x 560.
    dialog->resize(QSize(880, 560).boundedTo(JxcDialog::screenRoom(dialog)));
    // The name takes the room the size, type and date leave; the places list shows its names whole.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Comes after the mode for all columns, which would otherwise overwrite the stretch of
        // column 0.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // Relies on the resize above: at a width of 880 the places get 150 and the files 730. A dialog
    // without a child of this name, such as a native one, is left as it is.
    if (auto* split = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        split->setSizes({150, dialog->width() - 150});
}

QString scripted(Kind kind, const QString& title, const QString& start) {
    // Callers check that g_script is set. The request is recorded before the queue is looked at,
    // so a cancelled one is listed too.
    g_script->requests_.append({kind, title, start});
    return g_script->answers_.isEmpty() ? QString() : g_script->answers_.dequeue();
}

Script::Script() : previous_(g_script) {
    g_script = this;
    lastFolder(Place::Export).clear();
    lastFolder(Place::Import).clear();
}
// Scripts must end in the reverse order of their start, as local variables do. The folders cleared
// at the start are not put back.
Script::~Script() { g_script = previous_; }

QList<QUrl> Script::opened() const {
    QList<QUrl> urls;
    for (const Request& r : requests_)
        if (r.kind == Kind::External) urls << QUrl(r.title);
    return urls;
}

QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                 const QString& start) {
    QString path;
    if (g_script) {
        path = scripted(Kind::Save, title, start);
    } else {
        // Without a script, tests never block on a dialog.
        if (WindowRegistry::testMode()) return QString();
        path = runDialog(parent, title, start, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    }
    // A scripted path gets the suffix too. With "xlsx", "report" becomes "report.xlsx" and
    // "report.csv" stays; an empty path stays empty, so that a cancel is still seen as one.
    if (!path.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& start) {
    if (g_script) return scripted(Kind::Open, title, start);
    if (WindowRegistry::testMode()) return QString();
    return runDialog(parent, title, start, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString folder(QWidget* parent, const QString& title, const QString& start) {
    if (g_script) return scripted(Kind::Folder, title, start);
    if (WindowRegistry::testMode()) return QString();
    return runDialog(parent, title, start, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

QString startFolder(Place place) {
    const QString last = lastFolder(place);
    // A folder removed since is no place to open in.
    return !last.isEmpty() && QDir(last).exists() ? last : QDir::homePath();
}

namespace {
QString remembered(Place place, const QString& path) {
    // A cancel keeps the folder of the last choice; choosing /data/out/a.xlsx makes it /data/out.
    if (!path.isEmpty()) lastFolder(place) = QFileInfo(path).absolutePath();
    return path;
}
}  // namespace

QString exportFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix) {
    return remembered(Place::Export, saveFile(parent, title, filter, defaultSuffix, startFolder(Place::Export)));
}

QString importFile(QWidget* parent, const QString& title, const QString& filter) {
    return remembered(Place::Import, openFile(parent, title, filter, startFolder(Place::Import)));
}

bool printDialog(QWidget* parent, QPrinter* printer) {
    if (g_script) return !scripted(Kind::Print, QStringLiteral("打印"), QString()).isEmpty();
    if (WindowRegistry::testMode()) return true;
    JxcDialog::noteModalChildOpening(parent);
    QPrintDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool openExternally(const QUrl& url) {
    if (g_script) {
        scripted(Kind::External, url.toString(), QString());
        // Success whatever the queue held; opened() lists the url afterwards.
        return true;
    }
    if (WindowRegistry::testMode()) return true;
    return QDesktopServices::openUrl(url);
}

}  // namespace jxc::files
