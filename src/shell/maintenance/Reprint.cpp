/*
 * Rebuilds the printout of a stored document from its number alone. The first two letters of the
 * number select the template, the header query that fills the report variables, and the query for
 * the lines. prepare runs these in a fixed order on a Report, and previewDocument does so on a new
 * one and shows it. A new kind of document needs a branch in templateFor, setPrinPara and, if it
 * has lines, printLines.
 */
#include "shell/maintenance/Reprint.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "ui/DigitBoxes.h"
#include "ui/Report.h"

namespace jxc::reprint {

namespace {

// Upper-cased so that a number typed as "xs..." is treated like "XS...". A number shorter than two
// characters yields a shorter prefix, which matches no kind.
QString prefixOf(const QString& djh) { return djh.left(2).toUpper(); }

QString capitals(double amount) { return getDxMoney(moneyText(amount)); }

// Company details come from the login state and not from a query, so the printout shows what was
// current there and not what applied when the document was made.
void setCompany(Report& r) {
    const LoginState& s = login();
    r.setVariable(QStringLiteral("comName"), s.companyName);
    r.setVariable(QStringLiteral("comTele"), s.companyTele);
    r.setVariable(QStringLiteral("comAddress"), s.companyAddress);
}

// The partner is read afresh from its own table, so a reprint carries today's name and address.
// withContact is false for vouchers, which leaves ghsLxr unset.
void setSupplier(Report& r, const QString& ghsSn, bool withContact) {
    const Rows g = openSelect(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {ghsSn});
    r.setVariable(QStringLiteral("ghsName"), g.text(0, QStringLiteral("ghs_name")));
    if (withContact) r.setVariable(QStringLiteral("ghsLxr"), g.text(0, QStringLiteral("ghs_lxr")));
    r.setVariable(QStringLiteral("ghsTele"), g.text(0, QStringLiteral("ghs_tele")));
    r.setVariable(QStringLiteral("ghsAddress"), g.text(0, QStringLiteral("ghs_address")));
}

// The customer counterpart of setSupplier; its variables have their own names, so a template can
// use only the set that its kind fills.
void setCustomer(Report& r, const QString& khSn, bool withContact) {
    const Rows k = openSelect(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {khSn});
    r.setVariable(QStringLiteral("khName"), k.text(0, QStringLiteral("kh_name")));
    if (withContact) r.setVariable(QStringLiteral("khLxr"), k.text(0, QStringLiteral("kh_lxr")));
    r.setVariable(QStringLiteral("khTele"), k.text(0, QStringLiteral("kh_tele")));
    r.setVariable(QStringLiteral("khAddress"), k.text(0, QStringLiteral("kh_address")));
}

// Header of a goods document with its warehouse and handler (outer joins: a missing row leaves
// the name empty rather than the whole header).
Rows header(const QString& table, const QString& numberColumn, const QString& djh) {
    // Table and column names are put in with arg and come from the constants in setPrinPara; only
    // the document number, which comes from outside, is bound.
    return openSelect(QStringLiteral("select a.*,b.ck_name,c.u_name from %1 a left join jxc_ckxx b on a.ck_sn=b.ck_sn "
                                     "left join jxc_user c on a.u_sn=c.u_sn where a.%2=?")
                          .arg(table, numberColumn),
                      {djh});
}

// The column names in which the four goods documents differ, so that one function can fill the
// variables for purchases, sales and both kinds of return.
struct GoodsDoc {
    const char* table;
    const char* numberColumn;
    const char* dateColumn;
    const char* noteColumn;
    const char* dueColumn;
    const char* paidColumn;
    bool negated;  // returns store their amounts negated
};

// Fills the same variable names for all four kinds, for example jhDate even for a sale, because
// the templates share them. supplierSide decides whether ghs_sn or kh_sn is read from the header;
// the wrong choice would look for a column that the kind does not use.
void setGoodsDocument(Report& r, const GoodsDoc& d, const QString& djh, bool supplierSide) {
    setCompany(r);
    const Rows h = header(QLatin1String(d.table), QLatin1String(d.numberColumn), djh);
    r.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    r.setVariable(QStringLiteral("jhDate"), h.text(0, QLatin1String(d.dateColumn)));
    r.setVariable(QStringLiteral("Note"), h.text(0, QLatin1String(d.noteColumn)));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    // A return stored as -120 is multiplied by -1 and printed as 120. The sign is changed before
    // the conversion to capitals, so due and paid amounts both reach it as positive figures.
    const double sign = d.negated ? -1.0 : 1.0;
    r.setVariable(QStringLiteral("yf"), capitals(sign * h.number(0, QLatin1String(d.dueColumn))));
    r.setVariable(QStringLiteral("sf"), capitals(sign * h.number(0, QLatin1String(d.paidColumn))));
    if (supplierSide)
        setSupplier(r, h.text(0, QStringLiteral("ghs_sn")), true);
    else
        setCustomer(r, h.text(0, QStringLiteral("kh_sn")), true);
}

// Losses and overflows share one template, so the title variable is what tells the two printouts
// apart.
void setLossOrOverflow(Report& r, const QString& djh, bool loss) {
    r.setVariable(QStringLiteral("title"), loss ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单"));
    // The aliases rq and dnote give both tables the same result columns, so the code after the
    // query need not know which kind it is handling.
    const QString sql =
        loss ? QStringLiteral("select a.bs_bsrq as rq,a.bs_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_bsd a "
                              "left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on a.u_sn=c.u_sn "
                              "where a.gl_djh=?")
             : QStringLiteral("select a.by_byrq as rq,a.by_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_byd a "
                              "left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on a.u_sn=c.u_sn "
                              "where a.gl_djh=?");
    const Rows h = openSelect(sql, {djh});
    r.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("rq")));
    r.setVariable(QStringLiteral("aName"), h.text(0, QStringLiteral("a_name")));
    r.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("dNote"), h.text(0, QStringLiteral("dnote")));
}

