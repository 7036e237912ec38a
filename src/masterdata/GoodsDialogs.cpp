/*
 * Adds and modifies goods and edits their short codes. GoodsEditor builds the fields, the class
 * panel and the checks shared by the add and the modify dialog; each of these fills the fields in
 * FormActivate and stores them in save() through gatheredFields. A class is only highlighted in
 * the panel until takeClass makes it the chosen one, which sets its name, id and code together.
 * The barcode proposal follows the goods code and the class last touched. Changes to the class
 * tree reload the panel and are announced by classesChanged.
 */
#include "masterdata/GoodsDialogs.h"

#include "datalayer/Codes.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/Lists.h"
#include "masterdata/ListEntries.h"
#include "masterdata/PriceList.h"
#include "ui/AddNewEntry.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// `typedLength` characters typed; a stored price shows whole, so saving never cuts it.
MoneyBox* moneyBox(QWidget* parent, int typedLength) {
    auto* b = new MoneyBox(parent, typedLength);
    b->setPrefix(QStringLiteral("￥"));
    b->setGroupSeparatorShown(true);
    return b;
}

// Opens the unit, colour or model list with the box as its target.
bool openListFor(ListFamily family, QComboBox* box, std::function<void()> closed) {
    // The list window gets the combo box as its target and reports back through the closing
    // callback. That callback is moved out of the parameter, so the set-up lambda may run only
    // once.
    WindowRegistry::open<ListEntryWindow>(listEntryWindowClass(family), [&](ListEntryWindow& w) {
        w.setTarget(box);
        whenClosed(&w, std::move(closed));
    });
    return true;
}

}  // namespace

