#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "ui/ChoiceDialog.h"
#include "ui/GoodsClassTree.h"
#include "ui/GoodsPicker.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace jxc;

namespace {

// A picker that stages one unit at the goods' purchase price and confirms into jxc_jhsp under "J1".
class TestPicker : public GoodsPicker {
public:
    TestPicker() : GoodsPicker(QStringLiteral("增加商品")) {}
    QString warehouse = QStringLiteral("100001");
    QString partner = QStringLiteral("100002");
    bool failConfirm = false;
    QStringList modified;

protected:
    QString warehouseSn() const override { return warehouse; }
    QString partnerSn() const override { return partner; }
    void pickGoods(const QString& goodsSn) override {
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) select g_sn,g_jj,1,g_jj,1,? from "
                "jxc_goods where g_sn=?",
                {login().operatorName, goodsSn});
    }
    void modifyChosen(qint64 id) override { modified << QString::number(id); }
    void commitChosen() override {
        execSQL("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) select 'J1',ts_dj,ts_sl,ts_zje,g_sn,a_name "
                "from jxc_tempspxf where a_name=? order by id",
                {login().operatorName});
        refuseIf(failConfirm, QStringLiteral("单据已被删除！"));
    }
};

class GoodsPickerBase : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        shop = test::buildSampleShop();
        test::putStockRow(shop.goodsMemory, shop.mainWarehouse, 7, 150);
        execSQL("update jxc_goods set ghs_sn='100001' where g_sn=?", {shop.goodsCase});
        execSQL("update jxc_goods set g_cgpl=5 where g_sn=?", {shop.goodsMouse});
        // Another operator's staged row: never listed, cleared or copied here.
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) values (?,1,1,1,1,'李四')",
                {shop.goodsCase});
        picker.show();
    }
    QStringList codes(Grid* g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->text(r, "g_sn");
        return out;
    }
    void pick(const QString& sn) {
        Grid* g = picker.currentList();
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, "g_sn") == sn) g->setCurrentRow(r);
        picker.btnSeleClick();
    }

    test::SampleShop shop;
    TestPicker picker;
};

}  // namespace

TEST_F(GoodsPickerBase, ListsFilterByWarehousePartnerClassAndSearch) {
    // By purchase count, then code; the discount goods never appear.
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMouse, shop.goodsMemory, shop.goodsCase}));
    picker.actByFrequency->setChecked(false);
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMemory, shop.goodsMouse, shop.goodsCase}));
    EXPECT_EQ(picker.cxGridGoods->text(1, "kc_sl"), "0");

    picker.chkCk->setChecked(true);
    EXPECT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    EXPECT_EQ(picker.cxGridGoods->text(0, "kc_sl"), "7");
    picker.chkCk->setChecked(false);
    picker.chkGhs->setChecked(true);
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMemory, shop.goodsMouse}));
    picker.chkGhs->setChecked(false);

    // The class page opens on the first class without children; a class name chooses another.
    picker.cxPage->setCurrentIndex(1);
    EXPECT_EQ(codes(picker.cxGridClass), (QStringList{shop.goodsMemory, shop.goodsMouse}));
    EXPECT_TRUE(picker.chooseClass("1001"));
    EXPECT_EQ(codes(picker.cxGridClass), QStringList{shop.goodsCase});
    picker.chkGhs->setChecked(true);  // the case comes from another supplier
    EXPECT_EQ(picker.cxGridClass->rowCount(), 0);
    picker.chkGhs->setChecked(false);

    // The search box filters the showing list; a quote in it is only text.
    picker.cxPage->setCurrentIndex(0);
    picker.tkey->setText("jsd");
    EXPECT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    picker.tkey->setText("'");
    EXPECT_EQ(picker.cxGridGoods->rowCount(), 0);
}

