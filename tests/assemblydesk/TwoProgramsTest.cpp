// The desk, the back office and the till selling on one database at once, as three real processes:
// this test program starts itself three times with the hidden case below, as the desk (sheets
// submitted, and held then submitted by 装机提交), as the back office's sales window (a draft per
// sale) and as the till.

#include "assemblydesk/DeskKit.h"
#include "assemblydesk/HeldSheetQuery.h"
#include "assemblydesk/TemplateWindows.h"
#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/pos/TillSale.h"
#include "engine/sales/SalePosting.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QThread>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
constexpr int kSalesEach = 12;

class DeskAndBackOffice : public test::DbTest {};

void sellAtTheDesk() {
    for (int i = 0; i < kSalesEach; ++i) {
        DocumentDraft draft =
            desk::startSheet(Clock::today(), login().operatorName, "MBTEST", desk::TemplateValues::Kept);
        QThread::msleep(2);
        desk::SheetHeader h;
        h.customerSn = "100002";
        h.customerName = "远航网吧";
        h.warehouseSn = "100001";
        h.staffSn = "100002";
        h.date = "2026-05-20";
        h.account = "现金";
        h.settled = 18;  // due 20: 2 off
        const bool hold = i % 3 == 0;
        const desk::SheetResult r =
            desk::finishSheet(draft, h, hold ? desk::SheetEnd::Hold : desk::SheetEnd::Submit, true, login());
        if (hold) desk::postHeldSheet(r.number, login());
    }
}

void sellAtTheBackOffice() {
    const DocKind& kind = *docKindByPrefix("XS");
    DraftLine line;
    line.goodsSn = "G1";
    line.price = 10;
    line.quantity = 2;
    for (int i = 0; i < kSalesEach; ++i) {
        DocumentDraft draft = DocumentDraft::create(kind, Clock::today(), login().operatorName);
        QThread::msleep(2);
        draft.add(line);
        SaleHeader s;
        s.customerSn = "100002";
        s.warehouseSn = "100001";
        s.staffSn = "100002";
        s.date = "2026-05-20";
        s.received = 20;
        s.account = "现金";
        postSale(draft, s, login());
    }
}

void sellAtTheTill() {
    for (int i = 0; i < kSalesEach; ++i) {
        DocumentDraft sale = till::startSale(login().operatorName, Clock::today());
        QThread::msleep(2);
        till::addGoods(sale, "G1", 2);
        till::TillPayment p;
        p.customerSn = "100002";
        p.warehouseSn = "100001";
        p.staffSn = "100002";
        p.account = "现金";
        p.tendered = 20;
        till::postTillSale(sale, p, login());
    }
}

}  // namespace

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder).
TEST(SalesOfAnotherProgram, DISABLED_Sell) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString program = qEnvironmentVariable("JXC_CHILD_PROGRAM");
    if (program == QLatin1String("desk"))
        sellAtTheDesk();
    else if (program == QLatin1String("till"))
        sellAtTheTill();
    else
        sellAtTheBackOffice();
    Db::closeDatabase();
}

