// main() of the test programs without windows (data layer, engine): a core application only.
#include <gtest/gtest.h>

#include "common/DbKit.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    if (const int made = jxc::test::makeDatabaseIfAsked(argc, argv); made >= 0) return made;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
