// What a line entered for a document must hold, and the words each document refuses a quantity with.

#include "common/DbKit.h"
#include "engine/documents/DocumentDraft.h"

using namespace jxc;

namespace {

TEST(LineEntry, EachDocumentRefusesAQuantityInItsOwnWords) {
    struct Case {
        const char* name;
        LineDocument document;
        const char* text;
        bool refusesBelowZero;
    };
    const Case cases[] = {
        {"receipt", LineDocument::Receipt, "数量不能为0！", false},
        {"purchase return", LineDocument::PurchaseReturn, "数量不能为0！", false},
        {"sale", LineDocument::Sale, "数量不能为0！", false},
        {"customer return", LineDocument::CustomerReturn, "数量不能为0！", false},
        {"repair", LineDocument::Repair, "数量不能为0！", false},
        {"transfer sale", LineDocument::TransferSale, "数量不能为0，重新输入！", false},
        {"loss and overflow", LineDocument::LossOverflow, "数量不能为0，重新输入！", false},
        {"lending", LineDocument::Lending, "数量不能为0或负数，重新输入！", true},
        {"transfer", LineDocument::Transfer, "数量必须大于0，重新输入！", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zeroQuantityRefusal(c.document), c.text);
        EXPECT_EQ(test::refusalText([&] { checkLineEntry(c.document, 25, 0); }), c.text);
        EXPECT_EQ(test::refusalText([&] { checkLineEntry(c.document, 25, -1); }), c.refusesBelowZero ? c.text : "");
        EXPECT_EQ(test::refusalText([&] { checkLineEntry(c.document, 25, 2); }), "");
        // A unit price up to the bound, however it came; the amount a money column holds.
        EXPECT_EQ(test::refusalText([&] { checkLineEntry(c.document, 999999, 2); }), "");
        EXPECT_EQ(test::refusalText([&] { checkLineEntry(c.document, 999999.01, 1); }), "单价不能大于999999！");
        EXPECT_EQ(test::refusalText([&] { checkLineEntry(c.document, -99999999, 9999999); }), "金额超出允许的范围！");
    }
}

}  // namespace
