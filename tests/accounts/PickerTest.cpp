// The account windows' partner pickers and jumps, and the file cards' picker, contact log and
// contracts, on both sides.
#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "accounts/FileCardWindow.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/ContractService.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/PartnerWindows.h"
#include "purchasing/ContractWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "shell/Skin.h"
#include "ui/CodeCombo.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/PickPanel.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace jxc;
using namespace jxc::acct;

namespace {

// Types the text as key presses carrying it, as a user does (QTest knows only Latin keys).
void type(QLineEdit* box, const QString& text) {
    // Each character goes out as its own key press with key code 0 and the character as the
    // event's text, so 华强 arrives as two edits with 华 in between. setText() would not do instead:
    // Qt does not send textEdited for it.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
}

// Each TEST_P runs once per side. The helpers turn the parameter into that side's names, fields,
// documents and windows, so a test body is written once and branches only where the two sides
// really differ.
class PickerTest : public test::AccountsTest, public ::testing::WithParamInterface<Side> {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        // The tests reach the partner and contract dialogs through the window registry too, so the
        // master data and purchasing windows are registered along with the account windows.
        registerAccountsWindows();
        registerMasterDataWindows();
        registerPurchasingWindows();
    }
    bool supplier() const { return GetParam() == Side::Supplier; }
    PartnerKind kind() const { return supplier() ? PartnerKind::Supplier : PartnerKind::Customer; }
    QString name() const { return supplier() ? "华强电子" : "远航网吧"; }
    // The start of name(). It has to match a single partner, since the tests expect exactly one
    // row in the picker after typing it.
    QString typed() const { return supplier() ? "华强" : "远航"; }
    QString nameField() const { return supplier() ? "ghs_name" : "kh_name"; }
    // An open document and a return of the partner, both today.
    void documents() {
        // Supplier side: 10 at 30 make 300 with 200 paid, so 100 stays open, and the return gives
        // back 2 at 30, that is 60. Customer side: 6 at 50 make 300 with 200 received, and 50
        // comes back. The file card test below expects these very amounts.
        if (supplier()) {
            receipt("CJ260520010001", {{shop.goodsMouse, 30, 10}}, 200, "qk");
            purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 2}}, 60);
        } else {
            sale("XS260520010001", {{shop.goodsMouse, 50, 6}}, 200, "qk");
            customerReturn("XT260520010001", {{shop.goodsMouse, 50, 1}}, 50);
        }
    }
    AccountWindow* openAccount() { return test::openWindow<AccountWindow>(windowNames(GetParam()).account); }
    FileCardWindow* openCard() { return test::openWindow<FileCardWindow>(supplier() ? "TF_GhsZhgl" : "TF_Khzhgl"); }
    // True for an empty grid as well, so callers first assert that the grid has rows; without that
    // a search that found nothing would pass.
    static bool allRows(Grid* g, const QString& field, const std::function<bool(const QString&)>& ok) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (!ok(g->text(r, field))) return false;
        return true;
    }
};

