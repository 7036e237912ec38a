#include "accounts/AccountsFixture.h"
#include "common/Drafts.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/pos/TillReturn.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/TransferSalePosting.h"
#include "engine/stock/StockPosting.h"

#include <algorithm>
#include <functional>

using namespace jxc;
using namespace jxc::acct;

namespace {

class Deletion : public test::AccountsTest {
public:
    void remove(const QString& number) { deleteDocument(number, "录错了", login()); }
    QString refusal(const QString& number, const QString& reason = "录错了") {
        return test::refusalText([&] { deleteDocument(number, reason, login()); });
    }
};

struct Case {
    const char* name;
    QString number;
    std::function<void(Deletion&)> post;
};

// Every kind the account windows delete: posted, then deleted in one transaction, leaves every
// table as it was, and the partner's and the account's books agree throughout.
TEST_F(Deletion, PostThenDeleteGivesEveryTableBack) {
    const Case cases[] = {
        {"receipt kept as debt", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001", {{t.shop.goodsMemory, 170, 4}, {t.shop.goodsMouse, 33, 6}}, 500, "qk");
         }},
        {"receipt with a discount", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001", {{t.shop.goodsMemory, 160, 5}}, 700, "yh");
         }},
        {"receipt from the advance", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001", {{t.shop.goodsCase, 90, 3}}, 200, "yfk");
         }},
        {"receipt with a goods on two lines", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001",
                       {{t.shop.goodsMouse, 33, 6}, {t.shop.goodsMemory, 170, 1}, {t.shop.goodsMouse, 35, 2}}, 438,
                       "qk");
         }},
        {"receipt into an empty warehouse", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001", {{t.shop.goodsCase, 90, 3}}, 270, QString(), "2026-05-20",
                       t.shop.partsWarehouse);
         }},
        {"purchase return", "CT260520010001",
         [](Deletion& t) {
             t.purchaseReturn("CT260520010001", {{t.shop.goodsMouse, 30, 4}}, 100);
         }},
        {"sale owed", "XS260520010001",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsMemory, 200, 3}, {t.shop.goodsMouse, 50, 2}}, 500, "qk");
         }},
        {"sale with a discount", "XS260520010001",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsMemory, 200, 2}}, 380, "yh");
         }},
        {"sale from the advance", "XS260520010001",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsMouse, 50, 4}}, 150, "yfk");
         }},
        {"sale leaving a deposit", "XS260520010001",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsCase, 120, 1}}, 200, "yh");
         }},
        {"customer return", "XT260520010001",
         [](Deletion& t) {
             t.customerReturn("XT260520010001", {{t.shop.goodsMemory, 200, 1}}, 150);
         }},
        {"transfer sale", "XS260520010001", [](Deletion& t) { t.transferSale("XS260520010001", 300); }},
        {"till sale", "XS260520010001",
         [](Deletion& t) {
             t.tillSale("XS260520010001", {{t.shop.goodsMouse, 50, 3}}, 15);
         }},
    };
    // An advance with each partner, for the cases that take from it.
    voucher(Side::Supplier, 100);
    voucher(Side::Customer, 80);
    sale("XS260519010009", {{shop.goodsMemory, 200, 2}}, 400, QString(), "2026-05-19");  // what the return takes back
    openings = test::partnerBookOpenings();
    const std::string before = bookedState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.post(*this);
        EXPECT_NE(bookedState(), before);
        test::expectPartnerBooksAgree(openings);
        test::expectWholeOrNothing(kTables, [&] { remove(c.number); });
        expectState(before);
        test::expectPartnerBooksAgree(openings);
    }
}

// The goods' purchase and sales counters count a document's lines: its deletion takes back one for
// each, a goods on two lines included.
TEST_F(Deletion, CountersGoBackByEveryLine) {
    const Case cases[] = {
        {"receipt", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001",
                       {{t.shop.goodsMouse, 33, 6}, {t.shop.goodsMemory, 170, 1}, {t.shop.goodsMouse, 35, 2}}, 438,
                       "qk");
         }},
        {"purchase return", "CT260520010001",
         [](Deletion& t) {
             t.purchaseReturn("CT260520010001", {{t.shop.goodsMouse, 30, 1}, {t.shop.goodsMouse, 30, 2}}, 90);
         }},
        {"sale", "XS260520010001",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsMouse, 50, 1}, {t.shop.goodsMouse, 50, 2}}, 150);
         }},
    };
    const QString counters = "select group_concat(g_sn||':'||g_cgpl||'/'||g_xspl,' ') from jxc_goods";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = value(counters);
        c.post(*this);
        EXPECT_NE(value(counters), before);
        remove(c.number);
        EXPECT_EQ(value(counters), before);
    }
}

TEST_F(Deletion, ReasonIsLoggedFirstAndRequired) {
    sale("XS260520010001", {{shop.goodsMouse, 50, 2}}, 100);
    const std::string posted = bookedState();
    const int logRows = rowCount("jxc_log");
    EXPECT_EQ(refusal("XS260520010001", "  "), "删除原因不能为空！");
    EXPECT_EQ(rowCount("jxc_log"), logRows);
    EXPECT_EQ(bookedState(), posted);

    deleteDocument("XS260520010001", "客户'取消; drop table jxc_log", login());
    EXPECT_TRUE(value("select log_note from jxc_log order by id desc limit 1")
                    .startsWith("删除零售销售单XS260520010001,删除原因为：客户"));
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
}

TEST_F(Deletion, RightIsTestedWhereTheDeletionRuns) {
    receipt("CJ260520010001", {{shop.goodsMouse, 30, 1}}, 30);
    sale("XS260520010001", {{shop.goodsMouse, 50, 1}}, 50);
    execSQL("update jxc_role set cggl='1101111111' where r_sn=?", {login().operatorRole});
    EXPECT_EQ(refusal("CJ260520010001"), "您没有权限进行往来账务！");
    EXPECT_EQ(test::refusalText([] { checkDeletable("CJ260520010001", login()); }), "您没有权限进行往来账务！");
    remove("XS260520010001");  // the customer side keeps its right
    execSQL("update jxc_role set xsgl='1101111111' where r_sn=?", {login().operatorRole});
    EXPECT_EQ(refusal("XT260520010009"), "您没有权限进行往来账务！");
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn='CJ260520010001'"), 1);
}

