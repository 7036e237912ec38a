/*
 * Drives the finance windows, their dialogs and their printouts through their own widgets, then
 * checks what reached the database, what the open window shows and what was printed. A dialog is
 * opened from its window, fetched by name from WindowRegistry, filled in and confirmed with
 * btnOKClick, whose result tells whether the posting went through. Printouts are read from
 * Report::shownLog and refusals from `messages`. Both gather entries as a test runs, so a check of
 * the last one must follow directly on the action it is about.
 */
#include "FinanceFixture.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/TextHelpers.h"
#include "engine/finance/FinanceVoucher.h"
#include "engine/finance/FixedAssetPosting.h"
#include "finance/CashBankWindow.h"
#include "finance/ExpenseIncomeWindow.h"
#include "finance/FinanceForms.h"
#include "finance/FinanceWindows.h"
#include "finance/FinancialReportWindow.h"
#include "finance/FixedAssetWindow.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "ui/Charts.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <tuple>

using namespace jxc;

namespace {

class FinanceWindows : public test::FinanceTest {
public:
    // Windows are registered before a test asks for them by name. The log of printouts belongs to
    // Report and not to the test, so it is emptied here; entries of an earlier test would
    // otherwise be counted.
    void SetUp() override {
        FinanceTest::SetUp();
        registerMasterDataWindows();
        registerFinanceWindows();
        Report::shownLog().clear();
        // QFile::copy does not create folders, so the report folder has to exist before the
        // voucher template is copied into it.
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/fkpz.html", home() + "/report/fkpz.html");
    }
    // A text that is not in the box gives index -1, which clears the choice instead of failing
    // here. Setting the index in code does not emit activated(), so this does not stand in for a
    // user picking 增加新类型.
    static void choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }
    // Returns the first matching row, or -1 when there is none. Rows are looked up by content so
    // that the tests do not depend on the order of the grid.
    static int rowOf(Grid* g, const QString& field, const QString& text) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == text) return r;
        return -1;
    }
};

TEST_F(FinanceWindows, CashWindowPostsAWithdrawalShowsTheNewBalanceAndPrintsItsVoucher) {
    auto* w = test::openWindow<CashBankWindow>("TF_Xjyh");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "财务报表管理--现金银行");
    ASSERT_EQ(w->cxGrid1View->rowCount(), 3);
    EXPECT_EQ(w->fymx->text(), "[现金]明细");
    EXPECT_EQ(w->comUser->itemText(0), "所有员工");
    // The period starts on the first day of the month of the fixed clock.
    EXPECT_EQ(w->period->fromText(), "2026-05-01");

    w->btn_Chuk->click();
    auto* d = WindowRegistry::windowAs<WithdrawalDialog>("TF_Xjyh_Ck");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->comYhzh->currentText(), "现金");
    EXPECT_EQ(d->comUser->currentText(), "张三");
    EXPECT_DOUBLE_EQ(d->tfyje->value(), 0);
    // The dialog starts with amount 0, so confirming it untouched is refused, and nothing is
    // written.
    EXPECT_FALSE(d->btnOKClick());
    EXPECT_EQ(messages->lastText(), "金额必须填写！");
    EXPECT_EQ(rowCount("jxc_xjyh"), 0);
    d->tfyje->setValue(1234.5);
    d->tnote->setText("借款给王五");
    EXPECT_TRUE(d->btnPrinClick());
    ASSERT_EQ(Report::shownLog().size(), 1);
    // This is a reference into the log, so nothing may be printed or cleared while it is in use.
    const auto& shown = Report::shownLog().first();
    EXPECT_EQ(shown.name, "fkpz");
    EXPECT_EQ(shown.variables.value("bTitle"), login().companyShortName + "付款单");
    EXPECT_EQ(shown.variables.value("fymc"), "现金(出款)");
    EXPECT_EQ(shown.variables.value("sf"), getDxMoney("1234.5"));
    // 1234.50 is spread over the digit boxes: 0 in fen, 5 in jiao, 1 in qian. The ￥ stands in the
    // box just left of the first digit, and the box beyond it stays empty.
    EXPECT_EQ(shown.variables.value("fen"), "0");
    EXPECT_EQ(shown.variables.value("jiao"), "5");
    EXPECT_EQ(shown.variables.value("qian"), "1");
    EXPECT_EQ(shown.variables.value("wan"), "￥");
    EXPECT_EQ(shown.variables.value("shiwan"), "");
    EXPECT_EQ(rowCount("jxc_xjyh"), 0);  // printing posts nothing

    EXPECT_TRUE(d->btnOKClick());
    EXPECT_FALSE(d->isVisible());
    EXPECT_DOUBLE_EQ(balance("现金"), 1000 - 1234.5);
    // The balance grid is brought up to date by the posting itself, without a new search: 1000 -
    // 1234.5 = -234.5.
    EXPECT_EQ(w->cxGrid1View->text(rowOf(w->cxGrid1View, "yh_name", "现金"), "yh_zje"), "-234.5");
    EXPECT_EQ(w->grid->rowCount(), 0);  // the journal waits for the next search
    // Emptied so that the list holds just the window opened by the next click.
    WindowRegistry::clearShownLog();
    w->btn_Qcjz->click();
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{"TF_Yhzh"});
    w->search();
    ASSERT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->text(0, "xj_dlx"), "现金银行付款");
    expectBooksAgree();
}

