/*
 * Manages the account sets: a list window and the dialogs opened from it to add, modify, back up
 * and restore one set. While the list is open the main database is closed and the account set
 * database is connected; done swaps them back. The dialogs are opened by name through
 * WindowRegistry and take no set as argument: on activation those that work on an existing set ask
 * the list window for its current code and keep it in sn_. The work on the sets is done by the
 * ztgl functions, and a failed copy reaches the user as a Refusal.
 */
#include "shell/maintenance/Ztgl.h"

#include "datalayer/Refusal.h"
#include "ui/Attempt.h"

#include "datalayer/Db.h"
#include "shell/maintenance/AccountSetService.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "shell/ShellArt.h"
#include "ui/Look.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The registry is asked whether the window exists before it is fetched, so callers get null when
// there is no list and must check for it.
TF_Ztgl* listWindow() { return WindowRegistry::exists(QStringLiteral("TF_Ztgl")) ? WindowRegistry::windowAs<TF_Ztgl>(QStringLiteral("TF_Ztgl")) : nullptr; }

// How the dialogs learn which set they work on. Empty when there is no list window or the list has
// no rows.
QString currentSetSn() {
    TF_Ztgl* w = listWindow();
    return w ? w->currentSn() : QString();
}

// Reloads the list after a change, if there is one. With a code given, that set becomes the
// current row, so a set just added is selected in place of the one chosen before.
void reopenList(const QString& select = QString()) {
    if (TF_Ztgl* w = listWindow()) {
        w->openList();
        if (!select.isEmpty()) w->selectSn(select);
    }
}

// Auto-default is off because a QPushButton in a dialog would otherwise be pressed by Enter, even
// when the focus is in another widget.
QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- list

TF_Ztgl::TF_Ztgl(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("帐套管理"));
    setWindowIcon(art::featureIcon(QStringLiteral("cards")));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    look::windowMargins(layout);
    auto* bar = new QHBoxLayout;
    btnAdd = button(QStringLiteral("增加"), this);
    btnModi = button(QStringLiteral("修改"), this);
    btnBackRestore = new QToolButton(this);
    btnBackRestore->setProperty("role", QStringLiteral("push"));
    btnBackRestore->setText(QStringLiteral("备份恢复"));
    btnBackRestore->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnBackRestore);
    menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"), this, &TF_Ztgl::backupClick);
    menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"), this, &TF_Ztgl::restoreClick);
    btnBackRestore->setMenu(menu);
    btnDele = button(QStringLiteral("删除"), this);
    btnExit = button(QStringLiteral("退出"), this);
    bar->addWidget(btnAdd);
    bar->addWidget(btnModi);
    bar->addWidget(btnBackRestore);
    bar->addWidget(btnDele);
    bar->addWidget(btnExit);
    bar->addStretch();
    layout->addWidget(look::toolStrip(this, bar));

    cxGrid_Xtzt = new Grid(this);
    auto col = [](const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.kind = kind;
        c.width = 100;
        return c;
    };
    GridColumn sn = col("zt_sn", "编号");
    sn.footerCount = true;
    GridColumn name = col("zt_name", "帐套名称");
    name.width = 160;
    cxGrid_Xtzt->setColumns({sn, name, col("zt_default", "默认帐套", GridColumn::Check),
                             col("zt_forbid", "是否禁用", GridColumn::Check), col("zt_note", "备注")});
    layout->addWidget(cxGrid_Xtzt, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TF_Ztgl::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Ztgl::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Ztgl::btnDeleClick);
    // Closing goes through QDialog's reject and so through done, which restores the main
    // connection.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid_Xtzt, &Grid::rowDoubleClicked, this, &TF_Ztgl::btnModiClick);
}

void TF_Ztgl::FormActivate() {
    // The books are managed with the main connection closed; it comes back when this closes.
    if (Db::isConnected()) Db::closeDatabase();
    // Has to come before openList, which reads the sets from this database.
    connectZtDatabase();
    openList();
}

// Undoes FormActivate in reverse: the account set database is closed first, then the main one is
// opened again under its current file name. The connection is back before the base class finishes
// the dialog, so code that runs after the window can use it. Nothing is reopened if a main
// connection already exists.
void TF_Ztgl::done(int result) {
    closeZtDatabase();
    if (!Db::isConnected()) Db::connectDatabase(Db::currentFileName());
    JxcDialog::done(result);
}

// Reloads the rows and keeps the selection by code, not by row number, since rows may have moved.
// The code is read before setRows replaces the rows. If that set is gone, for instance after a
// deletion, and no row is current, the first row is taken.
void TF_Ztgl::openList() {
    const QString keep = currentSn();
    cxGrid_Xtzt->setRows(ztgl::listSets());
    if (!keep.isEmpty()) selectSn(keep);
    if (cxGrid_Xtzt->currentRow() < 0 && cxGrid_Xtzt->rowCount() > 0) cxGrid_Xtzt->setCurrentRow(0);
}

