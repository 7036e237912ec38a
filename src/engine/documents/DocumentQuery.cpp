#include "engine/documents/DocumentQuery.h"

#include "datalayer/DocKinds.h"
#include "datalayer/TextHelpers.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace jxc::docquery {

namespace {

QString L(const char* s) { return QLatin1String(s); }

// A row's key in the paged list: its header's id and its kind's place, one number (id*100+place).
constexpr int kKindPlaces = 100;

// What a kind's part of the list shows: the columns of unionSql, and its rows' keys.
struct KindColumns {
    QString djh, rq, due, paid, kindName, note, partnerName, warehouse, second, order, key;
};

KindColumns kindColumns(const DocKind& k) {
    Q_ASSERT(k.queryOrder < kKindPlaces);
    const bool partner = k.partnerSide != PartnerSide::None;
    KindColumns c;
    c.djh = QStringLiteral("a.") + L(k.number);
    c.rq = QStringLiteral("a.") + L(k.date);
    c.due = QStringLiteral("0");
    c.paid = QStringLiteral("0");
    c.kindName = QLatin1Char('\'') + QString::fromUtf8(k.name) + QLatin1Char('\'');
    if (k.voucher) {
        // A voucher's one signed amount shows as due when negative and as paid when positive.
        c.due = QStringLiteral("case when a.%1<0 then -a.%1 else 0 end").arg(L(k.due));
        c.paid = QStringLiteral("case when a.%1>0 then a.%1 else 0 end").arg(L(k.due));
        c.kindName = QStringLiteral("a.") + L(k.payMethod);
    } else if (*k.due) {
        c.due = QStringLiteral("a.") + L(k.due);
        c.paid = QStringLiteral("a.") + L(k.paid);
    }
    c.note = QStringLiteral("a.") + L(k.note);
    const QString dash = QStringLiteral("'------'");
    c.partnerName =
        partner ? QStringLiteral("b.") + L(partnerNameColumn(k.partnerSide)) : QStringLiteral("'---------'");
    c.warehouse = *k.warehouse ? QStringLiteral("d.ck_name") : dash;
    c.second = *k.secondNumber ? QStringLiteral("a.") + L(k.secondNumber)
                               : (partner && !k.voucher ? QStringLiteral("''") : dash);
    c.order = QString::number(k.queryOrder);
    c.key = QStringLiteral("a.id*%1+%2").arg(kKindPlaces).arg(k.queryOrder);
    return c;
}

// One kind's part of the union: header a, partner b, handler c, warehouse d (outer joins), the
// whole row (with its key when `keyed`).
QString kindSelect(const DocKind& k, bool keyed = false) {
    const bool partner = k.partnerSide != PartnerSide::None;
    const KindColumns c = kindColumns(k);
    QString sql = QStringLiteral(
                      "select %1 as djh,%2 as rq,%3 as yfje,%4 as sfje,%5 as zflx,%6 as dnote,a.a_name as a_name,"
                      "%7 as ghskh,c.u_name as u_name,%8 as ck_name,%9 as djh2,")
                      .arg(c.djh, c.rq, c.due, c.paid, c.kindName, c.note, c.partnerName, c.warehouse, c.second) +
                  QStringLiteral("%1 as dsort").arg(c.order);
    if (keyed) sql += QStringLiteral(",%1 as dkey").arg(c.key);
    sql += QStringLiteral(" from %1 a").arg(L(k.header));
    if (partner)
        sql += QStringLiteral(" left join %1 b on a.%2=b.%3")
                   .arg(L(partnerTable(k.partnerSide)), L(k.partner), L(partnerCodeColumn(k.partnerSide)));
    sql += QStringLiteral(" left join jxc_user c on a.u_sn=c.u_sn");
    if (*k.warehouse) sql += QStringLiteral(" left join jxc_ckxx d on a.%1=d.ck_sn").arg(L(k.warehouse));
    return sql;
}

// One kind's part of the paged list's index: its rows' keys and what the list searches (number,
// source number, note), from the header alone, in the header's order as unionSql reads it.
QString kindIndexSelect(const DocKind& k) {
    const KindColumns c = kindColumns(k);
    return QStringLiteral("select * from (select %1 as dkey,%2 as djh,%3 as dnote,%4 as djh2 from %5 a order by a.id)")
        .arg(c.key, c.djh, c.note, c.second, L(k.header));
}

// The kinds the query lists, in their order.
std::vector<const DocKind*> listedKinds() {
    std::vector<const DocKind*> listed;
    for (const DocKind& k : docKinds())
        if (k.queryOrder > 0) listed.push_back(&k);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const DocKind* a, const DocKind* b) { return a->queryOrder < b->queryOrder; });
    return listed;
}

