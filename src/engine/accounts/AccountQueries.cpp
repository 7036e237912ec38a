#include "engine/accounts/AccountQueries.h"

#include "datalayer/Clock.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>
#include <utility>

namespace jxc::acct {

namespace {

struct ListTexts {
    const char* returnDate;
    const char* docKind;
    const char* returnKind;
};

ListTexts textsOf(const AccountSide& s) {
    return s.side == Side::Supplier ? ListTexts{"th_thrq", "进货支付", "退货还款"}
                                    : ListTexts{"th_xsrq", "商品销售付款", "销售退货支出"};
}

}  // namespace

Rows accountDocuments(const AccountSide& s, const QString& key, const QString& from, const QString& toEnd,
                      const QString& partnerSn, DocumentOrder order) {
    const ListTexts t = textsOf(s);
    const QString p = c(s.partnerCode);
    const QString jm = s.side == Side::Supplier ? QStringLiteral("ghs_jm") : QStringLiteral("kh_jm");
    // The partners the key names, found first, so that each part reads only their rows of the
    // period through its (partner, date) index.
    QString partnerCondition;
    QVariantList partnerParams;
    if (!partnerSn.isEmpty()) {
        partnerCondition = QStringLiteral(" and d.%1=?").arg(p);
        partnerParams << partnerSn;
    } else if (!key.isEmpty()) {
        const Rows codes = openSelect(QStringLiteral("select distinct %1 from %2 where instr(coalesce(%1,''),?)>0 or "
                                                     "instr(coalesce(%3,''),?)>0 or instr(coalesce(%4,''),?)>0")
                                          .arg(p, c(s.partnerTable), c(s.partnerName), jm),
                                      {key, key, key});
        QStringList marks;
        for (int i = 0; i < codes.count(); ++i) {
            marks << QStringLiteral("?");
            partnerParams << codes.text(i, 0);
        }
        if (marks.isEmpty()) return codes;  // nobody: an empty list with no columns to fill
        partnerCondition = QStringLiteral(" and d.%1 in (%2)").arg(p, marks.join(QLatin1Char(',')));
    }
    const auto where = [&](const char* date) {
        return QStringLiteral(" where d.%1>=? and d.%1<=?").arg(c(date)) + partnerCondition;
    };
    QVariantList params;
    const auto addParams = [&](const QVariant& kind) {
        if (kind.isValid()) params << kind;
        params << from << toEnd;
        params += partnerParams;
    };
    const QString partner =
        QStringLiteral("p.%1 as partner_sn,p.%2 as partner_name,p.%3 as partner_jm").arg(p, c(s.partnerName), jm);
    const QString due = s.side == Side::Supplier ? QStringLiteral("coalesce(d.j_yfje,0)")
                                                 : QStringLiteral("coalesce(d.ls_yfje,0)+coalesce(d.ls_yhje,0)");
    const QString docs =
        QStringLiteral(
            "select d.%1 as djh,%2,d.ck_sn,coalesce(k.ck_name,'') as ck_name,d.%3 as rq,%4 as yfje,"
            "coalesce(d.%5,0) as sfje,coalesce(d.%6,0)-coalesce(d.%5,0) as wfje,coalesce(d.%7,0) as yhje,"
            "? as zflx,coalesce(d.%8,'') as dnote,d.u_sn,coalesce(u.u_name,'') as u_name,d.a_name,'1' as dsort,d.id as "
            "hid "
            "from %9 d join %10 p on p.%11=d.%11 left join jxc_ckxx k on k.ck_sn=d.ck_sn "
            "left join jxc_user u on u.u_sn=d.u_sn")
            .arg(c(s.docNumber), partner, c(s.docDate), due, c(s.docPaid), c(s.docDue), c(s.docDiscount), c(s.docNote),
                 c(s.docHeader))
            .arg(c(s.partnerTable), p) +
        where(s.docDate);
    addParams(QString::fromUtf8(t.docKind));
    const QString returns =
        QStringLiteral(
            "select d.gl_djh,%1,d.ck_sn,coalesce(k.ck_name,''),d.%2,coalesce(d.th_yfje,0),"
            "coalesce(d.th_sfje,0),coalesce(d.th_yfje,0)-coalesce(d.th_sfje,0),0,?,coalesce(d.th_note,''),"
            "d.u_sn,coalesce(u.u_name,''),d.a_name,'2',d.id from %3 d join %4 p on p.%5=d.%5 "
            "left join jxc_ckxx k on k.ck_sn=d.ck_sn left join jxc_user u on u.u_sn=d.u_sn")
            .arg(partner, c(t.returnDate), c(s.returnHeader), c(s.partnerTable), p) +
        where(t.returnDate);
    addParams(QString::fromUtf8(t.returnKind));
    const QString adv = QStringLiteral("coalesce(d.%1,0)").arg(c(s.voucherAdvance));
    const QString vouchers =
        QStringLiteral(
            "select d.%1,%2,'','',d.%3,case when %4<0 then -%4 else 0 end,case when %4>0 then %4 else 0 end,"
            "-%4,0,coalesce(d.%5,''),coalesce(d.%6,''),d.u_sn,coalesce(u.u_name,''),d.a_name,'3',"
            "(select min(v.id) from %7 v where v.%1=d.%1) from %7 d join %8 p on p.%9=d.%9 "
            "left join jxc_user u on u.u_sn=d.u_sn")
            .arg(c(s.voucherNumber), partner, c(s.voucherDate), adv, c(s.voucherMethod), c(s.voucherNote),
                 c(s.voucherTable), c(s.partnerTable), p) +
        where(s.voucherDate);
    addParams(QVariant());
    return openSelect(docs + QStringLiteral(" union all ") + returns + QStringLiteral(" union all ") + vouchers +
                          (order == DocumentOrder::ByKind ? QStringLiteral(" order by zflx,djh desc")
                                                          : QStringLiteral(" order by rq desc,dsort,djh desc")),
                      params);
}

Rows documentGoods(const QString& number) {
    return openSelect(
        QStringLiteral("select g_sn,g_name,dw_name,gl_dj,abs(coalesce(gl_sl,0)) as sl,"
                       "abs(coalesce(gl_zje,0)) as zje,gg_name,coalesce(t_scrq,'') as t_scrq from jxc_goodslist "
                       "where gl_djh=? order by id"),
        {number});
}

Rows documentPayments(const AccountSide& s, const QString& number) {
    const bool sup = s.side == Side::Supplier;
    const QString partner = QStringLiteral(" left join ") + c(s.partnerTable) + QStringLiteral(" p on p.") +
                            c(s.partnerCode) + QStringLiteral("=v.") + c(s.partnerCode) +
                            QStringLiteral(" left join jxc_user u on u.u_sn=v.u_sn");
    // Money paid out is negative in the journal, money received positive: both show as paid.
    const QString journal = sup ? QStringLiteral("-x.xj_je") : QStringLiteral("x.xj_je");
    const auto voucherRow = [&](const QString& amount, const QString& from) {
        return QStringLiteral("select v.") + c(s.voucherNumber) + QStringLiteral(" as djh,v.") + c(s.voucherDate) +
               QStringLiteral(" as rq,coalesce(v.") + c(s.voucherMethod) + QStringLiteral(",'') as fktype,") + amount +
               QStringLiteral(" as sfje,coalesce(p.") + c(s.partnerName) +
               QStringLiteral(
                   ",'') as partner_name,coalesce(u.u_name,'') as u_name,coalesce(v.a_name,'') as "
                   "a_name,coalesce(v.") +
               c(s.voucherNote) + QStringLiteral(",'') as dnote from ") + from;
    };
    const QString vouchers = c(s.voucherTable) + QStringLiteral(" v");
    const QString cash = QStringLiteral("coalesce(v.") + c(s.voucherCash) + QStringLiteral(",0)");
    const QString sql =
        // What was paid as the document was entered, if anything (a return shows none).
        QStringLiteral("select d.") + c(s.docNumber) + QStringLiteral(" as djh,d.") + c(s.docDate) +
        QStringLiteral(" as rq,? as fktype,") + journal + QStringLiteral(" as sfje,coalesce(p.") + c(s.partnerName) +
        QStringLiteral(
            ",'') as partner_name,coalesce(u.u_name,'') as u_name,coalesce(d.a_name,'') as a_name,? as "
            "dnote from ") +
        c(s.docHeader) + QStringLiteral(" d join jxc_xjyh x on x.gl_djh=d.") + c(s.docNumber) +
        QStringLiteral(" left join ") + c(s.partnerTable) + QStringLiteral(" p on p.") + c(s.partnerCode) +
        QStringLiteral("=d.") + c(s.partnerCode) + QStringLiteral(" left join jxc_user u on u.u_sn=d.u_sn where d.") +
        c(s.docNumber) + QStringLiteral("=? and abs(coalesce(x.xj_je,0))>=0.00005") +
        // Vouchers made for this document: the money they paid, or without money what they took
        // (from the advance).
        QStringLiteral(" union all ") + voucherRow(journal, vouchers) +
        QStringLiteral(" join jxc_xjyh x on x.gl_djh=v.") + c(s.voucherNumber) + partner +
        QStringLiteral(" where v.gl_djh=? and ") + cash + QStringLiteral("<>0") + QStringLiteral(" union all ") +
        voucherRow(QStringLiteral("-coalesce(v.") + c(s.voucherAdvance) + QStringLiteral(",0)"), vouchers) + partner +
        QStringLiteral(" where v.gl_djh=? and ") + cash + QStringLiteral("=0") +
        // Vouchers spread over the partner's documents: what they applied to this one. The document's
        // allocations lead (cross join keeps that order, through their gl_djh index): left to itself
        // SQLite walks every voucher in number order to save the sort.
        QStringLiteral(" union all ") +
        voucherRow(QStringLiteral("coalesce(m.fk_je,0)"), QStringLiteral("jxc_fkmx m cross join ") + vouchers +
                                                              QStringLiteral(" on v.") + c(s.voucherNumber) +
                                                              QStringLiteral("=m.fk_sn")) +
        partner + QStringLiteral(" where m.gl_djh=? and coalesce(v.gl_djh,'')<>m.gl_djh order by djh");
    return openSelect(sql, {sup ? QStringLiteral("采购开单付款") : QStringLiteral("销售开单收款"),
                            sup ? QStringLiteral("采购开单时的实付款") : QStringLiteral("销售开单时的实收款"), number,
                            number, number, number});
}

Rows openDocumentRows(const AccountSide& s, const QString& partnerSn) {
    // Every row the balance is made of: documents, returns (negative) and the voucher rows'
    // advance parts (an advance held counts against what is owed, an opening amount towards it).
    return openSelect(
        QStringLiteral(
            "select * from (select %1 as djh,coalesce(%2,0) as yfje,coalesce(%3,0) as sfje,coalesce(%4,0) as yhje,"
            "round((coalesce(%2,0)-coalesce(%3,0))*10000)/10000.0 as wfje,coalesce(%5,'') as dnote from %6 where %7=? "
            "union all select gl_djh,coalesce(th_yfje,0),coalesce(th_sfje,0),0,"
            "round((coalesce(th_yfje,0)-coalesce(th_sfje,0))*10000)/10000.0,coalesce(th_note,'') from %8 where %7=? "
            "union all select %9,case when coalesce(%10,0)<0 then -%10 else 0 end,"
            "case when coalesce(%10,0)>0 then %10 else 0 "
            "end,0,round((-coalesce(%10,0))*10000)/10000.0,coalesce(%11,'') "
            "from %12 where %7=?) where abs(wfje)>=0.00005 order by djh")
            .arg(c(s.docNumber), c(s.docDue), c(s.docPaid), c(s.docDiscount), c(s.docNote), c(s.docHeader),
                 c(s.partnerCode), c(s.returnHeader), c(s.voucherNumber))
            .arg(c(s.voucherAdvance), c(s.voucherNote), c(s.voucherTable)),
        {partnerSn, partnerSn, partnerSn});
}

Rows contactLogRows(const AccountSide& s, const QString& partnerSn) {
    const QString table = s.side == Side::Supplier ? QStringLiteral("jxc_ghslx") : QStringLiteral("jxc_khlx");
    return openSelect(
        QStringLiteral("select a.id,a.lx_rq,a.lx_note,coalesce(b.u_name,'') as u_name from %1 a left join "
                       "jxc_user b on b.u_sn=a.u_sn where a.%2=? order by a.id")
            .arg(table, c(s.partnerCode)),
        {partnerSn});
}

void savePartnerNote(const AccountSide& s, const QString& partnerSn, const QString& note) {
    Transaction tx;
    const QString column = s.side == Side::Supplier ? QStringLiteral("ghs_note") : QStringLiteral("kh_note");
    const QString kept = s.side == Side::Supplier ? note.trimmed().left(64) : note.trimmed();
    execSQL(QStringLiteral("update %1 set %2=? where %3=?").arg(c(s.partnerTable), column, c(s.partnerCode)),
            {kept, partnerSn});
    tx.commit();
}

Rows supplierSupplies(const QString& key, const QString& from, const QString& toEnd) {
    return openSelect(
        QStringLiteral(
            "select g.g_sn,g.g_name,coalesce(g.dw_name,'') as dw_name,t.sl,t.zje,coalesce(g.g_kc,0) as g_kc,"
            "coalesce(g.gg_name,'') as gg_name,coalesce(g.color_name,'') as color_name,coalesce(g.g_bz,'') as g_bz,"
            "coalesce(g.g_sccs,'') as g_sccs,g.g_jm,t.rq from jxc_goods g join (select l.g_sn,max(l.gl_kdrq) as rq,"
            "sum(coalesce(l.gl_sl,0)) as sl,sum(coalesce(l.gl_zje,0)) as zje from jxc_goodslist l join jxc_ghsxx p "
            "on p.ghs_sn=l.ghs_sn where l.gl_flag in ('cj','ct') and l.gl_kdrq>=? and l.gl_kdrq<=? and "
            "(instr(coalesce(p.ghs_sn,''),?)>0 or instr(coalesce(p.ghs_jm,''),?)>0 or "
            "instr(coalesce(p.ghs_name,''),?)>0) group by l.g_sn) t on t.g_sn=g.g_sn "
            "where g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0 order by g.g_sn"),
        {from, toEnd, key, key, key});
}

Rows supplierGoodsSales(const QString& key, const QString& goodsKey, const QString& from, const QString& toEnd) {
    return openSelect(
        QStringLiteral(
            "select t.*,case when t.xsje=0 then 0 else round((t.xslr*100.0/t.xsje)*100)/100.0 end as lrl from ("
            "select l.g_sn,max(l.g_name) as gname,max(l.dw_name) as dwname,max(l.gg_name) as ggname,"
            "max(l.color_name) as colorname,max(coalesce(g.g_sccs,'')) as gsccs,max(coalesce(g.g_bz,'')) as gbz,"
            "max(coalesce(g.g_kc,0)) as gkc,max(p.ghs_name) as ghsname,max(p.ghs_jm) as ghsjm,"
            "sum(coalesce(l.gl_sl,0)) as xssl,sum(coalesce(l.gl_zje,0)) as xsje,sum(coalesce(l.gl_lr,0)) as xslr "
            "from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_ghsxx p on p.ghs_sn=g.ghs_sn "
            "where l.gl_flag in ('xs','xt') and l.gl_kdrq>=? and l.gl_kdrq<=? and (instr(coalesce(p.ghs_name,''),?)>0 "
            "or instr(coalesce(p.ghs_jm,''),?)>0 or instr(coalesce(p.ghs_sn,''),?)>0) and (?='' or "
            "instr(coalesce(g.g_name,''),?)>0 or instr(coalesce(g.g_jm,''),?)>0 or instr(g.g_sn,?)>0) "
            "group by l.g_sn) t order by t.g_sn"),
        {from, toEnd, key, key, key, goodsKey, goodsKey, goodsKey, goodsKey});
}

namespace {

// A code as the tables compare codes (their columns are NOCASE): ASCII letters folded, nothing else.
bool foldsAsCode(QStringView code) {
    return std::any_of(code.begin(), code.end(),
                       [](QChar ch) { return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'); });
}
QString foldedCode(QStringView code) {
    QString f = code.toString();
    for (QChar& ch : f)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ch = QChar(ch.unicode() + ('a' - 'A'));
    return f;
}

// Amounts added up by folded code, each sum kept in long double. The codes are views of the text
// of rows read (kept here), so that adding an amount allocates nothing.
class CodeSums {
public:
    // Keeps `rows`, whose texts the codes added from them lie in, until this is gone.
    void keep(const Rows& rows) { kept_.append(rows); }
    // The folded code of cell (row, col) of kept rows.
    QStringView codeAt(const Rows& rows, int row, int col) {
        QStringView code;
        const bool text = rows.cells().textAt(qsizetype(row) * rows.columns().size() + col, &code);
        if (text && !foldsAsCode(code)) return code;
        folded_.append(text ? foldedCode(code) : foldedCode(rows.text(row, col)));
        return folded_.last();
    }
    void add(QStringView code, long double amount) { sums_[code] += amount; }
    const QHash<QStringView, long double>& sums() const { return sums_; }

private:
    QList<Rows> kept_;
    QStringList folded_;
    QHash<QStringView, long double> sums_;
};

// Up to this many goods codes, the goods are sought by code; beyond, read whole.
int goodsSought = 20000;

// What a period's lines of sales or customer returns (`lines` with their amount `amount`, of the
// headers in `header` dated by `date`) came to for each supplier of their goods as the goods are
// now, by the supplier's code folded as the tables compare it: a goods no longer kept counts for
// no supplier, one kept twice under a code for both rows. The lines are added up per goods code in
// a hash, in one pass: grouped in SQL, a year's 600,000 sale lines were sorted by goods first (over
// a second on the large shop). Each statement's rows are gone through where they are read (aside
// while a search runs), and freed there: the waiting thread gets the suppliers' sums only.
QHash<QString, double> salesPerSupplier(const char* header, const char* date, const char* lines, const char* amount,
                                        const QString& from, const QString& toEnd) {
    auto perGoods = std::make_unique<CodeSums>();
    // Each amount read as SQL's sum() reads it (cast as real: text by its leading number).
    openSelectTaking(QStringLiteral("select m.g_sn,cast(coalesce(m.%1,0) as real) from %2 h join %3 m on "
                                    "m.gl_djh=h.gl_djh where h.%4>=? and h.%4<=? and m.g_sn is not null")
                         .arg(QLatin1String(amount), QLatin1String(header), QLatin1String(lines), QLatin1String(date)),
                     {from, toEnd}, [&](const Rows& rows) {
                         perGoods->keep(rows);
                         const CellStore& cells = rows.cells();
                         for (int i = 0; i < rows.count(); ++i)
                             perGoods->add(perGoods->codeAt(rows, i, 0), cells.number(qsizetype(i) * 2 + 1));
                     });
    QHash<QString, double> perSupplier;
    const QHash<QStringView, long double>& goodsSums = perGoods->sums();
    if (goodsSums.isEmpty()) return perSupplier;
    QString goods = QStringLiteral("select g_sn,ghs_sn from jxc_goods where g_sn is not null and ghs_sn is not null");
    QVariantList codes;
    if (goodsSums.size() <= goodsSought) {
        // One parameter whatever their number: the codes as a JSON array.
        QJsonArray list;
        for (auto it = goodsSums.cbegin(); it != goodsSums.cend(); ++it) list.append(it.key().toString());
        goods += QStringLiteral(" and g_sn in (select value from json_each(?))");
        codes << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    openSelectTaking(goods, codes, [&](const Rows& rows) {
        CodeSums sums;
        sums.keep(rows);
        for (int i = 0; i < rows.count(); ++i) {
            const auto it = goodsSums.constFind(sums.codeAt(rows, i, 0));
            if (it != goodsSums.cend()) sums.add(sums.codeAt(rows, i, 1), *it);
        }
        for (auto it = sums.sums().cbegin(); it != sums.sums().cend(); ++it)
            perSupplier.insert(it.key().toString(), double(*it));
        perGoods.reset();  // the lines read, freed here too
    });
    return perSupplier;
}

}  // namespace

int setGoodsSoughtForTests(int count) { return std::exchange(goodsSought, count); }

Rows supplierAccountSummary(const QString& key, const QString& from, const QString& toEnd, bool owingOnly) {
    // Each table is read once for the period and summed per supplier, then joined to the suppliers:
    // a sum sought for each supplier read each supplier's documents twice through the index.
    // What the shop owed a supplier when it was added is payable, as the receipts are, and never paid.
    // The books and the sales are read from one snapshot: a posting meanwhile shows whole or not at all.
    const ReadTogether together;
    const AccountSide& s = supplierSide();
    const Rows books = openSelect(
        QStringLiteral(
            "select p.ghs_sn,p.ghs_name,t.jhje,t.jhje+t.qcje as ysje,t.sfje,t.jhje+t.qcje-t.sfje as qkje from "
            "jxc_ghsxx p join (select q.ghs_sn,coalesce(j.yf,0)+coalesce(r.yf,0) as jhje,coalesce(v.qc,0) as qcje,"
            "coalesce(j.sf,0)+coalesce(r.sf,0)+coalesce(v.sf,0) as sfje from jxc_ghsxx q "
            "left join (select ghs_sn,sum(coalesce(j_yfje,0)) as yf,sum(coalesce(j_sfje,0)) as sf from jxc_jhd "
            "where j_jhrq>=? and j_jhrq<=? group by ghs_sn) j on q.ghs_sn=j.ghs_sn "
            "left join (select ghs_sn,sum(coalesce(th_yfje,0)) as yf,sum(coalesce(th_sfje,0)) as sf from jxc_thd "
            "where th_thrq>=? and th_thrq<=? group by ghs_sn) r on q.ghs_sn=r.ghs_sn "
            "left join (select ghs_sn,sum(case when %1 then -coalesce(gf_fkje,0) else 0 end) as qc,"
            "sum(case when %2 then coalesce(gf_fkje,0) else 0 end) as sf from jxc_ghsfk where gf_fkrq>=? and "
            "gf_fkrq<=? group by ghs_sn) v on q.ghs_sn=v.ghs_sn) t on t.ghs_sn=p.ghs_sn "
            "where (instr(coalesce(p.ghs_name,''),?)>0 or instr(coalesce(p.ghs_jm,''),?)>0) and (?=0 or "
            "t.jhje+t.qcje-t.sfje>0.00005) order by p.id")
            .arg(openingVoucher(s), paymentVoucher(s)),
        {from, toEnd, from, toEnd, from, toEnd, key, key, owingOnly ? 1 : 0});
    const QStringList columns{QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("xsje"),
                              QStringLiteral("xsthje"), QStringLiteral("xshjje"),   QStringLiteral("jhje"),
                              QStringLiteral("ysje"),   QStringLiteral("sfje"),     QStringLiteral("qkje")};
    if (books.isEmpty()) return Rows::fromValues(columns, {});
    // The sales and customer returns of each supplier's goods.
    const QHash<QString, double> sales = salesPerSupplier("jxc_lsxsd", "ls_xsrq", "jxc_lsxssp", "ls_zhje", from, toEnd);
    const QHash<QString, double> returns =
        salesPerSupplier("jxc_xsthd", "th_xsrq", "jxc_xsthsp", "th_zje", from, toEnd);
    QVector<QVector<QVariant>> values;
    values.reserve(books.count());
    for (int i = 0; i < books.count(); ++i) {
        const QString supplier = foldedCode(books.text(i, 0));
        const double xsje = sales.value(supplier), xsthje = returns.value(supplier);
        values.append({books.value(i, 0), books.value(i, 1), xsje, xsthje, xsje - xsthje, books.value(i, 2),
                       books.value(i, 3), books.value(i, 4), books.value(i, 5)});
    }
    return Rows::fromValues(columns, values);
}

Rows supplierPayments(const QString& key, const QString& from, const QString& toEnd) {
    return openSelect(
        QStringLiteral(
            "select * from (select x.gl_djh,x.xj_rq,x.xj_dlx,-coalesce(x.xj_je,0) as je,x.u_name,x.a_name,"
            "coalesce(x.xj_note,'') as xj_note,p.ghs_sn,p.ghs_name,p.ghs_jm,coalesce(x.ck_name,'') as ck_name "
            "from jxc_xjyh x join jxc_ghsxx p on p.ghs_sn=x.ghs_sn where (x.gl_djh like 'GF%' or x.gl_djh like "
            "'CJ%' or x.gl_djh like 'CT%') and coalesce(x.ghs_name,'')<>'' "
            "union all select v.gf_sn,v.gf_fkrq,'付款单付款',-coalesce(v.gf_fkje,0),coalesce(u.u_name,''),v.a_name,"
            "coalesce(v.gf_note,''),p.ghs_sn,p.ghs_name,p.ghs_jm,'' from jxc_ghsfk v join jxc_ghsxx p on "
            "p.ghs_sn=v.ghs_sn left join jxc_user u on u.u_sn=v.u_sn where coalesce(v.gf_je,0)=0 and %1) a "
            "where a.xj_rq>=? and a.xj_rq<=? and (instr(coalesce(a.ghs_name,''),?)>0 or "
            "instr(coalesce(a.ghs_jm,''),?)>0 or instr(coalesce(a.ghs_sn,''),?)>0) order by a.xj_rq desc,a.gl_djh "
            "desc")
            .arg(paymentVoucher(supplierSide(), QStringLiteral("v."))),
        {from, toEnd, key, key, key});
}

Rows supplierEvents(const QString& from, const QString& toEnd) {
    const QString partner = QStringLiteral("p.ghs_sn,p.ghs_name,p.ghs_jm,d.ck_sn,coalesce(k.ck_name,'') as ck_name");
    const QString joins = QStringLiteral(
        " d join jxc_ghsxx p on p.ghs_sn=d.ghs_sn left join jxc_ckxx k on k.ck_sn=d.ck_sn left join jxc_user u "
        "on u.u_sn=d.u_sn ");
    return openSelect(
        QStringLiteral(
            "select d.j_sn as djh,%1,d.j_jhrq as rq,'采购进货' as zflx,coalesce(d.j_yfje,0) as yfje,"
            "coalesce(d.j_sfje,0) as sfje,coalesce(d.j_yfje,0)-coalesce(d.j_sfje,0) as wfje,"
            "coalesce(d.j_yhje,0) as yhje,d.u_sn,coalesce(u.u_name,'') as u_name,d.a_name,"
            "coalesce(d.j_note,'') as dnote from jxc_jhd%2where d.j_jhrq>=? and d.j_jhrq<=? "
            "union all select d.gl_djh,%1,d.th_thrq,'采购退货',coalesce(d.th_yfje,0),coalesce(d.th_sfje,0),"
            "coalesce(d.th_yfje,0)-coalesce(d.th_sfje,0),0,d.u_sn,coalesce(u.u_name,''),d.a_name,"
            "coalesce(d.th_note,'') from jxc_thd%2where d.th_thrq>=? and d.th_thrq<=? order by rq desc,djh desc")
            .arg(partner, joins),
        {from, toEnd, from, toEnd});
}

namespace {

// A statement of these lists, or a part of one, with its parameters in order.
using LedgerSource = Statement;

// The numbers of the sales or returns (`table`, dated by `date`) whose ledger rows can lie in a
// period and whose number contains `key` (any number for an empty key). A document's ledger rows
// carry its date, the till's with the time of posting, which may already be the next day: so the
// headers dated from the day before the period's first day to its last day, read through their
// (date, number) index instead of every header.
LedgerSource periodDocuments(const char* table, const char* date, const QString& key, const QString& from,
                             const QString& toEnd) {
    LedgerSource s;
    s.sql = QStringLiteral("select gl_djh from %1 where 1=1").arg(QLatin1String(table));
    const QDate first = QDate::fromString(from.left(10), Qt::ISODate);
    const QDate last = QDate::fromString(toEnd.left(10), Qt::ISODate);
    // A bound that is no date leaves that side open.
    if (first.isValid()) {
        s.sql += QStringLiteral(" and %1>=?").arg(QLatin1String(date));
        s.params << first.addDays(-1).toString(Qt::ISODate);
    }
    if (last.isValid()) {
        s.sql += QStringLiteral(" and %1<?").arg(QLatin1String(date));
        s.params << last.addDays(1).toString(Qt::ISODate);
    }
    if (!key.isEmpty()) {
        s.sql += QStringLiteral(" and instr(coalesce(gl_djh,''),?)>0");
        s.params << key;
    }
    return s;
}

// The ledger rows of a period whose customer's name or short code (with `codes`, also code)
// contains `key`, read through the ledger's (partner, date) index; with `numbers`, also the rows
// of other partners' sales and returns whose number contains it. The two parts never share a row.
// `columns` names what the caller reads: a sum over a few columns should not carry whole rows.
// `also` narrows both parts further.
LedgerSource customerRows(const QString& key, const QString& from, const QString& toEnd, bool numbers,
                          bool codes = false, const QString& columns = QStringLiteral("*"),
                          const LedgerSource& also = {}) {
    QString match = QStringLiteral(
        "select kh_sn from jxc_khxx where instr(coalesce(kh_name,''),?)>0 or instr(coalesce(kh_jm,''),?)>0");
    QVariantList matchParams{key, key};
    if (codes) {
        match += QStringLiteral(" or instr(coalesce(kh_sn,''),?)>0");
        matchParams << key;
    }
    LedgerSource s;
    s.sql = QStringLiteral("select %1 from jxc_goodslist where ghs_sn in (%2) and gl_kdrq>=? and gl_kdrq<=?")
                .arg(columns, match) +
            also.sql;
    s.params = matchParams;
    s.params << from << toEnd;
    s.params += also.params;
    if (numbers && !key.isEmpty()) {
        // The documents are found among the period's sales and returns, their rows through the
        // number index.
        const LedgerSource sales = periodDocuments("jxc_lsxsd", "ls_xsrq", key, from, toEnd);
        const LedgerSource returns = periodDocuments("jxc_xsthd", "th_xsrq", key, from, toEnd);
        s.sql += QStringLiteral(
                     " union all select %1 from jxc_goodslist where gl_djh in (%2 union %3) and gl_kdrq>=? and "
                     "gl_kdrq<=? and coalesce(ghs_sn,'') not in (%4)")
                     .arg(columns, sales.sql, returns.sql, match) +
                 also.sql;
        s.params += sales.params;
        s.params += returns.params;
        s.params << from << toEnd;
        s.params += matchParams;
        s.params += also.params;
    }
    return s;
}

// A list of whole ledger rows in entry order: `ids` selects their ids, which are walked in order
// through the row id (no sort of whole rows); `joins` follow the ledger row in the order written.
Statement ledgerLines(const QString& columns, const QString& joins, const LedgerSource& ids) {
    return {QStringLiteral("select %1 from jxc_goodslist l%2 where l.id in (%3) order by l.id")
                .arg(columns, joins, ids.sql),
            ids.params};
}

Rows runStatement(const Statement& s) { return openSelect(s.sql, s.params); }

}  // namespace

Statement customerConsumptionStatement(const QString& key, const QString& from, const QString& toEnd) {
    const LedgerSource ids = customerRows(key, from, toEnd, true, false, QStringLiteral("id"));
    return {QStringLiteral(
                "select g.g_sn,g.g_name,g.dw_name,coalesce(g.g_kc,0) as g_kc,g.gg_name,g.color_name,g.g_sccs,g.g_bz,"
                "g.g_jm,t.sl,t.zje from jxc_goods g join (select l.g_sn,sum(coalesce(l.gl_sl,0)) as sl,"
                "sum(coalesce(l.gl_zje,0)) as zje from jxc_goodslist l cross join jxc_khxx k on k.kh_sn=l.ghs_sn "
                "where l.id in (%1) and l.gl_flag in ('xs','xt') group by l.g_sn) t on t.g_sn=g.g_sn order by g.id")
                .arg(ids.sql),
            ids.params};
}

Rows customerConsumption(const QString& key, const QString& from, const QString& toEnd) {
    return runStatement(customerConsumptionStatement(key, from, toEnd));
}

Rows customerGoodsDocuments(const QString& key, const QString& goodsSn, const QString& from, const QString& toEnd) {
    return openSelect(
        QStringLiteral("select l.*,k.kh_sn,k.kh_name,k.kh_jm from jxc_goodslist l join jxc_khxx k on "
                       "k.kh_sn=l.ghs_sn where l.gl_flag in ('xs','xt') and l.g_sn=? and l.gl_kdrq>=? "
                       "and l.gl_kdrq<=? and (instr(coalesce(l.gl_djh,''),?)>0 or "
                       "instr(coalesce(k.kh_name,''),?)>0 or instr(coalesce(k.kh_jm,''),?)>0) order by l.id"),
        {goodsSn, from, toEnd, key, key, key});
}

namespace {

// The sales flow list: whole ledger rows with the sale's profit and header fields; its grid sums
// gl_sl, gl_zje and lr and filters on the goods' code, name and short code, which its index carries.
const char* kSaleLineProfit = "coalesce(l.gl_lr,0) as lr";
QString saleLineColumns() {
    return QStringLiteral(
               "l.*,%1,case when coalesce(l.gl_zje,0)=0 then 0 else "
               "round((coalesce(l.gl_lr,0)*100.0/l.gl_zje)*100)/100.0 end as lrl,coalesce(h.gl_djh2,'') "
               "as gl_djh2,coalesce(h.ls_note,'') as ls_note")
        .arg(QLatin1String(kSaleLineProfit));
}
QString saleLineIndexColumns() {
    return QStringLiteral("l.id,l.gl_sl,l.gl_zje,%1,l.g_sn,l.g_name,l.g_jm").arg(QLatin1String(kSaleLineProfit));
}
const char* kSaleLineJoins = " cross join jxc_goods g on g.g_sn=l.g_sn cross join jxc_lsxsd h on h.gl_djh=l.gl_djh";

// The ids of a page as a source of ledgerLines: bound numbers, never text put into the statement.
LedgerSource pageIds(const QStringList& ids) {
    LedgerSource s;
    QString marks = QStringLiteral("?,").repeated(ids.size());
    marks.chop(1);
    s.sql = marks;
    for (const QString& id : ids) s.params << id.toLongLong();
    return s;
}

// A list paged by the ledger row id: `index` and `page` are the list's statement with the index's
// columns and with a page of ids.
PagedRows pagedById(std::function<Statement()> index, std::function<Statement(const QStringList&)> page) {
    return {QStringLiteral("id"), [index] { return runStatement(index()); },
            [page](const QStringList& ids) { return runStatement(page(ids)); }};
}

}  // namespace

Statement customerSaleLinesStatement(const QString& key, const QString& from, const QString& toEnd) {
    return ledgerLines(saleLineColumns(), QLatin1String(kSaleLineJoins),
                       customerRows(key, from, toEnd, true, false, QStringLiteral("id")));
}

Statement customerSaleLinesIndexStatement(const QString& key, const QString& from, const QString& toEnd) {
    return ledgerLines(saleLineIndexColumns(), QLatin1String(kSaleLineJoins),
                       customerRows(key, from, toEnd, true, false, QStringLiteral("id")));
}

Rows customerSaleLines(const QString& key, const QString& from, const QString& toEnd) {
    return runStatement(customerSaleLinesStatement(key, from, toEnd));
}

PagedRows customerSaleLinesPaged(const QString& key, const QString& from, const QString& toEnd) {
    return pagedById([=] { return customerSaleLinesIndexStatement(key, from, toEnd); },
                     [](const QStringList& ids) {
                         return ledgerLines(saleLineColumns(), QLatin1String(kSaleLineJoins), pageIds(ids));
                     });
}

Statement customerReturnedGoodsStatement(const QString& key, const QString& from, const QString& toEnd) {
    // The period's returns lead, through their date index (left to itself SQLite reads every
    // return line in goods order to save the grouping's sort).
    return {QStringLiteral(
                "select g.g_sn,g.g_name,g.dw_name,coalesce(g.g_kc,0) as g_kc,g.gg_name,g.color_name,g.g_sccs,g.g_bz,"
                "g.g_jm,t.sl,t.zje from jxc_goods g join (select m.g_sn,-sum(coalesce(m.th_sl,0)) as sl,"
                "-sum(coalesce(m.th_zje,0)) as zje from jxc_xsthd h cross join jxc_xsthsp m on m.gl_djh=h.gl_djh "
                "join jxc_khxx k on k.kh_sn=h.kh_sn where h.th_xsrq>=? and h.th_xsrq<=? and "
                "(instr(coalesce(h.gl_djh,''),?)>0 or instr(coalesce(k.kh_name,''),?)>0 or "
                "instr(coalesce(k.kh_jm,''),?)>0 or instr(coalesce(k.kh_sn,''),?)>0) group by m.g_sn) t "
                "on t.g_sn=g.g_sn order by g.id"),
            {from, toEnd, key, key, key, key}};
}

namespace {

// The supplier's flow list: `columns` of the period's receipt and purchase return lines whose
// supplier code or name contains the key, with the receipt's note; its grid sums gl_sl and gl_zje
// and filters on the goods' code, name and short code and the document number.
const char* kSupplyLineColumns = "l.*,coalesce(j.j_note,'') as j_note";
const char* kSupplyLineIndexColumns = "l.id,l.gl_sl,l.gl_zje,l.g_sn,l.g_name,l.g_jm,l.gl_djh";
const char* kSupplyLineJoins = " left join jxc_jhd j on j.j_sn=l.gl_djh";
Statement supplyLines(const char* columns, const QString& key, const QString& from, const QString& toEnd) {
    return {QStringLiteral("select %1 from jxc_goodslist l%2 where l.gl_flag in ('cj','ct') and l.gl_kdrq>=? and "
                           "l.gl_kdrq<=? and (instr(coalesce(l.ghs_sn,''),?)>0 or "
                           "instr(coalesce(l.ghs_name,''),?)>0) order by l.id")
                .arg(QLatin1String(columns), QLatin1String(kSupplyLineJoins)),
            {from, toEnd, key, key}};
}

}  // namespace

Rows supplierSupplyLines(const QString& key, const QString& from, const QString& toEnd) {
    return runStatement(supplyLines(kSupplyLineColumns, key, from, toEnd));
}

PagedRows supplierSupplyLinesPaged(const QString& key, const QString& from, const QString& toEnd) {
    return pagedById([=] { return supplyLines(kSupplyLineIndexColumns, key, from, toEnd); },
                     [](const QStringList& ids) {
                         return ledgerLines(QLatin1String(kSupplyLineColumns), QLatin1String(kSupplyLineJoins),
                                            pageIds(ids));
                     });
}

Rows customerReturnedGoods(const QString& key, const QString& from, const QString& toEnd) {
    return runStatement(customerReturnedGoodsStatement(key, from, toEnd));
}

Rows customerGoodsReturns(const QString& key, const QString& goodsSn, const QString& from, const QString& toEnd) {
    return openSelect(QStringLiteral("select l.* from jxc_goodslist l join jxc_khxx k on k.kh_sn=l.ghs_sn where "
                                     "+l.gl_flag='xt' and l.g_sn=? and l.gl_kdrq>=? and l.gl_kdrq<=? and "
                                     "(instr(coalesce(k.kh_sn,''),?)>0 or instr(coalesce(k.kh_name,''),?)>0 or "
                                     "instr(coalesce(k.kh_jm,''),?)>0) order by l.id"),
                      {goodsSn, from, toEnd, key, key, key});
}

namespace {

// The returns flow list: `columns` of the return lines among `rows` (ledger rows with at least id,
// gl_djh, ghs_sn and what `columns` reads of l), with the return's note and the customer's short
// code; its grid sums gl_sl and gl_zje and filters on the goods' code, name and short code.
const char* kReturnLineColumns = "l.*,coalesce(h.th_note,'') as th_note,k.kh_jm";
const char* kReturnLineIndexColumns = "l.id,l.gl_sl,l.gl_zje,l.g_sn,l.g_name,l.g_jm";
Statement returnLines(const char* columns, const LedgerSource& rows) {
    return {QStringLiteral("select %1 from (%2) l join jxc_xsthd h on h.gl_djh=l.gl_djh join jxc_khxx k on "
                           "k.kh_sn=l.ghs_sn order by l.id")
                .arg(QLatin1String(columns), rows.sql),
            rows.params};
}

// The period's return lines of the customers or numbers `key` names, as `rowColumns` of the ledger.
LedgerSource customerReturnRows(const QString& key, const QString& from, const QString& toEnd,
                                const QString& rowColumns) {
    // Only rows of the period's returns can join one: the customers' sale rows are passed over
    // through the few return numbers instead of looking each up among all returns.
    const LedgerSource returns = periodDocuments("jxc_xsthd", "th_xsrq", QString(), from, toEnd);
    return customerRows(key, from, toEnd, true, true, rowColumns,
                        {QStringLiteral(" and gl_djh in (%1)").arg(returns.sql), returns.params});
}

}  // namespace

Statement customerReturnLinesStatement(const QString& key, const QString& from, const QString& toEnd) {
    return returnLines(kReturnLineColumns, customerReturnRows(key, from, toEnd, QStringLiteral("*")));
}

Statement customerReturnLinesIndexStatement(const QString& key, const QString& from, const QString& toEnd) {
    return returnLines(
        kReturnLineIndexColumns,
        customerReturnRows(key, from, toEnd, QStringLiteral("id,gl_djh,ghs_sn,gl_sl,gl_zje,g_sn,g_name,g_jm")));
}

Rows customerReturnLines(const QString& key, const QString& from, const QString& toEnd) {
    return runStatement(customerReturnLinesStatement(key, from, toEnd));
}

PagedRows customerReturnLinesPaged(const QString& key, const QString& from, const QString& toEnd) {
    return pagedById(
        [=] { return customerReturnLinesIndexStatement(key, from, toEnd); },
        [](const QStringList& ids) {
            const LedgerSource page = pageIds(ids);
            return returnLines(
                kReturnLineColumns,
                {QStringLiteral("select * from jxc_goodslist where id in (%1)").arg(page.sql), page.params});
        });
}

Statement customerMonthlySalesStatement(const QString& key, const QString& from, const QString& toEnd) {
    const LedgerSource rows =
        customerRows(key, from, toEnd, false, false, QStringLiteral("gl_kdrq,gl_sl,gl_zje,gl_lr,gl_flag,ghs_sn"));
    return {QStringLiteral("select substr(l.gl_kdrq,1,7) as kdrq,sum(coalesce(l.gl_sl,0)) as xssl,"
                           "sum(coalesce(l.gl_zje,0)) as xsje,sum(coalesce(l.gl_lr,0)) as xslr from (%1) l "
                           "join jxc_khxx k on k.kh_sn=l.ghs_sn where l.gl_flag='xs' "
                           "group by substr(l.gl_kdrq,1,7) order by kdrq desc")
                .arg(rows.sql),
            rows.params};
}

Rows customerMonthlySales(const QString& key, const QString& from, const QString& toEnd) {
    return runStatement(customerMonthlySalesStatement(key, from, toEnd));
}

Rows customerAccountSummary(const QString& key, const QString& from, const QString& toEnd, bool owingOnly) {
    // Each table is read once for the period and summed per customer, then joined to the customers:
    // a sum sought for each customer read each customer's documents twice through the index. The
    // customers the key names are found first, so that each table is read through its (customer,
    // date) index for them only (客户0 of the large shop: its 30,000 sales, not all 120,000).
    // What a customer owed when it was added is receivable, as the sales are, and never received.
    const AccountSide& s = customerSide();
    const QString named = QStringLiteral(
        " and kh_sn in (select kh_sn from jxc_khxx where instr(coalesce(kh_name,''),?)>0 or "
        "instr(coalesce(kh_jm,''),?)>0)");
    return openSelect(
        QStringLiteral(
            "select p.kh_sn,p.kh_name,p.kh_jm,t.xsje,t.thje,t.xsje+t.thje as hjje,t.xsje+t.thje+t.qcje as ysje,"
            "t.ssje,t.xsje+t.thje+t.qcje-t.ssje as qkje from jxc_khxx p join (select q.kh_sn,coalesce(d.yf,0) as "
            "xsje,coalesce(r.yf,0) as thje,coalesce(v.qc,0) as qcje,coalesce(d.sf,0)+coalesce(r.sf,0)+"
            "coalesce(v.sf,0) as ssje from jxc_khxx q "
            "left join (select kh_sn,sum(coalesce(ls_yfje,0)) as yf,sum(coalesce(ls_sfje,0)) as sf from jxc_lsxsd "
            "where ls_xsrq>=? and ls_xsrq<=?%3 group by kh_sn) d on q.kh_sn=d.kh_sn "
            "left join (select kh_sn,sum(coalesce(th_yfje,0)) as yf,sum(coalesce(th_sfje,0)) as sf from jxc_xsthd "
            "where th_xsrq>=? and th_xsrq<=?%3 group by kh_sn) r on q.kh_sn=r.kh_sn "
            "left join (select kh_sn,sum(case when %1 then -coalesce(kf_fkje,0) else 0 end) as qc,"
            "sum(case when %2 then coalesce(kf_fkje,0) else 0 end) as sf from jxc_khfk where kf_fkrq>=? and "
            "kf_fkrq<=?%3 group by kh_sn) v on q.kh_sn=v.kh_sn) t on t.kh_sn=p.kh_sn "
            "where (instr(coalesce(p.kh_name,''),?)>0 or instr(coalesce(p.kh_jm,''),?)>0) "
            "and (?=0 or t.xsje+t.thje+t.qcje-t.ssje>0.00005) order by p.id")
            .arg(openingVoucher(s), paymentVoucher(s), named),
        {from, toEnd, key, key, from, toEnd, key, key, from, toEnd, key, key, key, key, owingOnly ? 1 : 0});
}

namespace {

// The customer, staff and warehouse columns every row of the customer lists carries.
const char* kCustomerCols = "p.kh_sn,p.kh_name,p.kh_jm,coalesce(u.u_name,'') as u_name,d.a_name";
const char* kCustomerJoins = " d join jxc_khxx p on p.kh_sn=d.kh_sn left join jxc_user u on u.u_sn=d.u_sn ";

Rows customerUnion(const QString& parts, const QString& key, const QString& from, const QString& toEnd) {
    return openSelect(QStringLiteral("select * from (%1) a where a.rq>=? and a.rq<=? and "
                                     "(instr(coalesce(a.kh_name,''),?)>0 or instr(coalesce(a.kh_jm,''),?)>0) "
                                     "order by a.djh")
                          .arg(parts),
                      {from, toEnd, key, key});
}

}  // namespace

Rows customerReceipts(const QString& key, const QString& from, const QString& toEnd) {
    const QString cols = QLatin1String(kCustomerCols), joins = QLatin1String(kCustomerJoins);
    return customerUnion(
        QStringLiteral("select d.kf_sn as djh,d.kf_fkrq as rq,'收款单收款' as fktype,coalesce(d.kf_fkje,0) as sfje,"
                       "0 as yfje,coalesce(d.kf_note,'') as dnote,%1,'' as ck_name from jxc_khfk%2where %3 "
                       "union all select d.gl_djh,d.ls_xsrq,case when d.ls_note='商品换货：' then '销售换货' else "
                       "'商品销售' end,coalesce(d.ls_sfje,0),coalesce(d.ls_yfje,0),coalesce(d.ls_note,''),%1,"
                       "coalesce(k.ck_name,'') from jxc_lsxsd%2left join jxc_ckxx k on k.ck_sn=d.ck_sn "
                       "where coalesce(d.ls_sfje,0)<>0 "
                       "union all select d.gl_djh,d.th_xsrq,'顾客退货',coalesce(d.th_sfje,0),coalesce(d.th_yfje,0),"
                       "coalesce(d.th_note,''),%1,coalesce(k.ck_name,'') from jxc_xsthd%2left join jxc_ckxx k on "
                       "k.ck_sn=d.ck_sn where coalesce(d.th_sfje,0)<>0")
            .arg(cols, joins, paymentVoucher(customerSide(), QStringLiteral("d."))),
        key, from, toEnd);
}

Rows customerEvents(const QString& key, const QString& from, const QString& toEnd) {
    const QString cols = QLatin1String(kCustomerCols), joins = QLatin1String(kCustomerJoins);
    return customerUnion(
        QStringLiteral(
            "select d.kf_sn as djh,d.kf_fkrq as rq,case when %3 then '期初应付' when "
            "coalesce(d.gl_djh,'')='' then '付款自动分配' else '对单据付款' end as fktype,0 as yfje,"
            "coalesce(d.kf_je,0) as sfje,0 as yhje,0 as wfje,coalesce(d.kf_note,'') as dnote,%1,'' as ck_name "
            "from jxc_khfk%2where coalesce(d.kf_je,0)<>0 or %3 "
            "union all select d.gl_djh,d.ls_xsrq,'商品销售',coalesce(d.ls_yfje,0)+coalesce(d.ls_yhje,0),"
            "coalesce(d.ls_sfje,0),coalesce(d.ls_yhje,0),coalesce(d.ls_yfje,0)-coalesce(d.ls_sfje,0),"
            "coalesce(d.ls_note,''),%1,coalesce(k.ck_name,'') from jxc_lsxsd%2left join jxc_ckxx k on k.ck_sn=d.ck_sn "
            "union all select d.gl_djh,d.th_xsrq,'销售退货',coalesce(d.th_yfje,0),coalesce(d.th_sfje,0),0,"
            "coalesce(d.th_yfje,0)-coalesce(d.th_sfje,0),coalesce(d.th_note,''),%1,coalesce(k.ck_name,'') "
            "from jxc_xsthd%2left join jxc_ckxx k on k.ck_sn=d.ck_sn")
            .arg(cols, joins, openingVoucher(customerSide(), QStringLiteral("d."))),
        key, from, toEnd);
}

namespace {

QString groupColumn(bool byRegion) { return byRegion ? QStringLiteral("k.z_name") : QStringLiteral("k.kt_name"); }
QString noGroup(bool byRegion) { return byRegion ? QStringLiteral("无地区") : QStringLiteral("无类型"); }
QString olderThan(int days) { return Clock::dateText(Clock::today().addDays(-qMax(0, days))); }

}  // namespace

Statement customerGroupTotalsStatement(bool byRegion, const QString& group, const QString& from, const QString& toEnd) {
    return {
        QStringLiteral("select case when %1='' then ? else %1 end as khtype,sum(coalesce(l.gl_sl,0)) as xssl,"
                       "sum(coalesce(l.gl_zje,0)) as xsje,sum(coalesce(l.gl_lr,0)) as xslr from jxc_goodslist l join "
                       "jxc_khxx k on k.kh_sn=l.ghs_sn where l.gl_flag in ('xs','xt') and l.gl_kdrq>=? and "
                       "l.gl_kdrq<=? and %1 is not null and instr(%1,?)>0 group by %1 order by %1")
            .arg(groupColumn(byRegion)),
        {noGroup(byRegion), from, toEnd, group}};
}

Rows customerGroupTotals(bool byRegion, const QString& group, const QString& from, const QString& toEnd) {
    return runStatement(customerGroupTotalsStatement(byRegion, group, from, toEnd));
}

Statement customerGroupBreakdownStatement(bool byRegion, const QString& group, const QString& from,
                                          const QString& toEnd) {
    return {QStringLiteral("select k.kh_name,sum(coalesce(l.gl_sl,0)) as xssl,sum(coalesce(l.gl_zje,0)) as xsje,"
                           "sum(coalesce(l.gl_lr,0)) as xslr from jxc_goodslist l join jxc_khxx k on k.kh_sn=l.ghs_sn "
                           "where l.gl_flag in ('xs','xt') and l.gl_kdrq>=? and l.gl_kdrq<=? and %1=? "
                           "group by k.kh_name order by k.kh_name")
                .arg(groupColumn(byRegion)),
            {from, toEnd, group == noGroup(byRegion) ? QString(QLatin1String("")) : group}};
}

Rows customerGroupBreakdown(bool byRegion, const QString& group, const QString& from, const QString& toEnd) {
    return runStatement(customerGroupBreakdownStatement(byRegion, group, from, toEnd));
}

Rows customerGroupNames(bool byRegion) {
    return openSelect(byRegion ? QStringLiteral("select z_sn,z_name from jxc_zone order by id")
                               : QStringLiteral("select kt_sn,kt_name from jxc_khtype order by id"));
}

Rows customerChurn(int days) {
    return openSelect(
        QStringLiteral(
            "select k.kh_sn,k.kh_name,k.kh_lxr,k.kh_tele,k.kt_name,k.z_name,sum(coalesce(l.gl_sl,0)) as xssl,"
            "sum(coalesce(l.gl_zje,0)) as xsje,sum(coalesce(l.gl_lr,0)) as xslr from jxc_goodslist l join "
            "jxc_khxx k on k.kh_sn=l.ghs_sn where l.gl_flag in ('xs','xt') and substr(l.gl_kdrq,1,10)<? "
            "group by k.kh_sn,k.kh_name,k.kh_lxr,k.kh_tele,k.kt_name,k.z_name order by k.kh_sn"),
        {olderThan(days)});
}

Rows customerChurnRows(const QString& customerSn, int days) {
    return openSelect(QStringLiteral("select gl_djh,gl_kdrq,g_sn,g_name,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje "
                                     "from jxc_goodslist where gl_flag in ('xs','xt') and ghs_sn=? and "
                                     "substr(gl_kdrq,1,10)<? order by id desc"),
                      {customerSn, olderThan(days)});
}

Rows fileCardDocuments(const AccountSide& s, const QString& partnerSn) {
    const bool sup = s.side == Side::Supplier;
    const QString adv = QStringLiteral("coalesce(d.%1,0)").arg(c(s.voucherAdvance));
    const QString staff = QStringLiteral(" left join jxc_user u on u.u_sn=d.u_sn");
    const QString store = QStringLiteral(" left join jxc_ckxx k on k.ck_sn=d.ck_sn");
    const QString sql = QStringLiteral(
                            "select d.%1 as djh,d.%2 as rq,coalesce(k.ck_name,'') as ck_name,coalesce(d.%3,0) as yfje,"
                            "coalesce(d.%4,0) as sfje,coalesce(u.u_name,'') as u_name,? as zflx,1 as dsort from %5 d")
                            .arg(c(s.docNumber), c(s.docDate), c(s.docDue), c(s.docPaid), c(s.docHeader)) +
                        store + staff + QStringLiteral(" where d.%1=?").arg(c(s.partnerCode)) +
                        QStringLiteral(
                            " union all select d.gl_djh,d.%1,coalesce(k.ck_name,''),coalesce(d.th_yfje,0),"
                            "coalesce(d.th_sfje,0),coalesce(u.u_name,''),?,2 from %2 d")
                            .arg(sup ? QStringLiteral("th_thrq") : QStringLiteral("th_xsrq"), c(s.returnHeader)) +
                        store + staff + QStringLiteral(" where d.%1=?").arg(c(s.partnerCode)) +
                        QStringLiteral(
                            " union all select d.%1,d.%2,'',case when %3<0 then -%3 else 0 end,"
                            "case when %3>0 then %3 else 0 end,coalesce(u.u_name,''),coalesce(d.%4,''),3 from %5 d")
                            .arg(c(s.voucherNumber), c(s.voucherDate), adv, c(s.voucherMethod), c(s.voucherTable)) +
                        staff + QStringLiteral(" where d.%1=? order by dsort,rq,djh").arg(c(s.partnerCode));
    return openSelect(sql, {sup ? QStringLiteral("进货单") : QStringLiteral("销售单"), partnerSn,
                            QStringLiteral("退货单"), partnerSn, partnerSn});
}

}  // namespace jxc::acct
