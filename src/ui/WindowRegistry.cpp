/*
 * Keeps one table of factories and one of live dialogs, both keyed by class name and held in a
 * single shared state. Registration only stores a factory; the dialog is built when window() is
 * first asked for it. showModal filters out the classes reserved for their opener and passes the
 * rest to showOpened, which typed openers reach directly.
 */
#include "ui/WindowRegistry.h"

#include "ui/JxcDialog.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>

namespace jxc {

namespace {
struct RegistryData {
    QHash<QString, WindowRegistry::Factory> factories;
    QSet<QString> byOpener;
    // QPointer turns null when a dialog is destroyed elsewhere, so a stale entry reads as not
    // created and window() builds a new one.
    QHash<QString, QPointer<QDialog>> windows;
    QStringList shown;
    bool testMode = false;
};

RegistryData& data() {
    static RegistryData d;
    return d;
}
}  // namespace

void WindowRegistry::registerWindow(const QString& className, Factory factory, Opening opening) {
    data().factories.insert(className, std::move(factory));
    if (opening == Opening::ByOpener)
        data().byOpener.insert(className);
    else
        data().byOpener.remove(className);
}

bool WindowRegistry::isRegistered(const QString& className) { return data().factories.contains(className); }

bool WindowRegistry::opensByName(const QString& className) {
    return isRegistered(className) && !data().byOpener.contains(className);
}

void WindowRegistry::unregisterWindow(const QString& className) {
    data().factories.remove(className);
    data().byOpener.remove(className);
    if (QDialog* w = data().windows.take(className)) delete w;
}

QStringList WindowRegistry::registeredClasses() {
    QStringList names = data().factories.keys();
    names.sort();
    return names;
}

bool WindowRegistry::exists(const QString& className) {
    return data().windows.contains(className) && !data().windows.value(className).isNull();
}

QDialog* WindowRegistry::window(const QString& className) {
    RegistryData& d = data();
    if (exists(className)) return d.windows.value(className);
    auto it = d.factories.constFind(className);
    if (it == d.factories.constEnd()) return nullptr;
    QDialog* w = (*it)();
    if (!w) return nullptr;
    w->setObjectName(className);
    d.windows.insert(className, w);
    return w;
}

int WindowRegistry::showModal(const QString& className) {
    // Checked before window() is called, so a refusal neither builds the dialog nor logs it.
    if (data().byOpener.contains(className)) {
        msg::warning(QStringLiteral("该窗口只能从正在录入的单据中打开！"));
        return -1;
    }
    return showOpened(className);
}

int WindowRegistry::showOpened(const QString& className) {
    QDialog* w = window(className);
    if (!w) return -1;
    // Logged only once a dialog exists, so unknown names leave no trace; repeated showings are
    // each logged.
    data().shown << className;
    // Modal over the window that opens it, also in test mode where nothing blocks.
    JxcDialog::noteModalChild(nullptr, w);
    if (data().testMode) {
        w->show();
        return QDialog::Accepted;
    }
    return w->exec();
}

void WindowRegistry::setTestMode(bool on) { data().testMode = on; }
bool WindowRegistry::testMode() { return data().testMode; }
QStringList WindowRegistry::shownLog() { return data().shown; }
void WindowRegistry::clearShownLog() { data().shown.clear(); }

void WindowRegistry::destroyAll() {
    for (auto& w : data().windows)
        if (w) delete w.data();
    // The factories stay, so a later window() call builds afresh.
    data().windows.clear();
}

}  // namespace jxc
