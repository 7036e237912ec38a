/*
 * Shows one supplier or customer on a single window: particulars and totals above, and below them
 * the documents with their goods, a note with the contact log, and the contracts. The state they
 * share is partnerSn_, the code of the chosen partner. choosePartner takes it from the pick panel,
 * fills the card, and then has documents, contacts and contracts read for it, so it must be set
 * before any of these reads. The contracts grid holds the contract rows, and the icon list mirrors
 * it row for row. Differences between the two sides come from side_, which supplies field names,
 * the voucher prefix and the kind passed to the queries.
 */
#include "accounts/FileCardWindow.h"

#include "accounts/AccountWindows.h"
#include "datalayer/Money.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/ContractQueries.h"
#include "engine/purchasing/ContractService.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/PickPanel.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

using namespace acct;

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
}

// Builds the whole window once, without reading a partner; FormActivate does that. The grid comes
// from the base window and is given a new place here.
FileCardWindow::FileCardWindow(Side side, QWidget* parent) : QueryWindow(parent, QString(), Exit), side_(sideOf(side)) {
    const bool sup = side == Side::Supplier;
    setWindowTitle(sup ? QStringLiteral("供货商管理") : QStringLiteral("客户管理"));
    // Top bar: the search box, then 查询, the partner list, the account window, 退出.
    tkey = new QLineEdit(this);
    tkey->setMinimumWidth(200);
    KeyFilter::install(tkey);
    toolbarLayout->insertWidget(
        0, new QLabel(sup ? QStringLiteral("输入供货商名称或编号：") : QStringLiteral("输入客户名称或编号："), this));
    toolbarLayout->insertWidget(1, tkey);
    // The button does nothing by itself. It is handed to the pick panel together with tkey by
    // attach further down.
    btnSearch = addToolButton(QStringLiteral("查询"), [] {});
    btnGhsgl =
        addToolButton(sup ? QStringLiteral("供货商管理") : QStringLiteral("客户管理"), [this] { openPartnerList(); });
    btnZw = addToolButton(sup ? QStringLiteral("供货商账务") : QStringLiteral("客户账务"), [this] { openAccount(); });

    // The partner's particulars and totals above the tabs.
    pageLayout->removeWidget(grid);
    auto* info = new QGroupBox(sup ? QStringLiteral("供货商信息") : QStringLiteral("客户信息"), queryPage);
    auto* form = new QGridLayout(info);
    // Makes a label whose text can be marked with the mouse, so that a phone number or an address
    // can be copied.
    const auto value = [info] {
        auto* l = new QLabel(info);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lname = value();
    look::emphasise(lname);
    llxr = value();
    ltele = value();
    laddress = value();
    ldue = value();
    lpaid = value();
    ldiff = value();
    look::emphasise(ldiff);
    // The caption of ldiff, not a value. Its words change with the sign of the difference, so it
    // is kept as a member and placed by hand instead of through put.
    chae = new QLabel(info);
    // Places a caption and its value side by side. A call thus takes two columns, and the next
    // pair in the same row starts two further on.
    const auto put = [form, info](int row, int col, const QString& caption, QLabel* label) {
        form->addWidget(new QLabel(caption, info), row, col);
        form->addWidget(label, row, col + 1);
    };
    put(0, 0, sup ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), lname);
    put(0, 2, QStringLiteral("联系人："), llxr);
    put(0, 4, QStringLiteral("联系电话："), ltele);
    // Placed without put because the address, added below, spans the five columns 1 to 5.
    form->addWidget(new QLabel(sup ? QStringLiteral("供货商地址：") : QStringLiteral("客户地址："), info), 1, 0);
    put(2, 0, sup ? QStringLiteral("我方应付：") : QStringLiteral("应收金额："), ldue);
    put(2, 2, sup ? QStringLiteral("我方实付：") : QStringLiteral("实收金额："), lpaid);
    form->addWidget(chae, 2, 4);
    form->addWidget(ldiff, 2, 5);
    form->addWidget(laddress, 1, 1, 1, 5);
    btnZw2 = plainButton(QStringLiteral("查看账务情况"), info);
    btnZw2->setFlat(true);
    btnZw2->setProperty("role", QStringLiteral("link"));
    form->addWidget(btnZw2, 2, 6);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);
    pageLayout->addWidget(info);

    cxPage = new QTabWidget(queryPage);
    auto* tab1 = new QWidget(cxPage);
    auto* t1 = new QVBoxLayout(tab1);
    auto* docs = new QGroupBox(sup ? QStringLiteral("采购/退货/付款记录") : QStringLiteral("销售/退货/付款记录"), tab1);
    auto* dl = new QVBoxLayout(docs);
    // cxGrid11 and the base window's grid are one object under two names. Removing it from
    // pageLayout left it alive, and here it moves into the group box as the document list.
    cxGrid11 = grid;
    grid->setParent(docs);
    dl->addWidget(grid);
    // The number in djh is what showGoods and the print preview use to find the document. Likewise
    // runQuery sums yfje and sfje by these field names.
    GridColumn number = cols::text("djh", "单据号", 130, true);
    cxGrid11->setColumns({number, cols::text("rq", "日期", 90), cols::text("ck_name", "仓库名称", 90),
                          cols::documentAmount("yfje", "应付金额", kMoney, true),
                          cols::documentAmount("sfje", "实付金额", kMoney, true), cols::text("u_name", "经办人", 70),
                          cols::text("zflx", "单据类型", 90)});
    auto* lines = new QGroupBox(QStringLiteral("详细内容"), tab1);
    auto* ll = new QVBoxLayout(lines);
    cxGrid12 = new Grid(lines);
    cxGrid12->setColumns({cols::text("g_sn", "商品编号", 100), cols::text("g_name", "商品名称", 160),
                          cols::text("dw_name", "单位", 50), cols::money("gl_dj", "单价", kMoney, false, 80),
                          cols::quantity("sl", "数量"), cols::money("zje", "总金额", kMoney, true, 90)});
    ll->addWidget(cxGrid12);
    t1->addWidget(docs, 3);
    t1->addWidget(lines, 2);
    cxPage->addTab(tab1, sup ? QStringLiteral("供货商供货情况") : QStringLiteral("客户销售情况"));

    auto* tab2 = new QWidget(cxPage);
    auto* t2 = new QVBoxLayout(tab2);
    auto* noteBox = new QGroupBox(QStringLiteral("备注"), tab2);
    auto* nl = new QHBoxLayout(noteBox);
    tnote = new QPlainTextEdit(noteBox);
    btnSave = plainButton(QStringLiteral("保存"), noteBox);
    nl->addWidget(tnote, 1);
    nl->addWidget(btnSave, 0, Qt::AlignBottom);
    t2->addWidget(noteBox, 1);
    auto* logBox = new QGroupBox(QStringLiteral("联系记录"), tab2);
    auto* lg = new QVBoxLayout(logBox);
    cxGrid21 = new Grid(logBox);
    // The hidden id is what modifyContact and deleteContact use to name the entry.
    cxGrid21->setColumns({cols::text("lx_rq", "联系日期", 90, true), cols::text("lx_note", "联系内容", 360),
                          cols::text("u_name", "经办人", 80), cols::hidden("id")});
    lg->addWidget(cxGrid21, 1);
    btnAdd = plainButton(QStringLiteral("增加"), logBox);
    btnModi = plainButton(QStringLiteral("修改"), logBox);
    btnDele = plainButton(QStringLiteral("删除"), logBox);
    lg->addLayout(buttonRow({btnAdd, btnModi, btnDele}));
    t2->addWidget(logBox, 2);
    cxPage->addTab(tab2, QStringLiteral("备注联系记录"));

    auto* tab3 = new QWidget(cxPage);
    auto* t3 = new QHBoxLayout(tab3);
    auto* side3 = new QFrame(tab3);
    side3->setProperty("role", QStringLiteral("strip"));
    auto* sl = new QVBoxLayout(side3);
    auto* heading = new QLabel(QStringLiteral("合同管理目录"), side3);
    heading->setProperty("role", QStringLiteral("heading"));
    title2 = new QLabel(side3);
    look::inform(title2, true);
    title2->setWordWrap(true);
    htsm = new QLabel(side3);
    jbr = new QLabel(side3);
    btnLink = plainButton(QStringLiteral("点击开始"), side3);
    btnLink->setProperty("role", QStringLiteral("link"));
    for (QWidget* w : std::initializer_list<QWidget*>{heading, title2, htsm, jbr}) sl->addWidget(w);
    sl->addStretch();
    sl->addWidget(btnLink, 0, Qt::AlignLeft);
    side3->setMinimumWidth(180);
    t3->addWidget(side3);
    // The contracts as icons or a list (listView_Ht), or in detail (the grid, which holds the rows).
    contractViews = new QStackedWidget(tab3);
    listView_Ht = new QListWidget(contractViews);
    listView_Ht->setMovement(QListView::Static);
    listView_Ht->setResizeMode(QListView::Adjust);
    listView_Ht->setWordWrap(true);
    listView_Ht->setContextMenuPolicy(Qt::CustomContextMenu);
    contracts = new Grid(contractViews);
    // ht_sn stays hidden, but editing, opening and deleting a contract all take it from the
    // current row.
    contracts->setColumns({cols::text("ht_name", "名称", 260, true), cols::text("ht_rq", "加入日期", 90),
                           cols::text("u_name", "经办人", 80), cols::hidden("ht_sn")});
    contractViews->addWidget(listView_Ht);
    contractViews->addWidget(contracts);
    t3->addWidget(contractViews, 1);
    // Comes after both views are in the stack, since setCurrentWidget needs a widget the stack
    // already holds.
    setContractView(ContractView::LargeIcons);
    cxPage->addTab(tab3, QStringLiteral("合同管理"));
    pageLayout->addWidget(cxPage, 1);

    // The contract commands: under 点击开始 and on the list's right button.
    PopupMenu_Tree = new QMenu(this);
    // The same commands go into two menus: the one under btnLink, which the icon list shows on a
    // right click too, and the grid's own context menu. A command added in this loop reaches both.
    for (QMenu* m : {PopupMenu_Tree, contracts->contextMenu()}) {
        QMenu* views = m->addMenu(QStringLiteral("查看(&W)"));
        const std::pair<const char*, ContractView> kViews[] = {{"大图标(&W)", ContractView::LargeIcons},
                                                               {"小图标(&X)", ContractView::SmallIcons},
                                                               {"列表(&Y)", ContractView::List},
                                                               {"详细资料(&Z)", ContractView::Details}};
        for (const auto& [caption, view] : kViews)
            views->addAction(QString::fromUtf8(caption), this, [this, view = view] { setContractView(view); });
        m->addAction(QStringLiteral("增加合同(&X)"), this, [this] { addContract(); });
        m->addAction(QStringLiteral("修改合同(&Y)"), this, [this] { modifyContract(); });
        m->addAction(QStringLiteral("删除合同(&Z)"), this, [this] { deleteContract(); });
    }
    // The menu opens at a point relative to the button, 8 pixels left of its corner and 18 below
    // it, turned into screen coordinates as popup expects.
    connect(btnLink, &QPushButton::clicked, this,
            [this] { PopupMenu_Tree->popup(btnLink->mapToGlobal(QPoint(-8, 18))); });

    RzPanel_Ghs1 = new PickPanel(this, PickPanel::partnerColumns(sup),
                                 {c(side_.partnerName), c(sup ? "ghs_jm" : "kh_jm"), c(side_.partnerCode)});
    RzPanel_Ghs1->attach(tkey, btnSearch);
    // The row number is not needed: choosePartner reads the current row of the panel's grid, which
    // lets FormActivate call it in the same way.
    connect(RzPanel_Ghs1, &PickPanel::chosen, this, [this](int) { choosePartner(); });

    connect(cxGrid11, &Grid::currentRowChanged, this, [this](int) { showGoods(); });
    // 查看单据: the focused document's print preview.
    const auto view = [this] {
        const int row = cxGrid11->currentRow();
        // With no document in the list the current row is negative, and nothing opens.
        if (row >= 0) open::documentReprint(cxGrid11->text(row, QStringLiteral("djh")));
    };
    connect(cxGrid11, &Grid::rowDoubleClicked, this, view);
    cxGrid11->contextMenu()->addAction(QStringLiteral("查看单据(&Z)"), this, view);
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        // The numbers follow the order of the addTab calls above: 1 is the note and contact log, 2
        // the contracts. A tab put in front of them would shift both.
        if (index == 1) {
            // The note is read from the store each time the tab is entered, so text typed but not
            // saved is replaced when the user leaves the tab and returns.
            if (!partnerSn_.isEmpty())
                tnote->setPlainText(
                    partnerCard(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer,
                                partnerSn_)
                        .note);
            reloadContacts();
        } else if (index == 2) {
            // The details at the side are emptied before the contracts are read, so they do not
            // keep those of an earlier choice.
            for (QLabel* l : {title2, htsm, jbr}) l->clear();
            setContractView(ContractView::LargeIcons);
            reloadContracts();
        }
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { saveNote(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addContact(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { modifyContact(); });
    connect(btnDele, &QPushButton::clicked, this, [this] { deleteContact(); });
    // The grid leads and the list follows. With the list's signals blocked, its new row is not
    // sent back to the grid.
    connect(contracts, &Grid::currentRowChanged, this, [this](int row) {
        const QSignalBlocker quiet(listView_Ht);
        listView_Ht->setCurrentRow(row);
        showContract();
    });
    // The other direction: a click in the list moves just the grid's row, and the grid's own
    // signal then fills in the details through showContract.
    connect(listView_Ht, &QListWidget::currentRowChanged, this, [this](int row) { contracts->setCurrentRow(row); });
    connect(listView_Ht, &QListWidget::itemDoubleClicked, this, [this] { openContract(); });
    // A list widget reports the position relative to its viewport, not its frame, so the viewport
    // has to do the mapping.
    connect(listView_Ht, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu_Tree->popup(listView_Ht->viewport()->mapToGlobal(at)); });
    connect(contracts, &Grid::rowDoubleClicked, this, [this](int) { openContract(); });
    connect(btnZw2, &QPushButton::clicked, this, [this] { openAccount(); });
    resize(880, 620);
}

