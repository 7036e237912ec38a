#pragma once
// Base of the small modal dialogs that ask for a choice before a posting (save audited or
// pending, how a difference is booked, confirm an audit) or for a search's criteria (我方报价高级查询):
// a body with a few options, then
// 确定(F5) and 取消(Esc), the confirming button first as in every window. 确定 runs confirm(), which writes the answer;
// 取消, Esc and closing run cancel(), whose answer means "do not save". The dialogs keep their options between uses.

#include "ui/JxcDialog.h"

class QBoxLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace jxc {

class ChoiceDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit ChoiceDialog(const QString& caption, QWidget* parent = nullptr,
                          const QString& okText = QStringLiteral("确定(F5)"),
                          const QString& cancelText = QStringLiteral("取消(Esc)"));

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOKClick();
    void btnCancelClick();

    // Index of the selected option among those added, -1 when none.
    int choice() const;
    void setChoice(int index);

    // Shows the registered dialog modally. In the registry's test mode nothing blocks: the
    // dialog is confirmed at once with the option the test selected.
    static void run(const QString& className);

protected:
    // Writes the answer of the selected option; close with accept() unless it must stay open.
    virtual void confirm() = 0;
    // Writes the "nothing chosen" answer.
    virtual void cancel() = 0;

    // A titled group for options, laid out in a column or a row, added to the body.
    QGroupBox* addGroup(const QString& title, Qt::Orientation orientation = Qt::Vertical);
    // An option in `group` (made by addGroup); the first added is selected.
    QRadioButton* addChoice(QGroupBox* group, const QString& text);

    QVBoxLayout* body = nullptr;  // above the buttons

    void reject() override;

private:
    QList<QRadioButton*> choices_;
    bool cancelling_ = false;
};

}  // namespace jxc
