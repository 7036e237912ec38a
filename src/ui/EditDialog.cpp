/*
 * Builds the shared frame of an edit dialog and runs its OK path. The add helpers queue checks
 * while a dialog is being set up; the work happens in btnOKClick(), reached from the button and
 * from F5. There control passes through the checks, the question, save(), the saved signal and the
 * close, and a refusal at any step up to save() leaves the dialog open.
 */
#include "ui/EditDialog.h"

#include "datalayer/TextHelpers.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

EditDialog::EditDialog(QWidget* parent, const QString& okText, const QString& cancelText) : JxcDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    body = new QVBoxLayout;
    layout->addLayout(body, 1);
    btnOK = plainButton(okText, this);
    // Without a cancel text btnCancel stays null, which the connection below and addRowButton()
    // test for.
    if (!cancelText.isEmpty()) btnCancel = plainButton(cancelText, this);
    buttonLayout = cancelText.isEmpty() ? buttonRow({btnOK}) : buttonRow({btnOK, btnCancel});
    layout->addLayout(buttonLayout);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    if (btnCancel) connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
}

void EditDialog::addCheck(std::function<bool()> ok, const QString& message, QWidget* focus) {
    checks_.append({std::move(ok), {}, message, focus});
}

void EditDialog::addEngineCheck(std::function<void()> engineCheck, QWidget* focus) {
    // The empty ok is never called for such an entry, since btnOKClick() looks at engineCheck
    // first.
    checks_.append({{}, std::move(engineCheck), QString(), focus});
}

QPushButton* EditDialog::addRowButton(const QString& text, int key, std::function<void()> action, bool beforeOk) {
    QPushButton* button = plainButton(text, this);
    // Without a cancel button, a button not before OK ends the row.
    buttonLayout->insertWidget(beforeOk || btnCancel ? buttonLayout->indexOf(beforeOk ? btnOK : btnCancel) : -1,
                               button);
    // The connection copies action before the key binding moves it away; in the other order the
    // button would get an emptied function.
    connect(button, &QPushButton::clicked, this, action);
    if (key != 0) bindKey(key, std::move(action));
    return button;
}

void EditDialog::addRequired(QLineEdit* box, const QString& message) {
    addCheck([box] { return !box->text().trimmed().isEmpty(); }, message, box);
}

void EditDialog::addUniqueCheck(QLineEdit* box, std::function<bool(const QString& text)> taken,
                                const QString& message) {
    // The box is read when OK runs, not now, so it must live as long as the checks do.
    addCheck([box, taken = std::move(taken)] { return !taken(box->text().trimmed()); }, message, box);
}

void EditDialog::limitText(QLineEdit* box, int maxLength, bool dropPunctuation) {
    box->setMaxLength(maxLength);
    if (dropPunctuation) KeyFilter::install(box);
}

QString EditDialog::storedText(const QLineEdit* box, TextRule rule) {
    const QString t = box->text().trimmed();
    switch (rule) {
    case TextRule::Filter: return filterText(t);
    case TextRule::Filter2: return filterText2(t);
    case TextRule::Trim: break;
    }
    return t;
}

void EditDialog::lockWhenInUse(std::initializer_list<QWidget*> fields, bool inUse) {
    // A false inUse enables the fields again, so a dialog reused for another record does not stay
    // locked.
    for (QWidget* w : fields) w->setEnabled(!inUse);
}

bool EditDialog::confirmSave() { return confirmation_.isEmpty() || msg::ask(confirmation_, confirmationDefault_); }

bool EditDialog::btnOKClick() {
    // F5 does nothing while the window has its OK button switched off.
    if (!btnOK->isEnabled()) return false;
    for (const Check& c : checks_) {
        if (c.engineCheck ? attempt(c.engineCheck) : c.ok()) continue;
        // attempt() has already shown an engine check's refusal, so only a plain check needs its
        // message here.
        if (!c.engineCheck) msg::info(c.message);
        if (c.focus) c.focus->setFocus();
        return false;
    }
    if (!confirmSave()) return false;
    QString key;
    if (!attempt([&] { key = save(); })) return false;
    // Emitted before the close, so directly connected receivers run while the dialog is still
    // open.
    emit saved(key);
    if (closeAfterSave()) accept();
    return true;
}

}  // namespace jxc
