#pragma once
// Every jxc_ table with its seed rows, and the resets that rebuild them.
// The tables are defined declaratively in datalayer/schema/*.def; one definition serves the
// creation of a new database, the recreation of a single table and the resets.

#include <QString>
#include <QStringList>

namespace jxc {

// Recorded in PRAGMA user_version of every database created or upgraded here. A program refuses a
// file of a higher version, so a version that does not keep what this one keeps never writes it.
// 2: the stock rows and goods keep what set their cost and count the moves standing on them.
inline constexpr int kSchemaVersion = 2;
// The oldest version an upgrade takes (files from before the application id carry it too).
inline constexpr int kOldestSchemaVersion = 1;

// Creates every table with its seed rows in the connected (empty) database, in one transaction.
void createSchema();
// Adds to the tables of the connected database the columns their definitions gained later, so an
// older file keeps working (a column added at the end of a definition, null in existing rows),
// the plain indexes the definitions gained, the kept stock sums (datalayer/StockSums.h) and the goods'
// searched text (datalayer/GoodsSearch.h); a file of an older version is raised to kSchemaVersion in
// the same transaction.
void addMissingColumns();
// Whether addMissingColumns would change the connected database; reads only.
bool upgradeNeeded();
// Registers createSchema as the creator of a missing database file and addMissingColumns as the
// upgrade of an existing one.
void installSchemaCreator();

// The 131 tables of the shop database, in the order resetAllTables recreates them.
QStringList allTableNames();
// The tables resetBusinessTables recreates, in its order; the others keep their rows.
QStringList businessTableNames();
bool isSchemaTable(const QString& name);
// Tables a later version added: a file made before may lack them (addMissingColumns makes them).
QStringList tablesAddedLater();
// Column names of a table in creation order, `id` first; empty for an unknown table.
QStringList tableColumns(const QString& name);

// Drops the table and creates it again from its definition, with its indexes and seed rows.
// Every statement goes through execSQL. Throws DbError for a name that is not a shop table.
void createTable(const QString& name);

// Each reset runs in one transaction: a failure halfway leaves every table as it was.
void resetAllTables();
void resetBusinessTables();
// resetBusinessTables, then stock per warehouse, suppliers, customers, their types and regions;
// the goods' total stock g_kc goes to 0 with the emptied stock rows.
void resetPartnerAndBusinessTables();

// Creates the account-set list jxc_xtzt (with the default set) in the connected account-set
// database when it is missing.
void ensureAccountSetTable();

}  // namespace jxc
