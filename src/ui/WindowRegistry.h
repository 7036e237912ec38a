#pragma once
// Windows by class name: created on first use, owned by the registry for the life of the
// program (never freed), shown modally. Lets a subsystem open a window of one above it.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace jxc {

class WindowRegistry {
public:
    using Factory = std::function<QDialog*()>;
    // How a window may be opened: by its name (a menu row, a button, the guide), or only through
    // the typed opener that hands it the document it works on (a picker, a line dialog or an import
    // and the document's save prompt): shown by name it would have nothing to work on, so
    // showModal refuses it with a message.
    enum class Opening { ByName, ByOpener };

    static void registerWindow(const QString& className, Factory factory, Opening opening = Opening::ByName);
    template <class T>
    static void registerClass(const QString& className, Opening opening = Opening::ByName) {
        registerWindow(
            className, [] { return new T(); }, opening);
    }
    static bool isRegistered(const QString& className);
    static bool opensByName(const QString& className);
    // Forgets a class (and destroys its window): a test of the "not installed" answer.
    static void unregisterWindow(const QString& className);
    // Every registered class name, sorted.
    static QStringList registeredClasses();

    // The window, created on first use; nullptr when no such class is registered.
    static QDialog* window(const QString& className);
    template <class T>
    static T* windowAs(const QString& className) {
        return qobject_cast<T*>(window(className));
    }
    // The window as a T; a class name that is not registered or not a T is a programming error
    // and throws, so a misspelt name fails loudly instead of doing nothing.
    template <class T>
    static T& get(const QString& className) {
        T* w = dynamic_cast<T*>(window(className));
        if (!w) throw std::logic_error("no window registered as " + className.toStdString() + " of the asked type");
        return *w;
    }
    // Typed opening: `setup` hands the window its data through the window's own functions, then
    // the window is shown modally; returns what showModal returns.
    template <class T, class Setup>
    static int open(const QString& className, Setup&& setup) {
        setup(get<T>(className));
        return showOpened(className);
    }
    // Whether the window has been created already.
    static bool exists(const QString& className);

    // Shows the window modally and returns its result; -1 when the class is unknown, and when it
    // opens only through its opener (refused with a message, the window is not created).
    // In test mode it only shows the window and returns at once.
    static int showModal(const QString& className);
    // Shows a window its opener has handed what it works on (open<T>, ChoiceDialog::run), as
    // showModal does, whichever its Opening.
    static int showOpened(const QString& className);

    static void setTestMode(bool on);
    static bool testMode();
    // Class names shown so far (in order), for tests.
    static QStringList shownLog();
    static void clearShownLog();
    // Frees every created window (tests only; the program keeps them).
    static void destroyAll();
};

}  // namespace jxc
