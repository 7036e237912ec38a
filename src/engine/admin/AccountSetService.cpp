/*
 * Keeps the list of account sets in the list database and manages the database file that belongs
 * to each row. Functions that look up one set go through findSet, where an empty code means there
 * is no such row, and the refusal functions build on that so that a dialog can ask first and the
 * action asks again. Row changes run in a ZtTransaction, while file copies and removals stay
 * outside it, ordered so that a row is not left pointing at a file that was never made. Switching
 * moves the main connection first and the login state after it.
 */
#include "engine/admin/AccountSetService.h"

#include "datalayer/Codes.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "datalayer/Refusal.h"
#include "datalayer/Settings.h"
#include "datalayer/TextHelpers.h"
#include "engine/admin/BackupService.h"
#include "engine/admin/MaintenanceService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jxc::ztgl {

namespace {

// The list database is opened on first use, so callers need no set-up call. modifySet and
// deleteSet get their connection through findSet, before their transaction starts.
void ensureConnected() {
    if (!isZtConnected()) connectZtDatabase();
}

QString setFilePath(const QString& dbName) { return dataDir() + QLatin1Char('/') + dbName; }

}  // namespace

QString listSql() { return QStringLiteral("select * from jxc_xtzt order by id"); }

Rows listSets() {
    ensureConnected();
    return openSelectZT(listSql());
}

// Returns an AccountSet with an empty sn when the code is unknown; callers test that field before
// they use the others.
AccountSet findSet(const QString& sn) {
    ensureConnected();
    AccountSet s;
    const Rows r = openSelectZT(QStringLiteral("select * from jxc_xtzt where zt_sn=?"), {sn});
    if (r.isEmpty()) return s;
    s.sn = r.text(0, QStringLiteral("zt_sn"));
    s.name = r.text(0, QStringLiteral("zt_name"));
    s.note = r.text(0, QStringLiteral("zt_note"));
    s.dbName = r.text(0, QStringLiteral("zt_dbname"));
    // Flags are compared as the text "True", so an empty field or other text counts as off.
    s.isDefault = r.text(0, QStringLiteral("zt_default")) == QLatin1String("True");
    s.forbidden = r.text(0, QStringLiteral("zt_forbid")) == QLatin1String("True");
    return s;
}

void requireSetName(const QString& name) { refuseIf(name.trimmed().isEmpty(), QStringLiteral("帐套名称必须填写！")); }

// Order matters: the file is copied first, then the row is written, so a failed copy leaves the
// list untouched.
QString addSet(const QString& name, const QString& note, bool isDefault, bool forbidden) {
    requireSetName(name);
    ensureConnected();
    const QString sn = getNextSnZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    // The file name comes from the code alone: code 100002 gives jxc_100002.db, whatever the set
    // is called.
    const QString dbName = QStringLiteral("jxc_") + sn + QStringLiteral(".db");
    const QString target = setFilePath(dbName);
    QString error;
    // The new set starts as a copy of the default database with all its data.
    if (!copyDatabaseSnapshot(setFilePath(QString::fromLatin1(Db::kDefaultDbFile)), target, &error))
        throw Refusal(QStringLiteral("建立帐套失败：") + error);
    try {
        ZtTransaction tx;
        // The old default is cleared before the insert, in the same transaction, so that the new
        // row ends up as the one default.
        if (isDefault) execSQLZT(QStringLiteral("update jxc_xtzt set zt_default=0"));
        execSQLZT(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                 "values (?,?,?,?,?,?,?)"),
                  {sn, filterText2(name.trimmed()).left(32), isDefault, forbidden, filterText2(note.trimmed()).left(32),
                   dbName, hashPassword(accountSetPassword())});
        tx.commit();
    } catch (...) {
        // A failed insert or commit would leave a copied file without a row, so the copy is
        // removed and the error passed on unchanged.
        QFile::remove(target);
        throw;
    }
    return sn;
}

void modifySet(const QString& sn, const QString& name, const QString& note, bool isDefault, bool forbidden) {
    requireSetName(name);
    const AccountSet current = findSet(sn);
    refuseIf(current.sn.isEmpty(), QStringLiteral("帐套不存在！"));
    // For the built-in set only the default flag is taken from the caller; the other values are
    // written back as stored.
    const bool builtIn = sn == QLatin1String(kBuiltInSet);
    const QString newName = builtIn ? current.name : filterText2(name.trimmed()).left(32);
    const QString newNote = builtIn ? current.note : filterText2(note.trimmed()).left(32);
    const bool newForbid = builtIn ? current.forbidden : forbidden;
    {
        ZtTransaction tx;
        // Clearing the default flag on 100003 while it is the default leaves no default at first;
        // ensureDefaultSet below then marks 100001 before the commit.
        if (isDefault) execSQLZT(QStringLiteral("update jxc_xtzt set zt_default=0"));
        execSQLZT(QStringLiteral("update jxc_xtzt set zt_name=?,zt_note=?,zt_default=?,zt_forbid=? where zt_sn=?"),
                  {newName, newNote, isDefault, newForbid, sn});
        // In the same step: the list is never left without a default set.
        ensureDefaultSet();
        tx.commit();
    }
}