TEST_F(Deletion, PaidReturnedAndOwnedDocumentsAreRefused) {
    // A receipt a spread voucher paid stays while the voucher does.
    receipt("CJ260520010001", {{shop.goodsMouse, 30, 10}}, 100, "qk");
    const QString gf = voucher(Side::Supplier, 250);
    EXPECT_EQ(rowCount("jxc_fkmx", "gl_djh='CJ260520010001'"), 1);
    EXPECT_EQ(refusal("CJ260520010001"), "不允许删除！该单据已经包含付款单据！");
    remove(gf);
    remove("CJ260520010001");

    // A sale paid through a one-document receipt voucher.
    sale("XS260520010001", {{shop.goodsMemory, 200, 2}}, 100, "qk");
    const QString kf = voucher(Side::Customer, 300, "XS260520010001");
    EXPECT_EQ(refusal("XS260520010001"), "不允许删除！该单据已经包含收款单据！");
    remove(kf);

    // Returned as a whole: the sale stays while its return does; the return's deletion frees it.
    customerReturn("XT260520010001", {{shop.goodsMemory, 200, 2}}, 100, "XS260520010001");
    EXPECT_EQ(refusal("XS260520010001"), "不允许删除！该单据已经退货，请先删除退货单据！");
    remove("XT260520010001");
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh='XS260520010001'"), "0");
    remove("XS260520010001");

    // A return made against a receipt.
    receipt("CJ260520010002", {{shop.goodsMouse, 30, 5}}, 150);
    purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 2}}, 60, "CJ260520010002");
    EXPECT_EQ(refusal("CJ260520010002"), "不允许删除！该单据已经退货，请先删除退货单据！");
    remove("CT260520010001");
    EXPECT_EQ(value("select j_th from jxc_jhd where j_sn='CJ260520010002'"), "0");
    remove("CJ260520010002");

    // The advance row a receipt's posting wrote goes with the receipt, never alone.
    receipt("CJ260520010003", {{shop.goodsMouse, 30, 2}}, 0, "yfk");
    const QString own = value("select gf_sn from jxc_ghsfk where gl_djh='CJ260520010003'");
    EXPECT_EQ(refusal(own), "该单据属于单据CJ260520010003，删除单据CJ260520010003时一并删除！");

    // A transfer sale's receipt goes with its sale.
    transferSale("XS260520010002", 400);
    const QString cj = value("select j_sn from jxc_jhd where j_dhdid='XS260520010002'");
    EXPECT_EQ(refusal(cj), "该进货单由调货销售单XS260520010002产生，请删除该调货销售单！");
    remove("XS260520010002");
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn=?", {cj}), 0);

    EXPECT_EQ(refusal("XS269999999999"), "单据XS269999999999已不存在！");
    EXPECT_EQ(refusal("KC260520010001"), "单据KC260520010001不能在往来账务中删除！");
    test::expectPartnerBooksAgree(openings);
}

// A document stays while a return made from it stands, however the return was made: of a sale's lines
// one by one at the back office (a sale of the sales window, the till, the desk or a transfer sale), at
// the till, of the whole sale, or of a single line of a receipt. The deletion is refused with every
// table as it was, by the transfer sale list as well; once the return is deleted, the document deletes.
TEST_F(Deletion, ADocumentStaysWhileAReturnMadeFromItStands) {
    const QString message = "不允许删除！该单据已经退货，请先删除退货单据！";
    struct Case {
        const char* name;
        std::function<QString(Deletion&)> post;                           // the document
        std::function<QString(Deletion&, const QString& document)> back;  // the return made from it
    };
    const auto lineBack = [](const QString& number, const QString& goods, double quantity, double paid) {
        return [=](Deletion& t, const QString& sale) {
            t.saleLineReturn(number, sale, goods, quantity, paid);
            return number;
        };
    };
    const Case cases[] = {
        {"the second line of a sale, in part",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsMemory, 200, 2}, {t.shop.goodsMouse, 50, 3}}, 550);
             return QString("XS260520010001");
         },
         lineBack("XT260520010001", shop.goodsMouse, 1, 50)},
        {"a line of a till sale, at the back office",
         [](Deletion& t) {
             t.tillSale("XS260520010002", {{t.shop.goodsMouse, 50, 3}}, 15);
             return QString("XS260520010002");
         },
         lineBack("XT260520010002", shop.goodsMouse, 2, 100)},
        {"a till sale, at the till",
         [](Deletion& t) {
             t.tillSale("XS260520010003", {{t.shop.goodsMouse, 50, 3}}, 15);
             return QString("XS260520010003");
         },
         [](Deletion& t, const QString& sale) {
             till::TillReturn r;
             r.start(till::nextReturnNumber());
             r.setSale(till::findSaleForReturn(sale));
             r.setQuantity(r.pick(t.shop.goodsMouse), 1);
             return till::postTillReturn(r, 50, login()).number;
         }},
        {"a line of a desk sale",
         [](Deletion& t) {
             return t.deskSale(t.shop.mainWarehouse, {t.shop.goodsMemory, 210, 2});
         },
         lineBack("XT260520010004", shop.goodsMemory, 1, 0)},
        {"a line of a transfer sale",
         [](Deletion& t) {
             t.transferSale("XS260520010005", 400);
             return QString("XS260520010005");
         },
         lineBack("XT260520010005", shop.goodsMemory, 2, 400)},
        {"a whole sale",
         [](Deletion& t) {
             t.sale("XS260520010006", {{t.shop.goodsMouse, 50, 2}}, 100);
             return QString("XS260520010006");
         },
         [](Deletion& t, const QString& sale) {
             t.customerReturn("XT260520010006", {{t.shop.goodsMouse, 50, 2}}, 100, sale);
             return QString("XT260520010006");
         }},
        {"a single line of a receipt",
         [](Deletion& t) {
             t.receipt("CJ260520010007", {{t.shop.goodsMouse, 30, 4}, {t.shop.goodsCase, 80, 2}}, 280);
             return QString("CJ260520010007");
         },
         [](Deletion& t, const QString& receipt) {
             DocumentDraft d = test::draftNumbered("CT260520010007");
             prepareReturnFromReceipt(
                 d, receipt,
                 t.value("select id from jxc_jhsp where j_sn=? and g_sn=?", {receipt, t.shop.goodsCase}).toLongLong());
             PurchaseReturn r;
             r.supplierSn = t.shop.supplier;
             r.warehouseSn = t.shop.mainWarehouse;
             r.staffSn = t.shop.staff;
             r.date = "2026-05-20";
             r.received = 160;
             r.account = "现金";
             r.sourceReceipt = receipt;
             postPurchaseReturn(d, r, login());
             return QString("CT260520010007");
         }},
    };
    execSQL("update jxc_hyxx set hy_zje=800,hy_cs=4 where hy_sn='000001'");  // the till return counts on them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = bookedState();
        const QString document = c.post(*this);
        const QString back = c.back(*this, document);
        const std::string standing = bookedState();
        EXPECT_EQ(test::refusalText([&] { checkDeletable(document, login()); }), message);
        const QString refused = refusal(document);
        EXPECT_EQ(refused, message);
        if (refused == message && document == "XS260520010005") {
            EXPECT_EQ(test::refusalText([&] { deleteTransferSale(document, login()); }), message);
        }
        if (refused != message) {
            remove(back);  // the document is gone already
            continue;
        }
        expectState(standing);

        remove(back);
        test::expectWholeOrNothing(kTables, [&] { remove(document); });
        expectState(before);
        test::expectPartnerBooksAgree(openings);
    }
}