// Puts the window back to its starting state and shows the first partner at once. The labels are
// emptied first because choosePartner leaves them as they are when the list has no row to choose.
void FileCardWindow::FormActivate() {
    cxPage->setCurrentIndex(0);
    tkey->clear();
    for (QLabel* l : {lname, llxr, ltele, laddress, ldue, lpaid, ldiff}) l->clear();
    tnote->clear();
    // A first caption for the difference. runQuery replaces it as soon as a partner with documents
    // is shown.
    chae->setText(side_.side == Side::Supplier ? QStringLiteral("我方预支：") : QStringLiteral("相差金额："));
    btnZw2->hide();
    reloadPartners();
    RzPanel_Ghs1->grid->setCurrentRow(0);
    choosePartner();
}

// Reads just the rows of the pick panel again. partnerSn_ and the card on show are not touched
// here.
void FileCardWindow::reloadPartners() {
    RzPanel_Ghs1->setRows(
        activePartnerList(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer));
}

// The one place that sets partnerSn_ from the panel. It runs when a row is chosen there and when
// the window is activated.
void FileCardWindow::choosePartner() {
    const bool sup = side_.side == Side::Supplier;
    // Going back to the first tab reads nothing by itself, as the handler for a changed tab acts
    // on 1 and 2. The contacts and contracts are read further down.
    cxPage->setCurrentIndex(0);
    RzPanel_Ghs1->hide();
    const int row = RzPanel_Ghs1->grid->currentRow();
    // Without a row there is no partner. The empty code makes the later actions that check it
    // return early, and the two document grids are emptied.
    if (row < 0) {
        partnerSn_.clear();
        cxGrid11->clear();
        cxGrid12->clear();
        return;
    }
    // Must come before search, reloadContacts and reloadContracts, which take the partner from
    // here and not as an argument.
    partnerSn_ = RzPanel_Ghs1->grid->text(row, c(side_.partnerCode));
    const PartnerCardFacts f = partnerCard(sup ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_);
    lname->setText(f.name);
    llxr->setText(f.lxr);
    ltele->setText(f.tele);
    laddress->setText(f.address);
    tnote->setPlainText(f.note);
    // Set before the search because runQuery returns early for a partner without documents and
    // then leaves the totals alone; those of the previous partner would otherwise remain.
    for (QLabel* l : {ldue, lpaid, ldiff}) l->setText(QStringLiteral("0"));
    search();
    reloadContacts();
    reloadContracts();
    // Hidden by FormActivate until a partner is shown, since openAccount passes on the name from
    // the card.
    btnZw2->show();
}