TEST_P(PickerTest, FirstTabPickerTakesTheHighlightedPartnerAndStandsForEveryPartner) {
    documents();
    AccountWindow* w = openAccount();
    // Counted before anything is typed, so it is the unfiltered figure that both of the "all"
    // choices must bring back at the end.
    const int every = w->cxGrid1->rowCount();
    type(w->tGhsName, typed());
    ASSERT_TRUE(w->RzPanel_Ghs->isVisible());
    // The window has two lists: RzPanel_Ghs belongs to the first tab and RzPanel_Ghs1 serves the
    // other pages. Typing here must open the first one alone.
    EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
    ASSERT_EQ(w->RzPanel_Ghs->grid->rowCount(), 1);
    test::saveScreenshotsLightAndDark(w, supplier() ? "account_supplier_picker1" : "account_customer_picker1");
    // Enter in the box takes the highlighted partner: its whole name, then the search.
    QTest::keyClick(w->tGhsName, Qt::Key_Return);
    EXPECT_FALSE(w->RzPanel_Ghs->isVisible());
    EXPECT_EQ(w->tGhsName->text(), name());
    ASSERT_GT(w->cxGrid1->rowCount(), 0);
    EXPECT_TRUE(allRows(w->cxGrid1, "partner_name", [this](const QString& n) { return n == name(); }));

    // Esc hides the picker and leaves the window open.
    w->btnGhsSele->click();
    ASSERT_TRUE(w->RzPanel_Ghs->isVisible());
    QTest::keyClick(w->tGhsName, Qt::Key_Escape);
    EXPECT_FALSE(w->RzPanel_Ghs->isVisible());
    EXPECT_TRUE(w->isVisible());

    // 修改(F9) edits the highlighted partner in the partner dialog.
    w->btnGhsSele->click();
    Grid* list = w->RzPanel_Ghs->grid;
    // F9 works on the highlighted row, and the list was opened by the button rather than by
    // typing, so the partner is looked up by name instead of being taken for the first row.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->text(r, nameField()) == name()) list->setCurrentRow(r);
    QTest::keyClick(w->tGhsName, Qt::Key_F9);
    auto* editor = WindowRegistry::windowAs<PartnerEditor>(partnerModiClass(kind()));
    ASSERT_TRUE(editor->isVisible());
    // The partner under test has the code 100002 on both sides, which is why the later tests can
    // use that literal without asking for the side.
    EXPECT_EQ(editor->sn, "100002");
    editor->close();

    // 查询全部…: the supplier side searches every supplier at once; the customer side only sets
    // the word and leaves the search to the user.
    w->btnGhsSele->click();
    w->chkGhsAll->click();
    EXPECT_FALSE(w->RzPanel_Ghs->isVisible());
    EXPECT_EQ(w->tGhsName->text(), supplier() ? "全部供货商" : "全部客户");
    // For the customer side this is the first search after the choice, for the supplier side a
    // repeat, so both can be checked alike. The words in the box must mean "no filter" here and
    // not be matched as a partner's name.
    w->search();
    EXPECT_EQ(w->cxGrid1->rowCount(), every);
    w->btnGhsSele->click();
    // Opening the list again clears the tick left by the last choice.
    EXPECT_FALSE(w->chkGhsAll->isChecked());
    w->chkGhsCurr->click();
    EXPECT_EQ(w->tGhsName->text(), supplier() ? "当前列表供货商" : "当前客户");
    w->search();
    EXPECT_EQ(w->cxGrid1->rowCount(), every);
}

// Skin and style sheet belong to the whole application, so both are saved first and put back at
// the end. The checks in between are EXPECTs, not ASSERTs: an ASSERT that failed would return
// early and leave the changed skin to the tests that follow.
TEST_P(PickerTest, AllCaptionsReadRedInTheSkin) {
    AccountWindow* w = openAccount();
    const QString keptSheet = qApp->styleSheet();
    const QString keptSkin = currentSkin();
    ChangeSkin(kDefaultSkin);
    const QColor red = skinColour("amount");
    for (QCheckBox* box : {w->chkGhsAll, w->chkGhsCurr}) {
        // Qt applies style sheet colours to a widget's palette when it is polished, which
        // otherwise may wait until it is shown. Without this the palette could still hold the
        // plain colour.
        box->ensurePolished();
        EXPECT_EQ(box->palette().color(QPalette::WindowText), red) << box->text().toStdString();
    }
    ChangeSkin(keptSkin);
    // Set after ChangeSkin so that the saved sheet has the last word, whatever the skin change did
    // to it.
    qApp->setStyleSheet(keptSheet);
}

