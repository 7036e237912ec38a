/*
 * Builds the operator form and hands its input to saveOperator(), with the add dialog as one user
 * of it. A derived dialog fills the boxes in FormActivate(), and save() collects them together
 * with editedId(). Roles are shown by name but travel by code, kept as the data of each entry.
 */
#include "shell/admin/OperatorAddDialog.h"

#include "engine/admin/AdminService.h"
#include "engine/masterdata/Lists.h"
#include "shell/ShellArt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace jxc {

OperatorEditor::OperatorEditor(QWidget* parent) : EditDialog(parent) {
    resize(470, 194);
    auto* group = new QGroupBox(QStringLiteral("操作员信息"), this);
    auto* form = new QFormLayout(group);
    tname = new QLineEdit(group);
    tname->setMaxLength(16);
    comRole = new QComboBox(group);
    tpwd = new QLineEdit(group);
    tpwd1 = new QLineEdit(group);
    for (QLineEdit* e : {tpwd, tpwd1}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(16);
    }
    tzreoje = new QDoubleSpinBox(group);
    tzreoje->setDecimals(2);
    // The box holds input to 0 through 999.99, so save() cannot pass on a negative amount.
    tzreoje->setRange(0, 999.99);
    tzreoje->setPrefix(QStringLiteral("￥"));
    form->addRow(QStringLiteral("用户名称："), tname);
    form->addRow(QStringLiteral("所属角色："), comRole);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    form->addRow(QStringLiteral("验证密码："), tpwd1);
    form->addRow(QStringLiteral("抹零金额："), tzreoje);
    body->addWidget(group);
}

void OperatorEditor::fillRoles() {
    // The dialog can be activated repeatedly; without clearing, the roles would be listed twice.
    comRole->clear();
    const Rows roles = lists::roles();
    for (int i = 0; i < roles.count(); ++i)
        comRole->addItem(roles.text(i, QStringLiteral("r_name")), roles.text(i, QStringLiteral("r_sn")));
}

// With codes 01 and 02 listed, 02 selects index 1, while 09 gives -1 and leaves no role selected.
void OperatorEditor::selectRole(const QString& roleSn) { comRole->setCurrentIndex(comRole->findData(roleSn)); }

// Passes the texts on as typed and compares nothing here, so both passwords go along. With no role
// selected the role code is an empty string.
QString OperatorEditor::save() {
    OperatorInput in;
    in.id = editedId();
    in.name = tname->text();
    in.roleSn = comRole->currentIndex() >= 0 ? comRole->currentData().toString() : QString();
    in.password = tpwd->text();
    in.confirm = tpwd1->text();
    in.zreoje = tzreoje->value();
    return saveOperator(in);
}

OperatorAddDialog::OperatorAddDialog(QWidget* parent) : OperatorEditor(parent) {
    setWindowTitle(QStringLiteral("增加操作员"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
}

void OperatorAddDialog::FormActivate() {
    tname->clear();
    fillRoles();
    // Preselects the first role; with no roles the box stays empty.
    if (comRole->count() > 0) comRole->setCurrentIndex(0);
    tpwd->clear();
    tpwd1->clear();
    tzreoje->setValue(0);
    tname->setFocus();
}

}  // namespace jxc