void FileCardWindow::runQuery() {
    // Without a partner there is nothing to ask for, and the grids keep what choosePartner gave
    // them.
    if (partnerSn_.isEmpty()) return;
    cxGrid11->setRows(fileCardDocuments(side_, partnerSn_));
    // Called directly, so the goods match the new documents even if the current row keeps its
    // number, and are emptied when there is none.
    showGoods();
    // A partner without documents keeps the 0 it was given.
    if (cxGrid11->rowCount() == 0) return;
    // Sums of doubles carry tiny errors, and the sign of the difference chooses the caption below.
    // With 0.3 due and payments of 0.1 and 0.2, the plain difference is about -0.00000000000000006
    // and would count as paid in advance; rounded, it is 0.
    const double due = round4(cxGrid11->sum(QStringLiteral("yfje"))),
                 paid = round4(cxGrid11->sum(QStringLiteral("sfje")));
    const double d = round4(due - paid);
    // A customer's total of exactly 0 keeps its 0; a supplier's shows 0.00.
    const auto shown = [this](double v) {
        // The test for exactly 0 relies on both totals having been rounded before.
        return v == 0 && side_.side == Side::Customer ? QStringLiteral("0") : moneyFixed(v);
    };
    ldue->setText(shown(due));
    lpaid->setText(shown(paid));
    // The caption says which way the difference goes. With 500 due and 300 paid, d is 200 and
    // counts as unpaid. With 300 due and 500 paid, d is -200: an advance from us to a supplier, or
    // a customer's credit with us. Equal totals fall under unpaid, with 0.
    chae->setText(d >= 0
                      ? QStringLiteral("未付金额：")
                      : (side_.side == Side::Supplier ? QStringLiteral("我方预支：") : QStringLiteral("客户预存：")));
    // Shown without its sign, which the caption already expresses; -200 appears as 200.00.
    ldiff->setText(moneyFixed(d >= 0 ? d : -d));
}

