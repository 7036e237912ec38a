#include "common/ChildPrograms.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ReceiptNewGoodsDialog.h"
#include "purchasing/PaymentDifferenceDialog.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/ReceiptAuditDialog.h"
#include "purchasing/ReceiptGoodsPicker.h"
#include "purchasing/ReceiptLines.h"
#include "purchasing/ReceiptWindow.h"
#include "shell/Skin.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/JxcDialog.h"
#include "ui/Look.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

using namespace jxc;
using jxc::test::saveScreenshot;

namespace {

using test::settle;

// Answers the modal window a nested event loop waits on, once `isIt` recognises it and it has
// become the active window, as a user would. Runs while `owner` lives.
void answerWhenActive(QObject* owner, std::function<bool(QWidget*)> isIt, std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(owner);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !isIt(m)) return;
        // Answered anyway after a while rather than hanging the test when it never activates.
        if (!m->isActiveWindow() && ++*ticks < 2000) return;
        timer->stop();
        answer(m);
    });
    timer->start(1);
}

void clickButton(QWidget* box, const QString& text) {
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == text) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

class ReceiptWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerPurchasingWindows();
        // The shipped receipt template, beside the program as in the shop.
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/cgjh.html", home() + "/report/cgjh.html");
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,"
            "g_xspl,g_jy,g_sptm,ghs_sn) values ('10000001','金士顿内存','JSDNC','条','4G','绿',90,5,80,85,3,0,0,"
            "'6901234567890','100001')");
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,g_sptm,"
            "ghs_sn) values ('10000002','罗技鼠标','LJSB','只',30,0,0,0,0,0,0,'6901234567891','100001')");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('10000001','100001',5,80,0)");
        execSQL(
            "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_lwje,ghs_default,ghs_pl,"
            "ghs_forbid,ghs_lwje2) values ('100002','华强电子','HQDZ','王经理','0755-1234','深圳华强北',0,0,0,0,0)");
        execSQL(
            "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
            "values ('100002','张三','ZS',0,0,1,1,1)");
        WindowRegistry::showModal("TF_Cgjh");
        w = WindowRegistry::windowAs<ReceiptWindow>("TF_Cgjh");
        ASSERT_NE(w, nullptr);
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    // The new-goods dialog just opened: 希捷硬盘 (20000001, 台) of class 2 at `price`, saved.
    void saveNewDisk(ReceiptNewGoodsDialog* goods, double price) {
        settle();
        goods->showClassPanel();
        goods->classTree->selectCid(2);
        goods->takeClass();
        goods->g_sn->setText("20000001");
        goods->g_name->setText("希捷硬盘");
        goods->ComDw->setCurrentIndex(goods->ComDw->findText("台"));
        goods->g_jj->setValue(price);
        ASSERT_TRUE(goods->btnOKClick());
    }
    void scan(const QString& code) {
        w->tSptm->setText(code);
        w->tSptmEnter();
    }
    void pickSupplier(const QString& name) {
        w->showGhsPanel();
        for (int r = 0; r < w->gridGhs->rowCount(); ++r)
            if (w->gridGhs->text(r, "ghs_name") == name) w->gridGhs->setCurrentRow(r);
        w->chooseSupplier();
    }
    // Answers of the save dialog (audited or pending), the difference dialog and the confirmation.
    void answerSave(bool audited, const char* difference = nullptr) {
        auto* save = dialog<DocumentSaveDialog>("TF_Cgjh_Save");
        save->rChk->setChecked(audited);
        save->rNoChk->setChecked(!audited);
        if (difference) {
            auto* cecl = dialog<PaymentDifferenceDialog>("TF_Cgjh_Save_Cecl");
            cecl->rYh->setChecked(QLatin1String(difference) == "yh");
            cecl->rYfk->setChecked(QLatin1String(difference) == "yfk");
            cecl->rQk->setChecked(QLatin1String(difference) == "qk");
        }
        messages->yes();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }

    ReceiptWindow* w = nullptr;
};

}  // namespace

// 1366 x 768 at 150 % leaves about 895 x 445 for a window: the receipt fits it, and its number,
// its amounts and its closing buttons stay within reach (in view or in its scrolling area).
TEST_F(ReceiptWindowTest, FitsALaptopScreenAtOneHundredFiftyPercent) {
    const QSize room(895, 445);
    w->hide();
    JxcDialog::fitInto(w, room);
    w->show();
    QCoreApplication::processEvents();
    EXPECT_LE(w->width(), room.width());
    EXPECT_LE(w->height(), room.height());
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("screenFit"));
    for (QWidget* c : std::initializer_list<QWidget*>{w->jsn, w->yfje, w->btnSave, w->btnExit}) {
        const bool inView = c->mapTo(w, QPoint(c->width(), c->height())).y() <= w->height() &&
                            c->mapTo(w, QPoint(c->width(), 0)).x() <= w->width();
        EXPECT_TRUE(inView || (scroll && scroll->widget()->isAncestorOf(c))) << c->objectName().toStdString();
    }
    saveScreenshot(w, "cgjh_150");
}

