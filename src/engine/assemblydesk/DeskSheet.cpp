#include "engine/assemblydesk/DeskSheet.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/DocKinds.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc::desk {

namespace {

const QString kOwn = QStringLiteral(" gl_djh=? and a_name=?");

SqlParams own(const RowsOf& r) { return {r.number, r.operatorName}; }

SqlParams ownRow(const RowsOf& r, qint64 id) { return {r.number, r.operatorName, id}; }

const DocKind& sheetKind() { return entryKind(EntryKind::DeskSheet); }

// What the rows hold, whatever their ids: a template loaded again as it was is no change.
QStringList rowsHeld(const RowsOf& r) {
    const Rows rows = openSelect(
        QStringLiteral("select gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc from jxc_pzzctmp where") + kOwn,
        own(r));
    QStringList held;
    for (int i = 0; i < rows.count(); ++i) {
        QStringList values;
        for (int c = 0; c < 8; ++c) values << rows.text(i, c);
        held << values.join(QChar(0x1f));
    }
    held.sort();
    return held;
}

// Runs a change of the rows in one transaction: when the rows hold something else afterwards, the
// sheet holding them counts as changed (a template being edited has no sheet).
template <class Change>
auto changeRows(const RowsOf& rows, Change change) {
    Transaction tx;
    const QStringList before = rowsHeld(rows);
    auto result = change();
    if (rowsHeld(rows) != before) noteDraftChanged(rows.number, rows.operatorName);
    tx.commit();
    return result;
}

}  // namespace

QString defaultTemplate(const QString& operatorName) {
    const QString own = getFieldValue(
        QStringLiteral("select gl_djh from jxc_pzmb where mb_mr<>0 and gl_djh<>? and a_name=? order by id limit 1"),
        {kBuiltInTemplate, operatorName});
    return own.isEmpty() ? kBuiltInTemplate : own;
}

QString defaultWarranty() {
    const QString marked =
        getFieldValue(QStringLiteral("select bx_mc from jxc_bxsm where bx_mr<>0 order by id limit 1"));
    if (!marked.isEmpty()) return marked;
    return getFieldValue(QStringLiteral("select bx_mc from jxc_bxsm where bx_mc<>? order by id limit 1"),
                         {kNewWarrantyEntry});
}

QString goodsOfClassCondition(const QString& goodsClass, const QString& slotClass) {
    return QStringLiteral("substr(%1,1,length(%2))=%2").arg(goodsClass, slotClass);
}

namespace {

// The lines of a template a sheet gets (alias a, its part b): every line whose slot class exists and
// whose goods, if it names one, exists. The class is tested line by line: a join would have SQLite
// build a transient index of the classes at every run, most of a template load's time.
const QString kGivenLines = QStringLiteral(
    "from jxc_pzmbnr a left join jxc_goods b on a.g_sn=b.g_sn where exists (select 1 from jxc_goodsclass c where "
    "c.gc_sn=a.gc_sn) and (b.g_sn is not null or coalesce(a.g_sn,'')='')");

// The built-in template's lines as a new database holds them, the first of jxc_pzmbnr's rows (ids are
// never reused): their goods codes were never picked in this shop, so a code its own goods drew later
// may name anything. Every other line was written from rows the desk showed, its part picked here.
constexpr int kSeededLines = 15;

// Whether such a line comes with its part: it names a goods, and a seeded line's goods is one of its
// slot's class.
QString partGiven() {
    return QStringLiteral("(b.g_sn is not null and (a.gl_djh<>'%1' or a.id>%2 or %3))")
        .arg(kBuiltInTemplate)
        .arg(kSeededLines)
        .arg(goodsOfClassCondition(QStringLiteral("b.gc_sn"), QStringLiteral("a.gc_sn")));
}

}  // namespace

QString givenPart(const QString& column, const QString& none) {
    return QStringLiteral("case when %1 then %2 else %3 end").arg(partGiven(), column, none);
}