TEST_F(DeskAndBackOffice, SellingAtOnceDuplicatesNoNumberAndKeepsTheBooksExact) {
    Clock::setFixed(kNow);
    execSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1000','电脑配件',1,2)");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_pjjj,g_cgpl,g_xspl,g_jy,gc_sn) "
        "values ('G1','金士顿内存','JSDNC','条',6,10,1000,6,0,0,0,'1000')");
    execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('G1','100001',1000,6,0)");
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
        "values ('100002','远航网吧','YHWB',0,0,0,0)");
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) values ('100002','张三','ZS',0,0,1,1,1)");
    execSQL(
        "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
        "values ('MBTEST','测试','说明',1,0,'2026-05-01','admin',20,20)");
    execSQL(
        "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
        "values ('MBTEST','1000','G1',10,2,20,0,'')");

    ASSERT_NO_FATAL_FAILURE(
        test::runChildPrograms(home(), "SalesOfAnotherProgram.DISABLED_Sell",
                               {{{"JXC_CHILD_OPERATOR", "甲"}, {"JXC_CHILD_PROGRAM", "desk"}},
                                {{"JXC_CHILD_OPERATOR", "乙"}, {"JXC_CHILD_PROGRAM", "backoffice"}},
                                {{"JXC_CHILD_OPERATOR", "丙"}, {"JXC_CHILD_PROGRAM", "till"}}}));

    const int n = 3 * kSalesEach;
    EXPECT_EQ(rowCount("jxc_lsxsd"), n);
    EXPECT_EQ(getFieldValue("select count(distinct gl_djh) from jxc_lsxsd").toInt(), n);
    EXPECT_EQ(rowCount("jxc_pzzc"), kSalesEach);
    EXPECT_EQ(rowCount("jxc_pzzc", "pz_flag=1 and gl_djh in (select gl_djh from jxc_lsxsd where a_name='甲')"),
              kSalesEach);
    // Every sale's lines under its own number, by its own program's operator.
    EXPECT_EQ(rowCount("jxc_lsxssp", "g_sn='G1'"), n);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh not in (select gl_djh from jxc_lsxsd)"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp", "a_name<>(select a_name from jxc_lsxsd h where h.gl_djh=jxc_lsxssp.gl_djh)"), 0);
    EXPECT_EQ(rowCount("jxc_pzzctmp"), 0);
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    EXPECT_EQ(rowCount("jxc_posxsd"), kSalesEach);
    EXPECT_EQ(rowCount("jxc_posxsd", "gl_djh not in (select gl_djh from jxc_lsxsd where a_name='丙')"), 0);
    EXPECT_EQ(getFieldValue("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn='100001'"),
              QString::number(1000 - 2 * n));
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn='G1'"), QString::number(1000 - 2 * n));
    // The desk's discounts balance in the ledger: it sums to what was received.
    const double received = 18.0 * kSalesEach + 2 * 20.0 * kSalesEach;
    EXPECT_TRUE(moneyEqual(toNumber(getFieldValue("select sum(gl_zje) from jxc_goodslist")), received));
    EXPECT_TRUE(moneyEqual(toNumber(getFieldValue("select yh_zje from jxc_yhzh where yh_name='现金'")), received));
    EXPECT_TRUE(
        moneyEqual(toNumber(getFieldValue("select yy_xsje from jxc_tempyyfx where yy_rq='2026-05-20'")), received));
    EXPECT_EQ(getFieldValue("select kh_pl||'/'||kh_lwje from jxc_khxx where kh_sn='100002'"),
              QString::number(n) + "/0");
}

namespace {

// The held-sheet list of one desk while another desk works on the same held sheets.
class HeldSheetList : public test::WindowTest {
public:
    test::SampleShop shop;

    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(kNow);
        test::registerDeskWindows();
        shop = test::buildSampleShop();
        test::addOfficeTemplate();  // memory at 200 and an empty case slot
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 10, 150);
    }
    void TearDown() override {
        WindowRegistry::destroyAll();
        Clock::setFixed({});
        WindowTest::TearDown();
    }
};

// Holds a sheet of the operator's default template at `settled` with `note`; returns its number.
QString holdSheet(const test::SampleShop& shop, double settled, const QString& note) {
    DocumentDraft draft = desk::startSheet(Clock::today(), login().operatorName,
                                           desk::defaultTemplate(login().operatorName), desk::TemplateValues::Kept);
    desk::SheetHeader h;
    h.customerSn = shop.customer;
    h.customerName = "远航网吧";
    h.warehouseSn = shop.mainWarehouse;
    h.staffSn = shop.staff;
    h.date = "2026-05-20";
    h.account = "现金";
    h.note = note;
    h.settled = settled;
    return desk::finishSheet(draft, h, desk::SheetEnd::Hold, true, login()).number;
}

}  // namespace

// Run only as a child of HeldSheetList.TheListDeletesAndSubmitsTheSheetItsRowShows: another desk
// deletes the held sheet JXC_CHILD_NUMBER and holds a new one, settled at 150 with the note
// JXC_CHILD_NOTE, under its number.
TEST(HeldSheetOfAnotherDesk, DISABLED_HeldAgain) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    ASSERT_TRUE(desk::deleteHeldSheet(number));
    EXPECT_EQ(holdSheet(test::SampleShop(), 150, qEnvironmentVariable("JXC_CHILD_NOTE")), number);
    Db::closeDatabase();
}

