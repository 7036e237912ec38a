#pragma once
// Operator login, shown at start and again for a shift change.

#include "ui/JxcDialog.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class LoginDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Why the login shows: the program's start; the shift-change button (leaving it without a
    // login keeps the operator); the operator's data changed during a run (leaving it asks first).
    enum class Reason { Start, ShiftChange, OperatorGone };
    // Shows the registered login for `reason`; `closed` runs (in `context`) as it closes.
    static void openFor(Reason reason, QObject* context = nullptr, std::function<void()> closed = {});
    // Whether the last showing ended in a login (or in leaving a shift change).
    bool succeeded() const { return loginDone == QLatin1String("1"); }

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* RzPanel_Zt1 = nullptr;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tpwd = nullptr;
    QFrame* RzPanel_Zt2 = nullptr;  // account-set panel: no code shows it
    QComboBox* comAdmin2 = nullptr;
    QComboBox* comZt = nullptr;
    QLineEdit* tpwd2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // "1" once logged in, or once cancelled during a shift change.
    QString loginDone;
    // Opened by the shift-change button: leaving it without a login keeps the current operator.
    bool shiftChange = false;
    // A login asked for in the middle of a run (the data under the operator changed): leaving it
    // without logging in asks "是否要退出系统？" first instead of ending the program at once.
    bool confirmQuit = false;
    // The operator list shows the names as stored, untrimmed (the counter program).
    bool namesAsStored = false;

    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();
    void setAdminValue();

signals:
    // Texts for the main window's status bar panes.
    void loggedIn(const QString& adminPane, const QString& softwarePane);

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void done(int result) override;

private:
    void FormClose();
    bool loading_ = false;
};

}  // namespace jxc
