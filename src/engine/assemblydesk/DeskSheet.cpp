#include "engine/assemblydesk/DeskSheet.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/DocKinds.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc::desk {

namespace {

const QString kOwn = QStringLiteral(" gl_djh=? and a_name=?");

SqlParams own(const RowsOf& r) { return {r.number, r.operatorName}; }

SqlParams ownRow(const RowsOf& r, qint64 id) { return {r.number, r.operatorName, id}; }

const DocKind& sheetKind() { return entryKind(EntryKind::DeskSheet); }

// Rows a sheet charges: a part and a quantity above 0.
const QString kChargeable = QStringLiteral(" and g_sn<>'' and g_sn is not null and pz_sl>0");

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

namespace {

int loadRows(const RowsOf& rows, const QString& templateNumber, TemplateValues values) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_pzzctmp where") + kOwn, own(rows));
    const bool kept = values == TemplateValues::Kept;
    const int n = execSQL(
        QStringLiteral(
            "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
            "select ?,a.gc_sn,coalesce(a.g_sn,''),coalesce(b.g_name,''),%1,%2,%3,a.mb_order,%4,? from jxc_pzmbnr a "
            "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? and (b.g_sn is not null or "
            "coalesce(a.g_sn,'')='') order by a.mb_order,a.id")
            .arg(kept ? QStringLiteral("a.mb_dj") : QStringLiteral("0"),
                 kept ? QStringLiteral("a.mb_sl") : QStringLiteral("0"),
                 kept ? QStringLiteral("a.mb_zje") : QStringLiteral("0"),
                 kept ? QStringLiteral("a.bx_mc") : QStringLiteral("''")),
        {rows.number, rows.operatorName, templateNumber});
    tx.commit();
    return n;
}

}  // namespace

int loadTemplate(const RowsOf& rows, const QString& templateNumber, TemplateValues values) {
    return changeRows(rows, [&] { return loadRows(rows, templateNumber, values); });
}

Rows sheetRows(const RowsOf& rows) {
    return openSelect(QStringLiteral("select a.id,a.gl_djh,a.gc_sn,a.g_sn,a.g_name,a.pz_dj,a.pz_sl,a.pz_zje,"
                                     "a.pz_order,a.bx_mc,a.a_name,b.gc_name from jxc_pzzctmp a,jxc_goodsclass b "
                                     "where a.gc_sn=b.gc_sn and a.gl_djh=? and a.a_name=? order by a.pz_order,a.id"),
                      own(rows));
}

Rows sheetRow(const RowsOf& rows, qint64 id) {
    return openSelect(QStringLiteral("select a.id,a.gl_djh,a.gc_sn,a.g_sn,a.g_name,a.pz_dj,a.pz_sl,a.pz_zje,"
                                     "a.pz_order,a.bx_mc,a.a_name,b.gc_name from jxc_pzzctmp a left join "
                                     "jxc_goodsclass b on a.gc_sn=b.gc_sn where a.gl_djh=? and a.a_name=? and a.id=?"),
                      ownRow(rows, id));
}

bool setPrice(const RowsOf& rows, qint64 id, double price) {
    refuseIf(!(price >= 0), QStringLiteral("单价不能小于0！"));
    requireUnitPriceInBound(price);
    return changeRows(rows, [&] {
        return execSQL(QStringLiteral("update jxc_pzzctmp set pz_dj=round(?,4),pz_zje=round(?*pz_sl,4) where") + kOwn +
                           QStringLiteral(" and id=?"),
                       {price, price, rows.number, rows.operatorName, id}) > 0;
    });
}

bool setQuantity(const RowsOf& rows, qint64 id, int quantity) {
    refuseIf(quantity < kMinQuantity || quantity > kMaxQuantity, QStringLiteral("数量只能是1到100之间的整数！"));
    return changeRows(rows, [&] {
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

double sheetDue(const RowsOf& rows) {
    return toNumber(getFieldValue(
        QStringLiteral("select round(sum(pz_zje),4) from jxc_pzzctmp where") + kOwn + kChargeable, own(rows)));
}

int chargeableCount(const RowsOf& rows) {
    return getFieldValue(QStringLiteral("select count(*) from jxc_pzzctmp where") + kOwn + kChargeable, own(rows))
        .toInt();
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