// A deletion is of the document shown: once that one is gone and its number names another document,
// the deletion refuses as for a document that no longer exists and changes nothing.
TEST_F(Deletion, ANumberDrawnAgainNamesAnotherDocumentThanTheOneShown) {
    struct Case {
        const char* name;
        std::function<QString(Deletion&, int)> post;  // posts the n-th document of its kind, returns its number
    };
    const Case cases[] = {
        {"receipt",
         [](Deletion& t, int n) {
             t.receipt("CJ260520010001", {{t.shop.goodsMouse, 30, 2.0 * n}}, 0, "qk");
             return QString("CJ260520010001");
         }},
        {"purchase return",
         [](Deletion& t, int n) {
             t.purchaseReturn("CT260520010001", {{t.shop.goodsMouse, 30, 1.0 * n}}, 0);
             return QString("CT260520010001");
         }},
        {"sale",
         [](Deletion& t, int n) {
             t.sale("XS260520010001", {{t.shop.goodsMouse, 50, 1.0 * n}}, 0, "qk");
             return QString("XS260520010001");
         }},
        {"customer return",
         [](Deletion& t, int n) {
             if (n == 1) t.sale("XS260519010009", {{t.shop.goodsMouse, 50, 3}}, 150, QString(), "2026-05-19");
             t.customerReturn("XT260520010001", {{t.shop.goodsMouse, 50, 1.0 * n}}, 0);
             return QString("XT260520010001");
         }},
        {"payment voucher", [](Deletion& t, int n) { return t.voucher(Side::Supplier, 10.0 * n); }},
        {"receipt voucher", [](Deletion& t, int n) { return t.voucher(Side::Customer, 10.0 * n); }},
    };
    // The row the partner's account list shows for the number: the document it deletes (hid).
    const auto listed = [](const QString& number) {
        for (Side side : {Side::Supplier, Side::Customer}) {
            const Rows r = accountDocuments(sideOf(side), QString(), "2026-05-01", "2026-05-31 23:59:59");
            for (int i = 0; i < r.count(); ++i)
                if (r.text(i, "djh") == number) return r.value(i, "hid").toLongLong();
        }
        return qint64(-1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = c.post(*this, 1);
        const DeletionFacts shown = checkDeletable(number, login());
        const qint64 row = listed(number);
        EXPECT_EQ(row, shown.row);
        EXPECT_EQ(checkDeletable(number, row, login()).row, shown.row);
        remove(number);
        ASSERT_EQ(c.post(*this, 2), number);
        const std::string drawnAgain = bookedState();
        EXPECT_EQ(test::refusalText([&] { deleteDocument(shown, "录错了", login()); }),
                  QString("单据%1已不存在！").arg(number));
        EXPECT_EQ(test::refusalText([&] { checkDeletable(number, row, login()); }),
                  QString("单据%1已不存在！").arg(number));
        EXPECT_NE(listed(number), row);
        expectState(drawnAgain);
        deleteDocument(checkDeletable(number, login()), "录错了", login());
        test::expectPartnerBooksAgree(openings);
    }
}

TEST_F(Deletion, ReceiptDeletionTakesItsCostBackFromWhatItBought) {
    // 10 at 150 held; 10 more at 170 average to 160; deleting them gives 150 back, not today's 160.
    receipt("CJ260520010001", {{shop.goodsMemory, 170, 10}}, 1700);
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.mainWarehouse}),
              "160");
    EXPECT_EQ(value("select g_scjj from jxc_goods where g_sn=?", {shop.goodsMemory}), "170");
    remove("CJ260520010001");
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMemory, shop.mainWarehouse}),
              "10/150");
    EXPECT_EQ(value("select g_kc||'/'||g_pjjj||'/'||g_scjj from jxc_goods where g_sn=?", {shop.goodsMemory}),
              "10/150/150");
    // The movement rows are negated (dated today, the day of the document here).
    EXPECT_EQ(value("select sum(t_cg) from jxc_tempspbd where t_rq='2026-05-20' and g_sn=?", {shop.goodsMemory}), "0");
}

