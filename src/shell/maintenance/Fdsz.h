#pragma once
// Branch number and name of this installation.

#include "ui/EditDialog.h"

class QLineEdit;

namespace jxc {

class TF_Fdsz : public EditDialog {
    Q_OBJECT
public:
    explicit TF_Fdsz(QWidget* parent = nullptr);

    QLineEdit* tsn = nullptr;
    QLineEdit* tname = nullptr;

    void FormActivate() override;

protected:
    QString save() override;
};

}  // namespace jxc
