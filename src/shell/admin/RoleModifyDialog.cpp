/*
 * Loads the role whose id was given through editRecord and shows its name and rights in the shared
 * role form at each activation.
 */
#include "shell/admin/RoleModifyDialog.h"

#include "engine/admin/AdminService.h"
#include "engine/admin/RightsTree.h"
#include "shell/ShellArt.h"

#include <QCheckBox>
#include <QLineEdit>

namespace jxc {

RoleModifyDialog::RoleModifyDialog(QWidget* parent) : RoleEditor(parent) {
    setWindowTitle(QStringLiteral("修改角色"));
    setWindowIcon(art::featureIcon(QStringLiteral("staff")));
}

void RoleModifyDialog::FormActivate() {
    const Rows row = roleRecord(rowId_);
    tname->setText(row.text(0, QStringLiteral("r_name")));
    chkSele->setChecked(false);
    // Has to come before tickFrom, which sets existing items and creates none.
    setChkTree();
    RightStrings rights;
    // The role row holds each right string under its group's column name.
    for (const RightGroup& g : rightGroups()) rights.insert(g.column, row.text(0, g.column));
    tickFrom(rights);
    tname->setFocus();
}

}  // namespace jxc