TEST_P(PickerTest, WindowLevelPickerServesTheOtherTabs) {
    documents();
    AccountWindow* w = openAccount();
    // The page is brought up before typing because changing pages hides the window-level list.
    w->cxPage->setCurrentWidget(w->cxTab4);
    type(w->cxTab4->partnerBox, typed());
    ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
    EXPECT_FALSE(w->RzPanel_Ghs->isVisible());
    test::saveScreenshotsLightAndDark(w, supplier() ? "account_supplier_picker" : "account_customer_picker");
    QTest::keyClick(w->cxTab4->partnerBox, Qt::Key_F5);
    EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
    EXPECT_EQ(w->cxTab4->partnerBox->text(), name());
    ASSERT_EQ(w->cxTab4->summary->rowCount(), 1);  // searched for the partner
    EXPECT_EQ(w->cxTab4->summary->text(0, nameField()), name());

    // The payments: the supplier side narrows what it found, the customer side searches.
    w->cxPage->setCurrentWidget(w->cxTab5);
    type(w->cxTab5->partnerBox, typed());
    ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
    QTest::keyClick(w->cxTab5->partnerBox, Qt::Key_Return);
    EXPECT_EQ(w->cxTab5->partnerBox->text(), name());
    ASSERT_GT(w->cxTab5->summary->rowCount(), 0);
    EXPECT_TRUE(allRows(w->cxTab5->summary, nameField(), [this](const QString& n) { return n == name(); }));
    // Both ways leave only the partner's rows on screen, so the grid's contents cannot tell them
    // apart. The quick filter can: it holds the name where found rows were narrowed, and is empty
    // where a new search was run.
    EXPECT_EQ(w->cxTab5->summary->model()->quickFilter(), supplier() ? name() : QString());
}

// Every page of the window with a partner box, its hidden ones too, drops the window-level list
// down under that box and takes the partner into it; the consumption analysis has no partner box.
TEST_P(PickerTest, WindowLevelPickerServesEveryPageWithAPartnerBox) {
    documents();
    AccountWindow* w = openAccount();
    QList<QWidget*> served;
    // Starts at 1 because page 0 is the first tab, which has its own picker.
    for (int i = 1; i < w->cxPage->count(); ++i) {
        QWidget* page = w->cxPage->widget(i);
        SCOPED_TRACE(i);
        w->cxPage->setCurrentWidget(page);
        auto* tab = qobject_cast<AnalysisTab*>(page);
        // A page that is no AnalysisTab has no partner box. Typing into each of its visible boxes
        // must leave the window-level list closed.
        if (!tab) {
            for (QLineEdit* box : page->findChildren<QLineEdit*>()) {
                if (!box->isVisible()) continue;
                type(box, "1");
                EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
            }
            continue;
        }
        // type() adds to what the box already holds, so it is emptied to make the search text
        // exactly typed().
        tab->partnerBox->clear();
        type(tab->partnerBox, typed());
        ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
        EXPECT_FALSE(w->RzPanel_Ghs->isVisible());
        // The list's position is relative to the window, the box's to its own parent, so the box's
        // lower edge is mapped to window coordinates. A box 24 high whose top lies at 40 in the
        // window needs the list at 64.
        EXPECT_EQ(w->RzPanel_Ghs1->pos().y(), tab->partnerBox->mapTo(w, QPoint(0, tab->partnerBox->height())).y());
        QTest::keyClick(tab->partnerBox, Qt::Key_Return);
        EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
        EXPECT_EQ(tab->partnerBox->text(), name());
        served << page;
    }
    const QList<QWidget*> expected{w->cxTab2, w->cxTab3, w->cxTab4, w->cxTab5, w->cxTab6};
    // Compares the pages and their order, so a page that lost its partner box, and so took the
    // other branch of the loop, still fails the test.
    EXPECT_EQ(served, expected);
}