TEST_F(FinanceWindows, CashWindowDepositsTransfersAndFiltersTheJournalByStaff) {
    // Added before the window and its dialogs open, so that their staff boxes can offer 李四.
    execSQL("insert into jxc_user (u_sn,u_name) values ('100003','李四')");
    auto* w = test::openWindow<CashBankWindow>("TF_Xjyh");
    w->btn_Rukuan->click();
    auto* in = WindowRegistry::windowAs<DepositDialog>("TF_Xjyh_Jk");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->windowTitle(), "进款");
    in->tfyje->setValue(200);
    choose(in->comUser, "李四");
    ASSERT_TRUE(in->btnOKClick());

    w->btn_Yhzz->click();
    auto* t = WindowRegistry::windowAs<TransferDialog>("TF_Xjyh_Zz");
    ASSERT_NE(t, nullptr);
    t->tfyje->setValue(50);
    // The amount is valid, but both account boxes still stand on the same account, and that is
    // what is refused.
    EXPECT_FALSE(t->btnOKClick());
    EXPECT_EQ(messages->lastText(), "出款、入款不能为同一个账户！");
    choose(t->comYhzh1, shop.bankAccount);
    // The deposit has raised cash to 1200, so this is one cent too much, while exactly 1200 passes
    // below and leaves 0. The bank account then holds 500 + 1200 = 1700.
    t->tfyje->setValue(1200.01);
    EXPECT_FALSE(t->btnOKClick());
    EXPECT_EQ(messages->lastText(), "转出的金额不能大于出款账户中的金额！");
    t->tfyje->setValue(1200);
    t->tnote->setText("存银行");
    ASSERT_TRUE(t->btnOKClick());
    EXPECT_DOUBLE_EQ(balance("现金"), 0);
    EXPECT_DOUBLE_EQ(balance(shop.bankAccount), 1700);
    EXPECT_EQ(w->cxGrid1View->text(rowOf(w->cxGrid1View, "yh_name", shop.bankAccount), "yh_zje"), "1700");

    w->cxGrid1View->setCurrentRow(rowOf(w->cxGrid1View, "yh_name", "现金"));
    w->search();
    // The two rows are the deposit and the outgoing side of the transfer; the incoming side
    // belongs to the bank account.
    EXPECT_EQ(w->grid->rowCount(), 2);
    choose(w->comUser, "李四");
    // Choosing a staff member filters the journal at once, without a call of search(). The
    // transfer was posted under another name, so just the deposit remains.
    ASSERT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->text(0, "xj_dlx"), "现金银行收款");
    w->cxGrid1View->setCurrentRow(rowOf(w->cxGrid1View, "yh_name", shop.bankAccount));
    EXPECT_EQ(w->fymx->text(), "[" + shop.bankAccount + "]明细");
    // Changing the account updates the caption at once but empties the journal until the next
    // search, so rows of one account never stand under the name of the other.
    EXPECT_EQ(w->grid->rowCount(), 0);
    expectBooksAgree();
}

