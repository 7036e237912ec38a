/*
 * Keeps a document that is still being typed in the database: a row in jxc_draft reserves its
 * number for one program session and operator, and its lines lie in the kind's own line table
 * under that number and operator. A draft object comes from create, adopt, resume or takeBack. The
 * draft's number can be moved from outside the object, so methods that use the lines first read it
 * back through sync or requireReservation, and edits are refused once the reservation is gone. A
 * posting must read postingLines before release, which gives up the row postingLines checks;
 * discard removes both row and lines.
 */
#include "engine/documents/DocumentDraft.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/documents/ProgramSession.h"

namespace jxc {

namespace {

// A column or table the kind does not have is an empty string in DocKind, which the code tests
// with *pointer before building SQL from it, so a pointer tested this way must not be null.
QString name(const char* column) { return QLatin1String(column); }

QString lostNumber(const QString& number) {
    return QStringLiteral("单据号%1已经被其他单据使用，不能保存！请关闭窗口后重新开单。").arg(number);
}

void requireLines(const DocKind& kind) {
    if (!*kind.lines) throw DbError(QStringLiteral("“%1”没有商品明细，不能开单").arg(QString::fromUtf8(kind.name)));
}

// Runs inside the caller's Transaction. The id is read back by number alone, which relies on no
// other draft row holding that number; adopt tests this first, and create draws its number from
// getDraftDjh.
qint64 reserve(const DocKind& kind, const QString& number, const QString& operatorName, const QString& session) {
    // Nothing changed yet: the lines and header that follow are the start's until a change is noted.
    execSQL(QStringLiteral("insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind,dr_untouched) "
                           "values (?,?,?,?,?,?,1)"),
            {QString::fromLatin1(kind.prefix), number, operatorName, session,
             Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), draftKindName(kind)});
    return getFieldValue(QStringLiteral("select id from jxc_draft where dr_djh=?"), {number}).toLongLong();
}

// The day of a number: its yymmdd after the two-letter prefix.
QDate dayOfNumber(const QString& number) {
    // For AB2403150007, mid(2, 6) is 240315 and the parsed text 20240315, so the day is 15 March
    // 2024. The fixed 20 puts the years in 2000 to 2099, and a number without a valid date there
    // gives an invalid QDate.
    return QDate::fromString(QStringLiteral("20") + number.mid(2, 6), QStringLiteral("yyyyMMdd"));
}

// The drafts of a kind in jxc_draft (rows written before dr_kind existed are of their prefix's kind).
const QString kKindOfDraft = QStringLiteral("coalesce(dr_kind,dr_prefix)");

// " and (<the kind's line filter>)", or nothing when every row under the number is a line.
QString lineFilter(const DocKind& kind) {
    // The brackets keep an "or" inside the filter from loosening the conditions on number and
    // operator before it.
    return *kind.lineFilter ? QStringLiteral(" and (") + name(kind.lineFilter) + QStringLiteral(")") : QString();
}

// The columns a line writes and their values, in one order.
struct LineColumns {
    QStringList names;
    QVariantList values;
};

LineColumns columnsOf(const DocKind& kind, const DraftLine& l) {
    LineColumns c;
    auto put = [&](const char* column, const QVariant& v) {
        // A column the kind lacks is skipped together with its value, so names and values stay
        // paired by position.
        if (!*column) return;
        c.names << name(column);
        c.values << v;
    };
    // A kind without a rate column counts at rate 1 whatever the line carries, as the stored row
    // could not show another rate.
    const double rate = *kind.lineRate ? l.rate : 1.0;
    const double amount = round4(l.price * rate * l.quantity);
    put("g_sn", l.goodsSn);
    put(kind.linePrice, round4(l.price));
    put(kind.lineRate, round4(rate));
    put(kind.lineQty, round4(l.quantity));
    put(kind.lineAmount, amount);
    put(kind.lineNetAmount, amount);
    put("g_xlh", l.serials.isEmpty() ? QVariant() : QVariant(l.serials));
    put(kind.lineFlagColumn, QString::fromLatin1(kind.lineFlagValue));
    return c;
}

}  // namespace

double DraftLine::amount() const { return round4(price * rate * quantity); }

