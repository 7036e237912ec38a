// The salesperson desk and the reminder centre, driven offscreen.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "engine/masterdata/DeskService.h"
#include "engine/masterdata/ShopService.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ReminderWindow.h"
#include "masterdata/SalespersonWindow.h"
#include "shell/MainMenu.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <sqlite3.h>

namespace jxc::test {
namespace {

// How many times the main connection starts a statement whose text holds `part` while `work` runs.
int runsOf(const QString& part, const std::function<void()>& work) {
    // The needle is kept as UTF-8 because SQLite hands the callback its statement text as UTF-8
    // bytes. The callback writes to this stack object through a raw pointer, so the trace must be
    // removed before the function returns.
    struct Count {
        QByteArray part;
        int runs = 0;
    } count{part.toUtf8()};
    sqlite3* db = sqliteHandleOf(Db::database());
    // The STMT event fires when a prepared statement starts to run, not for each row it returns.
    // The text is the SQL as written, with its ? marks still in place, so `part` can't match a
    // bound value.
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* c, void*, void* text) -> int {
            auto* counted = static_cast<Count*>(c);
            if (QByteArray(static_cast<const char*>(text)).contains(counted->part)) ++counted->runs;
            return 0;
        },
        &count);
    // The trace sees this one connection only, so the setting is switched off while `work` runs.
    // The call returns the earlier setting, which is put back afterwards for the tests that
    // follow.
    const bool aside = Db::allowStatementsAside(false);
    work();
    Db::allowStatementsAside(aside);
    // An empty mask and a null callback switch the trace off; left on, it would keep writing to
    // `count` after its lifetime.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return count.runs;
}

// sendEvent delivers straight to the widget and returns when the handlers are done, so the result
// can be checked on the next line and no keyboard focus is needed. The event may live on the stack
// for the same reason.
void press(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class DeskWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The clock is fixed before a test opens any window, so dates the windows fill in
        // themselves are known: the journal dialog starts on 2026-05-20 and the reminder period on
        // 2026-05-01.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        registerMasterDataWindows();
        shop = buildSampleShop();
    }
    // Looks up a window by its registry name without asking for it to be opened. The tests call it
    // after the click that should have opened the window, and check the pointer before using it.
    template <class T>
    T* window(const QString& name) {
        return WindowRegistry::windowAs<T>(name);
    }
    SampleShop shop;
};