TEST_F(FinanceWindows, ExpenseDialogAddsATypeAndPostsTheEntryWhichTheWindowTotals) {
    auto* w = test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid->rowCount(), 0);
    EXPECT_EQ(w->fymx->text(), "[]明细");
    w->btn_Zjfy->click();
    auto* d = WindowRegistry::windowAs<ExpenseDialog>("TF_Fyjsr_Add");
    ASSERT_NE(d, nullptr);
    // With no types stored, the box holds just the entry that opens the type list, at index 0. It
    // is not a type, so confirming now is refused.
    EXPECT_EQ(d->comFy->itemText(0), "增加新类型");
    EXPECT_EQ(d->comFy->count(), 1);
    d->tfyje->setValue(100);
    EXPECT_FALSE(d->btnOKClick());
    EXPECT_EQ(messages->lastText(), "请选择费用类型！");
    EXPECT_EQ(rowCount("jxc_yyfy"), 0);

    // 增加新类型 opens the type list for the expense side; the added type is chosen.
    emit d->comFy->activated(0);
    auto* types = WindowRegistry::windowAs<EntryTypeWindow>("TF_Fylx");
    ASSERT_NE(types, nullptr);
    // While the type list is open nothing is chosen, so the entry 增加新类型 cannot be taken for a
    // type.
    EXPECT_EQ(d->comFy->currentIndex(), -1);
    types->tname->setText("水电费");
    types->btn_AddClick();
    // The 0 shows that the list took over the side of the dialog that opened it; nobody entered a
    // direction.
    EXPECT_EQ(value("select fy_lx||'/'||fy_fx from jxc_fylx"), "水电费/0");
    EXPECT_EQ(types->grid->rowCount(), 1);
    types->close();
    // Closing the list refills the box and selects the type just added.
    EXPECT_EQ(d->comFy->currentText(), "水电费");

    d->tnote->setText("五月");
    ASSERT_TRUE(d->btnOKClick());
    EXPECT_DOUBLE_EQ(balance("现金"), 900);
    // The posting refreshes the window behind the dialog. Its one total is also the current row,
    // which fills the caption and the list of entries below it.
    ASSERT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->text(0, "fy_lx"), "水电费");
    EXPECT_EQ(w->grid->text(0, "fyje"), "-100");
    EXPECT_EQ(w->grid->text(0, "fysc"), "费用");
    EXPECT_EQ(w->fymx->text(), "[水电费]明细");
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2View->text(0, "u_name"), "张三");

    // The stored entry's voucher: the positive amount, no account.
    w->cxGrid2View->setCurrentRow(0);
    // Prints the voucher of the current row in the lower list, so a row has to be chosen first.
    EXPECT_TRUE(w->btnChakanClick()) << messages->lastText().toStdString();
    ASSERT_FALSE(Report::shownLog().isEmpty());
    const auto& shown = Report::shownLog().last();
    EXPECT_EQ(shown.variables.value("bTitle"), login().companyShortName + "付款单");
    EXPECT_EQ(shown.variables.value("sf"), getDxMoney("100"));
    EXPECT_EQ(shown.variables.value("fkfs"), "");
    // 100 puts its 1 into the box for hundreds.
    EXPECT_EQ(shown.variables.value("bai"), "1");
    expectBooksAgree();
}

TEST_F(FinanceWindows, IncomeDialogKeepsItsOwnTypesAndTheWindowFiltersBySide) {
    addType("房租", 0);
    addType("利息", 1);
    auto* w = test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr");
    w->btn_Zjsr->click();
    auto* d = WindowRegistry::windowAs<IncomeDialog>("TF_Fyjsr_Add1");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "增加收入");
    // The two entries are 增加新类型 and 利息; the expense type 房租 is not offered here.
    ASSERT_EQ(d->comFy->count(), 2);
    EXPECT_EQ(d->comFy->currentText(), "利息");
    choose(d->comYhzh, shop.bankAccount);
    d->tfyje->setValue(30);
    ASSERT_TRUE(d->btnOKClick());
    // 500 + 30 = 530, posted to the chosen account and not to the cash account.
    EXPECT_DOUBLE_EQ(balance(shop.bankAccount), 530);
    EXPECT_EQ(value("select xj_dlx||'/'||xj_note from jxc_xjyh"), "收入收款/[名目：利息]");
    // Its re-print is a receipt.
    w->grid->setCurrentRow(rowOf(w->grid, "fy_lx", "利息"));
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_TRUE(w->btnChakanClick());
    ASSERT_FALSE(Report::shownLog().isEmpty());
    EXPECT_EQ(Report::shownLog().last().variables.value("bTitle"), login().companyShortName + "收款单");
    EXPECT_EQ(Report::shownLog().last().variables.value("fymc"), "利息");

    // Deleting a type from the list the income dialog opened leaves the dialog its income types.
    addType("佣金", 1);
    // The dialog is the same object as before, so `d` stays usable after its first posting closed
    // it.
    w->btn_Zjsr->click();
    emit d->comFy->activated(0);
    auto* types = WindowRegistry::windowAs<EntryTypeWindow>("TF_Fylx");
    ASSERT_EQ(types->grid->rowCount(), 2);
    // Row 0 is 利息, the type the posted entry uses; 佣金 is the one left over.
    types->grid->setCurrentRow(0);
    // The answer to the question has to be set before the click that asks it.
    messages->yes();
    types->btn_DeleClick();
    EXPECT_EQ(rowCount("jxc_fylx", "fy_fx=1"), 1);
    // What remains is 增加新类型 and 佣金. The box is refilled while the dialog is open, so it cannot
    // keep offering the deleted type.
    EXPECT_EQ(d->comFy->count(), 2);
    EXPECT_EQ(d->comFy->currentText(), "佣金");
    types->close();
    d->close();

    choose(w->comFy, "费用");
    w->search();
    // The one stored entry is an income, so the expense side is empty.
    EXPECT_EQ(w->grid->rowCount(), 0);
    choose(w->comFy, "全部项目");
    w->search();
    EXPECT_EQ(w->grid->rowCount(), 0);  // the entry's type is gone, so it leaves the totals
}

