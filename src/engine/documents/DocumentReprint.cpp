/*
 * Gathers what a printed copy of a stored document needs: template name, named variables, goods
 * lines and, for a voucher, the amount for its digit boxes. reprintData finds the kind from the
 * document number and hands over to one of four setters, which read the header again and append to
 * one shared variable list; printLines then fetches the rows with a query of its own. The kind
 * supplies most table and column names, so these go into the SQL text, while the document number
 * is always bound. A number whose kind is not reprinted yields empty data.
 */
#include "engine/documents/DocumentReprint.h"

#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"

namespace jxc::reprint {

namespace {

// The variables in the order they are set.
struct Variables {
    // A reference, so each value lands directly in the caller's list, which must outlive this
    // object. setVariable appends without looking for the name, so setting one twice leaves two
    // entries.
    QList<QPair<QString, QString>>& list;
    void setVariable(const QString& name, const QString& value) { list.append({name, value}); }
};

QString capitals(double amount) { return getDxMoney(moneyText(amount)); }

// The values come from the login state, not from the document, so a reprint carries the company
// details of the current session.
void setCompany(Variables& r) {
    const LoginState& s = login();
    r.setVariable(QStringLiteral("comName"), s.companyName);
    r.setVariable(QStringLiteral("comTele"), s.companyTele);
    r.setVariable(QStringLiteral("comAddress"), s.companyAddress);
}

// Reads the supplier's row as it stands now, so a later change of phone or address shows on
// reprints of older documents. Without withContact, as for vouchers, ghsLxr is not set at all
// rather than set empty.
void setSupplier(Variables& r, const QString& ghsSn, bool withContact) {
    const Rows g = openSelect(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {ghsSn});
    r.setVariable(QStringLiteral("ghsName"), g.text(0, QStringLiteral("ghs_name")));
    if (withContact) r.setVariable(QStringLiteral("ghsLxr"), g.text(0, QStringLiteral("ghs_lxr")));
    r.setVariable(QStringLiteral("ghsTele"), g.text(0, QStringLiteral("ghs_tele")));
    r.setVariable(QStringLiteral("ghsAddress"), g.text(0, QStringLiteral("ghs_address")));
}

// The customer's counterpart of setSupplier, with the same rule for the contact: khLxr is present
// only on goods documents.
void setCustomer(Variables& r, const QString& khSn, bool withContact) {
    const Rows k = openSelect(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {khSn});
    r.setVariable(QStringLiteral("khName"), k.text(0, QStringLiteral("kh_name")));
    if (withContact) r.setVariable(QStringLiteral("khLxr"), k.text(0, QStringLiteral("kh_lxr")));
    r.setVariable(QStringLiteral("khTele"), k.text(0, QStringLiteral("kh_tele")));
    r.setVariable(QStringLiteral("khAddress"), k.text(0, QStringLiteral("kh_address")));
}

// Header of a goods document with its warehouse and handler (outer joins: a missing row leaves
// the name empty rather than the whole header).
Rows header(const QString& table, const QString& numberColumn, const QString& djh) {
    // Expects the header table to name its warehouse ck_sn and its handler u_sn. Loss, overflow
    // and transfer headers are read by queries of their own instead.
    return openSelect(QStringLiteral("select a.*,b.ck_name,c.u_name from %1 a left join jxc_ckxx b on a.ck_sn=b.ck_sn "
                                     "left join jxc_user c on a.u_sn=c.u_sn where a.%2=?")
                          .arg(table, numberColumn),
                      {djh});
}

// Returns store their amounts negated; they print as the positive amounts they are.
void setGoodsDocument(Variables& r, const DocKind& d, const QString& djh) {
    setCompany(r);
    const Rows h = header(col(d.header), col(d.number), djh);
    r.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    r.setVariable(QStringLiteral("jhDate"), h.text(0, col(d.date)));
    r.setVariable(QStringLiteral("Note"), h.text(0, col(d.note)));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    // With a sign of -1 a stored -120 is multiplied back to 120 before it is written out in
    // capitals; due and paid both need it.
    const double sign = d.amountSign;
    r.setVariable(QStringLiteral("yf"), capitals(sign * h.number(0, col(d.due))));
    r.setVariable(QStringLiteral("sf"), capitals(sign * h.number(0, col(d.paid))));
    // The else branch stands for customers only because reprintData sends no kind without a
    // partner here.
    if (d.partnerSide == PartnerSide::Supplier)
        setSupplier(r, h.text(0, QStringLiteral("ghs_sn")), true);
    else
        setCustomer(r, h.text(0, QStringLiteral("kh_sn")), true);
}

void setLossOrOverflow(Variables& r, const DocKind& d, const QString& djh) {
    r.setVariable(QStringLiteral("title"), QString::fromUtf8(d.name));
    // The aliases rq and dnote hide the column names that differ by kind, so the lines below read
    // the result the same way for each. The warehouse column also comes from the kind.
    const Rows h =
        openSelect(QStringLiteral("select a.%1 as rq,a.%2 as dnote,a.a_name,b.ck_name,c.u_name from %3 a "
                                  "left join jxc_ckxx b on a.%4=b.ck_sn left join jxc_user c on a.u_sn=c.u_sn "
                                  "where a.%5=?")
                       .arg(col(d.date), col(d.note), col(d.header), col(d.warehouse), col(d.number)),
                   {djh});
    r.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("rq")));
    r.setVariable(QStringLiteral("aName"), h.text(0, QStringLiteral("a_name")));
    r.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("dNote"), h.text(0, QStringLiteral("dnote")));
}

