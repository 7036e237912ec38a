#pragma once
// Branch number and name of this installation.

#include "ui/EditDialog.h"

class QLineEdit;

namespace jxc {

class BranchNameDialog : public EditDialog {
    Q_OBJECT
public:
    explicit BranchNameDialog(QWidget* parent = nullptr);

    QLineEdit* tsn = nullptr;
    QLineEdit* tname = nullptr;

    void FormActivate() override;

protected:
    QString save() override;
};

}  // namespace jxc