GoodsEditor::GoodsEditor(bool adding, QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")), adding_(adding) {
    // Both names refer to the buttons of the base dialog; no second pair is created.
    btnSave = EditDialog::btnOK;
    btnExit = btnCancel;
    outerRow = new QHBoxLayout;
    body->addLayout(outerRow);
    auto* leftSide = new QVBoxLayout;
    outerRow->addLayout(leftSide, 1);
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    form = new QGridLayout(group);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    auto label = [group](const QString& t) {
        // Flush left, like the captions of the panels added below (期初仓库).
        return new QLabel(t, group);
    };
    gc_name = new QLineEdit(group);
    // The class is picked and not typed, because the name shown has to agree with chosenCid and
    // chosenSn. A click on the field opens the panel through the event filter.
    gc_name->setReadOnly(true);
    gc_name->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
    gc_name->installEventFilter(this);
    btnClass = look::chooserButton(group);
    btnClass->setProperty("emphasis", true);  // the tool tip calls it the red button
    g_sn = new QLineEdit(group);
    g_sn->setMaxLength(GoodsLimits::sn);
    g_name = new QLineEdit(group);
    g_name->setMaxLength(GoodsLimits::name);
    comGgxh = new QComboBox(group);
    comGgxh->setEditable(true);
    // An editable combo box takes its length limit on the inner line edit, where the typing
    // happens.
    comGgxh->lineEdit()->setMaxLength(GoodsLimits::model);
    comColor = new QComboBox(group);
    ComDw = new QComboBox(group);
    g_sptm = new QLineEdit(group);
    g_sptm->setMaxLength(GoodsLimits::sptm);
    g_sccs = new QLineEdit(group);
    g_sccs->setMaxLength(GoodsLimits::sccs);
    g_bz = new QLineEdit(group);
    g_bz->setMaxLength(GoodsLimits::bz);
    g_jj = moneyBox(group, 7);
    g_sj = moneyBox(group, 6);
    btnSpsj = plainButton(QStringLiteral("售价"), group);
    g_zdkc = new QSpinBox(group);
    g_zdkc->setRange(0, 999999);
    g_zdkc->setButtonSymbols(QAbstractSpinBox::NoButtons);

    auto* classRow = new QHBoxLayout;
    classRow->addWidget(gc_name, 1);
    classRow->addWidget(btnClass);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(g_sj, 1);
    priceRow->addWidget(btnSpsj);
    // r counts the form's rows and goes up only with the second field of a line. 所属类别 and 商品编号
    // thus both stand in row 0, 商品名称 and 规格型号 in row 1, and 备注 ends in row 5.
    int r = 0;
    form->addWidget(label(QStringLiteral("所属类别：")), r, 0);
    form->addLayout(classRow, r, 1);
    form->addWidget(label(QStringLiteral("商品编号：")), r, 2);
    form->addWidget(g_sn, r++, 3);
    form->addWidget(label(QStringLiteral("商品名称：")), r, 0);
    form->addWidget(g_name, r, 1);
    form->addWidget(label(QStringLiteral("规格型号：")), r, 2);
    form->addWidget(comGgxh, r++, 3);
    form->addWidget(label(QStringLiteral("颜色：")), r, 0);
    form->addWidget(comColor, r, 1);
    form->addWidget(label(QStringLiteral("单位：")), r, 2);
    form->addWidget(ComDw, r++, 3);
    form->addWidget(label(QStringLiteral("商品条码：")), r, 0);
    form->addWidget(g_sptm, r, 1);
    form->addWidget(label(QStringLiteral("品牌：")), r, 2);
    form->addWidget(g_sccs, r++, 3);
    form->addWidget(label(QStringLiteral("预设进价：")), r, 0);
    form->addWidget(g_jj, r, 1);
    form->addWidget(label(QStringLiteral("预设售价：")), r, 2);
    form->addLayout(priceRow, r++, 3);
    form->addWidget(label(QStringLiteral("库存下限：")), r, 0);
    form->addWidget(g_zdkc, r, 1);
    form->addWidget(label(QStringLiteral("备注：")), r, 2);
    form->addWidget(g_bz, r++, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnMinimumWidth(1, 180);
    form->setColumnMinimumWidth(3, 180);
    leftSide->addWidget(group);

    // The class panel, shown on demand below the fields.
    RzPanel_Class = new QFrame(this);
    RzPanel_Class->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(RzPanel_Class);
    classTabs = new QTabWidget(RzPanel_Class);
    classTree = new GoodsClassTree(classTabs);
    // With this policy a right click shows no menu by itself but emits customContextMenuRequested,
    // which is connected below.
    classTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Typing a new name into the tree ends up here: the name is stored first and then announced,
    // so classMenuRename only has to start the editing.
    classTree->classModel()->setRenamer([this](int cid, const QString& name) {
        renameClass(cid, name);
        emit classesChanged();
    });
    classHistory = new Grid(classTabs);
    classHistory->setColumns({GridColumn(QStringLiteral("gc_name"), QStringLiteral("类别名称"))});
    classHistory->view()->horizontalHeader()->setStretchLastSection(true);
    classTabs->addTab(classTree, QStringLiteral("分类列表"));
    classTabs->addTab(classHistory, QStringLiteral("选择历史"));
    panel->addWidget(classTabs, 1);
    auto* panelButtons = new QHBoxLayout;
    btnOperate = plainButton(QStringLiteral("操作"), RzPanel_Class);
    btnClassOK = plainButton(QStringLiteral("确认"), RzPanel_Class);
    btnQuit = plainButton(QStringLiteral("退出"), RzPanel_Class);
    panelButtons->addWidget(btnOperate);
    panelButtons->addStretch(1);
    panelButtons->addWidget(btnClassOK);
    panelButtons->addWidget(btnQuit);
    panel->addLayout(panelButtons);
    RzPanel_Class->setMinimumHeight(220);
    RzPanel_Class->hide();
    leftSide->addWidget(RzPanel_Class, 1);
    classMenu = new QMenu(this);
    QAction* create = classMenu->addAction(QStringLiteral("创建类别(&X)"));
    QAction* rename = classMenu->addAction(QStringLiteral("重命名(&Y)"));
    QAction* remove = classMenu->addAction(QStringLiteral("删除类别(&Z)"));

    leftSide->addStretch(0);

    // The checks of 保存, in this order.
    addCheck([this] { return !gc_name->text().trimmed().isEmpty() && !chosenSn.isEmpty(); }, goodsText::kNoClass,
             btnClass);
    if (adding_) addRequired(g_sn, goodsText::kNoSn);
    addRequired(g_name, goodsText::kNoName);
    addCheck(
        [this] {
            // The box also lists its add-new entry. If that text is what stands in the box, the
            // unit counts as missing, just like an empty one.
            const QString unit = ComDw->currentText().trimmed();
            return !unit.isEmpty() && unit != listFamily(ListFamily::Unit).addNewEntry;
        },
        goodsText::kNoUnit, ComDw);
    if (adding_) {
        // These two look for the name and the code among the existing goods, so they suit new
        // goods only. In the modify dialog the goods would find its own code taken, so that dialog
        // adds a check that leaves its own id out.
        addUniqueCheck(
            g_name, [](const QString& name) { return goodsNameTaken(name); }, goodsText::kNameTaken);
        addUniqueCheck(
            g_sn, [](const QString& sn) { return goodsCodeTaken(sn); }, goodsText::kSnTaken);
    }

    connect(btnClass, &QPushButton::clicked, this, &GoodsEditor::showClassPanel);
    connect(btnClassOK, &QPushButton::clicked, this, &GoodsEditor::takeClass);
    connect(btnQuit, &QPushButton::clicked, RzPanel_Class, &QWidget::hide);
    connect(classTree, &QTreeView::doubleClicked, this, &GoodsEditor::takeClass);
    connect(classHistory, &Grid::rowDoubleClicked, this, &GoodsEditor::takeClass);
    // A single click already changes the class used for the barcode, while the goods' class stays
    // as it was until takeClass. The two may differ as long as the panel is open.
    connect(classTree, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { barcodeClassCid_ = QString::number(classTree->classModel()->cidAt(i)); });
    connect(classHistory, &Grid::currentRowChanged, this, [this](int row) {
        // A row below 0 means that no row is current; the class noted before is kept then.
        if (row >= 0) barcodeClassCid_ = classHistory->text(row, QStringLiteral("gc_cid"));
    });
    // Both the 操作 button and a right click use this. The root, known by its parent id 0, can get
    // subclasses but can be neither renamed nor deleted.
    auto popup = [this, rename, remove](const QPoint& at) {
        const bool root = classTree->classModel()->pidAt(classTree->currentIndex()) == 0;
        rename->setEnabled(!root);
        remove->setEnabled(!root);
        classMenu->popup(at);
    };
    connect(btnOperate, &QPushButton::clicked, this,
            [this, popup] { popup(btnOperate->mapToGlobal(QPoint(0, btnOperate->height()))); });
    // A scroll area reports the position relative to its viewport, so the viewport has to map it;
    // the tree itself would place the menu off by its frame.
    connect(classTree, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup(classTree->viewport()->mapToGlobal(p)); });
    connect(create, &QAction::triggered, this, &GoodsEditor::classMenuCreate);
    connect(rename, &QAction::triggered, this, &GoodsEditor::classMenuRename);
    connect(remove, &QAction::triggered, this, &GoodsEditor::classMenuDelete);
    // textEdited answers typing only and not setText. Code that fills in g_sn and wants a barcode
    // proposal has to call applyBarcodeRule itself.
    connect(g_sn, &QLineEdit::textEdited, this, &GoodsEditor::applyBarcodeRule);
    connect(btnSpsj, &QPushButton::clicked, this, &GoodsEditor::openPriceList);
    // The lambda keeps its own copy of the family, since it is called long after the loop variable
    // is gone.
    for (const auto& [box, family] : {std::pair{comGgxh, ListFamily::Model}, std::pair{comColor, ListFamily::Colour},
                                      std::pair{ComDw, ListFamily::Unit}})
        attachAddNewEntry(box, listFamily(family).addNewEntry, [family](QComboBox* b, std::function<void()> closed) {
            return openListFor(family, b, std::move(closed));
        });
    // Only the model box is editable, so it is the only one of the three with a line edit to
    // filter.
    KeyFilter::install(comGgxh->lineEdit());
}

