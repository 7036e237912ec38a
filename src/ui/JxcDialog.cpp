#include "ui/JxcDialog.h"

#include <QEvent>
#include <QKeyEvent>

namespace jxc {

JxcDialog::JxcDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void JxcDialog::noteModalChildOpening(QWidget* over) {
    for (QWidget* w = over; w; w = w->parentWidget()) {
        if (auto* d = qobject_cast<JxcDialog*>(w->window())) {
            d->skipNextActivate_ = true;
            return;
        }
        if (w->isWindow()) break;
    }
}

bool JxcDialog::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void JxcDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    justShown_ = true;
    skipNextActivate_ = false;
    FormActivate();
}

bool JxcDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        if (justShown_) {
            justShown_ = false;
        } else if (skipNextActivate_) {
            skipNextActivate_ = false;
        } else {
            FormActivate();
        }
    }
    return QDialog::event(event);
}

void JxcDialog::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace jxc