// Draws the number and reserves it in one Transaction. Empty drafts of dead sessions are released
// beforehand, so their rows are gone when getDraftDjh picks a number.
DocumentDraft DocumentDraft::create(const DocKind& kind, const QDate& date, const QString& operatorName) {
    requireLines(kind);
    DocumentDraft d;
    d.session_ = session::current();
    Transaction tx;
    releaseEmptyDeadDrafts();
    d.number_ = getDraftDjh(kind, date);
    d.id_ = reserve(kind, d.number_, operatorName, d.session_);
    tx.commit();
    d.kind_ = &kind;
    d.operator_ = operatorName;
    return d;
}

// Attaches to a reservation this session and operator already hold and writes nothing; takeBack is
// the way to a draft whose session has ended.
DocumentDraft DocumentDraft::resume(const DocKind& kind, const QString& number, const QString& operatorName) {
    requireLines(kind);
    DocumentDraft d;
    d.kind_ = &kind;
    d.number_ = number;
    d.operator_ = operatorName;
    d.session_ = session::current();
    d.id_ = getFieldValue(QStringLiteral("select id from jxc_draft where dr_djh=? and dr_session=? and a_name=? and ") +
                              kKindOfDraft + QStringLiteral("=?"),
                          {number, d.session_, operatorName, draftKindName(kind)})
                .toLongLong();
    refuseIf(d.id_ == 0, lostNumber(number));
    return d;
}

// Reserves a number the caller already has instead of drawing one. A draft row holding it refuses
// the call, whoever owns it; the release before the test keeps an empty draft of a dead session
// from blocking the number.
DocumentDraft DocumentDraft::adopt(const DocKind& kind, const QString& number, const QString& operatorName) {
    requireLines(kind);
    DocumentDraft d;
    d.session_ = session::current();
    Transaction tx;
    releaseEmptyDeadDrafts();
    refuseIf(!getFieldValue(QStringLiteral("select 1 from jxc_draft where dr_djh=?"), {number}).isEmpty(),
             lostNumber(number));
    d.number_ = number;
    d.id_ = reserve(kind, number, operatorName, d.session_);
    tx.commit();
    d.kind_ = &kind;
    d.operator_ = operatorName;
    return d;
}

// Lists the operator's drafts that hold lines and whose session no longer runs, oldest first. In
// the subselect the bare a_name is the line table's column, compared with the draft's d.a_name.
QList<LeftDraft> DocumentDraft::leftBehind(const DocKind& kind, const QString& operatorName) {
    QList<LeftDraft> left;
    if (!*kind.lines) return left;
    const Rows drafts =
        openSelect(QStringLiteral("select d.dr_djh,d.dr_session,d.dr_pname,d.dr_exit,(select count(*) from ") +
                       name(kind.lines) + QStringLiteral(" where ") + name(kind.lineNumber) +
                       QStringLiteral("=d.dr_djh and a_name=d.a_name") + lineFilter(kind) +
                       QStringLiteral(") as n from jxc_draft d where coalesce(d.dr_kind,d.dr_prefix)=? and d.a_name=? "
                                      "order by d.id"),
                   {draftKindName(kind), operatorName});
    for (int i = 0; i < drafts.count(); ++i) {
        const int lines = drafts.value(i, QStringLiteral("n")).toInt();
        if (lines == 0 || session::isAlive(drafts.text(i, QStringLiteral("dr_session")))) continue;
        const QString number = drafts.text(i, QStringLiteral("dr_djh"));
        left << LeftDraft{number, lines, drafts.text(i, QStringLiteral("dr_pname")), dayOfNumber(number),
                          drafts.value(i, QStringLiteral("dr_exit")).toInt() != 0};
    }
    return left;
}

// Moves a dead session's draft to this one. The update repeats the session just read in its
// condition, so when two programs take the same draft, the later one finds the session changed,
// updates 0 rows and is refused.
DocumentDraft DocumentDraft::takeBack(const DocKind& kind, const QString& number, const QString& operatorName) {
    requireLines(kind);
    DocumentDraft d;
    d.session_ = session::current();
    Transaction tx;
    const Rows r = openSelect(QStringLiteral("select id,dr_session from jxc_draft where dr_djh=? and ") + kKindOfDraft +
                                  QStringLiteral("=? and a_name=?"),
                              {number, draftKindName(kind), operatorName});
    // A live program's draft (this one's included) is never taken from it.
    const QString was = r.text(0, QStringLiteral("dr_session"));
    refuseIf(r.isEmpty() || session::isAlive(was), lostNumber(number));
    d.id_ = r.value(0, QStringLiteral("id")).toLongLong();
    // Taken back it is open again: a crash of this program leaves it as a crash leaves a draft.
    refuseIf(execSQL(QStringLiteral("update jxc_draft set dr_session=?,dr_time=?,dr_exit=0 where id=? and "
                                    "dr_session=?"),
                     {d.session_, Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), d.id_, was}) != 1,
             lostNumber(number));
    tx.commit();
    d.kind_ = &kind;
    d.number_ = number;
    d.operator_ = operatorName;
    return d;
}

