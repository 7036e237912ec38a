/*
 * Brings lines into a sale that is being entered, either from an import sheet or from a goods
 * receipt. A sheet takes two steps: stageSaleImport checks each row and stores it with its verdict
 * in the operator's scratch rows, then importSaleLines moves the good ones into the draft. A
 * receipt goes straight into the draft through importReceiptIntoSale. The scratch table
 * jxc_tempspxf links the two sheet steps, with ghs_sn holding the status and ts_note the reason.
 * Each function runs in one Transaction.
 */
#include "engine/sales/SaleImport.h"

#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc {

namespace {

// A number cell as its field admits it; `fault` says why not.
struct NumberCell {
    // Starts as Empty, so a cell that was never read does not pass ok().
    NumberFault fault = NumberFault::Empty;
    double value = 0;
    bool ok() const { return fault == NumberFault::Ok; }
};

NumberCell numberCell(const QString& text, NumberRule rule) {
    NumberCell c;
    c.fault = readNumber(text, rule, &c.value);
    return c;
}

// A cell that failed its rule is stored as SQL NULL, so the staged row stays visible without a
// made-up figure.
QVariant stored(const NumberCell& c) { return c.ok() ? QVariant(round4(c.value)) : QVariant(); }

}  // namespace

SaleImportCount stageSaleImport(const ImportSheet& sheet, const QString& operatorName) {
    SaleImportCount count;
    Transaction tx;
    // Staging replaces whatever scratch rows the operator had, so rows of an earlier sheet cannot
    // mix with this one.
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QString code = sheet.cell(r, kSaleImportCode);
        const QString name = sheet.cell(r, kSaleImportName);
        const NumberCell price = numberCell(sheet.cell(r, kSaleImportPrice), {NumberRule::Positive});
        const NumberCell rate = numberCell(sheet.cell(r, kSaleImportRate), {NumberRule::Positive});
        const NumberCell qty = numberCell(sheet.cell(r, kSaleImportQty), {NumberRule::Positive, true});
        const Rows g = openSelect(QStringLiteral("select g_name from jxc_goods where g_sn=? order by id limit 1"), {code});
        // Tested in this order, a later test overriding an earlier one.
        QString status = QStringLiteral("0");
        QString note = QStringLiteral("可顺利导入");
        // Overwrites status and note together, so a row keeps only its last failure. An empty
        // quantity followed by a price of "abc" ends with the note about the price.
        auto fail = [&](const char* s, const QString& n) {
            status = QLatin1String(s);
            note = n;
        };
        if (g.isEmpty()) fail("2", QStringLiteral("商品不存在"));
        if (g.text(0, QStringLiteral("g_name")) != name) fail("1", QStringLiteral("商品名称和编号不一致"));
        // The refusal of a number cell: "<caption>不能为空", "...必须是数字" and so on.
        auto check = [&](const NumberCell& c, const QString& caption, const QString& notNumber) {
            switch (c.fault) {
                case NumberFault::Ok:
                    return;
                case NumberFault::Empty:
                    return fail("2", caption + QStringLiteral("不能为空"));
                case NumberFault::NotNumber:
                    return fail("2", notNumber);
                case NumberFault::NotWhole:
                    return fail("2", caption + QStringLiteral("必须是整数"));
                case NumberFault::NotPositive:
                case NumberFault::Negative:
                    return fail("2", caption + QStringLiteral("不能为零或负数"));
                case NumberFault::OutOfRange:
                    return fail("2", caption + QStringLiteral("超出允许的范围"));
            }
        };
        // The order of these three calls decides which note remains: the rate overrides the price,
        // and the price overrides the quantity.
        check(qty, QStringLiteral("数量"), QStringLiteral("数量必须是整数"));
        check(price, QStringLiteral("单价"), QStringLiteral("单价必须是数字"));
        check(rate, QStringLiteral("打折率"), QStringLiteral("打折率必须是数字"));
        // The line's amount is after its discount, as every sale line's is.
        const bool all = price.ok() && qty.ok() && rate.ok();
        // The range is tested only when all three cells are good, because a failed cell has no
        // usable value. The product uses the unrounded values and is rounded once: 100 at rate 0.9
        // times 3 gives 270.
        const bool amountOk = all && inMoneyRange(price.value * rate.value * qty.value);
        if (all && !amountOk) fail("2", QStringLiteral("金额超出允许的范围"));
        const QVariant amount = amountOk ? QVariant(round4(price.value * rate.value * qty.value)) : QVariant();
        // Failed rows are inserted too, so the operator can see each reason; the status in ghs_sn
        // later keeps them out of the sale.
        execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,ghs_sn,a_name) "
                               "values (?,?,?,?,?,?,?,?)"),
                {code, stored(price), stored(qty), amount, stored(rate), note, status, operatorName});
        ++count.read;
        if (status != QLatin1String("0")) ++count.failed;
    }
    tx.commit();
    return count;
}

int importSaleLines(DocumentDraft& draft) {
    Transaction tx;
    // The reservation is confirmed before the number is read, so the lines go under the number the
    // draft holds now.
    draft.requireReservation();
    const QString number = draft.number();
    const QString operatorName = draft.operatorName();
    // Only rows with status '0' are copied, and ts_zje fills both ls_zje and ls_zhje. The return
    // value is the number of rows inserted.
    const int added = execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,g_sn,"
                                             "a_name,ls_dhdj,ls_dhbz) select ?,ts_dj,ts_sl,ts_zje,ts_dzl,ts_zje,g_sn,"
                                             "a_name,0,0 from jxc_tempspxf where ghs_sn='0' and a_name=? order by id"),
                              {number, operatorName});
    // Clears the failed rows along with the copied ones, so it must come after the insert. Calling
    // the function again without new staging adds nothing.
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
    tx.commit();
    return added;
}

int importReceiptIntoSale(const QString& receiptSn, DocumentDraft& draft, bool transferSale) {
    Transaction tx;
    draft.requireReservation();
    const QString number = draft.number();
    const QString operatorName = draft.operatorName();
    const Rows lines = openSelect(QStringLiteral("select a.g_sn,a.jh_dj,a.jh_sl,b.g_sj,b.ghs_sn from jxc_jhsp a,"
                                                 "jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? and a.g_sn<>'00000000' "
                                                 "order by a.id"),
                                  {receiptSn});
    for (int r = 0; r < lines.count(); ++r) {
        // The sale price comes from the goods row (g_sj), not from the receipt. A receipt line of
        // 4 at jh_dj 6 with g_sj 10 becomes a sale line of 40 at rate 1.
        const double price = lines.number(r, QStringLiteral("g_sj"));
        const double qty = lines.number(r, QStringLiteral("jh_sl"));
        const double amount = round4(price * qty);
        // For a transfer sale the line also keeps the receipt price in ls_dhdj (6 in that
        // example), sets ls_dhbz to 1 and takes ghs_sn from the goods. Otherwise these are 0, 0
        // and NULL.
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,ls_dhdj,"
                               "ls_dhbz,ghs_sn) values (?,?,?,?,?,1,?,?,?,?,?)"),
                {number, lines.text(r, QStringLiteral("g_sn")), round4(price), round4(qty), amount, amount,
                 operatorName, transferSale ? round4(lines.number(r, QStringLiteral("jh_dj"))) : 0.0,
                 transferSale ? 1 : 0,
                 transferSale ? QVariant(lines.text(r, QStringLiteral("ghs_sn"))) : QVariant()});
    }
    tx.commit();
    // Counts the receipt lines that were read and inserted; lines of goods 00000000 or without a
    // goods row were left out by the query.
    return int(lines.count());
}

}  // namespace jxc
