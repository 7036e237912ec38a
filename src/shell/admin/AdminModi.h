#pragma once
// Modify an operator; the stored password is never shown, empty boxes keep it.

#include "shell/admin/AdminAdd.h"

namespace jxc {

class TF_Admin_Modi : public OperatorEditor {
    Q_OBJECT
public:
    explicit TF_Admin_Modi(QWidget* parent = nullptr);
    void FormActivate() override;

    int rowId = 0;  // id of the jxc_admin row, set by the operator list before showing

protected:
    int editedId() const override { return rowId; }
};

}  // namespace jxc
