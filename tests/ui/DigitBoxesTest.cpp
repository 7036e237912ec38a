#include "common/TestEnv.h"
#include "ui/DigitBoxes.h"
#include "ui/Report.h"

using namespace jxc;

namespace {

// Boxes from fen up, as one list; "" for an empty box.
QStringList boxesOf(double amount) {
    const auto b = digitBoxes(amount);
    QStringList out;
    for (const QString& n : digitBoxNames()) out << b.value(n);
    return out;
}

TEST(DigitBoxes, AmountsPerBox) {
    const QString Y = "￥";
    struct Case {
        double amount;
        QStringList boxes;  // fen, jiao, yuan, shi, bai, qian, wan, shiwan, baiwan, qianwan, yi, shiyi
    };
    const QList<Case> cases = {
        {1234.56, {"6", "5", "4", "3", "2", "1", Y, "", "", "", "", ""}},
        {1234.5, {"0", "5", "4", "3", "2", "1", Y, "", "", "", "", ""}},
        {0.5, {"0", "5", "", "", "", "", "", "", "", "", "", ""}},
        {0, {"0", "0", "", "", "", "", "", "", "", "", "", ""}},
        {7, {"0", "0", "7", Y, "", "", "", "", "", "", "", ""}},
        {100000000, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", Y}},
        // Ten integer places fill every box; the sign has no box left.
        {9876543210.12, {"2", "1", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        // Places beyond the tenth are not shown.
        {123456789012.34, {"4", "3", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3"}},
        // A minus sign takes a box like a digit.
        {-12.5, {"0", "5", "2", "1", "-", Y, "", "", "", "", "", ""}},
        {0.005, {"1", "0", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(boxesOf(c.amount), c.boxes) << c.amount;
}

TEST(DigitBoxes, SetsAllTwelveReportVariables) {
    Report r;
    r.setVariable("wan", "stale");
    setDigitBoxes(r, 1234.56);
    EXPECT_EQ(r.variables().size(), 12);
    EXPECT_EQ(r.variable("qian"), "1");
    EXPECT_EQ(r.variable("wan"), "￥");
    EXPECT_EQ(r.variable("shiwan"), "");
    EXPECT_TRUE(r.hasVariable("shiyi"));
}

}  // namespace
