/*
 * Clears business data in two steps: the first page offers the setup wizard or manual clearing,
 * the second offers the ways of clearing. Both pages are panels in one window, with one hidden
 * while the other shows. Confirming the second page makes a backup, asks once more, runs
 * clearData, reloads the system parameters and checks the login. The order matters, because the
 * backup has to hold the data as it was before clearing.
 */
#include "shell/maintenance/DataClearingWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/ShellArt.h"
#include "shell/ShellServices.h"
#include "ui/Buttons.h"
#include "ui/Attempt.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

DataClearingWindow::DataClearingWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));
    setWindowIcon(art::featureIcon(QStringLiteral("maintenance")));
    resize(520, 260);
    auto* layout = new QVBoxLayout(this);

    RzPanel1 = new QWidget(this);
    auto* p1 = new QVBoxLayout(RzPanel1);
    auto* g1 = new QGroupBox(QStringLiteral("操作方式选择"), RzPanel1);
    auto* g1l = new QVBoxLayout(g1);
    rSele11 = new QRadioButton(QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"), g1);
    rSele12 = new QRadioButton(QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"), g1);
    g1l->addWidget(rSele11);
    g1l->addWidget(rSele12);
    p1->addWidget(g1);
    p1->addWidget(new QLabel(QStringLiteral("该功能用于对软件现有数据库进行清理维护。用户可以\n根据自己的实际情况，选择上面不同的操作方式。"),
                             RzPanel1));
    p1->addStretch();
    btnOk = plainButton(QStringLiteral("确定(F5)"), RzPanel1);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), RzPanel1);
    p1->addLayout(buttonRow({btnOk, btnExit}));
    layout->addWidget(RzPanel1);

    RzPanel2 = new QWidget(this);
    RzPanel2->hide();  // the second page shows only after the choice; the window sizes to the first
    auto* p2 = new QVBoxLayout(RzPanel2);
    auto* g2 = new QGroupBox(QStringLiteral("操作方式选择"), RzPanel2);
    auto* g2l = new QVBoxLayout(g2);
    rSele21 = new QRadioButton(QStringLiteral("保留基本信息"), g2);
    rSele22 = new QRadioButton(QStringLiteral("保留基本信息，并将库存信息转为期初建账"), g2);
    rSele23 = new QRadioButton(QStringLiteral("删除所有数据(admin密码为空)"), g2);
    rSele24 = new QRadioButton(QStringLiteral("删除指定时间的营业信息"), g2);
    // A change of choice toggles two buttons, the one going off and the one coming on, so
    // updateDates may run twice; it only reads rSele24, so the repeat does no harm.
    for (QRadioButton* r : {rSele21, rSele22, rSele23, rSele24}) {
        g2l->addWidget(r);
        connect(r, &QRadioButton::toggled, this, &DataClearingWindow::updateDates);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("删除时间："), g2));
    tdate1 = new QDateEdit(g2);
    tdate2 = new QDateEdit(g2);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel(QStringLiteral("至"), g2));
    dates->addWidget(tdate2);
    dates->addStretch();
    g2l->addLayout(dates);
    p2->addWidget(g2);
    p2->addWidget(new QLabel(QStringLiteral("1：系统初始化将删除所有营业数据；\n2：其它数据用户可在上述三种操作中选择一种；\n"
                                            "3：数据删除后将不可恢复；\n4：按时间删除只清理营业记录，库存信息保持不变。"),
                             RzPanel2));
    btnOK2 = plainButton(QStringLiteral("确定(F6)"), RzPanel2);
    btnExit2 = plainButton(QStringLiteral("退出(Esc)"), RzPanel2);
    p2->addLayout(buttonRow({btnOK2, btnExit2}));
    layout->addWidget(RzPanel2);

    connect(btnOk, &QPushButton::clicked, this, &DataClearingWindow::btnOkClick);
    connect(btnOK2, &QPushButton::clicked, this, &DataClearingWindow::btnOK2Click);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);

    // isHidden() tells which page was explicitly hidden, so F5 does nothing once the second page
    // is showing.
    bindKey(Qt::Key_F5, [this] {
        if (!RzPanel1->isHidden()) btnOkClick();
    });
    // The destructive action only from the page that shows it.
    bindKey(Qt::Key_F6, [this] {
        if (!RzPanel2->isHidden()) btnOK2Click();
    });
}