// A supplier with large figures and a large receipt widen nothing: the window keeps the width it
// opened with, within the screen.
TEST_F(ReceiptWindowTest, LargeFiguresDoNotWidenTheWindowPastTheScreen) {
    execSQL(
        "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,u_sn,a_name) values "
        "('CJ260101010001','100002','100001','2026-01-01',123456789.12,1234567.89,0,'100002','admin')");
    QCoreApplication::processEvents();
    const QRect room = w->screen()->availableGeometry();
    const int width = w->width();
    pickSupplier("华强电子");
    ASSERT_TRUE(w->RzPanel_Ghs1->isVisible());
    scan("6901234567890");
    w->tsfje->setValue(98765432.1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), width);
    EXPECT_LE(w->frameGeometry().right(), room.right());
    test::saveScreenshotsLightAndDark(w, "cgjh_large_figures");
}

TEST_F(ReceiptWindowTest, ReceiptEnteredEndToEnd) {
    EXPECT_TRUE(w->jsn->text().startsWith("CJ260520"));
    EXPECT_EQ(w->tghs->text(), "普通供货商");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comUser->currentText(), "张三");
    EXPECT_FALSE(w->btnModi->isVisibleTo(w));

    // Supplier from the panel: its account totals show (zeros for a supplier without documents).
    pickSupplier("华强电子");
    EXPECT_EQ(w->supplierSn(), "100002");
    EXPECT_TRUE(w->RzPanel_Ghs1->isVisibleTo(w));
    EXPECT_EQ(w->urlWfje->text(), "0 元");

    // Barcode twice: two lines of one at the average purchase price.
    scan("6901234567890");
    scan("6901234567890");
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->yfje->text(), "160.00");
    scan("000");
    EXPECT_EQ(messages->lastText(), "没有找到与该条码匹配的商品，请检查！");

    // Picked line: goods picker, line dialog, confirm.
    w->btnAddOldClick();
    auto* picker = dialog<ReceiptGoodsPicker>("TF_Cgjh_Add");
    ASSERT_NE(picker, nullptr);
    for (int r = 0; r < picker->cxGridGoods->rowCount(); ++r)
        if (picker->cxGridGoods->text(r, "g_sn") == "10000002") picker->cxGridGoods->setCurrentRow(r);
    picker->btnSeleClick();
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    // A price above the bound, and an amount no money column holds: refused.
    sele->tgpjjj->setValue(1000000);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "单价不能大于999999！");
    sele->tgpjjj->setValue(-99999999);
    sele->tsl->setValue(9999999);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "金额超出允许的范围！");
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    sele->tgpjjj->setValue(25);
    sele->tsl->setValue(4);
    sele->txlh->setPlainText("M-1 M-2");
    sele->btnOKClick();
    picker->loadChosen();
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 1);
    saveScreenshot(picker, "cgjh_add");
    picker->btnOKClick();
    w->refreshLines();
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
    EXPECT_EQ(w->yfje->text(), "260.00");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 260);
    saveScreenshot(w, "cgjh");

    // Date change moves the lines to a number of that day, and back.
    const QString today = w->number();
    w->dateCg->setDate(QDate(2026, 5, 18));
    EXPECT_TRUE(w->number().startsWith("CJ260518"));
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {today}), 0);
    w->dateCg->setDate(QDate(2026, 5, 20));
    EXPECT_TRUE(w->number().startsWith("CJ260520"));
    EXPECT_EQ(w->cxGrid->rowCount(), 3);

    // Print from the menu keeps the receipt.
    Report::shownLog().clear();
    EXPECT_TRUE(w->printDj(1));
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("ghsName"), "华强电子");
    EXPECT_EQ(Report::shownLog().first().variables.value("ghsLxr"), "王经理");
    EXPECT_TRUE(Report::shownLog().first().text.contains("罗技鼠标"));

    // Save audited, paying 200 of 260, the difference as a discount.
    const QString posted = w->number();
    w->tsfje->setValue(200);
    answerSave(true, "yh");
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select j_yfje||'/'||j_sfje||'/'||j_yhje from jxc_jhd where j_sn=?", {posted}), "200/200/60");
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), "0");
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "7/80");
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='10000002'"), "4/25");
    EXPECT_EQ(value("select g_xlh from jxc_goodslist where g_sn='10000002'"), "M-1 M-2");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "-200");
    EXPECT_EQ(value("select u_cgpl from jxc_user where u_sn='100002'"), "1");
    // The next receipt.
    EXPECT_NE(w->number(), posted);
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(w->supplierSn(), "100001");

    // Pending save, then the audit on the second tab, then a second audit posts nothing.
    pickSupplier("华强电子");
    scan("6901234567891");
    const QString pending = w->number();
    answerSave(false);
    EXPECT_TRUE(w->save());
    EXPECT_EQ(rowCount("jxc_shdj", "gl_djh=? and sh_djzt=0", {pending}), 1);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {pending}), 0);
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid3->rowCount(), 1);
    const QModelIndex state = w->cxGrid2->model()->index(0, w->cxGrid2->model()->columnOf("status"));
    EXPECT_EQ(state.data().toString(), "未审核");
    EXPECT_EQ(state.data(Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    w->btnCheckClick();
    auto* check = dialog<ReceiptAuditDialog>("TF_Cgjh_Check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->djh->text(), pending);
    check->tsfje->setValue(0);
    dialog<PaymentDifferenceDialog>("TF_Cgjh_Save_Cecl")->rQk->setChecked(true);
    EXPECT_TRUE(check->btnOKClick());
    EXPECT_EQ(value("select sh_djzt from jxc_shdj where gl_djh=?", {pending}), "1");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000002'"), "5");
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), "-25");
    dialog<PaymentDifferenceDialog>("TF_Cgjh_Save_Cecl")->rQk->setChecked(true);
    EXPECT_FALSE(check->btnOKClick());
    EXPECT_EQ(messages->lastText(), "单据" + pending + "已经审核过，不能重复审核！");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000002'"), "5");
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid2->rowCount(), 0);
}