// 装机提交 and 删除 start from the held sheet the row shows: while the list shows it, another desk
// deletes it and holds a new sheet under its number. Neither posts nor deletes the new sheet, which
// stays whole; the list, searched again by the refusal, shows the new sheet, which then posts.
TEST_F(HeldSheetList, TheListDeletesAndSubmitsTheSheetItsRowShows) {
    const QString number = holdSheet(shop, 200, QStringLiteral("第一张"));
    WindowRegistry::showModal("TF_Qtdjcx");
    auto* held = WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx");
    const QStringList tables{"jxc_pzzc", "jxc_pzzcnr", "jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh", "jxc_kcsp", "jxc_goods"};
    struct Step {
        const char* what;
        const char* note;  // of the sheet the other desk holds meanwhile
        std::function<void()> act;
        QString refusal;
    };
    const Step steps[] = {
        {"装机提交", "第二张", [&] { held->btn_ZjtjClick(); },
         "配置单" + number + "已经提交过或已被删除，不能重复提交！"},
        {"删除", "第三张",
         [&] {
             messages->yes();
             held->btn_DeleClick();
         },
         "配置单" + number + "已不存在！"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(held->grid->rowCount(), 1);
        held->grid->setCurrentRow(0);
        ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "HeldSheetOfAnotherDesk.DISABLED_HeldAgain",
                                                       {{{"JXC_CHILD_OPERATOR", "admin"},
                                                         {"JXC_CHILD_NUMBER", number},
                                                         {"JXC_CHILD_NOTE", QString::fromUtf8(step.note)}}}));
        ASSERT_EQ(value("select pz_note||'/'||pz_sfje from jxc_pzzc where gl_djh=?", {number}),
                  QString::fromUtf8(step.note) + "/150");
        const QStringList heldAgain = test::tableContents(tables);
        step.act();
        EXPECT_EQ(messages->lastText(), step.refusal);
        EXPECT_EQ(test::tableContents(tables), heldAgain);
    }

    ASSERT_EQ(held->grid->rowCount(), 1);
    EXPECT_EQ(held->grid->currentText("pz_note"), "第三张");
    held->btn_ZjtjClick();
    EXPECT_EQ(value("select ls_sfje||'/'||ls_note from jxc_lsxsd where gl_djh=?", {number}), "150/第三张");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.mainWarehouse}),
              "9");
}

namespace {
class TemplateList : public HeldSheetList {};
}  // namespace

// Run only as a child of TemplateList.TheListDeletesTheTemplateItsRowShows: another desk deletes the
// template JXC_CHILD_NUMBER and creates one named JXC_CHILD_NOTE, which draws its number again.
TEST(TemplateOfAnotherDesk, DISABLED_MadeAgain) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    desk::deleteTemplate(number);
    desk::TemplateProps p;
    p.name = qEnvironmentVariable("JXC_CHILD_NOTE");
    p.note = "另一台";
    EXPECT_EQ(desk::createTemplate(p, login().operatorName), number);
    Db::closeDatabase();
}

// The template list's 删除 deletes the template its row shows: while the list shows it, another desk
// deletes it and creates a template that draws its number. The new template stays whole, refused as
// the one shown gone; the list, searched again, shows the new one, which then goes.
TEST_F(TemplateList, TheListDeletesTheTemplateItsRowShows) {
    desk::TemplateProps p;
    p.name = "办公机";
    p.note = "本台";
    const QString number = desk::createTemplate(p, login().operatorName);
    TemplateManager::openFor({});
    auto* manager = WindowRegistry::windowAs<TemplateManager>("TF_Mbgl");
    manager->selectTemplate(number);
    ASSERT_EQ(manager->currentNumber(), number);
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(
        home(), "TemplateOfAnotherDesk.DISABLED_MadeAgain",
        {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}, {"JXC_CHILD_NOTE", "游戏机"}}}));
    const QStringList tables{"jxc_pzmb", "jxc_pzmbnr"};
    const QStringList madeAgain = test::tableContents(tables);
    messages->yes();
    manager->btn_DeleClick();
    EXPECT_EQ(messages->lastText(), "模板" + number + "已不存在！");
    EXPECT_EQ(test::tableContents(tables), madeAgain);

    manager->selectTemplate(number);
    EXPECT_EQ(manager->grid->currentText("mb_name"), "游戏机");
    messages->yes();
    manager->btn_DeleClick();
    EXPECT_EQ(rowCount("jxc_pzmb", "gl_djh=?", {number}), 0);
}