// Leaves the company variables alone, unlike the goods documents and vouchers; clearsVariables
// keeps existing values for this kind.
void setTransfer(Report& r, const QString& djh) {
    // The total is worked out from the item's current g_sj and not from a stored amount: 2 pieces
    // at 3.5 and 1 at 10 give 17. printLines uses the same product for each line, so lines and
    // total agree.
    const QString total = getFieldValue(
        QStringLiteral("select sum(a.db_sl*b.g_sj) from jxc_dbsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=?"),
        {djh});
    r.setVariable(QStringLiteral("yf"), capitals(toNumber(total)));
    // The warehouse table is joined twice, once for ck_out and once for ck_in, and the aliases
    // keep the two names apart.
    const Rows h = openSelect(QStringLiteral("select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.db_dbrq from jxc_kcdbd a "
                                             "left join jxc_ckxx b on a.ck_out=b.ck_sn left join jxc_ckxx c on a.ck_in=c.ck_sn "
                                             "left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=?"),
                              {djh});
    r.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("db_dbrq")));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("ckOut"), h.text(0, QStringLiteral("dcck")));
    r.setVariable(QStringLiteral("ckIn"), h.text(0, QStringLiteral("drck")));
}

// Handles a supplier payment when supplier is true and a customer payment otherwise. The amount
// goes out twice, in capitals and through setDigitBoxes, both from the same value and without a
// change of sign.
void setVoucher(Report& r, const QString& djh, bool supplier) {
    const LoginState& s = login();
    r.setVariable(QStringLiteral("bTitle"), s.companyShortName + (supplier ? QStringLiteral("付款单") : QStringLiteral("收款单")));
    setCompany(r);
    r.setVariable(QStringLiteral("djh"), djh);
    const Rows v = supplier ? openSelect(QStringLiteral("select a.*,b.u_name from jxc_ghsfk a left join jxc_user b "
                                                        "on a.u_sn=b.u_sn where a.gf_sn=?"),
                                         {djh})
                            : openSelect(QStringLiteral("select a.*,b.u_name from jxc_khfk a left join jxc_user b "
                                                        "on a.u_sn=b.u_sn where a.kf_sn=?"),
                                         {djh});
    // The two tables name their columns alike apart from this prefix, so "fkfs" becomes gf_fkfs or
    // kf_fkfs.
    const QString p = supplier ? QStringLiteral("gf_") : QStringLiteral("kf_");
    r.setVariable(QStringLiteral("aname"), v.text(0, QStringLiteral("a_name")));
    r.setVariable(QStringLiteral("uname"), v.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("fkfs"), v.text(0, p + QStringLiteral("fkfs")));
    r.setVariable(QStringLiteral("pnote"), v.text(0, p + QStringLiteral("note")));
    const double amount = v.number(0, p + QStringLiteral("je"));
    r.setVariable(QStringLiteral("sf"), capitals(amount));
    if (supplier)
        setSupplier(r, v.text(0, QStringLiteral("ghs_sn")), false);
    else
        setCustomer(r, v.text(0, QStringLiteral("kh_sn")), false);
    setDigitBoxes(r, amount);
}

}  // namespace

