#pragma once
// Boxes for a price or an amount that show every value they are given whole and exactly, and limit
// only what is typed. A value the window loads (a preset price, a stored line, an amount due) is
// neither cut to a maximum nor rounded to cents: it shows with its cents, and with the further
// places a stored amount has (up to 4), and comes back unchanged until the user types. Typing takes
// at most the box's number of characters (sign and point included; the ￥ and group separators are
// not typed) and two decimals; a longer text the window set can only be shortened. The bound of a
// price is the engine's check on confirming (requireUnitPriceInBound), so the user reads why.

#include <QDoubleSpinBox>

class QLineEdit;
class QValidator;

namespace jxc {

class MoneyBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    // `typedLength` 0 types any length. `negative`: a value below 0 may be typed.
    MoneyBox(QWidget* parent, int typedLength, bool negative = false);
    void setTypedLength(int length) { typedLength_ = length; }
    int typedLength() const { return typedLength_; }

    QValidator::State validate(QString& input, int& pos) const override;
    QString textFromValue(double value) const override;
    // As wide as a price up to the bound or an amount of the typed length, not as the largest value.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QString typedPart(const QString& text) const;
    int unusedWidth() const;
    int typedLength_;
    mutable QString shown_;  // the text before the edit being weighed, as typedPart() gives it
};

// A text box for a number whose typed text takes at most `length` characters (0: any) and, when
// `typed` is given (the box takes it over), passes it as it is typed; a text the window sets shows
// whole (setMaxLength would cut it) whatever it is, and can only be shortened.
void limitTyping(QLineEdit* box, int length, QValidator* typed = nullptr);

// Whether an edit that turned `before` into `typed` keeps to `length` characters (0: any) and
// `decimals` places after `point` (-1: any), or only deleted characters.
bool typedWithin(const QString& typed, const QString& before, int length, int decimals, QChar point);

}  // namespace jxc