void GoodsEditor::showEvent(QShowEvent* event) {
    // A new sitting starts without a class for the barcode rule.
    barcodeClassCid_.clear();
    EditDialog::showEvent(event);
}

bool GoodsEditor::eventFilter(QObject* watched, QEvent* event) {
    // The press is passed on to the base class after the panel opens, so the field still receives
    // it.
    if (watched == gc_name && event->type() == QEvent::MouseButtonPress) showClassPanel();
    return EditDialog::eventFilter(watched, event);
}

void GoodsEditor::reloadClassPanel() {
    // The root is looked up and locked against inline editing after each reload, because reloading
    // may bring new items. The lookup gives null if the tree has no such class, hence the test.
    classTree->reload();
    if (QStandardItem* root =
            classTree->classModel()->itemFromIndex(classTree->classModel()->indexOfCid(kRootClassCid)))
        root->setEditable(false);
    classHistory->setRows(goodsClassList());
}

void GoodsEditor::showClassPanel() {
    // The classes hang below the root, so no row at the top level means there is nothing to choose
    // from, and a message takes the panel's place.
    if (classTree->classModel()->rowCount() == 0) {
        msg::info(QStringLiteral("请添加商品类别！"));
        return;
    }
    // It opens on the class the goods has.
    if (chosenCid >= 0) classTree->selectCid(chosenCid);
    RzPanel_Class->show();
}