// However a page's search starts (its date menu, 查询, a view), the window-level list goes; so it
// does when another page is brought up.
TEST_P(PickerTest, EverySearchOfAPageHidesTheWindowLevelList) {
    documents();
    AccountWindow* w = openAccount();
    for (AnalysisTab* tab : {w->cxTab2, w->cxTab3, w->cxTab4, w->cxTab5, w->cxTab6}) {
        SCOPED_TRACE(w->cxPage->indexOf(tab));
        w->cxPage->setCurrentWidget(tab);
        // Each entry pairs a label for the failure message with one way to start the page's
        // search. All are run against the same tab, one after the other.
        const std::pair<const char*, std::function<void()>> starts[] = {
            {"date menu", [tab] { tab->period->menu->action(DatePeriod::ThisMonth)->trigger(); }},
            {"查询", [tab] { tab->period->btnSearch->click(); }},
            {"view",
             [tab] {
                 if (tab->rLsb) tab->rLsb->setChecked(!tab->rLsb->isChecked());
             }},
        };
        for (const auto& [how, start] : starts) {
            // A page without rLsb has no view to switch, so its entry would start nothing and the
            // list would rightly stay open.
            if (QString(how) == "view" && !tab->rLsb) continue;
            // Typed anew for each start, since the one before has just closed the list. The box is
            // not emptied here: only that the list opens and closes matters, not what it finds.
            type(tab->partnerBox, typed());
            ASSERT_TRUE(w->RzPanel_Ghs1->isVisible()) << how;
            start();
            EXPECT_FALSE(w->RzPanel_Ghs1->isVisible()) << how;
        }
    }
    if (!supplier()) {
        // 最近6个月 of the consumption page's own menu.
        w->cxPage->setCurrentWidget(w->cxTab2);
        type(w->cxTab2->partnerBox, typed());
        ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
        for (QAction* a : w->cxTab2->period->menu->actions())
            if (a->text() == "最近6个月(&6)") a->trigger();
        EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
    }
    // Another page brought up.
    w->cxPage->setCurrentWidget(w->cxTab4);
    type(w->cxTab4->partnerBox, typed());
    ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
    // No search is started here, so it is the change of page itself that must hide the list.
    w->cxPage->setCurrentWidget(w->cxTab1);
    EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
}

TEST_P(PickerTest, HiddenJumpsCarryTheAccountTabsPeriodAndPartner) {
    documents();
    AccountWindow* w = openAccount();
    const QString doc = supplier() ? "CJ" : "XS", ret = supplier() ? "CT" : "XT";
    // Each jump leaves the account tab and may be followed by another, so the page, the one-day
    // period and the partner are set again before every click.
    const auto onAccountTab = [&] {
        w->cxPage->setCurrentWidget(w->cxTab4);
        w->cxTab4->period->setRange(QDate(2026, 5, 20), QDate(2026, 5, 20));
        w->cxTab4->partnerBox->setText(name());
    };
    // isHidden() tells that the button itself was hidden, where isVisible() would also be false
    // for a button on a page not shown. click() still works on a hidden button as long as it is
    // enabled.
    EXPECT_TRUE(w->btn_Xsmx->isHidden());
    EXPECT_TRUE(w->btn_Hkmx->isHidden());
    onAccountTab();
    w->btn_Xsmx->click();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    EXPECT_EQ(w->period->from(), QDate(2026, 5, 20));  // yesterday's stock receipt is left out
    EXPECT_EQ(w->tGhsName->text(), name());
    // Within 2026-05-20 the partner has one purchase or sale and one return. A single row
    // therefore shows that the jump carried the kind of document as well as the period and the
    // partner.
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_TRUE(allRows(w->cxGrid1, "djh", [&](const QString& n) { return n.startsWith(doc); }));

    onAccountTab();
    w->btn_Thmx->click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_TRUE(w->cxGrid1->text(0, "djh").startsWith(ret));

    onAccountTab();
    w->btn_Hkmx->click();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab5);
    EXPECT_EQ(w->cxTab5->partnerBox->text(), name());
    EXPECT_EQ(w->cxTab5->period->from(), QDate(2026, 5, 20));
    ASSERT_GT(w->cxTab5->summary->rowCount(), 0);
    EXPECT_TRUE(allRows(w->cxTab5->summary, nameField(), [this](const QString& n) { return n == name(); }));
}

