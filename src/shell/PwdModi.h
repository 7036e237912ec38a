/*
 * Declares the password form: FormActivate() prepares the fields, btnOKClick() submits them, and
 * the child widgets are public and null until the constructor creates them.
 */
#pragma once
// The logged-in operator changes their own password.

#include "ui/JxcDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class TF_PwdModi : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget* parent = nullptr);

    QLabel* aname = nullptr;
    QLineEdit* tOldPwd = nullptr;
    QLineEdit* tnewpwd = nullptr;
    QLineEdit* tnewpwd2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void FormActivate() override;
    void btnOKClick();
};

}  // namespace jxc
