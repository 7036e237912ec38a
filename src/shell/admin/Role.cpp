/*
 * Lists the roles and runs add, modify and delete on the current row. Modify and delete first ask
 * the admin service through a check wrapped in attempt and stop when it refuses. The grid is the
 * source of both keys: the checks take the role code, while the editor and the deletion take the
 * row id.
 */
#include "shell/admin/Role.h"

#include "engine/admin/AdminService.h"
#include "shell/admin/RoleModifyDialog.h"
#include "shell/ShellArt.h"
#include "ui/Attempt.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

namespace jxc {

RoleWindow::RoleWindow(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("角色管理"));
    setWindowIcon(art::featureIcon(QStringLiteral("staff")));
    resize(520, 360);
    grid->setColumns({
        GridColumn(QStringLiteral("r_sn"), QStringLiteral("角色编号"), GridColumn::Text, {}, false, true),
        GridColumn(QStringLiteral("r_name"), QStringLiteral("角色名称")),
    });
}

void RoleWindow::loadList() { grid->setRows(roleList()); }

QString RoleWindow::currentSn() const { return grid->currentText(QStringLiteral("r_sn")); }

void RoleWindow::addRecord() { openEditor(QStringLiteral("TF_Role_Add"), QStringLiteral("r_sn")); }

void RoleWindow::modifyRecord() {
    if (!attempt([this] { checkRoleModifiable(currentSn()); })) return;
    openEditorOn<RoleModifyDialog>(QStringLiteral("TF_Role_Modi"), QStringLiteral("r_sn"),
                                    grid->currentText(QStringLiteral("id")).toInt());
}

void RoleWindow::deleteRecord() {
    if (!attempt([this] { checkRoleDeletable(currentSn()); })) return;
    // Comes after the check, so a role refused there is turned down without a question.
    if (!msg::ask(QStringLiteral("您确定要删除选中的角色吗？"), msg::Answer::No)) return;
    const int id = grid->currentText(QStringLiteral("id")).toInt();
    // The list is read again only when the deletion went through.
    if (attempt([id] { deleteRole(id); })) reload();
}

}  // namespace jxc