// Deleting a receipt gives the stock row and the goods back the costs from before it while the
// costs are still what it left and no receipt of the goods came in after it; otherwise they stay as
// they stand, and the next receipt takes over the cost before the deleted one, so that receipts
// deleted in any order leave the cost that deleting the newest first leaves. Never a cost worked
// back from today's: that makes costs no posting had.
TEST_F(Deletion, ReceiptDeletionGivesBackTheCostBeforeItWhileNothingChangedIt) {
    const QString A = "CJ260520010001", B = "CJ260520010002";
    struct Case {
        const char* name;
        double quantity, cost;  // the goods' stock in the main warehouse and its cost, before
        // Posts the receipt CJ260520010001 (A) and what follows it into the goods `g`; an audited
        // receipt is CJ260520010009, as its pending record keeps its number.
        std::function<void(Deletion&, const QString& g)> post;
        const char* stockBefore;           // kc_sl/kc_cbj in the main warehouse after the postings
        QStringList deleted;               // the receipts deleted, in this order
        const char* stockAfter;            // ... and after the deletions
        const char* priceAfter;            // g_pjjj after them
        const char* partsAfter = nullptr;  // kc_sl/kc_cbj in the parts warehouse ("" no row), when checked
    };
    const QString mainWarehouse = shop.mainWarehouse, partsWarehouse = shop.partsWarehouse;
    // The receipt A's kept costs as a file edited by hand holds them.
    const auto editKept = [](const char* assignments) {
        return [assignments](Deletion& t, const QString& g) {
            t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
            execSQL(QString("update jxc_goodslist set %1 where gl_djh='CJ260520010001'").arg(assignments));
        };
    };
    // ... as a receipt of an earlier version kept them, which kept no marks of what set the costs.
    const auto editKeptByAnEarlierVersion = [editKept](const char* assignments) {
        return [edit = editKept(assignments)](Deletion& t, const QString& g) {
            edit(t, g);
            execSQL("update jxc_goodslist set gl_kcly=null,gl_pjly=null where gl_djh='CJ260520010001'");
            execSQL("update jxc_kcsp set kc_cbly=null,kc_ydcs=null where g_sn=?", {g});
            execSQL("update jxc_goods set g_pjly=null where g_sn=?", {g});
        };
    };
    const Case cases[] = {
        {"sold ahead of the receipt",
         -2,
         10,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 12, 3}}, 36);
         },
         "1/12",
         {A},
         "-2/10",
         "10"},
        {"a negative line",
         5,
         10,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, -4}}, -400);
         },
         "1/10",
         {A},
         "5/10",
         "10"},
        {"an average",
         5,
         80,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
         },
         "15/93.33",
         {A},
         "5/80",
         "80"},
        {"audited into stock sold while it waited",
         5,
         10,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010009", {{g, 20, 10}}, 200, QString(), "2026-05-20", QString(), true);
             t.sale("XS260520010001", {{g, 30, 8}}, 240);
             auditPendingReceipt({"CJ260520010009", 200, "", "", {}, {}}, login());
         },
         "7/20",
         {"CJ260520010009"},
         "-3/10",
         "10"},
        {"a later receipt set the cost, then its goods were sold",
         1,
         100,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 1, 100}}, 100);        // 101 at 1.98
             t.receipt("CJ260520010002", {{g, 100, 1000}}, 100000);  // 1,101 at 91.01
             t.sale("XS260520010001", {{g, 120, 1000}}, 120000);
         },
         "101/91.01",
         {A},
         "1/91.01",
         "91.01"},
        {"a later receipt left the cost as it was",
         5,
         10,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 20, 5}}, 100);   // 10 at 15
             t.receipt("CJ260520010002", {{g, 15, 10}}, 150);  // 20 at 15
         },
         "20/15",
         {A},
         "15/15",
         "15"},
        {"the stock's cost set by hand since",
         5,
         80,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
             correctAverageCost(int(t.number("select id from jxc_kcsp where g_sn=?", {g})), "90");
         },
         "15/90",
         {A},
         "5/90",
         "80"},
        {"a later receipt into another warehouse",
         5,
         80,
         [partsWarehouse](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
             t.receipt("CJ260520010002", {{g, 50, 5}}, 250, QString(), "2026-05-20", partsWarehouse);
         },
         "15/93.33",
         {A},
         "5/80",
         "82.5",
         "5/50"},
        // Two receipts deleted in either order end where deleting the newest first ends.
        {"two receipts, the older deleted first",
         5,
         80,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);  // 15 at 93.33
             t.receipt("CJ260520010002", {{g, 120, 5}}, 600);    // 20 at 100
         },
         "20/100",
         {A, B},
         "5/80",
         "80"},
        {"two receipts, the newer deleted first",
         5,
         80,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
             t.receipt("CJ260520010002", {{g, 120, 5}}, 600);
         },
         "20/100",
         {B, A},
         "5/80",
         "80"},
        {"the older into one warehouse deleted before the newer into another",
         5,
         20,
         [partsWarehouse](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 40, 5}}, 200);                                           // 10 at 30
             t.receipt("CJ260520010002", {{g, 60, 4}}, 240, QString(), "2026-05-20", partsWarehouse);  // 38.57
         },
         "10/30",
         {A, B},
         "5/20",
         "20",
         ""},
        {"the newer into another warehouse deleted first",
         5,
         20,
         [partsWarehouse](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 40, 5}}, 200);
             t.receipt("CJ260520010002", {{g, 60, 4}}, 240, QString(), "2026-05-20", partsWarehouse);
         },
         "10/30",
         {B, A},
         "5/20",
         "20",
         ""},
        // Only a receipt that brought the goods into the stock at a cost came in after it.
        {"a transfer sale of the goods since",
         5,
         80,
         [](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
             t.transferSale("XS260520010001", 400, g);
         },
         "15/93.33",
         {A},
         "5/80",
         "80"},
        {"an opening entry into another warehouse since",
         5,
         80,
         [partsWarehouse](Deletion& t, const QString& g) {
             t.receipt("CJ260520010001", {{g, 100, 10}}, 1000);
             postOpeningStock({partsWarehouse, g, 3, 50}, login());
         },
         "15/93.33",
         {A},
         "5/80",
         "80",
         "3/50"},
        // Kept costs that are no costs: the costs stay as they stand.
        {"kept costs of an earlier version (none after)",
         5,
         80,
         editKeptByAnEarlierVersion("gl_kccbh=null,gl_pjjjh=null"),
         "15/93.33",
         {A},
         "5/93.33",
         "93.33"},
        {"a kept cost before of 1e300",
         5,
         80,
         editKept("gl_kccb=1e300,gl_pjjj=1e300"),
         "15/93.33",
         {A},
         "5/93.33",
         "93.33"},
        {"a kept cost before that is infinite",
         5,
         80,
         editKept("gl_kccb=9e999,gl_pjjj=-9e999"),
         "15/93.33",
         {A},
         "5/93.33",
         "93.33"},
        {"a kept cost before that is text",
         5,
         80,
         editKept("gl_kccb='abc',gl_pjjj='80元'"),
         "15/93.33",
         {A},
         "5/93.33",
         "93.33"},
        {"a kept cost after that is text",
         5,
         80,
         editKeptByAnEarlierVersion("gl_kccbh='abc',gl_pjjjh='x'"),
         "15/93.33",
         {A},
         "5/93.33",
         "93.33"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A goods of its own for each case, held only in the main warehouse.
        const QString goods = QString("2000%1").arg(++n, 4, 10, QChar('0'));
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl) values "
            "(?,'测试商品',?,0,?,?,0,0)",
            {goods, c.cost, c.cost, c.cost});
        test::putStock(goods, mainWarehouse, c.quantity, c.cost);
        c.post(*this, goods);
        const QString stock = "select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?";
        EXPECT_EQ(value(stock, {goods, mainWarehouse}), c.stockBefore);
        for (const QString& number : c.deleted) remove(number);
        EXPECT_EQ(value(stock, {goods, mainWarehouse}), c.stockAfter);
        EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn=?", {goods}), c.priceAfter);
        if (c.partsAfter) {
            EXPECT_EQ(value(stock, {goods, partsWarehouse}), c.partsAfter);
        }
        // No money column holds what is no amount.
        EXPECT_EQ(rowCount("jxc_kcsp", "g_sn=? and (typeof(kc_cbj)='text' or abs(kc_cbj)>1e15)", {goods}), 0);
        EXPECT_EQ(rowCount("jxc_goods", "g_sn=? and (typeof(g_pjjj)='text' or abs(g_pjjj)>1e15)", {goods}), 0);
        test::expectPartnerBooksAgree(openings);
        // The next case starts from the same numbers.
        if (rowCount("jxc_lsxsd", "gl_djh='XS260520010001'")) remove("XS260520010001");
        if (rowCount("jxc_jhd", "j_sn=?", {B})) remove(B);
        if (rowCount("jxc_jhd", "j_sn=?", {A})) remove(A);
    }
}

