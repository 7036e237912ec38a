// The customer pages' flow lists are shown paged: the grid holds an index of every row and reads
// whole rows a page at a time. What the user sees must be what the whole rows give: the same rows
// in the same order, cells, footer, keyword filter, export and printout, and a page that cannot be
// read must not cost the list.
#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "accounts/GoodsKeywordDialog.h"
#include "datalayer/Db.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/TextHelpers.h"
#include "engine/accounts/AccountQueries.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace jxc;
using namespace jxc::acct;

namespace {

using WholeRows = Rows (*)(const QString&, const QString&, const QString&);

// Sales and returns of the shop's customer in May, posted for real, and more than a page of till
// lines of both kinds (notes on the headers, profits missing or on a zero amount), among lines of
// another customer the lists leave out.
class CustomerFlowList : public test::AccountsTest {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        sale("XS260520010001", {{shop.goodsMouse, 50, 6}, {shop.goodsCase, 125, 2}}, 550);
        customerReturn("XT260520010001", {{shop.goodsMouse, 50, 1}}, 50);
        execSQL(
            "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_forbid,kh_pl,kh_default) "
            "values ('100077','别家客户','bjkh',0,0,0,0)");
        const QStringList goods{shop.goodsMouse, shop.goodsCase, shop.goodsMemory};
        for (int d = 0; d < 30; ++d) {
            const QString day = QString("2026-05-%1").arg(1 + d % 19, 2, 10, QChar('0'));
            const QString customer = d % 5 == 4 ? "100077" : shop.customer;
            tillDocument("xs", QString("XS2605%1000%2").arg(1 + d % 19, 2, 10, QChar('0')).arg(d, 3, 10, QChar('0')),
                         customer, day, goods, 10);
            if (d % 3 == 0)
                tillDocument("xt",
                             QString("XT2605%1000%2").arg(1 + d % 19, 2, 10, QChar('0')).arg(d, 3, 10, QChar('0')),
                             customer, day, goods, 30);
        }
    }

    // A header and `lines` ledger lines as the till writes them, each with its own figures.
    void tillDocument(const char* flag, const QString& number, const QString& customer, const QString& day,
                      const QStringList& goods, int lines) {
        const bool sale = QString(flag) == "xs";
        if (sale)
            execSQL(
                "insert into jxc_lsxsd (gl_djh,gl_djh2,kh_sn,ck_sn,ls_xsrq,u_sn,a_name,ls_qk,ls_note) "
                "values (?,?,?,?,?,?,'admin',0,?)",
                {number, "P" + number.right(6), customer, shop.mainWarehouse, day, shop.staff, "售 " + number});
        else
            execSQL(
                "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,u_sn,a_name,th_qk,th_note) "
                "values (?,?,?,?,?,'admin',0,?)",
                {number, customer, shop.mainWarehouse, day, shop.staff, "退 " + number});
        const double sign = sale ? 1 : -1;
        for (int i = 0; i < lines; ++i) {
            const QString g = goods.at(i % goods.size());
            const double quantity = 1 + i % 4, price = 10 + 7 * (i % 5) + 0.35;
            const double amount = i % 7 == 6 ? 0 : quantity * price;
            const QVariant profit = i % 6 == 5 ? QVariant() : QVariant(sign * amount / 3);
            execSQL(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                "ck_sn,ghs_sn,ghs_name,u_name,a_name) select ?,?,?,g_sn,g_name,g_jm,dw_name,?,?,?,?,?,?,'','张三',"
                "'admin' from jxc_goods where g_sn=?",
                {flag, number, day + QString(" 10:%1:00").arg(i, 2, 10, QChar('0')), price, sign * quantity,
                 sign * amount, profit, shop.mainWarehouse, customer, g});
        }
    }

    // The list `tab` shows for the shop's customer this month, opened as the user does.
    AccountWindow* openList(AnalysisTab* AccountWindow::*tab) {
        registerAccountsWindows();
        auto* w = test::openWindow<AccountWindow>("TF_WlzwKh");
        AnalysisTab* t = w->*tab;
        w->cxPage->setCurrentWidget(t);
        t->partnerBox->setText(customerName());
        t->rLsb->setChecked(true);  // shows the list and searches
        return w;
    }
    static Rows wholeRows(AnalysisTab* t, WholeRows rows) {
        return rows(filterText(t->partnerBox->text().trimmed()), t->period->fromText(), t->period->toEndText());
    }

