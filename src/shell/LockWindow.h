/*
 * Declares the lock dialog, whose overrides of key, close and reject handling keep it open until
 * btnOKClick accepts the password.
 */
#pragma once
// Screen lock: only the logged-in operator's password closes it.

#include "ui/JxcDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class LockWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit LockWindow(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* lAdmin = nullptr;
    QLineEdit* tpwd = nullptr;
    QPushButton* btnOK = nullptr;

    void FormActivate() override;
    void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // True only while btnOKClick runs accept(); closeEvent ignores close requests whenever it is
    // false.
    bool unlocking_ = false;
};

}  // namespace jxc
