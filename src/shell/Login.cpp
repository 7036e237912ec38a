/*
 * Asks for an operator and password, stores the result in the shared login state and decides
 * whether the program goes on. openFor sets the reason flags and the closing callback,
 * FormActivate refills the list and clears loginDone, and btnOKClick authenticates. Each way of
 * closing ends in done(), which may ask first and then lets FormClose end the program unless
 * loginDone is "1". The flag must therefore be set before close() is called.
 */
#include "shell/Login.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/admin/LoginService.h"
#include "shell/ShellArt.h"
#include "shell/ShellServices.h"
#include "shell/Skin.h"
#include "shell/Startup.h"
#include "ui/Attempt.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
// Builds one grid of labelled input rows and hands the inputs back through the reference
// parameters. With a null `zt` the grid has two rows, name and password; otherwise a third row
// with the account-set list is added and stored in *zt. The panel is the Qt parent of all the
// inputs and deletes them.
QFrame* credentialsPanel(QWidget* parent, QComboBox*& admin, QLineEdit*& pwd, QComboBox** zt) {
    auto* panel = new QFrame(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    int row = 0;
    admin = new QComboBox(panel);
    admin->setEditable(false);
    admin->setMinimumHeight(28);
    grid->addWidget(new QLabel(QStringLiteral("用户名称："), panel), row, 0);
    grid->addWidget(admin, row++, 1);
    pwd = new QLineEdit(panel);
    pwd->setEchoMode(QLineEdit::Password);
    pwd->setMinimumHeight(28);
    grid->addWidget(new QLabel(QStringLiteral("用户密码："), panel), row, 0);
    grid->addWidget(pwd, row++, 1);
    if (zt) {
        *zt = new QComboBox(panel);
        (*zt)->setEditable(false);
        grid->addWidget(new QLabel(QStringLiteral("帐套名称："), panel), row, 0);
        grid->addWidget(*zt, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    return panel;
}
}  // namespace

LoginDialog::LoginDialog(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("Zorvek电脑行业管理系统 ---- 操作员登录"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(459, 250);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(150, 250);
    Image1->setPixmap(art::loginPicture(QSize(150, 250)));
    connect(skinNotifier(), &SkinNotifier::changed, this, [this] { Image1->setPixmap(art::loginPicture(QSize(150, 250))); });
    root->addWidget(Image1);

    auto* right = new QVBoxLayout();
    right->setContentsMargins(22, 14, 22, 16);
    right->setSpacing(10);
    root->addLayout(right, 1);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("操作员登录"));
    Image2->setProperty("role", QStringLiteral("heading"));
    right->addWidget(Image2);
    auto* hint = new QLabel(QStringLiteral("请选择您的名称并输入密码"), this);
    hint->setProperty("role", QStringLiteral("hint"));
    right->addWidget(hint);
    right->addSpacing(6);

    RzPanel_Zt1 = credentialsPanel(this, comAdmin, tpwd, nullptr);
    RzPanel_Zt1->setObjectName(QStringLiteral("RzPanel_Zt1"));
    right->addWidget(RzPanel_Zt1);
    RzPanel_Zt2 = credentialsPanel(this, comAdmin2, tpwd2, &comZt);
    RzPanel_Zt2->setObjectName(QStringLiteral("RzPanel_Zt2"));
    // btnOKClick uses the first panel whenever that one is not hidden, so this panel's inputs stay
    // out of play while the first one shows.
    RzPanel_Zt2->hide();
    right->addWidget(RzPanel_Zt2);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setMinimumSize(92, 30);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &LoginDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &LoginDialog::btnCancelClick);
    // Filling the list from code also fires currentIndexChanged; loading_ keeps such a change from
    // switching the database.
    connect(comZt, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) setAdminValue();
    });
}

// Brings the dialog back to its starting state for each showing. Clearing loginDone matters most:
// a "1" left from an earlier login would let the window close without a new login and keep the
// program running.
void LoginDialog::FormActivate() {
    loading_ = true;
    RzPanel_Zt1->show();
    comAdmin->clear();
    for (const QString& name : operatorNames(!namesAsStored)) comAdmin->addItem(name);
    if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);
    tpwd->clear();
    tpwd->setFocus();
    loading_ = false;
    loginDone.clear();
}

