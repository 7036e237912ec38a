#include <gtest/gtest.h>
#include <vector>

#include "datalayer/Clock.h"
#include "datalayer/TextHelpers.h"

using namespace jxc;

namespace {
struct TextCase {
    const char* in;
    const char* out;
};
}  // namespace

// Every letter and digit of a name stays; a Chinese character gives its initial; only what is
// neither is skipped, and it never takes the character after it along.
TEST(TextHelpers, PinyinInitials) {
    const TextCase cases[] = {
        {"所有类别", "SYLB"},
        {"ABC123", "ABC123"},
        {"abc", "ABC"},
        {"O'Brien电脑", "OBRIENDN"},  // apostrophe
        {"电脑 B", "DNB"},            // blank
        {"A B", "AB"},
        {"联想(Lenovo)", "LXLENOVO"},  // brackets
        {"华硕-ASUS.2024版", "HSASUS2024B"},
        {"100%纯棉", "100CM"},
        {"3M 胶带", "3MJD"},
        {"《新华》字典，第5版", "XHZDD5B"},  // full-width punctuation
        {"ＡＢ１２电脑", "AB12DN"},          // full-width letters and digits
        {"Café电脑", "CAFEDN"},              // an accented letter keeps its letter
        {"啊座", "AZ"},                      // first and last character of the ordered level
        {"亍", ""},                          // level 2 is not ordered by pinyin
        {"盄", ""},                          // GBK addition inside the level-1 code range
        {"😀A电", "AD"},                    // no GBK form: skipped alone
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(getPyCode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, PinyinRangeBoundaries) {
    const struct {
        int code;
        const char* letter;
    } cases[] = {
        {0xB0A0, ""},  {0xB0A1, "A"}, {0xB0C4, "A"}, {0xB0C5, "B"}, {0xB2C0, "B"}, {0xB2C1, "C"},
        {0xBBF6, "H"}, {0xBBF7, "J"}, {0xC5BD, "O"}, {0xC5BE, "P"}, {0xCDD9, "T"}, {0xCDDA, "W"},
        {0xD4D1, "Z"}, {0xD7F9, "Z"}, {0xD7FA, ""},  {0xD8A1, ""},
    };
    for (const auto& c : cases) {
        const char bytes[] = {char(c.code >> 8), char(c.code & 0xFF)};
        const QByteArray pair(bytes, 2);
        EXPECT_EQ(getPyChar(pair), QLatin1String(c.letter)) << std::hex << c.code;
    }
    EXPECT_EQ(getPyChar(QByteArray("\xB0", 1)), "");
}

TEST(TextHelpers, AmountInCapitals) {
    const TextCase cases[] = {
        {"1", "壹元整"},
        {"10.05", "壹拾元零伍分"},
        {"100.5", "壹佰元伍角"},
        {"0.5", "伍角"},
        {".5", "伍角"},
        {"0.05", "伍分"},
        {"-12", "负壹拾贰元整"},
        {"-0.5", "负伍角"},
        {"100000", "壹拾万元整"},
        {"100000000", "壹亿元整"},
        {"110000000", "壹亿壹仟万元整"},
        {"100050000", "壹亿零伍万元整"},
        {"10005000", "壹仟万伍仟元整"},  // no "零" after a group word
        {"1000010000", "壹拾亿零壹万元整"},
        {"007", "柒元整"},  // leading zeros are no digits of the amount
        {"12.", "壹拾贰元整"},
        {"1234567.891", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {"0.53", "伍角叁分"},
        {"12.349", "壹拾贰元叁角肆分"},  // cut, never rounded
        {"1000000000000", "壹万亿元整"},
        {"1000000000000000000000000000", "壹仟亿亿亿元整"},  // 30 positions, the last there are words for
        {"10000000000000000000000000000", ""},
        {"0", ""},
        {"0.001", ""},
        {"-0", ""},
        {"-0.001", ""},  // no sign word without an amount
        {"-", ""},
        {"", ""},
        {" ", ""},
        {"1,000.00", ""},
        {"1E15", ""},
        {"1.2.3", ""},
        {"--1", ""},
        {"１２", ""},  // full-width digits are not digits here
    };
    for (const auto& c : cases) EXPECT_EQ(getDxMoney(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, CapitalDigitsAndUnits) {
    EXPECT_EQ(getDxDigit("0"), "零");
    EXPECT_EQ(getDxDigit("7"), "柒");
    EXPECT_EQ(getDxDigit("9"), "玖");
    EXPECT_EQ(getDxDigit("."), "");
    EXPECT_EQ(getDxDigit("12"), "");

    const struct {
        int n;
        const char* unit;
    } units[] = {{0, ""},      {1, "分"},     {2, "角"},       {3, ""},     {4, "拾"},    {5, "佰"},
                 {6, "仟"},    {7, "万"},     {8, "拾"},       {10, "仟"},  {11, "亿"},   {12, "拾"},
                 {15, "万亿"}, {19, "亿亿"},  {23, "万亿亿"},  {27, "亿亿亿"}, {30, "仟"}, {31, ""}};
    for (const auto& u : units) EXPECT_EQ(getDxUnit(u.n), QString::fromUtf8(u.unit)) << u.n;
}

TEST(TextHelpers, PunctuationFilters) {
    const QString all = QStringLiteral("'?.*%!$&,()+-/@^~`\"#");
    EXPECT_EQ(filterText(all), QStringLiteral("‘？。％！￥＆，（）＋－＠～“#"));
    EXPECT_EQ(filterText2(all), QStringLiteral("‘？。％！￥＆，()+-/＠～“#"));
    EXPECT_EQ(filterText(QStringLiteral("it's 50%")), QStringLiteral("it‘s 50％"));
    EXPECT_EQ(filterText(QStringLiteral("A-1/2")), QStringLiteral("A－12"));
    EXPECT_EQ(filterText2(QStringLiteral("A-1/2")), QStringLiteral("A-1/2"));
    EXPECT_EQ(filterText(QStringLiteral("联想 Lenovo 8G")), QStringLiteral("联想 Lenovo 8G"));
}

TEST(TextHelpers, WeekNameFollowsTheClock) {
    const char* names[] = {"星期日 ", "星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 "};
    for (int i = 0; i < 7; ++i) {
        Clock::setFixed(QDateTime(QDate(2012, 9, 23).addDays(i), QTime(10, 0)));  // a Sunday
        EXPECT_EQ(getWeekName(), QString::fromUtf8(names[i]));
    }
    Clock::reset();
}

TEST(TextHelpers, KeyCaptions) {
    const struct {
        int code;
        const char* caption;
    } cases[] = {{33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"}, {37, "←"}, {38, ""},
                 {39, "→"},      {40, ""},          {45, "Insert"}, {46, "Delete"}, {65, ""}, {48, ""},
                 {109, "-"},     {111, "/"},        {112, "F1"}, {118, "F7"},  {123, "F12"}, {124, ""},
                 {186, ";"},     {187, "="},        {188, ","},  {189, "-"},   {191, "/"},   {192, "`"},
                 {219, "["},     {220, "\\"},       {221, "]"},  {222, "'"},   {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(getKeyName(c.code), QString::fromUtf8(c.caption)) << c.code;
}

// Folded in place (or into another buffer) a text reads as folded by copy, or is refused whole where a
// character needs more than its ASCII lower case (full width, accents, other scripts' case), wherever it
// stands among the eight units folded at once.
TEST(TextHelpers, FoldingInPlaceFoldsAsTheCopyDoes) {
    const struct {
        QString text;
        bool inPlace;
    } cases[] = {
        {"", true},
        {"Mouse 鼠标 KEYBOARD 6900000000123", true},
        {"ＬＥＤ显示器", false},
        {"Écran tactile", false},
        {"ΣΑΣ ДИСК", false},
        {"Straße ﬁ", false},
        {"İstanbul", false},
        {QString::fromUtf8("\xF0\x90\x90\x80 Deseret"), false},  // U+10400, a surrogate pair
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{ 机械键盘鼿丄", true},
        {"abcdefgH", true},
        {"Abcdefgh", true},
        {"abcdefghI", true},
        {"abcdefgＨ", false},
        {"Ｈabcdefg", false},
        {"abcdefghijklmnopÉ", false},
        {"abcdefghÉjklmnop", false},
        {"abcdefg\u00A0", false},
        {"\u4DFFabcdefg", false},  // just before the common ideographs
        {"\uA000abcdefg", false},  // just after them
    };
    for (const auto& c : cases) {
        QString folded = c.text;
        EXPECT_EQ(foldForSearchInPlace(folded), c.inPlace) << c.text.toStdString();
        std::vector<char16_t> into(size_t(c.text.size()) + 1, u'#');
        EXPECT_EQ(foldForSearchInto(c.text, into.data()), c.inPlace) << c.text.toStdString();
        EXPECT_EQ(into.back(), u'#') << c.text.toStdString();  // nothing written past the text
        if (c.inPlace) {
            EXPECT_EQ(folded, foldForSearch(c.text)) << c.text.toStdString();
            EXPECT_EQ(QStringView(into.data(), c.text.size()), foldForSearch(c.text)) << c.text.toStdString();
        }
    }
    // Every character of the basic plane that folds in place folds as the copy does, alone and together.
    QString together;
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u)) continue;
        QString one{QChar(char16_t(u))};
        if (!foldForSearchInPlace(one)) continue;
        const QString copy = foldForSearch(QString(QChar(char16_t(u))));
        EXPECT_EQ(one, copy) << "U+" << QString::number(u, 16).toStdString();
        together += QChar(char16_t(u));
    }
    QString folded = together;
    ASSERT_TRUE(foldForSearchInPlace(folded));
    EXPECT_EQ(folded, foldForSearch(together));
    QString into(together.size(), QChar());
    ASSERT_TRUE(foldForSearchInto(together, reinterpret_cast<char16_t*>(into.data())));
    EXPECT_EQ(into, foldForSearch(together));
}

// A search tried on a text where it lies answers as the text folded by copy does: found or not,
// wherever the search and the characters that fold otherwise stand in the text.
TEST(TextHelpers, AFoldedSearchFindsInTheTextAsInItsFoldedCopy) {
    const QStringList texts = {"",
                               "Mouse 鼠标 KEYBOARD 6900000000123",
                               "机械键盘 型号12345",
                               "JXJP997",
                               "ＬＥＤ显示器 led",
                               "Écran tactile",
                               "KEY ＫＥＹ",
                               "ΣΑΣ ДИСК disk",
                               "Straße ﬁle",
                               "İstanbul",
                               QString::fromUtf8("ab\xE1\x84\x80\xE1\x85\xA1 \xEA\xB0\x80\xE1\x86\xA8"),  // jamo, 가 + ᆨ
                               "keyboardkeyboard",
                               "kkkey",
                               QString::fromUtf8("\xF0\x90\x90\x80 Deseret"),
                               // Longer than the eight units tried at once: what is found or folds otherwise at
                               // either end of a run of eight, in the last units, or after the runs.
                               "0123456J",
                               "abcdefghJ",
                               "abcdefgh ijklmnoK",
                               "Kbcdefgh ijklmnop",
                               "机械键盘型号一二三四五六七Ｋ",
                               "0123456789abcdefÉ",
                               "xxxxxxxxxxxxxxxxxxxxxxxxkey",
                               "ÉCRAN écran 显示器 KEY",
                               QString::fromUtf8("abcdefgh \xF0\x90\x90\x80 Deseret")};
    const QStringList searches = {"k",    "key",  "KEY",   "keyboard k", "型号123", "12345", "jxjp",
                                  "led",  "ＬＥＤ", "ecran", "Écran",      "σας",     "дис",   "strasse",
                                  "fi",   "file", "i̇st",  "ist",        "가",       "각",    "ab가",
                                  "kkey", "d",    "zz",    "deseret",    "𐐨",
                                  "j",    "0",    "é"};
    for (const QString& text : texts) {
        for (const QString& search : searches) {
            const QString needle = foldForSearch(search);
            EXPECT_EQ(foldedHolds(text, needle), foldForSearch(text).contains(needle))
                << text.toStdString() << " / " << search.toStdString();
        }
    }
    EXPECT_TRUE(foldedHolds(QStringLiteral("any"), QString()));
}