// The deletion that hands its cost before to the next receipt writes that receipt's rows in its own
// transaction: a failure anywhere leaves both receipts' costs as they were.
TEST_F(Deletion, HandingTheCostBeforeOnAppliesWholeOrNothing) {
    const QString g = shop.goodsMemory, kept = "select gl_kccb||'/'||gl_pjjj from jxc_goodslist where gl_djh=?";
    receipt("CJ260520010001", {{g, 170, 10}}, 1700);  // 20 at 160
    receipt("CJ260520010002", {{g, 190, 10}}, 1900);  // 30 at 170
    EXPECT_EQ(value(kept, {"CJ260520010002"}), "160/160");
    test::expectWholeOrNothing(kTables, [&] { remove("CJ260520010001"); });
    EXPECT_EQ(value(kept, {"CJ260520010002"}), "150/150");
    remove("CJ260520010002");
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {g, shop.mainWarehouse}),
              "10/150");
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn=?", {g}), "150");
    test::expectPartnerBooksAgree(openings);
}

// Receipts deleted in every order end where deleting them newest first ends: the main warehouse's
// stock row (a row the first receipt made is the next receipt's to remove once that one is gone,
// with the cost the next one found to give back), the goods' average price, and its last purchase
// price and supplier (with no purchase left, what they were before the first).
TEST_F(Deletion, ReceiptsDeletedInAnyOrderEndWhereDeletingTheNewestFirstEnds) {
    const QString A = "CJ260520010001", B = "CJ260520010002", C = "CJ260520010003";
    const QString mainWarehouse = shop.mainWarehouse, partsWarehouse = shop.partsWarehouse;
    struct Case {
        const char* name;
        // Posts into the goods `g`, which has 10 at 100 in the parts warehouse and no row in the main one.
        std::function<void(Deletion&, const QString& g)> post;
        QStringList deleted;      // the receipts deleted, in every order
        const char* newestFirst;  // kc_sl/kc_cbj in the main warehouse once they are gone newest first
        const char* price;        // g_pjjj/g_scjj/ghs_sn then
    };
    const auto transferIn = [mainWarehouse, partsWarehouse](Deletion& t, const QString& g, double quantity) {
        DocumentDraft d = test::draftNumbered("DB260520010001");
        d.add(test::draftLine(g, 0, quantity));
        postTransfer(d, TransferDoc{partsWarehouse, mainWarehouse, "2026-05-20", t.shop.staff, QString()}, login());
    };
    const Case cases[] = {
        {"a transfer in between",
         [&](Deletion& t, const QString& g) {
             t.receipt(A, {{g, 100, 10}}, 1000);  // makes the row: 10 at 100
             transferIn(t, g, 5);                 // 15 at 100
             t.receipt(B, {{g, 120, 5}}, 600);    // 20 at 105
         },
         {A, B},
         "5/100",
         "100/77/"},
        {"a sale in between",
         [&](Deletion& t, const QString& g) {
             t.receipt(A, {{g, 100, 10}}, 1000);
             t.sale("XS260520010001", {{g, 150, 3}}, 450);
             t.receipt(B, {{g, 120, 5}}, 600);  // 12 at 108.33
         },
         {A, B},
         "-3/100",
         "100/77/"},
        {"two receipts, then a sale",
         [&](Deletion& t, const QString& g) {
             t.receipt(A, {{g, 10, 10}}, 100);
             t.receipt(B, {{g, 20, 10}}, 200);
             t.sale("XS260520010001", {{g, 50, 5}}, 250);
         },
         {A, B},
         "-5/10",
         "100/77/"},
        {"three receipts, then a sale",
         [&](Deletion& t, const QString& g) {
             t.receipt(A, {{g, 10, 10}}, 100);
             t.receipt(B, {{g, 20, 10}}, 200);
             t.receipt(C, {{g, 40, 10}}, 400);
             t.sale("XS260520010001", {{g, 50, 5}}, 250);
         },
         {A, B, C},
         "-5/10",
         "100/77/"},
        {"a row held before",
         [&](Deletion& t, const QString& g) {
             test::putStock(g, mainWarehouse, 5, 80);
             t.receipt(A, {{g, 100, 10}}, 1000);
             t.receipt(B, {{g, 120, 5}}, 600);
             t.receipt(C, {{g, 90, 5}}, 450);
         },
         {A, B, C},
         "5/80",
         "100/77/"},
        {"a purchase before them stays",
         [&](Deletion& t, const QString& g) {
             t.receipt("CJ260520010009", {{g, 90, 2}}, 180);  // makes the row, and is not deleted
             t.receipt(A, {{g, 100, 10}}, 1000);
             t.receipt(B, {{g, 120, 5}}, 600);
         },
         {A, B},
         "2/90",
         "98.33/90/100002"},
        {"receipts into two warehouses",
         [&](Deletion& t, const QString& g) {
             t.receipt(A, {{g, 100, 10}}, 1000);
             t.receipt(B, {{g, 120, 5}}, 600, QString(), "2026-05-20", partsWarehouse);
             t.receipt(C, {{g, 90, 5}}, 450);
         },
         {A, B, C},
         "",
         "100/77/"},
    };
    const auto state = [&](const QString& g) {
        return value(
            "select coalesce((select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?2),'')||' | "
            "'||coalesce((select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?3),'')||' | '||"
            "g_kc||' | '||g_pjjj||'/'||g_scjj||'/'||coalesce(ghs_sn,'') from jxc_goods where g_sn=?1",
            {g, mainWarehouse, partsWarehouse});
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString g = QString("3000%1").arg(++n, 4, 10, QChar('0'));
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl) values "
            "(?,'测试商品',100,0,100,77,0,0)",
            {g});
        test::putStock(g, partsWarehouse, 10, 100);
        // Each order runs in a transaction of its own, rolled back once its end is read.
        const auto deleteInOrder = [&](const QStringList& order) {
            Transaction tx;
            c.post(*this, g);
            for (const QString& number : order) remove(number);
            EXPECT_EQ(rowCount("jxc_kcsp", "g_sn=? and (typeof(kc_cbj)='text' or abs(kc_cbj)>1e15)", {g}), 0);
            return state(g);
        };
        QStringList newestFirst = c.deleted;
        std::reverse(newestFirst.begin(), newestFirst.end());
        const QString expected = deleteInOrder(newestFirst);
        EXPECT_EQ(expected.section(" | ", 0, 0), c.newestFirst);
        EXPECT_EQ(expected.section(" | ", 3), c.price);
        QStringList order = c.deleted;
        do {
            SCOPED_TRACE(order.join(' ').toStdString());
            EXPECT_EQ(deleteInOrder(order), expected);
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_EQ(rowCount("jxc_jhd", "j_sn like 'CJ26052001%'"), 0);
    }
}

