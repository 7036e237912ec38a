#include "ui/FileDialogs.h"

#include "ui/JxcDialog.h"
#include "ui/WindowRegistry.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTreeView>

namespace jxc::files {

namespace {
Script* g_script = nullptr;

QString runDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                  QFileDialog::FileMode mode, QFileDialog::AcceptMode accept) {
    JxcDialog::noteModalChildOpening(parent);
    QFileDialog dialog(parent, title, start, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    giveRoom(&dialog);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}
}  // namespace

void giveRoom(QFileDialog* dialog) {
    // Qt opens it at 603 x 429, where names, sizes and dates do not fit side by side.
    dialog->setViewMode(QFileDialog::Detail);
    dialog->resize(QSize(880, 560).boundedTo(JxcDialog::screenRoom(dialog)));
    // The name takes the room the size, type and date leave; the places list shows its names whole.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto* split = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        split->setSizes({150, dialog->width() - 150});
}

QString scripted(Kind kind, const QString& title) {
    g_script->requests_.append({kind, title});
    return g_script->answers_.isEmpty() ? QString() : g_script->answers_.dequeue();
}

Script::Script() : previous_(g_script) { g_script = this; }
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
        path = scripted(Kind::Save, title);
    } else {
        // Without a script, tests never block on a dialog.
        if (WindowRegistry::testMode()) return QString();
        path = runDialog(parent, title, start, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    }
    if (!path.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& start) {
    if (g_script) return scripted(Kind::Open, title);
    if (WindowRegistry::testMode()) return QString();
    return runDialog(parent, title, start, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString folder(QWidget* parent, const QString& title, const QString& start) {
    if (g_script) return scripted(Kind::Folder, title);
    if (WindowRegistry::testMode()) return QString();
    return runDialog(parent, title, start, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

bool printDialog(QWidget* parent, QPrinter* printer) {
    if (g_script) return !scripted(Kind::Print, QStringLiteral("打印")).isEmpty();
    if (WindowRegistry::testMode()) return true;
    JxcDialog::noteModalChildOpening(parent);
    QPrintDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool openExternally(const QUrl& url) {
    if (g_script) {
        scripted(Kind::External, url.toString());
        return true;
    }
    if (WindowRegistry::testMode()) return true;
    return QDesktopServices::openUrl(url);
}

}  // namespace jxc::files