TEST_F(GoodsPickerBase, ConfirmHandsTheOperatorsRowsOverWholeOrNothing) {
    pick(shop.goodsMemory);
    pick(shop.goodsMemory);
    pick(shop.goodsMouse);
    ASSERT_EQ(picker.cxGridChosen->rowCount(), 3);
    EXPECT_EQ(picker.cxGridChosen->footerText("ts_sl"), "3");
    // The quantity's sum stands beside the count of chosen lines, never alone.
    EXPECT_EQ(picker.cxGridChosen->footerText("g_name"), "记录数：3");

    // A confirm refused halfway adds nothing and keeps the staged rows.
    picker.failConfirm = true;
    EXPECT_FALSE(picker.btnOKClick());
    EXPECT_EQ(messages->lastText(), "单据已被删除！");
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 3);
    EXPECT_TRUE(picker.isVisible());

    picker.failConfirm = false;
    EXPECT_TRUE(picker.btnOKClick());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='J1' and a_name='admin'"), 3);
    EXPECT_EQ(rowCount("jxc_jhsp", "a_name='李四'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
}

TEST_F(GoodsPickerBase, DeletingAndClosingAskFirst) {
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 0);  // 李四's row is not listed
    pick(shop.goodsMemory);
    pick(shop.goodsMouse);
    picker.cxGridChosen->setCurrentRow(0);
    picker.btnModiClick();
    EXPECT_EQ(picker.modified, QStringList{picker.cxGridChosen->currentText("id")});

    messages->no();
    picker.btnDelClick();
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 2);
    messages->yes();
    picker.btnDelClick();
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 1);
    EXPECT_EQ(messages->lastText(), "您确定要删除当前选中的商品吗！");

    // Cancel keeps the picker open, no clears the operator's rows and closes.
    messages->cancel();
    picker.close();
    EXPECT_TRUE(picker.isVisible());
    messages->no();
    picker.close();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(messages->lastText(), "当前单据还未保存，是否保存？");
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);

    // Yes confirms.
    picker.show();
    pick(shop.goodsMouse);
    messages->yes();
    picker.close();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(rowCount("jxc_jhsp", "g_sn=?", {shop.goodsMouse}), 1);
}

// Only an opening starts the choice anew: the focus coming back from another window reads the lists
// again and keeps the chosen goods.
TEST_F(GoodsPickerBase, TheChosenGoodsStayWhenTheFocusComesBack) {
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    picker.activateWindow();
    settle();
    picker.chkCk->setChecked(true);
    pick(shop.goodsMemory);
    pick(shop.goodsMemory);
    ASSERT_EQ(picker.cxGridChosen->rowCount(), 2);
    ASSERT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    test::putStockRow(shop.goodsMouse, shop.mainWarehouse, 4, 30);
    {
        QDialog other;  // not modal over the picker
        other.show();
        other.activateWindow();
        settle();
        other.close();
        picker.activateWindow();
        settle();
    }
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 2);
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 2);
    EXPECT_TRUE(picker.chkCk->isChecked());
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMouse, shop.goodsMemory}));

    // A new opening starts with none chosen.
    messages->no();
    picker.close();
    picker.show();
    settle();
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 0);
}

namespace {

class TestChoice : public ChoiceDialog {
public:
    TestChoice() : ChoiceDialog(QStringLiteral("保存提示")) {
        QGroupBox* g = addGroup(QStringLiteral("设置单据状态"), Qt::Horizontal);
        a = addChoice(g, QStringLiteral("已审核状态"));
        b = addChoice(g, QStringLiteral("未审核状态"));
    }
    QRadioButton* a;
    QRadioButton* b;
    QString answer = QStringLiteral("none");

protected:
    void confirm() override {
        answer = QString::number(choice());
        accept();
    }
    void cancel() override { answer = QStringLiteral("cancelled"); }
};

}  // namespace

TEST_F(GoodsPickerBase, ChoiceDialogAnswersOrCancelsAndKeepsTheOption) {
    TestChoice d;
    EXPECT_EQ(d.choice(), 0);
    d.show();
    EXPECT_LT(d.btnOK->x(), d.btnCancel->x()) << "the confirming button comes first, as in every window";
    d.b->setChecked(true);
    d.btnOKClick();
    EXPECT_EQ(d.answer, "1");
    EXPECT_FALSE(d.isVisible());
    // Esc and closing the window are a cancel; the option stays for next time.
    for (int way = 0; way < 2; ++way) {
        d.answer.clear();
        d.show();
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &esc);
        } else {
            d.close();
        }
        EXPECT_EQ(d.answer, "cancelled") << way;
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.choice(), 1);
    }
}
