#include "engine/documents/DocumentQuery.h"

#include "datalayer/DocKinds.h"
#include "datalayer/TextHelpers.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace jxc::docquery {

namespace {

QString L(const char* s) { return QLatin1String(s); }

// One kind's part of the union: header a, partner b, handler c, warehouse d (outer joins).
QString kindSelect(const DocKind& k) {
    const bool partner = k.partnerSide != PartnerSide::None;
    QString due = QStringLiteral("0"), paid = QStringLiteral("0"),
            kindName = QLatin1Char('\'') + QString::fromUtf8(k.name) + QLatin1Char('\'');
    if (k.voucher) {
        // A voucher's one signed amount shows as due when negative and as paid when positive.
        due = QStringLiteral("case when a.%1<0 then -a.%1 else 0 end").arg(L(k.due));
        paid = QStringLiteral("case when a.%1>0 then a.%1 else 0 end").arg(L(k.due));
        kindName = QStringLiteral("a.") + L(k.payMethod);
    } else if (*k.due) {
        due = QStringLiteral("a.") + L(k.due);
        paid = QStringLiteral("a.") + L(k.paid);
    }
    const QString dash = QStringLiteral("'------'");
    const QString partnerName =
        partner ? QStringLiteral("b.") + L(partnerNameColumn(k.partnerSide)) : QStringLiteral("'---------'");
    const QString warehouse = *k.warehouse ? QStringLiteral("d.ck_name") : dash;
    const QString second = *k.secondNumber ? QStringLiteral("a.") + L(k.secondNumber)
                                           : (partner && !k.voucher ? QStringLiteral("''") : dash);
    QString sql = QStringLiteral(
                      "select a.%1 as djh,a.%2 as rq,%3 as yfje,%4 as sfje,%5 as zflx,a.%6 as dnote,a.a_name as a_name,"
                      "%7 as ghskh,c.u_name as u_name,%8 as ck_name,%9 as djh2,%10 as dsort from %11 a")
                      .arg(L(k.number), L(k.date), due, paid, kindName, L(k.note), partnerName, warehouse, second)
                      .arg(k.queryOrder)
                      .arg(L(k.header));
    if (partner)
        sql += QStringLiteral(" left join %1 b on a.%2=b.%3")
                   .arg(L(partnerTable(k.partnerSide)), L(k.partner), L(partnerCodeColumn(k.partnerSide)));
    sql += QStringLiteral(" left join jxc_user c on a.u_sn=c.u_sn");
    if (*k.warehouse) sql += QStringLiteral(" left join jxc_ckxx d on a.%1=d.ck_sn").arg(L(k.warehouse));
    return sql;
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
    std::vector<const DocKind*> listed;
    for (const DocKind& k : docKinds())
        if (k.queryOrder > 0) listed.push_back(&k);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const DocKind* a, const DocKind* b) { return a->queryOrder < b->queryOrder; });
    QStringList selects;
    for (const DocKind* k : listed) selects << kindSelect(*k);
    return selects.join(QStringLiteral(" union all "));
}

Rows documents() { return openSelect(unionSql()); }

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
