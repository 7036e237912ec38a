#pragma once
// Staff purchase statistics (业务员采购统计) and staff sales statistics (业务员销售统计): the staff
// members' documents with the lines of the chosen one, their goods lines and goods, and per staff
// member the sales, money collected and commission. The two windows are one staff statistics
// window with their side as its parameter: captions, list entries, fields and reprinted kinds.

#include "statistics/StatisticsFilterDialog.h"
#include "statistics/StatisticsWindow.h"
#include "ui/WindowRegistry.h"

class QLabel;
class QStackedWidget;

namespace jxc {

// What the staff purchase and staff sales windows share: the staff list beside the period (preset
// from the staff desk), the filter button, 查看单据, and the first tab of documents over the lines
// of the chosen one.
class StaffStatisticsWindow : public StatisticsWindow {
    Q_OBJECT
public:
    struct Side {
        const char* registryName;   // TF_Ywycgtj / TF_Ywyxstj
        const char* title;          // 业务员采购统计 / 业务员销售统计
        const char* periodCaption;  // 采购时间： / 查询日期：
        const char* findCaption;    // 查找 / 查询
        const char* filterDialog;   // TF_Ywycgtj_Cx / TF_Ywyxstj_Cx
        const char* allStaff;       // 所有业务员 / 所有员工
        const char* staffField;     // the document list's staff and partner names
        const char* partnerField;
        QStringList documentKinds;  // the number prefixes 查看单据 reprints from the document list
        QStringList lineKinds;      // ... and from the goods lines
    };

    QPushButton* btn_Search1 = nullptr;  // 查找 / 查询: the filter dialog
    QPushButton* btn_ChaKan = nullptr;
    CodeCombo* comUser = nullptr;
    Grid* cxGrid1 = nullptr;  // the documents
    QLabel* document = nullptr;
    Grid* cxGrid11 = nullptr;  // the lines of the chosen document

    void showLines();
    virtual void showDocument() = 0;

protected:
    StaffStatisticsWindow(const Side& side, QWidget* parent);
    // Opens the side's registered window on the staff member.
    template <class W>
    static bool openOn(const QString& staffName) {
        WindowRegistry::open<W>(QLatin1String(W::side().registryName), [&](W& w) { w.preset(staffName); });
        return true;
    }
    // The first tab: the document list over the lines of the chosen one.
    void addDocumentsPage(const QList<GridColumn>& columns, const QString& title, const QString& printTitle);
    // The filter dialog was confirmed; whether the tab offers it.
    virtual void filtered(const FilterAnswer& answer) = 0;
    virtual bool filterable(int /*page*/) const { return true; }
    void resetFilters() override;
    // Reprints the number when it is of a kind the list may reprint.
    void reprint(const QString& djh, bool documentList) const;

    // The staff member the next opening shows.
    void preset(const QString& staffName) { preset_ = staffName; }

    const Side& side_;
    QString preset_;
    FilterAnswer filter_;
};

class StaffPurchaseWindow : public StaffStatisticsWindow {
    Q_OBJECT
public:
    enum Page { Documents, GoodsLines, GoodsSummary };
    explicit StaffPurchaseWindow(QWidget* parent = nullptr);
    static const Side& side();
    // Opened from the staff desk: the list starts on that staff member.
    static bool openFor(const QString& staffName) { return openOn<StaffPurchaseWindow>(staffName); }

    Grid* cxGrid2 = nullptr;  // 商品明细表
    Grid* cxGrid3 = nullptr;  // 商品汇总表

    void showDocument() override;

protected:
    // The dialog's staff member, kind and warehouse hold until it is confirmed again (also over
    // closing the window); its supplier until the tab changes.
    void filtered(const FilterAnswer& answer) override;
    void runPage(int index) override;
};

class StaffSalesWindow : public StaffStatisticsWindow {
    Q_OBJECT
public:
    enum Page { Documents, Goods, Lines, Performance };
    explicit StaffSalesWindow(QWidget* parent = nullptr);
    static const Side& side();
    static bool openFor(const QString& staffName) { return openOn<StaffSalesWindow>(staffName); }

    Grid* cxGrid2 = nullptr;  // 销售商品汇总
    QLabel* goodsName = nullptr;
    Grid* cxGrid21 = nullptr;
    Grid* cxGrid3 = nullptr;       // 销售商品明细
    PeriodBar* period2 = nullptr;  // the performance's own period (tdate3, tdate4)
    CodeCombo* comUser1 = nullptr;
    Grid* cxGrid4 = nullptr;  // 业务员业绩统计
    QLabel* staffName = nullptr;
    Grid* cxGrid5 = nullptr;      // the chosen staff member's customers
    QRadioButton* rBg = nullptr;  // 表格显示
    QRadioButton* rTb = nullptr;  // 图形显示
    QStackedWidget* performanceViews = nullptr;
    ChartPage* chart = nullptr;

    void showDocument() override;
    void showGoodsHistory();
    void showCustomers();

protected:
    // The dialog's warehouse and kind hold until it is confirmed again; its customer until the
    // window is shown again.
    void filtered(const FilterAnswer& answer) override;
    bool filterable(int page) const override { return page == Documents || page == Lines; }
    void resetFilters() override;
    void runPage(int index) override;
    // The prints are titled with the staff choice; the documents print by staff member.
    void printVariables(int index, Report& report, ReportLines& lines) const override;

private:
    int lastPage_ = -1;
};

}  // namespace jxc
