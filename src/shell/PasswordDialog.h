#pragma once
// The logged-in operator changes their own password.

#include "ui/EditDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class PasswordDialog : public EditDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    // Shown modally for the logged-in operator (TF_PwdModi); other subsystems reach it through
    // open::changePassword (ui/Openers.h).
    static bool openForOperator();

    QLabel* aname = nullptr;
    QLineEdit* tOldPwd = nullptr;
    QLineEdit* tnewpwd = nullptr;
    QLineEdit* tnewpwd2 = nullptr;
    QPushButton* btnExit = nullptr;  // the cancel button

    void FormActivate() override;

protected:
    QString save() override;
};

}  // namespace jxc