// The amount due is proposed as paid as the lines change; shown again unchanged (the focus coming back
// from another window, a print) the amount the user typed stays, and a new receipt starts afresh.
TEST_F(ReceiptWindowTest, ATypedPaidAmountStaysUntilTheLinesChange) {
    scan("6901234567890");
    EXPECT_EQ(w->tsfje->value(), 80);
    w->tsfje->setValue(20);
    w->refreshLines();
    EXPECT_TRUE(w->printDj(1));
    w->refreshLines();
    EXPECT_EQ(w->tsfje->value(), 20);
    scan("6901234567890");
    EXPECT_EQ(w->tsfje->value(), 160);
    answerSave(true);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(w->lineCount(), 0);
    EXPECT_EQ(w->tsfje->value(), 0);
    scan("6901234567890");
    EXPECT_EQ(w->tsfje->value(), 80);
}

// The paying account is offered only while the paid amount is typed, and only where accounts may be
// chosen (启用现金银行功能): a new shop, which has it off, never sees the box.
TEST_F(ReceiptWindowTest, ThePayingAccountShowsOnlyWhileThePaidAmountIsTyped) {
    const auto focusOn = [](QWidget* widget) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(widget, &in);
    };
    login().cs_xjyh = "0";
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    focusOn(w->tsfje);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    login().cs_xjyh = "1";
    for (QWidget* other : std::initializer_list<QWidget*>{w->tghs, w->comCk, w->comUser, w->tnote, w->cxGrid}) {
        focusOn(w->tsfje);
        EXPECT_TRUE(w->RzPanel_Yhzh->isVisibleTo(w));
        focusOn(other);
        EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w)) << other->metaObject()->className();
    }
    // A new receipt starts without it, and a hidden box still pays from the account it shows.
    focusOn(w->tsfje);
    w->comYhzh->setCurrentIndex(w->comYhzh->findText("现金"));
    scan("6901234567890");
    answerSave(true);
    ASSERT_TRUE(w->save());
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "-80");
}

TEST_F(ReceiptWindowTest, ClosingAsksAndARefusedSaveKeepsTheWindowOpen) {
    scan("6901234567890");
    // Yes, but the save is refused: the window stays with its lines.
    w->tghs->clear();
    messages->yes();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages->contains("请选择供货商！"));
    EXPECT_EQ(w->lineCount(), 1);
    // Cancel stays too.
    messages->cancel();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lineCount(), 1);
    // No deletes the lines and closes.
    messages->no();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
}

// 是 to the closing question saves, and nothing of the window's stays reserved while it is closed:
// the next opening, a day later, starts a document of that day.
TEST_F(ReceiptWindowTest, ClosingWithASaveLeavesNothingReservedAndTheNextOpeningStartsAfresh) {
    scan("6901234567890");
    const QString saved = w->number();
    messages->yes();
    answerSave(true);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn=?", {saved}), 1);
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    Clock::setFixed(QDateTime(QDate(2026, 5, 21), QTime(8, 0, 0)));
    WindowRegistry::showModal("TF_Cgjh");
    EXPECT_EQ(w->number(), "CJ260521010001");
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 21));
    EXPECT_EQ(w->lineCount(), 0);
}

