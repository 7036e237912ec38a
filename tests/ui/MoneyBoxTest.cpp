// A money box shows what the window puts in whole and exactly and limits only what is typed: at
// most its characters and two decimals, while a longer text it was given can only be shortened.

#include "common/TestEnv.h"
#include "ui/MoneyBox.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>

#include <functional>
#include <optional>
#include <ostream>

using namespace jxc;

namespace {

// Keys as the user types them: '\b' is Backspace, '\x1' selects all, '\x2' goes to the end.
void typeInto(QWidget* box, const QString& keys) {
    for (const QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (c == QChar(1))
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        else if (c == QChar(2))
            QTest::keyClick(box, Qt::Key_End);
        else
            QTest::keyClicks(box, QString(c));
    }
}

struct Typing {
    const char* name;
    std::function<void(MoneyBox&)> setUp;  // the box's kind and what the window put in
    QString keys;
    QString shown;  // the text as shown, ￥ and group separators included
    double value;   // once the box has read what was typed
};
void PrintTo(const Typing& t, std::ostream* os) { *os << t.name; }

auto loaded(double v) {
    return [v](MoneyBox& b) { b.setValue(v); };
}
void empty(MoneyBox& b) { b.clear(); }

const Typing kTypings[] = {
    {"EightCharactersTyped", empty, "123456789", "12345678", 12345678},
    {"TwoDecimalsTyped", empty, "12.345", "12.34", 12.34},
    {"ALoadedPriceShowsWithItsCents", loaded(900000), "", "900000.00", 900000},
    {"ALoadedPriceKeepsItsFurtherPlaces", loaded(12.3456), "", "12.3456", 12.3456},
    {"ALongerLoadedTextTakesNoMoreCharacters", loaded(123456.78), QString(QChar(2)) + "9", "123456.78", 123456.78},
    {"ALongerLoadedTextIsShortened", loaded(123456.78), QString(QChar(2)) + "\b5", "123456.7", 123456.7},
    {"AllSelectedAndTypedOver", loaded(900000), QString(QChar(1)) + "55", "55", 55},
    {"TypedOverAgainKeepsToTheCharacters", loaded(123456.78), QString(QChar(1)) + "123456.78", "123456.7", 123456.7},
    {"WithTheYuanSignAndGroups",
     [](MoneyBox& b) {
         b.setPrefix(QStringLiteral("￥"));
         b.setGroupSeparatorShown(true);
         b.setValue(1234567.5);
     },
     QString(QChar(2)) + "1", "￥1,234,567.50", 1234567.5},
};

class MoneyBoxTyping : public test::WindowTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(MoneyBoxTyping, ShowsWhatIsLoadedWholeAndLimitsWhatIsTyped) {
    const Typing& t = GetParam();
    MoneyBox box(nullptr, 8);
    box.show();
    box.setFocus();
    t.setUp(box);
    typeInto(&box, t.keys);
    EXPECT_EQ(box.text(), t.shown);
    box.interpretText();
    EXPECT_EQ(box.value(), t.value);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MoneyBoxTyping, ::testing::ValuesIn(kTypings),
                         [](const auto& info) { return std::string(info.param.name); });

// A text box of a number: the window's text whole, the typed one within the characters and the
// pattern given.
class TextBoxTyping : public test::WindowTest {};

TEST_F(TextBoxTyping, TheWindowsTextShowsWholeAndTheTypedOneKeepsToTheLimits) {
    QLineEdit box;
    limitTyping(&box, 6, new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?"))));
    box.show();
    box.setText(QStringLiteral("123456.78"));
    EXPECT_EQ(box.text(), "123456.78");  // setMaxLength(6) would have cut it to "123456"
    typeInto(&box, QString(QChar(2)) + "9");
    EXPECT_EQ(box.text(), "123456.78");
    typeInto(&box, "\b");
    EXPECT_EQ(box.text(), "123456.7");
    typeInto(&box, QString(QChar(1)) + "1a2.-34567");
    EXPECT_EQ(box.text(), "12.34");
    box.setText(QString());
    typeInto(&box, "12345678");
    EXPECT_EQ(box.text(), "123456");
}

}  // namespace
