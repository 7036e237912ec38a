#include "shell/admin/Role.h"

#include "shell/admin/AdminService.h"
#include "shell/admin/RoleModi.h"
#include "shell/ShellArt.h"
#include "shell/WindowLook.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Role::TF_Role(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("角色管理"));
    setWindowIcon(art::featureIcon(QStringLiteral("staff")));
    resize(520, 360);
    auto* layout = new QVBoxLayout(this);
    look::windowMargins(layout);
    auto* bar = look::editButtonRow(this, btn_Add, btn_Modi, btn_Dele, btn_Exit);
    layout->addWidget(look::toolStrip(this, bar));
    cxGrid = new Grid(this);
    cxGrid->setColumns({
        GridColumn(QStringLiteral("r_sn"), QStringLiteral("角色编号"), GridColumn::Text, {}, false, true),
        GridColumn(QStringLiteral("r_name"), QStringLiteral("角色名称")),
    });
    look::fillWidth(cxGrid);
    layout->addWidget(cxGrid, 1);
    connect(btn_Add, &QPushButton::clicked, this, &TF_Role::addClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Role::modiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Role::deleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid, &Grid::rowDoubleClicked, this, &TF_Role::modiClick);
}

void TF_Role::FormActivate() { refresh(); }

void TF_Role::refresh() {
    cxGrid->open(QStringLiteral("select * from jxc_role order by id"));
}

QString TF_Role::currentSn() const { return cxGrid->currentText(QStringLiteral("r_sn")); }

bool TF_Role::selectRole(const QString& sn) {
    for (int r = 0; r < cxGrid->rowCount(); ++r) {
        if (cxGrid->text(r, QStringLiteral("r_sn")) == sn) {
            cxGrid->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TF_Role::addClick() { WindowRegistry::showModal(QStringLiteral("TF_Role_Add")); }

void TF_Role::modiClick() {
    if (cxGrid->currentRow() < 0) return;
    if (currentSn() == kAdminRoleSn) {
        msg::info(QStringLiteral("系统管理员不能修改！"));
        return;
    }
    auto* modi = WindowRegistry::windowAs<TF_Role_Modi>(QStringLiteral("TF_Role_Modi"));
    if (!modi) return;
    modi->rowId = cxGrid->currentText(QStringLiteral("id")).toInt();
    WindowRegistry::showModal(QStringLiteral("TF_Role_Modi"));
}

void TF_Role::deleClick() {
    if (cxGrid->currentRow() < 0) return;
    const QString refusal = roleDeleteRefusal(currentSn());
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    if (!msg::ask(QStringLiteral("您确定要删除选中的角色吗？"), msg::Answer::No)) return;
    deleteRole(cxGrid->currentText(QStringLiteral("id")).toInt());
    refresh();
}

}  // namespace jxc
