// The import wizard, the average cost window and the gift windows, driven offscreen.
#include "masterdata/MasterDataTestSupport.h"
#include "common/XlsBook.h"

#include "masterdata/MasterDataWindows.h"
#include "masterdata/AverageCostWindow.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/GoodsImportDialog.h"
#include "masterdata/GoodsDialogs.h"
#include "masterdata/GiftWindow.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "ui/CodeCombo.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/ImportSheet.h"
#include "ui/FileDialogs.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

namespace jxc::test {
namespace {

// Runs `job` with every bar shown at once and presses 取消 on the first bar it shows, from the
// program's events; gives the bar's label then (empty: no bar showed, or the program ran no events).
QString cancelTheBarOf(const std::function<void()>& job) {
    JobProgress::showAtOnceForTests(true);
    QString label;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* bar = qobject_cast<QProgressDialog*>(w);
            if (!bar || !bar->isVisible() || bar->wasCanceled()) continue;
            label = bar->labelText();
            bar->cancel();
        }
    });
    watch.start();
    job();
    watch.stop();
    Db::holdStatementsAside(false);
    JobProgress::showAtOnceForTests(false);
    return label;
}

// The goods import opened on class `cid` with the workbook `path` read into its preview.
GoodsImportDialog* previewOfGoodsBook(const QString& path, int cid) {
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Import"));
    auto* wiz = WindowRegistry::windowAs<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    wiz->btnStartClick();
    wiz->classClicked(cid);
    wiz->btnNext2Click();
    EXPECT_TRUE(wiz->openWorkbook(path));
    wiz->btnNext3Click();
    return wiz;
}

// A workbook of goods names (and a unit each, when given) under the title row.
void writeGoodsBook(const QString& path, int rows, const QString& unit = QString()) {
    ExcelWriter w(path);
    w.addSheet(QStringLiteral("商品"));
    w.writeText(0, 0, QStringLiteral("商品名称"));
    if (!unit.isEmpty()) w.writeText(0, 1, QStringLiteral("单位"));
    for (int r = 1; r <= rows; ++r) {
        w.writeText(r, 0, QStringLiteral("显示器%1").arg(r));
        if (!unit.isEmpty()) w.writeText(r, 1, unit);
    }
    ASSERT_TRUE(w.close());
}

class OtherWindowsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerMasterDataWindows();
    }
};