// 增加新类型 chosen as the user chooses it: the type list's name box has the focus, a list closed
// without adding gives the type chosen before back, and a type added there is the dialog's choice.
TEST_F(FinanceWindows, ATypeListClosedWithoutAddingKeepsTheTypeChosenBefore) {
    // Two types are needed, and the second is chosen below, so that falling back to the first one
    // would show up as a failure.
    addType("房租", 0);
    addType("水电费", 0);
    auto* w = test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr");
    w->btn_Zjfy->click();
    auto* d = WindowRegistry::windowAs<ExpenseDialog>("TF_Fyjsr_Add");
    ASSERT_NE(d, nullptr);
    test::chooseInList(d->comFy, d->comFy->findText("水电费"));
    ASSERT_EQ(d->comFy->currentText(), "水电费");
    // Fetched before the list is first opened; the check for null follows below, together with the
    // check that the list is visible.
    auto* types = WindowRegistry::windowAs<EntryTypeWindow>("TF_Fylx");

    test::chooseInList(d->comFy, 0);
    ASSERT_TRUE(types && types->isVisible());
    EXPECT_EQ(types->focusWidget(), types->tname);
    types->close();
    // The box moved to 增加新类型 when the list was opened, so the earlier choice has to be remembered
    // and set again on closing.
    EXPECT_EQ(d->comFy->currentText(), "水电费");
    EXPECT_EQ(d->chosenType(), "水电费");

    test::chooseInList(d->comFy, 0);
    // The same window object is shown a second time, so `types` is still valid.
    ASSERT_TRUE(types->isVisible());
    types->tname->setText("网费");
    types->btn_AddClick();
    types->close();
    EXPECT_EQ(d->comFy->currentText(), "网费");
    d->tfyje->setValue(80);
    ASSERT_TRUE(d->btnOKClick()) << messages->lastText().toStdString();
    EXPECT_EQ(value("select fy_lx||'/'||fy_je from jxc_yyfy"), "网费/-80");
}

TEST_F(FinanceWindows, FixedAssetWindowOpensAddsAndReducesWithItsLabels) {
    auto* w = test::openWindow<FixedAssetWindow>("TF_Gdzc");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gdzcze->text(), "固定资产总额：0元");
    // Books the opening first, since it is refused as soon as a movement exists.
    w->btn_ZcjzClick();
    auto* q = WindowRegistry::windowAs<AssetOpeningDialog>("TF_Gdzc_Qc");
    ASSERT_NE(q, nullptr);
    q->tfyje->setValue(10000);
    ASSERT_TRUE(q->btnOKClick());
    EXPECT_EQ(messages->lastText(), "保存成功！");
    EXPECT_EQ(w->qcje->text(), "期初金额：10000元");
    EXPECT_EQ(w->grid->rowCount(), 1);

    w->btn_Zczj->click();
    auto* add = WindowRegistry::windowAs<AssetIncreaseDialog>("TF_Gdzc_Zj");
    add->tfyje->setValue(2500);
    ASSERT_TRUE(add->btnOKClick());
    // The list shows each movement at once.
    ASSERT_EQ(w->grid->rowCount(), 2);
    // Rows stand in the order of posting: opening 0, increase 1, reduction 2.
    EXPECT_EQ(w->grid->text(1, "zc_je"), "2500");
    w->btn_Zcjs->click();
    auto* cut = WindowRegistry::windowAs<AssetReductionDialog>("TF_Gdzc_Js");
    EXPECT_EQ(cut->windowTitle(), "减少资产");
    cut->tfyje->setValue(500);
    ASSERT_TRUE(cut->btnOKClick());
    ASSERT_EQ(w->grid->rowCount(), 3);
    EXPECT_EQ(w->grid->text(2, "zc_je"), "-500");
    // 10000 + 2500 - 500 = 12000; the opening caption below must not move with the total.
    EXPECT_EQ(w->gdzcze->text(), "固定资产总额：12000元");
    EXPECT_EQ(w->qcje->text(), "期初金额：10000元");
    w->search();
    ASSERT_EQ(w->grid->rowCount(), 3);
    // The reduction is listed as -500, so the plain sum of the column equals the total in the
    // caption.
    EXPECT_DOUBLE_EQ(w->grid->sum("zc_je"), 12000);
    // Narrows the list to one type of movement, which leaves the single reduction.
    w->showKind("资产减少");
    ASSERT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->text(0, "zc_je"), "-500");

    // The opening row and two movements now exist, so another opening is refused with a message.
    w->btn_ZcjzClick();
    EXPECT_EQ(messages->lastText(), "固定资产已经存在资产增加或减少或期初资产，不能再期初建账！");
    expectBooksAgree();
}

