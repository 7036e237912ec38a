// The document draft: its reserved number, its lines, the date move, the program session it
// belongs to and the posting that takes exactly its lines.

#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Schema.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/SalePosting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <functional>

using namespace jxc;

namespace {

const QDate kToday(2026, 5, 20);

class Drafts : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(kToday, QTime(10, 30, 0)));
        shop = test::buildSampleShop();
    }
    static const DocKind& kind(const char* prefix) { return *docKindByPrefix(QLatin1String(prefix)); }
    static DocumentDraft draft(const char* prefix, const QDate& day = kToday, const QString& who = "admin") {
        return DocumentDraft::create(kind(prefix), day, who);
    }
    static DraftLine line(const QString& goods, double price, double quantity, double rate = 1,
                          const QString& serials = QString()) {
        DraftLine l;
        l.goodsSn = goods;
        l.price = price;
        l.quantity = quantity;
        l.rate = rate;
        l.serials = serials;
        return l;
    }
    // A line of another operator (or another window) under `number`, written as an older window did.
    void strayReceiptLine(const QString& number, const QString& goods, const QString& who) {
        execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?,?,10,1,10,?)",
                {number, goods, who});
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // The columns a table of the file has now.
    static QStringList tableColumnsNow(const QString& table) {
        const Rows r = openSelect("select name from pragma_table_info(?)", {table});
        QStringList names;
        for (int i = 0; i < r.count(); ++i) names << r.text(i, 0);
        return names;
    }
    Receipt receipt(double paid) {
        Receipt r;
        r.supplierSn = shop.supplier;
        r.warehouseSn = shop.mainWarehouse;
        r.staffSn = shop.staff;
        r.date = "2026-05-20";
        r.paid = paid;
        r.account = "现金";
        return r;
    }

    test::SampleShop shop;
};

}  // namespace

TEST_F(Drafts, ADraftReservesItsNumberAndNoDrawHandsItOutAgain) {
    DocumentDraft first = draft("CJ");
    EXPECT_EQ(first.number(), "CJ260520010001");
    EXPECT_EQ(first.date(), kToday);
    EXPECT_EQ(value("select dr_prefix||'/'||a_name||'/'||dr_session from jxc_draft where dr_djh=?", {first.number()}),
              "CJ/admin/" + session::current());
    // Every draw of the series skips it: a window on the old path, a posting's own voucher, a second draft.
    EXPECT_EQ(getDjh("jxc_jhd", "j_sn", "CJ"), "CJ260520010002");
    EXPECT_EQ(getDjhByDate("jxc_jhsp", "j_sn", "CJ", "2026-05-20"), "CJ260520010002");
    DocumentDraft second = draft("CJ");
    EXPECT_EQ(second.number(), "CJ260520010002");
    // Lines that no draft holds (a window ended without saving) are never joined.
    strayReceiptLine("CJ260520010003", shop.goodsMouse, "admin");
    EXPECT_EQ(draft("CJ").number(), "CJ260520010004");
    // Each kind has its own series; another day starts at its first number.
    EXPECT_EQ(draft("XS").number(), "XS260520010001");
    EXPECT_EQ(draft("CJ", QDate(2026, 5, 18)).number(), "CJ260518010001");
    // A discarded draft gives its number back with its lines.
    first.add(line(shop.goodsMemory, 150, 2));
    first.discard();
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh='CJ260520010001'"), 0);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260520010001'"), 0);
    // A kind without lines has no drafts.
    EXPECT_THROW(draft("GF"), DbError);
}

