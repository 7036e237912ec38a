#pragma once
// What the postings of goods documents share: reading the lines they post with the facts of their
// goods, the difference between the amount due and the amount paid with the booking mode that
// applies to it, and a bound existence probe.

#include "datalayer/Db.h"
#include "datalayer/PostingKit.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace jxc {

// How a difference between the amount due and the amount paid is booked: kept as a debt, written
// off as a discount, or taken from the partner's advance. Any other text is no mode.
inline constexpr const char* kModeDebt = "qk";
inline constexpr const char* kModeDiscount = "yh";
inline constexpr const char* kModeAdvance = "yfk";

// One line as a posting books it.
struct PostedLine {
    QString goodsSn;
    double price = 0, rate = 1, quantity = 0, amount = 0;
    QString operatorName, serials;
};

struct PostedLines {
    QVector<PostedLine> lines;                  // in entry order
    QHash<QString, posting::GoodsFacts> goods;  // of every goods on the lines and the discount goods
    double goodsAmount = 0;                     // sum of the amounts, the discount goods left out
};

// The lines of `rows` (columns g_sn, dj, dzl, sl, zje, a_name, g_xlh, as DocumentDraft::postingLines
// gives them) with the facts of their goods, read inside the posting's transaction. Refuses a
// document without lines ("单据中没有业务发生，不能保存！") and lines whose goods row is gone.
PostedLines readPostedLines(const Rows& rows);

// The goods lines of `lines` (the discount goods left out).
int goodsLineCount(const QVector<PostedLine>& lines);

struct Settlement {
    double difference = 0;  // due - paid: positive when less was paid than is due
    QString mode;           // the mode that applies, "" for none
};

// The difference due - paid and the mode that applies to it. A receipt books the difference to
// four decimals (none under half a fen) and only an underpayment by mode; a sale books it to the
// fen, an overpayment by mode too. The advance only covers an underpayment; without a difference
// there is no mode.
enum class DifferenceRule { Receipt, Sale };
Settlement settleDifference(double due, double paid, const QString& mode, DifferenceRule rule);

// True when the bound statement gives a row ("limit 1" is added).
bool anyRow(const QString& sql, const SqlParams& params);

}  // namespace jxc
