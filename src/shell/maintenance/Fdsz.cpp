/*
 * Edits the number and name of this branch: FormActivate loads the stored values into the two
 * fields, and btnOK2Click passes them to saveBranch and closes the dialog once they are accepted.
 */
#include "shell/maintenance/Fdsz.h"

#include "shell/maintenance/MaintenanceService.h"
#include "shell/ShellArt.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Fdsz::TF_Fdsz(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("分店名设置"));
    setWindowIcon(art::featureIcon(QStringLiteral("supplier")));
    resize(360, 170);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tsn = new QLineEdit(this);
    // The limit also applies to text set by code, so a stored number longer than eight characters
    // would appear cut when FormActivate loads it.
    tsn->setMaxLength(8);
    tname = new QLineEdit(this);
    tname->setMaxLength(64);
    KeyFilter::install(tsn);
    KeyFilter::install(tname);
    form->addRow(QStringLiteral("分店编号："), tsn);
    form->addRow(QStringLiteral("分店名称："), tname);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示：分店编号不能与其他分店编号重复"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK2 = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnExit2 = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnOK2->setAutoDefault(false);
    btnExit2->setAutoDefault(false);
    buttons->addWidget(btnOK2);
    buttons->addWidget(btnExit2);
    layout->addLayout(buttons);
    connect(btnOK2, &QPushButton::clicked, this, &TF_Fdsz::btnOK2Click);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);

    // F5 and the button share one handler, so both go through the same check in saveBranch.
    bindKey(Qt::Key_F5, [this] { btnOK2Click(); });
}

// Reads the stored branch on each activation, which discards edits that were typed but not saved.
void TF_Fdsz::FormActivate() {
    const BranchRow b = loadBranch();
    tsn->setText(b.sn);
    tname->setText(b.name);
    tsn->setFocus();
}

void TF_Fdsz::btnOK2Click() {
    // saveBranch answers with the reason for refusing, and an empty text means that it saved. On a
    // refusal the dialog stays open with the typed values intact.
    const QString refusal = saveBranch(tsn->text(), tname->text());
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    msg::info(QStringLiteral("保存成功！"));
    close();
}

}  // namespace jxc
