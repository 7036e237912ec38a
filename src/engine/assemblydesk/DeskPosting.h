#pragma once
// How a configuration sheet ends: held (stored as a configuration document, nothing posted) or
// submitted (stored and posted at once as a retail sale, 前台销售, that the back office sees in its
// sales, statistics and customer accounts); and 装机提交, which posts a held document later. Each
// runs in one Transaction and refuses with jxc::Refusal, writing nothing, when the sheet cannot be
// stored or booked.

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace jxc {

class DocumentDraft;

namespace desk {

// What the sheet window gathers besides its rows.
struct SheetHeader {
    QString customerSn;    // picked from the customer list
    QString customerName;  // the text of the customer box: must be the picked customer's name
    QString warehouseSn;
    QString staffSn;
    QString date;     // yyyy-MM-dd
    QString account;  // name of the account paid into
    QString note;
    double settled = 0;  // 结算金额: 0 <= settled <= due; the rest is the customer's discount
};

// What the sheet window shows when it holds or submits, as plain values.
struct SheetForm {
    int lineCount = 0;     // the sheet's rows on screen
    QString customerSn;    // the customer picked
    QString customerName;  // the customer box's text
    QString staffSn;       // the 装机顾问 box's code
    QString warehouseSn;   // the warehouse box's code
    QDate date;
    QString account;     // the payment box's text
    QString note;        // as typed
    double settled = 0;  // the settlement's answer
};

// The header of the form, refused in this order: no rows ("单据中没有配件信息，不能保存！"), no
// customer ("请选择客户！"), no 装机顾问 ("请选择装机顾问！"), no warehouse ("请选择仓库！").
// finishSheet refuses the same again, with the rows it stores.
SheetHeader sheetInput(const SheetForm& form);

// Refuses a settled amount below 0 ("结算金额不能小于0！") or above the amount due
// ("结算金额不能大于应收金额！"): the settlement's check, made again by finishSheet.
void checkSettled(double settled, double due);

enum class SheetEnd { Hold, Submit };

struct SheetResult {
    QString number;
    double due = 0;
    double settled = 0;
    double discount = 0;
    int lines = 0;  // lines stored (and sold)
};

// The stock test applies unless negative stock is allowed (negativeStockAllowed: cs_kc on with the
// cost method not 1), as at the till.
bool stockTestApplies(const LoginState& who);

// The parts of the sheet whose quantity, summed over the sheet's lines of the same goods, is more
// than the warehouse holds (decimals compared as stored): their names, each once.
QStringList shortParts(const QString& number, const QString& operatorName, const QString& warehouseSn);
// The refusal text of a stock test: each name followed by a blank line, then the system's text.
QString shortageMessage(const QStringList& names);

// Stores the draft's sheet (the operator's chargeable rows: a part and a quantity above 0) as a
// configuration document, held or submitted; a submitted one is posted as a retail sale. Checks,
// in order: sheetInput's (rows counted as stored: a part and a quantity above 0), the customer
// existing with its name as typed, staff and warehouse existing, settled amount a number
// ("金额超出范围！") within 0..due (checkSettled), account, the stock test (when `stockTest`), a
// number no document holds. Then the working rows and the draft's reservation go, and the draft closes.
SheetResult finishSheet(DocumentDraft& draft, const SheetHeader& header, SheetEnd end, bool stockTest,
                        const LoginState& who);

// Posts the held document `number` (装机提交) with the settled amount and discount stored when it
// was held, only while it is still held: a second submission, here or at another desk, posts
// nothing and is refused. Where stockTestApplies(who), the document's parts are tested against the
// stock of its warehouse as it is now, as a submission is (shortageMessage). `shownRow` is the
// document's row (hid) as the held list showed it: another document held under its number since is
// not posted (refused as the one shown gone). 0: the document that holds the number now.
SheetResult postHeldSheet(const QString& number, const LoginState& who, ShownRow shownRow = {});

// Held documents of the period (yyyy-MM-dd texts) whose customer name, customer short code or
// number contains `text` (user text, bound), newest first, with kh_name, ck_name, u_name, the
// status text pzflag, hid (the document's row, which its deletion and 装机提交 check) and the
// document's columns. A document whose customer, warehouse or staff
// member is gone is still listed (so it can be deleted), with an empty name.
Rows heldSheets(const QString& from, const QString& to, const QString& text);
// The lines of a configuration document with class, part, model (规格), colour and unit.
Rows sheetDocumentLines(const QString& number);
// Deletes a held document with its lines; a submitted one is never deleted. False when there was
// no held document of that number. `shownRow` as for postHeldSheet: when the number names another
// document by now, refused ("配置单…已不存在！") and nothing is deleted.
bool deleteHeldSheet(const QString& number, ShownRow shownRow = {});

}  // namespace desk
}  // namespace jxc
