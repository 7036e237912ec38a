#pragma once
// Modify a role's name and rights.

#include "shell/admin/RoleAdd.h"

namespace jxc {

class TF_Role_Modi : public RoleEditor {
    Q_OBJECT
public:
    explicit TF_Role_Modi(QWidget* parent = nullptr);
    void FormActivate() override;

    int rowId = 0;  // id of the jxc_role row, set by the role list before showing

protected:
    int editedId() const override { return rowId; }
};

}  // namespace jxc
