/*
 * Fills the printed documents of a transfer sale from a header, its lines and the login's company
 * details. The sale document uses a stored template, while the transfer document is assembled from
 * the HTML below, with or without a sale section. Both go through the same header variables, then
 * receive their amounts and lines, and end in a preview or, for the sale document, optionally a
 * print. The functions work on what they are handed, so a caller can show a posted sale as well as
 * one still being entered.
 */
#include "sales/TransferSalePrints.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/sales/SaleQueries.h"
#include "ui/Report.h"

namespace jxc {

namespace {

// The transfer documents: one table of lines grouped by supplier, with the supplier's particulars.
const char* kTransferTemplate = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>商品调货单</title></head>
<body style="font-family:'Noto Serif CJK SC','Noto Sans CJK SC','SimSun',serif; font-size:10pt;">
<p align="center" style="font-size:18pt; font-weight:bold; text-decoration:underline;">商品调货单</p>
<table width="100%" cellspacing="0" cellpadding="3"><tr><td>单号：[number]</td><td>仓库名称：[ckName]</td>
<td>经办人：[uName]</td><td>开单日期：[jhDate]</td></tr></table>
<p style="font-weight:bold;">[part1]</p>
<table border="1" cellspacing="0" cellpadding="3" width="100%" style="border-collapse:collapse;">
<tr style="background-color:#e8e8e8; font-weight:bold;"><td>序号</td><td>供货单位</td><td>联系人</td><td>联系电话</td>
<td>商品编号</td><td>商品名称</td><td>单位</td><td>规格型号</td><td>颜色</td><td>调货单价</td><td>数量</td><td>调货总金额</td></tr>
<tr data-band="lines"><td>[#]</td><td>[ghs_name]</td><td>[ghs_lxr]</td><td>[ghs_tele]</td><td>[g_sn]</td><td>[g_name]</td>
<td>[dw_name]</td><td>[gg_name]</td><td>[color_name]</td><td align="right">[ls_dhdj:0.00]</td><td align="right">[ls_sl]</td>
<td align="right">[zje:0.00]</td></tr>
<tr><td colspan="10">合计</td><td align="right">[sum_ls_sl]</td><td align="right">[sum_zje:0.00]</td></tr></table>
[salePart]
<p>[yfCaption][yf]　　[sfCaption][sf]　　操作员：[aName]　　签字(章)：</p></body></html>)";

// This text replaces [salePart] in the template above. Its rows carry the band name "sale",
// separate from "lines", so that the same rows can be listed twice in one document with different
// columns and prices.
const char* kSalePart = R"(<p style="font-weight:bold;">商品销售清单</p>
<table border="1" cellspacing="0" cellpadding="3" width="100%" style="border-collapse:collapse;">
<tr><td>客户名称：[khName]</td><td>联系地址：[khAddress]</td><td>联系人：[khLxr]</td><td>联系电话：[khTele]</td></tr></table>
<table border="1" cellspacing="0" cellpadding="3" width="100%" style="border-collapse:collapse;">
<tr style="background-color:#e8e8e8; font-weight:bold;"><td>序号</td><td>商品编号</td><td>商品名称</td><td>单位</td>
<td>规格型号</td><td>颜色</td><td>销售单价</td><td>数量</td><td>合计金额</td><td>调货供货商</td></tr>
<tr data-band="sale"><td>[#]</td><td>[g_sn]</td><td>[g_name]</td><td>[dw_name]</td><td>[gg_name]</td><td>[color_name]</td>
<td align="right">[ls_dj:0.00]</td><td align="right">[ls_sl]</td><td align="right">[ls_zje:0.00]</td><td>[ghs_name]</td></tr>
</table><p>备注：[Note]</p>)";

// Shared by both documents, so it sets more than either needs: the built-in HTML has no place for
// the company details, and it shows the customer and the note only when the sale section is
// included.
void setHeaderVariables(Report& report, const PrintedSale& p) {
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    report.setVariable(QStringLiteral("khName"), p.customerName);
    // The customer's name comes from the header passed in, but contact, telephone and address are
    // looked up by code when the document is made.
    const Rows k = customerRow(p.customerSn);
    report.setVariable(QStringLiteral("khLxr"), k.text(0, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), k.text(0, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), k.text(0, QStringLiteral("kh_address")));
    report.setVariable(QStringLiteral("ckName"), p.warehouse);
    report.setVariable(QStringLiteral("jhDate"), p.date);
    report.setVariable(QStringLiteral("Note"), p.note);
    report.setVariable(QStringLiteral("uName"), p.staff);
    report.setVariable(QStringLiteral("aName"), p.operatorName);
}

}  // namespace

// Everything is read from the first row of the header query. ls_yfje is the amount due and ls_sfje
// the amount actually received.
PrintedSale postedTransferSale(const QString& n) {
    const Rows h = postedSaleHeader(n);
    PrintedSale p;
    p.customerSn = h.text(0, QStringLiteral("kh_sn"));
    p.customerName = h.text(0, QStringLiteral("kh_name"));
    p.warehouse = h.text(0, QStringLiteral("ck_name"));
    p.date = h.text(0, QStringLiteral("ls_xsrq"));
    p.note = h.text(0, QStringLiteral("ls_note"));
    p.staff = h.text(0, QStringLiteral("u_name"));
    p.operatorName = h.text(0, QStringLiteral("a_name"));
    p.receivable = h.number(0, QStringLiteral("ls_yfje"));
    p.received = h.number(0, QStringLiteral("ls_sfje"));
    return p;
}

bool showTransferSaleAsSale(const PrintedSale& p, const Rows& lines, bool print, int copies) {
    Report report;
    // Without its template there is nothing to fill, so the caller gets false before any lookup is
    // made.
    if (!report.load(QStringLiteral("spxs"))) return false;
    setHeaderVariables(report, p);
    report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(p.receivable)));
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(p.received, 2)));
    report.setLines(lines);
    // The number of copies matters for printing alone; a preview ignores it.
    return print ? report.print(copies) : report.preview();
}

