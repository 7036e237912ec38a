#pragma once
// What the split and bundle window reads and enters besides its postings: the goods it offers,
// the lines of the document being entered (its draft's: jxc_cfsp for a split, jxc_kbsp for a
// bundle) and the posted documents it lists and prints.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>

namespace jxc {
class DocumentDraft;
}

namespace jxc::conversion {

// Active goods with a stock row in the warehouse, with that stock (kc) and cost, by code: a list read
// a page at a time as it is shown, and searched where it is kept (the goods list over 200,000 goods).
WindowedRows stockedGoods(const QString& warehouseSn);
// The row of `goodsSn` that list holds; none when it lists no such goods.
Rows stockedGoodsRow(const QString& warehouseSn, const QString& goodsSn);
// Active goods but `leaveOut`, with their total stock (kc), by code, read the same way.
WindowedRows goodsExcept(const QString& leaveOut);
// The row of `goodsSn` that list holds (leaving nothing out); none when it is no active goods.
Rows activeGoodsRow(const QString& goodsSn);
// kc_sl, kc_cbj of the goods' stock row in the warehouse; no row when it has none.
Rows stockRow(const QString& goodsSn, const QString& warehouseSn);
// kc_sl, kc_cbj, g_kc, g_name of an active goods with a stock row in the warehouse; no row otherwise.
Rows activeGoodsStock(const QString& goodsSn, const QString& warehouseSn);

// The lines of the draft (a split's CF or a bundle's KB) with the goods' and warehouses' names, by id.
Rows lines(const DocumentDraft& draft);
struct Line {
    qlonglong id = 0;  // 0: a new line
    QString goodsSn;
    QString warehouseSn;
    double quantity = 0;
    double cost = 0;
};
// Adds the line to the draft, or changes the draft's line `id`; refused, nothing written, when the
// draft lost its number.
void saveLine(DocumentDraft& draft, const Line& line);
// Deletes the draft's line `id`; false when it has no such line.
bool deleteLine(DocumentDraft& draft, qlonglong id);

struct HistoryFilter {
    QDate from, to;
    QString goodsText;    // in the goods' name, short code or code, case not minded
    QString warehouseSn;  // empty: all
    QString staffSn;      // empty: all
};
// Posted documents with the goods, warehouse and staff names: rq, cbj, sl, note, zje, newest first.
Rows history(bool split, const HistoryFilter& filter);
// A posted document's lines with the goods' and warehouses' names, by id.
Rows documentLines(bool split, const QString& number);
// A posted document's header for its print: rq, a_name, ck_name, u_name, the goods' facts, t_scrq,
// cbj, sl, note.
Rows documentHeader(bool split, const QString& number);

}  // namespace jxc::conversion