// Every action of the template list acts on the template its row shows. Before each, while the list
// shows a template, another desk deletes it and creates an empty template that draws its number.
// 选择该模板 loads nothing into the sheet, 修改 opens no editor and 保存 in an editor left open saves
// nothing, 预览 prints nothing, 粘贴 of the copy taken before makes no template, the 公用/默认
// switches change no flag: each is refused as the template shown gone, and the list, read again,
// shows the new template.
TEST_F(TemplateList, EveryActionOfTheListActsOnTheTemplateItsRowShows) {
    desk::TemplateProps p;
    p.name = "测试模板A";
    p.note = "本台";
    const QString number = desk::createTemplate(p, login().operatorName);
    const qint64 first = value("select id from jxc_pzmb where gl_djh=?", {number}).toLongLong();
    // The shipped configuration print, beside the program as in the shop, for 预览.
    QDir().mkpath(home() + "/report");
    QFile::copy(QCoreApplication::applicationDirPath() + "/report/pzmb.html", home() + "/report/pzmb.html");
    // The desk's sheet, started from the office template (memory at 200), and its 导入 as the sheet
    // window's.
    DocumentDraft sheet = desk::startSheet(Clock::today(), login().operatorName,
                                           desk::defaultTemplate(login().operatorName), desk::TemplateValues::Kept);
    const desk::RowsOf rows{sheet.number(), login().operatorName};
    const auto sheetShown = [&] { return test::rowContents(desk::sheetRows(rows)); };
    const QStringList sheetBefore = sheetShown();
    ASSERT_EQ(sheetBefore.size(), 2);
    TemplateManager::openFor([&](const QString& n, ShownRow shown) {
        attempt([&] { desk::loadTemplate(rows, n, desk::TemplateValues::Kept, shown); });
    });
    auto* manager = WindowRegistry::windowAs<TemplateManager>("TF_Mbgl");
    const auto editor = [] { return WindowRegistry::windowAs<TemplateEditor>("TF_Mbgl_Modi"); };
    const QString gone = "模板" + number + "已不存在！";
    struct Step {
        const char* what;
        std::function<void()> before;  // while the list still shows the template
        std::function<void()> act;
        QString refusal;
    };
    const Step steps[] = {
        {"选择该模板", [] {},
         [&] {
             messages->yes();
             manager->btnSeleClick();
             EXPECT_TRUE(manager->isVisible());
         },
         gone},
        {"修改", [] {},
         [&] {
             manager->btn_ModiClick();
             EXPECT_FALSE(editor() && editor()->isVisible());
         },
         gone},
        {"保存 in the editor left open",
         [&] {
             // The template shown is empty: the editor gets a slot to save.
             manager->btn_ModiClick();
             ASSERT_TRUE(editor() && editor()->isVisible());
             desk::addSlot(editor()->rows(), shop.classSn);
             editor()->reload();
         },
         [&] {
             ASSERT_TRUE(editor() && editor()->isVisible());
             editor()->btn_Save->click();
             auto* props = WindowRegistry::windowAs<TemplatePropsDialog>("TF_Mbgl_Modi2");
             ASSERT_TRUE(props && props->isVisible());
             props->btnOK->click();
             props->hide();
             editor()->btn_Exit->click();
         },
         gone},
        {"预览", [] { Report::shownLog().clear(); },
         [&] {
             manager->previewTemplate();
             EXPECT_TRUE(Report::shownLog().isEmpty());
         },
         gone},
        {"粘贴", [&] { manager->copyTemplate(); }, [&] { manager->pasteTemplate(); }, "复制的模板已不存在！"},
        {"公用模板", [] {}, [&] { manager->togglePublic(); }, gone},
        {"默认模板", [] {}, [&] { manager->toggleDefault(); }, gone},
    };
    const QStringList tables{"jxc_pzmb", "jxc_pzmbnr"};
    int round = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        manager->selectTemplate(number);
        ASSERT_EQ(manager->currentNumber(), number);
        step.before();
        const QString made = QStringLiteral("另一台%1").arg(++round);
        ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(
            home(), "TemplateOfAnotherDesk.DISABLED_MadeAgain",
            {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}, {"JXC_CHILD_NOTE", made}}}));
        const QStringList madeAgain = test::tableContents(tables);
        messages->clear();
        step.act();
        EXPECT_EQ(messages->lastText(), step.refusal);
        EXPECT_EQ(test::tableContents(tables), madeAgain);
        EXPECT_EQ(sheetShown(), sheetBefore);
        // Read again: the row shows the template that holds the number now.
        EXPECT_EQ(manager->grid->currentText("mb_name"), made);
    }

    // The services check the row themselves: the sheet's load and the editor's, whatever the list did.
    for (const auto& load : std::initializer_list<std::function<void()>>{
             [&] { desk::loadTemplate(rows, number, desk::TemplateValues::Kept, first); },
             [&] {
                 desk::openTemplateForEditing({number, login().operatorName}, first);
             }}) {
        EXPECT_EQ(test::refusalText(load), gone);
        EXPECT_EQ(sheetShown(), sheetBefore);
        EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {number}), 0);
    }
}

