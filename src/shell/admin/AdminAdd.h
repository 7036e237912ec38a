#pragma once
// Add an operator; the modify dialog shares the form.

#include "ui/JxcDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class OperatorEditor : public JxcDialog {
    Q_OBJECT
public:
    explicit OperatorEditor(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QComboBox* comRole = nullptr;  // role names, each carrying its r_sn
    QLineEdit* tpwd = nullptr;
    QLineEdit* tpwd1 = nullptr;
    QDoubleSpinBox* tzreoje = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Saves; the dialog stays open with its input when a test fails.
    void btnOKClick();
    // Selects the role entry with that code (none when it is missing).
    void selectRole(const QString& roleSn);

protected:
    void fillRoles();
    virtual int editedId() const { return 0; }
};

class TF_Admin_Add : public OperatorEditor {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget* parent = nullptr);
    void FormActivate() override;
};

}  // namespace jxc
