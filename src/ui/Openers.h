#pragma once
// Typed openers: how a window opens a window of another subsystem. The library that owns the
// window installs its openers in its registerXxxWindows(); a caller includes only this header,
// never names the other window nor reaches into its controls, and hands what the window needs
// as arguments. What a picker chooses goes into the box (or function) the caller hands over,
// when the user confirms. An opener no library installed (its subsystem is not built yet) does
// nothing and answers false.

#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;

namespace jxc {

enum class PartnerKind;
enum class StaffDuty;

namespace open {

// ---- shell ---------------------------------------------------------------------------------
// The print preview of a posted document from its kind's template; false when the number has no
// kind the document query lists or its template cannot be loaded.
bool documentReprint(const QString& djh);
// The logged-in operator's password change (修改密码).
bool changePassword();

// ---- master data ---------------------------------------------------------------------------
// The add (`sn` empty) or modify dialog of a customer or supplier; `saved` receives the code of
// the partner when the dialog saves.
bool partnerEditor(PartnerKind kind, const QString& sn, std::function<void(const QString& sn)> saved = {});
// The customer or supplier list (客户管理 / 供货商管理).
bool partnerList(PartnerKind kind);
// The contact-log dialog of a customer or supplier: a new entry of `partnerSn` (`id` < 0) or the
// entry `id`; `saved` runs when it saves.
bool contactLogEditor(PartnerKind kind, const QString& partnerSn, int id, std::function<void()> saved = {});
// The handler picker: on confirm, `box` is refilled with the staff of the duty and the chosen
// person selected (the box's add-new entry last); `closed` runs once the picker has closed.
bool pickHandler(QComboBox* box, StaffDuty duty, std::function<void()> closed = {});
// The common remarks: on confirm, the chosen text goes into `box`.
bool pickRemark(QLineEdit* box);
// The goods' five selling prices: on confirm, the chosen price goes to `take`.
bool pickSellingPrice(const QString& goodsSn, std::function<void(double price)> take);
// The warehouse list.
bool warehouseList();
// The cash and bank accounts with their opening amounts; `closed` runs once the list has closed.
bool accountList(std::function<void()> closed = {});
// The payment methods: a double click refills `box` (its add-new entry first) with the clicked
// method chosen; `closed` runs once the list has closed.
bool pickPaymentMethod(QComboBox* box, std::function<void()> closed = {});
// 修改当前库存均价 of the stock row `stockRowId`, showing its goods, warehouse and current cost;
// `saved` runs when it saves.
bool stockAverageCost(int stockRowId, const QString& goodsSn, const QString& goodsName, const QString& warehouseName,
                      const QString& currentCost, std::function<void()> saved = {});

// ---- purchasing ----------------------------------------------------------------------------
// 增加合同 (`htSn` empty: a contract of `partnerSn`) or 修改合同 (contract `htSn`) of a supplier's
// or customer's contract; `saved` runs when it saves.
bool contractEditor(PartnerKind kind, const QString& partnerSn, const QString& htSn, std::function<void()> saved = {});
// The quick new-goods dialog; once it saved, `then` gets the new goods and its opening stock (as
// text), while the dialog is still open (the line dialog it opens comes on top).
bool newGoods(std::function<void(const QString& goodsSn, const QString& openingStock)> then);
// The read-only card of a customer or supplier with its account totals.
bool partnerDetails(PartnerKind kind, const QString& sn);

// ---- sales ---------------------------------------------------------------------------------
// A customer quotation turned into a line of the next sale: the sale line dialog with the quoted
// price, then the sales window.
bool quotedSaleLine(const QString& goodsSn, qint64 quotationId);

// ---- stock ---------------------------------------------------------------------------------
// 拆分 (or 捆绑 when `bundle`) on a goods of a warehouse (by name): the goods preselected when the
// warehouse holds it, else the goods list shown.
bool splitOrBundle(bool bundle, const QString& warehouseName, const QString& goodsSn);
// The transfers and the loss and overflow reports, each on its query tab.
bool transferQuery();
bool lossOverflowQuery();
// The stock query under the caption "库存商品变动查询".
bool stockMovements();
// The purchase (or return) reference list.
bool referenceList(bool purchase);
// Puts the goods on the purchase (or return) reference list: the quantity dialog, or when the
// list has it, `question` first. False when nothing was opened.
bool addToReference(const QString& goodsSn, bool purchase, const QString& question);

// ---- finance -------------------------------------------------------------------------------
// The financial report.
bool financialReport();

// ---- statistics ----------------------------------------------------------------------------
// A staff member's purchase or sales figures, the member's name already searched for.
bool staffPurchaseStatistics(const QString& staffName);
bool staffSalesStatistics(const QString& staffName);

// ---- partner accounts ----------------------------------------------------------------------
// The supplier account window searched for the supplier as typed: its first tab, or with `payments`
// the page 我方付款明细. `wholeReturn`: the purchase return window that opens it takes a receipt
// returned whole there into its return (the account window then closes); without it such a receipt
// goes to a return window of its own (wholeReceiptReturn).
bool supplierAccount(const QString& supplier, bool payments,
                     std::function<bool(const QString& receipt)> wholeReturn = {});
// The customer account window searched for the customer as typed: its first tab, or with
// `payments` the page of the customer's receipts (回款明细).
bool customerAccount(const QString& customer, bool payments);

// ---- returns of a whole document (the account windows) --------------------------------------
// The purchase return window holding the whole receipt / the customer return window holding the
// whole sale as the return being entered; false (with the message shown) when it cannot be returned.
bool wholeReceiptReturn(const QString& receipt);
bool wholeSaleReturn(const QString& sale);

// ---- installing ----------------------------------------------------------------------------
// Called by the owning library's registerXxxWindows(); an empty function uninstalls (tests).
namespace install {
void documentReprint(std::function<bool(const QString&)> f);
void changePassword(std::function<bool()> f);
void partnerEditor(std::function<bool(PartnerKind, const QString&, std::function<void(const QString&)>)> f);
void partnerList(std::function<bool(PartnerKind)> f);
void contactLogEditor(std::function<bool(PartnerKind, const QString&, int, std::function<void()>)> f);
void contractEditor(std::function<bool(PartnerKind, const QString&, const QString&, std::function<void()>)> f);
void pickHandler(std::function<bool(QComboBox*, StaffDuty, std::function<void()>)> f);
void pickRemark(std::function<bool(QLineEdit*)> f);
void pickSellingPrice(std::function<bool(const QString&, std::function<void(double)>)> f);
void warehouseList(std::function<bool()> f);
void accountList(std::function<bool(std::function<void()>)> f);
void pickPaymentMethod(std::function<bool(QComboBox*, std::function<void()>)> f);
void stockAverageCost(
    std::function<bool(int, const QString&, const QString&, const QString&, const QString&, std::function<void()>)> f);
void financialReport(std::function<bool()> f);
void newGoods(std::function<bool(std::function<void(const QString&, const QString&)>)> f);
void quotedSaleLine(std::function<bool(const QString&, qint64)> f);
void partnerDetails(std::function<bool(PartnerKind, const QString&)> f);
void splitOrBundle(std::function<bool(bool, const QString&, const QString&)> f);
void transferQuery(std::function<bool()> f);
void lossOverflowQuery(std::function<bool()> f);
void stockMovements(std::function<bool()> f);
void referenceList(std::function<bool(bool)> f);
void addToReference(std::function<bool(const QString&, bool, const QString&)> f);
void staffPurchaseStatistics(std::function<bool(const QString&)> f);
void staffSalesStatistics(std::function<bool(const QString&)> f);
void wholeReceiptReturn(std::function<bool(const QString&)> f);
void supplierAccount(std::function<bool(const QString&, bool, std::function<bool(const QString&)>)> f);
void wholeSaleReturn(std::function<bool(const QString&)> f);
void customerAccount(std::function<bool(const QString&, bool)> f);
}  // namespace install

}  // namespace open

}  // namespace jxc
