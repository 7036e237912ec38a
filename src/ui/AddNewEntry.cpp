#include "ui/AddNewEntry.h"

#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"

namespace jxc {

namespace {
const char kEntryProperty[] = "jxcAddNewEntry";
const char kLastChoiceProperty[] = "jxcLastChoice";
}  // namespace

void attachAddNewEntry(QComboBox* box, const QString& entryText, std::function<void(QComboBox*)> open) {
    box->setProperty(kEntryProperty, entryText);
    box->setProperty(kLastChoiceProperty, QString());
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, entryText](int index) {
        if (index >= 0 && box->itemText(index) != entryText) box->setProperty(kLastChoiceProperty, box->itemText(index));
    });
    QObject::connect(box, &QComboBox::activated, box, [box, entryText, open](int index) {
        if (box->itemText(index) != entryText) return;
        open(box);
        if (box->currentText() == entryText) restoreChoiceBeforeAddNew(box);
    });
}

void restoreChoiceBeforeAddNew(QComboBox* box) {
    const QString entry = box->property(kEntryProperty).toString();
    if (entry.isEmpty() || box->currentText() != entry) return;
    const QString last = box->property(kLastChoiceProperty).toString();
    const int i = last.isEmpty() ? -1 : box->findText(last);
    box->setCurrentIndex(i);
    if (box->isEditable() && i < 0) box->setEditText(QString());
}

QString choiceBeforeAddNew(const QComboBox* box) { return box->property(kLastChoiceProperty).toString(); }

void PickTarget::refillTarget(const std::function<void(QComboBox*)>& fill, const QString& select) const {
    QComboBox* box = box_.data();
    if (!box) return;
    fill(box);
    const int i = select.isEmpty() ? -1 : box->findText(select);
    box->setCurrentIndex(i);
    if (box->isEditable() && i < 0) box->setEditText(QString());
}

void fillPaymentMethodBox(QComboBox* box, const QString& name) {
    box->blockSignals(true);
    box->clear();
    box->addItem(paymentText::kAddNewEntry, QStringLiteral("-1"));
    const Rows r = lists::paymentMethods();
    for (int i = 0; i < r.count(); ++i) box->addItem(r.text(i, 1), r.text(i, 0));
    box->setCurrentIndex(name.isEmpty() ? -1 : box->findText(name));
    box->blockSignals(false);
}

}  // namespace jxc