void GoodsEditor::takeClass() {
    // The open tab decides the source: the tree's current class or the highlighted row of the
    // history. With no valid row, or on the root, the method returns and the earlier choice
    // stands.
    int cid = -1;
    if (classTabs->currentIndex() == 0) {
        const QModelIndex i = classTree->currentIndex();
        if (!i.isValid() || classTree->classModel()->pidAt(i) == 0) return;  // the root is no class for goods
        cid = classTree->classModel()->cidAt(i);
    } else {
        const int row = classHistory->highlightedRow();
        if (row < 0) return;
        cid = classHistory->value(row, QStringLiteral("gc_cid")).toInt();
    }
    // The class is read anew instead of being taken from the panel, whose content may be out of
    // date. An id below 0 means it was not found; the panel then stays open with the old choice
    // kept.
    const GoodsClassRow c = goodsClass(cid);
    if (c.cid < 0) return;
    gc_name->setText(c.name);
    // Id and code are set from the same record and belong together: both go into gatheredFields,
    // and the check before saving wants a non-empty chosenSn.
    chosenCid = c.cid;
    chosenSn = c.sn;
    barcodeClassCid_ = QString::number(c.cid);
    // New goods take a code derived from the class if the login has that setting on. A choice of
    // class in the modify dialog leaves the code alone.
    if (adding_ && isOn(login().cs_spbh)) {
        attempt([&] { g_sn->setText(getGoodsSn(QString::number(c.cid))); });
    }
    RzPanel_Class->hide();
    // This has to follow the new code and the new class, as the proposal is made from both and
    // setText above does not trigger it.
    applyBarcodeRule();
    // The class was the step before the name: the typing goes on there.
    g_name->setFocus();
}

void GoodsEditor::applyBarcodeRule() {
    // The barcode already in the field is passed in as well, and the answer replaces it. What
    // happens to a barcode typed by hand is therefore decided in proposedBarcode.
    g_sptm->setText(proposedBarcode(g_sn->text(), barcodeClassCid_, g_sptm->text()));
}

void GoodsEditor::fillLists() {
    for (const auto& [box, family] : {std::pair{comGgxh, ListFamily::Model}, std::pair{comColor, ListFamily::Colour},
                                      std::pair{ComDw, ListFamily::Unit}}) {
        const ListFamilyInfo& f = listFamily(family);
        fillComboBox(box, listEntryRows(family), f.nameColumn, f.addNewEntry, QStringLiteral("0"));
    }
    // Nothing is chosen until the user chooses; the add-new entries are never a choice.
    comGgxh->setCurrentIndex(-1);
    // The model box may hold typed text that belongs to no entry, so its text is emptied besides
    // its index.
    comGgxh->setEditText(QString());
    comColor->setCurrentIndex(-1);
    ComDw->setCurrentIndex(-1);
}

void GoodsEditor::openPriceList() {
    // Selling prices are looked up by goods code, so a code has to be entered first.
    const QString code = g_sn->text().trimmed();
    if (code.isEmpty()) {
        msg::info(goodsText::kNoSn);
        return;
    }
    // The price may be picked after this dialog has gone. The QPointer turns null when the box is
    // destroyed, and the callback then does nothing.
    open::pickSellingPrice(code, [box = QPointer<QDoubleSpinBox>(g_sj)](double price) {
        if (box) box->setValue(price);
    });
}