TEST_F(DeskWindowTest, DeskListsThePersonsDocumentsWithLinesAndSignedTotals) {
    const QString s = shop.staff;
    execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_yfje,j_sfje,u_sn) values ('CJ1',?,?,1000,600,?)"),
            {shop.supplier, shop.mainWarehouse, s});
    execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_zje) values ('CJ1',?,5,200,1000)"),
            {shop.goodsMemory});
    execSQL(
        QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_yfje,th_sfje,u_sn) values ('CT1',?,?,-200,-200,?)"),
        {shop.supplier, shop.mainWarehouse, s});
    // The sign of gf_fkje picks the side: GF1 with -300 is 300 more owed to the supplier, GF2 with
    // 150 is 150 paid.
    execSQL(QStringLiteral(
                "insert into jxc_ghsfk (gf_sn,gf_fkje,gf_je,gf_fkfs,ghs_sn,u_sn) values ('GF1',-300,0,'期初应付',?,?),"
                "('GF2',150,150,'现金',?,?)"),
            {shop.supplier, s, shop.supplier, s});
    execSQL(
        QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_yfje,ls_sfje,u_sn) values ('XS1',?,?,500,500,?)"),
        {shop.customer, shop.mainWarehouse, s});
    execSQL(
        QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_yfje,th_sfje,u_sn) values ('XT1',?,?,-50,-50,?)"),
        {shop.customer, shop.mainWarehouse, s});
    // Another person's sale is not listed.
    StaffFields other;
    other.name = QStringLiteral("李四");
    const QString li = addStaff(other);
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_yfje,ls_sfje,u_sn) values ('XS2',?,?,70,0,?)"),
            {shop.customer, shop.mainWarehouse, li});

    SalespersonWindow* desk = nullptr;
    // The person's documents are read once for the list and its totals.
    EXPECT_EQ(runsOf(QStringLiteral("order by djh) union all"),
                     [&] { desk = openWindow<SalespersonWindow>(QStringLiteral("TF_Ywygl")); }),
              1);
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->windowTitle(), QStringLiteral("业务员管理"));
    EXPECT_EQ(desk->staffSn(), s);
    EXPECT_EQ(desk->u_name->text(), QStringLiteral("张三"));
    QStringList docs;
    // Number and kind are joined into one string per row, so a single comparison checks the order
    // of the rows as well as their content: first by kind, then by number.
    for (int r = 0; r < desk->grid->rowCount(); ++r)
        docs << desk->grid->text(r, QStringLiteral("djh")) + ":" + desk->grid->text(r, QStringLiteral("zflx"));
    EXPECT_EQ(docs, (QStringList{"CJ1:采购进货", "CT1:采购退货", "GF1:期初应付", "GF2:现金", "XS1:商品销售",
                                 "XT1:销售退货"}));
    // No row has been selected yet, so this also checks that the window starts with the lines of
    // the first document, CJ1.
    EXPECT_EQ(desk->lineGrid->rowCount(), 1);
    EXPECT_EQ(desk->lineGrid->text(0, QStringLiteral("g_name")), QStringLiteral("金士顿内存"));
    // Each document once; returns keep their sign; an opening voucher adds to the due side.
    EXPECT_EQ(desk->cgje->text(), QStringLiteral("1100"));
    // The amounts paid add up to 600 - 200 + 150 = 550, and 1100 - 550 leaves 550 as well.
    EXPECT_EQ(desk->wfyf->text(), QStringLiteral("550"));
    // The sale of 500 less the return of 50 makes 450, on the due side and on the paid side alike.
    EXPECT_EQ(desk->xsje->text(), QStringLiteral("450"));
    EXPECT_EQ(desk->khyf->text(), QStringLiteral("450"));
    saveScreenshot(desk, "ywygl");

    // A voucher has no lines.
    desk->grid->setCurrentRow(3);
    EXPECT_EQ(desk->lineGrid->rowCount(), 0);

    // The chooser: typing filters it, Esc hides only it, F5 chooses.
    desk->tkey->setText(QStringLiteral("李"));
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand to start the filter.
    emit desk->tkey->textEdited(QStringLiteral("李"));
    EXPECT_TRUE(desk->RzPanel_Ywy->isVisibleTo(desk));
    ASSERT_EQ(desk->userGrid->rowCount(), 1);
    // The first Esc may close only the chooser; the checks below want the panel hidden and the
    // desk still open.
    press(desk, Qt::Key_Escape);
    EXPECT_FALSE(desk->RzPanel_Ywy->isVisibleTo(desk));
    EXPECT_TRUE(desk->isVisible());
    desk->btnSearch->click();
    desk->userGrid->setCurrentRow(0);
    press(desk, Qt::Key_F5);
    EXPECT_EQ(desk->staffSn(), li);
    // Only XS2 belongs to this person. Its 70 due and 0 paid must replace the former person's
    // figures, not add to them.
    EXPECT_EQ(desk->grid->rowCount(), 1);
    EXPECT_EQ(desk->xsje->text(), QStringLiteral("70"));
    EXPECT_EQ(desk->khyf->text(), QStringLiteral("0"));
}