TEST_F(Drafts, LinesComeAndGoThroughTheDraftAndOnlyTheDraftsOwn) {
    DocumentDraft sale = draft("XS");
    const qint64 memory = sale.add(line(shop.goodsMemory, 200, 3, 0.9, "KS-1 KS-2"));
    const qint64 mouse = sale.add(line(shop.goodsMouse, 50, 1));
    sale.add(line("00000000", -20, 0));  // a discount line counts as a line, not as goods
    // Another operator's line under the same number: not the draft's.
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name) "
        "values (?,?,120,1,1,120,120,'李四')",
        {sale.number(), shop.goodsCase});
    const qint64 foreign = value("select id from jxc_lsxssp where a_name='李四'").toLongLong();

    EXPECT_EQ(
        value("select ls_dj||'/'||ls_dzl||'/'||ls_sl||'/'||ls_zje||'/'||ls_zhje||'/'||g_xlh from jxc_lsxssp where id=?",
              {memory}),
        "200/0.9/3/540/540/KS-1 KS-2");
    EXPECT_EQ(value("select coalesce(g_xlh,'null') from jxc_lsxssp where id=?", {mouse}), "null");
    const Rows rows = sale.lines();
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.text(0, "g_name"), "金士顿内存");
    EXPECT_EQ(rows.text(2, "g_name"), "优惠商品");
    EXPECT_EQ(rows.text(0, "sj"), "180");
    EXPECT_EQ(sale.lineCount(), 3);
    const DraftTotals t = sale.totals();
    EXPECT_EQ(t.lines, 3);
    EXPECT_DOUBLE_EQ(t.quantity, 4);
    EXPECT_DOUBLE_EQ(t.amount, 590);

    const DraftLine read = sale.line(memory);
    EXPECT_EQ(read.goodsSn, shop.goodsMemory);
    EXPECT_DOUBLE_EQ(read.rate, 0.9);
    EXPECT_EQ(read.serials, "KS-1 KS-2");
    EXPECT_TRUE(sale.line(foreign).goodsSn.isEmpty());

    EXPECT_TRUE(sale.modify(mouse, line(shop.goodsMouse, 45, 2)));
    EXPECT_EQ(value("select ls_sl||'/'||ls_zje from jxc_lsxssp where id=?", {mouse}), "2/90");
    EXPECT_FALSE(sale.modify(foreign, line(shop.goodsMouse, 1, 1)));
    EXPECT_FALSE(sale.remove(foreign));
    EXPECT_TRUE(sale.remove(memory));
    EXPECT_FALSE(sale.remove(memory));
    EXPECT_EQ(value("select ls_dj||'/'||ls_sl from jxc_lsxssp where id=?", {foreign}), "120/1");
    EXPECT_DOUBLE_EQ(sale.totals().amount, 90);
}

TEST_F(Drafts, MovingToAnotherDayTakesTheLinesAndTheReservation) {
    DocumentDraft receipt = draft("CJ");
    const QString today = receipt.number();
    receipt.add(line(shop.goodsMemory, 150, 2));
    strayReceiptLine(today, shop.goodsMouse, "李四");
    receipt.moveToDate(kToday);  // its own day: nothing moves
    EXPECT_EQ(receipt.number(), today);

    receipt.moveToDate(QDate(2026, 5, 18));
    EXPECT_EQ(receipt.number(), "CJ260518010001");
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260518010001' and a_name='admin'"), 1);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=? and a_name='李四'", {today}), 1);  // not the draft's
    EXPECT_EQ(value("select group_concat(dr_djh) from jxc_draft"), "CJ260518010001");
    // Back: today's next free number (the stray line keeps the old one).
    receipt.moveToDate(kToday);
    EXPECT_EQ(receipt.number(), "CJ260520010002");
    EXPECT_EQ(receipt.lineCount(), 1);
}

