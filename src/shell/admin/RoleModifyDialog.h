#pragma once
// Modify a role's name and rights.

#include "shell/admin/RoleAddDialog.h"

namespace jxc {

class RoleModifyDialog : public RoleEditor {
    Q_OBJECT
public:
    explicit RoleModifyDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    // The jxc_role row (its id) the dialog shows.
    void editRecord(int rowId) { rowId_ = rowId; }

protected:
    int editedId() const override { return rowId_; }

private:
    int rowId_ = 0;
};

}  // namespace jxc