// The list as it was read before each kind came in its number index's order: the whole list sorted.
Rows deskDocumentsSortedWhole(const QString& staffSn) {
    // The arg calls must stay in this order, since each fills the lowest place markers still left:
    // four texts take %1 to %4, dsort takes %5, the last three %6 to %8. The kind is Chinese and
    // goes through fromUtf8; QLatin1String would garble it.
    const auto doc = [](int dsort, const char* table, const char* number, const char* due, const char* paid,
                        const char* kind, const char* partner, const char* key) {
        return QStringLiteral(
                   "select a.%1 as djh,a.%2 as yfje,a.%3 as sfje,'%4' as zflx,c.u_name,d.ck_name,a.u_sn,"
                   "%5 as dsort from %6 a join %7 b on a.%8=b.%8 join jxc_user c on a.u_sn=c.u_sn "
                   "join jxc_ckxx d on a.ck_sn=d.ck_sn where a.u_sn=?")
            .arg(QLatin1String(number), QLatin1String(due), QLatin1String(paid), QString::fromUtf8(kind))
            .arg(dsort)
            .arg(QLatin1String(table), QLatin1String(partner), QLatin1String(key));
    };
    // Splits one signed amount into two columns: -300 gives 300 due and 0 paid, 150 gives 0 due
    // and 150 paid, and 0 gives 0 in both. The kind shown is the voucher's own method text. A
    // voucher joins no warehouse, so an empty ck_name holds that column's place.
    const auto voucher = [](int dsort, const char* table, const char* number, const char* amount, const char* method,
                            const char* partner, const char* key) {
        return QStringLiteral(
                   "select a.%1 as djh,case when a.%2<0 then -a.%2 else 0 end as yfje,"
                   "case when a.%2>0 then a.%2 else 0 end as sfje,a.%3 as zflx,c.u_name,'' as ck_name,"
                   "a.u_sn,%4 as dsort from %5 a join %6 b on a.%7=b.%7 join jxc_user c on a.u_sn=c.u_sn "
                   "where a.u_sn=?")
            .arg(QLatin1String(number), QLatin1String(amount), QLatin1String(method))
            .arg(dsort)
            .arg(QLatin1String(table), QLatin1String(partner), QLatin1String(key));
    };
    // The leading number becomes dsort and fixes the order of the kinds: the purchase side comes
    // first, then the sales side, with the vouchers last on each.
    const QStringList parts{
        doc(1, "jxc_jhd", "j_sn", "j_yfje", "j_sfje", "采购进货", "jxc_ghsxx", "ghs_sn"),
        doc(2, "jxc_thd", "gl_djh", "th_yfje", "th_sfje", "采购退货", "jxc_ghsxx", "ghs_sn"),
        voucher(3, "jxc_ghsfk", "gf_sn", "gf_fkje", "gf_fkfs", "jxc_ghsxx", "ghs_sn"),
        doc(4, "jxc_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", "商品销售", "jxc_khxx", "kh_sn"),
        doc(5, "jxc_xsthd", "gl_djh", "th_yfje", "th_sfje", "销售退货", "jxc_khxx", "kh_sn"),
        voucher(6, "jxc_khfk", "kf_sn", "kf_fkje", "kf_fkfs", "jxc_khxx", "kh_sn"),
    };
    QVariantList params;
    // Each part has its own ? for the person, so the same number is bound once per part, six times
    // in all.
    for (int i = 0; i < parts.size(); ++i) params << staffSn;
    return openSelect(QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
                          QStringLiteral(") t order by dsort,djh"),
                      params);
}

// Turns every row into one line of name=value pairs, so two results are equal only if column
// names, column order, values and row order all agree. A failed comparison then prints readable
// rows.
QStringList rowTexts(const Rows& r) {
    QStringList out;
    for (int i = 0; i < r.count(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.columns().size(); ++c) cells << r.columns().at(c) + "=" + r.text(i, c);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

TEST_F(DeskWindowTest, DeskDocumentsComeInTheOrderTheWholeSortGave) {
    // Three people, both warehouses, numbers written out of their order (XS10 before XS2 in text),
    // returns, vouchers of both sides, and documents deleted after.
    StaffFields other;
    other.name = QStringLiteral("李四");
    const QString li = addStaff(other);
    other.name = QStringLiteral("王五");
    const QString wang = addStaff(other);
    const QStringList people{shop.staff, li, wang};
    const QStringList warehouses{shop.mainWarehouse, shop.partsWarehouse};
    // i % 3 picks the person and i % 2 the warehouse. The first person gets 9, 30, 3, 21 and 12,
    // the second 10, 1 and 7, the third 2, 20, 5 and 11, and each number makes one document of all
    // six kinds.
    for (int i : {9, 2, 10, 1, 30, 20, 3, 21, 5, 12, 7, 11}) {
        const QString p = people.at(i % 3);
        const QString w = warehouses.at(i % 2);
        const QString n = QString::number(i);
        execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_yfje,j_sfje,u_sn) values (?,?,?,?,?,?)"),
                {"CJ" + n, shop.supplier, w, 100 * i, 50 * i, p});
        execSQL(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_yfje,th_sfje,u_sn) values (?,?,?,?,?,?)"),
                {"CT" + n, shop.supplier, w, -10 * i, -10 * i, p});
        // Odd numbers make an opening voucher and even ones a payment: 9 gives -27, which is 27
        // due, and 2 gives 6 paid.
        execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,gf_fkje,gf_je,gf_fkfs,ghs_sn,u_sn) values (?,?,0,?,?,?)"),
                {"GF" + n, i % 2 ? -3 * i : 3 * i, i % 2 ? QStringLiteral("期初应付") : QStringLiteral("现金"),
                 shop.supplier, p});
        // Paid is one less than due, 180 against 179 for number 9, so a query that mixed up the
        // two columns would be noticed.
        execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_yfje,ls_sfje,u_sn) values (?,?,?,?,?,?)"),
                {"XS" + n, shop.customer, w, 20 * i, 20 * i - 1, p});
        execSQL(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_yfje,th_sfje,u_sn) values (?,?,?,?,?,?)"),
                {"XT" + n, shop.customer, w, -5 * i, -5 * i, p});
        execSQL(QStringLiteral("insert into jxc_khfk (kf_sn,kf_fkje,kf_fkfs,kh_sn,u_sn) values (?,?,'现金',?,?)"),
                {"KF" + n, 7 * i, shop.customer, p});
    }
    // Removes two sales, a purchase return and a customer voucher before either query runs. That
    // leaves the first person 30 - 2 = 28 documents, the second 18 - 2 = 16 and the third 24.
    for (const char* deleted : {"delete from jxc_lsxsd where gl_djh in ('XS10','XS3')",
                                "delete from jxc_thd where gl_djh='CT21'", "delete from jxc_khfk where kf_sn='KF1'"})
        execSQL(QString::fromLatin1(deleted));
    for (const QString& p : people) {
        const QStringList was = rowTexts(deskDocumentsSortedWhole(p));
        // Guards the comparison below, which two empty lists would also pass. The smallest list
        // here has 16 rows.
        EXPECT_GT(was.size(), 10) << p.toStdString();
        EXPECT_EQ(rowTexts(deskDocuments(p)), was) << p.toStdString();
    }
    EXPECT_TRUE(deskDocuments(QStringLiteral("nobody")).isEmpty());
}