void FileCardWindow::showGoods() {
    // No current row gives an empty number, so the one test below covers an empty list and a row
    // without a number alike.
    const int row = cxGrid11->currentRow();
    const QString number = row < 0 ? QString() : cxGrid11->text(row, QStringLiteral("djh"));
    // Numbers that begin with the side's voucherPrefix are not looked up for goods: the lower grid
    // is emptied, or it would go on showing the goods of the document selected before.
    if (number.isEmpty() || number.startsWith(QLatin1String(side_.voucherPrefix)))
        cxGrid12->clear();
    else
        cxGrid12->setRows(documentGoods(number));
}

void FileCardWindow::saveNote() {
    // With no partner chosen there is no record the note could belong to, so the button has no
    // effect.
    if (partnerSn_.isEmpty()) return;
    attempt([&] { savePartnerNote(side_, partnerSn_, tnote->toPlainText()); });
}

void FileCardWindow::reloadContacts() {
    // Without a partner the log is set to no rows and no query runs. The contact editor calls this
    // again after a change.
    cxGrid21->setRows(partnerSn_.isEmpty() ? Rows() : contactLogRows(side_, partnerSn_));
}

void FileCardWindow::addContact() {
    if (partnerSn_.isEmpty()) return;
    // The -1 stands in place of an entry's id and asks for a new one; modifyContact passes the id
    // of the current row in the same position.
    open::contactLogEditor(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_, -1,
                           [this] { reloadContacts(); });
}

