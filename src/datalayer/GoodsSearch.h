#pragma once
// The searched text of every goods kept beside jxc_goods, so that a list searching a large shop's
// goods in the database (the goods pickers, the opening-stock lists) finds exactly what a list
// filtering in memory finds (foldForSearch, datalayer/TextHelpers.h) without reading every goods.
//
// The table `goods_search` (an FTS5 table with the trigram tokenizer, its rowid the goods' id) holds
// one column `t`: the goods' code, name and short code, folded, one per line. Triggers on jxc_goods
// write it again for every goods inserted, deleted, or updated in one of those columns (never for a
// change of stock, cost or prices, which every posting makes). The folding is the SQL function
// jxc_fold, which every connection of the programs gets as it opens (installFold). Like kcsp_sums it
// is no shop table: resets and restores never list it, and it is made again with jxc_goods.

#include <QString>
#include <QVariantList>
#include <functional>

struct sqlite3;

namespace jxc::goodssearch {

inline const QString kTable = QStringLiteral("goods_search");

// Gives the connection the SQL function jxc_fold(text): foldForSearch of the text, null for null.
void installFold(sqlite3* db);

// The statements that drop and make the table and its triggers again and fill it from jxc_goods.
void recreate(const std::function<void(const QString&)>& exec);
// Makes the table and its triggers when the connected database lacks any of them (an older file,
// or jxc_goods made again by a tool), filled from the goods.
void ensure();
// Whether the table and its triggers are there (ensure() then does nothing); reads only.
bool inPlace();

// The condition that leaves the goods of the jxc_goods row named `goods` ("a") whose code, name or
// short code holds `search` (not empty), with its values appended to `params`. A search of three
// characters or more is found from the table's index; a shorter one from the goods' own columns
// when SQLite's like finds the same there (ASCII and characters without case), else in the folded
// texts.
QString condition(const QString& goods, const QString& search, QVariantList* params);

}  // namespace jxc::goodssearch