// Whether a draft was changed after its start: its lines, its header after the first one kept (the
// start's) and its day are; a header kept again as it was, a shift change and a renumbering are not.
TEST_F(Drafts, AChangeAfterItsStartIsToldFromWhatItsStartPutThere) {
    DraftHeader first;
    first.partnerSn = shop.supplier;
    first.paid = 80.12345;  // kept rounded: kept again, no change
    DraftHeader other = first;
    other.note = "急件";
    const auto lineOf = [this](const DocumentDraft& d) {
        strayReceiptLine(d.number(), shop.goodsMouse, "admin");
        return value("select max(id) from jxc_jhsp").toLongLong();
    };
    struct Case {
        const char* what;
        std::function<void(DocumentDraft&)> change;
        bool changed;
    };
    const Case cases[] = {
        {"its first header", [&](DocumentDraft& d) { d.setHeader(first); }, false},
        {"the header kept again as it was",
         [&](DocumentDraft& d) {
             d.setHeader(first);
             d.setHeader(first);
         },
         false},
        {"a shift change", [](DocumentDraft& d) { d.handOver("李四"); }, false},
        {"its number taken by a document", [](DocumentDraft& d) { d.renumber(); }, false},
        {"its own day", [](DocumentDraft& d) { d.moveToDate(kToday); }, false},
        {"a line added", [&](DocumentDraft& d) { d.add(line(shop.goodsMemory, 150, 2)); }, true},
        {"a line changed", [&](DocumentDraft& d) { d.modify(lineOf(d), line(shop.goodsMouse, 40, 1)); }, true},
        {"a line removed", [&](DocumentDraft& d) { d.remove(lineOf(d)); }, true},
        {"another header",
         [&](DocumentDraft& d) {
             d.setHeader(first);
             d.setHeader(other);
         },
         true},
        {"another day", [](DocumentDraft& d) { d.moveToDate(QDate(2026, 5, 18)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentDraft d = draft("CJ");
        EXPECT_FALSE(d.changed());
        c.change(d);
        EXPECT_EQ(d.changed(), c.changed);
        d.discard();
        execSQL("delete from jxc_jhsp");
    }
}

// A program that posts under a number it was given outside the drafts (an older version on the same
// database) moves the draft there off with its lines: the draft follows its reservation.
TEST_F(Drafts, ADraftFollowsItsReservationToAnotherNumber) {
    DocumentDraft receipt = draft("CJ");
    receipt.add(line(shop.goodsMemory, 150, 2));
    execSQL("update jxc_draft set dr_djh='CJ260520010007' where dr_djh='CJ260520010001'");
    execSQL("update jxc_jhsp set j_sn='CJ260520010007' where j_sn='CJ260520010001'");
    EXPECT_TRUE(receipt.sync());
    EXPECT_EQ(receipt.number(), "CJ260520010007");
    EXPECT_FALSE(receipt.sync());
    receipt.add(line(shop.goodsMouse, 30, 1));
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260520010007'"), 2);
    postReceipt(receipt, this->receipt(330), login());
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_djh='CJ260520010007'"), 2);
}

TEST_F(Drafts, ADraftThatLostItsNumberIsRefusedAndPostsNothing) {
    DocumentDraft receipt = draft("CJ");
    receipt.add(line(shop.goodsMemory, 150, 2));
    // The reservation went (a data clearing, or another program that took this one for dead).
    execSQL("delete from jxc_draft");
    const QString lost = "单据号CJ260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。";
    EXPECT_EQ(test::refusalText([&] { receipt.add(line(shop.goodsMouse, 30, 1)); }), lost);
    EXPECT_EQ(test::refusalText([&] { receipt.remove(1); }), lost);
    EXPECT_EQ(test::refusalText([&] { receipt.moveToDate(QDate(2026, 5, 18)); }), lost);
    const QStringList tables{"jxc_jhd", "jxc_jhsp", "jxc_kcsp", "jxc_goods", "jxc_goodslist", "jxc_xjyh", "jxc_shdj"};
    const QStringList before = test::tableContents(tables);
    EXPECT_EQ(test::refusalText([&] { postReceipt(receipt, this->receipt(300), login()); }), lost);
    EXPECT_EQ(test::refusalText([&] { savePendingReceipt(receipt, this->receipt(300), login()); }), lost);
    EXPECT_EQ(test::tableContents(tables), before);
    // Another draft that holds the number now keeps its lines when this one is discarded.
    DocumentDraft other = draft("CJ");
    ASSERT_EQ(other.number(), "CJ260520010002");
    receipt.discard();
    EXPECT_EQ(rowCount("jxc_jhsp"), 1);
}

TEST_F(Drafts, APostingTakesItsDraftsLinesAndEndsTheReservation) {
    DocumentDraft receipt = draft("CJ");
    receipt.add(line(shop.goodsMemory, 150, 2));
    strayReceiptLine(receipt.number(), shop.goodsMouse, "李四");
    DocumentDraft sale = draft("XS");
    sale.add(line(shop.goodsMemory, 200, 1));
    SaleHeader header;
    header.customerSn = shop.customer;
    header.warehouseSn = shop.mainWarehouse;
    header.staffSn = shop.staff;
    header.date = "2026-05-20";
    header.received = 200;
    header.account = "现金";

    const QString number = receipt.number();
    test::expectWholeOrNothing({"jxc_jhd", "jxc_jhsp", "jxc_goodslist", "jxc_kcsp", "jxc_draft"},
                               [&] { postReceipt(receipt, this->receipt(300), login()); });
    EXPECT_FALSE(receipt.isOpen());
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {number}), 0);
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_goodslist where gl_djh=?", {number}), shop.goodsMemory);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=?", {shop.goodsMemory}), "2");

    postSale(sale, header, login());
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=?", {shop.goodsMemory}), "1");
    // A closed draft posts nothing more.
    EXPECT_FALSE(test::refusalText([&] { postSale(sale, header, login()); }).isEmpty());
}