QDate DocumentDraft::date() const { return dayOfNumber(number_); }

// Has two marks, number then operator. Callers that add conditions, such as "and id=?", must bind
// their values after these two, and the values of a set clause before them.
QString DocumentDraft::lineWhere() const {
    return QStringLiteral(" where ") + name(kind_->lineNumber) + QStringLiteral("=? and a_name=?");
}

// Takes over the number the draft row holds now and returns true only when it differs. When the
// reservation is gone it keeps the old number and returns false, so the reading methods still
// answer; requireReservation refuses in that case.
bool DocumentDraft::sync() const {
    if (!isOpen()) return false;
    const QString now =
        getFieldValue(QStringLiteral("select dr_djh from jxc_draft where id=? and dr_session=? and a_name=?"),
                      {id_, session_, operator_});
    if (now.isEmpty() || now == number_) return false;
    number_ = now;
    return true;
}

// Checks that the row still belongs to this session and operator and refreshes number_ on the way.
// Edits call it first within their Transaction and must bind number_ only afterwards, or they
// could write under a number the draft has left.
void DocumentDraft::requireReservation() const {
    refuseIf(!isOpen(), lostNumber(number_));
    const QString now =
        getFieldValue(QStringLiteral("select dr_djh from jxc_draft where id=? and dr_session=? and a_name=?"),
                      {id_, session_, operator_});
    refuseIf(now.isEmpty(), lostNumber(number_));
    number_ = now;
}

// The inner join drops a row whose g_sn matches no goods. sj is price times rate, given only when
// the kind has both columns: 100 at 0.85 gives 85.
Rows DocumentDraft::lines() const {
    if (!isOpen()) return {};
    sync();
    QString sql = QStringLiteral(
        "select a.*,b.g_name,b.g_jm,b.g_jj,b.g_sj,b.dw_name,b.gg_name,b.color_name,b.g_sccs,"
        "b.g_kc,b.g_bz,b.g_sptm");
    if (*kind_->lineRate && *kind_->linePrice)
        sql += QStringLiteral(",a.") + name(kind_->linePrice) + QStringLiteral("*a.") + name(kind_->lineRate) +
               QStringLiteral(" as sj");
    sql += QStringLiteral(" from ") + name(kind_->lines) + QStringLiteral(" a,jxc_goods b where a.g_sn=b.g_sn and a.") +
           name(kind_->lineNumber) + QStringLiteral("=? and a.a_name=? order by a.id");
    return openSelect(sql, {number_, operator_});
}

// Returns a default DraftLine when the draft is not open or the id is not one of its lines. A
// price or rate column the kind lacks is replaced with the constant 0 or 1, so dj and dzl can be
// read either way.
DraftLine DocumentDraft::line(qint64 id) const {
    DraftLine l;
    if (!isOpen()) return l;
    sync();
    const QString price = *kind_->linePrice ? name(kind_->linePrice) : QStringLiteral("0");
    const QString rate = *kind_->lineRate ? name(kind_->lineRate) : QStringLiteral("1");
    const Rows r = openSelect(QStringLiteral("select g_sn,%1 as dj,%2 as dzl,%3 as sl,g_xlh from %4")
                                      .arg(price, rate, name(kind_->lineQty), name(kind_->lines)) +
                                  lineWhere() + QStringLiteral(" and id=?"),
                              {number_, operator_, id});
    if (r.isEmpty()) return l;
    l.id = id;
    l.goodsSn = r.text(0, QStringLiteral("g_sn"));
    l.price = r.number(0, QStringLiteral("dj"));
    l.rate = r.isEmpty() || r.text(0, QStringLiteral("dzl")).isEmpty() ? 1.0 : r.number(0, QStringLiteral("dzl"));
    l.quantity = r.number(0, QStringLiteral("sl"));
    l.serials = r.text(0, QStringLiteral("g_xlh"));
    return l;
}