void LoginDialog::btnOKClick() {
    // isHidden() looks at the panel's own flag, while isVisible() would also be false whenever the
    // dialog itself is not on screen.
    const bool firstPanel = !RzPanel_Zt1->isHidden();
    const QString name = firstPanel ? comAdmin->currentText() : comAdmin2->currentText();
    QLineEdit* pwdBox = firstPanel ? tpwd : tpwd2;
    QString role;
    // On failure the dialog stays open with an empty password box, and the shared login state
    // still holds the previous operator.
    if (!attempt([&] { role = authenticateOperator(name, pwdBox->text()); })) {
        pwdBox->clear();
        pwdBox->setFocus();
        return;
    }
    LoginState& s = login();
    s.operatorName = name;
    s.operatorRole = role;
    // Records which database the session works on: flag "0" with the current file for the default
    // set, flag "1" with the file kept as the item data of the chosen account set.
    if (firstPanel) {
        s.currentDbFile = Db::currentFileName();
        s.currentZtName = QStringLiteral("系统默认帐套");
        s.currentZtFlag = QStringLiteral("0");
    } else {
        s.currentDbFile = comZt->currentData().toString();
        s.currentZtName = comZt->currentText();
        s.currentZtFlag = QStringLiteral("1");
    }
    QString softwarePane = QStringLiteral("Zorvek软件");
    if (s.currentZtFlag == QLatin1String("1")) softwarePane = QStringLiteral("当前帐套:") + s.currentZtName;
    emit loggedIn(QStringLiteral("操作员：") + s.operatorName, softwarePane);
    // Must come before close(): done() and FormClose read it, and without it a successful login
    // would end the program.
    loginDone = QStringLiteral("1");
    writeLog(QStringLiteral("登录系统"));
    close();
}

// During a shift change cancelling counts as done, so the previous operator, whose login state was
// not touched, carries on. In the other cases loginDone stays empty and closing ends the program.
void LoginDialog::btnCancelClick() {
    if (shiftChange) loginDone = QStringLiteral("1");
    close();
}

// Connects to the chosen account set first and only then reads the operator names, so they come
// from that database. An item without a file leaves the connection as it is.
void LoginDialog::setAdminValue() {
    const QString file = comZt->currentData().toString();
    if (file.isEmpty()) return;
    Db::connectDatabase(file);
    comAdmin2->clear();
    for (const QString& name : operatorNames()) comAdmin2->addItem(name);
    if (comAdmin2->count() > 0) comAdmin2->setCurrentIndex(0);
    tpwd2->clear();
    tpwd2->setFocus();
}

// Both Enter keys log in from whichever input has the focus, which is why the buttons can do
// without auto-default.
bool LoginDialog::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnOKClick();
        return true;
    case Qt::Key_Escape:
        btnCancelClick();
        return true;
    default:
        return false;
    }
}

void LoginDialog::openFor(Reason reason, QObject* context, std::function<void()> closed) {
    WindowRegistry::open<LoginDialog>(QStringLiteral("TF_Login"), [&](LoginDialog& d) {
        d.shiftChange = reason == Reason::ShiftChange;
        // Only ever switched on here; done() clears it once the dialog really closes, so a refused
        // quit asks again next time.
        if (reason == Reason::OperatorGone) d.confirmQuit = true;
        // The registered dialog is shown again and again, so the connection is single-shot:
        // without that, the third showing would also run the callbacks of the first two. A given
        // context drops the callback if that object is destroyed first.
        connect(
            &d, &QDialog::finished, context ? context : &d,
            [dialog = &d, closed = std::move(closed)] {
                dialog->shiftChange = false;
                if (closed) closed();
            },
            Qt::SingleShotConnection);
    });
}

// Every way of closing (buttons, keys, title bar) ends here.
void LoginDialog::done(int result) {
    // Leaving without a login asks first when confirmQuit is set. Any answer but yes returns
    // before the base class runs, so the dialog stays open with its flags unchanged.
    if (loginDone != QLatin1String("1") && confirmQuit &&
        !msg::ask(QStringLiteral("是否要退出系统？"), msg::Answer::Yes))
        return;
    confirmQuit = false;
    JxcDialog::done(result);
    FormClose();
}

// Only a login, or 取消/Esc during a shift change, keeps the program running: closing the window
// by its title bar ends it, also during a shift change.
void LoginDialog::FormClose() {
    if (loginDone != QLatin1String("1")) terminateProgram();
}

}  // namespace jxc