    static QVector<QStringList> exported(Grid* grid, const QString& path) {
        EXPECT_TRUE(grid->exportToExcel(path));
        ExcelReader r;
        EXPECT_TRUE(r.open(path)) << r.errorText().toStdString();
        return r.sheetCount() ? r.rows(0) : QVector<QStringList>();
    }

    // The paged list shows exactly what a grid of the same columns over the whole rows shows,
    // filtered by `keyword` on `fields` as the page filters: every cell, every field of the rows,
    // the footer and the export.
    void expectAsWholeRows(Grid* list, const Rows& whole, const QStringList& fields = {},
                           const QString& keyword = QString()) {
        Grid ref;
        ref.setColumns(list->model()->columns());
        ref.setRows(whole);
        ref.setFilterFields(fields);
        ref.setQuickFilter(keyword);
        ASSERT_EQ(list->rowCount(), ref.rowCount());
        const QList<GridColumn>& columns = list->model()->columns();
        for (int r = 0; r < ref.rowCount(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            for (int c = 0; c < columns.size(); ++c)
                EXPECT_EQ(list->model()->displayText(r, c), ref.model()->displayText(r, c))
                    << columns[c].field.toStdString();
            for (const QString& f : whole.columns()) EXPECT_EQ(list->text(r, f), ref.text(r, f)) << f.toStdString();
        }
        for (const GridColumn& c : columns)
            EXPECT_EQ(list->footerText(c.field), ref.footerText(c.field)) << c.field.toStdString();
        EXPECT_EQ(exported(list, home() + "/paged.xlsx"), exported(&ref, home() + "/whole.xlsx"));
    }

    // A list's whole story: opened, filtered by the goods keyword, printed, a page lost, searched again.
    void checkFlowList(AnalysisTab* AccountWindow::*tab, WholeRows rows, const char* headerTable,
                       const char* noteField) {
        AccountWindow* w = openList(tab);
        AnalysisTab* t = w->*tab;
        Grid* list = t->list;
        ASSERT_EQ(t->shown(), list);
        ASSERT_TRUE(list->model()->isPaged());
        const Rows whole = wholeRows(t, rows);
        ASSERT_GT(whole.count(), 200);  // three pages
        {
            SCOPED_TRACE("opened");
            expectAsWholeRows(list, whole);
        }
        test::saveScreenshotsLightAndDark(w, QString("accounts_customer_%1_paged").arg(noteField));
        // Every row is the customer's and carries its header's note (the last page too).
        EXPECT_EQ(list->text(list->rowCount() - 1, noteField).left(2), QString(noteField) == "ls_note" ? "售 " : "退 ");

        // The goods keyword filters on the goods' name, short code or code, the footer following.
        const QStringList fields{"g_name", "g_jm", "g_sn"};
        const QString shortCode = value("select g_jm from jxc_goods where g_sn=?", {shop.goodsMouse});
        auto* keyword = [&]() -> QPushButton* {
            for (QPushButton* b : t->findChildren<QPushButton*>())
                if (b->text() == "高级查询") return b;
            return nullptr;
        }();
        ASSERT_NE(keyword, nullptr);
        for (const QString& k : {QString("鼠标"), shortCode, shop.goodsCase, QString("没有")}) {
            SCOPED_TRACE("keyword " + k.toStdString());
            keyword->click();
            auto* d = WindowRegistry::windowAs<GoodsKeywordDialog>(goodsKeywordDialogName(Side::Customer));
            ASSERT_TRUE(d && d->isVisible());
            d->tkey->setText(k);
            d->btnOK->click();
            expectAsWholeRows(list, whole, fields, k);
            if (k != "没有") {
                EXPECT_GT(list->rowCount(), 0);
            }
        }
        keyword->click();
        auto* d = WindowRegistry::windowAs<GoodsKeywordDialog>(goodsKeywordDialogName(Side::Customer));
        d->tkey->setText(shortCode);
        d->btnOK->click();
        const int filtered = list->rowCount();
        // The printout takes every row, the keyword aside, and the list keeps its filter.
        Grid ref;
        ref.setColumns(list->model()->columns());
        ref.setRows(whole);
        EXPECT_EQ(t->allRowsHtml(list, "流水表", {"查询日期"}), ref.listHtml("流水表", {"查询日期"}));
        EXPECT_EQ(list->rowCount(), filtered);
        // A new search shows every row again.
        w->search();
        EXPECT_EQ(list->rowCount(), whole.count());

        // A page that cannot be read: the rows, their index fields and the footer stay, the page's
        // fields show empty, and one error box tells (a second failing page adds none).
        messages->clear();
        const int last = list->rowCount() - 1;
        const QString footer = list->footerText("gl_zje");
        execSQL(QString("alter table %1 rename to jxc_away").arg(headerTable));
        EXPECT_EQ(list->text(last, noteField), "");
        EXPECT_EQ(list->text(150, "gl_djh"), "");
        EXPECT_EQ(list->rowCount(), whole.count());
        EXPECT_EQ(list->text(last, "g_name"), whole.text(last, "g_name"));
        EXPECT_EQ(list->footerText("gl_zje"), footer);
        QCoreApplication::processEvents();
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_EQ(messages->messages().first().kind, "error");
        execSQL(QString("alter table jxc_away rename to %1").arg(headerTable));
        // The next search reads them again.
        w->search();
        SCOPED_TRACE("searched again");
        expectAsWholeRows(list, whole);
        EXPECT_EQ(messages->messages().size(), 1);
    }
};

TEST_F(CustomerFlowList, SalesFlowListPagedShowsWhatItsWholeRowsShow) {
    checkFlowList(&AccountWindow::cxTab2, &customerSaleLines, "jxc_lsxsd", "ls_note");
}

TEST_F(CustomerFlowList, ReturnsFlowListPagedShowsWhatItsWholeRowsShow) {
    checkFlowList(&AccountWindow::cxTab3, &customerReturnLines, "jxc_xsthd", "th_note");
}

// The index carries the keys and footer/filter fields in the list's own order; a page gives the
// list's own rows of the ids asked for, whatever their order and however many.
TEST_F(CustomerFlowList, IndexAndPagesAreTheListsOwnRows) {
    const QString name = customerName(), from = "2026-05-01", to = "2026-05-31 23:59:59";
    struct Case {
        const char* what;
        WholeRows whole;
        PagedRows (*paged)(const QString&, const QString&, const QString&);
        QStringList index;
    };
    const QList<Case> cases{{"sales",
                             &customerSaleLines,
                             &customerSaleLinesPaged,
                             {"id", "gl_sl", "gl_zje", "lr", "g_sn", "g_name", "g_jm"}},
                            {"returns",
                             &customerReturnLines,
                             &customerReturnLinesPaged,
                             {"id", "gl_sl", "gl_zje", "g_sn", "g_name", "g_jm"}}};
    for (const Case& c : cases)
        for (const QString& key : {name, QString("XS2605"), QString("XT260520010001"), QString()}) {
            SCOPED_TRACE(std::string(c.what) + ", key " + key.toStdString());
            const Rows whole = c.whole(key, from, to);
            const PagedRows paged = c.paged(key, from, to);
            EXPECT_EQ(paged.keyField, "id");
            const Rows index = paged.index();
            EXPECT_EQ(index.columns(), c.index);
            ASSERT_EQ(index.count(), whole.count());
            QStringList ids;
            for (int r = 0; r < whole.count(); ++r) {
                for (const QString& f : c.index) EXPECT_EQ(index.text(r, f), whole.text(r, f)) << f.toStdString();
                ids.prepend(whole.text(r, "id"));
            }
            const Rows page = paged.page(ids);
            EXPECT_EQ(page.columns(), whole.columns());
            ASSERT_EQ(page.count(), whole.count());
            for (int r = 0; r < whole.count(); ++r)
                for (int f = 0; f < whole.columns().size(); ++f) EXPECT_EQ(page.text(r, f), whole.text(r, f));
        }
    EXPECT_GT(customerSaleLines(name, from, to).count(), 200);
    EXPECT_EQ(customerSaleLinesPaged(name, from, to).page({"999999"}).count(), 0);
}

// The supplier's flow list (供货商供货情况, 流水表) is paged the same way: more than a page of
// receipt lines with the receipts' notes, a purchase return, another supplier's lines left out.
class SupplierFlowList : public CustomerFlowList {
public:
    void SetUp() override {
        CustomerFlowList::SetUp();
        purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 1}}, 30);
        for (int d = 0; d < 4; ++d) {
            const QString number = "CJ2605" + QString::number(11 + d) + "00000" + QString::number(d);
            const QString supplier = d == 3 ? QString("100001") : shop.supplier;
            const QString day = QString("2026-05-%1").arg(11 + d);
            execSQL("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,u_sn,a_name,j_note) values (?,?,?,?,?,'admin',?)",
                    {number, supplier, shop.mainWarehouse, day, shop.staff, "进 " + number});
            for (int i = 0; i < 80; ++i)
                execSQL(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                    "ck_sn,ghs_sn,ghs_name,u_name,a_name) select 'cj',?,?,g_sn,g_name,g_jm,dw_name,?,?,?,?,?,"
                    "(select ghs_name from jxc_ghsxx where ghs_sn=?),'张三','admin' from jxc_goods where g_sn=?",
                    {number, day + QString(" 09:%1:00").arg(i % 60, 2, 10, QChar('0')), 10.5 + i % 4, 1 + i % 3,
                     (10.5 + i % 4) * (1 + i % 3), shop.mainWarehouse, supplier, supplier,
                     i % 2 ? shop.goodsMemory : shop.goodsCase});
        }
    }
};

