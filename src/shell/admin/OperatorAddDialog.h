#pragma once
// Add an operator; the modify dialog shares the form.

#include "ui/EditDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace jxc {

class OperatorEditor : public EditDialog {
    Q_OBJECT
public:
    explicit OperatorEditor(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QComboBox* comRole = nullptr;  // role names, each carrying its r_sn
    QLineEdit* tpwd = nullptr;
    QLineEdit* tpwd1 = nullptr;
    QDoubleSpinBox* tzreoje = nullptr;

    // Selects the role entry with that code (none when it is missing).
    void selectRole(const QString& roleSn);

protected:
    QString save() override;
    void fillRoles();
    virtual int editedId() const { return 0; }
};

class OperatorAddDialog : public OperatorEditor {
    Q_OBJECT
public:
    explicit OperatorAddDialog(QWidget* parent = nullptr);
    void FormActivate() override;
};

}  // namespace jxc