int DocumentDraft::lineCount() const {
    if (!isOpen()) return 0;
    sync();
    return getFieldValue(QStringLiteral("select count(*) from ") + name(kind_->lines) + lineWhere() + lineFilter(*kind_),
                         {number_, operator_})
        .toInt();
}

// Rows of goods 00000000 count in lines and quantity but not in amount. With one row of 2 pieces
// for 100 and one 00000000 row of quantity 1 and amount -10, the result is 2 lines, quantity 3,
// amount 100. coalesce turns the null sum of a draft without lines into 0.
DraftTotals DocumentDraft::totals() const {
    DraftTotals t;
    if (!isOpen()) return t;
    sync();
    const QString amount = *kind_->lineAmount ? name(kind_->lineAmount) : QStringLiteral("0");
    const Rows r = openSelect(
        QStringLiteral("select count(*) as n,coalesce(round(cast(sum(%1) as numeric),4),0) as sl,"
                       "coalesce(round(cast(sum(case when g_sn<>'00000000' then %2 else 0 end) as numeric),4),0) as je from %3")
                .arg(name(kind_->lineQty), amount, name(kind_->lines)) +
            lineWhere() + lineFilter(*kind_),
        {number_, operator_});
    t.lines = r.value(0, QStringLiteral("n")).toInt();
    t.quantity = r.number(0, QStringLiteral("sl"));
    t.amount = r.number(0, QStringLiteral("je"));
    return t;
}

qint64 DocumentDraft::add(const DraftLine& line) {
    Transaction tx;
    requireReservation();
    LineColumns c = columnsOf(*kind_, line);
    c.names << name(kind_->lineNumber) << QStringLiteral("a_name");
    c.values << number_ << operator_;
    QStringList marks;
    for (int i = 0; i < c.names.size(); ++i) marks << QStringLiteral("?");
    execSQL(QStringLiteral("insert into ") + name(kind_->lines) + QStringLiteral(" (") +
                c.names.join(QLatin1Char(',')) + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) +
                QStringLiteral(")"),
            SqlParams(c.values));
    // The highest id among this draft's lines is the one just inserted, provided ids rise with
    // each insert; the read stays in the insert's Transaction.
    const qint64 id =
        getFieldValue(QStringLiteral("select max(id) from ") + name(kind_->lines) + lineWhere(), {number_, operator_})
            .toLongLong();
    noteChanged();
    tx.commit();
    return id;
}

// Each add opens its own Transaction inside this one; the outer one makes the whole list a single
// step.
void DocumentDraft::add(const QList<DraftLine>& lines) {
    Transaction tx;
    for (const DraftLine& l : lines) add(l);
    tx.commit();
}

bool DocumentDraft::modify(qint64 id, const DraftLine& line) {
    Transaction tx;
    requireReservation();
    LineColumns c = columnsOf(*kind_, line);
    QStringList sets;
    for (const QString& n : c.names) sets << n + QStringLiteral("=?");
    // The values follow the marks of the statement: the set clause, then number and operator from
    // lineWhere, then the id.
    c.values << number_ << operator_ << id;
    const bool changed = execSQL(QStringLiteral("update ") + name(kind_->lines) + QStringLiteral(" set ") +
                                     sets.join(QLatin1Char(',')) + lineWhere() + QStringLiteral(" and id=?"),
                                 SqlParams(c.values)) > 0;
    if (changed) noteChanged();
    tx.commit();
    return changed;
}

bool DocumentDraft::remove(qint64 id) {
    Transaction tx;
    requireReservation();
    const bool removed =
        execSQL(QStringLiteral("delete from ") + name(kind_->lines) + lineWhere() + QStringLiteral(" and id=?"),
                {number_, operator_, id}) > 0;
    if (removed) noteChanged();
    tx.commit();
    return removed;
}

// Gives the draft a number of another day and takes its lines along. The same day keeps the
// number; a different one clears dr_untouched, so changed() then reports the move as a change.
void DocumentDraft::moveToDate(const QDate& day) {
    if (!isOpen()) return;
    Transaction tx;
    requireReservation();
    if (day == date()) {
        tx.commit();
        return;
    }
    const QString next = getDraftDjh(*kind_, day);
    execSQL(QStringLiteral("update jxc_draft set dr_djh=?,dr_untouched=0 where id=?"), {next, id_});
    // lineWhere has to find the lines under the old number, so number_ is changed only after the
    // commit; a failure before that leaves the object with the number it had.
    execSQL(QStringLiteral("update ") + name(kind_->lines) + QStringLiteral(" set ") + name(kind_->lineNumber) +
                QStringLiteral("=?") + lineWhere(),
            {next, number_, operator_});
    tx.commit();
    number_ = next;
}