void FileCardWindow::modifyContact() {
    const int row = cxGrid21->currentRow();
    if (row < 0) return;
    // The id comes from the hidden column and not from the row number, which changes with the
    // order of the list.
    open::contactLogEditor(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_,
                           cxGrid21->value(row, QStringLiteral("id")).toInt(), [this] { reloadContacts(); });
}

void FileCardWindow::deleteContact() {
    const int row = cxGrid21->currentRow();
    if (row < 0) return;
    // The preset answer is No, so a hasty Enter deletes nothing.
    if (!msg::ask(QStringLiteral("您确定要删除该联系信息吗！"), msg::Answer::No)) return;
    const int id = cxGrid21->value(row, QStringLiteral("id")).toInt();
    // The log is read again after a successful deletion. If it is refused, attempt returns false
    // and the list stays as it was.
    if (attempt([&] {
            deleteContactLog(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer, id);
        }))
        reloadContacts();
}

void FileCardWindow::reloadContracts() {
    // The grid is filled first, since the icon list below is built from it and not from a query of
    // its own.
    contracts->setRows(partnerSn_.isEmpty() ? Rows()
                                            : contractsOfPartner(side_.side == Side::Supplier ? ContractSide::Supplier
                                                                                              : ContractSide::Customer,
                                                                 partnerSn_));
    // Emptying and refilling the list changes its current row several times. Unblocked, each
    // change would go to the grid through the connected signal and move its row.
    const QSignalBlocker quiet(listView_Ht);
    listView_Ht->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // One item per grid row, in the same order. The signals between the two pass plain row
    // numbers, so an item skipped or sorted here would select the wrong contract.
    for (int r = 0; r < contracts->rowCount(); ++r)
        listView_Ht->addItem(new QListWidgetItem(icon, contracts->text(r, QStringLiteral("ht_name"))));
    // Set by hand, because the blocked signals keep list and grid from finding the same row by
    // themselves.
    listView_Ht->setCurrentRow(contracts->currentRow());
}

