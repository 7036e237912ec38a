/*
 * Checks the rules for quotations and contracts straight against the test database, without
 * opening a window. Quotations start as picked goods in jxc_tempspxf and end as rows of jxc_khbj
 * or jxc_ghsbj; contracts start as a user's file and end as a row plus a copy in the folder of
 * their side. Both fixtures share the sample shop and the value() shortcut. Refusals are compared
 * by their exact text, often followed by a look at the tables to show that nothing was written.
 * Numbers such as 100001 are expected literally, so the order of calls inside a test matters.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/purchasing/ContractQueries.h"
#include "engine/purchasing/ContractService.h"
#include "engine/purchasing/QuotationService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace jxc;

namespace {

class Quotations : public test::DbTest {
public:
    void SetUp() override {
        DbTest::SetUp();
        // The shop is written to the database, so it can be built only after DbTest::SetUp().
        shop = test::buildSampleShop();
    }
    // The customer, the supplier and the staff member all have the code 100002, and the literal
    // strings expected below depend on that.
    test::SampleShop shop;
    // Reads one field as text, so numbers are compared in the form they are printed, such as 188.5
    // or 45.
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
};

class Contracts : public Quotations {
public:
    // A file of the user's, outside the data folder.
    QString userFile(const QString& folder, const QString& name, const QByteArray& content) {
        // The folder argument lets two files share a name, as the two 合同.pdf below do.
        QDir().mkpath(home() + "/docs/" + folder);
        const QString path = home() + "/docs/" + folder + "/" + name;
        // The file is closed when f goes out of scope on return, so its content is on disk before
        // a caller hands the path to addContract().
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Staff and date are fixed, so a test names only what it is about. The file argument is the
    // source path, which addContract() copies from.
    Contract contract(const QString& partner, const QString& name, const QString& file,
                      ContractSide side = ContractSide::Supplier) {
        return Contract{side, partner, name, file, shop.staff, "2026-05-20"};
    }
    // contractPath() may give native separators, hence the conversion. A file that cannot be
    // opened reads as <missing>, which keeps it distinct from an empty one.
    static QByteArray read(const QString& path) {
        QFile f(QDir::fromNativeSeparators(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

}  // namespace

TEST_F(Quotations, SavingStoresOneQuotationPerPickedGoodsAndEmptiesOnlyTheOperatorsPicks) {
    addQuotedGoods(shop.goodsMouse, 45, login());
    addQuotedGoods(shop.goodsMemory, 188.5, login());
    // A pick of another operator, inserted directly. It must be neither saved nor removed when
    // admin saves.
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,a_name) values (?,1,'李四')", {shop.goodsCase});
    const QStringList tables{"jxc_khbj", "jxc_tempspxf"};
    // Storing the quotations and removing the picks belong together, so both tables are handed to
    // the check.
    test::expectWholeOrNothing(tables, [&] {
        // The note goes in with outer spaces and an ASCII comma and is stored trimmed with a
        // full-width comma: 含税，7天有效. The result 2 counts admin's two picks, not the third one.
        EXPECT_EQ(saveQuotations(QuotationSide::Customer, shop.customer, shop.staff, " 含税,7天有效 ", "2026-05-20",
                                 login()),
                  2);
    });
    // The inner select sorts by id, so the rows are joined in the order they were picked, mouse
    // before memory.
    EXPECT_EQ(value("select group_concat(g_sn||'/'||kb_bj||'/'||kb_bjrq||'/'||kb_note||'/'||kh_sn||'/'||u_sn||'/'||a_name,"
                    "' ') from (select * from jxc_khbj order by id)"),
              shop.goodsMouse + "/45/2026-05-20/含税，7天有效/100002/100002/admin " + shop.goodsMemory +
                  "/188.5/2026-05-20/含税，7天有效/100002/100002/admin");
    EXPECT_EQ(rowCount("jxc_tempspxf"), 1);
    EXPECT_EQ(value("select a_name from jxc_tempspxf"), "李四");
}

TEST_F(Quotations, SupplierQuotationsCarryTheBuiltInStaffAndAnUnknownPartyIsRefused) {
    // This pick has to survive both refusals below, because the later successful save takes its
    // goods and its price of 28 from it.
    addQuotedGoods(shop.goodsMouse, 28, login());
    const QStringList tables{"jxc_khbj", "jxc_ghsbj", "jxc_tempspxf"};
    const QStringList before = test::tableContents(tables);
    EXPECT_EQ(test::refusalText([&] { saveQuotations(QuotationSide::Supplier, "", "", "", "2026-05-20", login()); }),
              "供货商名称不正确，重新填写！");
    // No customer of the sample shop has the code 100009, so a code that is filled in but unknown
    // is refused like an empty one.
    EXPECT_EQ(test::refusalText([&] {
                  saveQuotations(QuotationSide::Customer, "100009", shop.staff, "", "2026-05-20", login());
              }),
              "客户名称不正确，重新填写！");
    EXPECT_EQ(test::tableContents(tables), before);

    saveQuotations(QuotationSide::Supplier, shop.supplier, shop.staff, "", "2026-05-20", login());
    // The call passes shop.staff, 100002, yet the row holds 100001: on the supplier side the given
    // staff code is not the one stored.
    EXPECT_EQ(value("select u_sn||'/'||ghs_sn||'/'||gb_bj from jxc_ghsbj"), "100001/100002/28");
    const qint64 id = value("select id from jxc_ghsbj").toLongLong();
    // Changes the price alone; the quotation keeps its date.
    setQuotationPrice(QuotationSide::Supplier, id, 12.5);
    EXPECT_EQ(value("select gb_bj||'/'||gb_bjrq from jxc_ghsbj"), "12.5/2026-05-20");
    // A quoted price above the bound of a unit price is refused, picked or stored.
    EXPECT_EQ(test::refusalText([&] { setQuotationPrice(QuotationSide::Supplier, id, 1000000); }),
              "单价不能大于999999！");
    // The bound is 999999, so 1000000 is the first whole price above it. The same text is expected
    // from picking and from changing a stored price.
    EXPECT_EQ(test::refusalText([&] { addQuotedGoods(shop.goodsMouse, 1000000, login()); }), "单价不能大于999999！");
    EXPECT_EQ(value("select gb_bj from jxc_ghsbj"), "12.5");
    // The save had already emptied admin's picks, so a count of 0 shows that the refused pick left
    // no row.
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    deleteQuotation(QuotationSide::Supplier, id);
    EXPECT_EQ(rowCount("jxc_ghsbj"), 0);
}

TEST_F(Quotations, ThePartyIsCheckedByNameThenByCodeBeforeSaving) {
    struct Case {
        QuotationSide side;
        const char* name;
        QString sn;
        const char* refusal;
    };
    // The name is looked at first: a blank one is reported as missing even with a valid code.
    // After that the code decides, so 华强电子 with 100009 is refused although the name is right. An
    // empty refusal means the pair is accepted.
    const Case cases[] = {
        {QuotationSide::Customer, "", "", "客户名称必须填写！"},
        {QuotationSide::Customer, "  ", shop.customer, "客户名称必须填写！"},
        {QuotationSide::Customer, "远航", "", "客户名称不正确，重新填写！"},
        {QuotationSide::Customer, "远航", "100009", "客户名称不正确，重新填写！"},
        {QuotationSide::Customer, "远航网吧", shop.customer, ""},
        {QuotationSide::Supplier, "", shop.supplier, "供货商名称必须填写！"},
        {QuotationSide::Supplier, "华强", "", "供货商名称不正确，重新填写！"},
        {QuotationSide::Supplier, "华强电子", "100009", "供货商名称不正确，重新填写！"},
        {QuotationSide::Supplier, "华强电子", shop.supplier, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::refusalText([&] { checkQuotationParty(c.side, c.name, c.sn); }), QString::fromUtf8(c.refusal))
            << c.name << " " << c.sn.toStdString();
}

TEST_F(Quotations, AQuotedGoodsBecomesTheFirstLineUnderTheNextReceiptNumber) {
    // The receipt number contains the date, so the clock is fixed: CJ, then 260520, then 010001.
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    EXPECT_EQ(test::refusalText([&] { addQuotedReceiptLine(shop.goodsMouse, 50, 0, "", login()); }), "数量不能为0！");
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    // The number is still the first of the day, so the refused call with quantity 0 has not used
    // one up. The line total is 50 x 2 = 100, and the serial number loses its outer spaces.
    const QString number = addQuotedReceiptLine(shop.goodsMouse, 50, 2, " SN1 ", login());
    EXPECT_EQ(number, "CJ260520010001");
    EXPECT_EQ(value("select j_sn||'/'||jh_dj||'/'||jh_sl||'/'||jh_zje||'/'||a_name||'/'||g_xlh from jxc_jhsp"),
              "CJ260520010001/50/2/100/admin/SN1");
}

TEST_F(Contracts, FilesOfTheSameNameStayApartAndASharedFileOutlivesOneOfItsContracts) {
    const QString a = userFile("a", "合同.pdf", "first");
    const QString b = userFile("b", "合同.pdf", "second");
    const QString first = addContract(contract(shop.supplier, "年度采购", a));
    const QString second = addContract(contract(shop.supplier, "补充协议", b));
    EXPECT_EQ(first, "100001");
    EXPECT_EQ(second, "100002");
    // Each side numbers its contracts on its own, so the first customer contract is 100001 again.
    // It takes the same source file as the first supplier contract and gets its own copy.
    EXPECT_EQ(addContract(contract(shop.customer, "维护合同", a, ContractSide::Customer)), "100001");

    const QString pathA = contractPath(ContractSide::Supplier, first);
    const QString pathB = contractPath(ContractSide::Supplier, second);
    // The contract number is put before the file name, which keeps the two files called 合同.pdf
    // from overwriting each other.
    EXPECT_EQ(QDir::fromNativeSeparators(pathA), contractFolder(ContractSide::Supplier) + "/100001_合同.pdf");
    EXPECT_EQ(read(pathA), "first");
    EXPECT_EQ(read(pathB), "second");
    EXPECT_EQ(read(contractPath(ContractSide::Customer, "100001")), "first");
    // ht_jm is filled from the name: NDCG are the pinyin initials of 年度采购.
    EXPECT_EQ(value("select ht_name||'/'||ht_jm||'/'||ht_rq||'/'||ghs_sn||'/'||u_sn from jxc_htgl where ht_sn='100001'"),
              "年度采购/NDCG/2026-05-20/100002/100002");

    // A row that points to another contract's file (stored so by an older version) keeps it alive.
    execSQL("update jxc_htgl set ht_path=? where ht_sn=?", {pathA, second});
    deleteContract(ContractSide::Supplier, first);
    EXPECT_EQ(rowCount("jxc_htgl"), 1);
    // The row of the first contract is gone, but the second now points to the same file, so the
    // file must stay. Deleting the second removes the last reference and the file with it.
    EXPECT_EQ(read(pathA), "first");
    deleteContract(ContractSide::Supplier, second);
    EXPECT_FALSE(QFileInfo::exists(QDir::fromNativeSeparators(pathA)));
    EXPECT_EQ(read(a), "first");  // the user's own file is never touched
}

TEST_F(Contracts, AContractIsSavedOnlyWithItsCopyAndNoCodeOrNameLeadsOutOfTheFolder) {
    struct Case {
        const char* what;
        Contract c;
        QString message;
    };
    // A readable file, so that the cases not about the file fail for their own reason.
    const QString file = userFile("a", "x.doc", "x");
    // Each case breaks one field. A folder given as the file gets the same text as a missing file,
    // and the wording for a bad partner depends on the side.
    const Case cases[] = {
        {"no name", contract(shop.supplier, "  ", file), "合同名称必须填写！"},
        {"no file", contract(shop.supplier, "合同", " "), "合同位置不能为空！"},
        {"no staff", Contract{ContractSide::Supplier, shop.supplier, "合同", file, "", "2026-05-20"}, "请选择经办人！"},
        {"missing file", contract(shop.supplier, "合同", home() + "/docs/none.pdf"),
         "合同文件不存在或不能读取，请重新选择合同位置！"},
        {"a folder", contract(shop.supplier, "合同", home() + "/docs"), "合同文件不存在或不能读取，请重新选择合同位置！"},
        {"search result as partner", contract("all", "合同", file), "请选择供货商！"},
        {"code that climbs", contract("../../x", "合同", file, ContractSide::Customer), "请选择客户！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::refusalText([&] { addContract(c.c); }), c.message);
    }
    // One count over both contract tables, since the cases cover both sides.
    EXPECT_EQ(rowCount("jxc_htgl") + rowCount("jxc_khhtgl"), 0);
    // The folder may or may not have been created by the refused calls; either is accepted as long
    // as no file was left in it.
    EXPECT_FALSE(QFileInfo::exists(contractFolder(ContractSide::Supplier)) &&
                 !QDir(contractFolder(ContractSide::Supplier)).isEmpty());

    // A partner code that looks like a path is never part of the stored path.
    execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_forbid) values ('..\\x','怪编号',0)");
    // This partner exists, so unlike ../../x above it is accepted. The copy must still land
    // directly in the supplier folder.
    const QString sn = addContract(contract("..\\x", "合同", userFile("b", "y.txt", "y")));
    const QString stored = QDir::fromNativeSeparators(contractPath(ContractSide::Supplier, sn));
    EXPECT_EQ(QFileInfo(stored).absolutePath(), contractFolder(ContractSide::Supplier));
    EXPECT_EQ(read(stored), "y");
}

TEST_F(Contracts, ModifyingKeepsTheStoredCopyOrTakesANewOneUnderTheContractsNumber) {
    const QString sn = addContract(contract(shop.supplier, "合同", userFile("a", "v1.txt", "v1")));
    const QString stored = contractPath(ContractSide::Supplier, sn);
    // The source path is the stored copy itself, which means keep the file: path and content stay
    // the same while name and date change.
    Contract c = contract(shop.supplier, "合同（修订）", stored);
    c.date = "2026-06-01";
    modifyContract(ContractSide::Supplier, sn, c);
    EXPECT_EQ(contractPath(ContractSide::Supplier, sn), stored);
    EXPECT_EQ(read(stored), "v1");
    EXPECT_EQ(value("select ht_name||'/'||ht_rq from jxc_htgl"), "合同（修订）/2026-06-01");

    c.sourcePath = userFile("b", "v2.txt", "v2");
    modifyContract(ContractSide::Supplier, sn, c);
    const QString now = contractPath(ContractSide::Supplier, sn);
    // A different source file is copied in under the same contract number with its own name, so
    // the path changes from v1.txt to v2.txt.
    EXPECT_EQ(QDir::fromNativeSeparators(now), contractFolder(ContractSide::Supplier) + "/" + sn + "_v2.txt");
    EXPECT_EQ(read(now), "v2");

    // A missing new file changes nothing.
    c.sourcePath = home() + "/docs/gone.txt";
    const QStringList before = test::tableContents({"jxc_htgl"});
    EXPECT_EQ(test::refusalText([&] { modifyContract(ContractSide::Supplier, sn, c); }),
              "合同文件不存在或不能读取，请重新选择合同位置！");
    EXPECT_EQ(test::tableContents({"jxc_htgl"}), before);
}

// Contract search: case does not matter on either side, and % and _ typed are plain characters.
TEST_F(Contracts, SearchByNameFoldsCaseAndTakesWildcardsLiterally) {
    // The names are chosen to expose wildcards: as a pattern, 0% would also find 500 off, and 5_0
    // would find it instead of nothing. Only the first row has an ht_jm, so md can match only
    // through that column.
    execSQL(
        "insert into jxc_htgl (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,ghs_sn) values "
        "('100001','2026-05-01','Memory Deal','a','MD',?,?),('100002','2026-05-02','50% off','b','',?,?),"
        "('100003','2026-05-03','500 off','c','',?,?)",
        {shop.staff, shop.supplier, shop.staff, shop.supplier, shop.staff, shop.supplier});
    // Joins the names in result order, so the expected strings check the order as well as the
    // hits.
    const auto names = [](const Rows& r) {
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, "ht_name");
        return out.join('|');
    };
    for (const auto& [key, found] :
         std::initializer_list<std::pair<QString, QString>>{{"memory", "Memory Deal"},
                                                            {"DEAL", "Memory Deal"},
                                                            {"md", "Memory Deal"},
                                                            {"0%", "50% off"},
                                                            {"5_0", ""},
                                                            {"", "Memory Deal|50% off|500 off"}})
        EXPECT_EQ(names(contractsNamed(ContractSide::Supplier, key)), found) << key.toStdString();
    // The rows above are supplier contracts, so a search on the customer side must not see them.
    EXPECT_EQ(contractsNamed(ContractSide::Customer, "memory").count(), 0);
}