// Each list and report tab prints through its own template with its heading, its period or day,
// the print time and its footer captions.
TEST_F(FinanceWindows, ListsAndReportsPrintThroughTheirTemplates) {
    // The home folder holds just the voucher template so far. Each copy is asserted, so a missing
    // template fails here by name and not later as a printout that never opened.
    for (const char* t : {"xjyhzh", "xjyhmx", "fysrtj", "fysrmx", "gdzcmx", "cwysyf", "cwysyfmx", "cwjyqk", "cwzcfz"})
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html",
                                home() + "/report/" + t + ".html"))
            << t;
    addType("房租", 0);
    // The type 房租 must exist as well, because entries without a matching type are left out of the
    // totals.
    execSQL(
        "insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_sc,fy_note) values ('2026-05-02','房租',-100,?,'费用','五月')",
        {shop.staff});
    // This journal row has no matching change of the balance, so the test cannot end with
    // expectBooksAgree.
    execSQL(
        "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc,u_name) values "
        "('2026-05-05','XS260505010001','商品销售',400,'现金','张三')");
    finance::postAssetIncrease({800, shop.staff, "电脑"}, login());
    // Takes the latest printout off the log, so a later check cannot pass on an old one. A failed
    // ASSERT leaves just this lambda, and the test goes on with the next printout.
    const auto printed = [](const QString& name, const QStringList& texts) {
        ASSERT_FALSE(Report::shownLog().isEmpty()) << name.toStdString();
        const Report::Shown shown = Report::shownLog().takeLast();
        EXPECT_EQ(shown.name, name);
        EXPECT_TRUE(shown.fitWide) << name.toStdString();
        // A caption and its figure are cells of one row.
        const QString flat = QString(shown.text).remove(QLatin1Char('\n'));
        for (const QString& t : texts)
            EXPECT_TRUE(flat.contains(t)) << name.toStdString() << ": " << t.toStdString() << "\n"
                                          << shown.text.toStdString();
    };
    // From the first of the month to the day of the fixed clock, the period the windows open with.
    const QString period = "2026-05-01 至 2026-05-20";

    auto* cash = test::openWindow<CashBankWindow>("TF_Xjyh");
    cash->printList();
    // The footer is compared with the sum of the grid, written with two decimals as the template
    // shows it.
    printed("xjyhzh", {"现金及银行存款", "打印日期：", "现金",
                       "金额合计：" + QString::number(cash->cxGrid1View->sum("yh_zje"), 'f', 2)});
    cash->printJournal();
    printed("xjyhmx", {"[现金]明细", "统计日期：" + period, "经办人：所有员工", "XS260505010001", "金额合计：400.00"});

    auto* expense = test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr");
    expense->printTotals();
    printed("fysrtj", {"费用及收入统计表", "统计日期：" + period, "打印日期：", "房租", "金额合计：-100.00"});
    expense->printEntries();
    printed("fysrmx", {"费用及收入明细表", "统计日期：" + period, "五月", "金额合计：-100.00"});

    auto* assets = test::openWindow<FixedAssetWindow>("TF_Gdzc");
    assets->printList();
    // No opening was booked, so the total of 800 comes from the increase alone.
    printed("gdzcmx", {"固定资产明细表", "统计日期：" + period, "固定资产总额：800元", "期初金额：", "电脑",
                       "金额合计：800.00", "打印时间："});

    auto* report = test::openWindow<FinancialReportWindow>("TF_Cwbb");
    // print() follows the current tab, so the tab has to be set before each call; printDocuments()
    // prints the list of documents of the first tab.
    report->cxPage->setCurrentIndex(0);
    report->print();
    printed("cwysyf", {"应收应付汇总表", "打印时间：", "合计"});
    report->printDocuments();
    printed("cwysyfmx", {"应收应付明细表", "统计时间：", "往来单位：", "应付合计：", "实付合计："});
    report->cxPage->setCurrentIndex(1);
    report->print();
    printed("cwjyqk", {"经营情况表", "统计日期：", "打印时间："});
    report->cxPage->setCurrentIndex(2);
    report->print();
    printed("cwzcfz", {"资产负债表", "资产负债日：2026-05-20", "打印时间："});
}