// With no documents inserted there is nothing to add up, yet all four labels must read 0 and not
// stay blank.
TEST_F(DeskWindowTest, APersonWithoutDocumentsShowsZeroTotals) {
    auto* desk = openWindow<SalespersonWindow>(QStringLiteral("TF_Ywygl"));
    EXPECT_EQ(desk->grid->rowCount(), 0);
    EXPECT_EQ(desk->lineGrid->rowCount(), 0);
    for (QLabel* l : {desk->cgje, desk->wfyf, desk->xsje, desk->khyf}) EXPECT_EQ(l->text(), QStringLiteral("0"));
}

TEST_F(DeskWindowTest, MemoAndJournalOfThePersonShown) {
    auto* desk = openWindow<SalespersonWindow>(QStringLiteral("TF_Ywygl"));
    desk->cxPage->setCurrentIndex(1);
    // The outer spaces are expected to be trimmed, while the quote and the two dashes must reach
    // the table unchanged; pasted into the SQL text they would end the string and start a comment.
    desk->tnote->setPlainText(QStringLiteral(" 负责华南 'x'-- "));
    desk->btnSave->click();
    EXPECT_EQ(getFieldValue(QStringLiteral("select u_note from jxc_user where u_sn=?"), {shop.staff}),
              QStringLiteral("负责华南 'x'--"));

    // The click returns while the dialog is still open, which lets the test go on and fill it in.
    desk->btnAdd->click();
    auto* add = window<JournalDialog>(QStringLiteral("TF_Ywyrz_Add"));
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_EQ(add->tdate->date(), QDate(2026, 5, 20));
    // The note is still empty, so OK must refuse with a message. The same dialog is then filled in
    // and accepted.
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("日志内容必须填写！"));
    add->tnote->setPlainText(QStringLiteral("拜访客户"));
    saveScreenshot(add, "ywyrz_add");
    add->btnOKClick();
    ASSERT_EQ(desk->journalGrid->rowCount(), 1);
    // In SQL, joining with || gives null as soon as one part is null, so this one comparison also
    // proves that date, note and person were all stored.
    EXPECT_EQ(getFieldValue(QStringLiteral("select rz_rq||'|'||rz_note||'|'||u_sn from jxc_ywyrz")),
              QStringLiteral("2026-05-20|拜访客户|") + shop.staff);
    saveScreenshot(desk, "ywygl_journal");

    desk->journalGrid->setCurrentRow(0);
    desk->btnModi->click();
    auto* modi = window<JournalDialog>(QStringLiteral("TF_Ywyrz_Modi"));
    ASSERT_TRUE(modi && modi->isVisible());
    EXPECT_EQ(modi->tnote->toPlainText(), QStringLiteral("拜访客户"));
    // An earlier date than the fixed today, so the grid shows 2026-05-18 only if the change was
    // saved and the list read again.
    modi->tdate->setDate(QDate(2026, 5, 18));
    modi->btnOKClick();
    EXPECT_EQ(desk->journalGrid->text(0, QStringLiteral("rz_rq")), QStringLiteral("2026-05-18"));

    desk->journalGrid->setCurrentRow(0);
    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    messages->yes();
    desk->btnDele->click();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除该日志信息吗！"));
    EXPECT_EQ(desk->journalGrid->rowCount(), 0);
    // Checks the table itself, as an empty grid alone would not prove that the row was deleted.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ywyrz")), 0);
}

