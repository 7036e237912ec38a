/*
 * Compares the dropped-character test with a written-out set over codes 32 to 127, then types into
 * a filtered line edit to see the same set at work.
 */
#include <gtest/gtest.h>

#include "ui/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace jxc;

TEST(KeyFilter, DropsCodes33To47And63And64AsTyped) {
    QString expectedDropped;
    for (int c = 33; c <= 47; ++c) expectedDropped += QChar(c);
    expectedDropped += QStringLiteral("?@");
    for (int c = 32; c < 128; ++c)
        EXPECT_EQ(isDroppedKeyChar(QChar(c)), expectedDropped.contains(QChar(c))) << c;

    QLineEdit box;
    KeyFilter::install(&box);
    // The quotes, parentheses and - / . @ ? vanish, while ':' (58), '=' (61), '_' (95) and the
    // space stay.
    QTest::keyClicks(&box, QStringLiteral("A-1/b.c@d?e:f_g=h'i\"j(k)l m"));
    EXPECT_EQ(box.text(), QStringLiteral("A1bcde:f_g=hijkl m"));
    // Editing keys still work, and text put in by the program is not filtered.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("A1bcde:f_g=hijkl "));
    box.insert(QStringLiteral("#1"));
    EXPECT_EQ(box.text(), QStringLiteral("A1bcde:f_g=hijkl #1"));
}
