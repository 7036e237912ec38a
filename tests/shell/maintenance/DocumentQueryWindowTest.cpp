// Document query: the nine kinds in one list, their lines, the serial search and the window.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "engine/documents/DocumentQuery.h"
#include "shell/Skin.h"
#include "shell/maintenance/DocumentQueryWindow.h"
#include "ui/Grid.h"
#include "ui/Report.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace jxc::test {
namespace {

// Beside the fixture's documents (`n`), three more days of every kind written out of date order, some
// deleted, one sale in the other warehouse; returns the middle day's numbers.
SampleNumbers addDocumentsOfThreeMoreDays(const SampleNumbers& n) {
    addSampleDocuments(QStringLiteral("2026-01-10"), QStringLiteral("260110"));
    const SampleNumbers later = addSampleDocuments(QStringLiteral("2026-02-20"), QStringLiteral("260220"));
    addSampleDocuments(QStringLiteral("2026-03-01"), QStringLiteral("260301"));
    execSQL("delete from jxc_jhd where j_sn=?", {later.cj});
    execSQL("delete from jxc_lsxsd where gl_djh=?", {later.xs});
    execSQL("delete from jxc_khfk where kf_sn=?", {n.kf});
    execSQL("update jxc_lsxsd set ck_sn='100002' where gl_djh=?", {n.xs});
    return later;
}

class DocumentQueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addSampleMasterData();
        n = addSampleDocuments(QStringLiteral("2026-03-05"), QStringLiteral("260305"));
    }
    int rowOf(const Rows& rows, const QString& djh) {
        for (int r = 0; r < rows.count(); ++r)
            if (rows.text(r, QStringLiteral("djh")) == djh) return r;
        return -1;
    }
    SampleNumbers n;
};

TEST_F(DocumentQueryTest, ListsOneDocumentOfEachKindWithTypePartyAndAmounts) {
    const Rows rows = docquery::documents();
    ASSERT_EQ(rows.count(), 9);
    struct Case {
        QString djh, type, party, warehouse, due, paid, sort;
    };
    const Case cases[] = {
        {n.cj, "采购进货单", "华强电子", "主仓库", "1700", "1000", "1"},
        {n.ct, "采购退货单", "华强电子", "主仓库", "-300", "-300", "2"},
        // A payment of -300 lowers what is owed: shown as due 300, paid 0.
        {n.gf, "现金", "华强电子", "------", "300", "0", "3"},
        {n.xs, "商品销售单", "远航网吧", "主仓库", "1234.56", "1234.56", "4"},
        {n.xt, "顾客退货单", "远航网吧", "主仓库", "-200", "-200", "5"},
        {n.kf, "银行转账", "远航网吧", "------", "0", "500", "6"},
        // A transfer lists the sending warehouse.
        {n.db, "库存调拨单", "---------", "配件仓库", "0", "0", "7"},
        {n.bs, "商品报损单", "---------", "主仓库", "0", "0", "8"},
        {n.by, "商品报溢单", "---------", "主仓库", "0", "0", "9"},
    };
    for (int i = 0; i < 9; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.djh.toStdString());
        EXPECT_EQ(rowOf(rows, c.djh), i) << "ordered by kind";
        EXPECT_EQ(rows.text(i, "zflx"), c.type);
        EXPECT_EQ(rows.text(i, "ghskh"), c.party);
        EXPECT_EQ(rows.text(i, "ck_name"), c.warehouse);
        EXPECT_EQ(rows.text(i, "yfje"), c.due);
        EXPECT_EQ(rows.text(i, "sfje"), c.paid);
        EXPECT_EQ(rows.text(i, "dsort"), c.sort);
        EXPECT_EQ(rows.text(i, "rq"), "2026-03-05");
        EXPECT_EQ(rows.text(i, "a_name"), "admin");
    }
    EXPECT_EQ(rows.text(0, "u_name"), "李四");
    EXPECT_EQ(rows.text(0, "djh2"), "HQ-778");
    EXPECT_EQ(rows.text(0, "dnote"), "首批进货");
}

TEST_F(DocumentQueryTest, DocumentsWhoseReferencedRowsAreGoneStillShow) {
    execSQL("delete from jxc_ghsxx where ghs_sn='100002'");
    execSQL("delete from jxc_user where u_sn='100002'");
    execSQL("delete from jxc_ckxx where ck_sn='100001'");
    const Rows rows = docquery::documents();
    EXPECT_EQ(rows.count(), 9);
    const int cj = rowOf(rows, n.cj);
    ASSERT_GE(cj, 0);
    EXPECT_EQ(rows.text(cj, "ghskh"), "");
    EXPECT_EQ(rows.text(cj, "u_name"), "");
    EXPECT_EQ(rows.text(cj, "ck_name"), "");
}

