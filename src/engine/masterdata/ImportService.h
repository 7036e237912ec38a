#pragma once
// The mechanics every Excel import wizard shares: the sheet read from a workbook, the column
// mapping of the run (jxc_importchk, matched by the catalogue jxc_import), the preview of the
// run (jxc_importdata) and the row-by-row import with its summary. A wizard supplies which sheet
// rows are listed, their display text and how one row is written.

#include "datalayer/Db.h"
#include "datalayer/ImportSheet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace jxc {

// ---- mapping (jxc_importchk) ---------------------------------------------------------------

// The catalogue's fields of the target table (i_fieldid, i_fieldname) in its order: what a column
// can be mapped to, and the titles of the import template.
Rows importFields(const QString& targetTable);
// The mapping rows (id, i_fieldid, i_excelfield, i_sele) by id.
Rows importMapping();
void clearImportMapping();
// Appends one mapping row per sheet column, ticked with its field when the catalogue of
// `targetTable` knows the title. Returns the number of columns.
int appendImportMapping(const ImportSheet& sheet, const QString& targetTable);
// Ticks a mapping row with its field, or unticks it and forgets its field.
void setImportMappingRow(int id, bool ticked, const QString& fieldId);
// Sheet column title of each mapped field among `fields` (a later row for the same field wins).
QHash<QString, QString> importMappedColumns(const QStringList& fields);

// ---- preview (jxc_importdata) --------------------------------------------------------------

// Replaces the preview by one row per listed sheet row; returns the number of rows. Written aside
// (writeAside) while the calling thread follows with `follow` (sheet rows done of all of them).
int buildImportPreview(int rowCount, const std::function<bool(int)>& listed,
                       const std::function<QString(int)>& displayText, bool ticked, const StepReport& follow = {});
// The preview rows (id, id_exceldata, id_sele, id_image, id_status) by id, and whether there is any.
Rows importPreview();
bool hasImportPreview();
void setAllImportPreviewTicks(bool ticked, const StepReport& follow = {});
void setImportPreviewTick(int id, bool ticked);

// ---- import --------------------------------------------------------------------------------

struct ImportSummary {
    int total = 0;
    int success = 0;
    int cancelled = 0;
    int failed() const { return total - cancelled - success; }
    QString text() const;
};

// Walks the listed sheet rows paired with the preview rows in order, in one transaction: an
// unticked row is counted as cancelled; a ticked one is written by `importRow`, which returns
// the failure text of a row it refuses (writing nothing) or "" when written. The status of each
// preview row follows. The walk runs on a connection and thread of its own (writeAside), `begin`
// first, while the calling thread follows it with `follow` (preview rows done of all of them); a stop
// there or a database error undoes the whole import, statuses included (JobCancelled, DbError).
ImportSummary runImport(int rowCount, const std::function<bool(int)>& listed,
                        const std::function<QString(int)>& importRow, const StepReport& follow = {},
                        const std::function<void()>& begin = {});

}  // namespace jxc
