// The till's customer panel, its receipt on the roll and the line grid's font, driven offscreen.

#include "TillFixture.h"
#include "common/SearchAside.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/pos/TillKeys.h"
#include "engine/pos/TillSettings.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerWindows.h"
#include "pos/PosWindows.h"
#include "pos/Receipt.h"
#include "pos/TillDialogs.h"
#include "pos/TillWindow.h"
#include "shell/Skin.h"
#include "ui/Grid.h"
#include "ui/PdfText.h"
#include "ui/PickPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace jxc;
using namespace jxc::test;

namespace {

class TillCustomerPanelTest : public TillWindowFixture {
protected:
    void prepare() override {
        registerMasterDataWindows();
        login().cs_cbjs = "0";
        PartnerFields a;
        a.name = "百分之100%_商行";
        a.tele = "0755-88";
        a.address = "深圳福田区";
        a.typeName = "A级客户";
        a.zoneName = "省会地区";
        literal = addPartner(PartnerKind::Customer, a);
        PartnerFields b;
        b.name = "百分之1000商行";
        b.tele = "021-1";
        other = addPartner(PartnerKind::Customer, b);
        PartnerFields c;
        c.name = "停用客户";
        c.forbid = true;
        addPartner(PartnerKind::Customer, c);
    }
    // Typed key by key, as a cashier types (Chinese characters too).
    void search(const QString& text) {
        w->tkey->selectAll();
        QTest::keyClick(w->tkey, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w->tkey, c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        if (!held) {
            ASSERT_TRUE(searchesAnswered());
        }
    }
    bool held = false;
    static QStringList names(Grid* g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->text(r, "kh_name");
        return out;
    }
    void pay() {
        QTest::keyClick(w->tbh, Qt::Key_F5);
        auto* p = WindowRegistry::windowAs<TillPaymentDialog>("TF_Posxs_Fk");
        ASSERT_TRUE(p && p->isVisible());
        QTest::keyClick(p->tfkje, Qt::Key_F5);
        ASSERT_FALSE(p->isVisible());
    }
    QString literal, other;
};

// Each key the cashier types returns at once: the pages are searched on a thread of their own and keep
// their rows until the answer comes, a newer key stops the search before it, and Enter meanwhile takes
// the customer the list shows highlighted.
TEST_F(TillCustomerPanelTest, TypingIsAnsweredOffTheTillsThreadAndOnlyTheLastSearchShows) {
    w->btnSeleGhs->click();
    ASSERT_TRUE(w->RzPanelKh->isVisible());
    const QStringList every = names(w->cxGridKhView);
    ASSERT_EQ(every.size(), 4);
    int resets = 0;
    QObject::connect(w->cxGridKhView->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    held = true;
    Db::holdStatementsAside(true);
    struct Release {
        ~Release() { Db::holdStatementsAside(false); }
    } release;
    search("百分之10");
    EXPECT_TRUE(w->RzPanelKh->searching());
    EXPECT_EQ(names(w->cxGridKhView), every);
    EXPECT_EQ(resets, 0);
    Db::holdStatementsAside(false);
    ASSERT_TRUE(searchesAnswered());
    EXPECT_EQ(resets, 1) << "only the last key's answer is shown";
    EXPECT_EQ(names(w->cxGridKhView), QStringList({"百分之100%_商行", "百分之1000商行"}));

    // Enter while a search is out takes the customer highlighted in the list shown.
    Db::holdStatementsAside(true);
    w->cxGridKhView->setCurrentRow(1);
    QTest::sendKeyEvent(QTest::Click, w->tkey, Qt::Key_unknown, QString("0"), Qt::NoModifier);
    ASSERT_TRUE(w->RzPanelKh->searching());
    QTest::keyClick(w->tkey, Qt::Key_Return);
    EXPECT_FALSE(w->RzPanelKh->isVisible());
    EXPECT_EQ(w->tkh->text(), "百分之1000商行");
    Db::holdStatementsAside(false);
    EXPECT_TRUE(searchesAnswered());
}

TEST_F(TillCustomerPanelTest, TheSearchCoversEveryColumnAndTakesTypedTextLiterally) {
    EXPECT_EQ(w->tkh->text(), "普通客户");
    EXPECT_TRUE(w->tkh->isReadOnly());
    w->btnSeleGhs->click();
    ASSERT_TRUE(w->RzPanelKh->isVisible());
    EXPECT_EQ(w->RzPanelKh->pages->tabText(0), "全部客户信息");
    EXPECT_EQ(w->RzPanelKh->pages->tabText(1), "最近往来客户");
    // Every active customer, the sale's own highlighted; the disabled one is not offered.
    EXPECT_EQ(names(w->cxGridKhView), QStringList({"普通客户", "远航网吧", "百分之100%_商行", "百分之1000商行"}));
    EXPECT_EQ(w->cxGridKhView->currentText("kh_name"), "普通客户");
    EXPECT_EQ(w->cxGridKhView->text(2, "kt_name"), "A级客户");
    EXPECT_EQ(w->cxGridKhView->text(2, "z_name"), "省会地区");
    saveScreenshotsLightAndDark(w, "till_customer_panel");

    const struct {
        QString typed;
        QStringList found;
    } cases[] = {
        {"100%_", {"百分之100%_商行"}},        // % and _ are the text's own characters
        {"ptkh", {"普通客户"}},                 // the short code, in any case
        {other, {"百分之1000商行"}},            // the code
        {"0755-88", {"百分之100%_商行"}},      // the telephone, punctuation kept
        {"福田", {"百分之100%_商行"}},          // the address
        {"' or '1'='1", {}},                    // text, never SQL
        {"  远航  ", {"远航网吧"}},              // trimmed
        {"", {"普通客户", "远航网吧", "百分之100%_商行", "百分之1000商行"}},
    };
    for (const auto& c : cases) {
        search(c.typed);
        EXPECT_EQ(names(w->cxGridKhView), c.found) << c.typed.toStdString();
    }
    // The arrows move the highlight and Enter in the search box takes it; the panel goes.
    search("百分之");
    ASSERT_EQ(w->cxGridKhView->rowCount(), 2);
    QTest::keyClick(w->tkey, Qt::Key_Down);
    QTest::keyClick(w->tkey, Qt::Key_Return);
    EXPECT_FALSE(w->RzPanelKh->isVisible());
    EXPECT_EQ(w->tkh->text(), "百分之1000商行");
    EXPECT_EQ(w->customerSn(), other);
    EXPECT_TRUE(w->isVisible());
    // Esc only hides the panel.
    w->btnSeleGhs->click();
    QTest::keyClick(w->tkey, Qt::Key_Escape);
    EXPECT_FALSE(w->RzPanelKh->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tkh->text(), "百分之1000商行");
}

TEST_F(TillCustomerPanelTest, TheSaleGoesToTheChosenCustomerWhoIsThenARecentOne) {
    w->btnSeleGhs->click();
    EXPECT_EQ(w->cxGridKhLsView->rowCount(), 0);
    search("百分之1000");
    QTest::keyClick(w->tkey, Qt::Key_F5);
    ASSERT_EQ(w->customerSn(), other);
    scan(shop.goodsMouse);
    const QString number = w->gldjh->text();
    pay();
    EXPECT_EQ(value("select kh_sn from jxc_lsxsd where gl_djh=?", {number}), other);
    EXPECT_EQ(value("select ghs_sn from jxc_goodslist where gl_djh=? and gl_flag='xs'", {number}), other);
    // The next sale starts with the default customer again.
    EXPECT_EQ(w->tkh->text(), "普通客户");
    EXPECT_EQ(w->customerSn(), "100001");
    // The recent page lists who was sold to; its highlighted row is the one taken.
    w->btnSeleGhs->click();
    w->RzPanelKh->pages->setCurrentIndex(1);
    EXPECT_EQ(names(w->cxGridKhLsView), QStringList({"百分之1000商行"}));
    search("远航");
    EXPECT_EQ(w->cxGridKhLsView->rowCount(), 0);
    search("1000");
    QTest::keyClick(w->tkey, Qt::Key_F5);
    EXPECT_FALSE(w->RzPanelKh->isVisible());
    EXPECT_EQ(w->customerSn(), other);
}

TEST_F(TillCustomerPanelTest, F8AndF9OpenTheCustomerEditorAndNoTillFunctionActsMeanwhile) {
    scan(shop.goodsMouse);
    w->btnSeleGhs->click();
    search("100%");
    QTest::keyClick(w->tkey, Qt::Key_Return);
    ASSERT_EQ(w->customerSn(), literal);
    // F8 is also the seeded hold key: with the panel shown it adds a customer and holds nothing.
    w->btnSeleGhs->click();
    const int asked = messages->messages().size();
    QTest::keyClick(w->tkey, Qt::Key_F8);
    EXPECT_EQ(messages->messages().size(), asked);
    EXPECT_EQ(rowCount("jxc_posxsd"), 0);
    auto* add = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->tname->setText("新客户甲");
    add->btnOK->click();
    EXPECT_EQ(rowCount("jxc_khxx", "kh_name='新客户甲'"), 1);
    ASSERT_TRUE(w->RzPanelKh->isVisible());
    EXPECT_EQ(w->cxGridKhView->currentText("kh_name"), "新客户甲");
    EXPECT_EQ(w->customerSn(), literal);
    // F9 (the seeded recall key) modifies the highlighted customer; the sale's name follows.
    search("100%");
    QTest::keyClick(w->tkey, Qt::Key_F9);
    auto* modi = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Modi");
    ASSERT_TRUE(modi && modi->isVisible());
    EXPECT_EQ(modi->sn, literal);
    modi->tname->setText("百分之100%_商行二店");
    modi->btnOK->click();
    EXPECT_EQ(names(w->cxGridKhView), QStringList({"百分之100%_商行二店"}));
    EXPECT_EQ(w->tkh->text(), "百分之100%_商行二店");
    auto* held = WindowRegistry::windowAs<HeldSalesWindow>("TF_Posxs_Jg");
    EXPECT_TRUE(!held || !held->isVisible());
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
}

// A customer added while the search would not find them comes highlighted on the full list, the
// search emptied; with no row highlighted, F5 and Enter take nobody and the panel stays.
TEST_F(TillCustomerPanelTest, ACustomerAddedWithASearchIsShownAndOnlyAHighlightedRowIsTaken) {
    w->btnSeleGhs->click();
    search("百分之");
    ASSERT_EQ(w->cxGridKhView->rowCount(), 2);
    QTest::keyClick(w->tkey, Qt::Key_F8);
    auto* add = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->tname->setText("新客户乙");
    add->btnOK->click();
    ASSERT_TRUE(w->RzPanelKh->isVisible());
    EXPECT_EQ(w->tkey->text(), "");
    EXPECT_EQ(w->cxGridKhView->highlightedRow(), w->cxGridKhView->currentRow());
    EXPECT_EQ(w->cxGridKhView->currentText("kh_name"), "新客户乙");
    EXPECT_EQ(w->customerSn(), "100001");

    w->cxGridKhView->view()->clearSelection();
    for (const Qt::Key key : {Qt::Key_F5, Qt::Key_Return}) {
        QTest::keyClick(w->tkey, key);
        EXPECT_TRUE(w->RzPanelKh->isVisible());
        EXPECT_EQ(w->customerSn(), "100001");
        EXPECT_EQ(w->tkh->text(), "普通客户");
    }
}

// A PDF page's size in millimetres, from its first /MediaBox.
QSizeF pdfPageMillimetres(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"))
            .match(QString::fromLatin1(f.readAll()));
    if (!m.hasMatch()) return {};
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * 25.4 / 72.0;
}

TEST_F(TillCustomerPanelTest, TheReceiptPrintsOnTheRollAsLongAsItsText) {
    till::PrinterSettings s;
    s.title1 = "欢迎光临";
    s.footer1 = "谢谢惠顾";
    till::savePrinterSettings(s);
    scan(shop.goodsMouse);
    scan(shop.goodsMemory);
    const QString number = w->gldjh->text();
    QTest::keyClick(w->tbh, Qt::Key_F5);
    auto* p = WindowRegistry::windowAs<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(p && p->isVisible());
    p->chkPrint->setChecked(true);
    Report::shownLog().clear();
    QTest::keyClick(p->tfkje, Qt::Key_F5);
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().rollWidth, kReceiptRollWidth);

    Report receipt;
    till::TillSaleResult r{number, 250, 250, 250, 0, 1};
    ASSERT_TRUE(fillReceipt(receipt, number, payment(250), r));
    const QString pdf = home() + "/receipt.pdf";
    ASSERT_TRUE(receipt.printToPdf(pdf));
    const QSizeF page = pdfPageMillimetres(pdf);
    EXPECT_NEAR(page.width(), 58.0, 0.5);
    // One page as long as the receipt: far shorter than a sheet, and the last line is on it.
    EXPECT_GT(page.height(), 40.0);
    EXPECT_LT(page.height(), 200.0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("欢迎光临"));
    EXPECT_TRUE(text.contains("金士顿内存"));
    EXPECT_TRUE(text.contains("谢谢惠顾"));
    EXPECT_FALSE(text.contains("第1页"));
}

// The hand-over slip comes out of the receipt printer like a receipt: on the roll, one page as long
// as its text.
TEST_F(TillCustomerPanelTest, TheHandOverSlipPrintsOnTheRollLikeTheReceipt) {
    till::assignKey(till::Function::ShiftChange, 121);  // F10
    w->setInitValue();
    scan(shop.goodsMouse);
    pay();
    QTest::keyClick(w->tbh, Qt::Key_F10);
    auto* hb = WindowRegistry::windowAs<HandOverWindow>("TF_Posxs_Hb");
    ASSERT_TRUE(hb && hb->isVisible());
    QTest::keyClick(hb, Qt::Key_F2);
    ASSERT_TRUE(hb->chkPrin->isChecked());
    Report::shownLog().clear();
    QTest::keyClick(hb, Qt::Key_F5);
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().name, "posjbxp");
    EXPECT_EQ(Report::shownLog().first().rollWidth, kReceiptRollWidth);

