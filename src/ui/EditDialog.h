#pragma once
// The one base of every edit dialog: the feature's fields in `body`, then the OK(F5) / Esc row.
// OK runs the ordered checks (the first that fails shows its message, puts the focus on its field
// and stops), then save(), which writes through a service and returns the saved record's key; a
// Refusal thrown there is shown and the dialog stays open with its input. After a save the dialog
// emits saved(key), which the opener listens to (the list reloads and selects the row), and closes.

#include "ui/JxcDialog.h"
#include "ui/WindowRegistry.h"

#include <QList>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace jxc::msg {
enum class Answer;
}

namespace jxc {

class EditDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit EditDialog(QWidget* parent = nullptr, const QString& okText = QStringLiteral("确定(F5)"),
                        const QString& cancelText = QStringLiteral("取消(Esc)"));

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;     // none for an empty `cancelText`: only OK closes the dialog
    QVBoxLayout* body = nullptr;          // the feature's fields
    QHBoxLayout* buttonLayout = nullptr;  // the OK / cancel row (stretch first)

    // A check run by OK before saving, in the order added: when `ok()` is false, `message` is
    // shown, `focus` (if any) gets the focus, and nothing is saved.
    void addCheck(std::function<bool()> ok, const QString& message, QWidget* focus = nullptr);
    // The same, with the engine's own check: its refusal is shown and `focus` gets the focus.
    void addEngineCheck(std::function<void()> engineCheck, QWidget* focus = nullptr);
    // A question asked after the checks, before saving; "no" saves nothing. `defaultAnswer` is the
    // button Enter presses: No when the save deletes or clears data.
    void setConfirmation(const QString& question, msg::Answer defaultAnswer) {
        confirmation_ = question;
        confirmationDefault_ = defaultAnswer;
    }
    // A check that the box's trimmed text is not empty.
    void addRequired(QLineEdit* box, const QString& message);
    // A duplicate probe the engine supplies (`taken(text)`: another row already holds the text,
    // the edited row excluded): refused when it holds for the box's trimmed text.
    void addUniqueCheck(QLineEdit* box, std::function<bool(const QString& text)> taken, const QString& message);

    // Text boxes of the editors: at most `maxLength` characters; typed punctuation (codes 33 to
    // 47, 63, 64) dropped when asked.
    static void limitText(QLineEdit* box, int maxLength, bool dropPunctuation = false);
    // The text a save stores: trimmed, and through filterText / filterText2 where the form asks.
    enum class TextRule { Trim, Filter, Filter2 };
    static QString storedText(const QLineEdit* box, TextRule rule = TextRule::Trim);
    // Fields that cannot change once the record is in use.
    static void lockWhenInUse(std::initializer_list<QWidget*> fields, bool inUse);

    // A further button of the OK / cancel row (a voucher's 打印) running `action`, with `key` (0 for
    // none) bound to it: just before OK when `beforeOk`, else between OK and cancel.
    QPushButton* addRowButton(const QString& text, int key, std::function<void()> action, bool beforeOk = false);

    // OK: checks, save(), saved(key), close. False when refused (the dialog keeps its input).
    bool btnOKClick();

    // Opens the dialog registered as `className` as a T: `T::editRecord(record...)` tells it which
    // record to show (no record: a new one), and each save runs `onSaved`, a member function of
    // `receiver` (connected once however often the dialog opens). A name not registered as a T throws.
    template <class T, class Receiver, class Slot, class... Record>
    static void openOn(const QString& className, Receiver* receiver, Slot onSaved, const Record&... record) {
        WindowRegistry::open<T>(className, [&](T& dialog) {
            if constexpr (sizeof...(Record) > 0) dialog.editRecord(record...);
            connect(&dialog, &EditDialog::saved, receiver, onSaved, Qt::UniqueConnection);
        });
    }

signals:
    void saved(const QString& key);

protected:
    // Writes the record; returns its key (code or id) for the opener. Throws Refusal to refuse.
    virtual QString save() = 0;
    // Asked after the checks and before save(); false keeps the dialog as it is. By default the
    // question of setConfirmation(), if any; a dialog with a question that depends on its input
    // overrides this.
    virtual bool confirmSave();
    // Dialogs that stay open for the next entry return false.
    virtual bool closeAfterSave() const { return true; }

private:
    struct Check {
        std::function<bool()> ok;
        std::function<void()> engineCheck;
        QString message;
        QWidget* focus;
    };
    QList<Check> checks_;
    QString confirmation_;
    msg::Answer confirmationDefault_{};
};

}  // namespace jxc
