#pragma once
// Account sets: separate database files data/jxc_<code>.db of the same schema, listed in
// jxc_xtzt of the account-set list database data/codeinfo.db. The set 100001 is built in.

#include "datalayer/Db.h"
#include "datalayer/JobSteps.h"

#include <QString>

namespace jxc::ztgl {

inline constexpr const char* kBuiltInSet = "100001";

struct AccountSet {
    QString sn, name, note, dbName;
    bool isDefault = false;
    bool forbidden = false;
};

// Rows of the list (connects the list database when needed), in id order.
QString listSql();
Rows listSets();
AccountSet findSet(const QString& sn);

// These refuse by throwing Refusal (datalayer/Refusal.h) with the text shown to the user.

// New set as a copy of the default database file; the row is written only after the copy.
// Returns the new set's code.
// Refuses an empty name.
void requireSetName(const QString& name);
QString addSet(const QString& name, const QString& note, bool isDefault, bool forbidden);
// The built-in set keeps its name, note and disabled flag.
void modifySet(const QString& sn, const QString& name, const QString& note, bool isDefault, bool forbidden);
// Why the set cannot be deleted, or "" (asked before the confirmation).
QString deleteRefusal(const QString& sn);
// Removes the row and then its file.
void deleteSet(const QString& sn);
// When no set is the default any more, 100001 becomes the default again.
void ensureDefaultSet();

// Backup file for the set in `folder`: its name + time stamp + ".DAT". Returns the file; refuses
// (Refusal with the reason) when it failed.
QString backupSet(const QString& sn, const QString& folder);
// Refusal text when the set's file is the database in use, else "".
QString restoreRefusal(const QString& sn);
// Gives the set's file the content of `file` as the restore of the database in use does
// (restoreDatabaseFile): checked, a step at a time with `report`, stopped leaving the set as it
// was (JobCancelled). Refuses when nothing changed.
void restoreSet(const QString& sn, const QString& file, const StepReport& report = {});

// Works on the set from now on: the main connection opens its file and the login state names it.
// Refuses an unknown or disabled set, a missing file and one that does not open as a sound set.
void switchToSet(const QString& sn);

}  // namespace jxc::ztgl
