#pragma once
// Modify an operator; the stored password is never shown, empty boxes keep it.

#include "shell/admin/OperatorAddDialog.h"

namespace jxc {

class OperatorModifyDialog : public OperatorEditor {
    Q_OBJECT
public:
    explicit OperatorModifyDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    // The jxc_admin row (its id) the dialog shows.
    void editRecord(int rowId) { rowId_ = rowId; }

protected:
    int editedId() const override { return rowId_; }

private:
    int rowId_ = 0;
};

}  // namespace jxc
