// The postings of a large document on the large shop (bench/LargeShop.h: 200,000 goods, 1,000,000 ledger
// rows): each save, audit and deletion of a 2,000-line receipt, purchase return, sale, customer return,
// transfer sale, transfer, loss, the till's sale and a stocktaking's correction, as the windows call the
// engine. Each figure is run from the event loop as a click runs it: its whole time and the longest stall
// of the event loop meanwhile (a posting that runs on the painting thread stalls it its whole time),
// beside its floor: the statements it ran, traced with their values on the same document and run again
// bare on SQLite's interface (each prepared once, in a transaction rolled back). Best of three. The
// account deletions and the transfer sale's save run aside as their windows run them (JXC_BENCH_ASIDE=0:
// on the painting thread).
// JXC_BENCH_ONLY=text times only the figures whose name holds it; JXC_BENCH_DETAIL prints each floor
// statement's time; JXC_BENCH_LINES sets the lines (2,000).

#include "LargeShop.h"
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/DocKinds.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/LoginState.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/pos/TillSale.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/TransferSalePosting.h"
#include "engine/stock/StockPosting.h"
#include "engine/stock/StocktakingPosting.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace jxc;
using namespace jxc::bench;

namespace {

int lineCount() {
    const int n = qEnvironmentVariableIntValue("JXC_BENCH_LINES");
    return n > 0 ? n : 2000;
}

const QString kDay = kToday.toString(QStringLiteral("yyyy-MM-dd"));
const QString kCash = QStringLiteral("现金");
const QString kParts = QStringLiteral("100002");
int g_offset = 0;  // each document takes goods of its own, so that none runs out of stock

// A draft of the kind with a line of each of `lines` goods, as its window leaves it for the posting.
std::shared_ptr<DocumentDraft> draftOf(const char* prefix, double price = 12, double quantity = 3) {
    auto d = std::make_shared<DocumentDraft>(
        DocumentDraft::create(*docKindByPrefix(QLatin1String(prefix)), Clock::today(), login().operatorName));
    Transaction tx;
    for (int i = 0; i < lineCount(); ++i) {
        DraftLine l;
        l.goodsSn = QString::fromLatin1(goodsCode((g_offset + i) % kLarge.goods));
        l.price = price;
        l.quantity = quantity;
        d->add(l);
    }
    tx.commit();
    g_offset += lineCount();
    return d;
}

Receipt receiptHeader() {
    return Receipt{QString::fromLatin1(supplierCode(1)), kMain, kStaff, kDay, 0, kCash, {}, {}, QStringLiteral("qk")};
}
SaleHeader saleHeader() {
    return SaleHeader{
        QString::fromLatin1(customerCode(1)), kMain, kStaff, kDay, 0, kCash, {}, {}, QStringLiteral("qk"), {}};
}

QString postedReceipt() {
    auto d = draftOf("CJ");
    return postReceipt(*d, receiptHeader(), login()).number;
}
QString postedSale() {
    auto d = draftOf("XS");
    return postSale(*d, saleHeader(), login()).number;
}

// As the deletion dialog deletes it: written aside (JXC_BENCH_ASIDE=0: on this thread, as before),
// followed with the program's events handled, user input aside.
void deleteNumber(const QString& number) {
    const acct::DeletionFacts facts = acct::checkDeletable(number, login());
    if (qEnvironmentVariable("JXC_BENCH_ASIDE") == QLatin1String("0")) {
        Transaction tx;
        acct::deleteDocument(facts, QStringLiteral("录错了"), login());
        tx.commit();
        return;
    }
    acct::deleteDocument(facts, QStringLiteral("录错了"), login(), [](qint64, qint64) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
}

// As the transfer sale window saves it: written aside, followed as a deletion is (JXC_BENCH_ASIDE=0: on
// this thread, as before).
void postTransferSaleFollowed(DocumentDraft& d) {
    if (qEnvironmentVariable("JXC_BENCH_ASIDE") == QLatin1String("0")) {
        Transaction tx;
        postTransferSale(d, saleHeader(), login());
        tx.commit();
        return;
    }
    postTransferSale(d, saleHeader(), login(), [](qint64, qint64) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
}

bool wanted(const QString& name) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");
    return only.isEmpty() || name.contains(only);
}

// One figure. `prepare` makes what the posting works on (untimed) and hands back the posting; it runs
// once traced inside a transaction rolled back (the floor's statements, run bare on the same state),
// then three times from the event loop.
void figure(const QString& name, const std::function<std::function<void()>()>& prepare) {
    if (!wanted(name)) return;
    double floor = 0;
    size_t statements = 0;
    {
        const std::function<void()> op = prepare();
        std::vector<Ran> ran;
        {
            Transaction outer;  // the posting's own transaction joins it and goes with it
            ran = statementsOf(op);
        }
        statements = ran.size();
        floor = floorOf(ran);
    }
    Stall best{1e12, 1e12};
    for (int i = 0; i < 3; ++i) {
        const std::function<void()> op = prepare();
        const Stall s = measureStall(op);
        if (s.wholeMs < best.wholeMs) best = s;
    }
    std::printf("%-36s %9.1f %9.1f %9.1f %8zu %7.2f\n", qPrintable(name), best.wholeMs, best.longestMs, floor,
                statements, best.wholeMs / floor);
    std::fflush(stdout);
}

void figures() {
    const QString n = QString::number(lineCount());
    // Receipts.
    figure(QStringLiteral("采购进货 保存 ") + n, [] {
        auto d = draftOf("CJ");
        return [d] { postReceipt(*d, receiptHeader(), login()); };
    });
    figure(QStringLiteral("采购进货 保存待审 ") + n, [] {
        auto d = draftOf("CJ");
        return [d] { savePendingReceipt(*d, receiptHeader(), login()); };
    });
    figure(QStringLiteral("采购进货 审核 ") + n, [] {
        auto d = draftOf("CJ");
        const QString number = savePendingReceipt(*d, receiptHeader(), login()).number;
        return [number] {
            auditPendingReceipt(ReceiptAudit{number, 0, {}, QStringLiteral("qk"), std::nullopt, {}}, login());
        };
    });
    figure(QStringLiteral("采购进货 删除 ") + n, [] {
        const QString number = postedReceipt();
        return [number] { deleteNumber(number); };
    });
    // Purchase returns (of goods just received, so that the stock holds them).
    figure(QStringLiteral("采购退货 保存 ") + n, [] {
        postedReceipt();
        g_offset -= lineCount();
        auto d = draftOf("CT", 12, 1);
        return [d] {
            postPurchaseReturn(
                *d, PurchaseReturn{QString::fromLatin1(supplierCode(1)), kMain, kStaff, kDay, 0, kCash, {}, {}, false},
                login());
        };
    });
    figure(QStringLiteral("采购退货 删除 ") + n, [] {
        postedReceipt();
        g_offset -= lineCount();
        auto d = draftOf("CT", 12, 1);
        const QString number = d->number();
        postPurchaseReturn(
            *d, PurchaseReturn{QString::fromLatin1(supplierCode(1)), kMain, kStaff, kDay, 0, kCash, {}, {}, false},
            login());
        return [number] { deleteNumber(number); };
    });
    // Sales.
    figure(QStringLiteral("商品销售 保存 ") + n, [] {
        auto d = draftOf("XS");
        return [d] { postSale(*d, saleHeader(), login()); };
    });
    figure(QStringLiteral("商品销售 保存待审 ") + n, [] {
        auto d = draftOf("XS");
        return [d] { savePendingSale(*d, saleHeader(), login()); };
    });
    figure(QStringLiteral("商品销售 审核 ") + n, [] {
        auto d = draftOf("XS");
        const QString number = savePendingSale(*d, saleHeader(), login()).number;
        return [number] {
            auditPendingSale(SaleAudit{number, 0, {}, QStringLiteral("qk"), {}, std::nullopt, {}}, login());
        };
    });
    figure(QStringLiteral("商品销售 删除 ") + n, [] {
        const QString number = postedSale();
        return [number] { deleteNumber(number); };
    });
    // Customer returns.
    figure(QStringLiteral("顾客退货 保存 ") + n, [] {
        postedSale();
        g_offset -= lineCount();
        auto d = draftOf("XT", 12, 1);
        return [d] {
            postCustomerReturn(
                *d, CustomerReturn{QString::fromLatin1(customerCode(1)), kMain, kStaff, kDay, 0, kCash, {}, {}},
                login());
        };
    });
    figure(QStringLiteral("顾客退货 删除 ") + n, [] {
        postedSale();
        g_offset -= lineCount();
        auto d = draftOf("XT", 12, 1);
        const QString number = d->number();
        postCustomerReturn(
            *d, CustomerReturn{QString::fromLatin1(customerCode(1)), kMain, kStaff, kDay, 0, kCash, {}, {}}, login());
        return [number] { deleteNumber(number); };
    });
    // The transfer sale (a sale and its receipt at once).
    figure(QStringLiteral("调货销售 保存 ") + n, [] {
        auto d = std::make_shared<DocumentDraft>(
            DocumentDraft::create(entryKind(EntryKind::TransferSale), Clock::today(), login().operatorName));
        {
            Transaction tx;
            for (int i = 0; i < lineCount(); ++i) {
                TransferSaleLine l;
                l.goodsSn = QString::fromLatin1(goodsCode((g_offset + i) % kLarge.goods));
                l.price = 15;
                l.quantity = 2;
                l.transferPrice = 10;
                l.supplierSn = QString::fromLatin1(supplierCode(1));
                addTransferSaleLine(*d, l);
            }
            tx.commit();
        }
        g_offset += lineCount();
        return [d] { postTransferSaleFollowed(*d); };
    });
    // Stock documents.
    figure(QStringLiteral("库存调拨 保存 ") + n, [] {
        auto d = draftOf("DB", 0, 1);
        return [d] { postTransfer(*d, TransferDoc{kMain, kParts, kDay, kStaff, {}}, login()); };
    });
    figure(QStringLiteral("商品报损 保存 ") + n, [] {
        auto d = draftOf("BS", 0, 1);
        return [d] { postLossDoc(*d, LossDoc{kMain, kDay, kStaff, {}}, login()); };
    });
    // The till's sale, its lines added as the till adds them.
    figure(QStringLiteral("POS终端 收款 ") + n, [] {
        auto d = std::make_shared<DocumentDraft>(till::startSale(login().operatorName, Clock::today()));
        {
            Transaction tx;
            for (int added = 0; added < lineCount(); ++g_offset) {
                const int g = g_offset % kLarge.goods;
                if (g % 50 == 49) continue;  // disabled goods the till does not sell
                till::addGoods(*d, QString::fromLatin1(goodsCode(g)), 1, kMain);
                ++added;
            }
            tx.commit();
        }
        return [d] {
            till::TillPayment p;
            p.customerSn = QString::fromLatin1(customerCode(1));
            p.warehouseSn = kMain;
            p.staffSn = kStaff;
            p.account = kCash;
            p.tendered = 1e9;
            till::postTillSale(*d, p, login());
        };
    });
    // A stocktaking of 2,000 goods corrected.
    figure(QStringLiteral("库存盘点 调整库存 ") + n, [] {
        const QString op = login().operatorName;
        QString sheet = stocktake::newSheetNumber(QDateTime(kToday, QTime(9, 0)).addSecs(g_offset));
        for (int i = 0; i < lineCount(); ++i)
            sheet = stocktake::addCountLine(
                        {sheet, kMain, kDay, QString::fromLatin1(goodsCode((g_offset + i) % kLarge.goods)), 50, {}, op},
                        i == 0)
                        .number;
        g_offset += lineCount();
        stocktake::searchOpenSheets(op, {}, {});
        stocktake::setTicked(op, sheet, true);
        stocktake::holdTicked(op);
        return [op] { stocktake::correctStock(op); };
    });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    openShop(home, kLarge, true);
    // The goods' search text is made for the cached file at its start and folded aside: done first,
    // so that its writes neither share the machine with the figures nor keep their postings waiting.
    goodssearch::waitForFolding();
    g_offset = 1000;
    std::printf("large shop: %d goods, %d ledger rows; documents of %d lines; best of three, ms\n", kLarge.goods,
                kLarge.documents * kLines, lineCount());
    std::printf("%-36s %9s %9s %9s %8s %7s\n", "", "whole", "stall", "floor", "stmts", "/floor");
    figures();
    return 0;
}