Rows templateSlots(const QString& templateNumber) {
    auto part = [](const char* column, const char* none) {
        return givenPart(QLatin1String(column), QLatin1String(none)) + QStringLiteral(" as ") +
               QString::fromLatin1(column).section('.', 1);
    };
    return openSelect(QStringLiteral("select a.id,a.gl_djh,a.gc_sn,(select c.gc_name from jxc_goodsclass c where "
                                     "c.gc_sn=a.gc_sn limit 1) as gc_name,") +
                          part("a.g_sn", "''") + ',' + part("b.g_name", "''") + ',' + part("b.gg_name", "''") + ',' +
                          part("b.color_name", "''") + ',' + part("b.dw_name", "''") + ',' + part("a.mb_dj", "0") +
                          ',' + part("a.mb_sl", "0") + ',' + part("a.mb_zje", "0") +
                          QStringLiteral(",a.mb_order,a.bx_mc ") + kGivenLines +
                          QStringLiteral(" and a.gl_djh=? order by a.mb_order,a.id"),
                      {templateNumber});
}

QString templateTotalSql(const QString& numberColumn) {
    return QStringLiteral("(select coalesce(round(cast(sum(%1) as numeric),4),0) ")
               .arg(givenPart(QStringLiteral("a.mb_zje"), QStringLiteral("0"))) +
           kGivenLines + QStringLiteral(" and a.gl_djh=%1)").arg(numberColumn);
}

double templateTotal(const QString& templateNumber) {
    return toNumber(getFieldValue(QStringLiteral("select ") + templateTotalSql(QStringLiteral("?")), {templateNumber}));
}

QString insertTemplateSlots(const QString& into, const QString& values) {
    return QStringLiteral("insert into %1 select %2 ").arg(into, values) + kGivenLines +
           QStringLiteral(" and a.gl_djh=? order by a.mb_order,a.id");
}

namespace {

// The insert of the template's slots (templateSlots) as working rows, its values kept or not.
QString loadStatement(bool kept) {
    auto held = [&](const char* column) {
        return kept ? givenPart(QLatin1String(column), QStringLiteral("0")) : QStringLiteral("0");
    };
    return insertTemplateSlots(
        QStringLiteral("jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name)"),
        QStringLiteral("?,a.gc_sn,") + givenPart(QStringLiteral("a.g_sn"), QStringLiteral("''")) + ',' +
            givenPart(QStringLiteral("b.g_name"), QStringLiteral("''")) + ',' + held("a.mb_dj") + ',' +
            held("a.mb_sl") + ',' + held("a.mb_zje") + QStringLiteral(",a.mb_order,") +
            (kept ? QStringLiteral("a.bx_mc") : QStringLiteral("''")) + QStringLiteral(",?"));
}

// The template's slots become the working rows in one statement.
int loadRows(const RowsOf& rows, const QString& templateNumber, TemplateValues values) {
    static const QString keptValues = loadStatement(true);
    static const QString zeroValues = loadStatement(false);
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_pzzctmp where") + kOwn, own(rows));
    const int loaded = execSQL(values == TemplateValues::Kept ? keptValues : zeroValues,
                               {rows.number, rows.operatorName, templateNumber});
    tx.commit();
    return loaded;
}

// The sheet's rows, the one statement: the rows of `rows` whose slot class exists, `more` narrowing
// them further.
Rows selectRows(const RowsOf& rows, const QString& more = {}, const QVariantList& moreParams = {}) {
    const SqlParams params = QVariantList{rows.number, rows.operatorName} + moreParams;
    return openSelect(QStringLiteral("select a.id,a.gl_djh,a.gc_sn,a.g_sn,a.g_name,a.pz_dj,a.pz_sl,a.pz_zje,"
                                     "a.pz_order,a.bx_mc,a.a_name,b.gc_name from jxc_pzzctmp a join jxc_goodsclass b "
                                     "on a.gc_sn=b.gc_sn where a.gl_djh=? and a.a_name=?") +
                          more + QStringLiteral(" order by a.pz_order,a.id"),
                      params);
}

// The row `id` of the sheet's rows, refused when it has no part (a price or a quantity on it would
// show an amount the sheet never charges); false when it is none of them.
bool hasPart(const RowsOf& rows, qint64 id) {
    const Rows r = sheetRow(rows, id);
    if (r.isEmpty()) return false;
    refuseIf(r.text(0, QStringLiteral("g_sn")).isEmpty(), QStringLiteral("请先选择配件！"));
    return true;
}

}  // namespace

int loadTemplate(const RowsOf& rows, const QString& templateNumber, TemplateValues values, ShownRow shownRow) {
    return changeRows(rows, [&] {
        requireShownTemplate(templateNumber, shownRow);
        return loadRows(rows, templateNumber, values);
    });
}