// Collects the fields as they stand, without trimming. Model, colour and unit travel as names and
// not as list ids, so a freely typed model goes the same way as a listed one.
GoodsFields GoodsEditor::gatheredFields() const {
    GoodsFields f;
    f.gcCid = chosenCid;
    f.gcSn = chosenSn;
    f.gcName = gc_name->text();
    f.sn = g_sn->text();
    f.name = g_name->text();
    f.sptm = g_sptm->text();
    f.ggName = comGgxh->currentText();
    f.colorName = comColor->currentText();
    f.dwName = ComDw->currentText();
    f.sccs = g_sccs->text();
    f.bz = g_bz->text();
    f.jj = g_jj->value();
    f.sj = g_sj->value();
    f.zdkc = g_zdkc->value();
    return f;
}

void GoodsEditor::classMenuCreate() {
    const int parent = classTree->currentCid();
    if (parent < 0) return;
    int cid = -1;
    // On a failure the tree is left untouched. After a success it is reloaded first, since the new
    // class can only be selected once it is in the tree.
    if (!attempt([&] { cid = createGoodsClass(parent); })) return;
    reloadClassPanel();
    classTree->selectCid(cid);
    emit classesChanged();
}

void GoodsEditor::classMenuRename() {
    const QModelIndex i = classTree->currentIndex();
    // This starts the inline editing and nothing more. Storing the name and emitting
    // classesChanged are the work of the renamer set in the constructor.
    if (i.isValid() && classTree->classModel()->pidAt(i) != 0) classTree->renameCurrent();
}

void GoodsEditor::classMenuDelete() {
    const int cid = classTree->currentCid();
    if (cid < 0) return;
    // The record supplies the class code, by which the goods are looked up. A class that still has
    // goods is turned down before the question is asked.
    const GoodsClassRow row = goodsClass(cid);
    if (classHasGoods(row.sn)) {
        msg::info(goodsText::kClassHasGoods);
        return;
    }
    // The root is left without a message. For other classes the question has No as its default, so
    // a hasty Enter deletes nothing.
    if (row.isRoot() || !msg::ask(QStringLiteral("您确定要删除当前类别吗?"), msg::Answer::No)) return;
    // A refusal (the class gone meanwhile) reads the tree again as well.
    attempt([&] { deleteGoodsClass(cid, classTree->currentRowId()); });
    reloadClassPanel();
    emit classesChanged();
}

// ---- add -----------------------------------------------------------------------------------

GoodsEditor::OpeningStockRow GoodsEditor::addOpeningStockRow(double maxQuantity) {
    auto* label = new QLabel(QStringLiteral("期初库存："), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* quantity = new QDoubleSpinBox(this);
    // Three decimals let the maximum of 999999.999 stand as it is; with the default of two the box
    // would round it to 1000000.00.
    quantity->setDecimals(3);
    quantity->setRange(0, maxQuantity);
    quantity->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* panel = new QFrame(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("期初仓库："), panel));
    auto* warehouse = new CodeCombo(panel);
    row->addWidget(warehouse, 1);
    row->addWidget(look::hideButton(panel));
    panel->hide();
    // The existing rows count from 0, so their number is the next free row: after rows 0 to 5 this
    // gives 6. The warehouse panel spans columns 2 and 3 there.
    const int r = form->rowCount();
    form->addWidget(label, r, 0);
    form->addWidget(quantity, r, 1);
    form->addWidget(panel, r, 2, 1, 2);
    // A quantity above 0 brings up the warehouse choice. Going back to 0 does not hide it, so
    // FormActivate and save() hide it themselves.
    connect(quantity, &QDoubleSpinBox::valueChanged, panel, [panel](double v) {
        if (v > 0) panel->show();
    });
    return {quantity, panel, warehouse};
}

