/*
 * Fills the shared operator form from one stored operator at each activation. The row id has to be
 * set through editRecord first, since both the load and editedId read it.
 */
#include "shell/admin/OperatorModifyDialog.h"

#include "engine/admin/AdminService.h"
#include "shell/ShellArt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace jxc {

OperatorModifyDialog::OperatorModifyDialog(QWidget* parent) : OperatorEditor(parent) {
    setWindowTitle(QStringLiteral("修改操作员"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
    resize(470, 191);
    tpwd->setPlaceholderText(QStringLiteral("不修改请留空"));
}

void OperatorModifyDialog::FormActivate() {
    const OperatorRecord row = operatorRecord(rowId_);
    tname->setText(row.name);
    // The role entries must be in the box before selectRole can find one.
    fillRoles();
    selectRole(row.roleSn);
    tzreoje->setValue(row.zreoje);
    tpwd->clear();
    tpwd1->clear();
    tname->setFocus();
}

}  // namespace jxc
