/*
 * Keeps one program-wide table of std::function slots, one for each opener, and routes calls
 * between windows through it. A library fills a slot with a function in the install namespace; a
 * caller uses the function of the same name outside it, which looks up the slot, runs what it
 * holds and passes the answer back. An empty slot answers false, so an opener does nothing until
 * its install has run. The table has no lock, so installs and calls belong on one thread.
 */
#include "ui/Openers.h"

namespace jxc::open {

namespace {

// Each signature is written three times: here, in the opener that calls the slot and in its
// install function. A change to one must be made in all three and in the header. The enums and Qt
// boxes are only passed through, so their forward declarations are enough and no window's header
// is needed here.
struct Installed {
    std::function<bool(const QString&)> documentReprint;
    std::function<bool()> changePassword;
    std::function<bool(PartnerKind, const QString&, std::function<void(const QString&)>)> partnerEditor;
    std::function<bool(PartnerKind)> partnerList;
    std::function<bool(PartnerKind, const QString&, int, std::function<void()>)> contactLogEditor;
    std::function<bool(PartnerKind, const QString&, const QString&, std::function<void()>)> contractEditor;
    std::function<bool(QComboBox*, StaffDuty, std::function<void()>)> pickHandler;
    std::function<bool(QLineEdit*)> pickRemark;
    std::function<bool(const QString&, std::function<void(double)>)> pickSellingPrice;
    std::function<bool()> warehouseList;
    std::function<bool(std::function<void()>)> accountList;
    std::function<bool(QComboBox*, std::function<void()>)> pickPaymentMethod;
    std::function<bool(int, const QString&, const QString&, const QString&, const QString&, std::function<void()>)>
        stockAverageCost;
    std::function<bool()> financialReport;
    std::function<bool(std::function<void(const QString&, const QString&)>)> newGoods;
    std::function<bool(const QString&, qint64)> quotedSaleLine;
    std::function<bool(PartnerKind, const QString&)> partnerDetails;
    std::function<bool(bool, const QString&, const QString&)> splitOrBundle;
    std::function<bool(const QString&)> staffPurchaseStatistics;
    std::function<bool(const QString&)> staffSalesStatistics;
    std::function<bool(const QString&)> wholeReceiptReturn;
    std::function<bool(const QString&)> wholeSaleReturn;
    // The third argument is itself a function, and may be empty. What is installed here has to
    // test it before calling it.
    std::function<bool(const QString&, bool, std::function<bool(const QString&)>)> supplierAccount;
    std::function<bool()> transferQuery;
    std::function<bool()> lossOverflowQuery;
    std::function<bool()> stockMovements;
    std::function<bool(bool)> referenceList;
    std::function<bool(const QString&, bool, const QString&)> addToReference;
    std::function<bool(const QString&, bool)> customerAccount;
};

// The table is built on the first call, whichever function makes it, so a library may install
// before or after any other. It lives until the program ends, and so does whatever an installed
// function captured, unless that slot is filled again.
Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

// The pattern of the openers below: `f` refers to the slot itself, not to a copy, so an opener
// must not be reinstalled while it is running. The test comes first because calling an empty
// std::function throws std::bad_function_call; with `&&` the call is skipped and the answer is
// false. False can therefore also be the installed function's own answer, and the caller cannot
// tell the two apart.
bool wholeReceiptReturn(const QString& receipt) {
    const auto& f = installed().wholeReceiptReturn;
    return f && f(receipt);
}

// `wholeReturn` is moved on only when the slot is filled. With an empty slot it is destroyed on
// return without having run, as are the callbacks of the other openers.
bool supplierAccount(const QString& supplier, bool payments, std::function<bool(const QString&)> wholeReturn) {
    const auto& f = installed().supplierAccount;
    return f && f(supplier, payments, std::move(wholeReturn));
}

// Has the same signature as wholeReceiptReturn, so the compiler does not notice a sale number
// handed to the wrong one of the two.
bool wholeSaleReturn(const QString& sale) {
    const auto& f = installed().wholeSaleReturn;
    return f && f(sale);
}

bool customerAccount(const QString& customer, bool payments) {
    const auto& f = installed().customerAccount;
    return f && f(customer, payments);
}

// Four texts follow one another here, and swapping two of them still compiles: the order goods
// code, goods name, warehouse, cost has to match in the caller, here and in the installed
// function. The cost travels as text, so no conversion to double can change its digits on the way.
bool stockAverageCost(int stockRowId, const QString& goodsSn, const QString& goodsName, const QString& warehouseName,
                      const QString& currentCost, std::function<void()> saved) {
    const auto& f = installed().stockAverageCost;
    return f && f(stockRowId, goodsSn, goodsName, warehouseName, currentCost, std::move(saved));
}

bool documentReprint(const QString& djh) {
    const auto& f = installed().documentReprint;
    return f && f(djh);
}

bool changePassword() {
    const auto& f = installed().changePassword;
    return f && f();
}

// `saved` is empty when the caller leaves it out, and is passed on empty; the installed editor has
// to test it before it runs it.
bool partnerEditor(PartnerKind kind, const QString& sn, std::function<void(const QString&)> saved) {
    const auto& f = installed().partnerEditor;
    return f && f(kind, sn, std::move(saved));
}

bool partnerList(PartnerKind kind) {
    const auto& f = installed().partnerList;
    return f && f(kind);
}

// `id` goes through unchecked, so the choice between a new entry and an old one lies with the
// installed function: -1 with a partner's code asks for a new entry, 7 for entry 7.
bool contactLogEditor(PartnerKind kind, const QString& partnerSn, int id, std::function<void()> saved) {
    const auto& f = installed().contactLogEditor;
    return f && f(kind, partnerSn, id, std::move(saved));
}

bool contractEditor(PartnerKind kind, const QString& partnerSn, const QString& htSn, std::function<void()> saved) {
    const auto& f = installed().contractEditor;
    return f && f(kind, partnerSn, htSn, std::move(saved));
}

// The box is handed on as a plain pointer and nothing here keeps it. Whether it must outlive this
// call depends on whether the installed picker returns before it has closed.
bool pickHandler(QComboBox* box, StaffDuty duty, std::function<void()> closed) {
    const auto& f = installed().pickHandler;
    return f && f(box, duty, std::move(closed));
}

bool pickRemark(QLineEdit* box) {
    const auto& f = installed().pickRemark;
    return f && f(box);
}

// The price comes back through `take`, not through the result: true or false is only the installed
// function's answer.
bool pickSellingPrice(const QString& goodsSn, std::function<void(double)> take) {
    const auto& f = installed().pickSellingPrice;
    return f && f(goodsSn, std::move(take));
}

bool warehouseList() {
    const auto& f = installed().warehouseList;
    return f && f();
}

bool accountList(std::function<void()> closed) {
    const auto& f = installed().accountList;
    return f && f(std::move(closed));
}

bool pickPaymentMethod(QComboBox* box, std::function<void()> closed) {
    const auto& f = installed().pickPaymentMethod;
    return f && f(box, std::move(closed));
}

bool financialReport() {
    const auto& f = installed().financialReport;
    return f && f();
}

// The result says nothing of the new goods; its code and opening stock arrive only through `then`.
bool newGoods(std::function<void(const QString&, const QString&)> then) {
    const auto& f = installed().newGoods;
    return f && f(std::move(then));
}

bool partnerDetails(PartnerKind kind, const QString& sn) {
    const auto& f = installed().partnerDetails;
    return f && f(kind, sn);
}

bool quotedSaleLine(const QString& goodsSn, qint64 quotationId) {
    const auto& f = installed().quotedSaleLine;
    return f && f(goodsSn, quotationId);
}

// `bundle` stands first, before the two texts, and the warehouse before the goods: the reverse of
// stockAverageCost, where the goods come first.
bool splitOrBundle(bool bundle, const QString& warehouseName, const QString& goodsSn) {
    const auto& f = installed().splitOrBundle;
    return f && f(bundle, warehouseName, goodsSn);
}

bool staffPurchaseStatistics(const QString& staffName) {
    const auto& f = installed().staffPurchaseStatistics;
    return f && f(staffName);
}

bool staffSalesStatistics(const QString& staffName) {
    const auto& f = installed().staffSalesStatistics;
    return f && f(staffName);
}

bool transferQuery() {
    const auto& f = installed().transferQuery;
    return f && f();
}

bool lossOverflowQuery() {
    const auto& f = installed().lossOverflowQuery;
    return f && f();
}

bool stockMovements() {
    const auto& f = installed().stockMovements;
    return f && f();
}

bool referenceList(bool purchase) {
    const auto& f = installed().referenceList;
    return f && f(purchase);
}

// The same `purchase` flag as in referenceList, but in second place: true for the purchase list,
// false for the return list.
bool addToReference(const QString& goodsSn, bool purchase, const QString& question) {
    const auto& f = installed().addToReference;
    return f && f(goodsSn, purchase, question);
}

namespace install {
// The install functions take `f` by value and move it into the slot, so a lambda can be passed
// directly. A second install replaces the first: there is one function to a slot, not a list of
// them.
void documentReprint(std::function<bool(const QString&)> f) { installed().documentReprint = std::move(f); }
void changePassword(std::function<bool()> f) { installed().changePassword = std::move(f); }
void wholeReceiptReturn(std::function<bool(const QString&)> f) { installed().wholeReceiptReturn = std::move(f); }
void wholeSaleReturn(std::function<bool(const QString&)> f) { installed().wholeSaleReturn = std::move(f); }
// An installed function has to accept an empty third argument, since the header's default passes
// one.
void supplierAccount(std::function<bool(const QString&, bool, std::function<bool(const QString&)>)> f) {
    installed().supplierAccount = std::move(f);
}
void customerAccount(std::function<bool(const QString&, bool)> f) { installed().customerAccount = std::move(f); }
void partnerEditor(std::function<bool(PartnerKind, const QString&, std::function<void(const QString&)>)> f) {
    installed().partnerEditor = std::move(f);
}
void partnerList(std::function<bool(PartnerKind)> f) { installed().partnerList = std::move(f); }
void contactLogEditor(std::function<bool(PartnerKind, const QString&, int, std::function<void()>)> f) {
    installed().contactLogEditor = std::move(f);
}
void contractEditor(std::function<bool(PartnerKind, const QString&, const QString&, std::function<void()>)> f) {
    installed().contractEditor = std::move(f);
}
void pickHandler(std::function<bool(QComboBox*, StaffDuty, std::function<void()>)> f) {
    installed().pickHandler = std::move(f);
}
void pickRemark(std::function<bool(QLineEdit*)> f) { installed().pickRemark = std::move(f); }
void pickSellingPrice(std::function<bool(const QString&, std::function<void(double)>)> f) {
    installed().pickSellingPrice = std::move(f);
}
void warehouseList(std::function<bool()> f) { installed().warehouseList = std::move(f); }
void accountList(std::function<bool(std::function<void()>)> f) { installed().accountList = std::move(f); }
void pickPaymentMethod(std::function<bool(QComboBox*, std::function<void()>)> f) {
    installed().pickPaymentMethod = std::move(f);
}
// The four texts have no names in this type; their order is that of the opener's parameters.
void stockAverageCost(
    std::function<bool(int, const QString&, const QString&, const QString&, const QString&, std::function<void()>)> f) {
    installed().stockAverageCost = std::move(f);
}
void financialReport(std::function<bool()> f) { installed().financialReport = std::move(f); }
void newGoods(std::function<bool(std::function<void(const QString&, const QString&)>)> f) {
    installed().newGoods = std::move(f);
}
void quotedSaleLine(std::function<bool(const QString&, qint64)> f) { installed().quotedSaleLine = std::move(f); }
void partnerDetails(std::function<bool(PartnerKind, const QString&)> f) { installed().partnerDetails = std::move(f); }
void splitOrBundle(std::function<bool(bool, const QString&, const QString&)> f) {
    installed().splitOrBundle = std::move(f);
}
// This one and staffSalesStatistics take the same type, so a mix-up of the two compiles and shows
// up only as the wrong window opening.
void staffPurchaseStatistics(std::function<bool(const QString&)> f) {
    installed().staffPurchaseStatistics = std::move(f);
}
void staffSalesStatistics(std::function<bool(const QString&)> f) { installed().staffSalesStatistics = std::move(f); }
void transferQuery(std::function<bool()> f) { installed().transferQuery = std::move(f); }
void lossOverflowQuery(std::function<bool()> f) { installed().lossOverflowQuery = std::move(f); }
void stockMovements(std::function<bool()> f) { installed().stockMovements = std::move(f); }
void referenceList(std::function<bool(bool)> f) { installed().referenceList = std::move(f); }
void addToReference(std::function<bool(const QString&, bool, const QString&)> f) {
    installed().addToReference = std::move(f);
}
}  // namespace install

}  // namespace jxc::open
