#pragma once
// The one base of every edit dialog: the feature's fields in `body`, then the OK(F5) / Esc row.
// OK runs the ordered checks (the first that fails shows its message, puts the focus on its field
// and stops), then save(), which writes through a service and returns the saved record's key; a
// Refusal thrown there is shown and the dialog stays open with its input. After a save the dialog
// emits saved(key), which the opener listens to (the list reloads and selects the row), and closes.

#include "ui/JxcDialog.h"

#include <QList>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class EditDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit EditDialog(QWidget* parent = nullptr, const QString& okText = QStringLiteral("确定(F5)"),
                        const QString& cancelText = QStringLiteral("取消(Esc)"));

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QVBoxLayout* body = nullptr;          // the feature's fields
    QHBoxLayout* buttonLayout = nullptr;  // the OK / cancel row (stretch first)

    // A check run by OK before saving, in the order added: when `ok()` is false, `message` is
    // shown, `focus` (if any) gets the focus, and nothing is saved.
    void addCheck(std::function<bool()> ok, const QString& message, QWidget* focus = nullptr);
    // A question asked after the checks, before saving (default answer No); "no" saves nothing.
    void setConfirmation(const QString& question) { confirmation_ = question; }

    // OK: checks, save(), saved(key), close. False when refused (the dialog keeps its input).
    bool btnOKClick();

signals:
    void saved(const QString& key);

protected:
    // Writes the record; returns its key (code or id) for the opener. Throws Refusal to refuse.
    virtual QString save() = 0;
    // Dialogs that stay open for the next entry return false.
    virtual bool closeAfterSave() const { return true; }

private:
    struct Check {
        std::function<bool()> ok;
        QString message;
        QWidget* focus;
    };
    QList<Check> checks_;
    QString confirmation_;
};

}  // namespace jxc
