#pragma once
// The one base of the advanced search dialogs of the lists: labelled text boxes, OK(F5) hands
// their trimmed texts to the list (which builds a bound condition from them) and closes; Esc closes
// without searching. Some dialogs start empty at each opening, others keep the last search.

#include "ui/EditDialog.h"

#include <QList>
#include <QStringList>
#include <functional>

class QFormLayout;
class QLineEdit;

namespace jxc {

class SearchDialog : public EditDialog {
    Q_OBJECT
public:
    explicit SearchDialog(QWidget* parent = nullptr, const QString& okText = QStringLiteral("确定(F5)"),
                          const QString& cancelText = QStringLiteral("取消(Esc)"));

    // A box under `label` holding at most `maxLength` characters, in the order of the texts.
    QLineEdit* addBox(const QString& label, int maxLength);
    // Whether each opening starts with empty boxes (default) or keeps the last search.
    void setClearOnOpen(bool on) { clearOnOpen_ = on; }
    // What OK does with the boxes' trimmed texts, in the order the boxes were added.
    void setSearch(std::function<void(const QStringList& texts)> search) { search_ = std::move(search); }

    void FormActivate() override;

protected:
    QString save() override;

private:
    QFormLayout* form_ = nullptr;
    QList<QLineEdit*> boxes_;
    bool clearOnOpen_ = true;
    std::function<void(const QStringList&)> search_;
};

}  // namespace jxc
