/*
 * Carries an Excel import from column titles to written rows, with the state of the run kept in
 * two tables instead of in memory. Titles are first matched to catalogue fields in jxc_importchk,
 * then the listed sheet rows are laid out in jxc_importdata, where the user's ticks are stored.
 * The import reads those ticks back and walks the sheet again, matching sheet rows to preview rows
 * by position alone. The preview must therefore be built before the import, from the same sheet
 * and with the same listing rule.
 */
#include "engine/masterdata/ImportService.h"

#include "datalayer/Db.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Lookups.h"

#include <QFileInfo>

namespace jxc {

Rows importFields(const QString& targetTable) {
    return openSelect(QStringLiteral("select i_fieldid,i_fieldname from jxc_import where i_tablename=? order by id"),
                      {targetTable});
}

Rows importMapping() {
    return openSelect(QStringLiteral("select id,i_fieldid,i_excelfield,i_sele from jxc_importchk order by id"));
}

Rows importPreview() {
    return openSelect(
        QStringLiteral("select id,id_exceldata,id_sele,id_image,id_status from jxc_importdata order by id"));
}

bool hasImportPreview() {
    return !getFieldValue(QStringLiteral("select id from jxc_importdata order by id limit 1")).isEmpty();
}

void clearImportMapping() {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_importchk"));
    tx.commit();
}

// Rows already in the mapping stay, so a caller starting a new sheet has to call
// clearImportMapping first. A title the catalogue does not know is still stored, with an empty
// field and no tick, so that the user can map it by hand.
int appendImportMapping(const ImportSheet& sheet, const QString& targetTable) {
    Transaction tx;
    for (const QString& title : sheet.titles) {
        const QString field = getImportFieldId(title, targetTable);
        execSQL(QStringLiteral("insert into jxc_importchk (i_fieldid,i_excelfield,i_sele,i_image) values (?,?,?,0)"),
                {field, title, field.isEmpty() ? 0 : 1});
    }
    tx.commit();
    return int(sheet.titles.size());
}

void setImportMappingRow(int id, bool ticked, const QString& fieldId) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_importchk set i_sele=?,i_fieldid=? where id=?"),
            {ticked ? 1 : 0, ticked ? fieldId : QString(), id});
    tx.commit();
}

QHash<QString, QString> importMappedColumns(const QStringList& fields) {
    QHash<QString, QString> out;
    const Rows r = openSelect(QStringLiteral("select i_fieldid,i_excelfield,i_sele from jxc_importchk order by id"));
    for (int i = 0; i < r.count(); ++i) {
        const QString field = r.text(i, 0);
        // An unticked row is skipped even if it holds a field. Rows come in id order and insert
        // overwrites, so if rows 3 and 7 both map one field, the title of row 7 is returned.
        if (!r.value(i, 2).toBool() || !fields.contains(field)) continue;
        out.insert(field, r.text(i, 1));
    }
    return out;
}

int buildImportPreview(int rowCount, const std::function<bool(int)>& listed,
                       const std::function<QString(int)>& displayText, bool ticked, const StepReport& follow) {
    int n = 0;
    writeAside(
        [&](const StepReport& step) {
            // The count restarts inside the job, so it matches the rows written even if the job
            // were run again.
            n = 0;
            execSQL(QStringLiteral("delete from jxc_importdata"));
            for (int row = 0; row < rowCount; ++row) {
                // Progress counts sheet rows, so it is reported before unlisted ones are skipped.
                reportStep(step, row, rowCount);
                if (!listed(row)) continue;
                execSQL(QStringLiteral("insert into jxc_importdata (id_exceldata,id_sele,id_image) values (?,?,1)"),
                        {displayText(row), ticked ? 1 : 0});
                ++n;
            }
        },
        follow);
    return n;
}

void setAllImportPreviewTicks(bool ticked, const StepReport& follow) {
    // 200,000 preview rows take tenths of a second to tick: written aside while `follow` answers.
    writeAside(
        [&](const StepReport&) {
            // "is not" also matches a null tick, which "<>" would miss, and leaves rows already in
            // the wanted state unwritten.
            execSQL(QStringLiteral("update jxc_importdata set id_sele=? where id_sele is not ?"),
                    {ticked ? 1 : 0, ticked ? 1 : 0});
        },
        follow);
}

void setImportPreviewTick(int id, bool ticked) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_importdata set id_sele=? where id=?"), {ticked ? 1 : 0, id});
    tx.commit();
}

QString ImportSummary::text() const {
    return QStringLiteral("导入完毕\r\n\r\n共") + QString::number(total) + QStringLiteral("条记录") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("成功导入") + QString::number(success) + QStringLiteral("条") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("失败") + QString::number(failed()) + QStringLiteral("条") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("取消导入") + QString::number(cancelled) + QStringLiteral("条");
}

// The callbacks run on the job's thread, so they must not touch widgets.
ImportSummary runImport(int rowCount, const std::function<bool(int)>& listed,
                        const std::function<QString(int)>& importRow, const StepReport& follow,
                        const std::function<void()>& begin) {
    ImportSummary s;
    writeAside(
        [&](const StepReport& step) {
            s = ImportSummary();
            if (begin) begin();
            const Rows preview = openSelect(QStringLiteral("select id,id_sele from jxc_importdata order by id"));
            int p = 0;
            for (int row = 0; row < rowCount && p < preview.count(); ++row) {
                // An unlisted sheet row uses up no preview row: if row 1 of rows 0 to 3 is
                // unlisted, preview rows 0, 1, 2 pair with sheet rows 0, 2, 3. A different answer
                // here than during the preview would shift every later pair.
                if (!listed(row)) continue;
                reportStep(step, p, preview.count());
                const int id = preview.value(p, 0).toInt();
                const bool ticked = preview.value(p, 1).toBool();
                // Advanced before the tick is tested, since a cancelled row uses up its preview
                // row too.
                ++p;
                ++s.total;
                if (!ticked) {
                    ++s.cancelled;
                    continue;
                }
                const QString failure = importRow(row);
                if (failure.isEmpty()) {
                    ++s.success;
                    execSQL(QStringLiteral("update jxc_importdata set id_status=?,id_image=2 where id=?"),
                            {importText::kSuccess, id});
                } else {
                    // No failure counter is needed: failed() derives it, so 10 rows with 2
                    // cancelled and 7 written give 1.
                    execSQL(QStringLiteral("update jxc_importdata set id_status=?,id_image=3 where id=?"),
                            {failure, id});
                }
            }
            reportStep(step, p, preview.count());
        },
        follow);
    // Imported goods are only queued for the search's text: fold them now, aside, so that the first
    // search after a large import does not fold them all as it reads.
    if (s.success > 0) goodssearch::foldQueuedAside();
    return s;
}

}  // namespace jxc