TEST_F(OtherWindowsTest, ImportWizardImportsIntoTheChosenLeafClass) {
    addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    addClassRow(8, 7, QStringLiteral("1000100"), QStringLiteral("笔记本"));
    addClassRow(9, 1, QStringLiteral("1001"), QStringLiteral("配件"));
    const QString path = home() + QStringLiteral("/商品.xlsx");
    {
        ExcelWriter w(path);
        w.addSheet(QStringLiteral("商品"));
        const QStringList titles{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("品牌")};
        for (int c = 0; c < titles.size(); ++c) w.writeText(0, c, titles[c]);
        w.writeText(1, 1, QStringLiteral("华硕笔记本"));
        w.writeText(1, 2, QStringLiteral("台"));
        w.writeText(2, 1, QStringLiteral("戴尔笔记本"));
        w.writeText(3, 1, QStringLiteral("联想笔记本"));
        w.writeText(3, 2, QStringLiteral("台"));
        ASSERT_TRUE(w.close());
    }
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl"));
    auto* list = WindowRegistry::windowAs<GoodsWindow>(QStringLiteral("TF_Spxxgl"));
    list->btnImport2->click();
    auto* wiz = WindowRegistry::windowAs<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    ASSERT_TRUE(wiz && wiz->isVisible());
    EXPECT_EQ(wiz->currentPage(), ImportWizard::Intro);

    wiz->btnStartClick();  // the first class without sub-classes is chosen
    EXPECT_EQ(wiz->gcCid, 8);
    EXPECT_TRUE(wiz->btnNext2->isEnabled());
    wiz->classClicked(7);  // a class with sub-classes cannot be chosen
    EXPECT_FALSE(wiz->btnNext2->isEnabled());
    wiz->classClicked(8);
    wiz->btnNext2Click();
    EXPECT_EQ(wiz->currentPage(), ImportWizard::Mapping);
    EXPECT_FALSE(wiz->btnNext3->isEnabled());

    files::Script dialogs;
    dialogs.cancel();
    EXPECT_FALSE(wiz->openWorkbook());  // cancelled
    EXPECT_EQ(dialogs.requests().constLast().start, QDir::homePath());  // never the working folder
    const QString bad = home() + QStringLiteral("/坏.xls");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_FALSE(wiz->openWorkbook(bad));
    EXPECT_EQ(messages->lastText(), QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
    dialogs.answer(path);
    ASSERT_TRUE(wiz->openWorkbook());
    dialogs.cancel();
    EXPECT_FALSE(wiz->openWorkbook());  // the next import opens where the last workbook was
    EXPECT_EQ(dialogs.requests().constLast().start, QFileInfo(path).absolutePath());
    EXPECT_EQ(wiz->mappingGroup->title(), QStringLiteral("请选择要导入的字段（共4个字段）"));
    EXPECT_EQ(wiz->mappingTable->rowCount(), 4);
    wiz->setMapping(3, false, QString());  // 品牌 is not imported
    EXPECT_EQ(rowCount(QStringLiteral("jxc_importchk"), QStringLiteral("i_sele=1")), 3);

    wiz->btnNext3Click();
    EXPECT_EQ(wiz->currentPage(), ImportWizard::Preview);
    EXPECT_EQ(wiz->previewGroup->title(), QStringLiteral("选择要导入的 商品资料（共3条记录）"));
    ASSERT_EQ(wiz->previewRowCount(), 3);
    EXPECT_EQ(wiz->previewText(0, 2), QStringLiteral("[80000001]华硕笔记本"));
    wiz->btnImportClick();
    EXPECT_EQ(messages->lastText(),
              QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条\r\n\r\n取消导入0条"));
    EXPECT_EQ(wiz->previewText(1, 3), QStringLiteral("导入失败,单位不能为空!"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select group_concat(g_sn||g_name,',') from jxc_goods where gc_cid=8")),
              QStringLiteral("80000001华硕笔记本,80000002联想笔记本"));
    // 品牌 was not imported: the goods have none, as the goods dialog leaves it.
    EXPECT_EQ(getFieldValue(QStringLiteral("select count(*) from jxc_goods where coalesce(g_sccs,'')<>'' and gc_cid=8")),
              QStringLiteral("0"));
    // The catalogue shows the imported goods.
    EXPECT_TRUE(list->selectGoods(QStringLiteral("80000002")));

    // The template opens from the introduction, written with the catalogue's titles when missing.
    wiz->openTemplate();
    const QString templ = home() + QStringLiteral("/模板文件/商品信息模板.xlsx");
    EXPECT_TRUE(QFileInfo::exists(templ));
    EXPECT_EQ(dialogs.opened(), QList<QUrl>{QUrl::fromLocalFile(templ)});
}

// The import writes aside with its bar and 取消: stopped halfway (its work held after its first
// goods, so that the stop comes before its end on any machine), it leaves no goods, no unit and the
// preview as it was; the program ran its events meanwhile (the watch pressed 取消 from them).
TEST_F(OtherWindowsTest, AnImportStoppedHalfwayLeavesNothingAndTheProgramAnswersMeanwhile) {
    addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    const QString path = home() + QStringLiteral("/商品.xlsx");
    writeGoodsBook(path, 6, QStringLiteral("盒"));
    GoodsImportDialog* wiz = previewOfGoodsBook(path, 7);
    ASSERT_EQ(wiz->previewRowCount(), 6);
    const QStringList tables{QStringLiteral("jxc_goods"), QStringLiteral("jxc_dw"), QStringLiteral("jxc_importdata")};
    const QStringList before = tableContents(tables);

    Db::holdWritesAsideAfter(10);  // the preview read, the lists, the first goods and its status
    const QString label = cancelTheBarOf([&] { wiz->btnImportClick(); });
    EXPECT_TRUE(label.startsWith(QStringLiteral("正在导入第"))) << label.toStdString();
    EXPECT_EQ(tableContents(tables), before);
    EXPECT_FALSE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("导入完毕")));
    EXPECT_EQ(wiz->previewText(0, 3), QString());

    // Imported again, the whole of it.
    wiz->btnImportClick();
    EXPECT_EQ(messages->lastText(),
              QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入6条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("gc_cid=7")), 6);
    EXPECT_EQ(wiz->previewText(5, 3), QStringLiteral("导入成功"));
}