// Moves the draft and its lines to the next number in the same order as moveToDate, but leaves
// dr_untouched as it was, so changed() answers as before.
void DocumentDraft::renumber() {
    if (!isOpen()) return;
    Transaction tx;
    requireReservation();
    const QString next = nextDocumentNumber(name(kind_->header), name(kind_->number), name(kind_->prefix), number_);
    execSQL(QStringLiteral("update jxc_draft set dr_djh=? where id=?"), {next, id_});
    execSQL(QStringLiteral("update ") + name(kind_->lines) + QStringLiteral(" set ") + name(kind_->lineNumber) +
                QStringLiteral("=?") + lineWhere(),
            {next, number_, operator_});
    tx.commit();
    number_ = next;
}

void DocumentDraft::setSource(const QString& number, bool whole) {
    Transaction tx;
    requireReservation();
    execSQL(QStringLiteral("update jxc_draft set dr_source=?,dr_whole=? where id=?"),
            {number.isEmpty() ? QVariant() : QVariant(number), whole ? 1 : 0, id_});
    tx.commit();
}

QString DocumentDraft::source(bool* whole) const {
    if (whole) *whole = false;
    if (!isOpen()) return QString();
    const Rows r = openSelect(QStringLiteral("select dr_source,dr_whole from jxc_draft where id=? and dr_session=?"),
                              {id_, session_});
    if (whole) *whole = r.value(0, QStringLiteral("dr_whole")).toInt() != 0;
    return r.text(0, QStringLiteral("dr_source"));
}

// Also overwrites dr_source and dr_whole, the columns setSource writes, so the header has to carry
// the source if it is to stay.
void DocumentDraft::setHeader(const DraftHeader& h) {
    Transaction tx;
    requireReservation();
    // The first header kept is the start's; one other than the header kept before is a change.
    const std::optional<DraftHeader> was = header();
    const auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // dr_header=1 marks that a header was kept; header() returns nothing without it, which is why
    // the earlier header is empty on the first call.
    execSQL(QStringLiteral("update jxc_draft set dr_header=1,dr_partner=?,dr_pname=?,dr_staff=?,dr_store=?,"
                           "dr_store2=?,dr_note=?,dr_extno=?,dr_paid=?,dr_account=?,dr_source=?,dr_whole=?,"
                           "dr_fee=?,dr_goods=?,dr_qty=? where id=?"),
            {text(h.partnerSn), text(h.partnerName), text(h.staffSn), text(h.warehouseSn), text(h.toWarehouseSn),
             text(h.note), text(h.externalNumber), round4(h.paid), text(h.account), text(h.source), h.whole ? 1 : 0,
             round4(h.fee), text(h.goodsSn), round4(h.quantity), id_});
    // Compared as stored, so that a value rounded on the way is no change.
    if (was && was != header()) noteChanged();
    tx.commit();
}

std::optional<DraftHeader> DocumentDraft::header() const {
    if (!isOpen()) return std::nullopt;
    const Rows r = openSelect(QStringLiteral("select * from jxc_draft where id=? and dr_session=? and dr_header=1"),
                              {id_, session_});
    if (r.isEmpty()) return std::nullopt;
    const auto text = [&r](const char* column) { return r.text(0, name(column)); };
    const auto number = [&r](const char* column) { return r.number(0, name(column)); };
    DraftHeader h;
    h.partnerSn = text("dr_partner");
    h.partnerName = text("dr_pname");
    h.staffSn = text("dr_staff");
    h.warehouseSn = text("dr_store");
    h.toWarehouseSn = text("dr_store2");
    h.note = text("dr_note");
    h.externalNumber = text("dr_extno");
    h.paid = number("dr_paid");
    h.account = text("dr_account");
    h.source = text("dr_source");
    h.whole = r.value(0, QStringLiteral("dr_whole")).toInt() != 0;
    h.fee = number("dr_fee");
    h.goodsSn = text("dr_goods");
    h.quantity = number("dr_qty");
    return h;
}

