#include "ui/FileDialogs.h"

#include "ui/JxcDialog.h"
#include "ui/WindowRegistry.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace jxc::files {

namespace {
Script* g_script = nullptr;
}  // namespace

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
        JxcDialog::noteModalChildOpening(parent);
        path = QFileDialog::getSaveFileName(parent, title, start, filter);
    }
    if (!path.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& start) {
    if (g_script) return scripted(Kind::Open, title);
    if (WindowRegistry::testMode()) return QString();
    JxcDialog::noteModalChildOpening(parent);
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QString folder(QWidget* parent, const QString& title, const QString& start) {
    if (g_script) return scripted(Kind::Folder, title);
    if (WindowRegistry::testMode()) return QString();
    JxcDialog::noteModalChildOpening(parent);
    return QFileDialog::getExistingDirectory(parent, title, start);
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