// Returns the template's name without folder or extension. An empty result marks an unknown kind,
// and prepare stops on it.
QString templateFor(const QString& djh) {
    const QString p = prefixOf(djh);
    if (p == QLatin1String("XS")) return QStringLiteral("spxs");
    if (p == QLatin1String("XT")) return QStringLiteral("xsth");
    if (p == QLatin1String("CJ")) return QStringLiteral("cgjh");
    if (p == QLatin1String("CT")) return QStringLiteral("cgth");
    if (p == QLatin1String("DB")) return QStringLiteral("kcdbd");
    // Two prefixes lead to one template; setLossOrOverflow supplies the differing title.
    if (p == QLatin1String("BS") || p == QLatin1String("BY")) return QStringLiteral("bsby");
    if (p == QLatin1String("GF")) return QStringLiteral("ghsfukuan");
    if (p == QLatin1String("KF")) return QStringLiteral("khsk");
    return QString();
}

// False for transfers, losses and overflows, so variables already set in a reused Report survive
// for them. An unknown prefix gives true, but prepare has returned before asking in that case.
bool clearsVariables(const QString& djh) {
    const QString p = prefixOf(djh);
    return p != QLatin1String("DB") && p != QLatin1String("BS") && p != QLatin1String("BY");
}

// The initialiser lists follow the field order of GoodsDoc: table, number, date, note, due, paid,
// negated. All but the last are strings, so the compiler would not notice two that were swapped.
// An unknown prefix sets nothing.
void setPrinPara(Report& r, const QString& djh) {
    const QString p = prefixOf(djh);
    if (p == QLatin1String("XS")) {
        setGoodsDocument(r, {"jxc_lsxsd", "gl_djh", "ls_xsrq", "ls_note", "ls_yfje", "ls_sfje", false}, djh, false);
    } else if (p == QLatin1String("XT")) {
        setGoodsDocument(r, {"jxc_xsthd", "gl_djh", "th_xsrq", "th_note", "th_yfje", "th_sfje", true}, djh, false);
    } else if (p == QLatin1String("CJ")) {
        setGoodsDocument(r, {"jxc_jhd", "j_sn", "j_jhrq", "j_note", "j_yfje", "j_sfje", false}, djh, true);
    } else if (p == QLatin1String("CT")) {
        // Stored negated like the customer returns; printed as the positive amounts they are.
        setGoodsDocument(r, {"jxc_thd", "gl_djh", "th_thrq", "th_note", "th_yfje", "th_sfje", true}, djh, true);
    } else if (p == QLatin1String("DB")) {
        setTransfer(r, djh);
    } else if (p == QLatin1String("BS") || p == QLatin1String("BY")) {
        setLossOrOverflow(r, djh, p == QLatin1String("BS"));
    } else if (p == QLatin1String("GF") || p == QLatin1String("KF")) {
        setVoucher(r, djh, p == QLatin1String("GF"));
    }
}

