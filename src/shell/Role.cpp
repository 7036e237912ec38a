/*
 * Shows the roles in a grid and starts adding, changing or deleting one. refresh() runs the query,
 * fills the grid and then counts its rows for the footer; the handlers work on the grid's current
 * row, taking the role number for checks and the id for the actual change. Adding and changing
 * happen in windows opened by name through WindowRegistry.
 */
#include "shell/Role.h"

#include "shell/AdminService.h"
#include "shell/AdminUi.h"
#include "shell/RoleModi.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The handlers read r_sn and id back from the grid by these field names, so a rename here has to
// be made there too.
const QList<AdminColumn> kColumns = {
    {QStringLiteral("r_sn"), QStringLiteral("角色编号"), {}}, {QStringLiteral("r_name"), QStringLiteral("角色名称"), {}},
    {QStringLiteral("id"), {}, {}},   {QStringLiteral("cggl"), {}, {}}, {QStringLiteral("xsgl"), {}, {}},
    {QStringLiteral("kcgl"), {}, {}}, {QStringLiteral("tjgl"), {}, {}}, {QStringLiteral("rcgl"), {}, {}},
    {QStringLiteral("qtcz"), {}, {}},
};
}  // namespace

TF_Role::TF_Role(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("角色管理"));
    resize(469, 268);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_Add = new QPushButton(QStringLiteral("增加"), this);
    btn_Modi = new QPushButton(QStringLiteral("修改"), this);
    btn_Dele = new QPushButton(QStringLiteral("删除"), this);
    btn_Exit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btn_Exit}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    layout->addLayout(bar);
    cxGrid = makeAdminGrid(this);
    layout->addWidget(cxGrid, 1);
    footer = new QLabel(this);
    layout->addWidget(footer);
    connect(btn_Add, &QPushButton::clicked, this, &TF_Role::addClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Role::modiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Role::deleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid, &QTableView::doubleClicked, this, &TF_Role::modiClick);
}

void TF_Role::FormActivate() { refresh(); }

void TF_Role::refresh() {
    fillAdminGrid(cxGrid, openSelect(QStringLiteral("select * from jxc_role order by id")), kColumns);
    footer->setText(QStringLiteral("记录数：") + QString::number(gridRowCount(cxGrid)));
}

QString TF_Role::currentSn() const { return currentGridText(cxGrid, QStringLiteral("r_sn")); }

// Moves the current row down the grid until its number matches, because currentSn() only reads the
// current row. Without a match the last row stays current and the result is false.
bool TF_Role::selectRole(const QString& sn) {
    for (int r = 0; r < gridRowCount(cxGrid); ++r) {
        cxGrid->setCurrentIndex(cxGrid->model()->index(r, 0));
        if (currentSn() == sn) return true;
    }
    return false;
}

void TF_Role::addClick() { WindowRegistry::showModal(QStringLiteral("TF_Role_Add")); }

// Reached by the button and by a double click, so the checks for an empty grid and for the
// administrator role sit here and cover both.
void TF_Role::modiClick() {
    if (gridRowCount(cxGrid) == 0) return;
    if (currentSn() == kAdminRoleSn) {
        msg::info(QStringLiteral("系统管理员不能修改！"));
        return;
    }
    auto* modi = WindowRegistry::windowAs<TF_Role_Modi>(QStringLiteral("TF_Role_Modi"));
    if (!modi) return;
    // The window learns which row to edit before it is shown.
    modi->rowId = currentGridText(cxGrid, QStringLiteral("id")).toInt();
    WindowRegistry::showModal(QStringLiteral("TF_Role_Modi"));
}

void TF_Role::deleClick() {
    if (gridRowCount(cxGrid) == 0) return;
    // A role that may not go is refused before the operator is asked to confirm.
    const QString refusal = roleDeleteRefusal(currentSn());
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    if (!msg::ask(QStringLiteral("您确定要删除选中的角色吗？"))) return;
    deleteRole(currentGridText(cxGrid, QStringLiteral("id")).toInt());
    refresh();
}

}  // namespace jxc