TEST_F(Drafts, ADeadProgramsDraftStaysItsOperatorsUntilTakenBackAndOnlyAnEmptyOneGivesItsNumberBack) {
    // Drafts of a session whose program is gone (no session file holds it): one with a line, one empty.
    const QString dead = QUuid::createUuid().toString(QUuid::WithoutBraces);
    execSQL(
        "insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time) values "
        "('CJ','CJ260520010001','admin',?,'2026-05-20 09:00:00'),('CJ','CJ260520010003','admin',?,'2026-05-20 "
        "09:10:00')",
        {dead, dead});
    strayReceiptLine("CJ260520010001", shop.goodsMouse, "admin");
    strayReceiptLine("CJ260520010001", shop.goodsCase, "李四");  // not the dead draft's
    DocumentDraft living = draft("XS");
    living.add(line(shop.goodsMemory, 200, 1));
    EXPECT_FALSE(session::isAlive(dead));
    EXPECT_TRUE(session::isAlive(session::current()));

    // The next draw gives back the empty one's number only: the one with lines keeps its own.
    DocumentDraft receipt = draft("CJ");
    EXPECT_EQ(receipt.number(), "CJ260520010002");
    EXPECT_EQ(rowCount("jxc_draft", "dr_session=?", {dead}), 1);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260520010001'"), 2);
    EXPECT_EQ(draft("CJ").number(), "CJ260520010003");

    // Offered to its operator alone, and taken back by one program only.
    EXPECT_TRUE(DocumentDraft::leftBehind(kind("CJ"), "李四").isEmpty());
    EXPECT_TRUE(DocumentDraft::leftBehind(kind("XS"), "admin").isEmpty());
    const QList<LeftDraft> left = DocumentDraft::leftBehind(kind("CJ"), "admin");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].number, "CJ260520010001");
    EXPECT_EQ(left[0].lines, 1);
    const QString lost = "单据号%1已经被其他单据使用，不能保存！请关闭窗口后重新开单。";
    EXPECT_EQ(test::refusalText([&] { DocumentDraft::takeBack(kind("CJ"), "CJ260520010001", "李四"); }),
              lost.arg("CJ260520010001"));
    EXPECT_EQ(test::refusalText([&] { DocumentDraft::takeBack(kind("CJ"), receipt.number(), "admin"); }),
              lost.arg(receipt.number()));
    DocumentDraft back = DocumentDraft::takeBack(kind("CJ"), "CJ260520010001", "admin");
    EXPECT_EQ(back.number(), "CJ260520010001");
    EXPECT_EQ(value("select group_concat(g_sn) from (select g_sn from jxc_jhsp where j_sn=? and a_name='admin')",
                    {back.number()}),
              shop.goodsMouse);
    EXPECT_EQ(back.lineCount(), 1);
    EXPECT_TRUE(DocumentDraft::leftBehind(kind("CJ"), "admin").isEmpty());
    EXPECT_FALSE(test::refusalText([&] { DocumentDraft::takeBack(kind("CJ"), "CJ260520010001", "admin"); }).isEmpty());
    back.add(line(shop.goodsMemory, 100, 2));
    postReceipt(back, this->receipt(0), login());
    EXPECT_EQ(value("select group_concat(g_sn,'/') from (select g_sn from jxc_goodslist where gl_djh=? order by g_sn)",
                    {"CJ260520010001"}),
              QStringList({shop.goodsMemory, shop.goodsMouse}).join('/'));

    // A program that ends keeps its drafts with lines; the empty ones give their numbers back.
    const QString ended = session::current();
    session::end();
    EXPECT_FALSE(session::isAlive(ended));
    EXPECT_NE(session::current(), ended);
    EXPECT_EQ(releaseEmptyDeadDrafts(), 2);
    EXPECT_EQ(value("select group_concat(dr_djh) from jxc_draft"), living.number());
    EXPECT_EQ(rowCount("jxc_lsxssp"), 1);
    EXPECT_EQ(DocumentDraft::leftBehind(kind("XS"), "admin").size(), 1);
}