// Each activation starts again at the first page with the wizard and 保留基本信息 preselected, so an
// earlier, more drastic choice is not carried over.
void DataClearingWindow::FormActivate() {
    RzPanel1->show();
    RzPanel2->hide();
    rSele12->setChecked(true);
    rSele21->setChecked(true);
    tdate1->setDate(Clock::today());
    tdate2->setDate(Clock::today());
    // Called directly because setChecked emits no toggled signal when the button already has that
    // state, and the date fields would then keep their initial state.
    updateDates();
}

void DataClearingWindow::updateDates() {
    const bool byDate = rSele24->isChecked();
    tdate1->setEnabled(byDate);
    tdate2->setEnabled(byDate);
}

// For the wizard this window is hidden first, so the two do not show together, and is closed once
// showModal returns. Manual clearing only swaps the panels.
void DataClearingWindow::btnOkClick() {
    if (rSele11->isChecked()) {
        RzPanel1->hide();
        RzPanel2->show();
    } else if (rSele12->isChecked()) {
        hide();
        WindowRegistry::showModal(QStringLiteral("TF_Guide"));
        close();
    }
}

// True means that clearing may go on, either with a finished copy or because the user accepted its
// absence; the question defaults to No. Only a Refusal is handled, and other exceptions pass to
// the caller.
bool DataClearingWindow::backup() {
    // A failed copy is not the end: the user is asked whether to go on without it.
    try {
        const QString file = makeClearingBackup();
        msg::info(QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(file));
        return true;
    } catch (const Refusal& r) {
        return msg::ask(QStringLiteral("备份失败：") + r.text() + QStringLiteral("\n是否仍要继续清理数据？"), msg::Answer::No);
    }
}

void DataClearingWindow::btnOK2Click() {
    // Nothing is cleared without a copy to go back to, unless the user goes on knowing it failed.
    if (!backup()) return;
    // The starting values belong to rSele21, which therefore needs no branch below.
    ClearMode mode = ClearMode::KeepBase;
    QString question = QStringLiteral("是否要删除所有营业数据？");
    if (rSele22->isChecked()) {
        mode = ClearMode::KeepBaseStockOpening;
        question = QStringLiteral("是否要删除所有营业数据，并把库存转为期初建账？");
    } else if (rSele23->isChecked()) {
        mode = ClearMode::All;
    } else if (rSele24->isChecked()) {
        mode = ClearMode::DateRange;
        question = QStringLiteral("是否要删除指定时间的营业数据？");
    }
    // No is the default answer. Declining closes the window, but a backup already made stays on
    // disk.
    if (!msg::ask(question, msg::Answer::No)) {
        close();
        return;
    }
    // A database error rolls the whole clearing back: it shows as the clearing's failure.
    const bool cleared = attempt([&] {
        try {
            // The dates are passed in every mode, though the fields can be edited only for
            // DateRange.
            clearData(mode, tdate1->date(), tdate2->date());
        } catch (const DbError& e) {
            throw Refusal(QStringLiteral("数据清理失败，数据没有任何改动：") + userMessage(e));
        }
    });
    // After a failure the window stays open with the choices as they were.
    if (!cleared) return;
    // The parameters are read again after the clearing, so the program does not go on with values
    // loaded before it.
    loadSystemParams();
    msg::info(QStringLiteral("删除完成！"));
    close();
    // Only a clearing that took the operator away asks for a new login.
    keepOperatorOrLogInAgain(QStringLiteral("数据已清理，请重新登录！"));
}

}  // namespace jxc
