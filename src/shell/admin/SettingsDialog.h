/*
 * Declares the settings dialog, whose input widgets are public members created by the constructor,
 * filled by FormActivate and read back by save.
 */
#pragma once
// Company information and system parameters.

#include "ui/EditDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace jxc {

class SettingsDialog : public EditDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QLineEdit* tname = nullptr;
    QLineEdit* tjc = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    // The parameter is the index of the chosen entry, not its text.
    QComboBox* comCgdj = nullptr;
    QCheckBox* chkXgdj = nullptr;
    QCheckBox* chkKc = nullptr;
    QCheckBox* chkYsdh = nullptr;
    QCheckBox* chkSpbh = nullptr;
    QCheckBox* chkCt = nullptr;
    QCheckBox* chkXt = nullptr;
    QCheckBox* chkTjcyjf = nullptr;  // hidden: keeps and writes its loaded value
    QCheckBox* chkPosdj = nullptr;
    QCheckBox* chkXjyh = nullptr;
    QCheckBox* chkPoshooktoday = nullptr;
    // Takes 0 to 2 decimals.
    QSpinBox* tPosfkws = nullptr;
    // Takes 0 to 4 decimals.
    QSpinBox* tXsws = nullptr;

    void FormActivate() override;
    // 确定: saves through the dialog's OK.
    void saveValue() { btnOKClick(); }

protected:
    // Stores the values of both tabs together, whichever of them is showing.
    QString save() override;
};

}  // namespace jxc
