/*
 * Builds and runs the read-only queries behind a document search: all documents in one list, the
 * goods lines of one document, and goods found by serial number. The list joins nine kinds of
 * records into one set of columns. For the lines, the first two characters of a document number
 * select the table and columns to read, while the number itself is bound as a parameter.
 */
#include "shell/maintenance/DocumentQuery.h"

#include <QStringList>

namespace jxc::docquery {

namespace {

// Says where the goods lines of one document kind are kept. docColumn is the column holding the
// document number; it is j_sn for CJ and gl_djh for the others, so it cannot be hard-coded in the
// query.
struct LineSource {
    const char* prefix;
    const char* table;
    const char* qtyColumn;
    const char* docColumn;
};

// Fixed identifiers by number prefix; user text never chooses among them except by prefix.
const LineSource kLineSources[] = {
    {"CJ", "jxc_jhsp", "jh_sl", "j_sn"},     {"CT", "jxc_thsp", "th_sl", "gl_djh"},
    {"XS", "jxc_lsxssp", "ls_sl", "gl_djh"}, {"XT", "jxc_xsthsp", "th_sl", "gl_djh"},
    {"DB", "jxc_dbsp", "db_sl", "gl_djh"},   {"BS", "jxc_bssp", "bs_sl", "gl_djh"},
    {"BY", "jxc_bysp", "by_sl", "gl_djh"},
};

// Compares the first two characters without regard to case: "db0001" gives "DB" and so jxc_dbsp.
// An unknown prefix or an empty number gives null. The result points into the static table, so
// callers never free it.
const LineSource* lineSource(const QString& djh) {
    const QString prefix = djh.left(2).toUpper();
    for (const LineSource& s : kLineSources)
        if (prefix == QLatin1String(s.prefix)) return &s;
    return nullptr;
}

}  // namespace

QString unionSql() {
    // The first select names the columns and the rest are matched by position, so each must keep
    // the same 12 columns in the same order. The last one is the kind's sort number. Payments are
    // split by sign: -50 becomes yfje 50 and sfje 0, while 50 becomes yfje 0 and sfje 50. Left
    // joins keep a document whose supplier, customer, user or warehouse record is gone.
    const QStringList selects = {
        QStringLiteral(
            "select a.j_sn as djh,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,'采购进货单' as zflx,"
            "a.j_note as dnote,a.a_name as a_name,b.ghs_name as ghskh,c.u_name as u_name,d.ck_name as ck_name,"
            "a.j_sn2 as djh2,1 as dsort from jxc_jhd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
            "left join jxc_user c on a.u_sn=c.u_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn"),
        QStringLiteral(
            "select a.gl_djh,a.th_thrq,a.th_yfje,a.th_sfje,'采购退货单',a.th_note,a.a_name,b.ghs_name,c.u_name,"
            "d.ck_name,'',2 from jxc_thd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
            "left join jxc_user c on a.u_sn=c.u_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn"),
        QStringLiteral(
            "select a.gf_sn,a.gf_fkrq,case when a.gf_fkje<0 then -a.gf_fkje else 0 end,"
            "case when a.gf_fkje>0 then a.gf_fkje else 0 end,a.gf_fkfs,a.gf_note,a.a_name,b.ghs_name,c.u_name,"
            "'------','------',3 from jxc_ghsfk a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
            "left join jxc_user c on a.u_sn=c.u_sn"),
        QStringLiteral(
            "select a.gl_djh,a.ls_xsrq,a.ls_yfje,a.ls_sfje,'商品销售单',a.ls_note,a.a_name,b.kh_name,c.u_name,"
            "d.ck_name,a.gl_djh2,4 from jxc_lsxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn "
            "left join jxc_user c on a.u_sn=c.u_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn"),
        QStringLiteral(
            "select a.gl_djh,a.th_xsrq,a.th_yfje,a.th_sfje,'顾客退货单',a.th_note,a.a_name,b.kh_name,c.u_name,"
            "d.ck_name,'',5 from jxc_xsthd a left join jxc_khxx b on a.kh_sn=b.kh_sn "
            "left join jxc_user c on a.u_sn=c.u_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn"),
        QStringLiteral(
            "select a.kf_sn,a.kf_fkrq,case when a.kf_fkje<0 then -a.kf_fkje else 0 end,"
            "case when a.kf_fkje>0 then a.kf_fkje else 0 end,a.kf_fkfs,a.kf_note,a.a_name,b.kh_name,c.u_name,"
            "'------','------',6 from jxc_khfk a left join jxc_khxx b on a.kh_sn=b.kh_sn "
            "left join jxc_user c on a.u_sn=c.u_sn"),
        QStringLiteral(
            "select a.gl_djh,a.db_dbrq,0,0,'库存调拨单',a.db_note,a.a_name,'---------',c.u_name,d.ck_name,"
            "'------',7 from jxc_kcdbd a left join jxc_user c on a.u_sn=c.u_sn "
            "left join jxc_ckxx d on a.ck_out=d.ck_sn"),
        QStringLiteral(
            "select a.gl_djh,a.bs_bsrq,0,0,'商品报损单',a.bs_note,a.a_name,'---------',c.u_name,d.ck_name,"
            "'------',8 from jxc_bsd a left join jxc_user c on a.u_sn=c.u_sn "
            "left join jxc_ckxx d on a.ck_sn=d.ck_sn"),
        QStringLiteral(
            "select a.gl_djh,a.by_byrq,0,0,'商品报溢单',a.by_note,a.a_name,'---------',c.u_name,d.ck_name,"
            "'------',9 from jxc_byd a left join jxc_user c on a.u_sn=c.u_sn "
            "left join jxc_ckxx d on a.ck_sn=d.ck_sn"),
    };
    // "union all" keeps rows that happen to be identical. The outer select sorts by dsort alone,
    // which groups the kinds from 1 to 9 but fixes no order within a kind.
    return QStringLiteral("select * from (") + selects.join(QStringLiteral(" union all ")) +
           QStringLiteral(") order by dsort");
}

Rows documents() { return openSelect(unionSql()); }

// Judges by the prefix alone and runs no query, so true means that the kind has a lines table, not
// that this document has rows in it.
bool hasLines(const QString& djh) { return lineSource(djh) != nullptr; }

Rows lines(const QString& djh) {
    const LineSource* s = lineSource(djh);
    if (!s) return Rows();
    // Only the fixed names from kLineSources are put into the text; for CJ it reads a.jh_sl from
    // jxc_jhsp where a.j_sn=?. The left join keeps lines whose goods record no longer exists, with
    // empty name columns.
    const QString sql = QStringLiteral("select a.%1 as sl,a.g_sn as g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name "
                                       "from %2 a left join jxc_goods b on a.g_sn=b.g_sn where a.%3=? order by a.id")
                            .arg(QLatin1String(s->qtyColumn), QLatin1String(s->table), QLatin1String(s->docColumn));
    return openSelect(sql, {djh});
}

// Makes a "contains" pattern in which the user's wildcards count as plain characters. The
// backslash must be doubled first, or the ones added for % and _ would be doubled too. For
// example, 5%_a becomes %5\%\_a%. Empty text gives %%, which matches any value that is not null.
QString likeContains(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// The escape clause must name the same character that likeContains inserts. Rows without a
// document number are left out, a gl_flag other than the four listed gives a null djlx, and the
// highest id comes first.
Rows serialSearch(const QString& text) {
    return openSelect(QStringLiteral("select *,case gl_flag when 'xs' then '商品销售' when 'xt' then '顾客退货' "
                                     "when 'cj' then '采购进货' when 'ct' then '采购退货' end as djlx "
                                     "from jxc_goodslist where gl_djh<>'' and gl_djh is not null "
                                     "and g_xlh like ? escape '\\' order by id desc"),
                      {likeContains(text)});
}

}  // namespace jxc::docquery
