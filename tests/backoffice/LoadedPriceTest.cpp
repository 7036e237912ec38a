// Every line dialog and price box of every subsystem shows a price it loads whole and exactly, and
// confirming it without typing hands over or stores exactly that price: a goods priced 900,000 or
// 123,456.78, however few characters may be typed. A price above the bound of a unit price loaded
// from stored data shows whole too: the dialogs refuse it on 确定 ("单价不能大于999999！") and store
// nothing; the till and the desk keep it as the line's own price, changed by nobody.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/SheetWindow.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/TransferSaleQueries.h"
#include "masterdata/MasterDataWindows.h"
#include "pos/PosWindows.h"
#include "pos/TillWindow.h"
#include "purchasing/PurchaseReturnLines.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptLines.h"
#include "sales/CustomerReturnLines.h"
#include "sales/LoanActionDialogs.h"
#include "sales/RepairPartsDialogs.h"
#include "sales/SaleLineDialog.h"
#include "sales/SalesWindows.h"
#include "sales/TransferSaleLineDialog.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <optional>
#include <ostream>
#include <tuple>

using namespace jxc;

namespace {

const test::SampleShop kPriceShop;
// Compared by equality with the last recorded message when a price is refused, and looked for in
// the recorded messages when it is not, so it must match the dialogs' wording to the character.
const QString kBoundRefusal = QStringLiteral("单价不能大于999999！");

// Declared ahead because the two types need each other: PriceCase names the fixture in its
// function signatures, where a reference to an incomplete type is enough, and the fixture takes
// PriceCase as part of its test parameter.
class LoadedPrice;

// One box that loads a price: `open` makes the goods (or the stored line) cost `price` and opens
// the box on it, returning what its price boxes show; `confirm` presses 确定 as the user would
// without typing; `stored` reads back the prices the document or scratch row holds (none yet: empty).
struct PriceCase {
    // Becomes part of the generated test name, so it may hold only letters, digits and underscores
    // and must be unique within kCases.
    const char* name;
    // Returns one text per price box. The test later expects as many stored prices as there were
    // texts, so a case with two boxes has to read back two prices.
    std::function<QStringList(LoadedPrice&, double price)> open;
    std::function<void(LoadedPrice&)> confirm;
    std::function<QList<double>(LoadedPrice&)> stored;
    bool boundOnConfirm = true;  // false: a line's own price stays (the till, the desk)
    bool plainText = false;      // shown as typed ("900000"), not with its cents ("900000.00")
};
// GoogleTest finds this by argument-dependent lookup and so must see it in PriceCase's namespace.
// Failure output then names the case instead of dumping the bytes of a struct full of
// std::function objects.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

// Gives every case a freshly built shop and holds what its three steps share. The lambdas in
// kCases capture nothing, so whatever passes from `open` to `confirm` and `stored` goes through
// this object, the database or the window registry. The members they use are public because the
// lambdas are not members of the class.
class LoadedPrice : public test::WindowTest, public ::testing::WithParamInterface<std::tuple<PriceCase, double>> {
public:
    using WindowTest::messages;
    void SetUp() override {
        WindowTest::SetUp();
        // Drafts take their date from this clock, and the loan case inserts its row with the
        // literal date 2026-05-20, so the two must stay the same day.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerShellWindows();
        registerAdminWindows();
        registerMasterDataWindows();
        registerPurchasingWindows();
        registerSalesWindows();
        registerPosWindows();
        registerAssemblyDeskWindows();
        test::buildSampleShop();
        test::putStock(kPriceShop.goodsMemory, kPriceShop.mainWarehouse, 10, 150);
        // login() hands out the live state, so these settings hold for the windows opened
        // afterwards. The cases depend on them: purchase cases write their price to g_jj and sale
        // cases to g_sj, and each expects its box to start from that column.
        LoginState& s = login();
        s.cs_cgdj = "2";  // purchase lines start at the preset purchase price
        s.cs_xsdj = "0";  // sale lines at the preset sale price
        s.cs_xgdj = "1";
        s.cs_kc = "1";
        s.cs_posdj = "1";
    }
    void TearDown() override {
        // Ends the draft while the base fixture's environment still stands. Left to the member's
        // destructor, it would outlive WindowTest::TearDown.
        draft.reset();
        WindowTest::TearDown();
    }

