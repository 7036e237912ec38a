#pragma once
// The searched text of every goods kept beside jxc_goods, so that a list searching a large shop's
// goods in the database (the goods pickers, the opening-stock lists, the till) finds exactly what a
// list filtering in memory finds (foldForSearch, datalayer/TextHelpers.h) without reading every goods.
//
// The table `goods_search` (an FTS5 table with the trigram tokenizer, its rowid the goods' id) holds
// one column `t`: the goods' code, name and short code, folded, one per line. Triggers on jxc_goods
// that use SQLite's own functions only (so that any tool may add, rename or delete goods) note the id
// of every goods inserted, deleted, or changed in one of those columns in `goods_search_queue`
// (never for a change of stock, cost or prices, which every posting makes). A search reads the
// folded text of the goods not queued and folds the queued goods' own columns as it reads them, so
// it finds a goods another program or tool added a moment ago; the programs fold the queue into the
// table aside, in short steps (foldQueuedAside). `goods_search_fold` keeps the version of the
// folding rule the table was written with: a start with another rule queues every goods once.
// Like kcsp_sums they are no shop tables: resets and restores never list them, and they are made
// again with jxc_goods.

#include <QString>
#include <QVariantList>
#include <functional>

struct sqlite3;

namespace jxc::goodssearch {

inline const QString kTable = QStringLiteral("goods_search");
inline const QString kQueue = QStringLiteral("goods_search_queue");
// Raised whenever foldForSearch folds any text otherwise.
inline constexpr int kFoldVersion = 2;

// Gives the connection the SQL functions jxc_fold(text), foldForSearch of the text (null for null),
// and jxc_holds(folded search, text, ...), 1 when one of the texts folded holds the search (any
// text when the search is empty, a null one too), else 0.
void installFold(sqlite3* db);

// The statements that drop and make the tables and triggers again and fill the text from jxc_goods.
void recreate(const std::function<void(const QString&)>& exec);
// Makes what the connected database lacks (an older file, jxc_goods made again by a tool, triggers
// of a version that called jxc_fold), and queues every goods when the text was folded by another rule.
void ensure();
// Whether the table and its triggers are there (ensure() then does nothing); reads only.
bool inPlace();

// Folds up to `most` queued goods into the table in one transaction through the query helpers
// (0: every one); returns how many it took from the queue.
int foldQueued(int most = 0);

// The programs fold the queue aside: on a worker of their own (datalayer/WorkAside.h), in steps of a few
// hundred goods, each its own short transaction, until it is empty. `startFolding` names the file
// (the database just connected) and folds what is queued (with nothing queued, the worker and its
// connection wait for the first call to fold); `foldQueuedAside` folds again when new
// goods were queued (any thread may call it; a call while it runs does nothing); `stopFolding` stops
// and waits for it (a step stopped rolls back). `waitForFolding` waits until it has nothing left.
// After each step the write lock is left free at least as long as the step held it (10 ms at
// least), so that a posting of this or another program waiting for it gets in meanwhile.
void startFolding(const QString& path);
void foldQueuedAside();
void stopFolding();
void waitForFolding();
// Test aid: while held, nothing is folded aside (a fold running goes on until it ends).
void holdFolding(bool held);
// Test aid: called in each step of the fold aside, its write lock held (empty: none).
void setFoldStepHook(std::function<void()> hook);

// The condition that leaves the goods of the jxc_goods row named `goods` ("a") whose code, name or
// short code holds `search` (not empty), with its values appended to `params`. A search of three
// characters or more is found from the table's index (the queued goods folded as it reads them); a
// shorter one, which the index cannot serve, folds each goods the list reads.
QString condition(const QString& goods, const QString& search, QVariantList* params);

}  // namespace jxc::goodssearch