// Only kinds the query lists have their lines shown; the kind comes from the number's prefix.
const DocKind* listedKindWithLines(const QString& djh) {
    const DocKind* k = docKindOfNumber(djh);
    return k && k->queryOrder > 0 && *k->lines ? k : nullptr;
}

}  // namespace

QString unionSql() {
    // The kinds in their order, each header table read in its own order (its left joins keep it the
    // outer loop): the list sorted by kind, without a sort of every document's wide row, which took
    // two thirds of the statement on 200,000 documents.
    QStringList selects;
    for (const DocKind* k : listedKinds()) selects << kindSelect(*k);
    return selects.join(QStringLiteral(" union all "));
}

Rows documents() { return openSelect(unionSql()); }

PagedRows documentsPaged() {
    return {QStringLiteral("dkey"),
            [] {
                QStringList selects;
                for (const DocKind* k : listedKinds()) selects << kindIndexSelect(*k);
                return openSelect(selects.join(QStringLiteral(" union all ")));
            },
            [](const QStringList& keys) {
                // Each kind's rows of the page by their headers' ids, bound, never put into the statement.
                const std::vector<const DocKind*> kinds = listedKinds();
                QMap<int, QVariantList> idsOf;
                for (const QString& key : keys) {
                    const qlonglong k = key.toLongLong();
                    idsOf[int(k % kKindPlaces)] << k / kKindPlaces;
                }
                QStringList selects;
                QVariantList params;
                for (const DocKind* k : kinds) {
                    const QVariantList ids = idsOf.value(k->queryOrder);
                    if (ids.isEmpty()) continue;
                    QString marks = QStringLiteral("?,").repeated(ids.size());
                    marks.chop(1);
                    selects << kindSelect(*k, true) + QStringLiteral(" where a.id in (") + marks + QLatin1Char(')');
                    params << ids;
                }
                if (selects.isEmpty()) return Rows();
                return openSelect(selects.join(QStringLiteral(" union all ")), params);
            }};
}

bool hasLines(const QString& djh) { return listedKindWithLines(djh) != nullptr; }

Rows lines(const QString& djh) {
    const DocKind* k = listedKindWithLines(djh);
    if (!k) return Rows();
    const QString sql = QStringLiteral(
                            "select a.%1 as sl,a.g_sn as g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name "
                            "from %2 a left join jxc_goods b on a.g_sn=b.g_sn where a.%3=? order by a.id")
                            .arg(L(k->lineQty), L(k->lines), L(k->lineNumber));
    return openSelect(sql, {djh});
}

Rows serialSearch(const QString& text) {
    return openSelect(QStringLiteral("select *,case gl_flag when 'xs' then '商品销售' when 'xt' then '顾客退货' "
                                     "when 'cj' then '采购进货' when 'ct' then '采购退货' end as djlx "
                                     "from jxc_goodslist where gl_djh<>'' and gl_djh is not null "
                                     "and lower(g_xlh) like lower(?) escape '\\' order by id desc"),
                      {containsPattern(text)});
}

}  // namespace jxc::docquery
