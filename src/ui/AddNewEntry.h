#pragma once
// List boxes whose first entry ("增加新单位..." and the like) opens a picker window. The opener
// hands the box itself to the picker, which refills it and selects the entry the user chose;
// the entry's own text is never left as the box's choice.

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <functional>

namespace jxc {

// Choosing `entryText` in `box` runs `open(box)`, which shows the picker with the box as its
// target. If the box is still on the add-new entry afterwards (the picker was left without a
// choice), the previous choice comes back.
void attachAddNewEntry(QComboBox* box, const QString& entryText, std::function<void(QComboBox*)> open);
// Puts the box back on its last choice other than the add-new entry (none when there was none).
void restoreChoiceBeforeAddNew(QComboBox* box);
// The text of that last choice ("" when there was none).
QString choiceBeforeAddNew(const QComboBox* box);

// What a picker keeps of its opener: the box to refill.
class PickTarget {
public:
    void setTarget(QComboBox* box) { box_ = box; }
    QComboBox* target() const { return box_.data(); }
    void clearTarget() { box_.clear(); }
    // Refills the target with `fill` and selects the entry whose text is `select` (none when
    // absent). Does nothing without a target.
    void refillTarget(const std::function<void(QComboBox*)>& fill, const QString& select) const;

private:
    QPointer<QComboBox> box_;
};

// Fills a voucher's payment-method box: the add-new entry first, then the methods by id; selects
// `name` (nothing when it is not listed).
void fillPaymentMethodBox(QComboBox* box, const QString& name = QString());

}  // namespace jxc
