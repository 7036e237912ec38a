/*
 * Turns sheet rows into receipt lines in two steps that meet in the scratch table.
 * stageReceiptImport writes a row for good and bad sheet rows alike, with status and message, and
 * importReceiptLines later copies those with status 0. Between the steps the operator's scratch
 * rows must stay untouched, as the second step does not check goods or numbers again.
 */
#include "engine/purchasing/ReceiptImport.h"

#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc {

ReceiptImportCount stageReceiptImport(const ImportSheet& sheet, const QString& operatorName) {
    ReceiptImportCount count;
    Transaction tx;
    // Clears what an earlier staging left, so the rows match the counts returned.
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QString code = sheet.cell(r, kImportCodeColumn);
        const QString name = sheet.cell(r, kImportNameColumn);
        const QString priceText = sheet.cell(r, kImportPriceColumn);
        const QString qtyText = sheet.cell(r, kImportQtyColumn);
        double price = 0, qty = 0;
        const NumberFault priceFault = readNumber(priceText, {}, &price);
        const NumberFault qtyFault = readNumber(qtyText, {NumberRule::Positive}, &qty);
        const Rows g = openSelect(QStringLiteral("select g_name from jxc_goods where g_sn=? order by id limit 1"), {code});
        // Tested in this order, a later test overriding an earlier one.
        int status = 0;
        QString note = QStringLiteral("可顺利导入");
        // An exact comparison: a difference in case or spacing is enough for status 1.
        if (!g.isEmpty() && g.text(0, QStringLiteral("g_name")) != name) {
            status = 1;
            note = QStringLiteral("商品名称和编号不一致");
        }
        if (g.isEmpty()) {
            status = 2;
            note = QStringLiteral("商品不存在");
        }
        if (qtyFault == NumberFault::Empty) {
            status = 2;
            note = QStringLiteral("数量不能为空");
        } else if (qtyFault == NumberFault::OutOfRange) {
            status = 2;
            note = QStringLiteral("数量超出允许的范围");
        } else if (qtyFault != NumberFault::Ok) {
            // Takes the remaining faults, so text that is no number gets this message as well as
            // zero and negative quantities.
            status = 2;
            note = QStringLiteral("数量不能为零或负数");
        }
        // A price left empty is 0; one that is no number or beyond the money range refuses the row.
        if (priceFault == NumberFault::NotNumber) {
            status = 2;
            note = QStringLiteral("单价必须是数字");
        } else if (priceFault == NumberFault::OutOfRange) {
            status = 2;
            note = QStringLiteral("单价超出允许的范围");
        }
        const bool qtyOk = qtyFault == NumberFault::Ok;
        const double unitPrice = round4(price);
        // Uses the price as it will be stored: 1.23456 becomes 1.2346, and with quantity 3 the
        // amount is 3.7038. The range is tested only for a valid quantity, so a quantity's own
        // message is not replaced.
        const bool amountOk = qtyOk && inMoneyRange(unitPrice * qty);
        if (qtyOk && !amountOk) {
            status = 2;
            note = QStringLiteral("金额超出允许的范围");
        }
        // A refused quantity or amount is stored as null, not as 0, so the row still shows in the
        // list without a made-up number.
        const QVariant quantity = qtyOk ? QVariant(round4(qty)) : QVariant();
        const QVariant amount = amountOk ? QVariant(round4(unitPrice * qty)) : QVariant();
        execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,a_name) "
                               "values (?,?,?,?,?,?,?)"),
                {code, unitPrice, quantity, amount, status, note, operatorName});
        ++count.read;
        // Rows whose name differs count as failed too, since only status 0 is imported.
        if (status != 0) ++count.failed;
    }
    tx.commit();
    return count;
}

int importReceiptLines(DocumentDraft& draft) {
    Transaction tx;
    // Comes before the insert and the delete, so a refused draft leaves the staged rows in place
    // for another try.
    draft.requireReservation();
    const QString number = draft.number();
    const QString operatorName = draft.operatorName();
    const int added = execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) select ?,ts_dj,"
                                             "ts_sl,ts_zje,g_sn,a_name from jxc_tempspxf where ts_dzl=0 and a_name=? "
                                             "order by id"),
                              {number, operatorName});
    // Removes the refused rows too, not just the copied ones; to import them, the sheet has to be
    // staged again.
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
    tx.commit();
    return added;
}

}  // namespace jxc