TEST_F(DeskWindowTest, ReminderCentreListsOnlyUnpaidSalesInTheRange) {
    // Only XS1 meets every condition. XS2 is paid in full, 300 of 300; XS3 is unpaid but has an
    // empty ls_ckrq; XS4 is unpaid too, but both its dates lie in April, before the period that
    // starts on 2026-05-01.
    execSQL(
        QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,ls_ckrq) values "
                       "('XS1',?,?,'2026-05-02',500,200,20,?,'2026-05-10'),"
                       "('XS2',?,?,'2026-05-03',300,300,0,?,'2026-05-11'),"
                       "('XS3',?,?,'2026-05-04',100,0,0,?,''),"
                       "('XS4',?,?,'2026-04-04',100,0,0,?,'2026-04-30')"),
        {shop.customer, shop.mainWarehouse, shop.staff, shop.customer, shop.mainWarehouse, shop.staff, shop.customer,
         shop.mainWarehouse, shop.staff, shop.customer, shop.mainWarehouse, shop.staff});
    auto* centre = openWindow<ReminderWindow>(QStringLiteral("TF_Sjtxgl"));
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->windowTitle(), QStringLiteral("事件提醒管理"));
    EXPECT_EQ(centre->period->from(), QDate(2026, 5, 1));
    ASSERT_EQ(centre->grid->rowCount(), 1);
    EXPECT_EQ(centre->grid->text(0, QStringLiteral("gl_djh")), QStringLiteral("XS1"));
    // The amount shown is ls_yfje plus ls_yhje, 500 + 20 = 520. What is still open is 520 - 20 -
    // 200 = 300.
    EXPECT_EQ(centre->grid->value(0, QStringLiteral("yfje")).toDouble(), 520);
    EXPECT_EQ(centre->grid->value(0, QStringLiteral("wfje")).toDouble(), 300);
    saveScreenshot(centre, "sjtxgl");

    // The customer chooser and hostile text in its box.
    centre->btnGhsSele->click();
    EXPECT_TRUE(centre->RzPanel_Kh->isVisibleTo(centre));
    // Choosing all customers puts a caption into the name box, which must not be taken as a name
    // to search for: XS1 has to stay listed.
    centre->chkKhAll->click();
    EXPECT_EQ(centre->tKhName->text(), QStringLiteral("全部客户"));
    EXPECT_EQ(centre->grid->rowCount(), 1);
    // Used as part of the SQL, the quote would close the string and the rest would change the
    // condition. Treated as a plain name it matches no customer, so the list is empty.
    centre->tKhName->setText(QStringLiteral("%' or 1=1 --"));
    centre->search();
    EXPECT_EQ(centre->grid->rowCount(), 0);
    centre->tKhName->setText(QStringLiteral("远航"));
    centre->search();
    ASSERT_EQ(centre->grid->rowCount(), 1);

    // A new reminder date for the sale.
    centre->grid->setCurrentRow(0);
    centre->btn_Modi->click();
    auto* modi1 = window<DocumentReminderDialog>(QStringLiteral("TF_Sjtxgl_Modi1"));
    ASSERT_TRUE(modi1 && modi1->isVisible());
    EXPECT_EQ(modi1->oldDate->text(), QStringLiteral("2026-05-10"));
    EXPECT_EQ(modi1->wfje->text(), QStringLiteral("300.00"));
    saveScreenshot(modi1, "sjtxgl_modi1");
    // The new date goes into ls_ckrq of the sale itself, which the query below reads back.
    modi1->tdate->setDate(QDate(2026, 5, 15));
    modi1->btnOKClick();
    EXPECT_EQ(getFieldValue(QStringLiteral("select ls_ckrq from jxc_lsxsd where gl_djh='XS1'")),
              QStringLiteral("2026-05-15"));

    // The tick is stored when the centre closes.
    centre->chkTc->setChecked(false);
    // Closing the window is what writes the tick, so t_sjtx can be checked only after this call.
    // The pointer is used again further down, so the window object has to outlive close().
    centre->close();
    EXPECT_EQ(getFieldValue(QStringLiteral("select t_sjtx from jxc_txdisp")), QStringLiteral("0"));
    WindowRegistry::showModal(QStringLiteral("TF_Sjtxgl"));
    EXPECT_FALSE(centre->chkTc->isChecked());
}