    template <class T>
    static T* window(const char* name) {
        return WindowRegistry::windowAs<T>(QString::fromLatin1(name));
    }
    static void setGoods(const char* field, double price) {
        // A column name cannot be a bound parameter, so it is spliced into the text, and callers
        // pass literals for it. The price and the goods code are bound, which keeps the double
        // from passing through decimal text here.
        execSQL(QStringLiteral("update jxc_goods set %1=? where g_sn=?").arg(QLatin1String(field)),
                {price, kPriceShop.goodsMemory});
    }
    // A draft of `kind` for the operator, the one the case's document enters.
    DocumentTarget startDraft(const DocKind& kind, const QString& partner) {
        // emplace destroys the draft of an earlier call, and the returned target points into this
        // optional. A target is therefore good only until the next startDraft or TearDown.
        draft.emplace(DocumentDraft::create(kind, Clock::today(), login().operatorName));
        return DocumentTarget{&*draft, kPriceShop.mainWarehouse, partner};
    }
    qint64 firstLineId() const {
        // Gives 0 when the draft has no line yet, which the callers turn into an empty price list.
        // Only the first line is looked at, as each case enters a single one.
        const Rows r = draft->lines();
        return r.isEmpty() ? 0 : r.text(0, QStringLiteral("id")).toLongLong();
    }
    QList<double> draftPrices() const {
        const qint64 id = firstLineId();
        return id == 0 ? QList<double>{} : QList<double>{draft->line(id).price};
    }
    // The operator's scratch rows (picked, staged, chosen goods).
    static QList<double> scratchPrices() {
        const Rows r = openSelect(QStringLiteral("select ts_dj from jxc_tempspxf where a_name='admin' order by id"));
        QList<double> prices;
        for (int i = 0; i < r.count(); ++i) prices.append(r.number(i, QStringLiteral("ts_dj")));
        return prices;
    }
    static QList<double> pricesOf(const QString& sql) {
        // The query must name its price column `p`, as the callers do with `select ls_dj as p`,
        // because the loop reads the field by that name.
        const Rows r = openSelect(sql);
        QList<double> prices;
        for (int i = 0; i < r.count(); ++i) prices.append(r.number(i, QStringLiteral("p")));
        return prices;
    }

