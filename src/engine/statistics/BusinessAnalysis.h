#pragma once
// Business analysis (营业分析): one page of figures for a period and warehouse (documents, stock,
// payments and the sales result), and the day and month statistics rows the postings keep.

#include "engine/statistics/StatisticsCommon.h"

#include <QMap>

namespace jxc::stats {

struct BusinessFigures {
    // 采购情况 / 销售情况: document counts, line quantities and amounts of the period.
    int cgds = 0, cgthds = 0, xsds = 0, xsthds = 0;
    double cgsl = 0, cgje = 0, cgthsl = 0, cgthje = 0;
    double xssl = 0, xsje = 0, xsthsl = 0, xsthje = 0;
    // 库存调拨情况 (by source warehouse) and 报损报溢情况.
    int djzs = 0, bsds = 0, byds = 0;
    double dczl = 0, bssl = 0, bsje = 0, bysl = 0, byje = 0;
    // 库存状况: the stock now, whatever the period.
    double kczl = 0, kczj = 0;
    // 付款收款情况: vouchers of the period in every warehouse; documents of the warehouse.
    int ghsds = 0, khds = 0;
    double yfghs = 0, sfghs = 0, yskh = 0, sskh = 0;
    // 财务分析: the ledger's sales and returns.
    double xscb = 0, xslr = 0, xsmll = 0;

    // The label texts by label name (cgds ... xsmll), as the page and its print show them:
    // counts and quantities whole, document amounts "…元", the payment amounts "0.00元", the
    // margin "…%". An empty period gives "0", "0元", "0.00", "0.00元" and "0%".
    QMap<QString, QString> texts() const;
};

// `warehouseSn` empty: every warehouse.
BusinessFigures businessFigures(const Period& period, const QString& warehouseSn);

// The day rows of the period, newest first: id, yy_rq, yy_cgsl, yy_cgje, yy_xssl, yy_xsje, yy_xscb,
// yy_xslr, lrl (margin in percent), a_name.
Query dailyAnalysisQuery(const Period& period);
Rows dailyAnalysis(const Period& period);

// The month rows from `firstMonth` to `lastMonth` (yyyy-MM) summed over the warehouses, latest
// first: js_rq, sl, zje, cgsl, cgje, xssl, xsje, xscb, xslr, lrl.
Query monthlyAnalysisQuery(const QString& firstMonth, const QString& lastMonth);
Rows monthlyAnalysis(const QString& firstMonth, const QString& lastMonth);

// "yyyy-MM" of a year and month.
QString monthText(int year, int month);
// A number as the page shows sums: at most 4 decimals, no trailing zeros ("0", "1234.5").
QString generalNumber(double v);

}  // namespace jxc::stats
