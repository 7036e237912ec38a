#pragma once
// The save dialog of a document that is saved audited (posted at once) or pending (未审核, audited
// later): the purchase receipt's (TF_Cgjh_Save) and the sale's (TF_Spxs_Save). The opener gives the
// texts of its side and asks how a difference between due and paid is booked; the dialog returns
// the answer. Every save starts at 已审核状态: a pending save is chosen each time, never inherited.

#include "ui/ChoiceDialog.h"
#include "ui/DocumentWindow.h"

#include <functional>

class QRadioButton;

namespace jxc {

class DocumentSaveDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit DocumentSaveDialog(QWidget* parent = nullptr);
    QRadioButton* rChk = nullptr;    // 已审核状态
    QRadioButton* rNoChk = nullptr;  // 未审核状态

    using SaveAnswer = DocumentWindow::SaveAnswer;
    struct Side {
        QString name;          // the dialog's registry name
        QString postQuestion;  // asked after 已审核状态 is confirmed (Enter saves)
        QString holdQuestion;  // asked after 未审核状态 is confirmed (Enter saves)
        // With 已审核状态, before the question: how a difference is booked, into the answer; false
        // (the difference dialog cancelled) cancels the save, so nothing is booked in a mode the
        // user did not choose.
        std::function<bool(SaveAnswer&)> difference;
    };
    // Opens the dialog of `side` and returns Post, Hold or Cancel with the difference's answer.
    static SaveAnswer ask(const Side& side);

protected:
    void confirm() override;
    void cancel() override;

private:
    const Side* side_ = nullptr;
    SaveAnswer answer_;  // what confirm() settled, returned by ask()
};

}  // namespace jxc
