#include "pos/TillBoxes.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace jxc {

void takePlainDecimals(QLineEdit* box, int decimals) {
    const QString pattern =
        decimals > 0 ? QStringLiteral("[0-9]*(\\.[0-9]{0,%1})?").arg(decimals) : QStringLiteral("[0-9]*");
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}

}  // namespace jxc