void setTransfer(Variables& r, const DocKind& d, const QString& djh) {
    // Sums quantity times the goods' present g_sj: 3 at 10 and 2 at 25 give 80. It uses the same
    // price and the same inner join as the transfer query in printLines, so the total agrees with
    // the printed zje values; change both together.
    const QString total =
        getFieldValue(QStringLiteral("select sum(a.%1*b.g_sj) from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.%3=?")
                          .arg(col(d.lineQty), col(d.lines), col(d.lineNumber)),
                      {djh});
    r.setVariable(QStringLiteral("yf"), capitals(toNumber(total)));
    // The warehouse table is joined twice, once for each end of the transfer, and both joins give
    // a ck_name; the aliases dcck (out) and drck (in) keep them apart.
    const Rows h =
        openSelect(QStringLiteral("select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.%1 as rq from %2 a "
                                  "left join jxc_ckxx b on a.ck_out=b.ck_sn left join jxc_ckxx c on a.ck_in=c.ck_sn "
                                  "left join jxc_user d on a.u_sn=d.u_sn where a.%3=?")
                       .arg(col(d.date), col(d.header), col(d.number)),
                   {djh});
    r.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("rq")));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("ckOut"), h.text(0, QStringLiteral("dcck")));
    r.setVariable(QStringLiteral("ckIn"), h.text(0, QStringLiteral("drck")));
}

// Returns the voucher's amount for its digit boxes.
double setVoucher(Variables& r, const DocKind& d, const QString& djh) {
    const bool supplier = d.partnerSide == PartnerSide::Supplier;
    const LoginState& s = login();
    r.setVariable(QStringLiteral("bTitle"),
                  s.companyShortName + (supplier ? QStringLiteral("付款单") : QStringLiteral("收款单")));
    setCompany(r);
    r.setVariable(QStringLiteral("djh"), djh);
    const Rows v =
        openSelect(QStringLiteral("select a.*,b.u_name from %1 a left join jxc_user b on a.u_sn=b.u_sn where a.%2=?")
                       .arg(col(d.header), col(d.number)),
                   {djh});
    // The voucher tables name their columns alike but for this prefix, so gf_je and kf_je are read
    // by the same line. The partner side that picks it also picks the title and the partner's
    // variables.
    const QString p = supplier ? QStringLiteral("gf_") : QStringLiteral("kf_");
    r.setVariable(QStringLiteral("aname"), v.text(0, QStringLiteral("a_name")));
    r.setVariable(QStringLiteral("uname"), v.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("fkfs"), v.text(0, p + QStringLiteral("fkfs")));
    r.setVariable(QStringLiteral("pnote"), v.text(0, p + QStringLiteral("note")));
    // Taken with its stored sign, and used both for the capitals and for the digit boxes.
    const double amount = v.number(0, p + QStringLiteral("je"));
    r.setVariable(QStringLiteral("sf"), capitals(amount));
    if (supplier)
        setSupplier(r, v.text(0, QStringLiteral("ghs_sn")), false);
    else
        setCustomer(r, v.text(0, QStringLiteral("kh_sn")), false);
    return amount;
}

}  // namespace

