/*
 * Turns the rows of an import sheet into customers or suppliers. The constructor works out which
 * sheet column feeds which table column, and all later reading goes through cell() with that map.
 * Preview and import both pick their rows with listed(), so they cover the same rows. For each row
 * importRow first asks rowFailure, then writes the partner, then adds its type and region to their
 * lists if they are new there.
 */
#include "engine/masterdata/PartnerImport.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"

namespace jxc {

// The sheet is held by reference, so it must outlive this object. importedFields() already reads
// kind_, which is set by then because the initializer list runs before the body.
PartnerImport::PartnerImport(PartnerKind kind, const ImportSheet& sheet) : kind_(kind), sheet_(sheet) {
    const QHash<QString, QString> mapped = importMappedColumns(importedFields());
    for (auto it = mapped.cbegin(); it != mapped.cend(); ++it) column_.insert(it.key(), sheet_.columnOf(it.value()));
}

QStringList PartnerImport::importedFields() const {
    const PartnerInfo& p = partnerInfo(kind_);
    return {p.col("name"), p.col("lxr"), p.col("tele"), p.typeColumn, QStringLiteral("z_name"), p.col("address"),
            p.col("note")};
}

// A field without a mapped column is looked up as column -1 instead of being mistaken for column
// 0.
QString PartnerImport::cell(int row, const QString& field) const { return sheet_.cell(row, column_.value(field, -1)); }

bool PartnerImport::listed(int row) const { return !cell(row, partnerInfo(kind_).col("name")).isEmpty(); }

int PartnerImport::buildPreview(bool ticked, const StepReport& follow) {
    return buildImportPreview(
        sheet_.rowCount(), [this](int row) { return listed(row); },
        [this](int row) { return cell(row, partnerInfo(kind_).col("name")); }, ticked, follow);
}

// Gives the reason for refusing a row, or an empty string when it may be imported. The lookup runs
// against the table at the moment of the call, so when a name stands twice in the sheet, the
// second row is refused once the first has been inserted.
QString PartnerImport::rowFailure(int row) const {
    const PartnerInfo& p = partnerInfo(kind_);
    const bool customer = kind_ == PartnerKind::Customer;
    const QString name = cell(row, p.col("name"));
    if (name.isEmpty()) return customer ? QStringLiteral("导入失败,客户名称不能为空!") : QStringLiteral("导入失败,供货商名称不能为空!");
    if (!getFieldValue(QStringLiteral("select ") + p.col("name") + QStringLiteral(" from ") + p.table + QStringLiteral(" where ") +
                           p.col("name") + QStringLiteral("=? limit 1"),
                       {name})
             .isEmpty())
        return customer ? QStringLiteral("导入失败,客户已经存在!") : QStringLiteral("导入失败,供货商已经存在!");
    return QString();
}

namespace {
// Adds a type or region the list does not have yet.
void addMissing(const QString& table, const QString& snColumn, const QString& nameColumn, const QString& defaultColumn,
                const QString& value) {
    if (value.isEmpty()) return;
    if (!getFieldValue(QStringLiteral("select ") + nameColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ") +
                           nameColumn + QStringLiteral("=? limit 1"),
                       {value})
             .isEmpty())
        return;
    // The new entry gets 0 in the default column, so an import does not change which entry is the
    // default.
    execSQL(QStringLiteral("insert into ") + table + QStringLiteral(" (") + snColumn + QLatin1Char(',') + nameColumn +
                QLatin1Char(',') + defaultColumn + QStringLiteral(") values (?,?,0)"),
            {getNextSn(table, snColumn), value});
}
}  // namespace

QString PartnerImport::importRow(int row) {
    const QString failure = rowFailure(row);
    if (!failure.isEmpty()) return failure;
    const PartnerInfo& p = partnerInfo(kind_);
    const QString name = cell(row, p.col("name"));
    const QString type = cell(row, p.typeColumn);
    const QString zone = cell(row, QStringLiteral("z_name"));
    // Columns, marks and values must stay in step: 13 columns take nine bound values and four
    // literal zeros, for default, forbid, pl and lwje. An imported partner therefore starts with
    // no balance. A supplier has a 14th column, ghs_lwje2, also zero.
    QString cols = p.sn() + QLatin1Char(',') + p.col("name") + QLatin1Char(',') + p.col("jm") + QLatin1Char(',') +
                   p.col("lxr") + QLatin1Char(',') + p.col("tele") + QLatin1Char(',') + p.col("address") + QLatin1Char(',') +
                   p.col("note") + QLatin1Char(',') + p.typeColumn + QStringLiteral(",z_name,") + p.col("default") +
                   QLatin1Char(',') + p.col("forbid") + QLatin1Char(',') + p.col("pl") + QLatin1Char(',') + p.col("lwje");
    QString marks = QStringLiteral("?,?,?,?,?,?,?,?,?,0,0,0,0");
    if (kind_ == PartnerKind::Supplier) {
        cols += QStringLiteral(",ghs_lwje2");
        marks += QStringLiteral(",0");
    }
    QString note = cell(row, p.col("note"));
    if (kind_ == PartnerKind::Supplier) note = note.left(kSupplierNoteLength);
    execSQL(QStringLiteral("insert into ") + p.table + QStringLiteral(" (") + cols + QStringLiteral(") values (") + marks +
                QLatin1Char(')'),
            {getNextSn(p.table, p.sn()), name, getPyCode(name), cell(row, p.col("lxr")), cell(row, p.col("tele")),
             cell(row, p.col("address")), note, type, zone});
    // The partner row stores type and region as names, so the lists can be filled after it. A
    // refused row has returned by now and leaves no new type or region behind.
    addMissing(p.typeTable, p.typePrefix + QStringLiteral("_sn"), p.typeColumn, p.typePrefix + QStringLiteral("_default"), type);
    addMissing(QStringLiteral("jxc_zone"), QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_default"), zone);
    return QString();
}

// An empty string from importRow means the row went in; other text is the reason it was refused.
ImportSummary PartnerImport::run(const StepReport& follow) {
    return runImport(
        sheet_.rowCount(), [this](int row) { return listed(row); }, [this](int row) { return importRow(row); }, follow);
}

}  // namespace jxc