TEST_P(PickerTest, FileCardPicksThePartnerAndKeepsItsContactLogAndContracts) {
    documents();
    FileCardWindow* w = openCard();
    type(w->tkey, "%'");  // dropped as typed
    EXPECT_EQ(w->tkey->text(), "");
    type(w->tkey, typed());
    ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
    ASSERT_EQ(w->RzPanel_Ghs1->grid->rowCount(), 1);
    QTest::keyClick(w->tkey, Qt::Key_F5);
    EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
    EXPECT_EQ(w->lname->text(), name());
    EXPECT_FALSE(w->btnZw2->isHidden());
    EXPECT_GT(w->cxGrid11->rowCount(), 0);
    w->btnSearch->click();
    EXPECT_TRUE(w->RzPanel_Ghs1->isVisible());
    test::saveScreenshotsLightAndDark(w, supplier() ? "filecard_supplier_picker" : "filecard_customer_picker");
    QTest::keyClick(w->tkey, Qt::Key_Escape);
    EXPECT_FALSE(w->RzPanel_Ghs1->isVisible());
    EXPECT_TRUE(w->isVisible());

    // The contact log: add, change, delete (asked first, 否 by default).
    const char* log = supplier() ? "jxc_ghslx" : "jxc_khlx";
    w->cxPage->setCurrentIndex(1);
    w->btnAdd->click();
    // The click returns while the dialog is open, so the test can fetch it from the registry, fill
    // it in and confirm it. The change and contract dialogs below are driven the same way.
    auto* add = WindowRegistry::windowAs<ContactLogDialog>(contactAddClass(kind()));
    ASSERT_TRUE(add->isVisible());
    add->tnote->setPlainText("约好下周对账");
    ASSERT_TRUE(add->btnOKClick());
    ASSERT_EQ(w->cxGrid21->rowCount(), 1);
    EXPECT_EQ(w->cxGrid21->text(0, "lx_note"), "约好下周对账");
    // Changing and deleting work on the current row, so it is set again before each of them rather
    // than relied on after a save.
    w->cxGrid21->setCurrentRow(0);
    w->btnModi->click();
    auto* modi = WindowRegistry::windowAs<ContactLogDialog>(contactModiClass(kind()));
    ASSERT_TRUE(modi->isVisible());
    EXPECT_EQ(modi->tnote->toPlainText(), "约好下周对账");
    modi->tnote->setPlainText("已对账");
    ASSERT_TRUE(modi->btnOKClick());
    EXPECT_EQ(w->cxGrid21->text(0, "lx_note"), "已对账");
    test::saveScreenshotsLightAndDark(w, supplier() ? "filecard_supplier_log" : "filecard_customer_log");
    w->cxGrid21->setCurrentRow(0);
    // The answer is set before the click because the question is asked and answered within it.
    // With 否 the row must still be there; only the second round, with yes, removes it.
    messages->no();
    w->btnDele->click();
    EXPECT_EQ(messages->lastText(), "您确定要删除该联系信息吗！");
    EXPECT_EQ(rowCount(log), 1);
    messages->yes();
    w->btnDele->click();
    EXPECT_EQ(rowCount(log), 0);
    EXPECT_EQ(w->cxGrid21->rowCount(), 0);

    // A contract added from the card is stored in the side's folder; changed; then deleted.
    const char* table = supplier() ? "jxc_htgl" : "jxc_khhtgl";
    const ContractSide side = supplier() ? ContractSide::Supplier : ContractSide::Customer;
    const QString source = home() + "/年度合同.txt";
    {
        // The block ends the file's life, which closes it and writes out its contents before the
        // dialog is given the path.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("合同");
    }
    w->cxPage->setCurrentIndex(2);
    w->addContract();
    auto* add2 = WindowRegistry::windowAs<ContractDialog>("TF_Htgl_Add");
    ASSERT_TRUE(add2->isVisible());
    add2->tname->setText("年度合同");
    add2->tpath->setText(source);
    ASSERT_TRUE(add2->btnOKClick());
    ASSERT_EQ(w->contracts->rowCount(), 1);
    // The path may come back with the platform's own separators, so it is brought to forward
    // slashes before it is compared with the folder.
    const QString stored = QDir::fromNativeSeparators(contractPath(side, w->contracts->text(0, "ht_sn")));
    // The closing slash matters: without it a neighbouring folder whose name merely begins with
    // this folder's name would match too.
    EXPECT_TRUE(stored.startsWith(contractFolder(side) + "/"));
    EXPECT_TRUE(QFile::exists(stored));
    // Shown as large icons first; a click on the icon is a click on the contract.
    EXPECT_EQ(w->contractViews->currentWidget(), w->listView_Ht);
    EXPECT_EQ(w->listView_Ht->viewMode(), QListView::IconMode);
    ASSERT_EQ(w->listView_Ht->count(), 1);
    EXPECT_EQ(w->listView_Ht->item(0)->text(), "年度合同");
    // Choosing the icon must move the grid's current row along with it. modifyContract() below is
    // then called with no further choice of row.
    w->listView_Ht->setCurrentRow(0);
    EXPECT_EQ(w->contracts->currentRow(), 0);
    EXPECT_EQ(w->title2->text(), "年度合同");
    EXPECT_EQ(w->htsm->text(), "加入日期：2026-05-20");
    test::saveScreenshotsLightAndDark(w, supplier() ? "filecard_supplier_contracts" : "filecard_customer_contracts");
    w->modifyContract();
    auto* modi2 = WindowRegistry::windowAs<ContractDialog>("TF_Htgl_Modi");
    ASSERT_TRUE(modi2->isVisible());
    EXPECT_EQ(modi2->tname->text(), "年度合同");
    modi2->tname->setText("年度合同(续)");
    ASSERT_TRUE(modi2->btnOKClick());
    EXPECT_EQ(w->contracts->text(0, "ht_name"), "年度合同(续)");
    w->setContractView(FileCardWindow::ContractView::Details);
    EXPECT_EQ(w->contractViews->currentWidget(), w->contracts);
    w->contracts->setCurrentRow(0);
    messages->yes();
    w->deleteContract();
    EXPECT_EQ(messages->lastText(), "您确定要删除该合同吗！");
    EXPECT_EQ(rowCount(table), 0);
    EXPECT_FALSE(QFile::exists(stored));
}