TEST_F(DeskWindowTest, GoodsRemindersOfEachKind) {
    auto* centre = openWindow<ReminderWindow>(QStringLiteral("TF_Sjtxgl"));
    centre->cxPage->setCurrentIndex(1);
    centre->btn_Add->click();
    auto* add = window<ReminderEditor>(QStringLiteral("TF_Sjtxgl_Add"));
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_EQ(add->comAdmin->currentText(), QStringLiteral("全体人员"));
    // A typed name chooses no goods.
    add->tname->setText(QStringLiteral("内存"));
    emit add->tname->textEdited(QStringLiteral("内存"));
    add->tnote->setPlainText(QStringLiteral("检查保修"));
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("提醒商品必须填写！"));
    ASSERT_EQ(add->goodsGrid->rowCount(), 1);
    add->goodsGrid->setCurrentRow(0);
    add->btnSele->click();
    EXPECT_EQ(add->tname->text(), QStringLiteral("金士顿内存"));
    // Index 2 is the weekly kind; choosing it must swap the date panel for the row of weekdays.
    add->comTxfs->setCurrentIndex(2);
    EXPECT_TRUE(add->panelWeek->isVisibleTo(add));
    EXPECT_FALSE(add->panelDate->isVisibleTo(add));
    // The boxes count from 0 and the days from 1, so boxes 0, 2 and 4 are stored and shown as days
    // 1, 3 and 5.
    add->chk[0]->setChecked(true);
    add->chk[2]->setChecked(true);
    add->chk[4]->setChecked(true);
    saveScreenshot(add, "sjtxgl_add");
    add->btnOKClick();
    ASSERT_EQ(centre->reminderGrid->rowCount(), 1);
    EXPECT_EQ(centre->reminderGrid->text(0, QStringLiteral("tx_sj")), QStringLiteral("每周1,3,5"));
    EXPECT_EQ(centre->reminderGrid->text(0, QStringLiteral("txdx")), QStringLiteral("全体人员"));
    // tx_fs holds the position in the list plus one: index 2 is stored as 3. The date 2026-05-20
    // comes from the fixed clock.
    EXPECT_EQ(getFieldValue(QStringLiteral("select tx_fs||'|'||tx_tjsj||'|'||tx_lb||'|'||g_sn from jxc_tx")),
              QStringLiteral("3|2026-05-20|0|") + shop.goodsMemory);

    // Monthly on day 05, shown again by the modify dialog; then daily.
    centre->reminderGrid->setCurrentRow(0);
    centre->btnModi2->click();
    auto* modi = window<ReminderEditor>(QStringLiteral("TF_Sjtxgl_Modi"));
    ASSERT_TRUE(modi && modi->isVisible());
    // Day 3 was stored and day 2 was not, so boxes 2 and 1 show whether the saved days are read
    // back into the right places.
    EXPECT_TRUE(modi->chk[2]->isChecked());
    EXPECT_FALSE(modi->chk[1]->isChecked());
    modi->comTxfs->setCurrentIndex(3);
    // The days of the month start with 01 at index 0, so index 4 is day 05.
    modi->comYue->setCurrentIndex(4);
    modi->btnOKClick();
    EXPECT_EQ(centre->reminderGrid->text(0, QStringLiteral("tx_sj")), QStringLiteral("每月05日"));
    // The row is not selected again, so this relies on the grid keeping its current row after the
    // save. The same dialog object is reused and must be filled anew from the stored reminder.
    centre->btnModi2->click();
    EXPECT_EQ(modi->comYue->currentText(), QStringLiteral("05"));
    EXPECT_TRUE(modi->panelDay->isVisibleTo(modi));
    modi->comTxfs->setCurrentIndex(1);
    modi->btnOKClick();
    EXPECT_EQ(centre->reminderGrid->text(0, QStringLiteral("tx_sj")), QStringLiteral("程序启动时"));
    // A weekly reminder without any day has no time to show, so the text is empty and not a bare
    // prefix.
    EXPECT_EQ(reminderTimeText(ReminderKind::Weekly, {}, {}, 1), QString());

    centre->tname2->setText(QStringLiteral("保修"));
    centre->search();
    EXPECT_EQ(centre->reminderGrid->rowCount(), 1);
    // As a LIKE pattern, _% would match any text of at least one character and list the reminder.
    // No row means that both signs were searched for literally.
    centre->tname2->setText(QStringLiteral("_%"));
    centre->search();
    EXPECT_EQ(centre->reminderGrid->rowCount(), 0);

    // The last search left the grid empty, so the filter is cleared to bring back the row that is
    // to be deleted.
    centre->tname2->clear();
    centre->search();
    centre->reminderGrid->setCurrentRow(0);
    messages->yes();
    centre->btn_Dele->click();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除该提醒信息吗！"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_tx")), 0);
}

