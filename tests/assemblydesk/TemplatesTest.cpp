/*
 * Tests template creation, editing, pasting and deletion, warranty texts and the goods picker by
 * calling the services directly, with no window. Each test starts from the sample shop and a fixed
 * clock, then checks results through SQL or the services' own queries. Sheets and templates under
 * edit share the working table jxc_pzzctmp, where a document number and an operator together pick
 * out the rows. Saving turns those rows into a template head in jxc_pzmb with its lines in
 * jxc_pzmbnr.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/assemblydesk/DeskTemplates.h"

using namespace jxc;
using namespace jxc::desk;

namespace {

const QStringList kTemplateTables{"jxc_pzmb", "jxc_pzmbnr", "jxc_pzzctmp", "jxc_log"};

using test::value;

class Templates : public test::DbTest {
public:
    test::SampleShop shop;
    void SetUp() override {
        DbTest::SetUp();
        // The date shows up in expected values: the number MB260520010001, the mb_rq of a pasted
        // template and the month listed.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0, 0)));
        shop = test::buildSampleShop();
    }
    void TearDown() override {
        // The fixed time is static state, so it is reset here lest it reach later tests.
        Clock::setFixed({});
        DbTest::TearDown();
    }
    TemplateProps props(const QString& name, bool isDefault = false) {
        TemplateProps p;
        p.name = name;
        p.note = "说明";
        p.isDefault = isDefault;
        return p;
    }
};

TEST_F(Templates, CreatingADefaultClearsOnlyTheOperatorsOtherDefaults) {
    const QString a = createTemplate(props("甲", true), "admin");
    const QString other = createTemplate(props("乙", true), "李四");
    // The second default by admin takes the flag from 甲; 李四's 乙 and the system template xt0001
    // keep theirs.
    const QString b = createTemplate(props("丙", true), "admin");
    EXPECT_EQ(a, "MB260520010001");
    EXPECT_EQ(value("select mb_mr from jxc_pzmb where gl_djh=?", {a}), "False");
    EXPECT_EQ(value("select mb_mr from jxc_pzmb where gl_djh=?", {other}), "True");
    EXPECT_EQ(value("select mb_mr from jxc_pzmb where gl_djh='xt0001'"), "True");
    // xt0001 is still flagged too, so the operator's own default goes before the system one.
    EXPECT_EQ(defaultTemplate("admin"), b);
    EXPECT_EQ(defaultTemplate("李四"), other);
    EXPECT_EQ(value("select mb_hjje from jxc_pzmb where gl_djh=?", {b}), "0");

    // A name of one space counts as missing.
    EXPECT_EQ(test::refusalText([&] { createTemplate(props(" "), "admin"); }), "模板名称必须填写！");
    TemplateProps noNote = props("丁");
    noNote.note = "";
    EXPECT_EQ(test::refusalText([&] { createTemplate(noNote, "admin"); }), "模板说明必须填写！");
    // Only this month's are listed at first; xt0001 with the whole period.
    EXPECT_EQ(templates("2026-05-01", "2026-05-20", "").count(), 3);
    EXPECT_EQ(templates("2010-01-01", "2026-05-20", "系统").count(), 1);
}

TEST_F(Templates, SheetSavedAsTemplateAndEditedWholeOrNothing) {
    const RowsOf sheet{"XS260520010001", "admin"};
    // Admin's rows come to 2×200 + 1×120 = 520. The row of 李四 has the same sheet number, and would
    // make it 1120 if the save ignored the operator.
    execSQL(
        "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) values "
        "('XS260520010001','1000','10000001','金士顿内存',200,2,400,0,'不保修','admin'),"
        "('XS260520010001','1001','10010001','机箱',120,1,120,1,'','admin'),"
        "('XS260520010001','1001','10010001','机箱',120,5,600,2,'','李四')");
    QString n;
    test::expectWholeOrNothing(kTemplateTables, [&] { n = saveSheetAsTemplate(props("网吧机"), sheet); });
    EXPECT_EQ(value("select mb_hjje||'/'||mb_xsje from jxc_pzmb where gl_djh=?", {n}), "520/520");
    EXPECT_EQ(templateLines(n).count(), 2);

    // The editor works on the operator's rows under the template's number.
    const RowsOf edit{n, "admin"};
    EXPECT_EQ(openTemplateForEditing(edit), 2);
    // The id is that of the working row, not of the template's stored line. Two cases make 240, so
    // the total rises from 520 to 640.
    setQuantity(edit, value("select id from jxc_pzzctmp where gl_djh=? and g_sn='10010001'", {n}).toLongLong(), 2);
    TemplateProps p = props("网吧机二代", true);
    test::expectWholeOrNothing(kTemplateTables, [&] { saveTemplateEdits(edit, p); });
    // Joined with || in SQL, the flag comes back as the raw 1; selected alone it reads "True" or
    // "False".
    EXPECT_EQ(value("select mb_name||'/'||mb_hjje||'/'||mb_mr from jxc_pzmb where gl_djh=?", {n}), "网吧机二代/640/1");
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {n}), 0);

    // Leaving without saving changes nothing but the working rows.
    openTemplateForEditing(edit);
    // Empties the working rows only; the stored template keeps its two lines and 640.
    clearAllLines(edit);
    closeTemplateEditing(edit);
    EXPECT_EQ(value("select mb_hjje from jxc_pzmb where gl_djh=?", {n}), "640");
    EXPECT_EQ(templateLines(n).count(), 2);
}

TEST_F(Templates, APastedTemplateIsThePastersAndNoDefault) {
    const QString n = pasteTemplate("xt0001", "李四");
    const Rows h = templateHeader(n);
    EXPECT_EQ(h.text(0, "mb_name"), "系统默认配置模板 粘贴");
    EXPECT_EQ(h.text(0, "a_name"), "李四");
    EXPECT_EQ(h.text(0, "mb_mr"), "False");
    EXPECT_EQ(h.text(0, "mb_rq"), "2026-05-20");
    // The shop has none of the seeded slots' classes: the source gives nothing, and the copy carries
    // none of the seeded codes into lines of its own.
    EXPECT_EQ(rowCount("jxc_pzmbnr", "gl_djh=?", {n}), 0);
    EXPECT_EQ(h.text(0, "mb_hjje"), "0");
    // Admin has no default of their own here, so the system template answers.
    EXPECT_EQ(defaultTemplate("admin"), "xt0001");

    EXPECT_EQ(test::refusalText([&] { deleteTemplate("xt0001"); }), "系统默认模板不能删除！");
    EXPECT_EQ(test::refusalText([&] { setDefault("xt0001", false); }), "系统默认模板不能取消默认！");
    setPublic(n, false);
    EXPECT_EQ(value("select mb_gy from jxc_pzmb where gl_djh=?", {n}), "False");
    deleteTemplate(n);
    EXPECT_EQ(rowCount("jxc_pzmb", "gl_djh=?", {n}), 0);
    EXPECT_EQ(rowCount("jxc_pzmbnr", "gl_djh=?", {n}), 0);
}

TEST_F(Templates, WarrantyTextsKeepOneDefaultAndTheirAddNewEntry) {
    EXPECT_EQ(warrantyTexts(false).count(), 3);
    EXPECT_EQ(warrantyTexts(true).text(0, "bx_mc"), kNewWarrantyEntry);
    // Id 0 adds a text. It is stored trimmed, and as the new default it takes the flag from the
    // old one.
    const qint64 id = saveWarranty(0, " 两年保修 ", true);
    EXPECT_EQ(value("select count(*) from jxc_bxsm where bx_mr<>0"), "1");
    EXPECT_EQ(defaultWarranty(), "两年保修");
    EXPECT_EQ(test::refusalText([&] { saveWarranty(id, "  ", false); }), "内容必须填写！");
    // Deleting the add-new entry is passed over without a refusal, and the row stays.
    deleteWarranty(value("select id from jxc_bxsm where bx_mc=?", {kNewWarrantyEntry}).toLongLong());
    EXPECT_EQ(rowCount("jxc_bxsm", "bx_mc=?", {kNewWarrantyEntry}), 1);
    deleteWarranty(id);
    // With the default text deleted, another text still answers as the default.
    EXPECT_EQ(defaultWarranty(), "一年保修,一月保换");
}

TEST_F(Templates, PickerListsActiveGoodsOfAClassOrBySearch) {
    // g_jy=1 takes the mouse out of the picker, leaving two of the shop's three goods.
    execSQL("update jxc_goods set g_jy=1 where g_sn=?", {shop.goodsMouse});
    EXPECT_EQ(pickerGoodsWindow("1000").count(""), 1);
    EXPECT_EQ(pickerGoodsWindow("").count(""), 3 - 1);
    // A search (over every class, as the picker's) ignores case and takes its text literally.
    const WindowedRows every = pickerGoodsWindow("");
    EXPECT_EQ(every.count("JSD"), 1);
    EXPECT_EQ(every.rows("jsd", 0, 10).text(0, "g_sn"), shop.goodsMemory);
    // As a LIKE wildcard, % would match both remaining goods; taken literally it finds none.
    EXPECT_EQ(every.count("%"), 0);
}

}  // namespace