// Windows that enter documents of one series (the sale, the transfer sale, the till's sale, the
// desk's sheet) keep their drafts apart: a document a program left is offered back only to the
// kind it was entered as, and a sheet counts a slot as a line only once a part is chosen.
TEST_F(Drafts, KindsThatShareASeriesKeepTheirLeftDraftsApart) {
    const QList<const DocKind*> kinds{&kind("XS"), &entryKind(EntryKind::TransferSale),
                                      &entryKind(EntryKind::TillSale), &entryKind(EntryKind::DeskSheet)};
    QStringList numbers;
    for (const DocKind* k : kinds) {
        DocumentDraft d = DocumentDraft::create(*k, kToday, "admin");
        EXPECT_EQ(QString::fromLatin1(d.kind().prefix), "XS");
        numbers << d.number();
        if (k == &entryKind(EntryKind::DeskSheet)) {
            // Two slots, one with a part.
            for (const QString& g : {QString(), shop.goodsMouse})
                execSQL("insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,a_name) "
                        "values (?,'01',?,'',50,1,50,0,'admin')",
                        {d.number(), g});
        } else {
            d.add(line(shop.goodsMouse, 50, 1));
        }
        EXPECT_EQ(d.lineCount(), 1) << k->draftName;
    }
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 4);
    EXPECT_EQ(value("select group_concat(coalesce(dr_kind,''),'/') from (select dr_kind from jxc_draft order by id)"),
              "XS/THXS/POS/PZ");
    const QString ended = session::current();
    session::end();
    EXPECT_FALSE(session::isAlive(ended));
    EXPECT_EQ(releaseEmptyDeadDrafts(), 0);
    for (int i = 0; i < kinds.size(); ++i) {
        const QList<LeftDraft> left = DocumentDraft::leftBehind(*kinds[i], "admin");
        ASSERT_EQ(left.size(), 1) << kinds[i]->draftName;
        EXPECT_EQ(left[0].number, numbers[i]);
        EXPECT_EQ(left[0].lines, 1);
        EXPECT_TRUE(DocumentDraft::leftBehind(*kinds[i], "李四").isEmpty());
    }
    // A sheet whose parts are all cleared holds no line: its number goes back, its slots with it
    // once a new sheet reserves the number.
    execSQL("update jxc_pzzctmp set g_sn='' where gl_djh=?", {numbers[3]});
    EXPECT_EQ(releaseEmptyDeadDrafts(), 1);
    EXPECT_TRUE(DocumentDraft::leftBehind(entryKind(EntryKind::DeskSheet), "admin").isEmpty());
    // A taken-back till sale is the till's only.
    EXPECT_FALSE(test::refusalText([&] { DocumentDraft::takeBack(kind("XS"), numbers[2], "admin"); }).isEmpty());
    EXPECT_EQ(DocumentDraft::takeBack(entryKind(EntryKind::TillSale), numbers[2], "admin").lineCount(), 1);
}

TEST_F(Drafts, ASessionFileIsOwnersOnlyAndDeadOnesAreCleared) {
    const QString id = session::current();
    const QString folder = dataDir() + "/sessions";
    const QString file = folder + "/" + id + ".session";
    ASSERT_TRUE(QFileInfo::exists(file));
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    EXPECT_EQ((QFileInfo(file).permissions() & others).toInt(), 0);
    EXPECT_EQ((QFileInfo(folder).permissions() & others).toInt(), 0);
    // A leftover of a program that died: no lock on it.
    QFile leftover(folder + "/0000dead-0000-0000-0000-000000000000.session");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    EXPECT_EQ(session::removeDeadSessionFiles(), QStringList{"0000dead-0000-0000-0000-000000000000"});
    EXPECT_FALSE(leftover.exists());
    EXPECT_TRUE(QFileInfo::exists(file));
    // Names that are not session ids never lead anywhere.
    EXPECT_FALSE(session::isAlive("../jxc"));
    EXPECT_FALSE(session::isAlive(""));
}

