/*
 * Edits the number and name of this branch: FormActivate loads the stored values into two fields
 * and save() writes them back through saveBranch.
 */
#include "shell/maintenance/BranchNameDialog.h"

#include "engine/admin/MaintenanceService.h"
#include "shell/ShellArt.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace jxc {

BranchNameDialog::BranchNameDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("分店名设置"));
    setWindowIcon(art::featureIcon(QStringLiteral("supplier")));
    resize(360, 170);
    auto* form = new QFormLayout;
    tsn = new QLineEdit(this);
    // The length limits also cut text set from code, so they must not be shorter than the values
    // loadBranch can return; otherwise saving would store the cut text.
    tsn->setMaxLength(8);
    tname = new QLineEdit(this);
    tname->setMaxLength(64);
    KeyFilter::install(tsn);
    KeyFilter::install(tname);
    form->addRow(QStringLiteral("分店编号："), tsn);
    form->addRow(QStringLiteral("分店名称："), tname);
    body->addLayout(form);
    body->addWidget(new QLabel(QStringLiteral("提示：分店编号不能与其他分店编号重复"), this));
    // Tied to the saved signal and not placed in save(), so the message waits until the base
    // dialog reports success.
    connect(this, &EditDialog::saved, this, [] { msg::info(QStringLiteral("保存成功！")); });
}

void BranchNameDialog::FormActivate() {
    const BranchRow b = loadBranch();
    tsn->setText(b.sn);
    tname->setText(b.name);
    tsn->setFocus();
}

QString BranchNameDialog::save() { return saveBranch(tsn->text(), tname->text()); }

}  // namespace jxc
