// The main window's menu: every entry's right, window and refusal, and what a click does.
#include "shell/ShellTestSupport.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "shell/MainForm.h"
#include "shell/MainMenu.h"

#include <QAbstractButton>
#include <QDialog>
#include <QToolButton>

namespace jxc::test {
namespace {

struct Expected {
    const char* control;
    int page;
    const char* caption;
    const char* column;  // "" = no right test
    int position;
    const char* className;
    const char* refusal;
};

// What each entry does once "same as" is followed.
const Expected kMenu[] = {
    {"btn_Hbgl", 0, "换班管理", "", 0, "TF_Login", ""},
    {"btn_Djcx", 0, "单据查询", "tjgl", 11, "TF_Djcx", "单据查询！"},
    {"btn_Xsfx", 0, "销售分析", "tjgl", 9, "TF_Yyfx", "营业分析！"},
    {"btn_Kcgl", 0, "售后维修", "rcgl", 12, "TF_Wxgl", "售后维修管理！"},
    {"btn_Rjbz", 0, "软件帮助", "", 0, "TF_Rjbz", ""},
    {"btn_Tcxt", 0, "退出系统", "", 0, "", ""},
    {"btn_Bqjl", 0, "便签记录", "", 0, "TF_Bqjl", ""},
    {"btn_Menu1_Btn1", 1, "采购进货", "cggl", 1, "TF_Cgjh", "采购进货！"},
    {"btn_Menu1_Btn2", 1, "采购退货", "cggl", 2, "TF_Cgth", "采购退货！"},
    {"btn_Menu1_Btn3", 1, "往来账务", "cggl", 3, "TF_WlzwGhs", "往来账务！"},
    {"btn_Menu1_Btn4", 1, "采购单据查询", "cggl", 4, "TF_Cgth_Zdth", "采购单据查询！"},
    {"btn_Menu1_Btn5", 1, "当前库存查询", "cggl", 5, "TF_Kccx", "当前库存查询！"},
    {"img_Menu1_Cangku", 1, nullptr, "cggl", 5, "TF_Kccx", "当前库存查询！"},
    {"img_Menu1_Center_Bottom_Menu1", 1, "商品信息", "qtcz", 1, "TF_Spxxgl", "商品信息管理！"},
    {"img_Menu1_Center_Bottom_Menu2", 1, "供货商设置", "qtcz", 2, "TF_Ghsgl", "供货商管理！"},
    {"img_Menu1_Center_Bottom_Menu3", 1, "仓库设置", "qtcz", 5, "TF_Ckgl", "仓库设置！"},
    {"img_Menu1_Center_Bottom_Menu4", 1, "员工信息", "qtcz", 4, "TF_User", "员工管理！"},
    {"btn_Menu2_Btn1", 2, "商品销售", "xsgl", 1, "TF_Spxs", "商品销售！"},
    {"btn_Menu2_Btn2", 2, "POS 销售", "xsgl", 6, "TF_Posxs", "收银员POS销售！"},
    {"btn_Menu2_Btn3", 2, "调货销售", "xsgl", 7, "TF_Thxs", "调货销售！"},
    {"btn_Menu2_Btn4", 2, "顾客退货", "xsgl", 2, "TF_Xsth", "顾客退货！"},
    {"btn_Menu2_Btn5", 2, "往来账务", "xsgl", 3, "TF_WlzwKh", "往来账务！"},
    {"btn_Menu2_Btn6", 2, "销售单据查询", "xsgl", 4, "TF_Xsdjcx", "销售单据查询！"},
    {"btn_Menu2_Btn7", 2, "当前库存查询", "xsgl", 5, "TF_Kccx", "当前库存查询！"},
    {"img_Menu2_Cangku", 2, nullptr, "xsgl", 5, "TF_Kccx", "当前库存查询！"},
    {"img_Menu2_Center_Bottom_Menu1", 2, "商品信息", "qtcz", 1, "TF_Spxxgl", "商品信息管理！"},
    {"img_Menu2_Center_Bottom_Menu2", 2, "客户设置", "qtcz", 3, "TF_Khgl", "客户管理！"},
    {"img_Menu2_Center_Bottom_Menu3", 2, "仓库设置", "qtcz", 5, "TF_Ckgl", "仓库设置！"},
    {"img_Menu2_Center_Bottom_Menu4", 2, "员工信息", "qtcz", 4, "TF_User", "员工管理！"},
    {"btn_Menu3_Btn1", 3, "库存调拨", "kcgl", 1, "TF_Kcdb", "库存调拨！"},
    {"btn_Menu3_Btn2", 3, "拆分捆绑", "kcgl", 5, "TF_Cfkb", "拆分、捆绑！"},
    {"btn_Menu3_Btn3", 3, "报损报溢", "kcgl", 3, "TF_Bsby", "报损报溢！"},
    {"btn_Menu3_Btn4", 3, "库存盘点", "kcgl", 2, "TF_Kcpd", "库存盘点！"},
    {"btn_Menu3_Btn5", 3, "库存变动", "kcgl", 6, "TF_Kccx", "库存商品变动查询！"},
    {"btn_Menu3_Btn6", 3, "库存报警", "kcgl", 4, "TF_Kcbj", "库存报警查询！"},
    {"img_Menu3_Cangku", 3, nullptr, "kcgl", 6, "TF_Kccx", "库存商品变动查询！"},
    {"img_Menu3_Center_Bottom_Menu1", 3, "商品信息", "qtcz", 1, "TF_Spxxgl", "商品信息管理！"},
    {"img_Menu3_Center_Bottom_Menu2", 3, "仓库设置", "qtcz", 5, "TF_Ckgl", "仓库设置！"},
    {"img_Menu3_Center_Bottom_Menu3", 3, "库存成本统计", "kcgl", 7, "TF_Kccb", "库存成本统计！"},
    {"btn_Menu4_Btn1", 4, "供应商统计", "tjgl", 1, "TF_WlzwGhs", "供货商供货统计！"},
    {"btn_Menu4_Btn2", 4, "商品采购统计", "tjgl", 2, "TF_Spcgtj", "商品采购统计！"},
    {"btn_Menu4_Btn3", 4, "业务员采购", "tjgl", 3, "TF_Ywycgtj", "业务员采购统计！"},
    {"btn_Menu4_Btn4", 4, "库存成本统计", "tjgl", 8, "TF_Kccb", "库存成本统计！"},
    {"btn_Menu4_Btn5", 4, "库存变动表", "tjgl", 7, "TF_Kccx", "库存商品变动查询！"},
    {"btn_Menu4_Btn6", 4, "客户销售统计", "tjgl", 4, "TF_WlzwKh", "客户销售统计！"},
    {"btn_Menu4_Btn7", 4, "业务员销售统计", "tjgl", 6, "TF_Ywyxstj", "业务员销售统计！"},
    {"btn_Menu4_Btn8", 4, "商品销售统计", "tjgl", 5, "TF_Spxstj", "商品销售统计！"},
    {"btn_Menu4_Btn9", 4, "商品销售排行", "tjgl", 10, "TF_Spxsph", "商品销售排行！"},
    {"btn_Menu4_BtnA", 4, "销售营业分析", "tjgl", 9, "TF_Yyfx", "营业分析！"},
    {"img_Menu4_Cangku", 4, nullptr, "tjgl", 7, "TF_Kccx", "库存商品变动查询！"},
    {"btn_Menu5_Btn1", 5, "供应商管理", "rcgl", 1, "TF_GhsZhgl", "供货商管理！"},
    {"btn_Menu5_Btn2", 5, "合同管理", "rcgl", 3, "TF_Htgl", "合同管理！"},
    {"btn_Menu5_Btn3", 5, "业务员管理", "rcgl", 5, "TF_Ywygl", "业务员管理！"},
    {"btn_Menu5_Btn4", 5, "报价管理", "rcgl", 6, "TF_Bjgl", "报价管理！"},
    {"btn_Menu5_Btn5", 5, "客户综合管理", "rcgl", 2, "TF_Khzhgl", "客户综合管理！"},
    {"btn_Menu5_Btn6", 5, "客户借货管理", "rcgl", 4, "TF_Khjhgl", "客户借货管理！"},
    {"btn_Menu5_Btn7", 5, "售后维修管理", "rcgl", 12, "TF_Wxgl", "售后维修管理！"},
    {"btn_Menu5_Btn8", 5, "事件提醒管理", "rcgl", 13, "TF_Sjtxgl", "事件提醒管理！"},
    {"img_Menu5_Cangku", 5, nullptr, "rcgl", 11, "TF_Kccx", "库存变动查询！"},
    {"img_Menu5_Center_Bottom_Menu1", 5, "费用及收入", "rcgl", 7, "TF_Fyjsr", "费用及收入！"},
    {"img_Menu5_Center_Bottom_Menu2", 5, "现金银行", "rcgl", 8, "TF_Xjyh", "现金银行！"},
    {"img_Menu5_Center_Bottom_Menu3", 5, "固定资产", "rcgl", 9, "TF_Gdzc", "固定资产！"},
    {"img_Menu5_Center_Bottom_Menu4", 5, "财务报表", "rcgl", 10, "TF_Cwbb", "财务报表！"},
    {"btn_Menu6_Btn1", 6, "商品管理", "qtcz", 1, "TF_Spxxgl", "商品信息管理！"},
    {"btn_Menu6_Btn2", 6, "供货商设置", "qtcz", 2, "TF_Ghsgl", "供货商管理！"},
    {"btn_Menu6_Btn3", 6, "操作员设置", "qtcz", 6, "TF_Admin", "操作员设置！"},
    {"btn_Menu6_Btn4", 6, "系统设置", "qtcz", 9, "TF_Xtcs", "系统设置！"},
    {"btn_Menu6_Btn5", 6, "仓库设置", "qtcz", 5, "TF_Ckgl", "仓库设置！"},
    {"btn_Menu6_Btn6", 6, "客户设置", "qtcz", 3, "TF_Khgl", "客户管理！"},
    {"btn_Menu6_Btn7", 6, "员工设置", "qtcz", 4, "TF_User", "员工管理！"},
    {"btn_Menu6_Btn9", 6, "系统维护", "", 0, "TF_Xtwh", ""},
};

QString str(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

TEST(MainMenuTable, EveryEntryTestsItsRightAndOpensItsWindow) {
    ASSERT_EQ(mainMenuEntries().size(), int(std::size(kMenu))) << "an entry is missing or extra";
    for (const Expected& x : kMenu) {
        SCOPED_TRACE(x.control);
        const MenuEntry* e = findMenuEntry(QLatin1String(x.control));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->page, x.page);
        if (x.caption) {
            EXPECT_EQ(str(e->caption), str(x.caption));
        }
        const MenuEntry& r = resolveMenuEntry(*e);
        EXPECT_EQ(str(r.rightColumn), str(x.column));
        EXPECT_EQ(r.position, x.position);
        EXPECT_EQ(str(r.className), str(x.className));
        if (*x.refusal) {
            EXPECT_EQ(refusalMessage(r), QStringLiteral("您没有权限进行") + str(x.refusal));
        }
    }
}

// A stand-in for a feature window that another subsystem builds.
class FakeFeature : public QDialog {};

class MainMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = std::make_unique<TF_MainForm>();
    }
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    void useRole(const QString& kcgl, const QString& tjgl) {
        execSQL(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values "
                               "('100002','仓管','1','1',?,?,'','')"),
                {kcgl, tjgl});
        login().operatorRole = QStringLiteral("100002");
    }
    std::unique_ptr<TF_MainForm> form;
};