TEST_F(SupplierFlowList, PagedShowsWhatItsWholeRowsShow) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwGhs");
    AnalysisTab* t = w->cxTab2;
    w->cxPage->setCurrentWidget(t);
    t->partnerBox->setText(value("select ghs_name from jxc_ghsxx where ghs_sn=?", {shop.supplier}));
    t->rLsb->setChecked(true);  // shows the list and searches
    Grid* list = t->list;
    ASSERT_TRUE(list->model()->isPaged());
    const Rows whole = supplierSupplyLines(filterText(t->partnerBox->text().trimmed()), t->period->fromText(),
                                           t->period->toEndText());
    ASSERT_GT(whole.count(), 200);  // three pages
    expectAsWholeRows(list, whole);
    EXPECT_EQ(list->text(list->rowCount() - 1, "j_note"), "进 CJ260513000002");

    // The keyword filters on the goods and the document number, the footer following.
    const QStringList fields{"g_name", "g_jm", "g_sn", "gl_djh"};
    for (const QString& k : {QString("CT2605"), QString("机箱")}) {
        SCOPED_TRACE("keyword " + k.toStdString());
        for (QPushButton* b : t->findChildren<QPushButton*>())
            if (b->text() == "高级查询") b->click();
        auto* d = WindowRegistry::windowAs<GoodsKeywordDialog>(goodsKeywordDialogName(Side::Supplier));
        ASSERT_TRUE(d && d->isVisible());
        d->tkey->setText(k);
        d->btnOK->click();
        expectAsWholeRows(list, whole, fields, k);
        EXPECT_GT(list->rowCount(), 0);
    }
    // A page gives the list's own rows of the ids asked for, in any order.
    const PagedRows paged = supplierSupplyLinesPaged(filterText(t->partnerBox->text().trimmed()),
                                                     t->period->fromText(), t->period->toEndText());
    const Rows index = paged.index();
    EXPECT_EQ(index.columns(), (QStringList{"id", "gl_sl", "gl_zje", "g_sn", "g_name", "g_jm", "gl_djh"}));
    QStringList ids;
    for (int r = 0; r < whole.count(); ++r) ids.prepend(whole.text(r, "id"));
    const Rows page = paged.page(ids);
    ASSERT_EQ(page.count(), whole.count());
    for (int r = 0; r < whole.count(); ++r)
        for (int f = 0; f < whole.columns().size(); ++f) EXPECT_EQ(page.text(r, f), whole.text(r, f));
}

}  // namespace