// Every finance list prints on an empty list, as it does on a full one: the preview opens with the
// footer's sums at 0, never "...没有赋值，不能打印。" for a column the empty list never got.
TEST_F(FinanceWindows, EmptyListsPrintTheirSumsAsZero) {
    for (const char* t : {"xjyhzh", "xjyhmx", "fysrtj", "fysrmx", "gdzcmx", "cwysyf", "cwysyfmx", "cwjyqk", "cwzcfz"})
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html",
                                home() + "/report/" + t + ".html"));
    auto* cash = test::openWindow<CashBankWindow>("TF_Xjyh");
    auto* expense = test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr");
    auto* assets = test::openWindow<FixedAssetWindow>("TF_Gdzc");
    auto* report = test::openWindow<FinancialReportWindow>("TF_Cwbb");
    ASSERT_EQ(expense->grid->rowCount(), 0);
    ASSERT_EQ(expense->cxGrid2View->rowCount(), 0);
    // Builds a closure that switches to a tab and then prints it. `report` and `index` are
    // captured by value because the closure runs later, in the loop, when the parameter is gone.
    const auto tab = [report](int index) { return [report, index] { report->cxPage->setCurrentIndex(index); report->print(); }; };
    // `zeros` holds the texts that must appear in the printout. It is empty for the last two,
    // where it is enough that the preview opens without a message.
    const struct {
        const char* layout;
        std::function<void()> print;
        QStringList zeros;
    } cases[] = {
        {"xjyhmx", [cash] { cash->printJournal(); }, {"金额合计：0.00"}},
        {"fysrtj", [expense] { expense->printTotals(); }, {"金额合计：0.00"}},
        {"fysrmx", [expense] { expense->printEntries(); }, {"金额合计：0.00"}},
        {"gdzcmx", [assets] { assets->printList(); }, {"金额合计：0.00"}},
        {"cwysyf", tab(0), {"0.00"}},
        {"cwysyfmx", [report] { report->printDocuments(); }, {"应付合计：0.00", "实付合计：0.00"}},
        {"cwjyqk", tab(1), {}},
        {"cwzcfz", tab(2), {}},
    };
    for (const auto& c : cases) {
        // Adds the name of the layout to each failure of this round.
        SCOPED_TRACE(c.layout);
        // Both logs are emptied for each case, so one printout and no message can be pinned on
        // this case alone.
        Report::shownLog().clear();
        messages->clear();
        c.print();
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
        ASSERT_EQ(Report::shownLog().size(), 1);
        EXPECT_EQ(Report::shownLog()[0].name, c.layout);
        EXPECT_EQ(Report::shownLog()[0].how, "preview");
        // The cells of a row are separated by line breaks in the text; without them a caption and
        // its figure stand side by side and can be searched as one string.
        const QString flat = QString(Report::shownLog()[0].text).remove(QLatin1Char('\n'));
        for (const QString& zero : c.zeros) EXPECT_TRUE(flat.contains(zero)) << zero.toStdString() << "\n" << flat.toStdString();
    }
}