// With rows but no current one, the first row counts as current, so an empty result means that the
// list is empty or the row has no code.
QString TF_Ztgl::currentSn() const {
    if (cxGrid_Xtzt->rowCount() == 0) return QString();
    const int row = cxGrid_Xtzt->currentRow() >= 0 ? cxGrid_Xtzt->currentRow() : 0;
    return cxGrid_Xtzt->text(row, QStringLiteral("zt_sn"));
}

// Makes the first row with this code current; an unknown code leaves the selection as it is.
void TF_Ztgl::selectSn(const QString& sn) {
    for (int r = 0; r < cxGrid_Xtzt->rowCount(); ++r)
        if (cxGrid_Xtzt->text(r, QStringLiteral("zt_sn")) == sn) {
            cxGrid_Xtzt->setCurrentRow(r);
            return;
        }
}

void TF_Ztgl::btnAddClick() { WindowRegistry::showModal(QStringLiteral("TF_Ztgl_Add")); }

void TF_Ztgl::btnModiClick() {
    if (currentSn().isEmpty()) return;
    WindowRegistry::showModal(QStringLiteral("TF_Ztgl_Modi"));
}

// Asks deleteRefusal before the confirmation, so the user is not asked about a set that may not be
// deleted. The preset answer is No, as the set's data goes with it. The list is reloaded after the
// attempt.
void TF_Ztgl::btnDeleClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    const QString refusal = ztgl::deleteRefusal(sn);
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    if (!msg::ask(QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\n\n确定要删除所选的帐套信息吗？"), msg::Answer::No)) return;
    attempt([&] { ztgl::deleteSet(sn); });
    openList();
}

void TF_Ztgl::backupClick() {
    if (currentSn().isEmpty()) return;
    WindowRegistry::showModal(QStringLiteral("TF_Ztgl_BackUp"));
}

// A reason against restoring is shown here, before the dialog opens and a file is chosen. The
// backup has no such check and needs only a current set.
void TF_Ztgl::restoreClick() {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    const QString refusal = ztgl::restoreRefusal(sn);
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    WindowRegistry::showModal(QStringLiteral("TF_Ztgl_Restore"));
}

// ---------------------------------------------------------------- add / modify

TF_Ztgl_Edit::TF_Ztgl_Edit(bool modify, QWidget* parent) : EditDialog(parent), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改帐套") : QStringLiteral("建立新帐套"));
    setWindowIcon(art::featureIcon(QStringLiteral("cards")));
    resize(380, 170);
    QVBoxLayout* layout = body;
    auto* form = new QFormLayout;
    tname = new QLineEdit(this);
    tname->setMaxLength(32);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    form->addRow(QStringLiteral("帐套名称："), tname);
    form->addRow(QStringLiteral("帐套备注："), tnote);
    auto* flags = new QHBoxLayout;
    flags->setSpacing(24);
    chkDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    chkForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    flags->addWidget(chkDefault);
    flags->addWidget(chkForbid);
    flags->addStretch();
    // Under the boxes, in line with them.
    form->addRow(QString(), flags);
    layout->addLayout(form);
    layout->addStretch(1);
    // The check trims the name, so one made of blanks alone is refused; save passes the text on as
    // typed.
    addCheck([this] { return !tname->text().trimmed().isEmpty(); }, QStringLiteral("帐套名称必须填写！"), tname);
    // The signal carries the code of the saved set, which reopenList uses to select it.
    connect(this, &EditDialog::saved, this, [](const QString& sn) { reopenList(sn); });
}

void TF_Ztgl_Edit::FormActivate() {
    // Exclusive, yet both may be off: clearing needs the group released for a moment.
    chkDefault->setAutoExclusive(false);
    chkForbid->setAutoExclusive(false);
    if (!modify_) {
        sn_.clear();
        tname->clear();
        tnote->clear();
        chkDefault->setChecked(false);
        chkForbid->setChecked(false);
    } else {
        // Read anew on each activation, because the current row of the list may have changed since
        // the last one. save later uses this stored code, not the list's selection.
        sn_ = currentSetSn();
        const ztgl::AccountSet s = ztgl::findSet(sn_);
        tname->setText(s.name);
        tnote->setText(s.note);
        chkDefault->setChecked(s.isDefault);
        // Default wins over forbidden, as the two buttons exclude each other: a set stored with
        // both flags shows only the default button checked.
        chkForbid->setChecked(s.forbidden && !s.isDefault);
        // The built-in set keeps its name and note and cannot be forbidden, but it can still be
        // made the default. The fields are switched on every activation for modifying, so they
        // come back for another set.
        const bool builtIn = sn_ == QLatin1String(ztgl::kBuiltInSet);
        tname->setEnabled(!builtIn);
        tnote->setEnabled(!builtIn);
        chkForbid->setEnabled(!builtIn);
    }
    // Switched on again only after both states are set, so that from here on a click on one button
    // releases the other.
    chkDefault->setAutoExclusive(true);
    chkForbid->setAutoExclusive(true);
    tname->setFocus();
}