    Report slip;
    ASSERT_TRUE(fillHandOverSlip(slip, hb->summary()));
    const QString pdf = home() + "/slip.pdf";
    ASSERT_TRUE(slip.printToPdf(pdf));
    const QSizeF page = pdfPageMillimetres(pdf);
    EXPECT_NEAR(page.width(), 58.0, 0.5);
    EXPECT_GT(page.height(), 40.0);
    EXPECT_LT(page.height(), 200.0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("交班小票"));
    EXPECT_TRUE(text.contains("应出款额"));
}

// The size chosen in the font dialog of 系统设置 → 商品列表字体设置, answered as a cashier would.
void chooseListFont(TillWindow* w, int size) {
    QTimer::singleShot(0, [size] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFontDialog*>(top); d && d->isVisible()) {
                QFont f = d->currentFont();
                f.setPointSize(size);
                d->setCurrentFont(f);
                d->accept();
                return;
            }
        ADD_FAILURE() << "no font dialog";
    });
    for (QAction* a : w->systemMenu->actions())
        if (a->text() == "商品列表字体设置(&T)") a->trigger();
}

// Every column of the list and its footer are whole at the size: captions, codes, figures, "记录数："
// and the count never cut, and a list wider than the till scrolls to its last column.
void expectEveryColumnShown(TillWindow* w, int size) {
    QCoreApplication::processEvents();
    QTableView* v = w->cxGrid2View->view();
    QHeaderView* h = v->horizontalHeader();
    const QAbstractItemView* items = v;
    ASSERT_EQ(v->font().pointSize(), size);
    const QList<GridColumn>& columns = w->cxGrid2View->model()->columns();
    int total = 0, last = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (v->isColumnHidden(c)) continue;
        last = c;
        const std::string what = columns[c].caption.toStdString() + " at " + std::to_string(size);
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << what;
        if (!QStringList{"g_name", "gg_name", "g_sccs"}.contains(columns[c].field)) {
            EXPECT_GE(h->sectionSize(c), items->sizeHintForColumn(c)) << what;
        }
        if (!w->cxGrid2View->model()->footerRunsOn(c)) {
            const QString footer = w->cxGrid2View->model()->footerText(c);
            EXPECT_LE(w->cxGrid2View->fontMetrics().horizontalAdvance(footer) + 6, h->sectionSize(c))
                << what << ": " << footer.toStdString();
        }
        total += h->sectionSize(c);
    }
    ASSERT_EQ(columns[last].field, "ls_zje");
    const std::string at = std::to_string(size);
    EXPECT_LE(total, v->viewport()->width() + v->horizontalScrollBar()->maximum()) << at;
    // The footer's sum fits under its column, and scrolled to the right the column is in view.
    const QString sum = w->cxGrid2View->footerText("ls_zje");
    EXPECT_LE(w->cxGrid2View->fontMetrics().horizontalAdvance(sum) + 6, h->sectionSize(last)) << at;
    v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
    EXPECT_GE(h->sectionViewportPosition(last), 0) << at;
    EXPECT_LE(h->sectionViewportPosition(last) + h->sectionSize(last), v->viewport()->width() + 1) << at;
    v->horizontalScrollBar()->setValue(0);
    QWidget* footer = w->cxGrid2View->findChild<QWidget*>("gridFooter");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible()) << at;
    EXPECT_LE(footer->mapTo(w, QPoint(0, footer->height())).y(), w->height()) << at;
}