TEST_P(PickerTest, FileCardNamesEachKindAndCountsTheDueAsPosted) {
    documents();
    // A discount on the sale: the card shows what is due after it, the account window before it.
    if (!supplier()) execSQL("update jxc_lsxsd set ls_yhje=20 where gl_djh='XS260520010001'");
    // A payment owes nothing itself, so its row is expected with 0 due. Its number is made when it
    // is posted, hence the variable in the expected list.
    const QString paid = voucher(GetParam(), 500);
    const Rows rows = fileCardDocuments(sideOf(GetParam()), "100002");
    QStringList seen;
    for (int r = 0; r < rows.count(); ++r)
        seen << rows.text(r, "djh") + ":" + rows.text(r, "zflx") + ":" + rows.text(r, "yfje");
    // Oldest first, starting on the supplier side with the stock receipt of 05-19; returns count
    // negative. The update above wrote only ls_yhje, so the sale's due stays at the posted 300:
    // the discount is not taken off a second time to give 280.
    const QStringList expected =
        supplier() ? QStringList{"CJ260519010001:进货单:2500", "CJ260520010001:进货单:300", "CT260520010001:退货单:-60",
                                 paid + ":现金:0"}
                   : QStringList{"XS260520010001:销售单:300", "XT260520010001:退货单:-50", paid + ":现金:0"};
    EXPECT_EQ(seen, expected);
}