// Returns the code of the set in both cases: a new set gets its code from addSet, a modified one
// keeps sn_.
QString TF_Ztgl_Edit::save() {
    if (!modify_) return ztgl::addSet(tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
    ztgl::modifySet(sn_, tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
    return sn_;
}

// ---------------------------------------------------------------- backup / restore

TF_Ztgl_Copy::TF_Ztgl_Copy(bool restore, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), restore_(restore) {
    setWindowTitle(restore ? QStringLiteral("从备份文件恢复帐套数据") : QStringLiteral("帐套数据备份到文件"));
    setWindowIcon(art::featureIcon(QStringLiteral("cards")));
    resize(420, 220);
    QVBoxLayout* layout = body;
    auto* group = new QGroupBox(QStringLiteral("帐套信息"), this);
    auto* gl = new QFormLayout(group);
    ztname = new QLabel(group);
    ztnote = new QLabel(group);
    gl->addRow(QStringLiteral("帐套名称："), ztname);
    gl->addRow(QStringLiteral("帐套备注："), ztnote);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    auto* path = new QHBoxLayout;
    tPath = new QLineEdit(this);
    // Read-only, so the path can only come from the button beside it.
    tPath->setReadOnly(true);
    btnBack = button(QStringLiteral("..."), this);
    path->addWidget(tPath, 1);
    path->addWidget(btnBack);
    form->addRow(restore ? QStringLiteral("恢复文件：") : QStringLiteral("备份位置："), path);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    form->addRow(restore ? QStringLiteral("恢复进度：") : QStringLiteral("备份进度："), progressBar);
    layout->addLayout(form);
    btnExit = btnCancel;
    addCheck([this] { return !tPath->text().trimmed().isEmpty(); },
             restore ? QStringLiteral("恢复路径必须填写！") : QStringLiteral("备份路径必须填写！"));
    connect(btnBack, &QPushButton::clicked, this, &TF_Ztgl_Copy::btnBackClick);
    // The bar reaches its end here and not in save. It has no steps in between: save sets 20 at
    // the start and puts it back to 0 on failure.
    connect(this, &EditDialog::saved, this, [this] {
        progressBar->setValue(100);
        msg::info(restore_ ? QStringLiteral("恢复完成！") : QStringLiteral("备份完成！"));
    });
}

// Clears the path and the progress of the last run, so a file chosen for one set is not applied to
// another.
void TF_Ztgl_Copy::FormActivate() {
    tPath->clear();
    progressBar->setValue(0);
    sn_ = currentSetSn();
    const ztgl::AccountSet s = ztgl::findSet(sn_);
    ztname->setText(s.name);
    ztnote->setText(s.note);
}

// Restoring needs an existing file, a backup only the folder to write into. A cancelled choice
// comes back empty and keeps the path already shown.
void TF_Ztgl_Copy::btnBackClick() {
    const QString chosen = restore_ ? files::openFile(this, QStringLiteral("选择帐套备份文件"),
                                                      QStringLiteral("备份文件 (*.DAT *.dat);;所有文件 (*)"))
                                    : files::folder(this, QStringLiteral("选择备份目录"));
    if (!chosen.isEmpty()) tPath->setText(QDir::toNativeSeparators(chosen));
}

QString TF_Ztgl_Copy::save() {
    // Emptied first, so that after a failed run lastFile does not report the file of an earlier
    // one.
    lastFile_.clear();
    const QString path = QDir::fromNativeSeparators(tPath->text().trimmed());
    progressBar->setValue(20);
    QString error;
    if (restore_) {
        if (!ztgl::restoreSet(sn_, path, &error)) {
            progressBar->setValue(0);
            throw Refusal(QStringLiteral("恢复失败：") + error);
        }
        lastFile_ = path;
    } else {
        // For a backup the path is a folder and backupSet returns the file; an empty result means
        // failure, with the reason in error. After a restore, lastFile_ is the chosen file itself.
        lastFile_ = ztgl::backupSet(sn_, path, &error);
        if (lastFile_.isEmpty()) {
            progressBar->setValue(0);
            throw Refusal(QStringLiteral("备份失败：") + error);
        }
    }
    return lastFile_;
}

}  // namespace jxc