TEST_F(FinanceWindows, FinancialReportShowsItsFourTabs) {
    // The figures below belong to one story: a sale of 600 with 400 paid leaves the customer owing
    // 200, and the cost of 400 leaves a gross profit of 200. The supplier balance is set to -150,
    // which the report shows as 150 payable.
    execSQL("update jxc_ghsxx set ghs_lwje=-150 where ghs_sn=?", {shop.supplier});
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name) values "
        "('XS260505010001',?,'100001','2026-05-05',600,400,?,'','admin')",
        {shop.customer, shop.staff});
    execSQL("update jxc_khxx set kh_lwje=200 where kh_sn=?", {shop.customer});
    execSQL(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_zje,gl_lr) values "
        "('xs','XS260505010001','2026-05-05',?,600,200)",
        {shop.goodsMemory});
    execSQL(
        "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc) values "
        "('2026-05-05','XS260505010001','商品销售',400,'现金')");
    execSQL("update jxc_yhzh set yh_zje=yh_zje+400 where yh_name='现金'");  // as the posting moves it
    // The monthly figures are keyed by year and month, and the profit statement and the profit
    // charts need them next to the sale itself.
    execSQL("insert into jxc_kcjs (js_rq,ck_sn,js_xsje,js_xscb) values ('2026-05','100001',600,400)");
    addType("房租", 0);
    execSQL("insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_sc) values ('2026-05-02','房租',-100,?,'费用')",
            {shop.staff});

    // The business analysis opens it through its opener.
    ASSERT_TRUE(open::financialReport());
    auto* w = WindowRegistry::windowAs<FinancialReportWindow>("TF_Cwbb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cxPage->currentIndex(), 0);
    const int customer = rowOf(w->cxGrid11View, "dwname", "远航网吧");
    ASSERT_GE(customer, 0);
    EXPECT_EQ(w->cxGrid11View->text(customer, "ysje"), "200");
    EXPECT_EQ(w->cxGrid11View->text(rowOf(w->cxGrid11View, "dwname", "华强电子"), "yfje"), "150");
    w->cxGrid11View->setCurrentRow(customer);
    // The caption and the documents below follow the current row of the partner list.
    EXPECT_EQ(w->ysyfmx->text(), "远航网吧");
    ASSERT_EQ(w->cxGrid12View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid12View->text(0, "zflx"), "商品销售付款");
    w->tkey->setText("hq");
    w->partnerSearch();
    EXPECT_EQ(w->cxGrid11View->rowCount(), 1);

    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(w->period2->fromText(), "2026-05-01");
    // The row is found by its number once, and the index is used again after the next search, so
    // the statement must keep its order of rows.
    const int profit = rowOf(w->cxGrid21View, "g_sn", "300");
    ASSERT_GE(profit, 0);
    EXPECT_EQ(w->cxGrid21View->text(profit, "ts_dj"), "100");  // 600 - 400 - 100
    w->cxGrid21View->setCurrentRow(rowOf(w->cxGrid21View, "g_sn", "101"));
    EXPECT_EQ(w->cxGrid22View->rowCount(), 1);
    w->period2->setRange(QDate(2025, 1, 1), QDate(2025, 1, 31));
    w->incomeStatementSearch();
    // Nothing was sold in January 2025, so the figure for the period drops to 0, while ts_zje
    // keeps 100 and so does not follow the chosen period.
    EXPECT_EQ(w->cxGrid21View->text(profit, "ts_dj"), "0");
    EXPECT_EQ(w->cxGrid21View->text(profit, "ts_zje"), "100");

    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(w->zcfzr->text(), "2026-05-20");
    EXPECT_EQ(w->cxGrid2View->text(rowOf(w->cxGrid2View, "g_sn", "103"), "ts_zje"), "1400");  // 1000 opening
    EXPECT_EQ(w->cxGrid2View->text(rowOf(w->cxGrid2View, "g_sn", "105"), "ts_zje"), "200");

    w->cxPage->setCurrentIndex(3);
    // isVisibleTo() asks whether the chart would show if `w` is shown, so it depends on the panels
    // inside the window and not on the window itself.
    EXPECT_TRUE(w->DBChart_Tjh->isVisibleTo(w));
    ASSERT_EQ(w->DBChart_Tjh->seriesCount(), 1);
    EXPECT_EQ(w->DBChart_Tjh->points(0).first().first, "销售收入");
    w->chooseChart(1);
    EXPECT_EQ(w->DBChart_Tjh->points(0).size(), 2);
    w->chooseChart(2);
    // The monthly charts use another panel with a chart of its own, so choosing one hides the
    // first chart.
    EXPECT_FALSE(w->DBChart_Tjh->isVisibleTo(w));
    EXPECT_TRUE(w->RzPanel_Tjt->isVisibleTo(w));
    EXPECT_EQ(w->DBChart1->seriesKind(0), Chart::Bar);
    // One month of figures gives one point: 600 - 400 = 200.
    ASSERT_EQ(w->DBChart1->points(0).size(), 1);
    EXPECT_DOUBLE_EQ(w->DBChart1->points(0).first().second, 200);
    // Changes the kind of the series in place, from bars to a line.
    w->rQxt->setChecked(true);
    EXPECT_EQ(w->DBChart1->seriesKind(0), Chart::Line);
    w->chooseChart(3);
    // This chart also takes off the rent: 200 - 100 = 100.
    EXPECT_DOUBLE_EQ(w->DBChart1->points(0).first().second, 100);

    // Opening again starts on the first tab.
    w->close();
    test::openWindow<FinancialReportWindow>("TF_Cwbb");
    // The window object is reused, so the tab and the search key from the last use have to be
    // reset on opening.
    EXPECT_EQ(w->cxPage->currentIndex(), 0);
    EXPECT_EQ(w->tkey->text(), "");
}

