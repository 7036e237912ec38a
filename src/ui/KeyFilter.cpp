/*
 * Swallows unwanted punctuation at the key press, before the text box sees it, through one event
 * filter that all boxes share.
 */
#include "ui/KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace jxc {

bool isDroppedKeyChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 33 && u <= 47) || u == 63 || u == 64;
}

namespace {
KeyFilter* sharedKeyFilter() {
    static KeyFilter* shared = new KeyFilter(qApp);
    return shared;
}
}  // namespace

void KeyFilter::install(QWidget* box) { box->installEventFilter(sharedKeyFilter()); }

void KeyFilter::uninstall(QWidget* box) { box->removeEventFilter(sharedKeyFilter()); }

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys that give no text, such as the arrows, and texts longer than one character pass on
        // to the box.
        if (text.size() == 1 && isDroppedKeyChar(text.at(0))) return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace jxc
