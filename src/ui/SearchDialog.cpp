/*
 * Collects the texts of a column of labelled boxes and passes them to a callback as one list,
 * whose positions follow the order of the addBox() calls.
 */
#include "ui/SearchDialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace jxc {

SearchDialog::SearchDialog(QWidget* parent, const QString& okText, const QString& cancelText)
    : EditDialog(parent, okText, cancelText) {
    resize(360, 0);  // as high as its boxes: the buttons right under them
    form_ = new QFormLayout;
    body->addLayout(form_);
}

QLineEdit* SearchDialog::addBox(const QString& label, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setMaxLength(maxLength);
    form_->addRow(label, box);
    boxes_.append(box);
    return box;
}

// When the boxes are kept, the focus is left alone too.
void SearchDialog::FormActivate() {
    if (!clearOnOpen_) return;
    for (QLineEdit* b : boxes_) b->clear();
    if (!boxes_.isEmpty()) boxes_.first()->setFocus();
}

// Empty boxes stay in the list as empty texts, so positions do not shift.
QString SearchDialog::save() {
    QStringList texts;
    for (const QLineEdit* b : boxes_) texts << b->text().trimmed();
    if (search_) search_(texts);
    return QString();
}

}  // namespace jxc