TEST_P(PickerTest, AContractPathLeadingOutOfItsFolderDeletesNoFileThere) {
    const ContractSide side = supplier() ? ContractSide::Supplier : ContractSide::Customer;
    const ContractSide other = supplier() ? ContractSide::Customer : ContractSide::Supplier;
    QDir().mkpath(contractFolder(side));
    QDir().mkpath(contractFolder(other));
    // One path climbs out of the folder with "..", one points into the other side's folder.
    const QString escaped = QFileInfo(contractFolder(side)).absolutePath() + "/账本.txt";
    const QString foreign = contractFolder(other) + "/100009_别人的.txt";
    // Both files must exist beforehand, or the checks at the end would prove nothing.
    for (const QString& path : {escaped, foreign}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const char* table = supplier() ? "jxc_htgl" : "jxc_khhtgl";
    // Written by SQL because addContract() stores its copy in the side's own folder and would not
    // give such paths. The first path begins with the right folder's name and leaves it only
    // through "..", so comparing the beginning of the text is not enough to tell where it leads.
    execSQL(QString("insert into %1 (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,%2) values "
                    "('100001','2026-05-18','甲',?,'','100002','100002'),"
                    "('100002','2026-05-18','乙',?,'','100002','100002')")
                .arg(table, supplier() ? "ghs_sn" : "kh_sn"),
            {contractFolder(side) + "/../账本.txt", foreign});
    for (const char* sn : {"100001", "100002"}) deleteContract(side, sn);
    // The rows go even though their files are kept: a path outside the folder must not make the
    // contract impossible to delete.
    EXPECT_EQ(rowCount(table), 0);
    EXPECT_TRUE(QFile::exists(escaped));
    EXPECT_TRUE(QFile::exists(foreign));
}

TEST_P(PickerTest, ContactLogAndContractPostingsAreWholeOrNothing) {
    const QStringList log{supplier() ? "jxc_ghslx" : "jxc_khlx"};
    // The posting must have gone through by the time the helper returns, since each following step
    // works on the row the one before left.
    test::expectWholeOrNothing(log, [&] { addContactLog(kind(), "100002", "2026-05-20", "上门拜访", "100002"); });
    // The new row is found by the highest id, which holds because nothing else adds to the log
    // meanwhile.
    const int id = value(QString("select max(id) from %1").arg(log[0])).toInt();
    test::expectWholeOrNothing(log, [&] { modifyContactLog(kind(), id, "2026-05-21", "电话回访", "100002"); });
    EXPECT_EQ(value(QString("select lx_note from %1 where id=?").arg(log[0]), {id}), "电话回访");
    test::expectWholeOrNothing(log, [&] { deleteContactLog(kind(), id); });
    // Only one id was deleted, so an empty table also shows that the add left a single row behind.
    EXPECT_EQ(rowCount(log[0]), 0);

    const ContractSide side = supplier() ? ContractSide::Supplier : ContractSide::Customer;
    const QString source = home() + "/协议.txt";
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QStringList contracts{supplier() ? "jxc_htgl" : "jxc_khhtgl"};
    // Declared outside the lambda so that the number given by addContract() is still there for the
    // deletion.
    QString sn;
    test::expectWholeOrNothing(contracts, [&] {
        Contract c;
        c.side = side;
        c.partnerSn = "100002";
        c.name = "协议";
        c.sourcePath = source;
        c.staffSn = "100002";
        c.date = "2026-05-20";
        sn = addContract(c);
    });
    test::expectWholeOrNothing(contracts, [&] { deleteContract(side, sn); });
    EXPECT_EQ(rowCount(contracts[0]), 0);
}

// The name function makes the runs end in /Supplier and /Customer; without it GoogleTest would
// number them /0 and /1.
INSTANTIATE_TEST_SUITE_P(BothSides, PickerTest, ::testing::Values(Side::Supplier, Side::Customer),
                         [](const auto& info) { return info.param == Side::Supplier ? "Supplier" : "Customer"; });

}  // namespace