TEST_F(Drafts, AnOlderFileGetsTheDraftTableWhenConnected) {
    execSQL("drop table jxc_draft");
    addMissingColumns();
    EXPECT_TRUE(tableExists("jxc_draft"));
    EXPECT_EQ(draft("CJ").number(), "CJ260520010001");
}

// The header is kept with the reservation: what a window keeps comes back whole with a draft taken
// back, and its partner names the left document; a draft that lost its number keeps nothing.
TEST_F(Drafts, TheHeaderIsKeptWithTheReservationAndComesBackWithTheDraft) {
    DocumentDraft d = draft("CT");
    EXPECT_FALSE(d.header().has_value());  // nothing kept yet: the window's defaults hold
    d.add(line(shop.goodsMouse, 50, 2));
    DraftHeader h;
    h.partnerSn = shop.supplier;
    h.partnerName = draftPartnerName(d.kind(), shop.supplier);
    h.staffSn = shop.staff;
    h.warehouseSn = shop.partsWarehouse;
    h.toWarehouseSn = shop.mainWarehouse;
    h.note = "急件 '; drop table jxc_draft; --";
    h.externalNumber = "YS202688";
    h.paid = 80.125;
    h.account = shop.bankAccount;
    h.source = "CJ260519010001";
    h.whole = true;
    h.fee = 30;
    h.goodsSn = shop.goodsCase;
    h.quantity = 3;
    d.setHeader(h);
    EXPECT_EQ(h.partnerName, "华强电子");
    ASSERT_TRUE(d.header().has_value());
    EXPECT_EQ(*d.header(), h);
    bool whole = false;
    EXPECT_EQ(d.source(&whole), "CJ260519010001");
    EXPECT_TRUE(whole);

    session::end();
    const QList<LeftDraft> left = DocumentDraft::leftBehind(kind("CT"), "admin");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].partnerName, "华强电子");
    EXPECT_EQ(left[0].date, kToday);
    DocumentDraft back = DocumentDraft::takeBack(kind("CT"), d.number(), "admin");
    ASSERT_TRUE(back.header().has_value());
    EXPECT_EQ(*back.header(), h);

    // Discarded meanwhile (a data clearing): refused, and nothing written.
    execSQL("delete from jxc_draft");
    EXPECT_EQ(test::refusalText([&] { back.setHeader(DraftHeader{}); }),
              "单据号" + d.number() + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

// A file of an older version has a draft table without the header's columns: connecting adds them,
// and the drafts its programs left come back with their lines, no kept header, and as changed.
TEST_F(Drafts, AnOlderDraftTableGetsTheHeaderColumnsAndKeepsItsLeftDrafts) {
    DocumentDraft d = draft("CJ");
    d.add(line(shop.goodsMouse, 50, 2));
    const QString number = d.number();
    session::end();
    execSQL(
        "create table jxc_old as select id,dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind,dr_source,dr_whole "
        "from jxc_draft");
    execSQL("drop table jxc_draft");
    execSQL("alter table jxc_old rename to jxc_draft");
    ASSERT_FALSE(tableColumnsNow("jxc_draft").contains("dr_header"));
    addMissingColumns();
    EXPECT_TRUE(tableColumnsNow("jxc_draft").contains("dr_partner"));

    const QList<LeftDraft> left = DocumentDraft::leftBehind(kind("CJ"), "admin");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].number, number);
    EXPECT_EQ(left[0].lines, 1);
    EXPECT_EQ(left[0].partnerName, "");
    EXPECT_FALSE(left[0].atExit);
    DocumentDraft back = DocumentDraft::takeBack(kind("CJ"), number, "admin");
    EXPECT_EQ(back.lineCount(), 1);
    EXPECT_TRUE(back.changed());  // nothing says what its start put there
    EXPECT_FALSE(back.header().has_value());
    DraftHeader h;
    h.note = "补记";
    back.setHeader(h);
    EXPECT_EQ(back.header()->note, "补记");
}
