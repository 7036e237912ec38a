#pragma once
// 销售单据查询: sales documents and sales ledger rows over a period and a customer / number text,
// as documents with their lines, totals per goods with their ledger rows, ledger rows with profit,
// or a daily chart of amount, quantity or profit (of everything or of one goods). From a document
// it shows or prints the sale and hands a line or the whole sale to the customer return window
// that opened it, or else to the return window opened for it.

#include "datalayer/Db.h"
#include "sales/SalesSearchDialog.h"
#include "ui/QueryWindow.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace jxc {

class Chart;
class Grid;

class SalesQueryWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit SalesQueryWindow(QWidget* parent = nullptr);

    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_ChaZhao = nullptr;
    QPushButton* btn_Zdth = nullptr;
    QLineEdit* tchkKey = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rTjt = nullptr;
    QStackedWidget* views = nullptr;
    Grid* cxGrid2 = nullptr;  // 单据表: documents (the base's grid)
    QLabel* ghsname = nullptr;
    Grid* cxGrid3 = nullptr;  // lines of the selected document
    Grid* cxGrid4 = nullptr;  // 汇总表: per goods
    QLabel* gname = nullptr;
    Grid* cxGrid1 = nullptr;  // sales ledger rows of the selected goods
    Grid* cxGrid5 = nullptr;  // 明细表: ledger rows with profit
    // 日销售统计图
    QComboBox* comNr = nullptr;
    QRadioButton* rZxt = nullptr;
    QRadioButton* rQxt = nullptr;
    QLineEdit* tTjtKey = nullptr;
    QPushButton* btnGoods = nullptr;
    Chart* DBChart_Tjh = nullptr;
    QFrame* RzPanel_Goods = nullptr;
    Grid* cxGrid6 = nullptr;
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;

    // What takes a whole sale or one sale line (jxc_lsxssp id) into the return being entered.
    struct ReturnTaker {
        std::function<bool(const QString& saleNumber)> wholeSale;
        std::function<bool(qint64 saleLineId)> saleLine;
    };
    // Shows the window searching for the customer's documents (a document window's 销售信息查询).
    // `forReturn`, from the return window that opens it: while shown, a sale or line handed over
    // goes to it and this window closes back to it.
    static bool showFor(const QString& customerName, ReturnTaker forReturn = {});
    // Whether the window is showing now.
    static bool isOpen();
    void FormActivate() override;
    void runQuery() override;
    void runSearch(const DocFilter& filter);  // also the advanced search
    DocFilter plainFilter() const;
    void setLsxsspList();
    void setGoodsList();
    void setChartValue();
    // Shows the chart's goods picker searched for 统计商品's text (code, name or short code).
    void showGoodsPicker();
    void chartGoods();  // 确定 of the goods picker: the chart of one goods
    int chartRowCount() const { return chartRows_.count(); }

    // Document view (查看单据) and its direct print (打印单据内容).
    bool viewDocument();
    bool printDocument();
    // 退货: the selected line of the document to the return window.
    bool returnLine();
    // 整单退货: the selected document as a whole to the return window.
    bool returnWholeSale();
    void openAdvancedSearch();  // 详细查找

    void exportList() override;
    void printList() override;
    void printDocumentList();  // 打印单据清单

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showView(int index);
    // Number and customer of the source row of the view; false on the chart or an empty list.
    bool sourceRow(QString* number, QString* customerSn) const;
    Rows chartRows_;
    bool printDirect_ = false;
    bool activating_ = false;
    bool goodsListed_ = false;  // cxGrid6 lists the goods of this showing
    QString presetKey_;
    ReturnTaker forReturn_;
};

// The sales document query, created on first use.
SalesQueryWindow* salesQueryWindow();

}  // namespace jxc