TEST_F(ReceiptWindowTest, AReceiptLeftByAProgramThatEndedIsOfferedBackToItsOperatorAndNoAnswerLosesIt) {
    w->close();  // nothing entered: its number goes back
    // A program of admin died yesterday with a receipt open.
    execSQL(
        "insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time) values "
        "('CJ','CJ260519010004','admin',?,'2026-05-19 17:00:00')",
        {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    execSQL(
        "insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values "
        "('CJ260519010004','10000001',150,2,300,'admin')");
    const QString question =
        test::leftDocumentQuestion("CJ260519010004", 1);
    // Another operator is not asked.
    login().operatorName = "李四";
    WindowRegistry::showModal("TF_Cgjh");
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->lineCount(), 0);
    w->close();
    login().operatorName = "admin";
    // 否 keeps it for the next opening; the window starts a new receipt under another number.
    messages->no();
    WindowRegistry::showModal("TF_Cgjh");
    EXPECT_TRUE(messages->contains(question));
    EXPECT_NE(w->number(), "CJ260519010004");
    EXPECT_EQ(w->lineCount(), 0);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260519010004'"), 1);
    w->close();
    // 是, the default, restores it: its number, its day and its line.
    messages->clear();
    messages->yes();
    WindowRegistry::showModal("TF_Cgjh");
    EXPECT_TRUE(messages->contains(question));
    EXPECT_EQ(w->number(), "CJ260519010004");
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_TRUE(DocumentDraft::leftBehind(*docKindByPrefix("CJ"), "admin").isEmpty());
}

// A receipt taken back shows the header it kept; a staff member deleted since shows none, so that the
// save asks for one instead of booking the receipt to whoever the list starts with. So does a kept
// add-new entry (code -1), which is no staff member.
TEST_F(ReceiptWindowTest, AReceiptTakenBackWhoseStaffMemberWasDeletedShowsNoneAndTheSaveAsks) {
    struct Case {
        const char* name;
        const char* number;
        const char* staffSn;
    };
    for (const Case c : {Case{"a staff member deleted since", "CJ260519010004", "100002"},
                         Case{"the add-new entry", "CJ260519010005", "-1"}}) {
        SCOPED_TRACE(c.name);
        w->close();
        test::leaveDraft(*docKindByPrefix("CJ"), c.number);
        execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?,'10000001',150,2,300,'admin')",
                {c.number});
        DraftHeader kept;
        kept.partnerSn = "100002";
        kept.partnerName = "华强电子";
        kept.staffSn = c.staffSn;
        kept.warehouseSn = "100001";
        kept.note = "补货";
        kept.paid = 120;
        kept.account = "现金";
        test::keepLeftHeader(*docKindByPrefix("CJ"), c.number, kept);
        execSQL("delete from jxc_user where u_sn='100002'");
        messages->clear();
        messages->yes();
        WindowRegistry::showModal("TF_Cgjh");
        EXPECT_TRUE(messages->contains(test::leftDocumentQuestion(c.number, 1, "华强电子")));
        EXPECT_EQ(w->number(), c.number);
        EXPECT_EQ(w->tghs->text(), "华强电子");
        EXPECT_EQ(w->supplierSn(), "100002");
        EXPECT_EQ(w->comUser->currentIndex(), -1);
        EXPECT_EQ(w->comCk->currentCode(), "100001");
        EXPECT_EQ(w->tnote->text(), "补货");
        EXPECT_EQ(w->tsfje->value(), 120);
        messages->clear();
        EXPECT_FALSE(w->save());
        EXPECT_EQ(messages->texts(), QStringList{"请选择经办人！"});
        EXPECT_EQ(rowCount("jxc_jhd"), 0);
        EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {c.number}), 1);
        // The document goes, so that the next case's is the one offered back.
        messages->no();
        w->close();
    }
}

TEST_F(ReceiptWindowTest, LinesOfAnotherOperatorAreNeitherListedNorMoved) {
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?,'10000001',10,1,10,'李四')",
            {w->number()});
    w->refreshLines();
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    scan("6901234567890");
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    w->dateCg->setDate(QDate(2026, 5, 19));
    EXPECT_EQ(rowCount("jxc_jhsp", "a_name='李四' and j_sn like 'CJ260520%'"), 1);
    EXPECT_EQ(rowCount("jxc_jhsp", "a_name='admin' and j_sn like 'CJ260519%'"), 1);
}

// The save prompt and the audit dialog put the confirming button first, in the default skin and a
// dark one.
TEST_F(ReceiptWindowTest, SaveAndAuditDialogsConfirmFirst) {
    scan("6901234567890");
    answerSave(false);
    ASSERT_TRUE(w->save());
    w->btnSearch2Click();
    w->cxGrid2->setCurrentRow(0);
    for (const QString& skin : {QString(), QStringLiteral("DarkRoom")}) {
        ChangeSkin(skin);
        WindowRegistry::showOpened("TF_Cgjh_Save");
        dialog<ReceiptAuditDialog>("TF_Cgjh_Check")->audit(w->currentPendingNumber(), chosenPendingRow(w->cxGrid2));
        WindowRegistry::showModal("TF_Cgjh_Check");
        for (const char* name : {"TF_Cgjh_Save", "TF_Cgjh_Check"}) {
            auto* d = dialog<ChoiceDialog>(name);
            ASSERT_TRUE(d && d->isVisible()) << name;
            QCoreApplication::processEvents();
            EXPECT_LT(d->btnOK->x(), d->btnCancel->x()) << name;
            saveScreenshot(d, QString::fromLatin1(name).toLower() + (skin.isEmpty() ? "" : "_dark"));
            d->hide();
        }
    }
    ChangeSkin(QString());
    qApp->setStyleSheet(QString());
}