TEST_F(DeskWindowTest, StockAlarmListsOnlyGoodsBelowTheirMinimum) {
    // With a minimum of 10, a stock of 4 is an alarm and 40 is not. g_kc is set to the same
    // figures as the warehouse rows inserted below, so the goods record and the warehouse stock
    // agree.
    execSQL(QStringLiteral("update jxc_goods set g_zdkc=10,g_kc=4 where g_sn=?"), {shop.goodsMemory});
    execSQL(QStringLiteral("update jxc_goods set g_zdkc=10,g_kc=40 where g_sn=?"), {shop.goodsMouse});
    execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?,?,4),(?,?,40),(?,?,0)"),
            {shop.goodsMemory, shop.mainWarehouse, shop.goodsMouse, shop.mainWarehouse, shop.goodsCase,
             shop.partsWarehouse});
    auto* centre = openWindow<ReminderWindow>(QStringLiteral("TF_Sjtxgl"));
    centre->cxPage->setCurrentIndex(2);
    EXPECT_EQ(centre->comCk->itemText(0), QStringLiteral("所有仓库"));
    ASSERT_EQ(centre->alarmGrid->rowCount(), 1);
    EXPECT_EQ(centre->alarmGrid->text(0, QStringLiteral("g_sn")), shop.goodsMemory);
    // The warehouse is found by the number stored with the entry, not by its position, since index
    // 0 is the entry for all warehouses.
    centre->comCk->setCurrentIndex(centre->comCk->findData(shop.mainWarehouse));
    ASSERT_EQ(centre->alarmGrid->rowCount(), 1);
    EXPECT_EQ(centre->alarmGrid->text(0, QStringLiteral("kc")), QStringLiteral("4"));
    saveScreenshot(centre, "sjtxgl_alarm");
    // A goods without a minimum is no alarm even with nothing in stock.
    centre->comCk->setCurrentIndex(centre->comCk->findData(shop.partsWarehouse));
    EXPECT_EQ(centre->alarmGrid->rowCount(), 0);
}

// Guards the link between menu and registry, which is made by class name at run time, so the
// compiler would not notice a wrong or unregistered name.
TEST_F(DeskWindowTest, MainWindowEntriesOfTheMasterDataOpenRegisteredWindows) {
    const QStringList ours{"客户设置", "供货商设置", "仓库设置", "员工信息", "员工设置", "业务员管理", "事件提醒管理"};
    int seen = 0;
    for (const MenuEntry& e : mainMenuEntries()) {
        if (!ours.contains(QString::fromUtf8(e.caption))) continue;
        ++seen;
        // The entry is resolved first, and the class name checked is that of the result. It must
        // not be null before it is turned into a string, hence the ASSERT.
        const MenuEntry& r = resolveMenuEntry(e);
        ASSERT_TRUE(r.className) << e.control;
        EXPECT_TRUE(WindowRegistry::isRegistered(QLatin1String(r.className))) << e.control;
    }
    // The loop passes silently if no caption matches, so the matches are counted. More than one
    // per caption is accepted, as the menu may list a window in several places.
    EXPECT_GE(seen, ours.size());
}

}  // namespace
}  // namespace jxc::test