TEST_F(TillCustomerPanelTest, EveryColumnAndTheFooterStayShownAtEveryFontSizeUpAndDown) {
    login().cs_posdj = "1";
    scan(shop.goodsMemory);
    scan(shop.goodsMouse);
    // A line of ￥1,999,998.00: the widest figures the till takes without a question.
    QTest::keyClick(w->tbh, Qt::Key_F7);
    w->spyj->setText("999999");
    w->xsl->setText("2");
    messages->yes();
    QTest::keyClick(w->xsl, Qt::Key_Return);
    ASSERT_EQ(w->cxGrid2View->footerText("ls_zje"), "￥2,000,198.00");
    QList<int> sizes;
    for (int size : QFontDatabase::standardSizes())
        if (size >= till::kSmallestGridFont && size <= till::kLargestGridFont) sizes << size;
    ASSERT_EQ(sizes.first(), till::kSmallestGridFont);
    ASSERT_EQ(sizes.last(), till::kLargestGridFont);
    QList<int> upAndDown = sizes;
    for (auto it = sizes.crbegin(); it != sizes.crend(); ++it) upAndDown << *it;
    for (int size : upAndDown) {
        chooseListFont(w, size);
        EXPECT_EQ(till::gridFontSize(), size);
        expectEveryColumnShown(w, size);
        if (size == 26) saveScreenshotsLightAndDark(w, "till_font26");
        if (size == till::kLargestGridFont && w->cxGrid2View->view()->horizontalScrollBar()->maximum() > 0)
            saveScreenshotsLightAndDark(w, "till_font_largest");
    }
    // Back at the default size the list is as it was.
    chooseListFont(w, 14);
    expectEveryColumnShown(w, 14);
    saveScreenshotsLightAndDark(w, "till_font_default");
    // A size typed beyond the range is kept at its end.
    chooseListFont(w, 200);
    EXPECT_EQ(till::gridFontSize(), till::kLargestGridFont);
    expectEveryColumnShown(w, till::kLargestGridFont);
    chooseListFont(w, 2);
    EXPECT_EQ(till::gridFontSize(), till::kSmallestGridFont);
}