// Only the kinds the document query lists are reprinted.
static const DocKind* reprintKind(const QString& djh) {
    // Gives null for an unknown prefix as well as for a kind with queryOrder 0, so callers test
    // the result before using it.
    const DocKind* k = docKindOfNumber(djh);
    return k && k->queryOrder > 0 ? k : nullptr;
}

QString templateFor(const QString& djh) {
    const DocKind* k = reprintKind(djh);
    return k ? QString::fromUtf8(k->templateName) : QString();
}

// Stock documents keep the variables of the previous print; the others start clean.
bool clearsVariables(const QString& djh) {
    const DocKind* k = reprintKind(djh);
    return !k || k->partnerSide != PartnerSide::None;
}

ReprintData reprintData(const QString& djh) {
    ReprintData data;
    const DocKind* k = reprintKind(djh);
    if (!k) return data;
    data.templateName = QString::fromUtf8(k->templateName);
    data.clearsVariables = clearsVariables(djh);
    data.voucher = k->voucher;
    Variables r{data.variables};
    // The order of the tests matters. Vouchers have a partner too, so they must be caught before
    // the goods documents. Among the kinds without a partner, an amount column on the lines marks
    // loss and overflow; a transfer has none.
    if (k->voucher)
        data.digitAmount = setVoucher(r, *k, djh);
    else if (k->partnerSide != PartnerSide::None)
        setGoodsDocument(r, *k, djh);
    else if (*k->lineAmount)
        setLossOrOverflow(r, *k, djh);
    else
        setTransfer(r, *k, djh);
    if (!k->voucher) data.lines = printLines(djh);
    return data;
}

// The queries join the goods with an inner join, so a line whose goods row is gone is missing from
// the print, whereas the header survives a missing warehouse or handler. Rows come in entry order,
// by line id.
Rows printLines(const QString& djh) {
    const DocKind* k = reprintKind(djh);
    if (!k || !*k->lines) return Rows();
    const QString p = col(k->prefix), lines = col(k->lines), number = col(k->lineNumber);
    // Tested before the general partner case, which would otherwise take sales as well. The extra
    // column sj is the price after discount: 50 at a rate of 0.8 gives 40.
    if (p == QLatin1String("XS"))  // lines with a discount rate of 0 are gifts and stay off the print
        return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.ls_dj*a.ls_dzl as sj,"
                                         "b.g_sptm from %1 a,jxc_goods b where a.ls_dzl>0 and a.g_sn=b.g_sn "
                                         "and a.%2=? order by a.id")
                              .arg(lines, number),
                          {djh});
    if (k->partnerSide != PartnerSide::None)
        return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm from %1 a,"
                                         "jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.%2=? order by a.id")
                              .arg(lines, number),
                          {djh});
    if (!*k->lineAmount)  // a transfer is valued at the selling price
        return openSelect(QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sj,"
                                         "b.%1*a.g_sj as zje from jxc_goods a,%2 b where a.g_sn=b.g_sn "
                                         "and b.%3=? order by b.id")
                              .arg(col(k->lineQty), lines, number),
                          {djh});
    // Loss and overflow lines name their columns with one prefix: bs_sl, bs_dj, bs_zje, bs_note.
    const QString c = col(k->lineQty).section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    // The prefix is cut from the quantity column: bs_sl gives bs, then bs_ with the underscore put
    // back, and %1 is filled with it four times. The aliases give loss and overflow lines the same
    // column names.
    return openSelect(QStringLiteral("select a.%1sl as sl,a.%1dj as dj,a.%1zje as zje,a.%1note as dnote,a.%2,"
                                     "b.g_name,b.dw_name,b.gg_name,b.color_name,a.g_sn from %3 a,jxc_goods b "
                                     "where a.g_sn=b.g_sn and a.%2=? order by a.id")
                          .arg(c, number, lines),
                      {djh});
}

}  // namespace jxc::reprint
