/*
 * Checks the rows of a workbook into jxc_tempspxf and then copies the usable ones into jxc_dbsp as
 * lines of a transfer. The two steps are joined by the scratch rows stored under the operator's
 * name, so staging has to come first, and a new staging replaces that operator's earlier one.
 */
#include "engine/stock/TransferImport.h"

#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc {

TransferImportCount stageTransferImport(const ImportSheet& sheet, const QString& operatorName) {
    TransferImportCount count;
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QString code = sheet.cell(r, 0);
        const QString name = sheet.cell(r, 1);
        if (code.isEmpty() || name.isEmpty()) continue;
        const QString unit = sheet.cell(r, 2);
        const QString model = sheet.cell(r, 3);
        const QString qtyText = sheet.cell(r, 5);
        const Rows g = openSelect(QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=? "
                                                 "order by id limit 1"),
                                  {code});
        // Tested in this order, a later test overriding an earlier one.
        int status = 0;
        // The tests that give 1 all come before those that give 2, so a refusal is never lowered.
        // A known code with another unit and quantity 5 ends at 1 and can be imported; with
        // quantity 0 it ends at 2.
        QString note = QStringLiteral("可顺利导入");
        if (!g.isEmpty()) {
            if (unit != g.text(0, QStringLiteral("dw_name"))) status = 1, note = QStringLiteral("单位不一致");
            if (model != g.text(0, QStringLiteral("gg_name"))) status = 1, note = QStringLiteral("规格型号位不一致");
        }
        if (name != g.text(0, QStringLiteral("g_name"))) status = 1, note = QStringLiteral("商品名称和编号不一致");
        if (g.isEmpty()) status = 2, note = QStringLiteral("商品不存在");
        double qty = 0;
        const NumberFault fault = readNumber(qtyText, {NumberRule::Positive, true}, &qty);
        if (fault == NumberFault::Empty)
            status = 2, note = QStringLiteral("数量不能为空");
        else if (fault == NumberFault::NotNumber || fault == NumberFault::NotWhole)
            status = 2, note = QStringLiteral("数量必须是整数");
        else if (fault == NumberFault::NotPositive)
            status = 2, note = QStringLiteral("数量不能为零或负数");
        else if (fault == NumberFault::OutOfRange)
            status = 2, note = QStringLiteral("数量超出允许的范围");
        // A quantity that failed its test is stored as null; a row refused because of its goods
        // keeps a valid quantity.
        execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,ts_note,a_name) values (?,?,?,?,?)"),
                {code, fault == NumberFault::Ok ? QVariant(round4(qty)) : QVariant(), status, note, operatorName});
        ++count.read;
        if (status == 2) ++count.failed;
    }
    tx.commit();
    return count;
}

int importTransferLines(DocumentDraft& draft) {
    Transaction tx;
    // Comes before the number is read and rows are copied, so a lost reservation stops the import
    // with nothing written.
    draft.requireReservation();
    const QString number = draft.number();
    const QString operatorName = draft.operatorName();
    const int added =
        execSQL(QStringLiteral("insert into jxc_dbsp (gl_djh,db_sl,g_sn,a_name) select ?,ts_sl,g_sn,a_name "
                               "from jxc_tempspxf where ts_dzl in (0,1) and a_name=? order by id"),
                {number, operatorName});
    // Clears refused rows as well, so a second import without new staging adds nothing and returns
    // 0.
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
    tx.commit();
    return added;
}

}  // namespace jxc