// The list comes unsorted, the kinds in their order: row for row what the statement sorting every
// document by kind gave, over documents written out of date order, some deleted, in two warehouses.
TEST_F(DocumentQueryTest, TheListIsTheOneSortedByKindRowForRow) {
    addDocumentsOfThreeMoreDays(n);
    const Rows sorted =
        openSelect(QStringLiteral("select * from (") + docquery::unionSql() + QStringLiteral(") order by dsort"));
    const Rows rows = docquery::documents();
    ASSERT_EQ(rows.count(), 33);
    ASSERT_EQ(rows.columns(), sorted.columns());
    for (int r = 0; r < rows.count(); ++r)
        for (int c = 0; c < rows.columns().size(); ++c)
            EXPECT_EQ(rows.text(r, c), sorted.text(r, c)) << "row " << r << ", " << rows.columns()[c].toStdString();
    EXPECT_EQ(rows.text(1, "djh"), QStringLiteral("CJ260110010001")) << "a kind in its table's order";
}

TEST_F(DocumentQueryTest, LinesByKindInLineOrderAndNoneForVouchers) {
    struct Case {
        QString djh;
        QStringList goods;
        QStringList qty;
    };
    const Case cases[] = {
        {n.cj, {"10000001", "10000002"}, {"10", "5"}},
        {n.ct, {"10000001"}, {"2"}},
        {n.xs, {"10000001", "10000002", "10000002"}, {"6", "1", "1"}},
        {n.xt, {"10000001"}, {"1"}},
        {n.db, {"10000002"}, {"3"}},
        {n.bs, {"10000002"}, {"1"}},
        {n.by, {"10000001"}, {"2"}},
        {n.gf, {}, {}},
        {n.kf, {}, {}},
        {"ZZ123", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh.toStdString());
        const Rows lines = docquery::lines(c.djh);
        ASSERT_EQ(lines.count(), c.goods.size());
        for (int r = 0; r < lines.count(); ++r) {
            EXPECT_EQ(lines.text(r, "g_sn"), c.goods[r]);
            EXPECT_EQ(lines.text(r, "sl"), c.qty[r]);
        }
    }
    EXPECT_EQ(docquery::lines(n.cj).text(0, "g_name"), "金士顿内存");
    EXPECT_EQ(docquery::lines(n.cj).text(0, "gg_name"), "DDR4 8G");
}

TEST_F(DocumentQueryTest, SerialSearchFindsLedgerRowsNewestFirstAndTakesWildcardsLiterally) {
    Rows rows = docquery::serialSearch("KS-A001");  // case ignored
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.text(0, "gl_djh"), n.xs);
    EXPECT_EQ(rows.text(0, "djlx"), "商品销售");
    EXPECT_EQ(rows.text(1, "djlx"), "采购进货");
    EXPECT_EQ(docquery::serialSearch("%").count(), 0);
    EXPECT_EQ(docquery::serialSearch("A_0").count(), 0);
    EXPECT_EQ(docquery::serialSearch("A002").count(), 1);
}

class DocumentQueryWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        addSampleMasterData();
        n = addSampleDocuments(QStringLiteral("2026-03-05"), QStringLiteral("260305"));
        installTemplates(home());
        Report::shownLog().clear();
        w = openWindow<DocumentQueryWindow>("TF_Djcx");
    }
    SampleNumbers n;
    DocumentQueryWindow* w = nullptr;
};

TEST_F(DocumentQueryWindowTest, ActivationListsEveryDocumentWithTheFirstOnesLines) {
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    EXPECT_EQ(w->cxGrid1->rowCount(), 9);
    EXPECT_EQ(w->xxnr->text(), "单据" + n.cj + "的详细内容：");
    EXPECT_EQ(w->cxGrid2->rowCount(), 2);
    EXPECT_EQ(w->cxGrid2->sum("sl"), 15);
}