// The lines come in the order of their id. The inner join supplies the item's name, unit and other
// details from jxc_goods as they are now, so a line is returned only if its item still exists
// there.
Rows printLines(const QString& djh) {
    const QString p = prefixOf(djh);
    // Lines whose ls_dzl is zero or less are left out. The column sj is computed as ls_dj times
    // ls_dzl, so 20 and 0.5 give 10.
    if (p == QLatin1String("XS"))
        return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.ls_dj*a.ls_dzl as sj,"
                                         "b.g_sptm from jxc_lsxssp a,jxc_goods b where a.ls_dzl>0 and a.g_sn=b.g_sn "
                                         "and a.gl_djh=? order by a.id"),
                          {djh});
    if (p == QLatin1String("XT"))
        return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm from jxc_xsthsp a,"
                                         "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                          {djh});
    // Purchases are linked by j_sn and not gl_djh, and lines with an empty item number are
    // excluded.
    if (p == QLatin1String("CJ"))
        return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm from jxc_jhsp a,"
                                         "jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.j_sn=? order by a.id"),
                          {djh});
    if (p == QLatin1String("CT"))
        return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm from jxc_thsp a,"
                                         "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                          {djh});
    // The amount zje is computed here because it is not read from a stored column.
    if (p == QLatin1String("DB"))
        return openSelect(QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sj,"
                                         "b.db_sl*a.g_sj as zje from jxc_goods a,jxc_dbsp b where a.g_sn=b.g_sn "
                                         "and b.gl_djh=? order by b.id"),
                          {djh});
    // Aliases strip the bs_ prefix, and the query for BY does the same with by_, so the shared
    // template finds sl, dj, zje and dnote for either kind.
    if (p == QLatin1String("BS"))
        return openSelect(QStringLiteral("select a.bs_sl as sl,a.bs_dj as dj,a.bs_zje as zje,a.bs_note as dnote,a.gl_djh,"
                                         "b.g_name,b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bssp a,jxc_goods b "
                                         "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                          {djh});
    if (p == QLatin1String("BY"))
        return openSelect(QStringLiteral("select a.by_sl as sl,a.by_dj as dj,a.by_zje as zje,a.by_note as dnote,a.gl_djh,"
                                         "b.g_name,b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bysp a,jxc_goods b "
                                         "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                          {djh});
    // Payments have no branch above, so they end here with an empty set, as does an unknown
    // prefix.
    return Rows();
}

// Returns false for an unknown kind, before the report is touched, or when the template does not
// load. It does not check that the document exists.
bool prepare(Report& report, const QString& djh) {
    const QString name = templateFor(djh);
    if (name.isEmpty()) return false;
    if (clearsVariables(djh)) report.clearVariables();
    // Needed for payments, which get no lines further on: a reused Report would otherwise still
    // hold those of the previous document.
    report.clearLines();
    if (!report.load(name)) return false;
    // Has to stay before setPrinPara; after it, the clearing would wipe the values just filled in.
    if (clearsVariables(djh)) report.clearVariables();
    setPrinPara(report, djh);
    const QString p = prefixOf(djh);
    if (p != QLatin1String("GF") && p != QLatin1String("KF")) report.setLines(printLines(djh));
    return true;
}

// Uses a new Report for each call, so nothing carries over from an earlier preview. False comes
// either from a failed preparation or from the preview itself.
bool previewDocument(const QString& djh) {
    Report report;
    if (!prepare(report, djh)) return false;
    return report.preview();
}

}  // namespace jxc::reprint