bool DocumentDraft::leaveTakenNumber() {
    if (!isOpen()) return false;
    const QString was = number_;
    Transaction tx;
    // Reads the number back: a posting that took it moved the draft on with its lines already.
    requireReservation();
    const DocKind& k = *kind_;
    // Where lines and header share one table, the draft's own lines already carry the number
    // there, so finding it would not prove that a posted document uses it.
    if (QLatin1String(k.lines) != QLatin1String(k.header) &&
        documentNumberInUse(name(k.header), name(k.number), name(k.prefix), number_))
        renumber();
    tx.commit();
    return number_ != was;
}

// Moves reservation and lines to another operator. The line update binds the old operator_ for
// lineWhere, so the member changes only after the commit.
void DocumentDraft::handOver(const QString& operatorName) {
    if (!isOpen() || operatorName == operator_) return;
    Transaction tx;
    requireReservation();
    execSQL(QStringLiteral("update jxc_draft set a_name=? where id=?"), {operatorName, id_});
    execSQL(QStringLiteral("update ") + name(kind_->lines) + QStringLiteral(" set a_name=?") + lineWhere(),
            {operatorName, number_, operator_});
    tx.commit();
    operator_ = operatorName;
}

// dr_untouched starts at 1 and goes to 0 on a line edit, a changed header or a move to another
// day.
bool DocumentDraft::changed() const {
    if (!isOpen()) return false;
    const Rows r = openSelect(
        QStringLiteral("select dr_untouched from jxc_draft where id=? and dr_session=? and a_name=?"),
        {id_, session_, operator_});
    // A draft that lost its reservation is another's to judge.
    return r.isEmpty() || r.value(0, 0).toInt() == 0;
}

// Leaves reservation and lines in place and only marks the row; leftBehind hands the mark on with
// the draft, and takeBack resets it.
void DocumentDraft::leaveAtExit() {
    if (!isOpen()) return;
    execSQL(QStringLiteral("update jxc_draft set dr_exit=1 where id=? and dr_session=? and a_name=?"),
            {id_, session_, operator_});
}

// Goes by id alone, so callers must have passed requireReservation in the same Transaction.
void DocumentDraft::noteChanged() {
    execSQL(QStringLiteral("update jxc_draft set dr_untouched=0 where id=?"), {id_});
}

void DocumentDraft::discard() {
    if (!isOpen()) return;
    Transaction tx;
    // Lines go only while the draft still holds its reservation (under the number it holds now).
    sync();
    // Deleting the reservation is also the test of ownership: when it removes no row, the lines
    // are not touched, and the object is closed all the same.
    if (execSQL(QStringLiteral("delete from jxc_draft where id=? and dr_session=? and a_name=?"),
                {id_, session_, operator_}) > 0)
        execSQL(QStringLiteral("delete from ") + name(kind_->lines) + lineWhere(), {number_, operator_});
    tx.commit();
    close();
}

// Gives the lines under the fixed names dj, dzl, sl and zje, so that a posting reads different
// kinds alike; a missing rate column or a null rate becomes 1, a missing price or amount column 0.
// Unlike lines() it applies the line filter and refuses when the reservation is gone.
Rows DocumentDraft::postingLines() const {
    requireReservation();
    const QString price = *kind_->linePrice ? name(kind_->linePrice) : QStringLiteral("0");
    const QString rate =
        *kind_->lineRate ? QStringLiteral("coalesce(%1,1)").arg(name(kind_->lineRate)) : QStringLiteral("1");
    const QString amount = *kind_->lineAmount ? name(kind_->lineAmount) : QStringLiteral("0");
    return openSelect(QStringLiteral("select g_sn,%1 as dj,%2 as dzl,%3 as sl,%4 as zje,a_name,g_xlh from %5")
                              .arg(price, rate, name(kind_->lineQty), amount, name(kind_->lines)) +
                          lineWhere() + lineFilter(*kind_) + QStringLiteral(" order by id"),
                      {number_, operator_});
}

// Removes the reservation only and leaves the lines where they are. Anything but exactly one row
// removed means the number is no longer this draft's, and is refused.
void DocumentDraft::release() {
    refuseIf(execSQL(QStringLiteral("delete from jxc_draft where id=? and dr_session=? and a_name=?"),
                     {id_, session_, operator_}) != 1,
             lostNumber(number_));
}

void noteDraftChanged(const QString& number, const QString& operatorName) {
    execSQL(QStringLiteral("update jxc_draft set dr_untouched=0 where dr_djh=? and a_name=?"), {number, operatorName});
}

