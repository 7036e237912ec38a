#pragma once
// Base of the goods pickers of the document windows: the goods lists ("商品清单", "商品列表" with
// the class tree, and any page a picker adds), the search box, the warehouse and partner filters,
// the sort by frequency, and the chosen goods kept as the logged-in operator's scratch rows until
// 确定(F5) hands them to the opener in one transaction. A picker says which price column it shows,
// what a pick writes (usually through its line dialog) and what the confirm writes.
// The two goods pages are windowed (Grid::setWindowed): they read the page of goods shown and search
// where the goods are kept, so a picker opens as quickly over 200,000 goods as over a hundred.

#include "ui/Grid.h"
#include "ui/JxcDialog.h"

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace jxc {

class GoodsClassSide;
class GoodsClassTree;
struct PickerGoodsFilter;

class GoodsPicker : public JxcDialog {
    Q_OBJECT
public:
    explicit GoodsPicker(const QString& caption, QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    Grid* cxGridGoods = nullptr;   // 商品清单
    Grid* cxGridClass = nullptr;   // 商品列表, the goods of the class chosen beside it
    GoodsClassSide* classPanel = nullptr;
    GoodsClassTree* classTree = nullptr;  // 分类列表 of classPanel
    QListWidget* classHistory = nullptr;  // 操作历史 of classPanel
    Grid* cxGridChosen = nullptr;  // 所选商品 (the scratch rows)
    QLineEdit* tkey = nullptr;
    QCheckBox* chkCk = nullptr;
    QCheckBox* chkGhs = nullptr;
    QAction* actByFrequency = nullptr;
    QPushButton* btnSele = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate() override;
    // Reloads the list on the showing page (filters, class, sort order).
    void loadGoods();
    void loadChosen();
    Grid* currentList() const;
    // Selects the class with code `gcSn` on the class page and lists its goods.
    bool chooseClass(const QString& gcSn);
    // Makes the goods `goodsSn` shown and current: on the page of all goods (or of its class on the
    // class page), with the search emptied where it would hide it, and the warehouse and partner
    // filters off where they do. False when no page can list it.
    bool showGoods(const QString& goodsSn);

    void btnSeleClick();   // 加入所选商品(F8): the goods highlighted; none highlighted takes nothing
    void btnNewClick();    // 添加新商品
    void btnModiClick();   // 修改(F9)
    void btnDelClick();    // 删除(Del)
    void deleteAllChosen();
    // 确定(F5): writes the scratch rows to the opener and clears them, all or nothing.
    bool btnOKClick();

protected:
    // The price column of the goods lists, e.g. {"g_jj", "参考进价"}.
    void setPriceColumn(const QString& field, const QString& caption);
    // Columns of the chosen list; an "id" column is kept hidden at the end.
    void setChosenColumns(QList<GridColumn> columns);
    // Captions of the filters and the sort item, and the goods field the partner filter compares.
    void setFilterCaptions(const QString& warehouse, const QString& partner);
    void setFrequency(const QString& field, const QString& menuCaption);
    void setPartnerField(const QString& field) { partnerField_ = field; }
    // The question asked when the picker closes with chosen goods.
    void setCloseQuestion(const QString& text) { closeQuestion_ = text; }
    // A further list page (after the two goods pages) with its own loader; `byFrequency` is the
    // sort item's state. The search box filters it over `filterFields`. It is read as it is shown.
    void addListPage(Grid* grid, const QString& caption, std::function<void(bool byFrequency)> load);
    // The warehouse filter is on as the picker opens (the lists show the document's warehouse).
    void startWithWarehouseFilter(bool on) { warehouseAtStart_ = on; }

    // Warehouse of the opener for the warehouse filter, and its current partner.
    virtual QString warehouseSn() const = 0;
    virtual QString partnerSn() const = 0;
    // Narrows the filter of the two goods pages further (the purchase return: goods bought from
    // its supplier); nothing by default.
    virtual void refineGoodsFilter(PickerGoodsFilter& filter) const { Q_UNUSED(filter); }
    // A goods was chosen: usually opens the line dialog, which writes a scratch row.
    virtual void pickGoods(const QString& goodsSn) = 0;
    // Edits the current scratch row `id`.
    virtual void modifyChosen(qint64 id) = 0;
    // Creates a goods (quick goods creation), usually through openNewGoods(); the lists reload
    // afterwards.
    virtual void addNewGoods() {}
    // Opens the quick new-goods dialog: once a goods is saved the picker shows it and makes it
    // current (showGoods), then `pick` takes it on (the line dialog) with its opening stock.
    void openNewGoods(std::function<void(const QString& goodsSn, const QString& openingStock)> pick);
    // A picker that lists other goods than the base does (the return picker: goods sold, with
    // stock rows in the warehouse) gives the list of page 0 or of the class `classSn` (page 1) from
    // its engine query, keyed by g_sn; the base's filters then do not apply. None by default.
    virtual std::optional<WindowedRows> goodsListWindow(int page, const QString& classSn) const;
    // Copies the operator's scratch rows to the opener; runs inside the confirm's transaction.
    virtual void commitChosen() = 0;
    // The rows of the chosen list: the operator's scratch rows with their goods (pickedGoods()); a
    // picker that shows more of a row (its supplier) gives its own.
    virtual Rows chosenRows() const;
    // After a confirm was committed (refresh the opener).
    virtual void afterCommit() {}

    // Deletes the operator's scratch rows.
    void clearScratch();
    // The focus came back from a window not modal over the picker: the lists are read again, the
    // goods highlighted stays highlighted, and the chosen goods stay (only an opening starts the
    // choice anew).
    void activatedAgain() override;

    void reject() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void rebuildGoodsColumns();
    void loadClassPage();
    QString currentClassSn() const;
    // Reads the class tree again, keeping the class chosen.
    void reloadClasses();
    // The goods of page 0 or of the class on page 1 as the filters stand.
    WindowedRows goodsSource(int page, const QString& classSn) const;

    QString partnerField_ = QStringLiteral("ghs_sn");
    QString closeQuestion_ = QStringLiteral("当前单据还未保存，是否保存？");
    QString frequencyField_ = QStringLiteral("g_cgpl");
    GridColumn priceColumn_;
    struct ExtraPage {
        Grid* grid;
        std::function<void(bool)> load;
    };
    QList<ExtraPage> extraPages_;
    bool warehouseAtStart_ = false;
    WindowedRows shownSource_[2];  // of the two goods pages, as last listed
    QString newGoods_;             // made by the last 添加新商品
};

}  // namespace jxc