GoodsAddDialog::GoodsAddDialog(QWidget* parent) : GoodsEditor(true, parent) {
    setWindowTitle(QStringLiteral("增加商品"));
    const OpeningStockRow opening = addOpeningStockRow(999999.999);
    g_kc = opening.quantity;
    RzPanel_Ck = opening.panel;
    comCk = opening.warehouse;

    auto* savedBox = new QGroupBox(QStringLiteral("已存商品"), this);
    auto* savedLayout = new QVBoxLayout(savedBox);
    savedGoods = new Grid(savedBox);
    savedGoods->setColumns(
        {GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, false, 90),
         GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, false, 140)});
    savedGoods->view()->horizontalHeader()->setStretchLastSection(true);
    savedLayout->addWidget(savedGoods, 1);
    auto* note = new QLabel(QStringLiteral("此列表显示的是已经保存过的商品，\n如果要退出请直接点“退出”按钮"), savedBox);
    note->setWordWrap(true);
    savedLayout->addWidget(note);
    savedBox->setFixedWidth(270);
    outerRow->addWidget(savedBox);
    resize(960, 420);
}

void GoodsAddDialog::FormActivate() {
    RzPanel_Class->hide();
    reloadClassPanel();
    fillLists();
    // The default warehouse comes first in this list, so entry 0 below preselects it.
    fillComboBoxSn(comCk, lists::warehousesDefaultFirst(), QStringLiteral("ck_name"), QStringLiteral("ck_sn"));
    // Opening stock is booked under a warehouse code, so preparing the dialog stops here when
    // there is none.
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    comCk->setCurrentIndex(0);
    // Cleared before it is read, so the list at the side starts without goods from an earlier
    // sitting.
    clearSavedGoodsList();
    savedGoods->setRows(savedGoodsList());
    GoodsClassModel* m = classTree->classModel();
    // The highlight goes to the first class below the root, or to the root itself if it has none.
    // This is no choice yet: chosenCid is set to -1 next, and the user still has to confirm a
    // class.
    const QModelIndex root = m->index(0, 0);
    classTree->setCurrentIndex(m->rowCount(root) > 0 ? m->index(0, 0, root) : root);
    chosenCid = -1;
    chosenSn.clear();
    for (QLineEdit* e : {g_name, gc_name, g_sn, g_sccs, g_bz, g_sptm}) e->clear();
    g_jj->setValue(0);
    g_sj->setValue(0);
    g_zdkc->setValue(0);
    g_kc->setValue(0);
    RzPanel_Ck->hide();
    g_name->setFocus();
}

bool GoodsAddDialog::confirmSave() {
    // Opening stock without a purchase price would come in at a cost of 0, so the user is asked. A
    // quantity of 5 at price 0 brings the question, a quantity of 0 does not. If the answer is no,
    // the focus goes to the price and nothing is saved.
    if (g_jj->value() == 0 && g_kc->value() > 0 && !msg::ask(goodsText::kOpeningPriceQuestion, msg::Answer::Yes)) {
        g_jj->setFocus();
        return false;
    }
    return true;
}

QString GoodsAddDialog::save() {
    // The goods is stored before anything is cleared, so an exception leaves the input in place
    // for correction. The code is kept in sn because the field is emptied below and the method
    // still has to return it.
    const QString sn = addGoods(gatheredFields(), g_kc->value(), comCk->currentCode());
    savedGoods->setRows(savedGoodsList());
    // The class, unit, colour, brand and remark stay for the next goods.
    RzPanel_Ck->hide();
    g_sn->clear();
    g_name->clear();
    g_sptm->clear();
    comGgxh->setCurrentIndex(-1);
    comGgxh->setEditText(QString());
    g_zdkc->setValue(0);
    g_jj->setValue(0);
    g_sj->setValue(0);
    g_kc->setValue(0);
    RzPanel_Ck->hide();
    // With automatic codes the next goods of the class that stays chosen gets the class's next code.
    if (isOn(login().cs_spbh) && chosenCid >= 0) {
        // The code is asked for after addGoods, so the goods just saved already counts. Setting it
        // by code emits no textEdited, hence the explicit call for the barcode.
        attempt([&] { g_sn->setText(getGoodsSn(QString::number(chosenCid))); });
        applyBarcodeRule();
    }
    showTip(QStringLiteral("商品信息已成功保存！\r\n\r\n现在可以继续添加新的商品。"));
    return sn;
}

// ---- modify --------------------------------------------------------------------------------