Rows sheetRows(const RowsOf& rows) { return selectRows(rows); }

Rows sheetRow(const RowsOf& rows, qint64 id) { return selectRows(rows, QStringLiteral(" and a.id=?"), {id}); }

bool isCharged(const Rows& sheet, int i) {
    return !sheet.text(i, QStringLiteral("g_sn")).isEmpty() && sheet.number(i, QStringLiteral("pz_sl")) > 0;
}

bool setPrice(const RowsOf& rows, qint64 id, double price) {
    refuseIf(!(price >= 0), QStringLiteral("单价不能小于0！"));
    requireUnitPriceInBound(price);
    return changeRows(rows, [&] {
        if (!hasPart(rows, id)) return false;
        return execSQL(QStringLiteral("update jxc_pzzctmp set pz_dj=round(?,4),pz_zje=round(?*pz_sl,4) where") + kOwn +
                           QStringLiteral(" and id=?"),
                       {price, price, rows.number, rows.operatorName, id}) > 0;
    });
}

bool setQuantity(const RowsOf& rows, qint64 id, int quantity) {
    refuseIf(quantity < kMinQuantity || quantity > kMaxQuantity, QStringLiteral("数量只能是1到100之间的整数！"));
    return changeRows(rows, [&] {
        if (!hasPart(rows, id)) return false;
        return execSQL(QStringLiteral("update jxc_pzzctmp set pz_sl=?,pz_zje=round(pz_dj*?,4) where") + kOwn +
                           QStringLiteral(" and id=?"),
                       {quantity, quantity, rows.number, rows.operatorName, id}) > 0;
    });
}

bool setWarranty(const RowsOf& rows, qint64 id, const QString& text) {
    return changeRows(rows, [&] {
        return execSQL(QStringLiteral("update jxc_pzzctmp set bx_mc=? where") + kOwn + QStringLiteral(" and id=?"),
                       {text.left(200), rows.number, rows.operatorName, id}) > 0;
    });
}

bool pickPart(const RowsOf& rows, qint64 id, const QString& goodsSn) {
    return changeRows(rows, [&] {
        const Rows g = openSelect(
            QStringLiteral("select g_name,g_sj from jxc_goods where g_sn=? and g_jy=0 and g_sn<>'00000000' limit 1"),
            {goodsSn});
        refuseIf(g.isEmpty(), QStringLiteral("所选配件已不存在或已禁用，请重新选择！"));
        const double price = round4(g.number(0, QStringLiteral("g_sj")));
        return execSQL(QStringLiteral("update jxc_pzzctmp set g_sn=?,g_name=?,pz_dj=?,pz_sl=1,pz_zje=?,bx_mc=? "
                                      "where") +
                           kOwn + QStringLiteral(" and id=?"),
                       {goodsSn, g.text(0, QStringLiteral("g_name")), price, price, defaultWarranty(), rows.number,
                        rows.operatorName, id}) > 0;
    });
}

bool clearLine(const RowsOf& rows, qint64 id) {
    return changeRows(rows, [&] {
        return execSQL(QStringLiteral("update jxc_pzzctmp set g_sn='',g_name='',pz_dj=0,pz_sl=0,pz_zje=0,"
                                      "bx_mc='' where") +
                           kOwn + QStringLiteral(" and id=?"),
                       ownRow(rows, id)) > 0;
    });
}

int clearAllLines(const RowsOf& rows) {
    return changeRows(rows, [&] {
        return execSQL(QStringLiteral("update jxc_pzzctmp set g_sn='',g_name='',pz_dj=0,pz_sl=0,pz_zje=0,bx_mc='' "
                                      "where") +
                           kOwn,
                       own(rows));
    });
}

bool isLeafClass(const QString& classSn) {
    if (classSn.isEmpty()) return false;
    return getFieldValue(QStringLiteral("select 1 from jxc_goodsclass where gc_sn<>? and substr(gc_sn,1,?)=? limit 1"),
                         {classSn, int(classSn.size()), classSn})
        .isEmpty();
}

