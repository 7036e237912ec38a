/*
 * Describes the document types as data: one table row per type gives its number prefix, its tables
 * and its column names, so that other code can work on documents without a branch for each. A few
 * entry variants are derived from these rows or written out beside them, and have draft names of
 * their own. Lookups by prefix, number or header table search the main table only, while the
 * lookup by draft name tries the variants first. The results refer to objects with static
 * lifetime, so callers may keep the pointers and references.
 */
#include "datalayer/DocKinds.h"

namespace jxc {

namespace {

using P = PartnerSide;

// Designated initialisers keep each row readable; unnamed fields keep their defaults.
const DocKind kKinds[] = {
    {.prefix = "CJ", .name = "采购进货单", .header = "jxc_jhd", .number = "j_sn", .date = "j_jhrq",
     .partnerSide = P::Supplier, .partner = "ghs_sn", .warehouse = "ck_sn", .note = "j_note", .due = "j_yfje",
     .paid = "j_sfje", .secondNumber = "j_sn2", .lines = "jxc_jhsp", .lineNumber = "j_sn", .lineQty = "jh_sl",
     .lineAmount = "jh_zje", .linePrice = "jh_dj", .templateName = "cgjh", .ledgerFlag = "cj", .closedAtYearEnd = true, .queryOrder = 1},
    {.prefix = "CT", .name = "采购退货单", .header = "jxc_thd", .number = "gl_djh", .date = "th_thrq",
     .partnerSide = P::Supplier, .partner = "ghs_sn", .warehouse = "ck_sn", .note = "th_note", .due = "th_yfje",
     .paid = "th_sfje", .lines = "jxc_thsp", .lineNumber = "gl_djh", .lineQty = "th_sl", .lineAmount = "th_zje",
     .linePrice = "th_dj", .templateName = "cgth", .amountSign = -1, .ledgerFlag = "ct", .closedAtYearEnd = true, .queryOrder = 2},
    {.prefix = "GF", .name = "供货商付款单", .header = "jxc_ghsfk", .number = "gf_sn", .date = "gf_fkrq",
     .partnerSide = P::Supplier, .partner = "ghs_sn", .note = "gf_note", .due = "gf_fkje", .paid = "gf_je",
     .templateName = "ghsfukuan", .voucher = true, .payMethod = "gf_fkfs", .queryOrder = 3},
    {.prefix = "XS", .name = "商品销售单", .header = "jxc_lsxsd", .number = "gl_djh", .date = "ls_xsrq",
     .partnerSide = P::Customer, .partner = "kh_sn", .warehouse = "ck_sn", .note = "ls_note", .due = "ls_yfje",
     .paid = "ls_sfje", .secondNumber = "gl_djh2", .lines = "jxc_lsxssp", .lineNumber = "gl_djh", .lineQty = "ls_sl",
     .lineAmount = "ls_zje", .linePrice = "ls_dj", .lineRate = "ls_dzl", .lineNetAmount = "ls_zhje", .templateName = "spxs", .ledgerFlag = "xs", .closedAtYearEnd = true, .queryOrder = 4},
    {.prefix = "XT", .name = "顾客退货单", .header = "jxc_xsthd", .number = "gl_djh", .date = "th_xsrq",
     .partnerSide = P::Customer, .partner = "kh_sn", .warehouse = "ck_sn", .note = "th_note", .due = "th_yfje",
     .paid = "th_sfje", .lines = "jxc_xsthsp", .lineNumber = "gl_djh", .lineQty = "th_sl", .lineAmount = "th_zje",
     .linePrice = "th_dj", .lineRate = "th_dzl", .lineNetAmount = "th_zhje", .templateName = "xsth", .amountSign = -1, .ledgerFlag = "xt", .closedAtYearEnd = true, .queryOrder = 5},
    {.prefix = "KF", .name = "客户收款单", .header = "jxc_khfk", .number = "kf_sn", .date = "kf_fkrq",
     .partnerSide = P::Customer, .partner = "kh_sn", .note = "kf_note", .due = "kf_fkje", .paid = "kf_je",
     .templateName = "khsk", .voucher = true, .payMethod = "kf_fkfs", .queryOrder = 6},
    {.prefix = "DB", .name = "库存调拨单", .header = "jxc_kcdbd", .number = "gl_djh", .date = "db_dbrq",
     .warehouse = "ck_out", .note = "db_note", .lines = "jxc_dbsp", .lineNumber = "gl_djh", .lineQty = "db_sl",
     .templateName = "kcdbd", .closedAtYearEnd = true, .queryOrder = 7},
    {.prefix = "BS", .name = "商品报损单", .header = "jxc_bsd", .number = "gl_djh", .date = "bs_bsrq",
     .warehouse = "ck_sn", .note = "bs_note", .lines = "jxc_bssp", .lineNumber = "gl_djh", .lineQty = "bs_sl",
     .lineAmount = "bs_zje", .linePrice = "bs_dj", .templateName = "bsby", .closedAtYearEnd = true, .queryOrder = 8},
    {.prefix = "BY", .name = "商品报溢单", .header = "jxc_byd", .number = "gl_djh", .date = "by_byrq",
     .warehouse = "ck_sn", .note = "by_note", .lines = "jxc_bysp", .lineNumber = "gl_djh", .lineQty = "by_sl",
     .lineAmount = "by_zje", .linePrice = "by_dj", .templateName = "bsby", .closedAtYearEnd = true, .queryOrder = 9},
    {.prefix = "CF", .name = "商品拆分单", .header = "jxc_cfd", .number = "gl_djh", .date = "cf_cfrq",
     .warehouse = "ck_sn", .note = "cf_note", .lines = "jxc_cfsp", .lineNumber = "gl_djh", .lineQty = "cf_sl",
     .lineAmount = "cf_zje", .linePrice = "cf_dj", .templateName = "cfd"},
    {.prefix = "KB", .name = "商品捆绑单", .header = "jxc_kbd", .number = "gl_djh", .date = "kb_kbrq",
     .warehouse = "ck_sn", .note = "kb_note", .lines = "jxc_kbsp", .lineNumber = "gl_djh", .lineQty = "kb_sl",
     .lineAmount = "kb_zje", .linePrice = "kb_dj", .templateName = "kbd"},
    // Lending and taking back share one table: the lines are the document.
    {.prefix = "JH", .name = "客户借货单", .header = "jxc_jhgl", .number = "gl_djh", .date = "jh_rq",
     .partnerSide = P::Customer, .partner = "kh_sn", .warehouse = "ck_sn", .note = "jh_note", .templateName = "khjh"},
    {.prefix = "HH", .name = "客户还货单", .header = "jxc_jhgl", .number = "gl_djh", .date = "jh_rq",
     .partnerSide = P::Customer, .partner = "kh_sn", .warehouse = "ck_sn", .note = "jh_note"},
    {.prefix = "WX", .name = "售后维修单", .header = "jxc_wxd", .number = "gl_djh", .date = "wx_xsrq",
     .partnerSide = P::Customer, .partner = "kh_sn", .warehouse = "ck_sn", .note = "wx_note", .due = "wx_hjfy",
     .lines = "jxc_wxsp", .lineNumber = "gl_djh", .lineQty = "wx_sl", .lineAmount = "wx_zje",
     .linePrice = "wx_dj", .lineRate = "wx_dzl", .lineNetAmount = "wx_zhje", .templateName = "wxd"},
    {.prefix = "DH", .name = "积分兑换单", .header = "jxc_dhd", .number = "gl_djh", .date = "dh_dhrq",
     .warehouse = "ck_sn", .note = "dh_note"},
    {.prefix = "RK", .name = "收银入款单", .header = "jxc_crk", .number = "gl_djh", .date = "crk_rq", .note = "crk_note"},
    {.prefix = "CK", .name = "收银出款单", .header = "jxc_crk", .number = "gl_djh", .date = "crk_rq", .note = "crk_note"},
    {.prefix = "MB", .name = "装机配置模板", .header = "jxc_pzmb", .number = "gl_djh", .date = "mb_rq", .note = "mb_note"},
};

// The XS row must stay in the table: without it the loop falls through to Q_UNREACHABLE, which is
// undefined behaviour.
const DocKind& sale() {
    for (const DocKind& k : kKinds)
        if (QLatin1String(k.prefix) == QLatin1String("XS")) return k;
    Q_UNREACHABLE();
}

// Works on a copy, so the table row keeps its own values. A variant of the sale thus has
// queryOrder 0 where the XS row has 4, and is not closed at year end, while its prefix, header
// table and columns remain those of the sale.
DocKind withDraftName(DocKind k, const char* draftName) {
    k.draftName = draftName;
    k.queryOrder = 0;
    k.closedAtYearEnd = false;
    return k;
}

// Starts from the sale and replaces what concerns the lines. The prefix stays XS, so
// pendingNumberSources gives the sheet the same sources as a sale although its draft name is PZ.
DocKind deskSheet() {
    DocKind k = withDraftName(sale(), "PZ");
    k.name = "装机配置单";
    // The sheet's working rows; a slot counts as a line once a part is chosen for it.
    k.lines = "jxc_pzzctmp";
    k.lineNumber = "gl_djh";
    k.lineQty = "pz_sl";
    k.lineAmount = "pz_zje";
    k.linePrice = "pz_dj";
    // Overwritten together with lineNetAmount because the copy still carries ls_dzl and ls_zhje,
    // which are columns named for the sale's line table.
    k.lineRate = "";
    k.lineNetAmount = "";
    k.templateName = "pzmb";
    // In SQL a comparison with null yields null, not true or false; coalesce turns a null g_sn
    // into an ordinary value first, so the condition has a definite answer for each row.
    k.lineFilter = "coalesce(g_sn,'')<>''";
    return k;
}

// The lines of a lending are the document's own rows, flagged as lent.
constexpr DocKind kLending = {
    .prefix = "JH", .name = "客户借货单", .header = "jxc_jhgl", .number = "gl_djh", .date = "jh_rq",
    .partnerSide = P::Customer, .partner = "kh_sn", .warehouse = "ck_sn", .note = "jh_note", .lines = "jxc_jhgl",
    .lineNumber = "gl_djh", .lineQty = "jh_sl", .templateName = "khjh", .draftName = "JH",
    .lineFlagColumn = "jh_flag", .lineFlagValue = "j"};

// The three derived kinds are built together on the first call, whichever is asked for, and live
// until the program ends. The language makes this initialisation happen once even when threads
// arrive together. Lending needs no building, being a constant.
const DocKind& entryKindAt(EntryKind which) {
    static const DocKind transferSale = withDraftName(sale(), "THXS");
    static const DocKind tillSale = withDraftName(sale(), "POS");
    static const DocKind sheet = deskSheet();
    switch (which) {
        case EntryKind::TransferSale: return transferSale;
        case EntryKind::TillSale: return tillSale;
        case EntryKind::DeskSheet: return sheet;
        case EntryKind::Lending: break;
    }
    // Lending leaves the switch by its break and is answered here, so a value that no case names
    // would get the lending kind too.
    return kLending;
}

// The variants that draftKindNamed searches. A new EntryKind has to be added here as well as to
// the switch in entryKindAt, or its draft name will not be found.
constexpr EntryKind kEntryKinds[] = {EntryKind::TransferSale, EntryKind::TillSale, EntryKind::DeskSheet,
                                     EntryKind::Lending};

// Pending receipts are numbered in the receipts' series.
const NumberSource kPendingCj[] = {{"jxc_shdj", "gl_djh"}};
// Pending sales, till sales, held sale lines and the desk's sheets share the sales series.
const NumberSource kPendingXs[] = {
    {"jxc_shdj", "gl_djh"}, {"jxc_posxsd", "gl_djh"}, {"jxc_lsxssptemp", "gl_djh"}, {"jxc_pzzc", "gl_djh"}};

}  // namespace

// A view of the table in its written order, not sorted by queryOrder; the entry variants are not
// in it.
std::span<const DocKind> docKinds() { return kKinds; }

// Compares the whole prefix without regard to case: "xs" finds the sale, "XS01" finds nothing.
// Returns null when no row matches, so the result needs a check.
const DocKind* docKindByPrefix(const QString& prefix) {
    for (const DocKind& k : kKinds)
        if (prefix.compare(QLatin1String(k.prefix), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// " xs0001" is trimmed, cut to "xs" and finds the XS row. The number alone cannot tell a variant:
// a till sale's number also leads to the plain sale, and a JH number to the table's row, which
// names no line table, rather than to the lending variant.
const DocKind* docKindOfNumber(const QString& djh) { return docKindByPrefix(djh.trimmed().left(2)); }

// The first match wins where two kinds share a header table: jxc_jhgl gives JH and not HH, jxc_crk
// gives RK and not CK. Code that must tell these apart has to go by the prefix.
const DocKind* docKindByHeader(const QString& table) {
    for (const DocKind& k : kKinds)
        if (table.compare(QLatin1String(k.header), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const DocKind& entryKind(EntryKind which) { return entryKindAt(which); }

// The first character is read without a null check, so draftName must point to a string, if only
// an empty one. The desk sheet gives "PZ"; a kind with an empty draftName gives its prefix.
QString draftKindName(const DocKind& kind) {
    return QLatin1String(*kind.draftName ? kind.draftName : kind.prefix);
}

// The reverse of draftKindName. Unlike the prefix lookup it respects case, so "pos" finds nothing.
const DocKind* draftKindNamed(const QString& name) {
    // The variants must come first because "JH" is both the lending variant's draft name and a
    // prefix in the table. Searched the other way round, it would give the row without line
    // columns. "XS" matches no variant and goes on to the plain sale.
    for (EntryKind e : kEntryKinds)
        if (name == QLatin1String(entryKind(e).draftName)) return &entryKind(e);
    for (const DocKind& k : kKinds)
        if (name == QLatin1String(k.prefix)) return &k;
    return nullptr;
}

// Chosen by prefix and not by draft name, so every variant made from the sale gets the list of the
// sale. Kinds other than CJ and XS get an empty span, which a caller can loop over without a
// special case.
std::span<const NumberSource> pendingNumberSources(const DocKind& kind) {
    const QLatin1String p(kind.prefix);
    if (p == QLatin1String("CJ")) return kPendingCj;
    if (p == QLatin1String("XS")) return kPendingXs;
    return {};
}

// A side that is neither supplier nor customer gives an empty string and not null, here and in the
// two functions below. Check for it before putting the result into a statement.
const char* partnerTable(PartnerSide side) {
    return side == P::Supplier ? "jxc_ghsxx" : side == P::Customer ? "jxc_khxx" : "";
}
// The same names stand as the partner column in the kinds of that side, so a document and its
// partner join on columns of one name.
const char* partnerCodeColumn(PartnerSide side) {
    return side == P::Supplier ? "ghs_sn" : side == P::Customer ? "kh_sn" : "";
}
const char* partnerNameColumn(PartnerSide side) {
    return side == P::Supplier ? "ghs_name" : side == P::Customer ? "kh_name" : "";
}

}  // namespace jxc