TEST_F(ReceiptWindowTest, TypedLinesStayWhenTheFocusComesBack) {
    execSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values ('1000','电脑配件','DNPJ',1,2)");
    settle();
    scan("6901234567890");
    pickSupplier("华强电子");
    const QString number = w->number();

    // 新商品添加(F9): the goods dialog closes right after the line dialog it opened.
    w->btnAddNewClick();
    auto* goods = dialog<ReceiptNewGoodsDialog>("TF_Cgjh_Goods_Add");
    ASSERT_NE(goods, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveNewDisk(goods, 12));
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    ASSERT_TRUE(sele->isVisible());
    settle();
    sele->tsl->setValue(3);
    sele->btnOKClick();
    settle();
    w->activateWindow();
    settle();
    EXPECT_EQ(w->number(), number);
    EXPECT_EQ(w->lineCount(), 2);
    EXPECT_EQ(w->tghs->text(), "华强电子");
    EXPECT_EQ(w->supplierSn(), "100002");

    // A window that was not modal over the receipt: the receipt being entered stays too.
    {
        QDialog other;
        other.show();
        other.activateWindow();
        settle();
        other.close();
        w->activateWindow();
        settle();
    }
    EXPECT_EQ(w->lineCount(), 2);
    EXPECT_EQ(w->tghs->text(), "华强电子");

    // Esc, 是 to the save question, then 取消 in the 单据状态 dialog: real boxes, as the user sees them.
    WindowRegistry::setTestMode(false);
    messages.reset();
    {
        QObject answers;
        answerWhenActive(
            &answers, [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
            [](QWidget* m) { clickButton(m, QStringLiteral("是(&Y)")); });
        auto* save = dialog<DocumentSaveDialog>("TF_Cgjh_Save");
        answerWhenActive(
            &answers, [save](QWidget* m) { return m == save; }, [save](QWidget*) { save->btnCancel->click(); });
        QTest::keyClick(w->tSptm, Qt::Key_Escape);
        settle();
        w->activateWindow();
        settle();
        EXPECT_FALSE(save->isVisible());
    }
    messages = std::make_unique<msg::Script>();
    WindowRegistry::setTestMode(true);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->number(), number);
    EXPECT_EQ(w->lineCount(), 2);
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->tghs->text(), "华强电子");
    EXPECT_EQ(w->supplierSn(), "100002");
}

// After a pending save, F5 in the window and 确定 save the next receipt audited.
TEST_F(ReceiptWindowTest, TheSaveDialogStartsAtAuditedEachTime) {
    auto* save = dialog<DocumentSaveDialog>("TF_Cgjh_Save");
    EXPECT_TRUE(save->rChk->isChecked());
    scan("6901234567890");
    const QString pending = w->number();
    answerSave(false);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(rowCount("jxc_shdj", "gl_djh=?", {pending}), 1);
    EXPECT_TRUE(save->rChk->isChecked());

    scan("6901234567890");
    const QString audited = w->number();
    messages->yes();
    QTest::keyClick(w->tSptm, Qt::Key_F5);
    EXPECT_TRUE(messages->lastText().startsWith("单据保存后不能再修改，是否确认保存！"));
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn=?", {audited}), 1);
    EXPECT_EQ(rowCount("jxc_shdj", "gl_djh=?", {audited}), 0);
}

