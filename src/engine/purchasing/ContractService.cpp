/*
 * Keeps contract rows and the files they point to in step, for suppliers and customers alike.
 * Adding and modifying check the input, copy the chosen file to a temporary name, write the row,
 * rename the copy into place and then commit, so a failed rename leaves the row uncommitted.
 * Deleting runs the other way: the row goes and is committed before the file is touched. The side
 * picks the table, partner column and folder throughout, and paths are stored with native
 * separators but compared and opened with forward slashes.
 */
#include "engine/purchasing/ContractService.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jxc {

namespace {

QString table(ContractSide side) {
    return side == ContractSide::Supplier ? QStringLiteral("jxc_htgl") : QStringLiteral("jxc_khhtgl");
}
QString partnerColumn(ContractSide side) {
    return side == ContractSide::Supplier ? QStringLiteral("ghs_sn") : QStringLiteral("kh_sn");
}

// Trims, filters, then cuts to 30 characters. The short code is built from this result too, so it
// matches the name as stored.
QString cleanName(const QString& name) { return filterText2(name.trimmed()).left(30); }

void checkInput(const Contract& c) {
    refuseIf(c.name.trimmed().isEmpty(), QStringLiteral("合同名称必须填写！"));
    refuseIf(c.sourcePath.trimmed().isEmpty(), QStringLiteral("合同位置不能为空！"));
    refuseIf(c.staffSn.isEmpty() ||
                 getFieldValue(QStringLiteral("select 1 from jxc_user where u_sn=? limit 1"), {c.staffSn}).isEmpty(),
             QStringLiteral("请选择经办人！"));
    // The text must parse as a real calendar day: 2023-02-29 is refused.
    refuseIf(!QDate::fromString(c.date, QStringLiteral("yyyy-MM-dd")).isValid(), QStringLiteral("加入时间不正确！"));
}

// Copies the chosen file beside its final name; the caller renames it into place once the row is
// written. Refuses when the file cannot be read or the copy is not complete.
QString copyToTemporary(const QString& source, const QString& target) {
    const QFileInfo in(source);
    refuseIf(!in.isFile() || !in.isReadable(), QStringLiteral("合同文件不存在或不能读取，请重新选择合同位置！"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString temp = temporaryPathFor(target);
    // A copy that reports success still counts as failed when its size differs from the source's,
    // and the partial file is removed.
    const bool ok = copyPlainFile(source, temp) && QFileInfo(temp).size() == in.size();
    if (!ok) {
        QFile::remove(temp);
        throw Refusal(QStringLiteral("合同文件复制失败，合同没有保存！"));
    }
    return temp;
}

void moveIntoPlace(const QString& temp, const QString& target) {
    // QFile::rename does not overwrite, so a file already at the target has to go first.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw Refusal(QStringLiteral("合同文件复制失败，合同没有保存！"));
    }
}

// For number 100001 and source D:/docs/a.pdf the supplier path ends in /ghsht/100001_a.pdf,
// provided safeFileName leaves the name as it is.
QString storedPathFor(ContractSide side, const QString& htSn, const QString& source) {
    return contractFolder(side) + QLatin1Char('/') + htSn + QLatin1Char('_') +
           safeFileName(QFileInfo(source).fileName());
}

// Whether the path lies inside the side's own folder once "." and ".." are resolved, so that a
// stored "ghsht/../x" never leads out of it.
bool insideContractFolder(ContractSide side, const QString& path) {
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The slash added to the folder keeps a sibling out: a path under ghsht2 does not start with
    // "ghsht/".
    return p.startsWith(QDir::cleanPath(QFileInfo(contractFolder(side)).absoluteFilePath()) + QLatin1Char('/'));
}

}  // namespace

QString contractFolder(ContractSide side) {
    return dataDir() + (side == ContractSide::Supplier ? QStringLiteral("/ghsht") : QStringLiteral("/khht"));
}

QString contractPath(ContractSide side, const QString& htSn) {
    return getFieldValue(QStringLiteral("select ht_path from ") + table(side) + QStringLiteral(" where ht_sn=? limit 1"),
                         {htSn});
}

QString addContract(const Contract& c) {
    checkInput(c);
    const bool supplier = c.side == ContractSide::Supplier;
    refuseIf(c.partnerSn.isEmpty() ||
                 getFieldValue(supplier ? QStringLiteral("select 1 from jxc_ghsxx where ghs_sn=? limit 1")
                                        : QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1"),
                               {c.partnerSn})
                     .isEmpty(),
             supplier ? QStringLiteral("请选择供货商！") : QStringLiteral("请选择客户！"));
    Transaction tx;
    // Drawn before the copy because the number is part of the stored file's name.
    const QString sn = getNextSn(table(c.side), QStringLiteral("ht_sn"));
    const QString target = storedPathFor(c.side, sn, c.sourcePath);
    const QString temp = copyToTemporary(c.sourcePath, target);
    try {
        execSQL(QStringLiteral("insert into ") + table(c.side) + QStringLiteral(" (ht_sn,ht_rq,ht_name,ht_path,u_sn,ht_jm,") +
                    partnerColumn(c.side) + QStringLiteral(") values (?,?,?,?,?,?,?)"),
                {sn, c.date, cleanName(c.name), QDir::toNativeSeparators(target), c.staffSn,
                 getPyCode(cleanName(c.name)), c.partnerSn});
        moveIntoPlace(temp, target);
        tx.commit();
    } catch (...) {
        // Once the rename has succeeded the temporary name no longer exists and this does nothing;
        // the next line then removes the moved file.
        QFile::remove(temp);
        QFile::remove(target);
        throw;
    }
    return sn;
}

// The contract stays with its partner: `side` selects the table, and the side and partnerSn inside
// `c` are not read.
void modifyContract(ContractSide side, const QString& htSn, const Contract& c) {
    checkInput(c);
    Transaction tx;
    const QString stored = contractPath(side, htSn);
    // contractPath returns "" for a missing row as well as for an empty path, so the row's
    // existence is asked separately.
    refuseIf(getFieldValue(QStringLiteral("select 1 from ") + table(side) + QStringLiteral(" where ht_sn=? limit 1"), {htSn})
                 .isEmpty(),
             QStringLiteral("该合同已不存在！"));
    // Both sides are brought to forward slashes, since a form may hand back the stored path in
    // either style. When they match, nothing is copied and `temp` stays empty.
    const bool sameFile = QDir::fromNativeSeparators(c.sourcePath.trimmed()) == QDir::fromNativeSeparators(stored);
    QString path = stored;
    QString temp;
    if (!sameFile) {
        const QString target = storedPathFor(side, htSn, c.sourcePath);
        temp = copyToTemporary(c.sourcePath, target);
        path = QDir::toNativeSeparators(target);
    }
    try {
        execSQL(QStringLiteral("update ") + table(side) +
                    QStringLiteral(" set ht_rq=?,ht_name=?,ht_path=?,u_sn=?,ht_jm=? where ht_sn=?"),
                {c.date, cleanName(c.name), path, c.staffSn, getPyCode(cleanName(c.name)), htSn});
        if (!temp.isEmpty()) moveIntoPlace(temp, QDir::fromNativeSeparators(path));
        tx.commit();
    } catch (...) {
        if (!temp.isEmpty()) QFile::remove(temp);
        throw;
    }
}

void deleteContract(ContractSide side, const QString& htSn, ShownRow shownRow) {
    Transaction tx;
    // The contract a list showed, not another that drew its number since it went (with its file).
    requireShownRow(table(side), QStringLiteral("ht_sn"), htSn, shownRow, QStringLiteral("该合同已不存在！"));
    // Read before the delete, after which the path could no longer be looked up.
    const QString path = contractPath(side, htSn);
    execSQL(QStringLiteral("delete from ") + table(side) + QStringLiteral(" where ht_sn=?"), {htSn});
    // Asked after the delete, so the contract's own row does not count as another user of the
    // file. Both tables are searched.
    const bool shared =
        !path.isEmpty() &&
        !getFieldValue(QStringLiteral("select 1 from jxc_htgl where ht_path=? union all select 1 from jxc_khhtgl where "
                                      "ht_path=? limit 1"),
                       {path, path})
             .isEmpty();
    // Committed before the file is removed: if the commit throws, the file is still there for the
    // row that remains.
    tx.commit();
    // The file goes only when no other contract points to it and it is one of our copies.
    const QString file = QDir::fromNativeSeparators(path);
    if (!path.isEmpty() && !shared && insideContractFolder(side, file)) QFile::remove(file);
}

}  // namespace jxc
