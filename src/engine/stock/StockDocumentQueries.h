#pragma once
// The posted transfer, loss and overflow documents as the stock document query lists them: by
// document, summed by goods, line by line; one document's lines and header; one goods' lines.

#include "datalayer/Db.h"
#include "engine/stock/StockPosting.h"

#include <QDate>
#include <QString>

namespace jxc::stockdocs {

// Empty codes set no condition.
struct DocFilter {
    QDate from, to;
    QString warehouseSn;  // loss and overflow
    QString outSn, inSn;  // transfer
    QString staffSn;
    bool stocktakingOnly = false;  // loss and overflow: only the stocktaking's documents, else none of them
};
enum class View { Documents, Summary, Lines };

Rows lossList(LossKind kind, View view, const DocFilter& filter);
Rows transferList(View view, const DocFilter& filter);
// One goods' lines in the documents the filter finds.
Rows lossGoodsLines(LossKind kind, const DocFilter& filter, const QString& goodsSn);
Rows transferGoodsLines(const DocFilter& filter, const QString& goodsSn);
// One document's lines with the goods' facts, by id (what its list and its print show).
Rows lossDocumentLines(LossKind kind, const QString& number);
Rows transferDocumentLines(const QString& number);
// rq, dnote, a_name, ck_name, u_name of a loss or overflow document.
Rows lossHeader(LossKind kind, const QString& number);

}  // namespace jxc::stockdocs