// A scanner types the code and Enter: the second scan replaces the first code, it is not added.
TEST_F(ReceiptWindowTest, EachScanOfACodeIsALineOfOne) {
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(w->tSptm, "6901234567890");
        QTest::keyClick(w->tSptm, Qt::Key_Return);
    }
    EXPECT_FALSE(messages->contains("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(w->tSptm->text(), "6901234567890");
    EXPECT_EQ(value("select count(*)||'/'||sum(jh_sl) from jxc_jhsp where j_sn=? and g_sn='10000001'", {w->number()}),
              "2/2");
    // An unknown code does not spoil the next scan either.
    QTest::keyClicks(w->tSptm, "000");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    EXPECT_EQ(messages->lastText(), "没有找到与该条码匹配的商品，请检查！");
    QTest::keyClicks(w->tSptm, "6901234567891");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
}

// The goods picker adds its chosen goods to the receipt it was opened for, and only while that
// receipt's draft holds its number: a draft that lost it is refused with its own text, nothing is
// written under the number and the chosen goods stay for the next 确定.
TEST_F(ReceiptWindowTest, ThePickerAddsOnlyToAReceiptThatStillHoldsItsNumber) {
    pickSupplier("华强电子");
    w->btnAddOldClick();
    auto* picker = dialog<ReceiptGoodsPicker>("TF_Cgjh_Add");
    for (int r = 0; r < picker->cxGridGoods->rowCount(); ++r)
        if (picker->cxGridGoods->text(r, "g_sn") == "10000002") picker->cxGridGoods->setCurrentRow(r);
    picker->btnSeleClick();
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    sele->tgpjjj->setValue(25);
    sele->tsl->setValue(4);
    sele->btnOKClick();

    // Another program holds the number now.
    const QString number = w->number();
    execSQL("update jxc_draft set dr_session='another program' where dr_djh=?", {number});
    EXPECT_FALSE(picker->btnOKClick());
    EXPECT_EQ(messages->lastText(),
              "单据号" + number + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 1);
    EXPECT_TRUE(picker->isVisible());

    // Its own again: the same 确定 adds the goods under it.
    execSQL("update jxc_draft set dr_session=? where dr_djh=?", {session::current(), number});
    EXPECT_TRUE(picker->btnOKClick());
    w->refreshLines();
    EXPECT_EQ(value("select j_sn||'/'||g_sn||'/'||jh_sl||'/'||jh_zje from jxc_jhsp"), number + "/10000002/4/100");
}

// A line of the receipt being entered is changed in that receipt's draft, with the stock of its
// warehouse and the quotations of its supplier; a pending receipt's line shows that receipt's
// supplier's quotations, whatever supplier the entry tab has chosen.
TEST_F(ReceiptWindowTest, LineDialogsShowTheDocumentTheyChange) {
    execSQL("insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) values "
            "('10000001',78,'100002','2026-05-01','100002','admin','')");
    pickSupplier("华强电子");
    scan("6901234567890");
    w->cxGrid->setCurrentRow(0);
    w->btnModiClick();
    auto* entry = dialog<ReceiptEntryLineDialog>("TF_Cgjh_Modi2");
    ASSERT_TRUE(entry && entry->isVisible());
    EXPECT_EQ(entry->gsn->text(), "10000001");
    EXPECT_EQ(entry->gkc->text(), "5");
    EXPECT_DOUBLE_EQ(entry->tgpjjj->value(), 80);
    ASSERT_EQ(entry->quoteGrid->rowCount(), 1);
    entry->quoteGrid->setCurrentRow(0);
    entry->takeQuoteRow();
    entry->tsl->setValue(3);
    entry->btnOKClick();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(value("select jh_dj||'/'||jh_sl||'/'||jh_zje from jxc_jhsp where j_sn=?", {w->number()}), "78/3/234");
    w->refreshLines();
    EXPECT_EQ(w->yfje->text(), "234.00");

    // Saved pending; the next receipt is of the default supplier, who quoted nothing.
    answerSave(false);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(w->supplierSn(), "100001");
    w->btnSearch2Click();
    w->cxGrid2->setCurrentRow(0);
    w->cxGrid3->setCurrentRow(0);
    w->btnModiGoods2Click();
    auto* pending = dialog<ReceiptLineEditDialog>("TF_Cgjh_Modi");
    ASSERT_TRUE(pending && pending->isVisible());
    EXPECT_EQ(pending->tsl->value(), 3);
    ASSERT_EQ(pending->quoteGrid->rowCount(), 1);
    EXPECT_TRUE(pending->pages->isTabVisible(1));
    pending->tsl->setValue(2);
    pending->btnOKClick();
    EXPECT_EQ(value("select sh_sl||'/'||sh_zje from jxc_shsp"), "2/156");
    EXPECT_EQ(value("select sh_yfje from jxc_shdj"), "156");
}

// Run only as a child of ReceiptWindowTest.ThePendingListAuditsAndDeletesTheDocumentItsRowShows:
// another program deletes the pending receipt JXC_CHILD_NUMBER, and a new pending receipt of 7 mice
// at 30 draws its number again.
TEST(PendingReceiptDrawnAgain, DISABLED_ByANewPendingReceipt) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0))).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    deletePendingReceipt(number);
    DocumentDraft d = DocumentDraft::create(*docKindByPrefix("CJ"), Clock::today(), login().operatorName);
    ASSERT_EQ(d.number(), number);
    d.add(test::draftLine("10000002", 30, 7));
    Receipt r;
    r.supplierSn = "100002";
    r.warehouseSn = "100001";
    r.staffSn = "100002";
    r.date = "2026-05-20";
    r.account = "现金";
    savePendingReceipt(d, r, login());
    Db::closeDatabase();
}

