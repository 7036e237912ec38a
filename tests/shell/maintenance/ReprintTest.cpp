// Reprint: template per kind, the variables of each template, amounts in capitals, PDFs.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "datalayer/LoginState.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentReprint.h"
#include "shell/maintenance/ReprintPreview.h"
#include "ui/PdfText.h"
#include "ui/Report.h"

namespace jxc::test {
namespace {

// Runs on the database and templates alone, without opening a window. The sample documents are
// dated 2026-03-05 and numbered to match.
class ReprintTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addSampleMasterData();
        n = addSampleDocuments(QStringLiteral("2026-03-05"), QStringLiteral("260305"));
        installTemplates(home());
        // Gives the company an address that the sale PDF is searched for; it is written before
        // loadSystemParams() runs, so that the loaded parameters can include it.
        execSQL("update jxc_company set c_address='上海市南京路100号'");
        loadSystemParams();
    }
    // Prepares, prints and reads back one document, returning the text found in the PDF. It uses
    // EXPECT because the ASSERT macros of GoogleTest cannot be used in a function that returns a
    // value; after a failure it therefore goes on and the caller's text checks fail as well.
    QString pdfOf(const QString& djh) {
        Report r;
        EXPECT_TRUE(reprint::prepare(r, djh));
        const QString pdf = home() + "/" + djh + ".pdf";
        EXPECT_TRUE(r.printToPdf(pdf)) << r.errorText().toStdString();
        return pdfText(pdf);
    }
    SampleNumbers n;
};

// Walks through the nine kinds and checks the template name, a render without error and the number
// of lines to print.
TEST_F(ReprintTest, EveryKindHasItsTemplateAndRendersWithoutMissingValues) {
    struct Case {
        QString djh, name;
        int lines;
    };
    // The sale has three stored lines but prints 2, since the one with rate 0 is dropped. Loss and
    // overflow share the template bsby, and the two payment vouchers have no goods lines, hence 0.
    const Case cases[] = {{n.xs, "spxs", 2},  {n.xt, "xsth", 1},      {n.cj, "cgjh", 2}, {n.ct, "cgth", 1}, {n.db, "kcdbd", 1},
                          {n.bs, "bsby", 1},  {n.by, "bsby", 1},      {n.gf, "ghsfukuan", 0}, {n.kf, "khsk", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh.toStdString());
        EXPECT_EQ(reprint::templateFor(c.djh), c.name);
        Report r;
        ASSERT_TRUE(reprint::prepare(r, c.djh));
        QString html;
        EXPECT_TRUE(r.render(&html)) << r.errorText().toStdString();
        EXPECT_EQ(reprint::printLines(c.djh).count(), c.lines);
    }
    Report r;
    // An unknown prefix makes prepare() return false rather than throw.
    EXPECT_FALSE(reprint::prepare(r, "ZZ2603050100"));
}