    std::optional<DocumentDraft> draft;
    qint64 loanLineId = 0;
};

// A line dialog's price box: the text as shown, without the ￥ and group separators.
QString shown(const QDoubleSpinBox* box) { return box->cleanText().remove(QLatin1Char(',')).trimmed(); }

// A new price box is covered by adding a row here; the test body needs no change. `confirm` and
// `stored` find the window again by its registered name, so that name must be the one `open` used.
const PriceCase kCases[] = {
    {"Receipt_TF_Cgjh_Sele",
     [](LoadedPrice& t, double price) {
         // The goods row has to carry the price before the dialog opens, because the dialog loads
         // it on opening. The other cases that go through setGoods keep the same order.
         LoadedPrice::setGoods("g_jj", price);
         ReceiptLineDialog::open(
             {.goodsSn = kPriceShop.goodsMemory, .target = t.startDraft(*docKindByPrefix("CJ"), kPriceShop.supplier)});
         return QStringList{shown(LoadedPrice::window<ReceiptLineDialog>("TF_Cgjh_Sele")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<ReceiptLineDialog>("TF_Cgjh_Sele")->btnOKClick(); },
     [](LoadedPrice& t) { return t.draftPrices(); }},
    {"ReceiptStoredLine_TF_Cgjh_Modi2",
     [](LoadedPrice& t, double price) {
         const DocumentTarget receipt = t.startDraft(*docKindByPrefix("CJ"), kPriceShop.supplier);
         // The line enters the draft directly, with no dialog to refuse it, so even 1234567.5 gets
         // in. The goods' own price is left alone, which means the box can match only by loading
         // the stored line.
         const qint64 id = t.draft->add(test::draftLine(kPriceShop.goodsMemory, price, 1));
         ReceiptEntryLineDialog::open(receipt, id);
         return QStringList{shown(LoadedPrice::window<ReceiptEntryLineDialog>("TF_Cgjh_Modi2")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<ReceiptEntryLineDialog>("TF_Cgjh_Modi2")->btnOKClick(); },
     [](LoadedPrice& t) { return t.draftPrices(); }},
    {"Sale_TF_Spxs_Sele",
     [](LoadedPrice&, double price) {
         LoadedPrice::setGoods("g_sj", price);
         // Opened as a picker, with no draft, so the confirmed line lands in the operator's
         // scratch rows and is read back from there.
         SaleLineAddDialog::open({.purpose = SaleLineRequest::Picker,
                                  .goodsSn = kPriceShop.goodsMemory,
                                  .stockText = "10",
                                  .warehouseSn = kPriceShop.mainWarehouse});
         return QStringList{shown(LoadedPrice::window<SaleLineAddDialog>("TF_Spxs_Sele")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<SaleLineAddDialog>("TF_Spxs_Sele")->btnOKClick(); },
     [](LoadedPrice&) { return LoadedPrice::scratchPrices(); }},
    {"SaleStoredLine_TF_Spxs_Modi",
     [](LoadedPrice& t, double price) {
         const DocumentTarget sale = t.startDraft(*docKindByPrefix("XS"), kPriceShop.customer);
         const qint64 id = t.draft->add(test::draftLine(kPriceShop.goodsMemory, price, 1));
         SaleLineEditDialog::openEntryLine(sale, id);
         return QStringList{shown(LoadedPrice::window<SaleLineEditDialog>("TF_Spxs_Modi")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<SaleLineEditDialog>("TF_Spxs_Modi")->btnOKClick(); },
     [](LoadedPrice& t) { return t.draftPrices(); }},
    {"PurchaseReturn_TF_Cgth_Sele",
     [](LoadedPrice&, double price) {
         LoadedPrice::setGoods("g_jj", price);
         // The null draft means there is no document to enter the line in; the price is read back
         // from the scratch rows instead. The customer return below does the same.
         PurchaseReturnLineDialog::open({nullptr, kPriceShop.mainWarehouse, kPriceShop.supplier},
                                        kPriceShop.goodsMemory);
         return QStringList{shown(LoadedPrice::window<PurchaseReturnLineDialog>("TF_Cgth_Sele")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<PurchaseReturnLineDialog>("TF_Cgth_Sele")->btnOKClick(); },
     [](LoadedPrice&) { return LoadedPrice::scratchPrices(); }},
    {"CustomerReturn_TF_Xsth_Sele",
     [](LoadedPrice&, double price) {
         LoadedPrice::setGoods("g_sj", price);
         CustomerReturnAddLineDialog::open({nullptr, kPriceShop.mainWarehouse, kPriceShop.customer},
                                           kPriceShop.goodsMemory, "10");
         return QStringList{shown(LoadedPrice::window<CustomerReturnAddLineDialog>("TF_Xsth_Sele")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<CustomerReturnAddLineDialog>("TF_Xsth_Sele")->btnOKClick(); },
     [](LoadedPrice&) { return LoadedPrice::scratchPrices(); }},
    {"TransferSale_TF_Thxs_Sele",
     [](LoadedPrice& t, double price) {
         // This dialog has two price boxes and the test compares both with one value, so both
         // goods columns are set to the same price.
         LoadedPrice::setGoods("g_sj", price);
         LoadedPrice::setGoods("g_jj", price);
         TransferSaleLineAddDialog::openForSale(t.startDraft(entryKind(EntryKind::TransferSale), kPriceShop.customer),
                                                kPriceShop.goodsMemory, "10");
         auto* d = LoadedPrice::window<TransferSaleLineAddDialog>("TF_Thxs_Sele");
         // The target passed on opening names only the customer. The supplier is set here because
         // `confirm` presses 确定 without filling in anything.
         d->setSupplier(kPriceShop.supplier, activeSupplierName(kPriceShop.supplier));
         return QStringList{shown(d->txsj), shown(d->tthj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<TransferSaleLineAddDialog>("TF_Thxs_Sele")->btnOKClick(); },
     [](LoadedPrice& t) {
         const qint64 id = t.firstLineId();
         if (id == 0) return QList<double>{};
         const TransferSaleLine l = transferSaleLine(*t.draft, id);
         return QList<double>{l.price, l.transferPrice};
     }},
    {"LoanToSale_TF_Khjhgl_Xs",
     [](LoadedPrice& t, double price) {
         LoadedPrice::setGoods("g_sj", price);
         DocumentDraft loan = DocumentDraft::create(entryKind(EntryKind::Lending), Clock::today(), "admin");
         // The lent line is written under the new loan's number before postLoan runs, so that the
         // posting finds it. The sale dialog needs a posted loan line to open on.
         execSQL(
             "insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,1,'2026-05-20','j','admin')",
             {loan.number(), kPriceShop.goodsMemory});
         postLoan(loan, Loan{kPriceShop.customer, kPriceShop.mainWarehouse, kPriceShop.staff, QString()}, login());
         t.loanLineId = getFieldValue("select id from jxc_jhgl where jh_flag='j'").toLongLong();
         LoanSaleDialog::openOn(t.loanLineId);
         return QStringList{shown(LoadedPrice::window<LoanSaleDialog>("TF_Khjhgl_Xs")->tdj)};
     },
     [](LoadedPrice& t) {
         // The answer is lined up before the click because the question comes up inside
         // btnOKClick, before that call returns.
         t.messages->yes();  // 数据保存后不能再修改，是否确认保存！
         LoadedPrice::window<LoanSaleDialog>("TF_Khjhgl_Xs")->btnOKClick();
     },
     [](LoadedPrice&) { return LoadedPrice::pricesOf("select ls_dj as p from jxc_lsxssp"); }},
    {"RepairPart_TF_Wxgl_Sele",
     [](LoadedPrice&, double price) {
         LoadedPrice::setGoods("g_sj", price);
         RepairPartDialog::open(RepairPartDialog::Target::NewChosen, kPriceShop.goodsMemory, 0, "10");
         return QStringList{shown(LoadedPrice::window<RepairPartDialog>("TF_Wxgl_Sele")->tgpjjj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<RepairPartDialog>("TF_Wxgl_Sele")->btnOKClick(); },
     [](LoadedPrice&) { return LoadedPrice::scratchPrices(); }},
    {"Quotation_TF_Bjgl_Sele",
     [](LoadedPrice&, double price) {
         LoadedPrice::setGoods("g_sj", price);
         QuotationPriceDialog::openPrice(QuotationSide::Customer, kPriceShop.goodsMemory);
         return QStringList{shown(LoadedPrice::window<QuotationPriceDialog>("TF_Bjgl_Sele")->tgsj)};
     },
     [](LoadedPrice&) { LoadedPrice::window<QuotationPriceDialog>("TF_Bjgl_Sele")->btnOKClick(); },
     [](LoadedPrice&) { return LoadedPrice::scratchPrices(); }},
    {"TillPricePanel_TF_Posxs",
     [](LoadedPrice& t, double price) {
         LoadedPrice::setGoods("g_sj", price);
         auto* w = test::openWindow<TillWindow>("TF_Posxs");
         // Of the three prices only 1234567.5 passes this limit, so only then is an answer
         // prepared. It must be ready before Return, which enters the goods and raises the
         // question.
         if (price > 1000000) t.messages->yes();  // 该商品金额超过1000000元...
         w->tbh->setText(kPriceShop.goodsMemory);
         QTest::keyClick(w->tbh, Qt::Key_Return);
         QTest::keyClick(w->tbh, Qt::Key_F7);  // 修改折扣: the price panel of the line
         return QStringList{w->spyj->text()};
     },
     [](LoadedPrice& t) {
         auto* w = LoadedPrice::window<TillWindow>("TF_Posxs");
         // `confirm` is not given the price, so it is read from the panel: "1234567.5" needs an
         // answer prepared, "900000" and "123456.78" do not.
         if (w->spyj->text().toDouble() > 1000000) t.messages->yes();
         QTest::keyClick(w->spyj, Qt::Key_F5);
     },
     [](LoadedPrice&) { return LoadedPrice::pricesOf("select ls_dj as p from jxc_lsxssp"); }, false, true},
    {"DeskPriceCell_TF_MainForm",
     [](LoadedPrice&, double price) {
         // The operator's default template brings the part at the price into the sheet.
         execSQL(
             "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
             "values ('MB260501010001','办公机','',1,1,'2026-05-01','admin',?,?)",
             {price, price});
         // The part belongs to the template through the shared gl_djh. Its quantity is 1, so the
         // line total and both template totals equal the price.
         execSQL(
             "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
             "values ('MB260501010001',?,?,?,1,?,0,'')",
             {kPriceShop.classSn, kPriceShop.goodsMemory, price, price});
         WindowRegistry::showModal("TF_MainForm");
         auto* w = LoadedPrice::window<SheetWindow>("TF_MainForm");
         w->beginWork();
         Grid* g = w->cxGrid1View;
         g->setCurrentRow(0);
         g->setCurrentCell(0, "pz_dj");
         QTest::keyClick(g->view(), Qt::Key_Space);  // edits the cell (F2 locks the sheet)
         // If Space opened no editor, the cast yields null and the placeholder text fails the
         // comparison, rather than the test crashing on a null pointer.
         auto* editor = qobject_cast<QLineEdit*>(g->cellEditor());
         return QStringList{editor ? editor->text() : QStringLiteral("(no editor)")};
     },
     [](LoadedPrice&) {
         Grid* g = LoadedPrice::window<SheetWindow>("TF_MainForm")->cxGrid1View;
         if (g->cellEditor()) QTest::keyClick(g->cellEditor(), Qt::Key_Return);
     },
     [](LoadedPrice&) { return LoadedPrice::pricesOf("select pz_dj as p from jxc_pzzctmp"); }, false, true},
};

TEST_P(LoadedPrice, ShowsThePriceWholeAndConfirmsExactlyIt) {
    const auto& [c, price] = GetParam();
    const QStringList boxes = c.open(*this, price);
    // For 1234567.5 a dialog must show "1234567.50", while the till and the desk show "1234567.5".
    const QString whole = c.plainText ? moneyText(price) : moneyFixed(price, 2);
    for (const QString& box : boxes) EXPECT_EQ(box, whole);

    // Taken after `open`, since opening may already have stored a line: the stored receipt line
    // starts as one price, a new receipt line as an empty list. A refusal must leave either one
    // unchanged.
    const QList<double> before = c.stored(*this);
    // Drops whatever opening the box recorded, so the checks below judge only the messages that
    // confirming brings up.
    messages->clear();
    c.confirm(*this);
    const QList<double> after = c.stored(*this);
    if (price > kMostUnitPrice && c.boundOnConfirm) {
        // Shown as it is stored, refused as it is: nothing is stored, nothing is cut.
        EXPECT_EQ(messages->lastText(), kBoundRefusal);
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_FALSE(messages->contains(kBoundRefusal));
    // Has to stop the test, because with an empty list the loop below would check nothing and
    // pass. The recorded messages are printed to show why nothing was stored.
    ASSERT_EQ(after.count(), boxes.size()) << messages->texts().join(" / ").toStdString();
    // Exact equality of doubles is intended: a price rounded or cut on its way through the box
    // must fail.
    for (const double stored : after) EXPECT_EQ(stored, price);
}

// Runs each case with each price: 900000 for length, 123456.78 for the cents, and 1234567.5 for a
// price above the bound.
INSTANTIATE_TEST_SUITE_P(EveryPriceBox, LoadedPrice,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(900000.0, 123456.78, 1234567.5)),
                         [](const auto& info) {
                             const double price = std::get<1>(info.param);
                             // GoogleTest allows no dot in a test name, so 123456.78 gives, for
                             // example, Receipt_TF_Cgjh_Sele_123456_78.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    moneyText(price).replace('.', '_').toStdString();
                         });

}  // namespace
