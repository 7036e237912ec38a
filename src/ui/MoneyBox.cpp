#include "ui/MoneyBox.h"

#include "datalayer/Money.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace jxc {

namespace {

// Stored amounts keep four places; typing takes two.
constexpr int kStoredDecimals = 4;
constexpr int kTypedDecimals = 2;

// Whether `text` is `from` with some characters deleted.
bool leftByDeleting(const QString& text, const QString& from) {
    qsizetype matched = 0;
    for (const QChar c : from)
        if (matched < text.size() && text.at(matched) == c) ++matched;
    return matched == text.size();
}

// Tells what the user types from what the window sets: QLineEdit validates both, and its text is
// unmodified only while it holds what was set. An edit is weighed against the text before it, the
// last one let through.
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(QLineEdit* box, int length, QValidator* typed)
        : QValidator(box), box_(box), length_(length), typed_(typed) {
        if (typed_) typed_->setParent(this);
    }
    State validate(QString& input, int& pos) const override {
        State state = Acceptable;
        if (box_ && box_->isModified() && !leftByDeleting(input, shown_)) {
            if (length_ > 0 && input.size() > length_) return Invalid;
            if (typed_) state = typed_->validate(input, pos);
        }
        if (state != Invalid) shown_ = input;
        return state;
    }

private:
    QPointer<QLineEdit> box_;
    int length_;
    QValidator* typed_;
    mutable QString shown_;
};

}  // namespace

bool typedWithin(const QString& typed, const QString& before, int length, int decimals, QChar point) {
    if (leftByDeleting(typed, before)) return true;
    if (length > 0 && typed.size() > length) return false;
    const qsizetype at = typed.indexOf(point);
    return decimals < 0 || at < 0 || typed.size() - at - 1 <= decimals;
}

MoneyBox::MoneyBox(QWidget* parent, int typedLength, bool negative)
    : QDoubleSpinBox(parent), typedLength_(typedLength) {
    setDecimals(kStoredDecimals);
    setRange(negative ? -kMoneyLimit : 0.0, kMoneyLimit);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QString MoneyBox::typedPart(const QString& text) const {
    QString t = text;
    if (t.startsWith(prefix())) t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    t.remove(locale().groupSeparator());
    return t.trimmed();
}

QValidator::State MoneyBox::validate(QString& input, int& pos) const {
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    if (state == QValidator::Invalid) return state;
    const QString typed = typedPart(input);
    const QString point = locale().decimalPoint();
    if (lineEdit()->isModified() &&
        !typedWithin(typed, shown_, typedLength_, kTypedDecimals, point.isEmpty() ? QLatin1Char('.') : point.at(0)))
        return QValidator::Invalid;
    shown_ = typed;  // the text the next edit is weighed against
    return state;
}

QString MoneyBox::textFromValue(double value) const {
    // Cents always; the third and fourth place only when the value has them.
    QString t = QDoubleSpinBox::textFromValue(value);
    const QString point = locale().decimalPoint();
    const qsizetype at = t.lastIndexOf(point);
    if (at < 0) return t;
    while (t.size() - at - point.size() > kTypedDecimals && t.endsWith(QLatin1Char('0'))) t.chop(1);
    return t;
}

int MoneyBox::unusedWidth() const {
    const QFontMetrics fm(font());
    auto widthOf = [&](double v) {
        QString t = textFromValue(v);
        t.truncate(18);  // as the spin box measures it
        return fm.horizontalAdvance(t);
    };
    QString wanted(std::max(typedLength_, 9), QLatin1Char('9'));
    if (minimum() < 0) wanted.prepend(QLatin1Char('-'));
    return std::max(0, std::max(widthOf(minimum()), widthOf(maximum())) - fm.horizontalAdvance(wanted));
}

QSize MoneyBox::sizeHint() const {
    QSize s = QDoubleSpinBox::sizeHint();
    s.rwidth() -= unusedWidth();
    return s;
}

QSize MoneyBox::minimumSizeHint() const {
    QSize s = QDoubleSpinBox::minimumSizeHint();
    s.rwidth() -= unusedWidth();
    return s;
}

void limitTyping(QLineEdit* box, int length, QValidator* typed) {
    box->setValidator(new TypedLengthValidator(box, length, typed));
}

}  // namespace jxc