// The 公用/默认 switches set what the menu offered for the row shown: another desk switched the flag
// on meanwhile, and 设为公共模板 (设为默认模板) leaves it on rather than switching it back off.
TEST_F(TemplateList, TheSwitchesSetWhatTheMenuOffered) {
    desk::TemplateProps p;
    p.name = "测试模板A";
    p.note = "本台";
    p.isPublic = false;
    const QString number = desk::createTemplate(p, login().operatorName);
    TemplateManager::openFor({});
    auto* manager = WindowRegistry::windowAs<TemplateManager>("TF_Mbgl");
    for (const char* flag : {"mb_gy", "mb_mr"}) {
        SCOPED_TRACE(flag);
        manager->selectTemplate(number);
        ASSERT_EQ(manager->grid->currentText(flag), "False");
        execSQL(QStringLiteral("update jxc_pzmb set %1=1 where gl_djh=?").arg(flag), {number});  // the other desk
        QString(flag) == "mb_gy" ? manager->togglePublic() : manager->toggleDefault();
        EXPECT_EQ(value(QStringLiteral("select %1 from jxc_pzmb where gl_djh=?").arg(flag), {number}), "True");
        execSQL(QStringLiteral("update jxc_pzmb set %1=0 where gl_djh=?").arg(flag), {number});
        manager->runQuery();
    }
}

namespace {

constexpr int kTemplateRounds = 10;
// The template MBTWO as the editing desk saves it in turn: memory (G1) ×2 at 10 beside an empty case
// slot, or memory ×3 beside the case (G2) at 5.
const QStringList kTemplateVersions{"1000/G1/10/2/20 1001//0/0/0", "1000/G1/10/3/30 1001/G2/5/1/5"};

QString slotsOf(const Rows& r) {
    QStringList lines;
    for (int i = 0; i < r.count(); ++i)
        lines << QStringList{r.text(i, "gc_sn"), r.text(i, "g_sn"), r.text(i, "pz_dj"), r.text(i, "pz_sl"),
                             r.text(i, "pz_zje")}
                     .join('/');
    return lines.join(' ');
}

}  // namespace

// Run only as a child of TemplateAtTwoDesks.ASheetStartsFromATemplateSavedMeanwhileAsOneOfItsVersions:
// JXC_CHILD_PROGRAM "editor" saves MBTWO in its two versions in turn; "sheet" starts sheets from it.
TEST(TemplateOfTwoDesks, DISABLED_EditAndStart) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString op = login().operatorName;
    if (qEnvironmentVariable("JXC_CHILD_PROGRAM") == QLatin1String("editor")) {
        desk::TemplateProps p;
        p.name = "两台";
        p.note = "说明";
        for (int i = 0; i < kTemplateRounds; ++i) {
            const desk::RowsOf edit{"MBTWO", op};
            desk::openTemplateForEditing(edit);
            const Rows r = desk::sheetRows(edit);
            ASSERT_EQ(r.count(), 2);
            const bool second = i % 2 == 1;
            desk::setQuantity(edit, r.number(0, "id"), second ? 3 : 2);
            if (second)
                desk::pickPart(edit, r.number(1, "id"), "G2");
            else
                desk::clearLine(edit, r.number(1, "id"));
            QThread::msleep(2);
            desk::saveTemplateEdits(edit, p);
        }
    } else {
        for (int i = 0; i < 2 * kTemplateRounds; ++i) {
            DocumentDraft draft = desk::startSheet(Clock::today(), op, "MBTWO", desk::TemplateValues::Kept);
            EXPECT_TRUE(kTemplateVersions.contains(slotsOf(desk::sheetRows({draft.number(), op}))))
                << qPrintable(slotsOf(desk::sheetRows({draft.number(), op})));
            desk::discardSheet(draft);
            QThread::msleep(1);
        }
    }
    Db::closeDatabase();
}