// 审核 and 删除单据 on the pending list start from the pending receipt its row shows: while the list
// (or the audit dialog it opened) shows it, another program deletes it and a new pending receipt draws
// its number again. The audit dialog does not open on the new one, 审核通过 in a dialog left open does
// not post it and 删除单据 does not delete it (no stock, no supplier balance, no cash): refused as for a
// document that no longer exists. The list searched again shows the new one, whose audit posts it.
TEST_F(ReceiptWindowTest, ThePendingListAuditsAndDeletesTheDocumentItsRowShows) {
    // The window holds the first number; a pending receipt of two memory modules takes the next.
    DocumentDraft d = DocumentDraft::create(*docKindByPrefix("CJ"), Clock::today(), login().operatorName);
    const QString number = d.number();
    d.add(test::draftLine("10000001", 90, 2));
    Receipt r;
    r.supplierSn = "100002";
    r.warehouseSn = "100001";
    r.staffSn = "100002";
    r.date = "2026-05-20";
    r.account = "现金";
    savePendingReceipt(d, r, login());
    // The audit dialog the list opens, if it opens, and its 审核通过, paid what it shows as payable; the
    // window reads its list again once the (modal) dialog closes.
    const auto openAudit = [&]() -> ReceiptAuditDialog* {
        w->btnCheckClick();
        auto* check = dialog<ReceiptAuditDialog>("TF_Cgjh_Check");
        return check && check->isVisible() ? check : nullptr;
    };
    const auto confirm = [&](ReceiptAuditDialog* check) {
        EXPECT_NE(check, nullptr);
        if (!check) return false;
        check->tsfje->setValue(check->yfje->text().toDouble());
        const bool posted = check->btnOKClick();
        check->hide();
        w->btnSearch2Click();
        return posted;
    };
    ReceiptAuditDialog* leftOpen = nullptr;
    struct Step {
        const char* what;
        std::function<void()> before;  // done while the list still shows the first document
        std::function<bool()> act;
        QString refusal;
    };
    const Step steps[] = {
        {"审核", [] {}, [&] { return openAudit() != nullptr; }, "待审核单据" + number + "已不存在！"},
        {"审核通过 in the dialog left open", [&] { leftOpen = openAudit(); }, [&] { return confirm(leftOpen); },
         "待审核单据" + number + "已不存在！"},
        {"删除单据", [] {},
         [&] {
             messages->yes();
             w->btnDelDjClick();
             return false;
         },
         "单据" + number + "已不存在！"},
    };
    const QStringList tables{"jxc_shdj",  "jxc_shsp", "jxc_jhd",  "jxc_jhsp", "jxc_kcsp",      "jxc_goods",
                             "jxc_ghsxx", "jxc_xjyh", "jxc_yhzh", "jxc_log",  "jxc_goodslist", "jxc_tempspbd"};
    w->btnSearch2Click();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(w->cxGrid2->rowCount(), 1);
        w->cxGrid2->setCurrentRow(0);
        step.before();
        ASSERT_NO_FATAL_FAILURE(
            test::runChildPrograms(home(), "PendingReceiptDrawnAgain.DISABLED_ByANewPendingReceipt",
                                   {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}}}));
        ASSERT_EQ(value("select group_concat(g_sn||'/'||sh_sl) from jxc_shsp where gl_djh=?", {number}), "10000002/7");
        const QStringList drawnAgain = test::tableContents(tables);
        messages->clear();
        EXPECT_FALSE(step.act());
        EXPECT_EQ(messages->lastText(), step.refusal);
        EXPECT_EQ(test::tableContents(tables), drawnAgain);
        // Read again: the row shows the pending receipt that holds the number now.
        ASSERT_EQ(w->cxGrid2->rowCount(), 1);
        EXPECT_EQ(w->cxGrid3->rowCount(), 1);
        EXPECT_EQ(w->cxGrid3->text(0, "g_sn"), "10000002");
    }

    w->cxGrid2->setCurrentRow(0);
    const QString mouseStock = value("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn='10000002'");
    EXPECT_TRUE(confirm(openAudit()));
    EXPECT_EQ(value("select sh_djzt from jxc_shdj where gl_djh=?", {number}), "1");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_sl) from jxc_jhsp where j_sn=?", {number}), "10000002/7");
    EXPECT_EQ(value("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn='10000002'").toDouble(),
              mouseStock.toDouble() + 7);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000001'"), "5");
}

namespace {
// Calls `shown` each time `window` shows, before it is painted.
struct WhenShown : QObject {
    WhenShown(QWidget* window, std::function<void()> shown) : shown_(std::move(shown)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) shown_();
        return false;
    }
    std::function<void()> shown_;
};
}  // namespace

