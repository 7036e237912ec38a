#pragma once
// Branch number and name of this installation.

#include "ui/JxcDialog.h"

class QLineEdit;
class QPushButton;

namespace jxc {

class TF_Fdsz : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Fdsz(QWidget* parent = nullptr);

    QLineEdit* tsn = nullptr;
    QLineEdit* tname = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit2 = nullptr;

    void FormActivate() override;
    void btnOK2Click();
};

}  // namespace jxc