// 取消 while a workbook is read stops the read and ends its thread before the wizard answers (the
// read held at its start, so that the stop comes first on any machine); the wizard keeps the
// workbook it had, and says nothing.
TEST_F(OtherWindowsTest, AWorkbookReadStoppedEndsItsThreadAndLeavesTheWizardAsItWas) {
    addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    const QString small = home() + QStringLiteral("/商品.xlsx");
    writeGoodsBook(small, 3);
    const QString large = home() + QStringLiteral("/商品大.xlsx");
    writeGoodsBook(large, 5000, QStringLiteral("盒"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Import"));
    auto* wiz = WindowRegistry::windowAs<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    wiz->btnStartClick();
    wiz->classClicked(7);
    wiz->btnNext2Click();
    ASSERT_TRUE(wiz->openWorkbook(small));
    const QString title = wiz->mappingGroup->title();
    const int fields = wiz->mappingTable->rowCount();
    const int shown = messages->texts().size();

    holdImportReads(true);
    bool opened = true;
    const int stopped = importReadsStopped();
    EXPECT_EQ(cancelTheBarOf([&] { opened = wiz->openWorkbook(large); }), QStringLiteral("正在读取文件……"));
    holdImportReads(false);
    EXPECT_FALSE(opened);
    EXPECT_EQ(importReadsRunning(), 0);
    EXPECT_EQ(importReadsStopped(), stopped + 1) << "the reader ended at the stop, not at the workbook's end";
    EXPECT_EQ(messages->texts().size(), shown);
    EXPECT_EQ(wiz->mappingGroup->title(), title);
    EXPECT_EQ(wiz->mappingTable->rowCount(), fields);
    EXPECT_TRUE(wiz->btnNext3->isEnabled());
    wiz->btnNext3Click();
    EXPECT_EQ(wiz->previewRowCount(), 3);

    // Read whole when not stopped.
    wiz->btnPrev4->click();
    ASSERT_TRUE(wiz->openWorkbook(large));
    wiz->btnNext3Click();
    EXPECT_EQ(wiz->previewRowCount(), 5000);
}

// 取消 on an .xls read stops it between its records: a workbook damaged at its very end is never
// reached, so the read ends stopped, saying nothing, and the wizard stays as it was.
TEST_F(OtherWindowsTest, AnXlsWorkbookReadStoppedEndsBeforeItsEnd) {
    using namespace test::xls;
    addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    QByteArray cells = labelSst(0, 0, 0, 0);
    for (int r = 1; r <= 20000; ++r) cells += labelSst(r, 0, 0, 1) + number(r, 1, 0, r);
    cells += labelSst(20001, 0, 0, 9);  // a shared string that is not there
    const QByteArray strings =
        record(0x00FC, le(2, 4) + le(2, 4) + text(QStringLiteral("商品名称")) + text(QStringLiteral("显示器")));
    const QString path = home() + QStringLiteral("/商品.xls");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(compoundFile(stream(xf(0) + strings, {{text(QStringLiteral("商品"), 1), cells}})));
    }
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Import"));
    auto* wiz = WindowRegistry::windowAs<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    wiz->btnStartClick();
    wiz->classClicked(7);
    wiz->btnNext2Click();
    const int shown = messages->texts().size();

    holdImportReads(true);
    bool opened = true;
    const int stopped = importReadsStopped();
    EXPECT_EQ(cancelTheBarOf([&] { opened = wiz->openWorkbook(path); }), QStringLiteral("正在读取文件……"));
    holdImportReads(false);
    EXPECT_FALSE(opened);
    EXPECT_EQ(importReadsRunning(), 0);
    EXPECT_EQ(importReadsStopped(), stopped + 1) << "the read ended at the stop, before the damaged end";
    EXPECT_EQ(messages->texts().size(), shown);
    EXPECT_FALSE(wiz->btnNext3->isEnabled());

    // Read to its end, the damage is said.
    EXPECT_FALSE(wiz->openWorkbook(path));
    EXPECT_EQ(messages->lastText(), importText::kNotExcel);
}

// 全选 ticks or clears every preview row aside, with its bar and 取消: stopped, every tick and the box
// stay as they were; done, the rows and 导入 follow the box.
TEST_F(OtherWindowsTest, SelectAllTicksEveryPreviewRowAndStoppedLeavesThemAsTheyWere) {
    addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    const QString path = home() + QStringLiteral("/商品.xlsx");
    writeGoodsBook(path, 3);
    GoodsImportDialog* wiz = previewOfGoodsBook(path, 7);
    ASSERT_EQ(wiz->previewRowCount(), 3);
    wiz->setPreviewTick(1, false);
    const auto ticks = [] {
        return getFieldValue(
            QStringLiteral("select group_concat(id_sele,'') from (select id_sele from jxc_importdata order by id)"));
    };
    const QString before = ticks();
    ASSERT_EQ(before, QStringLiteral("101"));
    ASSERT_TRUE(wiz->chkAll->isChecked());

    Db::holdWritesAsideAfter(0);
    EXPECT_EQ(cancelTheBarOf([&] { wiz->chkAll->click(); }), QStringLiteral("正在取消全选……"));
    EXPECT_EQ(ticks(), before);
    EXPECT_TRUE(wiz->chkAll->isChecked());
    EXPECT_TRUE(wiz->btnImport->isEnabled());

    wiz->chkAll->click();
    EXPECT_EQ(ticks(), QStringLiteral("000"));
    EXPECT_FALSE(wiz->btnImport->isEnabled());
    wiz->chkAll->click();
    EXPECT_EQ(ticks(), QStringLiteral("111"));
    EXPECT_TRUE(wiz->btnImport->isEnabled());
}

TEST_F(OtherWindowsTest, ImportWithNothingToImportSaysSo) {
    addClassRow(7, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Import"));
    auto* wiz = WindowRegistry::windowAs<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    wiz->btnStartClick();
    wiz->btnNext2Click();
    execSQL(QStringLiteral("delete from jxc_importdata"));
    wiz->btnImportClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
}

TEST_F(OtherWindowsTest, AverageCostWindowFiltersAndCorrects) {
    addClassRow(2, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    addGoodsRow(QStringLiteral("1"), QStringLiteral("键盘"), QStringLiteral("1000"));
    addGoodsRow(QStringLiteral("2"), QStringLiteral("鼠标"), QStringLiteral("1000"));
    execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('1','100001',3,0),('1','100002',1,9),"
                           "('2','100001',2,5)"));
    WindowRegistry::showModal(QStringLiteral("TF_Spjjxg"));
    auto* w = WindowRegistry::windowAs<AverageCostWindow>(QStringLiteral("TF_Spjjxg"));
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->grid->rowCount(), 3);
    w->comCk->selectCode(QStringLiteral("100001"));
    w->chkZero->click();
    ASSERT_EQ(w->grid->rowCount(), 1);
    w->grid->setCurrentRow(0);
    w->runModify();
    auto* d = WindowRegistry::windowAs<AverageCostEditor>(QStringLiteral("TF_Spjjxg_Modi"));
    ASSERT_TRUE(d && d->isVisible());
    d->txdj->setText(QStringLiteral("-3"));
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("新均价不能为负数！"));
    d->txdj->clear();
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("新均价必须填写！"));
    EXPECT_TRUE(d->isVisible());
    d->txdj->setText(QStringLiteral("25"));
    d->btnOKClick();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='1' and ck_sn='100001'")), QStringLiteral("25"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='1' and ck_sn='100002'")), QStringLiteral("9"));
    EXPECT_EQ(w->grid->rowCount(), 0);  // only zero costs are listed
}

