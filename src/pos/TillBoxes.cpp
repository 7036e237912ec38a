/*
 * Limits typing with a pattern: for two decimals "12.", ".5" and "12.34" pass, "1.234" and "-1" do
 * not, and an empty box is allowed.
 */
#include "pos/TillBoxes.h"

#include "ui/MoneyBox.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace jxc {

void takePlainDecimals(QLineEdit* box, int decimals, int typedLength) {
    const QString pattern =
        decimals > 0 ? QStringLiteral("[0-9]*(\\.[0-9]{0,%1})?").arg(decimals) : QStringLiteral("[0-9]*");
    limitTyping(box, typedLength, new QRegularExpressionValidator(QRegularExpression(pattern)));
}

}  // namespace jxc