void FileCardWindow::setContractView(ContractView view) {
    // The details are the grid itself, so the settings of the icon list do not matter and stay as
    // they were.
    if (view == ContractView::Details) {
        contractViews->setCurrentWidget(contracts);
        return;
    }
    const bool large = view == ContractView::LargeIcons;
    listView_Ht->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    // Small icons and the list share Qt's ListMode and differ here: small icons run left to right
    // and wrap into further rows, while the list runs down in a single unwrapped column. Large
    // icons flow like the small ones.
    listView_Ht->setFlow(view == ContractView::List ? QListView::TopToBottom : QListView::LeftToRight);
    listView_Ht->setWrapping(view != ContractView::List);
    listView_Ht->setIconSize(large ? QSize(48, 48) : QSize(16, 16));
    // An empty size turns the fixed grid off, so the items of the two small views take the space
    // they need. The large icons get even cells with room for a wrapped name.
    listView_Ht->setGridSize(large ? QSize(120, 90) : QSize());
    contractViews->setCurrentWidget(listView_Ht);
}

void FileCardWindow::showContract() {
    const int row = contracts->currentRow();
    // Without a current contract the labels keep their text, so whoever removes the last one has
    // to clear them, as deleteContract does.
    if (row < 0) return;
    title2->setText(contracts->text(row, QStringLiteral("ht_name")));
    htsm->setText(QStringLiteral("加入日期：") + contracts->text(row, QStringLiteral("ht_rq")));
    jbr->setText(QStringLiteral("经办人：") + contracts->text(row, QStringLiteral("u_name")));
}