// The goods' last purchase price and supplier go back to its latest purchase before the deleted
// receipt: a transfer sale's purchase rows and an opening entry set neither, so they neither hold
// the price where it stands nor give it back.
TEST_F(Deletion, ReceiptDeletionGivesBackTheLastPurchasePriceOfTheLatestPurchase) {
    const QString g = shop.goodsMemory;
    receipt("CJ260520010001", {{g, 140, 2}}, 280);
    receipt("CJ260520010002", {{g, 170, 2}}, 340);
    transferSale("XS260520010001", 400, g);
    postOpeningStock({shop.partsWarehouse, g, 1, 99}, login());
    EXPECT_EQ(value("select g_scjj from jxc_goods where g_sn=?", {g}), "170");
    remove("CJ260520010002");
    EXPECT_EQ(value("select g_scjj from jxc_goods where g_sn=?", {g}), "140");
    // A purchase return sets them too: a receipt before it that is deleted leaves them.
    purchaseReturn("CT260520010001", {{g, 120, 1}}, 120);
    remove("CJ260520010001");
    EXPECT_EQ(value("select g_scjj from jxc_goods where g_sn=?", {g}), "120");
}

// A movement row says when the stock moved: a deletion made on a later day writes its negated rows
// under that day and leaves the posting's rows under the document's; the day and month figures are
// taken back on the document's own date, so the document's day shows what it showed before.
TEST_F(Deletion, MovementRowsOfADeletionOnALaterDayAreDatedThatDay) {
    struct Case {
        const char* name;
        QString number;
        std::function<void(Deletion&)> post;
        QString moved;  // the movement column of the kind
        QString rows;   // goods/quantity of the deletion's rows
    };
    const Case cases[] = {
        {"receipt", "CJ260520010001",
         [](Deletion& t) {
             t.receipt("CJ260520010001", {{t.shop.goodsMemory, 170, 4}, {t.shop.goodsMouse, 33, 6}}, 500, "qk");
         },
         "t_cg", "10000001/-4 10000002/-6"},
        {"purchase return", "CT260520010001",
         [](Deletion& t) {
             t.purchaseReturn("CT260520010001", {{t.shop.goodsMouse, 30, 4}}, 100);
         },
         "t_ct", "10000002/-4"},
        {"sale", "XS260520010001",
         [](Deletion& t) {
             t.sale("XS260520010001", {{t.shop.goodsMemory, 200, 3}}, 600);
         },
         "t_xs", "10000001/-3"},
        {"customer return", "XT260520010001",
         [](Deletion& t) {
             t.customerReturn("XT260520010001", {{t.shop.goodsMemory, 200, 1}}, 150);
         },
         "t_xt", "10000001/-1"},
    };
    sale("XS260519010009", {{shop.goodsMemory, 200, 2}}, 400, QString(), "2026-05-19");  // what the return takes back
    const QString day = "select yy_cgsl,yy_cgje,yy_xssl,yy_xsje,yy_xscb,yy_xslr from jxc_tempyyfx where yy_rq=?";
    const QString month =
        "select ck_sn,js_sl,js_zje,js_cgsl,js_cgje,js_xssl,js_xsje,js_xslr,js_xscb from jxc_kcjs "
        "where js_rq='2026-05' order by ck_sn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        initKcjs("2026-05");
        const QString dayFigures =
            dump(openSelect(day, {"2026-05-20"}), {"yy_cgsl", "yy_cgje", "yy_xssl", "yy_xsje", "yy_xscb", "yy_xslr"});
        const QString monthFigures = dump(openSelect(month), {"ck_sn", "js_sl", "js_zje", "js_cgsl", "js_cgje",
                                                              "js_xssl", "js_xsje", "js_xslr", "js_xscb"});
        c.post(*this);
        const int postedRows = rowCount("jxc_tempspbd", "t_rq='2026-05-20'");
        Clock::setFixed(QDateTime(QDate(2026, 6, 3), QTime(9, 0, 0)));
        test::expectWholeOrNothing(kTables, [&] { remove(c.number); });
        QStringList rows;
        const Rows deleted =
            openSelect("select g_sn," + c.moved + " from jxc_tempspbd where t_rq='2026-06-03' order by id");
        for (int i = 0; i < deleted.count(); ++i) rows << deleted.text(i, 0) + "/" + deleted.text(i, 1);
        EXPECT_EQ(rows.join(' '), c.rows);
        EXPECT_EQ(rowCount("jxc_tempspbd", "t_rq='2026-05-20'"), postedRows);
        EXPECT_EQ(
            value("select coalesce(sum(t_cg),0)+coalesce(sum(t_ct),0)+coalesce(sum(t_xs),0)+coalesce(sum(t_xt),0) "
                  "from jxc_tempspbd where t_rq in ('2026-05-20','2026-06-03') and g_sn<>'00000000'"),
            "0");
        // The document's day and month show what they showed before it.
        EXPECT_EQ(
            dump(openSelect(day, {"2026-05-20"}), {"yy_cgsl", "yy_cgje", "yy_xssl", "yy_xsje", "yy_xscb", "yy_xslr"}),
            dayFigures);
        EXPECT_EQ(dump(openSelect(month),
                       {"ck_sn", "js_sl", "js_zje", "js_cgsl", "js_cgje", "js_xssl", "js_xsje", "js_xslr", "js_xscb"}),
                  monthFigures);
        EXPECT_EQ(rowCount("jxc_tempyyfx", "yy_rq='2026-06-03'"), 0);
        execSQL("delete from jxc_tempspbd where t_rq in ('2026-05-20','2026-06-03')");
    }
}