TEST_F(FinanceWindows, MainWindowEntriesOpenTheFinanceWindows) {
    registerShellWindows();
    MainWindow form;
    const QList<QPair<const char*, QString>> entries{{"img_Menu5_Center_Bottom_Menu1", "TF_Fyjsr"},
                                                     {"img_Menu5_Center_Bottom_Menu2", "TF_Xjyh"},
                                                     {"img_Menu5_Center_Bottom_Menu3", "TF_Gdzc"},
                                                     {"img_Menu5_Center_Bottom_Menu4", "TF_Cwbb"}};
    for (const auto& [entry, window] : entries) {
        // Emptied for each entry, so the comparison also fails when a click opens a second window.
        WindowRegistry::clearShownLog();
        form.clickEntry(QLatin1String(entry));
        EXPECT_EQ(WindowRegistry::shownLog(), QStringList{window}) << entry;
        if (QDialog* d = WindowRegistry::window(window)) d->close();
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
    // The style sheet belongs to the application, which outlives this test, so it is cleared for
    // the tests that run after it.
    qApp->setStyleSheet(QString());
}

// The amount has ten digits and fills the boxes from shiyi down to yuan, which leaves no free box
// in front for the ￥, hence the check that it does not appear. The note is printed trimmed.
TEST_F(FinanceWindows, AVoucherPrintsToPdfWithItsAmountInCapitalsAndBoxes) {
    Report report;
    ASSERT_TRUE(loadVoucher(report, finance::voucherData(finance::VoucherKind::Receipt, "利息", "现金", 9999999999.0,
                                                         "张三", " 年息 ", login())));
    EXPECT_EQ(report.variable("shiyi"), "9");
    EXPECT_EQ(report.variable("yuan"), "9");
    EXPECT_EQ(report.variable("pnote"), "年息");
    const QString text = report.renderedText();
    EXPECT_TRUE(text.contains("收款单"));
    EXPECT_TRUE(text.contains(getDxMoney("9999999999")));
    EXPECT_FALSE(text.contains("￥"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("voucher.pdf");
    ASSERT_TRUE(report.printToPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with these characters, so this tells a real document from an empty or
    // partly written file.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(FinanceWindows, ScreenshotsOfTheCashWindowAndTheFinancialReport) {
    execSQL(
        "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,xj_kmmc,xj_note) values "
        "('2026-05-05','XS260505010001','商品销售',400,'张三','远航网吧','现金','')");
    auto* cash = test::openWindow<CashBankWindow>("TF_Xjyh");
    test::saveScreenshotsLightAndDark(cash, "finance_cash");
    cash->btn_Yhzz->click();
    test::saveScreenshotsLightAndDark(WindowRegistry::windowAs<TransferDialog>("TF_Xjyh_Zz"), "finance_transfer");
    test::saveScreenshotsLightAndDark(test::openWindow<ExpenseIncomeWindow>("TF_Fyjsr"), "finance_expenses");
    auto* expenses = WindowRegistry::windowAs<ExpenseIncomeWindow>("TF_Fyjsr");
    expenses->btn_Zjfy->click();
    test::saveScreenshotsLightAndDark(WindowRegistry::windowAs<ExpenseDialog>("TF_Fyjsr_Add"), "finance_expense");
    cash->btn_Chuk->click();
    test::saveScreenshotsLightAndDark(WindowRegistry::windowAs<WithdrawalDialog>("TF_Xjyh_Ck"), "finance_withdrawal");
    // The expense dialog is still registered from its own picture above, so its type list can be
    // opened from here.
    emit WindowRegistry::windowAs<ExpenseDialog>("TF_Fyjsr_Add")->comFy->activated(0);
    test::saveScreenshotsLightAndDark(WindowRegistry::windowAs<EntryTypeWindow>("TF_Fylx"), "finance_types");
    test::saveScreenshotsLightAndDark(test::openWindow<FixedAssetWindow>("TF_Gdzc"), "finance_assets");
    WindowRegistry::windowAs<FixedAssetWindow>("TF_Gdzc")->btn_Zczj->click();
    test::saveScreenshotsLightAndDark(WindowRegistry::windowAs<AssetIncreaseDialog>("TF_Gdzc_Zj"),
                                      "finance_asset_increase");
    // Figures for the statements and charts.
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name) values "
        "('XS260505010001',?,'100001','2026-05-05',600,400,?,'admin')",
        {shop.customer, shop.staff});
    execSQL(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_zje,gl_lr) values "
        "('xs','XS260505010001','2026-05-05',?,600,200)",
        {shop.goodsMemory});
    addType("房租", 0);
    addType("水电费", 0);
    addType("利息", 1);
    // Rent in three months and two further entries in May, with expenses negative as a posting
    // would store them.
    for (const auto& [day, type, amount, side] :
         QList<std::tuple<QString, QString, double, QString>>{{"2026-03-02", "房租", -300, "费用"},
                                                              {"2026-04-02", "房租", -300, "费用"},
                                                              {"2026-05-02", "房租", -300, "费用"},
                                                              {"2026-05-08", "水电费", -120, "费用"},
                                                              {"2026-05-09", "利息", 15, "收入"}})
        execSQL("insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_sc) values (?,?,?,?,?)",
                {day, type, amount, shop.staff, side});
    // Sales less cost gives 200, 400 and 200 for the three months, and these are the three points
    // counted at the end.
    execSQL(
        "insert into jxc_kcjs (js_rq,ck_sn,js_xsje,js_xscb) values ('2026-03','100001',900,700),"
        "('2026-04','100001',1200,800),('2026-05','100001',600,400)");
    auto* report = test::openWindow<FinancialReportWindow>("TF_Cwbb");
    // Each tab is pictured in turn. The loop ends on tab 3, which holds the charts, so chooseChart
    // below changes what is visible.
    for (int tab = 0; tab < 4; ++tab) {
        report->cxPage->setCurrentIndex(tab);
        test::saveScreenshotsLightAndDark(report, QString("finance_report_%1").arg(tab));
    }
    EXPECT_EQ(report->cxPage->currentIndex(), 3);
    report->chooseChart(1);
    test::saveScreenshotsLightAndDark(report, "finance_report_expenditure_pie");
    report->chooseChart(2);
    test::saveScreenshotsLightAndDark(report, "finance_report_monthly_profit");
    EXPECT_EQ(report->DBChart1->points(0).size(), 3);
}

}  // namespace