TEST_F(TillCustomerPanelTest, TheListFontSizeSetsTheRowHeightInEverySkin) {
    till::saveGridFontSize(20);
    const QString keptSheet = qApp->styleSheet();
    const QString keptSkin = currentSkin();
    scan(shop.goodsMouse);
    w->setInitValue();
    // A skin chosen while the till is open keeps the cashier's size.
    for (const QString& skin : {kDefaultSkin, QStringLiteral("Black")}) {
        ChangeSkin(skin);
        QCoreApplication::processEvents();
        QTableView* v = w->cxGrid2View->view();
        EXPECT_EQ(v->font().pointSize(), 20) << skin.toStdString();
        ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
        EXPECT_GE(v->rowHeight(0), QFontMetrics(v->font()).height() + 4) << skin.toStdString();
        EXPECT_GE(v->columnWidth(0), QFontMetrics(v->font()).horizontalAdvance(shop.goodsMouse)) << "a whole code";
    }
    ChangeSkin(keptSkin);
    qApp->setStyleSheet(keptSheet);
    saveScreenshotsLightAndDark(w, "till_font20");
}

}  // namespace

// A name typed can match most of a large shop's goods: the till reads them aside, and a stop on the
// progress leaves the till as it was, the text still in its box and no line added.
TEST_F(TillCustomerPanelTest, AGoodsSearchReadsAsideAndAStopLeavesTheTillAsItWas) {
    test::StatementsAsideReset reset;
    const auto search = [this](const QString& text) {
        return [this, text] {
            w->tbh->setText(text);
            w->searchGoods(text);
            test::settle();
        };
    };
    const auto shown = [this] {
        QStringList out{w->tbh->text(), QString::number(w->cxGrid2View->rowCount())};
        for (int r = 0; r < w->cxGrid1View->rowCount(); ++r) out << w->cxGrid1View->text(r, QStringLiteral("g_sn"));
        return out;
    };
    const test::ShownBothWays both = test::shownBothWays(search(QStringLiteral("s")), shown);
    EXPECT_TRUE(both.ranAside);
    EXPECT_EQ(both.aside, both.onMain);
    ASSERT_GE(both.aside.size(), 4);  // the box emptied, no line, two goods or more found

    for (test::StopBy by : {test::StopBy::Cancel, test::StopBy::Esc}) {
        SCOPED_TRACE(test::stopName(by));
        const QStringList before = shown();
        messages->clear();
        EXPECT_TRUE(test::stopSearchOnItsProgress(search(QStringLiteral("罗技")), by));
        QStringList expected = before;
        expected[0] = QStringLiteral("罗技");
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(messages->texts(), QStringList{});
    }
    // Searched again, the one goods found goes into the sale.
    search(QStringLiteral("罗技"))();
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
}
