#pragma once
// Modify a role's name and rights.

#include "shell/admin/RoleAddDialog.h"

namespace jxc {

class RoleModifyDialog : public RoleEditor {
    Q_OBJECT
public:
    explicit RoleModifyDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    int rowId = 0;  // id of the jxc_role row, set by the role list before showing

protected:
    int editedId() const override { return rowId; }
};

}  // namespace jxc
