#pragma once
// What the split and bundle window reads and enters besides its postings: the goods it offers,
// the operator's lines under the document's number (jxc_cfsp for a split, jxc_kbsp for a bundle)
// and the posted documents it lists and prints.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>

namespace jxc::conversion {

// Active goods with a stock row in the warehouse, with that stock (kc) and cost, by code.
Rows stockedGoods(const QString& warehouseSn);
// Active goods but `leaveOut`, with their total stock (kc), by code.
Rows goodsExcept(const QString& leaveOut);
// kc_sl, kc_cbj of the goods' stock row in the warehouse; no row when it has none.
Rows stockRow(const QString& goodsSn, const QString& warehouseSn);
// kc_sl, kc_cbj, g_kc, g_name of an active goods with a stock row in the warehouse; no row otherwise.
Rows activeGoodsStock(const QString& goodsSn, const QString& warehouseSn);

// The operator's lines under the number with the goods' and warehouses' names, by id.
Rows lines(bool split, const QString& number, const QString& operatorName);
void clearLines(bool split, const QString& number, const QString& operatorName);
struct Line {
    qlonglong id = 0;  // 0: a new line
    QString goodsSn;
    QString warehouseSn;
    double quantity = 0;
    double cost = 0;
};
void saveLine(bool split, const QString& number, const Line& line, const QString& operatorName);
void deleteLine(bool split, qlonglong id, const QString& operatorName);
// The operator's lines follow the document to another number.
void moveLines(bool split, const QString& from, const QString& to, const QString& operatorName);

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
