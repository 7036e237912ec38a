/*
 * Supplies the shared workings of the option dialogs: a subclass adds groups and radio buttons to
 * the body and writes its answer in confirm() and cancel(). Option indexes follow the order of the
 * addChoice() calls, counted across all groups. The buttons and the bound keys lead to the same
 * two click methods, and reject() joins the cancelling path.
 */
#include "ui/ChoiceDialog.h"

#include "ui/Buttons.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

ChoiceDialog::ChoiceDialog(const QString& caption, QWidget* parent, const QString& okText, const QString& cancelText)
    : JxcDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    body = new QVBoxLayout;
    layout->addLayout(body);
    btnOK = plainButton(okText, this);
    btnCancel = plainButton(cancelText, this);
    layout->addLayout(buttonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, &ChoiceDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &ChoiceDialog::btnCancelClick);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
    bindKey(Qt::Key_Escape, [this] { btnCancelClick(); });
}

void ChoiceDialog::btnOKClick() { confirm(); }

void ChoiceDialog::btnCancelClick() {
    cancel();
    // The answer is written by now. The flag sends a reject() that the base call may lead back to
    // straight to the base, so that cancel() does not run twice.
    cancelling_ = true;
    JxcDialog::reject();
    cancelling_ = false;
}

void ChoiceDialog::reject() {
    // Closing the window is a cancel too.
    if (cancelling_) {
        JxcDialog::reject();
        return;
    }
    btnCancelClick();
}

// Qt keeps radio buttons exclusive only within one parent, so with several groups the lowest
// checked index is returned.
int ChoiceDialog::choice() const {
    for (int i = 0; i < choices_.size(); ++i)
        if (choices_[i]->isChecked()) return i;
    return -1;
}

void ChoiceDialog::setChoice(int index) {
    if (index >= 0 && index < choices_.size()) choices_[index]->setChecked(true);
}

QGroupBox* ChoiceDialog::addGroup(const QString& title, Qt::Orientation orientation) {
    auto* group = new QGroupBox(title, this);
    if (orientation == Qt::Vertical)
        new QVBoxLayout(group);
    else
        new QHBoxLayout(group);
    body->addWidget(group);
    return group;
}

QRadioButton* ChoiceDialog::addChoice(QGroupBox* group, const QString& text) {
    auto* b = new QRadioButton(text, group);
    group->layout()->addWidget(b);
    if (choices_.isEmpty()) b->setChecked(true);
    choices_ << b;
    return b;
}

void ChoiceDialog::run(const QString& className) {
    WindowRegistry::showOpened(className);
    if (!WindowRegistry::testMode()) return;
    if (auto* d = WindowRegistry::windowAs<ChoiceDialog>(className)) {
        d->btnOKClick();
        // confirm() may leave the dialog open, so it is hidden here in any case.
        d->hide();
    }
}

}  // namespace jxc
