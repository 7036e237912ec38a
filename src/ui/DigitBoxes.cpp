#include "ui/DigitBoxes.h"

#include "ui/DisplayFormat.h"
#include "ui/Report.h"

namespace jxc {

const QStringList& digitBoxNames() {
    static const QStringList names = {
        QStringLiteral("fen"),    QStringLiteral("jiao"),   QStringLiteral("yuan"),    QStringLiteral("shi"),
        QStringLiteral("bai"),    QStringLiteral("qian"),   QStringLiteral("wan"),     QStringLiteral("shiwan"),
        QStringLiteral("baiwan"), QStringLiteral("qianwan"), QStringLiteral("yi"),     QStringLiteral("shiyi")};
    return names;
}

QMap<QString, QString> digitBoxes(double amount) {
    const QStringList& names = digitBoxNames();
    QMap<QString, QString> boxes;
    for (const QString& n : names) boxes.insert(n, QString());
    // "#.00": two decimals, no zero before the point (0.5 -> ".50").
    QString s = formatFloat(amount, QStringLiteral("#.00"));
    boxes[QStringLiteral("fen")] = s.right(1);
    s.chop(1);
    boxes[QStringLiteral("jiao")] = s.right(1);
    s.chop(2);  // the jiao digit and the point
    // Each character takes the next box up and puts the yuan sign above itself; a later
    // character overwrites that sign. Characters beyond the last box are not shown.
    for (int box = 2; box < names.size() && !s.isEmpty(); ++box) {
        boxes[names[box]] = s.right(1);
        s.chop(1);
        if (box + 1 < names.size()) boxes[names[box + 1]] = QStringLiteral("￥");
    }
    return boxes;
}

void setDigitBoxes(Report& report, double amount) {
    const QMap<QString, QString> boxes = digitBoxes(amount);
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) report.setVariable(it.key(), it.value());
}

}  // namespace jxc