// The first reason that applies is returned, so a default set that is also in use is reported as
// the default.
QString deleteRefusal(const QString& sn) {
    const AccountSet s = findSet(sn);
    if (s.sn.isEmpty()) return QStringLiteral("帐套不存在！");
    if (s.isDefault) return QStringLiteral("默认帐套不能删除！");
    if (sn == QLatin1String(kBuiltInSet)) return QStringLiteral("系统内置帐套不能删除！");
    if (s.dbName == Db::currentFileName()) return QStringLiteral("该帐套为当前正在使用帐套，不能删除！");
    return QString();
}

void deleteSet(const QString& sn) {
    const QString refusal = deleteRefusal(sn);
    refuseIf(!refusal.isEmpty(), refusal);
    // Read before the delete, because the file name can no longer be looked up once the row is
    // gone.
    const AccountSet s = findSet(sn);
    {
        ZtTransaction tx;
        execSQLZT(QStringLiteral("delete from jxc_xtzt where zt_sn=?"), {sn});
        ensureDefaultSet();
        tx.commit();
    }
    // The file goes only once its row is gone. Only a plain file name from our own row, inside data/.
    const QString file = QFileInfo(s.dbName).fileName();
    // An empty name would make the path point at the data folder itself. The -wal and -shm files
    // are SQLite's companions of the database and go with it.
    if (!file.isEmpty()) {
        QFile::remove(setFilePath(file));
        QFile::remove(setFilePath(file) + QStringLiteral("-wal"));
        QFile::remove(setFilePath(file) + QStringLiteral("-shm"));
    }
}

// Opens no transaction of its own, so modifySet and deleteSet can call it inside theirs.
void ensureDefaultSet() {
    ensureConnected();
    if (!getFieldValueZT(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")).isEmpty()) return;
    execSQLZT(QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn=?"), {QString::fromLatin1(kBuiltInSet)});
}

QString backupSet(const QString& sn, const QString& folder) {
    requireBackupFolder(folder);
    if (!QFileInfo(folder).isDir()) throw Refusal(QStringLiteral("备份目录不存在：") + folder);
    const AccountSet s = findSet(sn);
    if (s.sn.isEmpty()) throw Refusal(QStringLiteral("帐套不存在！"));
    const QString target =
        QDir(QDir::cleanPath(folder)).filePath(safeFileName(s.name) + fileTimeStamp() + QStringLiteral(".DAT"));
    QString why;
    // Only the plain file name of the stored value is used, which keeps the source inside the data
    // folder.
    if (!copyDatabaseSnapshot(setFilePath(QFileInfo(s.dbName).fileName()), target, &why)) throw Refusal(why);
    return target;
}

// Both the login state and the open connection are asked; a match with either one refuses.
QString restoreRefusal(const QString& sn) {
    const AccountSet s = findSet(sn);
    if (s.sn.isEmpty()) return QStringLiteral("帐套不存在！");
    if (s.dbName == login().currentDbFile || s.dbName == Db::currentFileName())
        return QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\n\n打开“备份恢复数据”窗口进行恢复操作！");
    return QString();
}

// The file is checked first, then the set, and only after both is the set's database written to.
void restoreSet(const QString& sn, const QString& file, const StepReport& report) {
    requireRestoreFile(file);
    const QString refusal = restoreRefusal(sn);
    if (!refusal.isEmpty()) throw Refusal(refusal);
    // Into the set's database, never a file over it: the other program may have it open.
    restoreDatabaseFile(setFilePath(QFileInfo(findSet(sn).dbName).fileName()), file, report);
}

// All refusals come before the login state changes, so a failed switch leaves it naming the
// previous set.
void switchToSet(const QString& sn) {
    const AccountSet s = findSet(sn);
    refuseIf(s.sn.isEmpty(), QStringLiteral("帐套不存在！"));
    refuseIf(s.forbidden, QStringLiteral("该帐套已被禁用！"));
    const QString file = QFileInfo(s.dbName).fileName();
    refuseIf(!QFileInfo(setFilePath(file)).isFile(), QStringLiteral("帐套数据文件不存在：") + file);
    try {
        // The set's file is checked before it is opened; a refusal keeps the database in use.
        Db::connectDatabase(file);
    } catch (const DbError& e) {
        throw Refusal(userMessage(e));
    }
    LoginState& st = login();
    st.currentDbFile = file;
    st.currentZtName = s.name;
    st.currentZtFlag = QStringLiteral("1");
    // Called last, when the connection and the login state both name the new set.
    loadSystemParams();
}

}  // namespace jxc::ztgl