// The list opens paged (the headers' numbers, notes and amounts at once, the names a page at a time):
// row for row and cell for cell the whole statement's list, over documents of every kind on several
// days (the kinds' header ids alike), some deleted, one in the other warehouse, one whose supplier is
// gone, with its count; a search narrows it to the statement's rows that hold the text.
TEST_F(DocumentQueryWindowTest, ThePagedListIsTheWholeStatementsListCellForCell) {
    const SampleNumbers later = addDocumentsOfThreeMoreDays(n);
    execSQL("update jxc_thd set ghs_sn='999999', th_note='退回坏件' where gl_djh=?", {later.ct});
    w->FormActivate();
    const Rows whole = docquery::documents();
    ASSERT_EQ(whole.count(), 33);
    ASSERT_TRUE(w->cxGrid1->model()->isPaged());
    const auto shown = [this](const QStringList& fields) {
        QStringList rows;
        for (int r = 0; r < w->cxGrid1->rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) cells << w->cxGrid1->text(r, f);
            rows << cells.join('|');
        }
        return rows;
    };
    const auto statementRows = [&](const QString& holding) {
        QStringList rows;
        for (int r = 0; r < whole.count(); ++r) {
            QStringList cells;
            for (const QString& f : whole.columns()) cells << whole.text(r, f);
            const QString row = cells.join('|');
            if (holding.isEmpty() || whole.text(r, "djh").contains(holding, Qt::CaseInsensitive) ||
                whole.text(r, "djh2").contains(holding, Qt::CaseInsensitive) ||
                whole.text(r, "dnote").contains(holding, Qt::CaseInsensitive))
                rows << row;
        }
        return rows;
    };
    EXPECT_EQ(shown(whole.columns()), statementRows(QString()));
    EXPECT_EQ(w->cxGrid1->footerText("rq"), "33");
    EXPECT_EQ(w->xxnr->text(), "单据" + whole.text(0, "djh") + "的详细内容：");
    for (const QString& text : {QStringLiteral("CT"), QStringLiteral("260220"), QStringLiteral("坏件")}) {
        SCOPED_TRACE(text.toStdString());
        w->tname->setText(text);
        w->btnSearch3Click();
        EXPECT_EQ(shown(whole.columns()), statementRows(text));
        EXPECT_EQ(w->cxGrid1->footerText("rq"), QString::number(statementRows(text).size()));
    }
}

TEST_F(DocumentQueryWindowTest, SearchFiltersLoadedRowsOnNumberSourceNumberOrRemark) {
    w->tname->setText("hq");  // the source number of the receipt, case ignored
    w->btnSearch3Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1->text(0, "djh"), n.cj);
    w->tname->setText("摔坏");
    w->btnSearch3Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->xxnr->text(), "单据" + n.bs + "的详细内容：");
    w->tname->setText("XS");
    w->btnSearch3Click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 1);
}

TEST_F(DocumentQueryWindowTest, VoucherRowShowsNoLines) {
    w->tname->setText(n.gf);
    w->btnSearch3Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2->rowCount(), 0);
}

TEST_F(DocumentQueryWindowTest, F2OnTheSerialPageFiltersTheDocumentList) {
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->txlh->setText("A001");
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid22->rowCount(), 2);
    w->tname->setText(n.db);
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid22->rowCount(), 2) << "the serial list stays";
    // An empty serial box leaves the previous result.
    w->txlh->clear();
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid22->rowCount(), 2);
}

TEST_F(DocumentQueryWindowTest, ViewButtonsReprintTheSelectedDocument) {
    w->tname->setText(n.xs);
    w->btnSearch3Click();
    ASSERT_TRUE(w->btnChakan2Click());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().last().name, "spxs");
    EXPECT_EQ(Report::shownLog().last().how, "preview");

    w->txlh->setText("A002");
    w->btnSearch2Click();
    ASSERT_TRUE(w->btnChk2Click());
    EXPECT_EQ(Report::shownLog().last().name, "cgjh");

    w->tname->setText("没有这样的单据");
    w->btnSearch3Click();
    EXPECT_FALSE(w->btnChakan2Click());
    EXPECT_EQ(Report::shownLog().size(), 2);
}

// A receipt of millions shows its amounts whole, as the window opens in the default skin and in a
// dark one: the money columns are as wide as the largest amount, its minus sign too.
TEST_F(DocumentQueryWindowTest, LargeAmountsShowWholeInEverySkin) {
    const QString largest = QString::number(cols::kLargestDocumentAmount, 'f', 2);
    execSQL("update jxc_jhd set j_yfje=" + largest + ", j_sfje=" + largest + " where j_sn=?", {n.cj});
    execSQL("update jxc_thd set th_yfje=-" + largest + ", th_sfje=-" + largest + " where gl_djh=?", {n.ct});
    const QString keptSkin = currentSkin();
    const QString keptSheet = qApp->styleSheet();
    const auto lookAgain = qScopeGuard([&] {
        ChangeSkin(keptSkin);
        qApp->setStyleSheet(keptSheet);
    });
    for (const QString& skin : {kDefaultSkin, QStringLiteral("Black")}) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);  // as the program applies it before any window opens
        DocumentQueryWindow window;
        window.show();
        window.FormActivate();
        QCoreApplication::processEvents();
        ASSERT_EQ(window.cxGrid1->text(0, "yfje"), largest);
        EXPECT_EQ(window.cxGrid1->model()->displayText(0, window.cxGrid1->model()->columnOf("yfje")), "￥9,999,999.99");
        for (const char* field : {"djh", "yfje", "sfje"})
            EXPECT_EQ(cutCells(*window.cxGrid1, field), QStringList()) << field;
        EXPECT_EQ(window.cxGrid1->footerText("djh"), "单据合计：");
        EXPECT_EQ(window.cxGrid1->footerText("rq"), "9");
        saveScreenshot(&window, skin == kDefaultSkin ? "TF_Djcx" : "TF_Djcx_dark");
        window.hide();
    }
}

}  // namespace
}  // namespace jxc::test