TEST_F(Deletion, SaleOfLentGoodsIsRefused) {
    // Lent goods left the stock when lent; their sale closed the loan line.
    execSQL(
        "insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values ('JH260520010001',?,2,'2026-05-20',"
        "'j','admin')",
        {shop.goodsMemory});
    DocumentDraft d = DocumentDraft::adopt(entryKind(EntryKind::Lending), "JH260520010001", login().operatorName);
    postLoan(d, Loan{shop.customer, shop.mainWarehouse, shop.staff, "试用"}, login());
    LoanSale ls;
    ls.loanLineId = value("select id from jxc_jhgl where jh_flag='j'").toLongLong();
    ls.saleNumber = "XS260520010001";
    ls.date = "2026-05-20";
    ls.staffSn = shop.staff;
    ls.quantity = 2;
    ls.price = 200;
    ls.received = 400;
    ls.account = "现金";
    postLoanSale(ls, login());
    const std::string sold = bookedState();
    EXPECT_EQ(refusal("XS260520010001"), "不允许删除！该销售单由借货转销售产生！");
    expectState(sold);
}

TEST_F(Deletion, TillSaleGivesTheMemberBackWhatItBooked) {
    tillSale("XS260520010001", {{shop.goodsMouse, 50, 3}}, 15);
    EXPECT_EQ(value("select hy_jf||'/'||hy_zhje from jxc_hyxx where hy_sn='000001'"), "115/250");
    remove("XS260520010001");
    EXPECT_EQ(value("select hy_jf||'/'||hy_zhje from jxc_hyxx where hy_sn='000001'"), "100/300");
    EXPECT_EQ(rowCount("jxc_posxsd"), 0);
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMouse, shop.mainWarehouse}),
              "20/0");
}