TEST_F(MainMenuTest, StockCostRefusedOnPageThreeButOpensFromPageFour) {
    WindowRegistry::registerClass<FakeFeature>(QStringLiteral("TF_Kccb"));
    useRole(QStringLiteral("111111011"), QStringLiteral("11111111"));

    form->clickEntry(QStringLiteral("img_Menu3_Center_Bottom_Menu3"));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().at(0).text, QStringLiteral("您没有权限进行库存成本统计！"));
    EXPECT_EQ(messages->messages().at(0).title, QStringLiteral("系统提示"));
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());

    form->entryButton(QStringLiteral("btn_Menu4_Btn4"))->click();
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_Kccb")});
    EXPECT_EQ(messages->messages().size(), 1);
}

TEST_F(MainMenuTest, ShortOrEmptyRightStringRefuses) {
    WindowRegistry::registerClass<FakeFeature>(QStringLiteral("TF_Kccb"));
    useRole(QStringLiteral("111"), QString());
    form->clickEntry(QStringLiteral("btn_Menu4_Btn4"));
    form->clickEntry(QStringLiteral("img_Menu3_Center_Bottom_Menu3"));
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("您没有权限进行库存成本统计！"),
                                              QStringLiteral("您没有权限进行库存成本统计！")}));
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());
}

