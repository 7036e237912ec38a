/*
 * Lets the operator at the terminal change their password in a small form. FormActivate() puts the
 * current login's name into the label and empties the three boxes; the button and F5 both lead to
 * btnOKClick(), which leaves the checking to changePassword() and acts on the text it returns.
 */
#include "shell/PwdModi.h"

#include "datalayer/LoginState.h"
#include "shell/admin/AdminService.h"
#include "shell/admin/AdminUi.h"
#include "shell/ShellArt.h"
#include "ui/MessageService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_PwdModi::TF_PwdModi(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
    resize(300, 200);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    aname = new QLabel(this);
    tOldPwd = new QLineEdit(this);
    tnewpwd = new QLineEdit(this);
    tnewpwd2 = new QLineEdit(this);
    for (QLineEdit* e : {tOldPwd, tnewpwd, tnewpwd2}) e->setEchoMode(QLineEdit::Password);
    // Applied to the two new-password boxes only; the current one is left alone, so an existing
    // password can be typed as it stands.
    dropTypedPunctuation(tnewpwd);
    dropTypedPunctuation(tnewpwd2);
    form->addRow(QStringLiteral("操  作  员："), aname);
    form->addRow(QStringLiteral("当前密码："), tOldPwd);
    form->addRow(QStringLiteral("新 密  码："), tnewpwd);
    form->addRow(QStringLiteral("验证密码："), tnewpwd2);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    // Otherwise Enter in a box could press a button, as push buttons in a QDialog are
    // auto-default.
    btnOK->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_PwdModi::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);

    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
}

void TF_PwdModi::FormActivate() {
    aname->setText(login().operatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick() {
    // An empty refusal means success; otherwise the dialog stays open with the input kept.
    const QString refusal = changePassword(aname->text(), tOldPwd->text(), tnewpwd->text(), tnewpwd2->text());
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    msg::info(QStringLiteral("密码修改成功！"));
    accept();
}

}  // namespace jxc