TEST_F(OtherWindowsTest, GiftWindowsStayEmptyAndStoreNothing) {
    WindowRegistry::showModal(QStringLiteral("TF_Zpgl2"));
    auto* w = WindowRegistry::windowAs<GiftWindow>(QStringLiteral("TF_Zpgl2"));
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->giftGrid->rowCount(), 0);
    w->btn_Add->click();
    auto* d = WindowRegistry::windowAs<GiftAddDialog>(QStringLiteral("TF_Zpgl2_Add"));
    ASSERT_TRUE(d && d->isVisible());
    d->tsn->setText(QStringLiteral("G1"));
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("赠品名称必须填写！"));
    d->tname->setText(QStringLiteral("杯子"));
    d->btnOKClick();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_zpxx")), 0);
}

TEST_F(OtherWindowsTest, ModifyKeepsAUnitOrColourNoLongerListed) {
    addClassRow(2, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
    addGoodsRow(QStringLiteral("1"), QStringLiteral("键盘"), QStringLiteral("1000"));
    execSQL(QStringLiteral("update jxc_goods set dw_name='把',color_name='黑色' where g_sn='1'"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl"));
    auto* list = WindowRegistry::windowAs<GoodsWindow>(QStringLiteral("TF_Spxxgl"));
    ASSERT_TRUE(list->selectGoods(QStringLiteral("1")));
    list->runModify();
    auto* d = WindowRegistry::windowAs<GoodsModifyDialog>(QStringLiteral("TF_Spxxgl_Modi"));
    EXPECT_EQ(d->ComDw->currentText(), QStringLiteral("把"));
    EXPECT_EQ(d->comColor->currentText(), QStringLiteral("黑色"));
    d->btnSaveClick();
    EXPECT_EQ(getFieldValue(QStringLiteral("select dw_name||color_name from jxc_goods where g_sn='1'")), QStringLiteral("把黑色"));
}

TEST_F(OtherWindowsTest, MainWindowEntriesOpenTheCatalogue) {
    registerShellWindows();
    MainWindow form;
    for (const char* entry : {"img_Menu1_Center_Bottom_Menu1", "img_Menu3_Center_Bottom_Menu1", "btn_Menu6_Btn1"}) {
        WindowRegistry::clearShownLog();
        form.clickEntry(QLatin1String(entry));
        EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_Spxxgl")}) << entry;
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace jxc::test