TEST_F(MainMenuTest, SameAsEntriesAndUnbuiltWindowsNeverCrash) {
    // The warehouse picture of page 1 runs the page-1 stock query entry.
    WindowRegistry::registerClass<FakeFeature>(QStringLiteral("TF_Kccx"));
    login().callerMode = QStringLiteral("cgjh1");
    form->clickEntry(QStringLiteral("img_Menu1_Cangku"));
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_Kccx")});
    EXPECT_TRUE(login().callerMode.isEmpty()) << "features open with no caller tag";

    // Every entry of every page, clicked by an administrator: no crash, a clear message for
    // windows that are not built.
    for (const MenuEntry& e : mainMenuEntries()) {
        const MenuEntry& r = resolveMenuEntry(e);
        if (r.action != MenuAction::OpenWindow || WindowRegistry::isRegistered(QLatin1String(r.className))) continue;
        messages->clear();
        form->entryButton(QLatin1String(e.control))->click();
        EXPECT_EQ(messages->lastText(), QStringLiteral("该功能尚未开放：") + QString::fromUtf8(r.caption)) << e.control;
    }
}

TEST_F(MainMenuTest, PageTabsShowOnePageAtATime) {
    EXPECT_EQ(form->currentPage(), 1);
    form->img_Menu_Up[4]->click();
    EXPECT_EQ(form->currentPage(), 4);
    EXPECT_TRUE(form->img_Menu_Up[4]->isChecked());
    EXPECT_FALSE(form->img_Menu_Up[1]->isChecked());
}

}  // namespace
}  // namespace jxc::test
