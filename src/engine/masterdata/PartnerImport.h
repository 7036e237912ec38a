#pragma once
// The customer and supplier imports: partners from a sheet, through the shared import mechanics.

#include "engine/masterdata/ImportService.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

class PartnerImport {
public:
    PartnerImport(PartnerKind kind, const ImportSheet& sheet);

    // The seven fields the import writes, the name first.
    QStringList importedFields() const;
    // A sheet row is listed (and imported) when its name cell is filled.
    bool listed(int row) const;
    // One preview row per listed sheet row, showing the name.
    int buildPreview(bool ticked, const StepReport& follow = {});
    // Imports the ticked rows in one transaction; refused rows are marked with the reason.
    ImportSummary run(const StepReport& follow = {});
    QString rowFailure(int row) const;

private:
    QString cell(int row, const QString& field) const;
    QString importRow(int row);

    PartnerKind kind_;
    const ImportSheet& sheet_;
    QHash<QString, int> column_;
};

}  // namespace jxc