// 审核 posts the pending receipt as its dialog shows it. While the dialog shows memory 1 at 500 and
// mice 2 at 50 (600 due, 600 paid), another program makes the memory 3: 审核通过 is refused, posts
// nothing and the list shows the receipt as it is now. When the other program changes it before 审核
// (the mice gone), the dialog and the list behind it both show the new figure, which is posted.
TEST_F(ReceiptWindowTest, AnAuditPostsTheReceiptAsItsDialogShowedIt) {
    DocumentDraft d = DocumentDraft::create(*docKindByPrefix("CJ"), Clock::today(), login().operatorName);
    const QString number = d.number();
    d.add(test::draftLine("10000001", 500, 1));
    d.add(test::draftLine("10000002", 50, 2));
    Receipt r;
    r.supplierSn = "100002";
    r.warehouseSn = "100001";
    r.staffSn = "100002";
    r.date = "2026-05-20";
    r.account = "现金";
    r.paid = 600;
    savePendingReceipt(d, r, login());
    const auto changeElsewhere = [&](const char* change) {
        test::runChildPrograms(home(), "PendingDocumentOfAnotherProgram.DISABLED_Changed",
                               {{{"JXC_CHILD_OPERATOR", "admin"},
                                 {"JXC_CHILD_NUMBER", number},
                                 {"JXC_CHILD_KIND", "CJ"},
                                 {"JXC_CHILD_CHANGE", change}}});
    };
    const QStringList tables{"jxc_shdj",  "jxc_shsp",  "jxc_jhd",  "jxc_jhsp",      "jxc_kcsp",
                             "jxc_goods", "jxc_ghsxx", "jxc_xjyh", "jxc_goodslist", "jxc_log"};
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    w->btnCheckClick();
    auto* check = dialog<ReceiptAuditDialog>("TF_Cgjh_Check");
    ASSERT_TRUE(check && check->isVisible());
    EXPECT_EQ(check->yfje->text(), "600.00");
    ASSERT_NO_FATAL_FAILURE(changeElsewhere("quantity"));
    const QStringList changed = test::tableContents(tables);
    messages->clear();
    EXPECT_FALSE(check->btnOKClick());
    EXPECT_EQ(messages->texts(), QStringList{"单据" + number + "已被修改，请重新审核！"});
    EXPECT_EQ(test::tableContents(tables), changed);
    check->hide();
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid2->currentText("sh_yfje").toDouble(), 1600);

    ASSERT_NO_FATAL_FAILURE(changeElsewhere("removed"));
    // What the list behind the dialog shows the moment the dialog shows.
    QStringList listed;
    WhenShown whenShown(check, [&] {
        listed = QStringList{w->cxGrid2->currentText("sh_yfje"), QString::number(w->cxGrid3->rowCount())};
    });
    w->btnCheckClick();
    check = dialog<ReceiptAuditDialog>("TF_Cgjh_Check");
    ASSERT_TRUE(check && check->isVisible());
    EXPECT_EQ(check->yfje->text(), "1500.00");
    EXPECT_EQ(listed, QStringList({"1500", "1"}));
    check->tsfje->setValue(1500);
    EXPECT_TRUE(check->btnOKClick());
    EXPECT_EQ(value("select j_yfje||'/'||j_sfje from jxc_jhd where j_sn=?", {number}), "1500/1500");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_sl) from jxc_jhsp where j_sn=?", {number}), "10000001/3");
}

// 添加新商品 in the goods picker with a search typed that the new goods does not match: once the
// goods dialog saved it, the picker shows it and makes it current (the search emptied), its line
// goes into the chosen goods, and F8 takes the goods the user sees highlighted.
TEST_F(ReceiptWindowTest, AGoodsAddedInThePickerIsShownAndCurrentWhateverWasSearched) {
    execSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values ('1000','电脑配件','DNPJ',1,2)");
    settle();
    w->btnAddOldClick();
    auto* picker = dialog<ReceiptGoodsPicker>("TF_Cgjh_Add");
    ASSERT_TRUE(picker && picker->isVisible());
    picker->tkey->setText("jsd");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(picker->cxGridGoods->rowCount(), 1);
    ASSERT_EQ(picker->cxGridGoods->currentText("g_sn"), "10000001");
    picker->btnNewClick();
    auto* goods = dialog<ReceiptNewGoodsDialog>("TF_Cgjh_Goods_Add");
    ASSERT_TRUE(goods && goods->isVisible());
    ASSERT_NO_FATAL_FAILURE(saveNewDisk(goods, 300));
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    ASSERT_TRUE(sele->isVisible());
    EXPECT_EQ(picker->tkey->text(), "");
    EXPECT_EQ(picker->cxGridGoods->currentText("g_sn"), "20000001");
    sele->tsl->setValue(2);
    sele->btnOKClick();
    settle();
    picker->activateWindow();
    settle();
    ASSERT_EQ(picker->cxGridChosen->rowCount(), 1);
    EXPECT_EQ(picker->cxGridChosen->text(0, "g_name"), "希捷硬盘");
    EXPECT_EQ(picker->cxGridGoods->currentText("g_sn"), "20000001");
    test::saveScreenshotsLightAndDark(picker, "cgjh_add_new_goods");
    // What F8 takes is the highlighted goods: the new one.
    picker->btnSeleClick();
    auto* again = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    ASSERT_TRUE(again->isVisible());
    EXPECT_EQ(again->gsn->text(), "20000001");
    again->close();
    picker->btnOKClick();
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(value("select g_sn||'/'||jh_sl from jxc_jhsp where j_sn=?", {w->number()}), "20000001/2");
}
