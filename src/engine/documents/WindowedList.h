#pragma once
// A list read a run of rows at a time where it is kept (WindowedRows, datalayer/Db.h): one
// statement's rows in a total order, counted, read from an offset, searched in some of its columns
// and asked for the row of a key. What costs at most a scan of one narrow index, however long the
// list, when an index gives its order and covers its conditions.

#include "datalayer/Db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace jxc {

struct WindowStatement {
    QString columns;      // what a row holds: "a.*,k.kc_sl"
    QString from;         // the tables and the conditions: "jxc_goods a where a.g_jy=0" (it has a where)
    QVariantList params;  // the values of `from`, in order
    // The same rows with only what the conditions, the search and the order need (no table joined
    // for a name, the same values): what a page's keys and a row's place are read from.
    // `from` when empty.
    QString keyFrom;
    // What a page's rows are read whole from once their keys are known: only the joins that give
    // the columns, with values of its own (`pageParams`), when a condition of `from` costs more than
    // reading it again for a page's keys (a partner's whole sales); `from` when empty. Its first
    // table is sought by the page's keys, the others joined to it with `cross join`, so that the
    // keys lead and no other index does.
    QString pageFrom;
    QVariantList pageParams;
    // With `pageFrom`: a count reads the rows' keys in the list's order, and the list it gives
    // (WindowedRows::counted) keeps them, so that its pages and places of that search read their
    // rows by the kept keys alone. For a list
    // whose conditions cost far more than its rows (a partner's whole sales): they are read once a
    // search, not once a page. It holds one integer a row (at most one a goods).
    bool keepKeys = false;
    // The same rows as a count without a search reads them fastest (a join the engine may start from
    // either side of); `keyFrom` when empty.
    QString countFrom;
    // The jxc_goods row a search looks in, by its name in `from` ("a"): a row is left when its code, name or
    // short code holds the text, taken literally and folded as every list's search folds it
    // (datalayer/GoodsSearch.h). No search when empty.
    QString searchedGoods;
    struct Order {
        QString column;
        bool descending = false;
    };
    // The list's order; the last column tells every row apart (a.id).
    QList<Order> order;
    // What tells the rows apart ("a.id"): a page reads its rows' keys first, from an index that holds
    // every column the conditions and the order name, then only those rows whole.
    QString rowKey;
    QString keyField;   // as the rows name it: "g_sn"
    QString keyColumn;  // as the statement names it: "a.g_sn"
};

WindowedRows windowedList(const WindowStatement& statement);

// A list of goods rows, `a` in the statement: searched in their code, name and short code, told apart
// and ordered last by their id (after what `order` already holds), their key the goods' code.
WindowedRows windowedGoodsList(WindowStatement statement);

}  // namespace jxc
