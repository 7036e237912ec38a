#pragma once
// Modify an operator; the stored password is never shown, empty boxes keep it.

#include "shell/admin/OperatorAddDialog.h"

namespace jxc {

class OperatorModifyDialog : public OperatorEditor {
    Q_OBJECT
public:
    explicit OperatorModifyDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    int rowId = 0;  // id of the jxc_admin row, set by the operator list before showing

protected:
    int editedId() const override { return rowId; }
};

}  // namespace jxc