// One desk saves a template's edits while another starts sheets from it: every sheet starts with one
// version of the template whole, and the template ends as one version with its total.
TEST_F(DeskAndBackOffice, ASheetStartsFromATemplateSavedMeanwhileAsOneOfItsVersions) {
    Clock::setFixed(kNow);
    execSQL(
        "insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1000','电脑配件',1,2),"
        "('1001','机箱电源',1,3)");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_pjjj,g_cgpl,g_xspl,g_jy,gc_sn) values "
        "('G1','金士顿内存','JSDNC','条',6,10,0,6,0,0,0,'1000'),('G2','机箱','JX','个',3,5,0,3,0,0,0,'1001')");
    execSQL(
        "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
        "values ('MBTWO','两台','说明',1,0,'2026-05-01','admin',20,20)");
    execSQL(
        "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) values "
        "('MBTWO','1000','G1',10,2,20,0,''),('MBTWO','1001','',0,0,0,1,'')");

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "TemplateOfTwoDesks.DISABLED_EditAndStart",
                                                   {{{"JXC_CHILD_OPERATOR", "甲"}, {"JXC_CHILD_PROGRAM", "editor"}},
                                                    {{"JXC_CHILD_OPERATOR", "乙"}, {"JXC_CHILD_PROGRAM", "sheet"}}}));

    const Rows lines = desk::templateLines("MBTWO");
    QStringList saved;
    for (int i = 0; i < lines.count(); ++i)
        saved << QStringList{lines.text(i, "gc_sn"), lines.text(i, "g_sn"), lines.text(i, "mb_dj"),
                             lines.text(i, "mb_sl"), lines.text(i, "mb_zje")}
                     .join('/');
    EXPECT_EQ(saved.join(' '), kTemplateVersions.at(1));  // the last round's
    EXPECT_EQ(getFieldValue("select mb_hjje from jxc_pzmb where gl_djh='MBTWO'"), "35");
    EXPECT_EQ(rowCount("jxc_pzzctmp"), 0);
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

// Run only as a child of DeskAndBackOffice.TheBackOfficeDeletesNoGoodsADeskSheetHolds: the back
// office deletes the goods G9 and expects the refusal JXC_CHILD_REFUSAL ("" when it must go).
TEST(GoodsDeletionOfTheBackOffice, DISABLED_Delete) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const qint64 shown = getFieldValue("select id from jxc_goods where g_sn='G9'").toLongLong();
    EXPECT_EQ(test::refusalText([&] { deleteGoods("G9", shown); }), qEnvironmentVariable("JXC_CHILD_REFUSAL"));
    Db::closeDatabase();
}

// The desk holds a sheet with a part no document has used yet; the back office, another program,
// may not delete that goods until the desk empties the slot.
TEST_F(DeskAndBackOffice, TheBackOfficeDeletesNoGoodsADeskSheetHolds) {
    Clock::setFixed(kNow);
    execSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1000','电脑配件',1,2)");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_pjjj,g_cgpl,g_xspl,g_jy,gc_sn) "
        "values ('G9','影驰显卡','YCXK','块',200,300,0,0,0,0,0,'1000')");
    execSQL(
        "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
        "values ('MBTEST','测试','说明',1,0,'2026-05-01','admin',0,0)");
    execSQL(
        "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
        "values ('MBTEST','1000','',0,0,0,0,'')");
    DocumentDraft draft = desk::startSheet(Clock::today(), login().operatorName, "MBTEST", desk::TemplateValues::Kept);
    const desk::RowsOf rows{draft.number(), login().operatorName};
    const qint64 slot = desk::sheetRows(rows).value(0, "id").toLongLong();
    ASSERT_TRUE(desk::pickPart(rows, slot, "G9"));

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "GoodsDeletionOfTheBackOffice.DISABLED_Delete",
                                                   {{{"JXC_CHILD_REFUSAL", goodsText::kOnDeskSheet}}}));
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='G9'"), 1);
    EXPECT_EQ(desk::sheetRows(rows).text(0, "g_name"), "影驰显卡");

    ASSERT_TRUE(desk::clearLine(rows, slot));
    ASSERT_NO_FATAL_FAILURE(
        test::runChildPrograms(home(), "GoodsDeletionOfTheBackOffice.DISABLED_Delete", {{{"JXC_CHILD_REFUSAL", ""}}}));
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='G9'"), 0);
    desk::discardSheet(draft);
}
