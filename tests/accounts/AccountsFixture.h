#pragma once
// A small shop with stock bought once, and helpers that post the documents the partner accounts
// pay and delete through the real postings.

#include "common/Kit.h"
#include "common/TestEnv.h"
#include "engine/accounts/AccountSide.h"

#include <QString>
#include <QStringList>
#include <string>

namespace jxc::test {

struct Line {
    QString goods;
    double price, quantity;
};

class AccountsTest : public WindowTest {
public:
    void SetUp() override;

    // Documents dated 2026-05-20 (today) unless a date is given; a `pending` receipt is saved
    // 未审核 for its audit.
    void receipt(const QString& number, const QList<Line>& lines, double paid, const QString& mode = QString(),
                 const QString& date = QStringLiteral("2026-05-20"), const QString& warehouse = QString(),
                 bool pending = false);
    void sale(const QString& number, const QList<Line>& lines, double received, const QString& mode = QString(),
              const QString& date = QStringLiteral("2026-05-20"));
    void purchaseReturn(const QString& number, const QList<Line>& lines, double received,
                        const QString& sourceReceipt = QString());
    void customerReturn(const QString& number, const QList<Line>& lines, double paid,
                        const QString& sourceSale = QString());
    // A return of `quantity` of the sale's line of `goods` taken from that line, as the sales query hands
    // a line over (the return line keeps its sale line), with `paid` paid back.
    void saleLineReturn(const QString& number, const QString& sale, const QString& goods, double quantity, double paid);
    // A configuration sheet of one part submitted at the desk out of `warehouse`, paid in full in cash;
    // returns its number.
    QString deskSale(const QString& warehouse, const Line& line);
    // A transfer sale of 2 of `goods` (the memory when empty) at 200, bought from the shop's supplier at 160.
    void transferSale(const QString& number, double received, const QString& goods = QString());
    // A till sale as the till writes it: an ordinary cash sale with its till header, for member
    // 000001 who earned `points`.
    void tillSale(const QString& number, const QList<Line>& lines, double points);

    // A voucher of the shop's supplier or customer (or of `partner`), dated today, in cash: spread over
    // the open documents, or against `document` with the difference `mode`. Returns its number.
    QString voucher(acct::Side side, double amount, const QString& document = QString(),
                    const QString& mode = QString(), const QString& partner = QString());
    QString customerName() { return value("select kh_name from jxc_khxx where kh_sn=?", {shop.customer}); }

    // The rows' `fields`, a row's cells joined by "," and the rows by " | ".
    static QString dump(const Rows& rows, const QStringList& fields);
    // The first row whose g_sn is `goods`, -1 when none.
    static int rowOf(const Rows& rows, const QString& goods);

    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
    double number(const QString& sql, const SqlParams& params = {});

    // Everything a posting and its deletion must leave as it was, without the log, the document
    // counters, the movement rows (compared as sums per goods) and, with `notes` false, the notes
    // vouchers append to.
    std::string bookedState(bool notes = true);
    // Expects the booked state to be `before`, naming the rows that differ.
    void expectState(const std::string& before, bool notes = true);

    SampleShop shop;
    PartnerBooks openings;
    static const QStringList kTables;
};

}  // namespace jxc::test
