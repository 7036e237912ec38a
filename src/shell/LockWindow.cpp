/*
 * Keeps a frameless, always-on-top dialog open until the logged-in operator's password is entered.
 * FormActivate shows the operator's name from the shared login state and empties the password box;
 * the button and F5 both lead to btnOKClick, which checks the password and closes through
 * accept(). FormKeyDown, closeEvent and reject() swallow the other ways out, with unlocking_
 * marking the one close that may pass.
 */
#include "shell/LockWindow.h"

#include "datalayer/LoginState.h"
#include "shell/ShellArt.h"
#include "shell/Skin.h"
#include "shell/ShellServices.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

LockWindow::LockWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(504, 294);
    setWindowTitle(QStringLiteral("系统已锁定"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 504, 294);
    Image1->setPixmap(art::lockPicture(QSize(504, 294)));
    // The picture is drawn in the skin's look, so it is made again when the skin changes while the
    // window exists.
    connect(skinNotifier(), &SkinNotifier::changed, this, [this] { Image1->setPixmap(art::lockPicture(QSize(504, 294))); });

    auto* caption = new QLabel(QStringLiteral("系统已锁定"), this);
    caption->setGeometry(170, 60, 300, 34);
    // On the picture in the top bar's colours: the top bar's text colours (template.qss).
    caption->setProperty("role", QStringLiteral("onTop"));
    caption->setStyleSheet(QStringLiteral("font-size:22px; font-weight:bold; background:transparent;"));

    auto* who = new QLabel(QStringLiteral("当前操作员："), this);
    who->setGeometry(170, 112, 100, 26);
    who->setProperty("role", QStringLiteral("onTopSub"));
    who->setStyleSheet(QStringLiteral("font-size:13px; background:transparent;"));
    lAdmin = new QLabel(this);
    lAdmin->setObjectName(QStringLiteral("lAdmin"));
    lAdmin->setGeometry(268, 112, 200, 26);
    lAdmin->setProperty("role", QStringLiteral("onTop"));
    lAdmin->setStyleSheet(QStringLiteral("font-size:14px; font-weight:bold; background:transparent;"));

    auto* pwdLabel = new QLabel(QStringLiteral("请输入密码："), this);
    pwdLabel->setGeometry(170, 152, 100, 28);
    pwdLabel->setProperty("role", QStringLiteral("onTopSub"));
    pwdLabel->setStyleSheet(QStringLiteral("font-size:13px; background:transparent;"));
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setGeometry(268, 152, 200, 28);

    btnOK = new QPushButton(QStringLiteral("解    锁(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(268, 200, 200, 34);
    // Keeps Enter in the password box from pressing the button as the dialog's default.
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &LockWindow::btnOKClick);

    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
}

// Runs at each activation, so the name follows a change of operator and no typed password is left
// over.
void LockWindow::FormActivate() {
    lAdmin->setText(login().operatorName);
    tpwd->clear();
    tpwd->setFocus();
}

void LockWindow::btnOKClick() {
    if (!operatorPasswordOk(login().operatorName, tpwd->text())) {
        msg::info(QStringLiteral("用户密码错误，请重新输入！"));
        tpwd->clear();
        tpwd->setFocus();
        return;
    }
    // Set just for the length of accept(), so a close event sent during it gets through
    // closeEvent. It is cleared afterwards because a later showing of the same object must refuse
    // to close again.
    unlocking_ = true;
    accept();
    unlocking_ = false;
}

// Returning true reports the key as handled, so the base class never sees Esc; other keys keep
// their usual handling, F5 included.
bool LockWindow::FormKeyDown(QKeyEvent* event) {
    // Esc (with any modifier) does not leave the lock.
    if (event->key() == Qt::Key_Escape) return true;
    return JxcDialog::FormKeyDown(event);
}

void LockWindow::closeEvent(QCloseEvent* event) {
    if (unlocking_) {
        JxcDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void LockWindow::reject() {
    // Esc, Alt+F4 and the window manager all come here: the lock stays.
}

}  // namespace jxc