// Checks the finished PDF instead of the report's variables, so that values which were set but are
// not placed on the page are noticed.
TEST_F(ReprintTest, SalePdfCarriesCompanyCustomerLinesAndCapitals) {
    const QString text = pdfOf(n.xs);
    for (const QString& part : {QStringLiteral("商品销售单"), QStringLiteral("Zorvek信息技术有限公司"), QStringLiteral("4005550100"),
                                QStringLiteral("上海市南京路100号"), QStringLiteral("远航网吧"), QStringLiteral("赵老板"),
                                QStringLiteral("13800000000"), QStringLiteral("南京路8号"), QStringLiteral("主仓库"),
                                QStringLiteral("李四"), QStringLiteral("2026-03-05"), QStringLiteral("网吧装机"),
                                QStringLiteral("金士顿内存"), QStringLiteral("罗技鼠标"), QStringLiteral("1184.56"),
                                getDxMoney("1234.56")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // The list above compares the page with getDxMoney() itself and would agree with a wrong
    // conversion. Spelling out the capitals once pins the function down.
    EXPECT_EQ(getDxMoney("1234.56"), "壹仟贰佰叁拾肆元伍角陆分");
    // The line with a discount rate of 0 is not printed: two of the three lines are.
    EXPECT_EQ(text.count("罗技鼠标"), 1);
    // The label is part of the text searched for, so the number has to stand right behind it.
    EXPECT_TRUE(text.contains("单号：" + n.xs)) << text.toStdString();
    // The printed lines add up to 1184.56 + 50 = 1234.56; the dropped line has amount 0, so
    // leaving it out does not change the total.
    EXPECT_TRUE(text.contains("1234.56")) << "the total of the printed lines";
}

// Checks the variables first and then the PDF, so a failure shows whether the value or its place
// on the page is wrong.
TEST_F(ReprintTest, SupplierPaymentPdfCarriesVoucherValuesCapitalsAndDigitBoxes) {
    // Changes gf_je only, while gf_fkje stays at -300. The capitals and digits expected below
    // therefore prove that the voucher prints gf_je.
    execSQL("update jxc_ghsfk set gf_je=1234.56 where gf_sn=?", {n.gf});
    Report r;
    ASSERT_TRUE(reprint::prepare(r, n.gf));
    EXPECT_EQ(r.variable("bTitle"), "Zorvek公司付款单");
    EXPECT_EQ(r.variable("djh"), n.gf);
    EXPECT_EQ(r.variable("fkfs"), "现金");
    EXPECT_EQ(r.variable("pnote"), "冲应付");
    EXPECT_EQ(r.variable("uname"), "李四");
    EXPECT_EQ(r.variable("aname"), "admin");
    EXPECT_EQ(r.variable("ghsName"), "华强电子");
    EXPECT_EQ(r.variable("sf"), getDxMoney("1234.56"));
    // Boxes run from the smallest unit upwards, so 1234.56 is read backwards: 6, 5, 4, 3, 2, 1.
    // The currency sign goes in the box next to the highest digit, and the box beyond it stays
    // empty.
    const QStringList boxes{"fen", "jiao", "yuan", "shi", "bai", "qian", "wan", "shiwan"};
    const QStringList digits{"6", "5", "4", "3", "2", "1", "￥", ""};
    for (int i = 0; i < boxes.size(); ++i) EXPECT_EQ(r.variable(boxes[i]), digits[i]) << boxes[i].toStdString();

    // pdfOf() prepares a report of its own, so this does not depend on the one examined above.
    const QString text = pdfOf(n.gf);
    EXPECT_TRUE(text.contains(n.gf));
    for (const QString& part : {QStringLiteral("Zorvek公司付款单"), QStringLiteral("华强电子"), QStringLiteral("0755-1234"),
                                QStringLiteral("深圳市华强北路1号"), QStringLiteral("冲应付"), getDxMoney("1234.56"),
                                QStringLiteral("Zorvek信息技术有限公司")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
}

// The stored headers hold -300 and -200, yet the capitals must be those of 300 and 200, without
// the leading character for a negative amount.
TEST_F(ReprintTest, ReturnsPrintPositiveAmounts) {
    for (const QString& djh : {n.ct, n.xt}) {
        Report r;
        ASSERT_TRUE(reprint::prepare(r, djh));
        const QString expected = getDxMoney(djh == n.ct ? "300" : "200");
        EXPECT_EQ(r.variable("yf"), expected) << djh.toStdString();
        EXPECT_EQ(r.variable("sf"), expected) << djh.toStdString();
        EXPECT_FALSE(r.variable("yf").startsWith("负"));
    }
}

// Covers what sets the stock documents apart: two warehouses on a transfer, and a title on the
// shared loss and overflow template.
TEST_F(ReprintTest, StockDocumentsSetTheirOwnVariables) {
    Report db;
    ASSERT_TRUE(reprint::prepare(db, n.db));
    EXPECT_EQ(db.variable("ckOut"), "配件仓库");
    EXPECT_EQ(db.variable("ckIn"), "主仓库");
    // A transfer line stores just a quantity, so its value comes from the goods' current g_sj: 3 x
    // 50 = 150.
    EXPECT_EQ(db.variable("yf"), getDxMoney("150")) << "3 x retail price 50";
    // Both kinds load bsby, so the title variable is what distinguishes the printed pages. The
    // pairs are spelled out so that the braces form a list of one type.
    for (const auto& [djh, title] : {std::pair{n.bs, QStringLiteral("商品报损单")}, std::pair{n.by, QStringLiteral("商品报溢单")}}) {
        Report r;
        ASSERT_TRUE(reprint::prepare(r, djh));
        EXPECT_EQ(r.name(), "bsby");
        EXPECT_EQ(r.variable("title"), title);
        EXPECT_TRUE(r.renderedText().contains(title));
    }
    Report bs;
    ASSERT_TRUE(reprint::prepare(bs, n.bs));
    EXPECT_EQ(bs.variable("dNote"), "摔坏");
    EXPECT_EQ(bs.variable("aName"), "admin");
}

// The templates printed by other windows need only the variables those windows set.
TEST_F(ReprintTest, TemplatesOfOtherWindowsNeedOnlyTheirNamedVariables) {
    // One template with the variables its window sets and the query that supplies its lines; a
    // variable missing from the list makes render() fail for that template.
    struct Case {
        QString name;
        QStringList variables;
        QString lineSql;
    };
    // Company, warehouse, date, note and user are common to the purchase, sale and khjh templates,
    // which add their own party fields and, for the first two, the amounts.
    const QStringList partyVars{"comName", "comTele", "comAddress", "ckName", "jhDate", "Note", "uName"};
    const Case cases[] = {
        {"cgjh", partyVars + QStringList{"ghsName", "ghsLxr", "ghsTele", "ghsAddress", "yf", "sf"},
         "select a.g_sn,a.a_name,a.j_sn,a.jh_dj,a.jh_sl,a.jh_zje,b.g_name,b.dw_name,b.gg_name,b.color_name "
         "from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn"},
        {"spxs", partyVars + QStringList{"khName", "khLxr", "khTele", "khAddress", "yf", "sf"},
         "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.ls_dj*a.ls_dzl as sj from jxc_lsxssp a,jxc_goods b "
         "where a.g_sn=b.g_sn"},
        {"khjh", partyVars + QStringList{"khName", "khLxr", "khTele", "khAddress"},
         "select a.id,a.g_sn,a.gl_djh,a.jh_sl,a.a_name,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_jj from jxc_jhgl a,"
         "jxc_goods b where a.g_sn=b.g_sn"},
        {"cfd", {"jhDate", "aName", "ckName", "uName", "gName", "gSn", "dwName", "ggName", "cfCbj", "cfSl", "cfZje", "cfNote"},
         "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,'主仓库' as ck_name from jxc_cfsp a,jxc_goods b where a.g_sn=b.g_sn"},
        {"kbd", {"jhDate", "aName", "ckName", "uName", "gName", "gSn", "dwName", "ggName", "tScrq", "cfCbj", "cfSl", "cfZje", "cfNote"},
         "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,'主仓库' as ck_name from jxc_kbsp a,jxc_goods b where a.g_sn=b.g_sn"},
        {"kcdbd", {"jhDate", "uName", "ckOut", "ckIn"},
         "select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,b.db_sl*a.g_sj as zje from jxc_goods a,jxc_dbsp b "
         "where a.g_sn=b.g_sn"},
    };
    // The sample documents have no rows in these three tables, so one is added to each; the goods
    // codes must exist, as the queries join jxc_goods.
    execSQL("insert into jxc_cfsp (gl_djh,g_sn,cf_dj,cf_sl,cf_zje,ck_sn,a_name) values ('CF2603050100','10000002',30,2,60,'100001','admin')");
    execSQL("insert into jxc_kbsp (gl_djh,g_sn,kb_dj,kb_sl,kb_zje,ck_sn,a_name) values ('KB2603050100','10000002',30,2,60,'100001','admin')");
    execSQL("insert into jxc_jhgl (kh_sn,jh_rq,gl_djh,g_sn,jh_sl,ck_sn,u_sn,a_name) values ('100002','2026-03-05','JH2603050100','10000001',2,'100001','100002','admin')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Report r;
        ASSERT_TRUE(r.load(c.name));
        // The value is the variable's own name plus a suffix, so the text looked for below tells
        // which variable a page lacks.
        for (const QString& v : c.variables) r.setVariable(v, v + "值");
        const Rows lines = openSelect(c.lineSql);
        // With no rows the line part of a template would go unexercised and the render could
        // succeed without proving that the query has the needed columns.
        ASSERT_GT(lines.count(), 0);
        r.setLines(lines);
        QString html;
        EXPECT_TRUE(r.render(&html)) << r.errorText().toStdString();
        for (const QString& v : c.variables) EXPECT_TRUE(r.renderedText().contains(v + "值")) << v.toStdString();
    }
}

}  // namespace
}  // namespace jxc::test