GoodsModifyDialog::GoodsModifyDialog(QWidget* parent) : GoodsEditor(false, parent) {
    setWindowTitle(QStringLiteral("修改商品"));
    g_sn->setToolTip(QStringLiteral("可以输入条形码"));
    // The lambda reads goodsId_ when the check runs and not now, because the goods to edit is only
    // known after construction.
    addUniqueCheck(
        g_sn, [this](const QString& sn) { return goodsCodeTaken(sn, goodsId_); }, goodsText::kSnTaken);
    resize(680, 300);
}

void GoodsModifyDialog::FormActivate() {
    RzPanel_Class->hide();
    // The lists have to be filled before the record is shown, since filling them resets model,
    // colour and unit to no choice.
    fillLists();
    reloadClassPanel();
    const Rows r = goodsRecord(goodsId_);
    // If the goods no longer exists there is nothing to show, and the fields are not filled.
    if (r.isEmpty()) return;
    chosenCid = r.value(0, QStringLiteral("gc_cid")).toInt();
    chosenSn = r.text(0, QStringLiteral("gc_sn"));
    g_sn->setText(r.text(0, QStringLiteral("g_sn")));
    gc_name->setText(r.text(0, QStringLiteral("gc_name")));
    g_name->setText(r.text(0, QStringLiteral("g_name")));
    g_sptm->setText(r.text(0, QStringLiteral("g_sptm")));
    // A model missing from the list gives index -1, and the next line still writes its name into
    // the box. That works because the box is editable; unit and colour need the entry added
    // instead.
    comGgxh->setCurrentIndex(comGgxh->findText(r.text(0, QStringLiteral("gg_name"))));
    comGgxh->setEditText(r.text(0, QStringLiteral("gg_name")));
    // A unit or colour no longer listed stays the goods' own: a save must not empty it.
    for (QComboBox* box : {ComDw, comColor}) {
        const QString name = r.text(0, box == ComDw ? QStringLiteral("dw_name") : QStringLiteral("color_name"));
        // Goods without a unit or colour keep the index -1 set by fillLists, so no empty entry is
        // added to the box.
        if (name.isEmpty()) continue;
        if (box->findText(name) < 0) box->addItem(name);
        box->setCurrentIndex(box->findText(name));
    }
    g_zdkc->setValue(r.text(0, QStringLiteral("g_zdkc")).toInt());
    g_jj->setValue(r.number(0, QStringLiteral("g_jj")));
    g_sj->setValue(r.number(0, QStringLiteral("g_sj")));
    g_sccs->setText(r.text(0, QStringLiteral("g_sccs")));
    g_bz->setText(r.text(0, QStringLiteral("g_bz")));
    // The barcode rule starts with the goods' own class, so a change of code is judged by it even
    // if the panel is not touched. The stored barcode stays until then, as setText does not set
    // off the rule.
    barcodeClassCid_ = QString::number(chosenCid);
    // The code is locked once anything refers to the goods.
    lockWhenInUse({g_sn}, goodsInUse(g_sn->text()) || goodsOnDeskSheet(g_sn->text()));
}

QString GoodsModifyDialog::save() {
    // The goods is addressed by its id, which stays the same when the code is edited. The code is
    // then read back for the return value, because it may have just changed.
    modifyGoods(goodsId_, gatheredFields());
    return goodsCode(goodsId_);
}

// ---- short code ----------------------------------------------------------------------------

ShortCodeDialog::ShortCodeDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("简码修改"));
    btnSave = btnOK;
    btnExit = btnCancel;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 0);
    lName = new QLabel(this);
    grid->addWidget(lName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("名称简码："), this), 1, 0);
    tjm = new QLineEdit(this);
    limitText(tjm, 20, true);
    grid->addWidget(tjm, 1, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    resize(360, 130);
}

void ShortCodeDialog::FormActivate() {
    // Name and short code come from members that have to be set before the dialog opens; nothing
    // is read from the goods record here.
    lName->setText(goodsName_);
    tjm->setText(goodsJm_);
    tjm->setFocus();
}

QString ShortCodeDialog::save() {
    // The short code is stored under the goods' id. What is returned is the goods code, which this
    // dialog does not change, and not the text just entered.
    setGoodsShortCode(goodsId_, tjm->text());
    return goodsSn_;
}

}  // namespace jxc
