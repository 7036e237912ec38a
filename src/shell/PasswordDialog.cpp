/*
 * Lets the logged-in operator change their own password. FormActivate shows the operator's name
 * and empties the three password fields, and save() hands the name and the three texts to
 * changePassword; the dialog itself does no checking of them.
 */
#include "shell/PasswordDialog.h"

#include "datalayer/LoginState.h"
#include "engine/admin/AdminService.h"
#include "ui/KeyFilter.h"
#include "shell/ShellArt.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace jxc {

PasswordDialog::PasswordDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("修改(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
    resize(300, 200);
    // A second name for the base dialog's cancel button, not another button.
    btnExit = btnCancel;
    auto* form = new QFormLayout;
    aname = new QLabel(this);
    tOldPwd = new QLineEdit(this);
    tnewpwd = new QLineEdit(this);
    tnewpwd2 = new QLineEdit(this);
    for (QLineEdit* e : {tOldPwd, tnewpwd, tnewpwd2}) e->setEchoMode(QLineEdit::Password);
    KeyFilter::install(tnewpwd);
    KeyFilter::install(tnewpwd2);
    form->addRow(QStringLiteral("操  作  员："), aname);
    form->addRow(QStringLiteral("当前密码："), tOldPwd);
    form->addRow(QStringLiteral("新 密  码："), tnewpwd);
    form->addRow(QStringLiteral("验证密码："), tnewpwd2);
    body->addLayout(form);
}

// An open result below zero is reported as false.
bool PasswordDialog::openForOperator() {
    return WindowRegistry::open<PasswordDialog>(QStringLiteral("TF_PwdModi"), [](PasswordDialog&) {}) >= 0;
}

void PasswordDialog::FormActivate() {
    aname->setText(login().operatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

// The name comes from the label, so the change applies to the operator shown on screen. The
// success message is skipped only if changePassword throws.
QString PasswordDialog::save() {
    changePassword(aname->text(), tOldPwd->text(), tnewpwd->text(), tnewpwd2->text());
    msg::info(QStringLiteral("密码修改成功！"));
    return aname->text();
}

}  // namespace jxc
