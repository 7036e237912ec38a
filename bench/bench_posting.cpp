// Purchase receipt and sale posting: a 100-line receipt and a 100-line sale through the services
// beside a floor, the same reads and writes by hand on SQLite's own interface with statements
// prepared once (checked first to leave the same tables as the service); then 10,000 receipts
// into a database whose goods ledger already holds 1,000,000 rows (the time per receipt must not
// grow with the ledger), printed per block of 1,000 with the ledger's size and against the same
// receipts on a small ledger, and the 100-line documents once more on the large ledger.

#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/SalePosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

using namespace jxc;
using bench::must;

namespace {

// This is also how many goods main creates, and a draft of n lines uses goods 0 to n-1. No draft
// may therefore have more lines than this, or its last lines would name goods that do not exist.
constexpr int kLines = 100;
// An odd count gives a true median: with 31 sorted times, index 31 / 2 = 15 has 15 values on
// either side.
constexpr int kRuns = 31;
constexpr int kLedgerRows = 1000000;
// Keep this a multiple of kBlock. The block loop runs kReceipts / kBlock = 10 times, and integer
// division would drop a remainder.
constexpr int kReceipts = 10000;
constexpr int kSmallLines = 5;
constexpr int kBlock = 1000;
// Service and floor both post under this date. The floor needs its day row and the month row
// "2026-05" to exist already.
const QString kDate = QStringLiteral("2026-05-20");

// Pads to five digits, so 7 becomes "B00007".
QString goodsCode(int i) { return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')); }

// Every goods starts with stock 10 at cost 10, in its own row and in warehouse 100001. Its
// supplier is 100001, the one the receipts use, so the floor's receipts take the branch that
// leaves the supplier alone.
void addGoods(int count) {
    Transaction tx;
    for (int i = 0; i < count; ++i) {
        execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,"
                               "g_jy,ghs_sn) values (?,?,'','个',10,10,10,10,0,0,0,'100001')"),
                {goodsCode(i), QStringLiteral("商品%1").arg(i)});
        execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',10,10,0)"),
                {goodsCode(i)});
    }
    tx.commit();
}

// A draft of the kind with `lines` lines of 3 at `price`, as the window leaves it for the posting.
DocumentDraft stagedDraft(const char* prefix, int lines, double price) {
    // The kind is dereferenced without a check, so the prefix must be a known one; the bench uses
    // CJ for receipts and XS for sales.
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QLatin1String(prefix)), Clock::today(), login().operatorName);
    Transaction tx;
    for (int i = 0; i < lines; ++i) {
        DraftLine l;
        l.goodsSn = goodsCode(i);
        l.price = price;
        // A sale takes 2 where a receipt brings 3. As main times equally many of both, receipts
        // first, the stock of each goods stays above zero throughout.
        l.quantity = QLatin1String(prefix) == QLatin1String("XS") ? 2 : 3;
        d.add(l);
    }
    tx.commit();
    return d;
}

// 100 lines of 3 at 12 come to 3600, so paying 3000 leaves a difference of 600 and the supplier's
// balance is really written. floorHeader repeats these codes, the date, the account and the
// amount; change both together or the table comparison fails.
Receipt receiptFor() {
    Receipt r;
    r.supplierSn = QStringLiteral("100001");
    r.warehouseSn = QStringLiteral("100001");
    r.staffSn = QStringLiteral("100001");
    r.date = kDate;
    r.paid = 3000;
    r.account = QStringLiteral("现金");
    return r;
}


// 100 lines of 2 at 20 come to 4000; with 3000 received, 1000 stays on the customer's account,
// which is the one case FloorSale covers. floorHeader must carry the same values.
SaleHeader saleFor() {
    SaleHeader s;
    s.customerSn = QStringLiteral("100001");
    s.warehouseSn = QStringLiteral("100001");
    s.staffSn = QStringLiteral("100001");
    s.date = kDate;
    s.received = 3000;
    s.account = QStringLiteral("现金");
    s.differenceMode = QStringLiteral("qk");
    return s;
}

