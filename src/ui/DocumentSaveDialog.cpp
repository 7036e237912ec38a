/*
 * Asks whether a document is saved audited or pending and hands the choice back to the opener.
 * ask() lends the dialog the opener's texts through side_ while it runs, confirm() or cancel()
 * settles answer_, and ask() then takes that answer out. A declined question also closes the
 * dialog, with the default answer, so nothing is saved.
 */
#include "ui/DocumentSaveDialog.h"

#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace jxc {

DocumentSaveDialog::DocumentSaveDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("保存提示"), parent, QStringLiteral("确定(F5)")) {
    body->addWidget(new QLabel(QStringLiteral("说明：\n1.已审核状态单据保存后，不允许再修改\n"
                                              "2.未审核状态的单据不影响库存量和账务，允许修改。"),
                               this));
    QGroupBox* group = addGroup(QStringLiteral("设置单据状态"), Qt::Horizontal);
    rChk = addChoice(group, QStringLiteral("已审核状态"));
    rNoChk = addChoice(group, QStringLiteral("未审核状态"));
}

void DocumentSaveDialog::confirm() {
    answer_ = SaveAnswer{};
    SaveAnswer a;
    if (rChk->isChecked()) {
        if (side_->difference && !side_->difference(a)) {
            accept();
            return;
        }
        if (msg::ask(side_->postQuestion, msg::Answer::Yes)) {
            a.choice = SaveAnswer::Post;
            answer_ = a;
        }
    } else if (msg::ask(side_->holdQuestion, msg::Answer::Yes)) {
        a.choice = SaveAnswer::Hold;
        answer_ = a;
    }
    accept();
}

void DocumentSaveDialog::cancel() { answer_ = SaveAnswer{}; }

DocumentSaveDialog::SaveAnswer DocumentSaveDialog::ask(const Side& side) {
    auto& d = WindowRegistry::get<DocumentSaveDialog>(side.name);
    d.side_ = &side;
    d.answer_ = SaveAnswer{};
    run(side.name);
    // The registry hands out the dialog by name, so the state is put back here for its next use.
    d.rChk->setChecked(true);
    d.side_ = nullptr;
    return std::exchange(d.answer_, SaveAnswer{});
}

}  // namespace jxc
