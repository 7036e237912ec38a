/*
 * Lets the user pick goods from several lists into a list of chosen goods and commit them
 * together. The picks are read from scratch lines under the operator's name, not kept in the grid,
 * so loadChosen() follows each step that may change them. loadGoods() fills the goods list of the
 * page showing; page changes, filter boxes and class choices all lead to it. FormActivate()
 * prepares an opening: it empties the scratch lines and the search and makes the first read.
 * btnOKClick() hands the lines to commitChosen() and closes the dialog only when that succeeds.
 */
#include "ui/GoodsPicker.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/PickerGoods.h"
#include "engine/documents/ScratchLines.h"
#include "engine/masterdata/GoodsService.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/GoodsClassSide.h"
#include "ui/GoodsClassTree.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace jxc {

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

const QStringList goodsFilterFields{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")};


}  // namespace

GoodsPicker::GoodsPicker(const QString& caption, QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(caption);
    resize(960, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询："), this));
    tkey = new QLineEdit(this);
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    KeyFilter::install(tkey);
    top->addWidget(tkey, 1);
    chkCk = new QCheckBox(QStringLiteral("只显示所选仓库的商品信息"), this);
    chkGhs = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
    top->addWidget(chkCk);
    top->addWidget(chkGhs);
    layout->addLayout(top);

    cxPage = new QTabWidget(this);
    cxGridGoods = new Grid(cxPage);
    cxGridGoods->setFilterFields(goodsFilterFields);
    cxPage->addTab(cxGridGoods, QStringLiteral("商品清单"));
    auto* split = new QSplitter(cxPage);
    // A class is chosen as it becomes current in the tree, or by a click in 操作历史.
    classPanel = new GoodsClassSide({.historyFollow = GoodsClassSide::Follow::Click}, split);
    classTree = classPanel->tree;
    classHistory = classPanel->historyList;
    cxGridClass = new Grid(split);
    cxGridClass->setFilterFields(goodsFilterFields);
    split->addWidget(classPanel);
    split->addWidget(cxGridClass);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700});
    // The tabs are relied on by number: 0 is the full list, 1 the list by class, and addListPage()
    // appends from 2 on.
    cxPage->addTab(split, QStringLiteral("商品列表"));
    layout->addWidget(cxPage, 3);

    auto* mid = new QHBoxLayout;
    mid->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    mid->addStretch();
    btnSele = plainButton(QStringLiteral("加入所选商品(F8)"), this);
    btnNew = plainButton(QStringLiteral("添加新商品"), this);
    btnModi = plainButton(QStringLiteral("修改(F9)"), this);
    btnDel = plainButton(QStringLiteral("删除(Del)"), this);
    for (QPushButton* b : {btnSele, btnNew, btnModi, btnDel}) mid->addWidget(b);
    layout->addLayout(mid);
    cxGridChosen = new Grid(this);
    layout->addWidget(cxGridChosen, 2);
    btnOK = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    layout->addLayout(buttonRow({btnOK, btnCancel}));

    priceColumn_ = column("g_jj", "参考进价", GridColumn::Money);
    rebuildGoodsColumns();
    setChosenColumns({column("g_name", "商品名称", GridColumn::Text, 220), column("dw_name", "单位"),
                      column("ts_dj", "进价", GridColumn::Money), column("ts_sl", "数量", GridColumn::Quantity),
                      column("g_xlh", "序列号", GridColumn::Text, 200)});

    actByFrequency = new QAction(QStringLiteral("按进货频率排序(&X)"), this);
    actByFrequency->setCheckable(true);
    actByFrequency->setChecked(true);
    // Both goods lists share the one frequency action, while each menu gets filter actions of its
    // own that mirror the two check boxes.
    auto addGoodsMenu = [this](Grid* g) {
        QMenu* m = g->contextMenu();
        m->addAction(QStringLiteral("选中此商品(&V)"), this, [this] { btnSeleClick(); });
        m->addAction(QStringLiteral("添加新商品(&W)"), this, [this] { btnNewClick(); });
        m->addAction(actByFrequency);
        QAction* ck = m->addAction(QStringLiteral("只显示所选仓库的商品信息(&Y)"));
        QAction* partner = m->addAction(QStringLiteral("只显示当前供货商的商品信息(&Z)"));
        ck->setCheckable(true);
        partner->setCheckable(true);
        // The boxes hold the state, and setFilterCaptions() can change their texts, so ticks and
        // texts are copied over each time the menu opens.
        connect(m, &QMenu::aboutToShow, this, [this, ck, partner] {
            ck->setChecked(chkCk->isChecked());
            ck->setText(chkCk->text() + QStringLiteral("(&Y)"));
            partner->setChecked(chkGhs->isChecked());
            partner->setText(chkGhs->text() + QStringLiteral("(&Z)"));
        });
        // triggered comes from the user's choice and not from setChecked(), so the copying above
        // does not run back into the boxes. The box then emits toggled, which reloads the list.
        connect(ck, &QAction::triggered, chkCk, &QCheckBox::setChecked);
        connect(partner, &QAction::triggered, chkGhs, &QCheckBox::setChecked);
        connect(g, &Grid::rowDoubleClicked, this, [this](int) { btnSeleClick(); });
    };
    addGoodsMenu(cxGridGoods);
    addGoodsMenu(cxGridClass);
    QMenu* cm = cxGridChosen->contextMenu();
    cm->addAction(QStringLiteral("修改(&X)"), this, [this] { btnModiClick(); });
    cm->addAction(QStringLiteral("删除(&Y)"), this, [this] { btnDelClick(); });
    cm->addAction(QStringLiteral("删除全部(&Z)"), this, [this] { deleteAllChosen(); });

    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (Grid* g = currentList()) g->setQuickFilter(t.trimmed());
    });
    // Connected after the tabs are added, since the first addTab() changes the current page and
    // would start a read during construction.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { loadGoods(); });
    connect(chkCk, &QCheckBox::toggled, this, [this] { loadGoods(); });
    connect(chkGhs, &QCheckBox::toggled, this, [this] { loadGoods(); });
    connect(actByFrequency, &QAction::toggled, this, [this] { loadGoods(); });
    connect(classPanel, &GoodsClassSide::treeChosen, this, [this] { loadClassPage(); });
    // A click in 操作历史 goes by way of chooseClass(), which makes the class current in the tree, so
    // the tree alone tells which class page 1 shows.
    connect(classPanel, &GoodsClassSide::historyChosen, this, [this](const QString& sn) { chooseClass(sn); });
    connect(cxGridChosen, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(btnSele, &QPushButton::clicked, this, &GoodsPicker::btnSeleClick);
    connect(btnNew, &QPushButton::clicked, this, &GoodsPicker::btnNewClick);
    connect(btnModi, &QPushButton::clicked, this, &GoodsPicker::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &GoodsPicker::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void GoodsPicker::setPriceColumn(const QString& field, const QString& caption) {
    priceColumn_ = GridColumn(field, caption, GridColumn::Money, QStringLiteral(",0.00;-,0.00"));
    rebuildGoodsColumns();
}

void GoodsPicker::rebuildGoodsColumns() {
    // Only whether footer is null counts, not its text: the full list counts its rows under 商品编号,
    // the list by class does not.
    auto columns = [this](const char* footer) {
        GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
        code.footerCount = footer != nullptr;
        return QList<GridColumn>{code,
                                 column("g_name", "商品名称", GridColumn::Text, 200),
                                 column("dw_name", "单位"),
                                 column("gg_name", "规格"),
                                 column("color_name", "颜色"),
                                 priceColumn_,
                                 column("kc_sl", "库存数", GridColumn::Quantity)};
    };
    cxGridGoods->setColumns(columns("count"));
    QList<GridColumn> byClass = columns(nullptr);
    byClass[0].footerSum = false;
    cxGridClass->setColumns(byClass);
}

void GoodsPicker::setChosenColumns(QList<GridColumn> columns) {
    for (GridColumn& c : columns)
        if (c.field == QLatin1String("ts_sl")) c.footerSum = true;
    // The count of chosen goods under the first column, so that the quantity's sum is not alone.
    if (std::none_of(columns.begin(), columns.end(), [](const GridColumn& c) { return c.footerCount; }))
        for (GridColumn& c : columns)
            if (c.visible && !c.footerSum) {
                // With the constructor's columns, 商品名称 takes the count and ts_sl the sum.
                c.footerCount = true;
                break;
            }
    // btnModiClick() and btnDelClick() read the scratch line's id from this column, so it is
    // added, hidden, to whatever columns were asked for.
    GridColumn id = column("id", "id");
    id.visible = false;
    columns << id;
    cxGridChosen->setColumns(columns);
}

void GoodsPicker::setFilterCaptions(const QString& warehouse, const QString& partner) {
    chkCk->setText(warehouse);
    chkGhs->setText(partner);
}

void GoodsPicker::setFrequency(const QString& field, const QString& menuCaption) {
    frequencyField_ = field;
    actByFrequency->setText(menuCaption);
}

void GoodsPicker::addListPage(Grid* grid, const QString& caption, std::function<void(bool)> load) {
    grid->setParent(cxPage);
    // The grid's place in this list is its tab number less 2, which holds as long as further pages
    // are added only through this method.
    extraPages_.append({grid, std::move(load)});
    connect(grid, &Grid::rowDoubleClicked, this, [this](int) { btnSeleClick(); });
    cxPage->addTab(grid, caption);
}

void GoodsPicker::FormActivate() {
    // Page and boxes are reset with their signals held back, as each change would otherwise start
    // a loadGoods() of its own; the call further down reads once with everything in place.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    for (QCheckBox* c : {chkCk, chkGhs}) {
        const QSignalBlocker block(c);
        c->setChecked(c == chkCk && warehouseAtStart_);
    }
    // Each opening starts with an empty search, and no list keeps the last one's: the lists it
    // shows are read with the empty box, a further page as it is shown.
    {
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    for (const ExtraPage& p : extraPages_) p.grid->clear();
    // Read aside: until the answer the list shows nothing rather than the last opening's goods.
    cxGridGoods->clear();
    cxGridClass->clear();
    newGoods_.clear();
    // Lines left under this operator's name by an earlier opening must not turn up among the new
    // picks.
    clearScratch();
    const int firstLeaf = classPanel->reload().cid;
    // With no leaf (-1) the tree stays on the first node, where its reload put it. Page 0 is
    // showing, so loadClassPage() reads nothing for these moves.
    if (firstLeaf >= 0) classTree->selectCid(firstLeaf);
    loadGoods();
    loadChosen();
}

void GoodsPicker::activatedAgain() {
    // The goods highlighted stays highlighted while it is listed: the lists are read again under it.
    Grid* list = currentList();
    const QString current = list && list->currentRow() >= 0 ? list->currentText(QStringLiteral("g_sn")) : QString();
    loadGoods();
    // The rows may arrive later than this call, so the selection is left with the list until then.
    // A non-empty code also means that list is not null.
    if (!current.isEmpty()) list->selectKeyWhenAnswered(QStringLiteral("g_sn"), current);
    loadChosen();
}

Grid* GoodsPicker::currentList() const {
    const int page = cxPage->currentIndex();
    if (page == 0) return cxGridGoods;
    if (page == 1) return cxGridClass;
    // Page 3 gives extra 1, the second further page; with no page at all (-1) extra is -3 and the
    // result is null.
    const int extra = page - 2;
    return extra >= 0 && extra < extraPages_.size() ? extraPages_[extra].grid : nullptr;
}

QString GoodsPicker::currentClassSn() const {
    return classTree->classModel()->snAt(classTree->currentIndex());
}

bool GoodsPicker::chooseClass(const QString& gcSn) {
    const int cid = goodsClassCid(gcSn);
    // A class that is not in the tree leaves the page as it was.
    if (cid < 0 || !classTree->selectCid(cid)) return false;
    cxPage->setCurrentIndex(1);
    // Needed when the class was already current and page 1 already showing: then neither call
    // above emits a signal that would read the list.
    loadClassPage();
    return true;
}

void GoodsPicker::loadClassPage() {
    if (cxPage->currentIndex() == 1) loadGoods();
}

void GoodsPicker::loadGoods() {
    const int page = cxPage->currentIndex();
    const QString search = tkey->text().trimmed();
    if (page >= 2) {
        const ExtraPage& p = extraPages_[page - 2];
        p.load(actByFrequency->isChecked());
        p.grid->setQuickFilter(search);
        return;
    }
    Grid* g = page == 1 ? cxGridClass : cxGridGoods;
    const QString classSn = page == 1 ? currentClassSn() : QString();
    if (page == 1 && classSn.isEmpty()) {
        // With the source emptied too, showGoods() finds nothing listed here instead of asking the
        // class shown before.
        shownSource_[1] = {};
        g->clear();
        return;
    }
    // Kept so that showGoods() can ask for a row's position under the same filter as the grid.
    shownSource_[page] = goodsSource(page, classSn);
    g->setWindowed(shownSource_[page], search);
}

WindowedRows GoodsPicker::goodsSource(int page, const QString& classSn) const {
    // A page with a window of its own bypasses the rest: neither the check boxes nor
    // refineGoodsFilter() are applied here.
    if (std::optional<WindowedRows> own = goodsListWindow(page, classSn)) return *own;
    PickerGoodsFilter f;
    f.classSn = classSn;
    f.onlyWarehouse = chkCk->isChecked();
    if (f.onlyWarehouse) f.warehouseSn = warehouseSn();
    f.onlyPartner = chkGhs->isChecked();
    f.partnerField = partnerField_;
    if (f.onlyPartner) f.partnerSn = partnerSn();
    f.byFrequency = actByFrequency->isChecked();
    f.frequencyField = frequencyField_;
    refineGoodsFilter(f);
    return pickerGoodsWindow(f);
}

std::optional<WindowedRows> GoodsPicker::goodsListWindow(int page, const QString& classSn) const {
    Q_UNUSED(page);
    Q_UNUSED(classSn);
    return std::nullopt;
}

bool GoodsPicker::showGoods(const QString& goodsSn) {
    if (goodsSn.isEmpty()) return false;
    // shownSource_ is kept for pages 0 and 1 only, so a further page gives way to the full list.
    if (cxPage->currentIndex() >= 2) cxPage->setCurrentIndex(0);
    if (cxPage->currentIndex() == 1) {
        const Rows goods = goodsBySn(goodsSn);
        // Falls back to the full list when the goods row is not found or its class is not in the
        // tree. A page change runs loadGoods(), which renews shownSource_ before it is asked
        // below.
        if (goods.isEmpty() || !chooseClass(goods.text(0, QStringLiteral("gc_sn")))) cxPage->setCurrentIndex(0);
    }
    const int page = cxPage->currentIndex();
    const auto listed = [&](const QString& search) {
        const WindowedRows& source = shownSource_[page];
        // A source without a position function, as loadGoods() leaves when there is no class,
        // counts as not listing the goods.
        return source.position && source.position(search, goodsSn) >= 0;
    };
    // Asked without the search text first, to tell goods kept out by a filter from goods hidden
    // only by the search box.
    if (!listed(QString())) {
        // A filter the user can see leaves it out: it goes off, so the goods just made shows.
        for (QCheckBox* c : {chkCk, chkGhs})
            if (c->isChecked() && !c->isHidden()) c->setChecked(false);
        // Unticking a box has run loadGoods() through toggled, so this asks the new source. A
        // ticked but hidden box stays on and can still keep the goods out.
        if (!listed(QString())) return false;
    }
    if (!listed(tkey->text().trimmed())) tkey->clear();
    return currentList()->selectKey(QStringLiteral("g_sn"), goodsSn);
}

void GoodsPicker::openNewGoods(std::function<void(const QString&, const QString&)> pick) {
    QPointer<GoodsPicker> self(this);
    open::newGoods([self, pick = std::move(pick)](const QString& goodsSn, const QString& openingStock) {
        // The picker may have been destroyed before the callback runs; pick is called all the
        // same.
        if (self) {
            self->newGoods_ = goodsSn;
            self->reloadClasses();
            self->showGoods(goodsSn);
        }
        pick(goodsSn, openingStock);
    });
}

void GoodsPicker::reloadClasses() {
    const QSignalBlocker block(classTree);
    // reload() makes the first node current, so the key is taken first and selected again; if that
    // class is gone, the first node stays.
    const int cid = classTree->currentCid();
    classTree->reload();
    if (cid >= 0) classTree->selectCid(cid);
}

Rows GoodsPicker::chosenRows() const { return pickedGoods(login().operatorName); }

void GoodsPicker::loadChosen() { cxGridChosen->setRows(chosenRows()); }

void GoodsPicker::clearScratch() { clearPickedGoods(login().operatorName); }

void GoodsPicker::btnSeleClick() {
    // Only the goods the user sees highlighted; with none highlighted nothing is taken.
    Grid* g = currentList();
    if (g) g->finishSetting();  // a list still being read: the goods it shows
    const int row = g ? g->highlightedRow() : -1;
    if (row < 0) return;
    pickGoods(g->text(row, QStringLiteral("g_sn")));
    loadChosen();
}

void GoodsPicker::btnNewClick() {
    // Emptied first, so that a code found here after addNewGoods() comes from this call.
    newGoods_.clear();
    Grid* list = currentList();
    const int row = list ? list->highlightedRow() : -1;
    const QString highlighted = row < 0 ? QString() : list->text(row, QStringLiteral("g_sn"));
    // The dialog is modal in the program: by now the goods it made (and its line) are saved.
    addNewGoods();
    reloadClasses();
    loadGoods();
    if (!newGoods_.isEmpty())
        showGoods(newGoods_);
    else if (!highlighted.isEmpty() && currentList() == list)
        // None made: the goods highlighted before stays highlighted.
        list->selectKey(QStringLiteral("g_sn"), highlighted);
    loadChosen();
}

void GoodsPicker::btnModiClick() {
    if (cxGridChosen->rowCount() == 0 || cxGridChosen->currentRow() < 0) return;
    modifyChosen(cxGridChosen->currentText(QStringLiteral("id")).toLongLong());
    loadChosen();
}

void GoodsPicker::btnDelClick() {
    if (cxGridChosen->rowCount() == 0 || cxGridChosen->currentRow() < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return;
    const qint64 id = cxGridChosen->currentText(QStringLiteral("id")).toLongLong();
    attempt([&] { removePickedGoods(id, login().operatorName); });
    loadChosen();
}

void GoodsPicker::deleteAllChosen() {
    if (cxGridChosen->rowCount() == 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前全部商品吗！"), msg::Answer::No)) return;
    clearScratch();
    loadChosen();
}

bool GoodsPicker::btnOKClick() {
    // attempt() covers both the confirming and the commitChosen() handed to it. On failure the
    // dialog stays open with the lines read again.
    const bool done = attempt([this] { confirmPickedGoods(login().operatorName, [this] { commitChosen(); }); });
    loadChosen();
    if (!done) return false;
    afterCommit();
    accept();
    return true;
}

// The 取消 button's close() arrives here too, since QDialog's close event calls reject(). Leaving
// without the base call keeps the dialog open.
void GoodsPicker::reject() {
    if (cxGridChosen->rowCount() > 0) {
        switch (msg::askYesNoCancel(closeQuestion_, msg::Answer::Yes)) {
            case msg::Answer::Yes:
                // Returns whether the commit worked or not: on success btnOKClick() has closed the
                // dialog itself, and on failure it must stay open.
                btnOKClick();
                return;
            case msg::Answer::No:
                clearScratch();
                loadChosen();
                break;
            default:
                return;
        }
    }
    JxcDialog::reject();
}

bool GoodsPicker::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        btnOKClick();
        return true;
    case Qt::Key_F8:
        btnSeleClick();
        return true;
    case Qt::Key_F9:
        btnModiClick();
        return true;
    case Qt::Key_Delete:
        // Breaks to the base class; with the focus anywhere else, Delete removes the current
        // chosen goods, even from a goods list.
        if (qobject_cast<QLineEdit*>(focusWidget())) break;  // deleting in the search box
        btnDelClick();
        return true;
    default:
        break;
    }
    return JxcDialog::FormKeyDown(event);
}

}  // namespace jxc
