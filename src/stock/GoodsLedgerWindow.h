#pragma once
// The goods movement ledger GoodsLedgerWindow: every stock-document line of one goods in a period, and
// the goods' stock in each warehouse below it.

#include "engine/stock/StockQueries.h"
#include "ui/QueryWindow.h"

namespace jxc {

class CodeCombo;

class GoodsLedgerWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit GoodsLedgerWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;

    // Opens TF_Kccx_Mx on the goods, above `opener`.
    static void openFor(const QString& goodsSn, const QString& goodsName, QWidget* opener);
    CodeCombo* comCk;
    QPushButton *btn_ChaKan, *btn_Filter;
    Grid* cxGrid1;  // the ledger
    Grid* cxGrid2;  // stock by warehouse

    // "CJ", "XS", ...; empty shows every row again.
    void filterByKind(const QString& prefix);
    void btn_ChaKanClick();

private:
    QString goodsSn_;  // the goods whose ledger shows
};

}  // namespace jxc