QString draftPartnerName(const DocKind& kind, const QString& partnerSn) {
    if (kind.partnerSide == PartnerSide::None || partnerSn.isEmpty()) return QString();
    return getFieldValue(QStringLiteral("select %1 from %2 where %3=?")
                             .arg(name(partnerNameColumn(kind.partnerSide)), name(partnerTable(kind.partnerSide)),
                                  name(partnerCodeColumn(kind.partnerSide))),
                         {partnerSn});
}

int releaseEmptyDeadDrafts() {
    const Rows sessions = openSelect(QStringLiteral("select distinct dr_session from jxc_draft"));
    QStringList dead;
    for (int i = 0; i < sessions.count(); ++i) {
        const QString s = sessions.text(i, 0);
        if (!session::isAlive(s)) dead << s;
    }
    // With no dead session it returns before opening a Transaction, so nothing is written.
    if (dead.isEmpty()) return 0;
    Transaction tx;
    int released = 0;
    for (const QString& s : dead) {
        const Rows drafts = openSelect(
            QStringLiteral("select id,coalesce(dr_kind,dr_prefix) as k,dr_djh,a_name from jxc_draft where dr_session=?"),
            {s});
        for (int i = 0; i < drafts.count(); ++i) {
            // Typed lines are never lost to a crash: a draft with lines waits for its operator.
            const DocKind* kind = draftKindNamed(drafts.text(i, QStringLiteral("k")));
            // kind is null for a name draftKindNamed does not know, and a kind may have no line
            // table, so both are tested before the lines are looked up. One line is enough to keep
            // the draft, hence limit 1.
            if (kind && *kind->lines &&
                !getFieldValue(QStringLiteral("select 1 from ") + name(kind->lines) + QStringLiteral(" where ") +
                                   name(kind->lineNumber) + QStringLiteral("=? and a_name=?") + lineFilter(*kind) +
                                   QStringLiteral(" limit 1"),
                               {drafts.text(i, QStringLiteral("dr_djh")), drafts.text(i, QStringLiteral("a_name"))})
                     .isEmpty())
                continue;
            // The session in the condition spares a draft that takeBack moved to a live session
            // after the rows were read; it then counts as 0.
            const int gone = execSQL(QStringLiteral("delete from jxc_draft where id=? and dr_session=?"),
                                     {drafts.value(i, QStringLiteral("id")), s});
            // Rows that are no lines (a sheet's empty slots) go with the number.
            if (gone > 0 && kind && *kind->lineFilter)
                execSQL(QStringLiteral("delete from ") + name(kind->lines) + QStringLiteral(" where ") +
                            name(kind->lineNumber) + QStringLiteral("=? and a_name=?"),
                        {drafts.text(i, QStringLiteral("dr_djh")), drafts.text(i, QStringLiteral("a_name"))});
            released += gone;
        }
    }
    tx.commit();
    return released;
}

// checkLineEntry uses this text, so the messages that rule out negative quantities must belong to
// the documents it refuses them for, Lending and Transfer. The cases that only break get the
// general text at the end.
QString zeroQuantityRefusal(LineDocument document) {
    switch (document) {
        case LineDocument::TransferSale:
        case LineDocument::LossOverflow:
            return QStringLiteral("数量不能为0，重新输入！");
        case LineDocument::Lending:
            return QStringLiteral("数量不能为0或负数，重新输入！");
        case LineDocument::Transfer:
            return QStringLiteral("数量必须大于0，重新输入！");
        case LineDocument::Receipt:
        case LineDocument::PurchaseReturn:
        case LineDocument::Sale:
        case LineDocument::CustomerReturn:
        case LineDocument::Repair:
            break;
    }
    return QStringLiteral("数量不能为0！");
}

// Zero is refused for every document, a negative quantity only for Lending and Transfer: -2 passes
// this test for a Sale and is refused for a Transfer.
void checkLineEntry(LineDocument document, double price, double quantity) {
    const bool aboveZero = document == LineDocument::Lending || document == LineDocument::Transfer;
    refuseIf(isZero(quantity) || (aboveZero && quantity < 0), zeroQuantityRefusal(document));
    requireUnitPriceInBound(price);
    // Price and quantity can each be acceptable while their product is too large, so the product
    // is tested on its own.
    refuseIf(!inMoneyRange(price * quantity), QStringLiteral("金额超出允许的范围！"));
}

}  // namespace jxc
