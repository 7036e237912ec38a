#include <QColor>
#include <QTableView>
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "masterdata/MasterDataWindows.h"
#include "stock/OpeningStockWindow.h"
#include "stock/StockWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace jxc;

namespace {

class OpeningStockWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerStockWindows();
        test::buildSampleShop();
    }
    void selectGoods(Grid* g, const QString& sn) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, "g_sn") == sn) g->setCurrentRow(r);
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
};

TEST_F(OpeningStockWindowTest, OpeningMovesTheGoodsToTheStockGridAndACorrectionSetsItsFigures) {
    auto* w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->comCkxx->currentText(), "主仓库");
    EXPECT_EQ(w->cxGridGoods->rowCount(), 3);
    EXPECT_EQ(w->cxGridStock->rowCount(), 0);

    selectGoods(w->cxGridGoods, "10010001");
    w->btnAddClick();
    auto* d = WindowRegistry::windowAs<OpeningStockDialog>("TF_Qcjz_Add");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gname->text(), "机箱");
    EXPECT_EQ(d->ckname->text(), "主仓库");
    EXPECT_DOUBLE_EQ(d->tcbj->value(), 80);  // the goods' purchase price
    d->tsl->setValue(5);
    d->tcbj->setValue(75);
    EXPECT_TRUE(d->btnOKClick());
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='10010001' and ck_sn='100001'"), "5/75");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10010001'"), "5");
    EXPECT_EQ(value("select ghs_name||' '||gl_sl from jxc_goodslist"), "期初建账 5");
    EXPECT_EQ(w->cxGridGoods->rowCount(), 2);
    ASSERT_EQ(w->cxGridStock->rowCount(), 1);
    test::saveScreenshot(w, "qcjz");
    test::saveScreenshot(d, "qcjz_add");

    // Another warehouse still lists it.
    w->comCkxx->setCurrentIndex(1);
    EXPECT_EQ(w->cxGridGoods->rowCount(), 3);
    EXPECT_EQ(w->cxGridStock->rowCount(), 0);
    w->comCkxx->setCurrentIndex(0);

    w->cxGridStock->setCurrentRow(0);
    w->btnModiClick();
    EXPECT_DOUBLE_EQ(d->tsl->value(), 5);
    d->tsl->setValue(7);
    EXPECT_TRUE(d->btnOKClick());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10010001'"), "7");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10010001'"), "7");

    // Once bought anywhere, the opening stays as it is, and the row turns green.
    const GridModel* m = w->cxGridStock->model();
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::ForegroundRole).isValid());
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ1','10010001',80,1,80,'admin')");
    w->btnModiClick();
    EXPECT_EQ(messages->lastText(), "该商品发生过业务，不能修改建账信息！");
    w->comCkxx->setCurrentIndex(1);
    w->comCkxx->setCurrentIndex(0);
    ASSERT_EQ(w->cxGridStock->text(0, "g_sn"), "10010001");
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), look::goodColour());
    EXPECT_EQ(w->cxGridStock->view()->toolTip(), "文字为绿色的商品，表示已经发生过业务。");
    test::saveScreenshotsLightAndDark(w, "qcjz_bought");
}

TEST_F(OpeningStockWindowTest, WithoutAWarehouseItSaysSoAndOpensTheWarehouseList) {
    execSQL("delete from jxc_ckxx");
    auto* w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
    EXPECT_EQ(messages->lastText(), "没有仓库信息，需要先添加仓库信息！");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(WindowRegistry::shownLog().contains("TF_Ckgl"));
}

}  // namespace