// The right tested and the operator logged are those of the operator the deletion is done for,
// not of whoever is logged into the program that calls it.
TEST_F(Deletion, RightAndLogAreOfTheOperatorItIsDoneFor) {
    receipt("CJ260520010001", {{shop.goodsMouse, 30, 1}}, 30);
    sale("XS260520010001", {{shop.goodsMouse, 50, 1}}, 50);
    execSQL(
        "insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values ('100009','营业员',"
        "'1101111111','1111111111','1111111111','1111111111','1111111111','1111111111')");
    execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje) values ('100009','小王','100009',0)");
    LoginState clerk = login();
    clerk.operatorName = "小王";
    clerk.operatorRole = "100009";
    const std::string posted = bookedState();
    EXPECT_EQ(test::refusalText([&] { deleteDocument("CJ260520010001", "录错了", clerk); }),
              "您没有权限进行往来账务！");
    EXPECT_EQ(test::refusalText([&] { checkDeletable("CJ260520010001", clerk); }), "您没有权限进行往来账务！");
    expectState(posted);
    // An operator that is not (or no longer) on the list has no right at all.
    LoginState gone = login();
    gone.operatorName = "离职的人";
    EXPECT_EQ(test::refusalText([&] { deleteDocument("XS260520010001", "录错了", gone); }), "您没有权限进行往来账务！");

    // The program's own operator has lost the customer side's right; the clerk has it.
    execSQL("update jxc_role set xsgl='1101111111' where r_sn=?", {login().operatorRole});
    EXPECT_EQ(refusal("XS260520010001"), "您没有权限进行往来账务！");
    deleteDocument("XS260520010001", "录错了", clerk);
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh='XS260520010001'"), 0);
    EXPECT_EQ(value("select a_name||'|'||log_note from jxc_log order by id desc limit 1"),
              "小王|删除零售销售单XS260520010001,删除原因为：录错了");
    test::expectPartnerBooksAgree(openings);
}

// The batches of the goods and warehouse give up the stock a deletion takes away, oldest first and
// each down to 0 at most, and the oldest takes back the stock a deletion returns. Goods without
// batches and other warehouses' batches are left alone.
TEST_F(Deletion, BatchesFollowTheStockADeletionMoves) {
    for (double q : {2.0, 5.0, 10.0})
        execSQL("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_sl,ck_sn) values (?,'2026-05-01','P1',?,?)",
                {shop.goodsMouse, q, shop.mainWarehouse});
    execSQL("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_sl,ck_sn) values (?,'2026-05-01','P2',7,?)",
            {shop.goodsMouse, shop.partsWarehouse});
    const auto batches = [&] {
        return value(
            "select group_concat(t_sl,'/') from (select t_sl from jxc_tkc where g_sn=? and ck_sn=? order "
            "by id)",
            {shop.goodsMouse, shop.mainWarehouse});
    };
    const auto removeWhole = [&](const QString& number) {
        test::expectWholeOrNothing(kTables, [&] { remove(number); });
    };

    sale("XS260519010009", {{shop.goodsMouse, 50, 5}}, 250, QString(), "2026-05-19");  // what the return takes back
    receipt("CJ260520010001", {{shop.goodsMouse, 30, 6}, {shop.goodsMemory, 150, 1}}, 330);
    removeWhole("CJ260520010001");
    EXPECT_EQ(batches(), "0/1/10");
    sale("XS260520010001", {{shop.goodsMouse, 50, 4}}, 200);
    removeWhole("XS260520010001");
    EXPECT_EQ(batches(), "4/1/10");
    customerReturn("XT260520010001", {{shop.goodsMouse, 50, 3}}, 150);
    removeWhole("XT260520010001");
    EXPECT_EQ(batches(), "1/1/10");
    purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 2}}, 60);
    removeWhole("CT260520010001");
    EXPECT_EQ(batches(), "3/1/10");
    // More than the batches hold: they end at 0 and the deletion goes on.
    receipt("CJ260520010002", {{shop.goodsMouse, 30, 20}}, 600);
    removeWhole("CJ260520010002");
    EXPECT_EQ(batches(), "0/0/0");
    EXPECT_EQ(value("select t_sl from jxc_tkc where ck_sn=?", {shop.partsWarehouse}), "7");
    EXPECT_EQ(rowCount("jxc_tkc"), 4);  // goods without batches get none
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "15");
    test::expectPartnerBooksAgree(openings);
}

// A till return deleted goes as completely as a till sale: its till rows and the member's rows go,
// and the member gets back the points it gave up, its total and its visit count.
TEST_F(Deletion, TillReturnGoesWithItsTillAndMemberRows) {
    execSQL("delete from jxc_jfsz");
    execSQL("insert into jxc_jfsz (jf_mfje,jf_yelj) values (10,0)");
    execSQL("update jxc_hyxx set hy_zje=800,hy_cs=4,hy_ye=0 where hy_sn='000001'");
    tillSale("XS260520010001", {{shop.goodsMouse, 50, 3}}, 15);
    const auto member = [&] {
        return value("select hy_jf||'/'||hy_zje||'/'||hy_cs from jxc_hyxx where hy_sn='000001'");
    };
    EXPECT_EQ(member(), "115/800/4");
    const std::string sold = bookedState();
    const QStringList tillTables{"jxc_posthd", "jxc_posthsp", "jxc_hyxsd", "jxc_hyxssp"};

    till::TillReturn r;
    r.start(till::nextReturnNumber());
    r.setSale(till::findSaleForReturn("XS260520010001"));
    r.setQuantity(r.pick(shop.goodsMouse), 2);
    const QString number = till::postTillReturn(r, 100, login()).number;
    EXPECT_EQ(member(), "105/700/5");
    for (const QString& t : tillTables) EXPECT_EQ(rowCount(t, "gl_djh=?", {number}), 1) << t.toStdString();
    // The sale stays while its till return does.
    EXPECT_EQ(refusal("XS260520010001"), "不允许删除！该单据已经退货，请先删除退货单据！");

    test::expectWholeOrNothing(kTables, [&] { remove(number); });
    expectState(sold);
    EXPECT_EQ(member(), "115/800/4");
    for (const QString& t : tillTables) EXPECT_EQ(rowCount(t), 0) << t.toStdString();
    // The sale may be returned in full again.
    EXPECT_EQ(till::findSaleForReturn("XS260520010001").refundable(), 150);
    test::expectPartnerBooksAgree(openings);
    remove("XS260520010001");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn='000001'"), "100");
}

}  // namespace