void FileCardWindow::addContract() {
    const bool sup = side_.side == Side::Supplier;
    // An empty name on the card counts as no partner, even if partnerSn_ still holds a code. The
    // check then refuses and the editor does not open.
    if (!attempt([&] { requirePartnerChosen(side_.side, lname->text().isEmpty() ? QString() : partnerSn_); })) return;
    // The empty contract number asks for a new contract; modifyContract passes the ht_sn of the
    // current row there.
    open::contractEditor(sup ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_, QString(),
                         [this] { reloadContracts(); });
}

void FileCardWindow::modifyContract() {
    const int row = contracts->currentRow();
    if (row < 0) return;
    // The list is read again from the callback, which runs when the editor calls it and not as
    // soon as this method ends.
    open::contractEditor(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_,
                         contracts->text(row, QStringLiteral("ht_sn")), [this] { reloadContracts(); });
}

void FileCardWindow::openContract() {
    const int row = contracts->currentRow();
    if (row < 0) return;
    // Just the contract number is taken from the row; contractPath turns it into the place of the
    // file for this side.
    const QString path = contractPath(side_.side == Side::Supplier ? ContractSide::Supplier : ContractSide::Customer,
                                      contracts->text(row, QStringLiteral("ht_sn")));
    // An empty path opens nothing. The separators are changed to forward slashes first, the form
    // in which Qt expects a local path.
    if (!path.isEmpty()) files::openExternally(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)));
}

void FileCardWindow::deleteContract() {
    const int row = contracts->currentRow();
    if (row < 0) return;
    // Reached from both menus, and preset to No, as for the contact entries.
    if (!msg::ask(QStringLiteral("您确定要删除该合同吗！"), msg::Answer::No)) return;
    const QString sn = contracts->text(row, QStringLiteral("ht_sn"));
    // The id of the row on show goes along with the number, so the service learns which record the
    // user was looking at and not just its number.
    const qint64 shown = contracts->text(row, QStringLiteral("id")).toLongLong();
    // The stored copy goes only from inside the side's contract folder (the service checks the path).
    if (attempt([&] {
            // The jxc:: is needed: inside the class, the plain name finds this method, which hides
            // the free function of the same name.
            jxc::deleteContract(side_.side == Side::Supplier ? ContractSide::Supplier : ContractSide::Customer, sn,
                                shown);
        })) {
        reloadContracts();
        // Emptied after the reload and not before, since a change of the current row during it
        // would fill the labels again through showContract.
        for (QLabel* l : {title2, htsm, jbr}) l->clear();
    }
}

void FileCardWindow::openAccount() {
    // The account window is opened by the partner's name as it stands on the card, not by the
    // code.
    AccountWindow::openFor(side_.side, lname->text());
    reloadPartners();
}

void FileCardWindow::openPartnerList() {
    // The partner list may add, rename or remove partners, so the pick panel's rows are read again
    // afterwards; the card on show stays until a partner is chosen anew.
    open::partnerList(side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer);
    reloadPartners();
}

bool FileCardWindow::FormKeyDown(QKeyEvent* event) {
    // Esc and F5 belong to the partner list while it shows.
    if (RzPanel_Ghs1->handleKey(event->key())) return true;
    // Keys the panel does not take go on to the base window's own handling.
    return QueryWindow::FormKeyDown(event);
}

}  // namespace jxc