// Ends the whole process. The text after the colon is the connection's latest SQLite message, so
// for a failed check such as "draft gone" only the first part tells the cause. A transaction still
// open is never committed.
[[noreturn]] void die(sqlite3* db, const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

// One statement of the floor on SQLite's own interface, prepared once and run again and again.
struct Stmt {
    // Borrowed, not owned: the connection must stay open until this statement has been finalized.
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    // Index of the parameter the next call binds. SQLite counts parameters from 1.
    int next = 1;
    Stmt(sqlite3* d, const char* sql) : db(d) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(db, sql);
    }
    Stmt(sqlite3* d, const std::string& sql) : Stmt(d, sql.c_str()) {}
    ~Stmt() { sqlite3_finalize(s); }
    // A copy would finalize the same handle twice. Deleting it also rules out moving, which is why
    // the vectors of statements hold unique_ptr.
    Stmt(const Stmt&) = delete;
    // Each call binds the next parameter and returns the statement, so a chain of calls must
    // follow the order of the question marks in the SQL. SQLITE_TRANSIENT makes SQLite take its
    // own copy, needed because callers pass temporaries such as head + "01".
    Stmt& operator()(const std::string& t) { return sqlite3_bind_text(s, next++, t.data(), int(t.size()), SQLITE_TRANSIENT), *this; }
    Stmt& operator()(double v) { return sqlite3_bind_double(s, next++, v), *this; }
    Stmt& operator()(int v) { return sqlite3_bind_int(s, next++, v), *this; }
    Stmt& operator()(long long v) { return sqlite3_bind_int64(s, next++, v), *this; }
    // Binds a whole list as doubles, one parameter each, so the count must match the question
    // marks of the expression it feeds.
    Stmt& operator()(const QVariantList& numbers) {
        for (const QVariant& v : numbers) (*this)(v.toDouble());
        return *this;
    }
    // True while there is a row to read, false at the end; any other result ends the program.
    // After a read the caller has to reset the statement before binding it again.
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) die(db, sqlite3_sql(s));
        return false;
    }
    // Setting next back to 1 goes with the reset: without it the following chain would bind past
    // the last parameter. SQLite keeps the old bindings over a reset, so each use binds all of
    // them anew.
    void reset() { sqlite3_reset(s), next = 1; }
    // Runs a write; returns the rows it changed.
    int run() {
        // An update whose where clause matches nothing returns 0 here. The stock code relies on
        // that to decide whether a row must be inserted.
        step();
        reset();
        return sqlite3_changes(db);
    }
    // The first column of the first row, "" when there is none.
    std::string first() {
        // The text is copied before the reset, which ends the life of SQLite's column buffer. A
        // NULL in the first column also comes back as "", so callers testing for existence select
        // a value that is not empty.
        std::string v = step() ? text(0) : std::string();
        reset();
        return v;
    }
    std::string text(int c) const {
        // The text is fetched before its byte count, so that the count belongs to the converted
        // UTF-8 form. NULL becomes "".
        const auto* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, c))) : std::string();
    }
    double number(int c) const { return sqlite3_column_double(s, c); }
};

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) die(db, sql);
}

using bench::handleOf;

std::string utf8(const QString& s) { return s.toStdString(); }

// A document line with what the posting copies of its goods.
struct FloorLine {
    // The supplier is the one on the goods row, not the document's; a receipt compares the two to
    // pick its update of the goods.
    std::string goodsSn, operatorName, serials, name, shortCode, unit, model, colour, supplier;
    // presetPrice comes from g_jj of the goods. It is the unit cost in a sale's totals and the
    // basis of the ledger's gl_lr.
    double price = 0, quantity = 0, amount = 0, presetPrice = 0;
};

// The header of a posting as the window hands it over (no discount, no advance: the bench's case).
struct FloorHeader {
    // number, session and operatorName must be those of the reserved draft, since open and close
    // look it up by all three.
    std::string number, session, operatorName, partnerSn, warehouseSn, staffSn, date, account, remark, external;
    double paid = 0;
};