qint64 addSlot(const RowsOf& rows, const QString& classSn) {
    return changeRows(rows, [&] {
        refuseIf(
            getFieldValue(QStringLiteral("select 1 from jxc_goodsclass where gc_sn=? limit 1"), {classSn}).isEmpty(),
            QStringLiteral("所选配件类别已不存在！"));
        refuseIf(!isLeafClass(classSn), QStringLiteral("请选择最下一级的配件类别！"));
        // At the end: after the highest position, so a removal never makes two slots share one.
        const QString last =
            getFieldValue(QStringLiteral("select max(pz_order) from jxc_pzzctmp where") + kOwn, own(rows));
        const int order = last.isEmpty() ? 0 : last.toInt() + 1;
        execSQL(QStringLiteral(
                    "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
                    "values (?,?,'','',0,0,0,?,?,?)"),
                {rows.number, classSn, order, defaultWarranty(), rows.operatorName});
        return getFieldValue(QStringLiteral("select max(id) from jxc_pzzctmp where") + kOwn, own(rows)).toLongLong();
    });
}

bool removeSlot(const RowsOf& rows, qint64 id) {
    return changeRows(rows, [&] {
        return execSQL(QStringLiteral("delete from jxc_pzzctmp where") + kOwn + QStringLiteral(" and id=?"),
                       ownRow(rows, id)) > 0;
    });
}

bool moveSlot(const RowsOf& rows, qint64 id, bool up) {
    return changeRows(rows, [&] {
        const Rows me =
            openSelect(QStringLiteral("select pz_order from jxc_pzzctmp where") + kOwn + QStringLiteral(" and id=?"),
                       ownRow(rows, id));
        if (me.isEmpty()) return false;
        const int p = me.value(0, 0).toInt();
        const Rows other = openSelect(QStringLiteral("select id,pz_order from jxc_pzzctmp where") + kOwn +
                                          (up ? QStringLiteral(" and pz_order<? order by pz_order desc,id desc limit 1")
                                              : QStringLiteral(" and pz_order>? order by pz_order,id limit 1")),
                                      {rows.number, rows.operatorName, p});
        if (other.isEmpty()) return false;
        execSQL(QStringLiteral("update jxc_pzzctmp set pz_order=? where id=?"), {other.value(0, 1), id});
        execSQL(QStringLiteral("update jxc_pzzctmp set pz_order=? where id=?"), {p, other.value(0, 0)});
        return true;
    });
}

double sheetDue(const RowsOf& rows) { return sheetDue(sheetRows(rows)); }

double sheetDue(const Rows& sheet) {
    double due = 0;
    for (int i = 0; i < sheet.count(); ++i)
        if (isCharged(sheet, i)) due += sheet.number(i, QStringLiteral("pz_zje"));
    return round4(due);
}

int chargeableCount(const RowsOf& rows) {
    const Rows sheet = sheetRows(rows);
    int n = 0;
    for (int i = 0; i < sheet.count(); ++i)
        if (isCharged(sheet, i)) ++n;
    return n;
}

QList<LeftDraft> leftSheets(const QString& operatorName) {
    return DocumentDraft::leftBehind(sheetKind(), operatorName);
}

DocumentDraft startSheet(const QDate& day, const QString& operatorName, const QString& templateNumber,
                         TemplateValues values, const std::optional<DraftHeader>& header) {
    // The sheet's rows are a number source of its kind: no rows lie under the number drawn.
    DocumentDraft d = DocumentDraft::create(sheetKind(), day, operatorName);
    Transaction tx;
    d.requireReservation();
    // What the start puts there is no change.
    loadRows({d.number(), operatorName}, templateNumber, values);
    if (header) d.setHeader(*header);
    tx.commit();
    return d;
}

DocumentDraft takeBackSheet(const QString& number, const QString& operatorName) {
    return DocumentDraft::takeBack(sheetKind(), number, operatorName);
}

void discardSheet(DocumentDraft& draft) { draft.discard(); }

void leaveSheetAtExit(DocumentDraft& draft) {
    if (!draft.isOpen()) return;
    Transaction tx;
    if (draft.changed())
        draft.leaveAtExit();
    else
        draft.discard();
    tx.commit();
}

void moveSheetToDate(DocumentDraft& draft, const QDate& day) { draft.moveToDate(day); }

void handOverSheet(DocumentDraft& draft, const QString& operatorName) { draft.handOver(operatorName); }

}  // namespace jxc::desk
