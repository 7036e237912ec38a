#include "ui/EditDialog.h"

#include "ui/Attempt.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

EditDialog::EditDialog(QWidget* parent, const QString& okText, const QString& cancelText) : JxcDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    body = new QVBoxLayout;
    layout->addLayout(body, 1);
    buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    btnOK = new QPushButton(okText, this);
    btnCancel = new QPushButton(cancelText, this);
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setAutoDefault(false);
        buttonLayout->addWidget(b);
    }
    layout->addLayout(buttonLayout);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
}

void EditDialog::addCheck(std::function<bool()> ok, const QString& message, QWidget* focus) {
    checks_.append({std::move(ok), message, focus});
}

bool EditDialog::btnOKClick() {
    for (const Check& c : checks_) {
        if (c.ok()) continue;
        msg::info(c.message);
        if (c.focus) c.focus->setFocus();
        return false;
    }
    if (!confirmation_.isEmpty() && !msg::ask(confirmation_, msg::Answer::No)) return false;
    QString key;
    if (!attempt([&] { key = save(); })) return false;
    emit saved(key);
    if (closeAfterSave()) accept();
    return true;
}

}  // namespace jxc