bool previewTransferDocument(const PrintedSale& p, const QString& n, const Rows& lines, bool withSale) {
    Report report;
    QString html = QString::fromUtf8(kTransferTemplate);
    // The section has to be inserted before the HTML is handed to the report, because its
    // placeholders and its "sale" band must be part of the template when variables and lines are
    // set. Without a sale the marker is replaced by nothing.
    html.replace(QStringLiteral("[salePart]"), withSale ? QString::fromUtf8(kSalePart) : QString());
    report.setTemplateHtml(html, withSale ? QStringLiteral("调货销售单") : QStringLiteral("调货单"));
    setHeaderVariables(report, p);
    report.setVariable(QStringLiteral("number"), n);
    // The heading above the first table is needed only when a second table follows.
    report.setVariable(QStringLiteral("part1"), withSale ? QStringLiteral("商品调货清单") : QString());
    if (withSale) {
        report.setVariable(QStringLiteral("yfCaption"), QStringLiteral("销售应收金额："));
        report.setVariable(QStringLiteral("sfCaption"), QStringLiteral("销售实收金额："));
        report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(p.receivable)));
        report.setVariable(QStringLiteral("sf"), getDxMoney(moneyFixed(p.received, 2)));
        // The same rows go to the "sale" band here and to the default band below, once with sale
        // prices and once with transfer prices.
        report.setLines(lines, QStringLiteral("sale"));
    } else {
        // Without the sale section the footer shows the transfer total instead of the customer's
        // amounts. Lines for goods taken back count negatively: 120.00 and -20.00 give 100.00.
        double total = 0;
        for (int i = 0; i < lines.count(); ++i) total += lines.number(i, QStringLiteral("zje"));
        report.setVariable(QStringLiteral("yfCaption"), QStringLiteral("调货总金额(大写)："));
        report.setVariable(QStringLiteral("sfCaption"), QStringLiteral("调货总金额(小写)："));
        report.setVariable(QStringLiteral("yf"), getDxMoney(moneyText(total)));
        // In this case both footer places hold one amount, first in capital numerals and then in
        // figures, while with the sale section they hold two different amounts.
        report.setVariable(QStringLiteral("sf"), moneyText(total));
    }
    report.setLines(lines);
    return report.preview();
}

}  // namespace jxc