// What a receipt and a sale share: the draft's reservation and lines, the parties, the number's
// checks, the day and month rows, the journal and the log. `kind` chooses the tables.
struct FloorCommon {
    sqlite3* db;
    Stmt reservation, release, partnerName, warehouseName, staffName, account, day, dayExists, monthExists, month, cash,
        bank, ledger, keptLedger, movement, log;
    // numberUsed finds whether a document already bears the number; highest finds the last number
    // of each series. How many of each there are depends on the kind.
    std::vector<std::unique_ptr<Stmt>> numberUsed, highest;
    Stmt lines, moveOthers;
    // The flag picks SQL with different parameters, not just other tables: day takes two amounts
    // for a receipt and four for a sale, month four and six, each before its keys. The bind chains
    // in the two post methods have to match the variant chosen here.
    FloorCommon(sqlite3* d, bool sale, const std::vector<const char*>& used, const std::vector<const char*>& series)
        : db(d),
          reservation(d, "select id from jxc_draft where dr_djh=? and dr_session=? and a_name=?"),
          release(d, "delete from jxc_draft where id=? and dr_session=? and a_name=?"),
          partnerName(d, sale ? "select kh_name from jxc_khxx where kh_sn=? order by id limit 1"
                              : "select ghs_name from jxc_ghsxx where ghs_sn=? order by id limit 1"),
          warehouseName(d, "select ck_name from jxc_ckxx where ck_sn=? order by id limit 1"),
          staffName(d, "select u_name from jxc_user where u_sn=? order by id limit 1"),
          account(d, "select 1 from jxc_yhzh where yh_name=? limit 1"),
          day(d,
              sale ? "update jxc_tempyyfx set yy_xssl=round(coalesce(yy_xssl,0)+?,4),yy_xsje=round(coalesce(yy_xsje,0)"
                     "+?,4),yy_xscb=round(coalesce(yy_xscb,0)+?,4),yy_xslr=round(coalesce(yy_xslr,0)+?,4) where yy_rq=?"
                   : "update jxc_tempyyfx set yy_cgsl=round(coalesce(yy_cgsl,0)+?,4),yy_cgje=round(coalesce(yy_cgje,0)"
                     "+?,4) where yy_rq=?"),
          dayExists(d, "select yy_rq from jxc_tempyyfx where yy_rq=? limit 1"),
          monthExists(d, "select js_rq from jxc_kcjs where js_rq=? limit 1"),
          month(d, sale ? "update jxc_kcjs set js_sl=round(coalesce(js_sl,0)-?,4),js_zje=round(coalesce(js_zje,0)-?,4),"
                          "js_xssl=round(coalesce(js_xssl,0)+?,4),js_xsje=round(coalesce(js_xsje,0)+?,4),"
                          "js_xslr=round(coalesce(js_xslr,0)+?,4),js_xscb=round(coalesce(js_xscb,0)+?,4) "
                          "where js_rq=? and ck_sn=?"
                        : "update jxc_kcjs set js_sl=round(coalesce(js_sl,0)+?,4),js_zje=round(coalesce(js_zje,0)+?,4),"
                          "js_cgsl=round(coalesce(js_cgsl,0)+?,4),js_cgje=round(coalesce(js_cgje,0)+?,4) "
                          "where js_rq=? and ck_sn=?"),
          cash(d,
               "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,xj_note,"
               "a_name) values (?,?,?,?,?,?,?,?,?,?,?)"),
          bank(d, "update jxc_yhzh set yh_zje=round(coalesce(yh_zje,0)+?,4) where yh_name=?"),
          ledger(d,
                 "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                 "gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh) "
                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'',0,?)"),
          // A receipt's first row of each goods, with the costs and the last purchase before it.
          keptLedger(d,
                     "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                     "gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,"
                     "g_xlh,gl_kccb,gl_kcly,gl_pjjj,gl_pjly,gl_scjj,gl_scghs) select ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                     "?,?,?,'',0,?,k.cb,k.ly,g.pj,g.ly,g.sc,g.ghs from (select case when count(*)>0 then "
                     "coalesce(max(kc_cbj),0) end as cb,case when count(*)=0 then 0 else max(kc_cbly) end as ly from "
                     "jxc_kcsp where g_sn=? and ck_sn=?) k left join (select coalesce(g_pjjj,0) as pj,g_pjly as ly,"
                     "coalesce(g_scjj,0) as sc,ghs_sn as ghs from jxc_goods where g_sn=? order by id limit 1) g on 1"),
          movement(d, sale ? "insert into jxc_tempspbd (t_rq,g_sn,g_name,t_cg,t_ct,t_cj,t_xs,t_xt,t_xj,a_name) "
                             "values (?,?,?,0,0,0,?,0,0,?)"
                           : "insert into jxc_tempspbd (t_rq,g_sn,g_name,t_cg,t_ct,t_cj,t_xs,t_xt,t_xj,a_name) "
                             "values (?,?,?,?,0,0,0,0,0,?)"),
          log(d, "insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
          // The lines with their goods in one join; the discount goods may be missing.
          lines(d, sale ? "select l.g_sn,l.ls_dj,l.ls_sl,l.ls_zje,l.a_name,l.g_xlh,g.g_name,g.g_jm,g.dw_name,g.gg_name,"
                          "g.color_name,g.g_jj,g.id,g.ghs_sn from jxc_lsxssp l left join jxc_goods g on g.g_sn=l.g_sn "
                          "where l.gl_djh=? and l.a_name=? order by l.id"
                        : "select l.g_sn,l.jh_dj,l.jh_sl,l.jh_zje,l.a_name,l.g_xlh,g.g_name,g.g_jm,g.dw_name,g.gg_name,"
                          "g.color_name,g.g_jj,g.id,g.ghs_sn from jxc_jhsp l left join jxc_goods g on g.g_sn=l.g_sn "
                          "where l.j_sn=? and l.a_name=? order by l.id"),
          moveOthers(d, sale ? "update jxc_lsxssp set gl_djh=? where gl_djh=? and coalesce(a_name,'')<>?"
                             : "update jxc_jhsp set j_sn=? where j_sn=? and coalesce(a_name,'')<>?") {
        for (const char* sql : used) numberUsed.push_back(std::make_unique<Stmt>(d, sql));
        // Each of these takes two bounds, the lower one inclusive and the upper one exclusive.
        for (const char* sql : series) highest.push_back(std::make_unique<Stmt>(d, sql));
    }

    // Reads everything the posting copies and checks, as the service does; the number is free and
    // the other operators' lines under it move on. Returns the draft's id.
    long long open(const FloorHeader& h, std::vector<FloorLine>& out, std::string names[3]) {
        // Number, session and operator must all match, so a draft reserved by another session ends
        // the run before anything is written.
        reservation(h.number)(h.session)(h.operatorName);
        if (!reservation.step()) die(db, "draft gone");
        const long long id = sqlite3_column_int64(reservation.s, 0);
        reservation.reset();
        lines(h.number)(h.operatorName);
        while (lines.step()) {
            FloorLine l;
            l.goodsSn = lines.text(0), l.price = lines.number(1), l.quantity = lines.number(2),
            l.amount = lines.number(3), l.operatorName = lines.text(4), l.serials = lines.text(5),
            l.name = lines.text(6), l.shortCode = lines.text(7), l.unit = lines.text(8), l.model = lines.text(9),
            l.colour = lines.text(10), l.presetPrice = lines.number(11), l.supplier = lines.text(13);
            // Column 12 is the id of the goods. The left join keeps a line whose goods are
            // missing, and a NULL id is how that shows.
            if (sqlite3_column_type(lines.s, 12) == SQLITE_NULL) die(db, "goods gone");
            out.push_back(std::move(l));
        }
        lines.reset();
        // The order partner, warehouse, staff is fixed: bookCash and addRows pick the names by
        // index.
        names[0] = partnerName(h.partnerSn).first();
        names[1] = warehouseName(h.warehouseSn).first();
        names[2] = staffName(h.staffSn).first();
        // The account has to exist only when money moves.
        if (h.paid != 0 && account(h.account).first().empty()) die(db, "account gone");
        for (auto& q : numberUsed)
            if (!(*q)(h.number).first().empty()) die(db, "number used");
        // The next number of the day after every series and draft, for the other operators' lines.
        const std::string head = h.number.substr(0, 8);
        std::string top;
        // The bounds head + "01" and head + "1" take in serials 010000 to 099999. All numbers
        // found have the same length, so comparing them as text orders them as numbers.
        for (auto& q : highest) top = std::max(top, (*q)(head + "01")(head + "1").first());
        // The draft's own number counts too, so the result lies above it even when the series are
        // empty.
        std::string next = top > h.number ? top : h.number;
        // With number CJ260520010007 and a highest of CJ260520010009, the last five digits give
        // 10009, the serial becomes 10010 and the new number CJ260520010010.
        const int serial = std::stoi(next.substr(next.size() - 5)) + 1;
        char tail[16];
        std::snprintf(tail, sizeof tail, "0%05d", serial);
        next = head + tail;
        // Runs even when no other operator has lines under the number; it then changes no rows.
        moveOthers(next)(h.number)(h.operatorName).run();
        return id;
    }
    void openDayAndMonth(const FloorHeader& h) {
        // The floor only updates these rows and never creates them. Without this check a missing
        // row would let the later updates change nothing, unnoticed. The month's key is the first
        // seven characters of the date, "2026-05".
        if (dayExists(h.date).first().empty()) die(db, "no day row");
        if (monthExists(h.date.substr(0, 7)).first().empty()) die(db, "no month row");
    }
    // The sign of the amount gives the direction: a receipt passes -3000, a sale 3000. The same
    // amount goes into the journal row and onto the account's balance.
    void bookCash(const FloorHeader& h, const char* kind, double amount, const std::string names[3]) {
        cash(h.date)(h.number)(std::string(kind))(round4(amount))(names[2])(names[0])(h.partnerSn)(names[1])(h.account)(
            h.remark)(h.operatorName)
            .run();
        bank(amount)(h.account).run();
    }
    // The document's ledger and movement rows; a receipt's first row of each goods keeps the costs
    // before it. Returns the id of each goods' first row where they are kept.
    std::map<std::string, long long> addRows(const FloorHeader& h, const char* flag, const std::vector<FloorLine>& ls,
                                             const std::string names[3], bool keepCosts) {
        // Does two jobs: it tells whether a goods has already had its first row in this document,
        // and it hands the id of that row to the caller.
        std::map<std::string, long long> first;
        for (const FloorLine& l : ls) {
            // Goods 00000000 always get a plain row, so they never appear in the returned map.
            const bool kept = keepCosts && l.goodsSn != "00000000" && !first.count(l.goodsSn);
            Stmt& s = kept ? keptLedger : ledger;
            // Both statements begin with the same 21 parameters, so one chain serves either. The
            // eleventh is the amount less quantity times preset price: a sale line of 2 at 20 with
            // preset price 10 gives 40 - 20 = 20.
            s(std::string(flag))(h.number)(h.date)(l.goodsSn)(l.name)(l.shortCode)(l.unit)(round4(l.price))(round4(
                l.quantity))(round4(l.amount))(round4(l.amount - l.quantity * l.presetPrice))(names[2])(l.operatorName)(
                h.warehouseSn)(names[1])(h.partnerSn)(names[0])(l.model)(l.colour)(round4(l.quantity))(l.serials);
            // The longer statement has three more parameters, for looking up the costs: goods and
            // warehouse for the stock row, then the goods again for its own row.
            if (kept) s(l.goodsSn)(h.warehouseSn)(l.goodsSn);
            s.run();
            // Must be read before the next insert on this connection, which would replace the
            // value.
            if (kept) first[l.goodsSn] = sqlite3_last_insert_rowid(db);
        }
        // The movement rows follow after all ledger rows. Lines without a positive quantity get
        // none.
        for (const FloorLine& l : ls)
            if (l.quantity > 0) movement(h.date)(l.goodsSn)(l.name)(round4(l.quantity))(h.operatorName).run();
        return first;
    }
    void close(const FloorHeader& h, long long id, const std::string& note) {
        log(utf8(Clock::nowText()))(h.operatorName)(note).run();
        // The id is bound by hand as the first parameter, so next is moved to 2 before the chain
        // goes on with session and operator.
        sqlite3_bind_int64(release.s, 1, id);
        release.next = 2;
        // Exactly one row must go. Anything else means the reservation vanished during the
        // posting, and the run ends before the commit.
        if (release(h.session)(h.operatorName).run() != 1) die(db, "draft lost");
    }
};

const std::vector<const char*> kReceiptUsed{"select 1 from jxc_jhd where j_sn=? limit 1",
                                            "select 1 from jxc_shdj where gl_djh=? limit 1"};
std::vector<const char*> seriesOf(std::initializer_list<std::pair<const char*, const char*>> columns) {
    // The list is shared by all calls and only grows. Use the returned pointers before calling
    // again, because growth may move the strings; FloorCommon does so, preparing its statements at
    // once in its constructor.
    static std::vector<std::string> texts;  // kept: the statements are prepared from them
    std::vector<const char*> out;
    for (const auto& [table, column] : columns) {
        texts.push_back(std::string("select ") + column + " from " + table + " where " + column + " >= ? and " +
                        column + " < ? and length(" + column + ") = 14 and substr(" + column +
                        ", 10, 5) glob '[0-9][0-9][0-9][0-9][0-9]' order by " + column + " desc limit 1");
    }
    // Pointers are collected only after the last string is in place, as each push_back may
    // reallocate the vector.
    for (const std::string& t : texts) out.push_back(t.c_str());
    // Returns just this call's texts, the tail of the list: after a first call with 3 columns and
    // a second with 6 there are 9 texts, and the second call gets the last 6.
    return std::vector<const char*>(out.end() - long(columns.size()), out.end());
}

// A receipt posted by hand on SQLite's interface: the reads and writes of postReceipt for a
// receipt without discount or advance, each statement prepared once.
struct FloorReceipt {
    FloorCommon c;
    Stmt header, supplier, stock, newStock, goods, goodsOfNewSupplier, staff;
    // In the stock and goods updates the average and the quantity change in one statement. SQL
    // computes the right-hand sides from the row as it was, so the average still sees the stock
    // before this receipt. The bind order is average parameters, source row, quantity, then the
    // rest.
    explicit FloorReceipt(sqlite3* d)
        : c(d, false, kReceiptUsed, seriesOf({{"jxc_jhd", "j_sn"}, {"jxc_shdj", "gl_djh"}, {"jxc_draft", "dr_djh"}})),
          header(d,
                 "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_sn2,j_yhje,j_th,"
                 "j_qk) values (?,?,?,?,?,?,?,?,?,?,0,0,0)"),
          supplier(d,
                   "update jxc_ghsxx set ghs_lwje=round(coalesce(ghs_lwje,0)+?,4),ghs_pl=coalesce(ghs_pl,0)+1 "
                   "where ghs_sn=?"),
          // The cost rule is the posting kit's one expression, run here on SQLite's interface.
          stock(d, "update jxc_kcsp set kc_cbj=" +
                       utf8(posting::movingAverageSql(QStringLiteral("kc_sl"), QStringLiteral("kc_cbj"))) +
                       ",kc_cbly=?,kc_ydcs=kc_ydcs+1,kc_sl=round(coalesce(kc_sl,0)+?,4) where g_sn=? and ck_sn=?"),
          newStock(d, "insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_cbly,kc_ydcs) values (?,?,0,?,?,?,1)"),
          goods(d, "update jxc_goods set g_pjjj=" +
                       utf8(posting::movingAverageSql(QStringLiteral("g_kc"), QStringLiteral("g_pjjj"))) +
                       ",g_pjly=?,g_kc=round(coalesce(g_kc,0)+?,4),g_cgpl=coalesce(g_cgpl,0)+1,g_scjj=? "
                       "where g_sn=?"),
          // The supplier written only where it changes.
          goodsOfNewSupplier(d, "update jxc_goods set g_pjjj=" +
                                    utf8(posting::movingAverageSql(QStringLiteral("g_kc"), QStringLiteral("g_pjjj"))) +
                                    ",g_pjly=?,g_kc=round(coalesce(g_kc,0)+?,4),g_cgpl=coalesce(g_cgpl,0)+1,g_scjj=?,"
                                    "ghs_sn=? where g_sn=?"),
          staff(d, "update jxc_user set u_cgpl=coalesce(u_cgpl,0)+1 where u_sn=?") {}

    // Needs a connection with no transaction open. Any failed step exits through die before the
    // commit, so a receipt is stored whole or not at all.
    void post(const FloorHeader& h) {
        // IMMEDIATE takes the write lock at the start, so no other connection can write between
        // the checks in open and the writes that depend on them.
        exec(c.db, "BEGIN IMMEDIATE");
        std::vector<FloorLine> ls;
        std::string names[3];
        const long long id = c.open(h, ls, names);
        double due = 0, quantity = 0;
        // For the bench's large receipt: 100 lines of 3 at 12 give a quantity of 300 and 3600 due.
        for (const FloorLine& l : ls) due += l.amount, quantity += l.quantity;
        due = round4(due);
        const double difference = amountDifference(h.paid, due);
        header(h.number)(h.partnerSn)(h.warehouseSn)(h.date)(due)(round4(h.paid))(h.staffSn)(h.remark)(h.operatorName)(
            h.external)
            .run();
        c.bookCash(h, "采购进货", -h.paid, names);
        supplier(difference)(h.partnerSn).run();
        c.openDayAndMonth(h);
        c.day(quantity)(due)(h.date).run();
        // Quantity and amount are bound twice, first for the month's stock totals and then for its
        // purchases.
        c.month(quantity)(due)(quantity)(due)(h.date.substr(0, 7))(h.warehouseSn).run();
        // Has to come before the loop below: the ledger rows record the costs as they stand, and
        // the loop overwrites them.
        std::map<std::string, long long> setBy = c.addRows(h, "cj", ls, names, true);
        for (const FloorLine& l : ls) {
            const double price = round4(l.price);
            // The id of the ledger row that holds the goods' earlier costs. It is stored beside
            // the new cost in the stock row and the goods row, linking each cost to the row that
            // set it.
            const long long source = setBy[l.goodsSn];
            // One list serves both averages, the warehouse's and the goods' own, since both
            // expressions come from the same function.
            const QVariantList average = posting::movingAverageParams(l.quantity, l.amount, l.price);
            // No row changed means the warehouse has no stock row for these goods yet. The new row
            // then starts with the line's quantity and takes the line's price as its cost.
            if (stock(average)(source)(l.quantity)(l.goodsSn)(h.warehouseSn).run() == 0)
                newStock(round4(l.quantity))(price)(l.goodsSn)(h.warehouseSn)(source).run();
            if (l.supplier == h.partnerSn)
                goods(average)(source)(l.quantity)(price)(l.goodsSn).run();
            else
                goodsOfNewSupplier(average)(source)(l.quantity)(price)(h.partnerSn)(l.goodsSn).run();
        }
        staff(h.staffSn).run();
        c.close(h, id, utf8(QStringLiteral("增加进货单%1，共%2种商品").arg(QString::fromStdString(h.number)).arg(ls.size())));
        exec(c.db, "COMMIT");
    }
};

// A sale posted by hand: the reads and writes of postSale for a sale on account (qk).
struct FloorSale {
    FloorCommon c;
    Stmt header, customer, staff, stock, newStock, goods;
    // A sale's number is checked against three tables and its series searched in six, against two
    // and three for a receipt.
    explicit FloorSale(sqlite3* d)
        : c(d, true,
            {"select 1 from jxc_lsxsd where gl_djh=? limit 1", "select 1 from jxc_posxsd where gl_djh=? limit 1",
             "select 1 from jxc_shdj where gl_djh=? limit 1"},
            seriesOf({{"jxc_lsxsd", "gl_djh"},
                      {"jxc_shdj", "gl_djh"},
                      {"jxc_posxsd", "gl_djh"},
                      {"jxc_lsxssptemp", "gl_djh"},
                      {"jxc_pzzc", "gl_djh"},
                      {"jxc_draft", "dr_djh"}})),
          header(d, "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,gl_djh2,"
                    "ls_yhje,ls_th,ls_qk,ls_ckrq,ls_dhbz) values (?,?,?,?,?,?,?,?,?,?,0,0,0,'',0)"),
          customer(d, "update jxc_khxx set kh_lwje=round(coalesce(kh_lwje,0)+?,4),kh_pl=coalesce(kh_pl,0)+1 "
                      "where kh_sn=?"),
          staff(d, "update jxc_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn=?"),
          stock(d, "update jxc_kcsp set kc_ydcs=kc_ydcs+1,kc_sl=round(coalesce(kc_sl,0)-?,4),"
                   "kc_xssl=round(coalesce(kc_xssl,0)+?,4) where g_sn=? and ck_sn=?"),
          newStock(d, "insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_cbly,kc_ydcs) values (?,?,?,?,?,0,1)"),
          goods(d, "update jxc_goods set g_kc=round(coalesce(g_kc,0)-?,4),g_xspl=coalesce(g_xspl,0)+1 where g_sn=?") {}

    // Follows the same course as the receipt, with two differences: cost and profit are booked as
    // well, and no average cost is recalculated.
    void post(const FloorHeader& h) {
        exec(c.db, "BEGIN IMMEDIATE");
        std::vector<FloorLine> ls;
        std::string names[3];
        const long long id = c.open(h, ls, names);
        double due = 0, quantity = 0, cost = 0;
        // Cost uses the preset price, not the stock's average: 100 lines of 2 at preset price 10
        // cost 2000, which leaves 2000 profit on 4000 due.
        for (const FloorLine& l : ls) due += l.amount, quantity += l.quantity, cost += l.quantity * l.presetPrice;
        due = round4(due);
        // What the customer still owes, to two decimals: 4000 - 3000 = 1000. It is added to the
        // customer's balance.
        const double difference = roundTo(due - h.paid, 2);
        staff(h.staffSn).run();
        header(h.number)(h.partnerSn)(h.warehouseSn)(h.date)(due)(round4(h.paid))(h.staffSn)(h.remark)(h.operatorName)(
            h.external)
            .run();
        c.bookCash(h, "商品销售", h.paid, names);
        customer(difference)(h.partnerSn).run();
        c.openDayAndMonth(h);
        // The day takes cost before profit, while the month below takes profit before cost.
        // Swapping them would still run and only show up as wrong totals.
        c.day(quantity)(due)(cost)(due - cost)(h.date).run();
        // The first pair is subtracted, because stock leaves at cost; the other four add to the
        // month's sales figures.
        c.month(quantity)(cost)(quantity)(due)(due - cost)(cost)(h.date.substr(0, 7))(h.warehouseSn).run();
        c.addRows(h, "xs", ls, names, false);
        for (const FloorLine& l : ls) {
            // Goods without a stock row in this warehouse get one with a negative quantity, so a
            // sale of 2 opens it at -2, at the preset price.
            if (stock(l.quantity)(l.quantity)(l.goodsSn)(h.warehouseSn).run() == 0)
                newStock(round4(-l.quantity))(round4(l.presetPrice))(round4(l.quantity))(l.goodsSn)(h.warehouseSn).run();
            goods(l.quantity)(l.goodsSn).run();
        }
        c.close(h, id, utf8(QStringLiteral("增加销售单%1，共%2种商品").arg(QString::fromStdString(h.number)).arg(ls.size())));
        exec(c.db, "COMMIT");
    }
};

// Number and session come from the live draft, the other values mirror receiptFor and saleFor.
// Remark and external number stay empty, as those two leave them unset.
FloorHeader floorHeader(const DocumentDraft& d, const QString& partner, double paid) {
    FloorHeader h;
    h.number = utf8(d.number());
    h.session = utf8(session::current());
    h.operatorName = utf8(login().operatorName);
    h.partnerSn = utf8(partner);
    h.warehouseSn = h.staffSn = "100001";
    h.date = utf8(kDate);
    h.account = utf8(QStringLiteral("现金"));
    h.paid = paid;
    return h;
}

// Every table of two databases, row by row and value by value: "" when they hold the same.
std::string differences(sqlite3* a, sqlite3* b) {
    // The search index's own tables are left out: what they hold follows the goods' rows, which are
    // compared, and the program folds its queue into them aside at its own pace while the copy's stays queued.
    Stmt tables(a,
                "select name from sqlite_master where type='table' and sql not like 'create virtual table%' "
                "and sql not like '%without rowid%' and name not like 'goods\\_search%' escape '\\' order by name");
    std::string out;
    while (tables.step()) {
        // Rowid order pairs rows by their position. Tables without a rowid could not be read this
        // way, so the query above leaves them out.
        const std::string sql = "select * from \"" + tables.text(0) + "\" order by rowid";
        Stmt x(a, sql.c_str()), y(b, sql.c_str());
        for (int row = 0;; ++row) {
            // Both statements are stepped before the test, so that they stay on the same row
            // number and a table that ends early is noticed.
            const bool hx = x.step(), hy = y.step();
            if (hx != hy) {
                out += tables.text(0) + ": row counts differ\n";
                break;
            }
            if (!hx) break;
            for (int c = 0; c < sqlite3_column_count(x.s); ++c) {
                // The types are read before text() is called, because converting a column may
                // change the type SQLite reports. Comparing them also tells a NULL from an empty
                // string, which look alike as text.
                const int tx = sqlite3_column_type(x.s, c), ty = sqlite3_column_type(y.s, c);
                if (tx != ty || x.text(c) != y.text(c))
                    out += tables.text(0) + " row " + std::to_string(row) + " " + sqlite3_column_name(x.s, c) + ": " +
                           x.text(c) + " / " + y.text(c) + "\n";
            }
        }
    }
    return out;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

// The order of the phases matters: the first posting opens the day and month, the table check then
// shows that the floor does the same work, and the small-ledger times are taken before the ledger
// is filled.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    bench::openFreshShop(home);
    addGoods(kLines);
    {  // the first posting creates the day and month rows
        // One line is enough here. The floor's openDayAndMonth would end the run if no service
        // posting had come first.
        DocumentDraft first = stagedDraft("CJ", 1, 12);
        postReceipt(first, receiptFor(), login());
    }

    // The floor and the service leave the same tables: each posts the same draft into its own copy.
    sqlite3* db = handleOf(Db::database());
    {
        auto same = [&](const char* prefix, double price, auto&& service, auto&& floor) {
            DocumentDraft d = stagedDraft(prefix, kLines, price);
            const QString copy = home.filePath(QStringLiteral("floor.db"));
            // Receipt and sale use the same file name, so the copy left by the receipt has to go
            // before the sale's check.
            QFile::remove(copy);
            // Taken after the draft is staged, so both databases hold the same reservation and
            // lines under the same number.
            if (!copyDatabaseSnapshot(Db::databasePath(), copy)) std::exit(1);
            sqlite3* other = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                die(other, "open copy");
            // The floor object inside the callback is a temporary. Its statements are finalized
            // when the callback returns, as sqlite3_close below requires.
            floor(other, d);
            service(d);
            const std::string diff = differences(db, other);
            sqlite3_close(other);
            std::printf("%s: service and floor leave %s\n", prefix, diff.empty() ? "identical tables" : "DIFFERENT tables:");
            if (!diff.empty()) std::printf("%s", diff.substr(0, 4000).c_str());
        };
        same(
            "CJ", 12, [](DocumentDraft& d) { postReceipt(d, receiptFor(), login()); },
            [](sqlite3* other, DocumentDraft& d) { FloorReceipt(other).post(floorHeader(d, QStringLiteral("100001"), 3000)); });
        same(
            "XS", 20, [](DocumentDraft& d) { postSale(d, saleFor(), login()); },
            [](sqlite3* other, DocumentDraft& d) { FloorSale(other).post(floorHeader(d, QStringLiteral("100001"), 3000)); });
    }

    // Prepared here, outside all timing, on the connection the service uses too, and kept for both
    // rounds of measurements.
    FloorReceipt floorReceipt(db);
    FloorSale floorSale(db);
    // Service and floor take turns, so that both meet the same load of a shared machine.
    auto timesOf = [&](const char* prefix, double price, const std::function<void(DocumentDraft&)>& service,
                       const std::function<void(const FloorHeader&)>& floor) {
        std::vector<double> serviceTimes, floorTimes;
        auto runService = [&] {
            // Staging the draft stays outside the timer: only the posting itself is measured.
            DocumentDraft a = stagedDraft(prefix, kLines, price);
            QElapsedTimer t;
            t.start();
            service(a);
            serviceTimes.push_back(msSince(t));
        };
        auto runFloor = [&] {
            DocumentDraft b = stagedDraft(prefix, kLines, price);
            // The header is built before the clock starts, so converting its strings does not
            // count against the floor.
            const FloorHeader h = floorHeader(b, QStringLiteral("100001"), 3000);
            QElapsedTimer t;
            t.start();
            floor(h);
            floorTimes.push_back(msSince(t));
        };
        // Each goes first every other time: the second finds the pages the first read in the cache.
        for (int i = 0; i < kRuns; ++i) {
            if (i % 2 == 0) runService(), runFloor();
            else runFloor(), runService();
        }
        std::sort(serviceTimes.begin(), serviceTimes.end());
        std::sort(floorTimes.begin(), floorTimes.end());
        return std::pair{serviceTimes[serviceTimes.size() / 2], floorTimes[floorTimes.size() / 2]};
    };
    // One call posts 31 receipts through the service and 31 by hand, 6200 lines in all, and these
    // stay in the ledger for whatever is measured next.
    auto receiptTimes = [&] {
        return timesOf(
            "CJ", 12, [](DocumentDraft& d) { postReceipt(d, receiptFor(), login()); },
            [&](const FloorHeader& h) { floorReceipt.post(h); });
    };
    auto saleTimes = [&] {
        return timesOf(
            "XS", 20, [](DocumentDraft& d) { postSale(d, saleFor(), login()); },
            [&](const FloorHeader& h) { floorSale.post(h); });
    };
    auto show = [](const char* what, std::pair<double, double> t) {
        std::printf("  %-44s service %8.2f ms   floor %8.2f ms   service / floor = %.2f  (goal <= 1.4)\n", what,
                    t.first, t.second, t.first / t.second);
    };
    std::printf("100-line documents, median of %d runs (floor: the same reads and writes by hand on SQLite's "
                "interface):\n",
                kRuns);
    show("receipt (postReceipt)", receiptTimes());
    show("sale (postSale)", saleTimes());

    // Takes a copy, since sorting would lose the order of the runs. The list must not be empty;
    // with an even count the upper middle value is used, index 500 of 1000.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto ledgerRows = [] { return getFieldValue(QStringLiteral("select count(*) from jxc_goodslist")).toLongLong(); };
    // Posts `count` small receipts; returns the time of each.
    auto postMany = [](int count) {
        std::vector<double> times;
        times.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            // Each receipt gets a fresh draft, because posting uses it up. Creating it is not
            // timed.
            DocumentDraft d = stagedDraft("CJ", kSmallLines, 12);
            QElapsedTimer t;
            t.start();
            postReceipt(d, receiptFor(), login());
            times.push_back(msSince(t));
        }
        return times;
    };

    // The same receipts on a small ledger first, as the base the growth is measured against.
    const long long smallLedger = ledgerRows();
    // This run itself adds 1000 receipts of 5 lines, so the ledger grows by 5000 rows while the
    // base is measured; smallLedger is the size before it.
    const double base = median(postMany(kBlock));
    std::printf("%d receipts of %d lines on a ledger of %lld rows: median %.3f ms per receipt\n", kBlock, kSmallLines,
                smallLedger, base);

    QElapsedTimer fill;
    fill.start();
    {
        // One transaction around the whole fill: a commit for each of the million rows would make
        // it many times slower.
        Transaction tx;
        QSqlQuery q(Db::database());
        q.prepare(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,"
                                 "ck_sn,ghs_sn) values ('cj',?,?,?,'历史商品',10,1,10,'100001','100001')"));
        const QDate first(2016, 1, 1);
        for (int i = 0; i < kLedgerRows; ++i) {
            // 500 rows a day spread a million rows over 2000 days, from 2016-01-01 to 2021-06-22,
            // well before the date the bench posts under.
            const QDate d = first.addDays(i / 500);
            // Row 0 gets CJ160101010001 and row 499 CJ160101010500; row 500 starts the next day at
            // 010001 again. Each number has the usual 14 characters.
            q.bindValue(0, QStringLiteral("CJ") + d.toString(QStringLiteral("yyMMdd")) +
                               QString::number(10001 + i % 500).rightJustified(6, QLatin1Char('0')));
            q.bindValue(1, d.toString(QStringLiteral("yyyy-MM-dd")));
            // The rows go round the 100 goods in turn, so each ends up with 10,000 rows of
            // history, including the ones the small receipts buy.
            q.bindValue(2, goodsCode(i % kLines));
            must(q);
        }
        tx.commit();
    }
    std::printf("goods ledger filled with %d rows in %.1f s\n", kLedgerRows, fill.elapsed() / 1000.0);

    // Then 10,000 receipts on top of it, in blocks, with the ledger's size at the start of each.
    std::printf("%d receipts of %d lines on top of the ledger, median per block of %d:\n", kReceipts, kSmallLines, kBlock);
    std::printf("  %12s %14s %12s\n", "ledger rows", "ms / receipt", "vs small");
    double total = 0, firstBlock = 0, lastBlock = 0;
    for (int b = 0; b < kReceipts / kBlock; ++b) {
        // Counted before the block is posted and outside its times. Each block adds 5000 rows, so
        // this figure rises by that much from line to line.
        const long long rows = ledgerRows();
        const std::vector<double> times = postMany(kBlock);
        // Sums posting times only; neither the staging of drafts nor the row counts are in the
        // total.
        for (double t : times) total += t;
        const double m = median(times);
        if (b == 0) firstBlock = m;
        lastBlock = m;
        // The last column divides by the small-ledger median: a value near 1 means the ledger's
        // size does not slow a receipt down.
        std::printf("  %12lld %14.3f %11.2fx\n", rows, m, m / base);
    }
    std::printf("  in all %.1f s; last block / first block = %.2f\n", total / 1000, lastBlock / firstBlock);
    std::printf("100-line documents again on a ledger of %lld rows:\n", ledgerRows());
    // The same closures and prepared statements as in the first round, so the two sets of figures
    // differ by the state of the database and not by the method.
    show("receipt (postReceipt)", receiptTimes());
    show("sale (postSale)", saleTimes());
    return 0;
}
