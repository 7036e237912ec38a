#include "pos/TillWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/pos/TillQueries.h"
#include "engine/pos/TillSettings.h"
#include "pos/TillBoxes.h"
#include "pos/TillDialogs.h"
#include "pos/TillFunctionWindows.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/LeftDocument.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/PickPanel.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

bool posPriceLocked() {
    const QString p = login().cs_posdj;
    return p.isEmpty() || p == QLatin1String("0") || p == QLatin1String("False");
}

// Keeps the rows of a list as high as its type and its columns fitted to it: a skin's style sheet
// can change the font after the till has set its size, and the list's width changes with the
// window and its scroll bar.
class LinesFollowType : public QObject {
public:
    LinesFollowType(QTableView* view, std::function<void()> fit) : QObject(view), view_(view), fit_(std::move(fit)) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::FontChange) {
            view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
            fit_();
        } else if (watched == view_->viewport() && event->type() == QEvent::Resize) {
            fit_();
        }
        return false;
    }

private:
    QTableView* view_;
    std::function<void()> fit_;
};

}  // namespace

TillWindow::TillWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("POS终端"));
    build();
}

void TillWindow::build() {
    auto* root = new QVBoxLayout(this);
    look::windowMargins(root);

    auto* top = new QGridLayout;
    gldjh = new QLabel(this);
    look::emphasise(gldjh);
    pos_Name = new QLabel(this);
    comUser = new CodeCombo(this);
    comCk = new CodeCombo(this);
    tkh = new QLineEdit(this);
    tkh->setReadOnly(true);
    btnSeleGhs = look::chooserButton(this);
    btnSeleGhs->setToolTip(QStringLiteral("选择客户"));
    comYhzh = new CodeCombo(this);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    top->addWidget(caption("单号：", this), 0, 0);
    top->addWidget(gldjh, 0, 1);
    top->addWidget(caption("收银员：", this), 0, 2);
    top->addWidget(pos_Name, 0, 3);
    top->addWidget(caption("经办人：", this), 0, 4);
    top->addWidget(comUser, 0, 5);
    top->addWidget(caption("仓库：", this), 0, 6);
    top->addWidget(comCk, 0, 7);
    top->addWidget(caption("客户名称：", this), 1, 0);
    auto* customer = new QHBoxLayout;
    customer->setSpacing(2);
    customer->addWidget(tkh, 1);
    customer->addWidget(btnSeleGhs);
    top->addLayout(customer, 1, 1, 1, 3);
    top->addWidget(caption("付款方式：", this), 1, 4);
    top->addWidget(comYhzh, 1, 5);
    top->addWidget(caption("备注：", this), 1, 6);
    top->addWidget(tnote, 1, 7);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(7, 1);
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* totalCaption = caption("合计金额：", this);
    hjje = new QLabel(QStringLiteral("0"), this);
    QFont big = hjje->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    hjje->setFont(big);
    totalCaption->setFont(big);
    look::emphasise(hjje);
    tbh = new QLineEdit(this);
    tbh->setMinimumWidth(240);
    // Digits and letters (upper case) and every character above 128: what codes and names are made of.
    tbh->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z\\x{0080}-\\x{FFFF}]*")), tbh));
    connect(tbh, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) tbh->setText(t.toUpper());
    });
    tsl = new QLineEdit(QStringLiteral("1"), this);
    // Seven characters, one decimal; the bound is checked on Enter.
    takePlainDecimals(tsl, 1, 7);
    tsl->setMaximumWidth(90);
    middle->addWidget(totalCaption);
    middle->addWidget(hjje);
    middle->addSpacing(24);
    middle->addWidget(caption("请输入商品编号：", this));
    middle->addWidget(tbh, 1);
    middle->addWidget(caption("数量：", this));
    middle->addWidget(tsl);
    root->addLayout(middle);
    connect(tbh, &QLineEdit::returnPressed, this, [this] { searchGoods(tbh->text()); });
    // Every text the box admits is complete, so Enter always gets here.
    connect(tsl, &QLineEdit::returnPressed, this, [this] { quantityEntered(); });

    RzPanel_Goods = new QWidget(this);
    auto* goodsBox = new QVBoxLayout(RzPanel_Goods);
    goodsBox->setContentsMargins(0, 0, 0, 0);
    cxGrid1View = new Grid(RzPanel_Goods);
    cxGrid1View->setColumns({cols::text("g_sn", "商品编号", 110), cols::text("g_name", "商品名称", 200),
                             cols::text("dw_name", "单位", 50), cols::text("gg_name", "商品规格", 100),
                             cols::text("g_sccs", "生产厂商", 120), cols::money("g_sj", "售价", "￥,0.00;-￥,0.00")});
    goodsBox->addWidget(cxGrid1View);
    RzPanel_Goods->setMaximumHeight(180);
    RzPanel_Goods->hide();
    root->addWidget(RzPanel_Goods);
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, [this](int) { selectGoods(); });

    cxGrid2View = new Grid(this);
    // "记录数：" under 商品编号, the number of lines under 商品名称.
    GridColumn countColumn = cols::text("g_name", "商品名称", 200, true);
    countColumn.footerCaptionBefore = true;
    cxGrid2View->setColumns({cols::text("g_sn", "商品编号", 110), countColumn, cols::text("dw_name", "单位", 50),
                             cols::text("gg_name", "规格型号", 100), cols::text("g_sccs", "生产厂商", 120),
                             cols::money("ls_dj", "单价", "￥,0.00;-￥,0.00"),
                             cols::money("ls_dzl", "折扣", "0.00;-0.00"), cols::quantity("ls_sl", "数量"),
                             cols::money("ls_zje", "金额", "￥,0.00;-￥,0.00", true), cols::hidden("id")});
    // The widths the columns have in the default type, which they keep while there is room; the
    // list scrolls by pixels when its columns are wider than the till.
    cxGrid2View->view()->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int c = 0; c < cxGrid2View->model()->columnCount(); ++c)
        lineColumnWidths_.append(cxGrid2View->view()->columnWidth(c));
    new LinesFollowType(cxGrid2View->view(), [this] { fitLineColumns(); });
    root->addWidget(cxGrid2View, 1);

    // The quantity and price panel of the current line.
    RzPanel_Spsl = new QWidget(this);
    auto* panel = new QHBoxLayout(RzPanel_Spsl);
    g_name = new QLabel(RzPanel_Spsl);
    look::inform(g_name);
    ls_sl = new QLabel(RzPanel_Spsl);
    look::inform(ls_sl);
    xsl = new QLineEdit(RzPanel_Spsl);
    // The line's quantity, price and rate show whole; typing is limited.
    takePlainDecimals(xsl, 2, 8);
    spyj = new QLineEdit(RzPanel_Spsl);
    takePlainDecimals(spyj, 4);
    dzl = new QLineEdit(RzPanel_Spsl);
    takePlainDecimals(dzl, 2, 4);
    btnPanelOk = plainButton(QStringLiteral("确定(F5)"), RzPanel_Spsl);
    auto* btnPanelExit = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Spsl);
    panel->addWidget(caption("商品名称：", RzPanel_Spsl));
    panel->addWidget(g_name, 1);
    panel->addWidget(caption("原数量：", RzPanel_Spsl));
    panel->addWidget(ls_sl);
    panel->addSpacing(12);
    panel->addWidget(caption("新数量：", RzPanel_Spsl));
    panel->addWidget(xsl);
    panel->addWidget(caption("商品原价：", RzPanel_Spsl));
    panel->addWidget(spyj);
    panel->addWidget(caption("折扣率：", RzPanel_Spsl));
    panel->addWidget(dzl);
    panel->addWidget(btnPanelOk);
    panel->addWidget(btnPanelExit);
    RzPanel_Spsl->hide();
    root->addWidget(RzPanel_Spsl);
    connect(btnPanelOk, &QPushButton::clicked, this, [this] { confirmPanel(); });
    connect(btnPanelExit, &QPushButton::clicked, this, [this] { hidePanels(); });

    RzPanel_Bottom2 = new QWidget(this);
    auto* help = new QHBoxLayout(RzPanel_Bottom2);
    help->setContentsMargins(0, 0, 0, 0);
    keyHelp = new QLabel(RzPanel_Bottom2);
    keyHelp->setWordWrap(true);
    help->addWidget(keyHelp, 1);
    root->addWidget(RzPanel_Bottom2);

    RzPanel_Bottom1 = new QWidget(this);
    auto* members = new QHBoxLayout(RzPanel_Bottom1);
    members->setContentsMargins(0, 0, 0, 0);
    hy_bh = new QLabel(RzPanel_Bottom1);
    hy_name = new QLabel(RzPanel_Bottom1);
    hl_name = new QLabel(RzPanel_Bottom1);
    hl_zk = new QLabel(RzPanel_Bottom1);
    hy_jf = new QLabel(RzPanel_Bottom1);
    hy_zhye = new QLabel(RzPanel_Bottom1);
    for (const auto& [text, label] :
         {std::pair{"会员编号：", hy_bh}, std::pair{"会员名称：", hy_name}, std::pair{"会员级别：", hl_name},
          std::pair{"会员折扣：", hl_zk}, std::pair{"会员积分：", hy_jf}, std::pair{"账户余额：", hy_zhye}}) {
        members->addWidget(caption(text, RzPanel_Bottom1));
        look::inform(label);
        members->addWidget(label);
        members->addSpacing(12);
    }
    members->addStretch(1);
    auto* btnClose = plainButton(QStringLiteral("隐藏会员"), RzPanel_Bottom1);
    btnClose->setToolTip(QStringLiteral("隐藏会员面板,并清空会员信息"));
    members->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (hasLines()) {
            msg::info(QStringLiteral("正在销售商品，不能隐藏会员信息！"));
            return;
        }
        member_.reset();
        showMember();
    });
    RzPanel_Bottom1->hide();
    root->addWidget(RzPanel_Bottom1);

    auto* foot = new QHBoxLayout;
    systemMenu = new QMenu(this);
    systemMenu->addAction(QStringLiteral("商品列表字体设置(&T)"), this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, cxGrid2View->view()->font(), this);
        if (!ok) return;
        attempt([&] { till::saveGridFontSize(f.pointSize()); });
        applyLineFont(till::gridFontSize());
    });
    systemMenu->addAction(QStringLiteral("快捷键设置(&U)"), this, [this] {
        KeySettingsWindow::open([this] {
            keys = till::loadKeys();
            setInitValue(std::nullopt);
        });
    });
    systemMenu->addAction(QStringLiteral("打印设置(&V)"), this,
                          [] { WindowRegistry::showModal(QStringLiteral("TF_PosPrinSet")); });
    systemMenu->addAction(QStringLiteral("客显设置(&W)"), this,
                          [] { WindowRegistry::showModal(QStringLiteral("TF_Posxs_Kx")); });
    systemMenu->addAction(QStringLiteral("修改密码(&X)"), this, [] { open::changePassword(); });
    systemMenu->addAction(QStringLiteral("小数位设置(&Y)"), this,
                          [] { WindowRegistry::showModal(QStringLiteral("TF_Posxs_Xsws")); });
    systemMenu->addAction(QStringLiteral("退出(&Z)"), this, [this] { reject(); });
    functionMenu = new QMenu(this);
    functionMenu->addAction(QStringLiteral("打印当前收银员明细(&R)"), this,
                            [] { WindowRegistry::showModal(QStringLiteral("TF_Posxs_Syymx")); });
    functionMenu->addAction(QStringLiteral("补打小票(&S)"), this,
                            [] { WindowRegistry::showModal(QStringLiteral("TF_Posxs_Dyxp")); });
    functionMenu->addAction(QStringLiteral("挂账查询(&T)"), this, [this] { posJG(); });
    functionMenu->addAction(QStringLiteral("兑换赠品(&U)"), this,
                            [this] { GiftExchangeWindow::open(member_ ? member_->cardNo : QString()); });
    functionMenu->addAction(QStringLiteral("入款(&W)"), this, [this] {
        authoriseThen(QStringLiteral("入款-柜长授权"),
                      [](const QString& s) { TillCashDialog::open(till::CashDirection::In, s); });
    });
    functionMenu->addAction(QStringLiteral("出款(&X)"), this, [this] {
        authoriseThen(QStringLiteral("出款-柜长授权"),
                      [](const QString& s) { TillCashDialog::open(till::CashDirection::Out, s); });
    });
    functionMenu->addAction(QStringLiteral("退货(&Y)"), this, [this] {
        authoriseThen(QStringLiteral("退货-柜长授权"),
                      [](const QString&) { WindowRegistry::showModal(QStringLiteral("TF_Posxs_Th")); });
    });
    functionMenu->addAction(QStringLiteral("锁定屏幕(&Z)"), this, [this] { suoJi(); });
    auto* btnSystem = plainButton(QStringLiteral("系统设置(&X)"), this);
    btnSystem->setMenu(systemMenu);
    auto* btnFunctions = plainButton(QStringLiteral("系统功能(&Y)"), this);
    btnFunctions->setMenu(functionMenu);
    foot->addWidget(btnSystem);
    foot->addWidget(btnFunctions);
    foot->addSpacing(12);
    pos_Status = new QLabel(QStringLiteral("待销售状态"), this);
    look::inform(pos_Status, true);
    foot->addWidget(pos_Status);
    foot->addStretch(1);
    root->addLayout(foot);
    resize(1100, 640);
    buildCustomerPanel();
    // The sale keeps its header with its draft; a customer's code and name are kept together.
    headerKeeper_ = new HeaderKeeper(
        this, [this] { return &draft; }, [this] { return draftHeader(); });
    headerKeeper_->watch({comUser, comCk, tkh, comYhzh, tnote});
}

void TillWindow::buildCustomerPanel() {
    RzPanelKh = new PickPanel(this,
                              {cols::text("kh_name", "客户名称", 160), cols::text("kh_lxr", "联系人", 70),
                               cols::text("kh_tele", "联系电话", 110), cols::text("kh_address", "联系地址", 180),
                               cols::text("kt_name", "客户类型", 80), cols::text("z_name", "所属地区", 80),
                               cols::hidden("kh_sn"), cols::hidden("kh_jm")},
                              {});
    tkey = RzPanelKh->addSearchBox(QStringLiteral("查找客户(F2)："),
                                   QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    cxGridKhView = RzPanelKh->grid;
    cxGridKhLsView = RzPanelKh->addPage(QStringLiteral("全部客户信息"), QStringLiteral("最近往来客户"));
    RzPanelKh->setQuery(cxGridKhView, [](const QString& text) { return till::tillCustomers(text); });
    RzPanelKh->setQuery(cxGridKhLsView, [](const QString& text) { return till::recentTillCustomers(text); });
    RzPanelKh->addAddButton(QStringLiteral("添加客户(F8)"));
    RzPanelKh->addModifyButton();
    connect(btnSeleGhs, &QPushButton::clicked, this, [this] { openCustomerPanel(); });
    connect(RzPanelKh, &PickPanel::chosen, this, [this](int row) { takeCustomer(row); });
    connect(RzPanelKh, &PickPanel::addRequested, this, [this] { editCustomer(QString()); });
    connect(RzPanelKh, &PickPanel::modifyRequested, this,
            [this](int row) { editCustomer(RzPanelKh->shownGrid()->text(row, QStringLiteral("kh_sn"))); });
    connect(RzPanelKh->btnExit, &QPushButton::clicked, this, [this] { tbh->setFocus(); });
}

void TillWindow::openCustomerPanel() {
    hidePanels();
    tkey->clear();
    RzPanelKh->pages->setCurrentIndex(0);
    RzPanelKh->reload();
    // The customer of the sale comes highlighted.
    for (int r = 0; r < cxGridKhView->rowCount(); ++r)
        if (cxGridKhView->text(r, QStringLiteral("kh_sn")) == customerSn_) cxGridKhView->setCurrentRow(r);
    // Within a till made small by a small screen.
    RzPanelKh->resize(std::min(820, width() - 24), 340);
    RzPanelKh->showUnder(tkh, false);
    tkey->setFocus();
}

void TillWindow::takeCustomer(int row) {
    Grid* g = RzPanelKh->shownGrid();
    customerSn_ = g->text(row, QStringLiteral("kh_sn"));
    tkh->setText(g->text(row, QStringLiteral("kh_name")));
    tbh->setFocus();
}

void TillWindow::editCustomer(const QString& sn) {
    // The saved customer comes highlighted in the lists read again; an added one on the full list,
    // the search emptied when it would not find the customer.
    open::partnerEditor(PartnerKind::Customer, sn, [this, sn](const QString& saved) {
        RzPanelKh->reload();
        if (sn.isEmpty()) RzPanelKh->pages->setCurrentIndex(0);
        Grid* g = RzPanelKh->shownGrid();
        const auto select = [g, &saved] {
            for (int r = 0; r < g->rowCount(); ++r)
                if (g->text(r, QStringLiteral("kh_sn")) == saved) {
                    g->setCurrentRow(r);
                    return true;
                }
            return false;
        };
        if (!select() && !tkey->text().isEmpty()) {
            tkey->clear();
            RzPanelKh->reload();
            select();
        }
        // The name on the sale follows a change of its customer.
        if (saved == customerSn_)
            for (int r = 0; r < cxGridKhView->rowCount(); ++r)
                if (cxGridKhView->text(r, QStringLiteral("kh_sn")) == saved)
                    tkh->setText(cxGridKhView->text(r, QStringLiteral("kh_name")));
    });
}

void TillWindow::applyLineFont(int points) {
    // The cashier's size outranks the skin's type, whichever skin is chosen later: the skin's
    // sheet sets every widget's font, and only a sheet of the list's own comes before it. The rows
    // and columns grow with the type so that a large size is not cut.
    QTableView* view = cxGrid2View->view();
    view->setStyleSheet(QStringLiteral("QTableView { font-size: %1pt; }").arg(points));
    QFont f = view->font();
    f.setPointSize(points);
    view->setFont(f);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    fitLineColumns();
}

void TillWindow::FormActivate() {
    attempt([] { till::openTill(); });
    setInitValue();
}

void TillWindow::loadLists() {
    const till::TillLists l = till::tillLists();
    listsReady = false;
    fillCxComboBoxWhere(comUser, l.staff, QStringLiteral("u_name"), QString(), QStringLiteral("u_sn"));
    if (comUser->count() == 0) {
        msg::info(QStringLiteral("请添加导购信息！"));
        return;
    }
    comUser->setCurrentIndex(0);
    fillCxComboBoxSn(comCk, l.warehouses, QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    fillCxComboBoxSn(comYhzh, l.accounts, QStringLiteral("yh_name"), QString(), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(0);
    if (l.tillWarehouse.isEmpty() || !comCk->selectCode(l.tillWarehouse)) comCk->setCurrentIndex(0);
    customerSn_ = l.customerSn;
    tkh->setText(l.customerName);
    RzPanelKh->hide();
    keys = till::loadKeys();
    listsReady = true;
}

void TillWindow::setInitValue(std::optional<DocumentDraft> recalled) {
    // The sale shown before goes: an empty draft gives its number back.
    if (draft.isOpen() && recalled) attempt([this] { draft.discard(); });
    member_.reset();
    if (recalled) {
        draft = *recalled;
    } else if (!draft.isOpen() || (draft.lineCount() == 0 && draft.date() != Clock::today())) {
        // A sale with lines stays the till's until it is paid, held or cleared.
        if (draft.isOpen()) attempt([this] { draft.discard(); });
        attempt([this] { draft = till::startSale(login().operatorName, Clock::today()); });
    }
    headerKeeper_->hold();
    {
        HeaderKeeper::Filling filling(headerKeeper_);
        tnote->clear();
        tsl->setText(QStringLiteral("1"));
        pos_Name->setText(login().operatorName);
        hidePanels();
        showMember();
        applyLineFont(till::gridFontSize());
        loadLists();
    }
    // A sale taken back after a crash (or still open) shows the header it kept, a new one the defaults.
    headerKeeper_->showKept([this](const DraftHeader& kept) { showDraftHeader(kept); });
    QStringList help{QStringLiteral("付款：F5")};
    for (till::Function fn : till::functions()) {
        const QString key = till::keyCaption(fn);
        if (!key.isEmpty() && fn != till::Function::Member && fn != till::Function::ShiftChange)
            help << till::functionName(fn) + QStringLiteral("：") + key;
    }
    keyHelp->setText(help.join(QStringLiteral("    ")));
    showLines();
    tbh->setFocus();
}

bool TillWindow::hasLines() const { return cxGrid2View->rowCount() > 0; }

qint64 TillWindow::currentLineId() const {
    const int row = cxGrid2View->currentRow();
    return row < 0 ? 0 : cxGrid2View->value(row, QStringLiteral("id")).toLongLong();
}

void TillWindow::showLines(qint64 currentId) {
    int row = cxGrid2View->currentRow();
    cxGrid2View->setRows(draft.lines());
    // The line just added or changed becomes the current one, so the line keys act on it.
    for (int i = 0; currentId != 0 && i < cxGrid2View->rowCount(); ++i)
        if (cxGrid2View->value(i, QStringLiteral("id")).toLongLong() == currentId) row = i;
    if (cxGrid2View->rowCount() > 0) cxGrid2View->setCurrentRow(qBound(0, row, cxGrid2View->rowCount() - 1));
    gldjh->setText(draft.number());
    updateBottomHjje();
    fitLineColumns();
}

void TillWindow::fitLineColumns() {
    // Each column as wide as it wants in the list's type, growing and shrinking with it: its width in
    // the default type, its caption, its cells and its footer. When that is wider than the list,
    // the room a column has beyond what it shows goes first, then the texts that can be shortened
    // (maker, model, name) give way down to their caption or a few characters; what is still wider
    // scrolls. The last column takes the width left over.
    if (fittingLines_) return;
    fittingLines_ = true;
    QTableView* view = cxGrid2View->view();
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemView* items = view;
    const QFontMetrics footer = cxGrid2View->fontMetrics();
    const int fewCharacters = view->fontMetrics().horizontalAdvance(QStringLiteral("商品名称")) + 12;
    const QList<GridColumn>& columns = cxGrid2View->model()->columns();
    static const QStringList shortened{QStringLiteral("g_sccs"), QStringLiteral("gg_name"), QStringLiteral("g_name")};
    QList<int> shown;
    QHash<int, int> want, least, caption;
    for (int c = 0; c < columns.size(); ++c) {
        if (view->isColumnHidden(c)) continue;
        shown << c;
        caption[c] = header->sectionSizeHint(c);
        int cells = items->sizeHintForColumn(c);
        if (!cxGrid2View->model()->footerRunsOn(c))
            cells = std::max(cells, footer.horizontalAdvance(cxGrid2View->model()->footerText(c)) + 12);
        want[c] = std::max({c < lineColumnWidths_.size() ? lineColumnWidths_[c] : 0, caption[c], cells});
        least[c] = shortened.contains(columns[c].field) ? std::max(caption[c], std::min(cells, fewCharacters))
                                                        : std::max(caption[c], cells);
    }
    if (shown.isEmpty()) {
        fittingLines_ = false;
        return;
    }
    QHash<int, int> width = want;
    int total = 0;
    for (int c : shown) total += want[c];
    int excess = total - view->viewport()->width();
    QList<int> order;
    for (int c : shown)
        if (!shortened.contains(columns[c].field)) order << c;
    for (const QString& field : shortened) {
        const int c = cxGrid2View->model()->columnOf(field);
        if (want.contains(c)) order << c;
    }
    for (int c : order) {
        if (excess <= 0) break;
        const int give = std::min(excess, width[c] - least[c]);
        width[c] -= give;
        excess -= give;
    }
    // A little more: the texts go down to their captions rather than leave a scroll bar for a few
    // pixels.
    int more = 0;
    for (int c : order)
        if (shortened.contains(columns[c].field)) more += width[c] - caption[c];
    if (excess > 0 && more >= excess)
        for (int c : order) {
            if (excess <= 0 || !shortened.contains(columns[c].field)) continue;
            const int give = std::min(excess, width[c] - caption[c]);
            width[c] -= give;
            excess -= give;
        }
    // The last column takes what is left; wider than the list, the list scrolls to it.
    if (excess < 0) width[shown.last()] -= excess;
    header->setStretchLastSection(false);
    for (int c : shown) header->resizeSection(c, width[c]);
    fittingLines_ = false;
}

void TillWindow::updateBottomHjje() {
    hjje->setText(moneyText(till::saleTotal(draft)));
    pos_Status->setText(hasLines() ? QStringLiteral("销售状态") : QStringLiteral("待销售状态"));
}

DraftHeader TillWindow::draftHeader() const {
    const till::SaleContext c = context();
    DraftHeader h;
    h.partnerSn = c.customerSn;
    h.partnerName = tkh->text();
    h.staffSn = c.staffSn;
    h.warehouseSn = c.warehouseSn;
    h.account = c.account;
    h.note = tnote->text();
    return h;
}

void TillWindow::showDraftHeader(const DraftHeader& kept) {
    if (!kept.partnerSn.isEmpty()) {
        customerSn_ = kept.partnerSn;
        tkh->setText(kept.partnerName);
    }
    if (!kept.staffSn.isEmpty()) comUser->selectCode(kept.staffSn);
    if (!kept.warehouseSn.isEmpty()) comCk->selectCode(kept.warehouseSn);
    if (const int i = comYhzh->findText(kept.account); !kept.account.isEmpty() && i >= 0) comYhzh->setCurrentIndex(i);
    tnote->setText(kept.note);
}

till::SaleContext TillWindow::context() const {
    till::SaleContext c;
    c.customerSn = customerSn_;
    c.warehouseSn = comCk->currentCode();
    c.staffSn = comUser->currentCode() == kExtraEntryCode ? QString() : comUser->currentCode();
    c.account = comYhzh->currentText();
    c.note = tnote->text().trimmed();
    c.memberSn = member_ ? member_->sn : QString();
    return c;
}

void TillWindow::searchGoods(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    const QString typed = tbh->text();
    tbh->clear();
    // The start stops at the first list that is empty, so the warehouses of a till without staff
    // were never read (or are an earlier start's): the staff is what is missing.
    if (comUser->count() == 0) {
        msg::info(QStringLiteral("请添加导购信息！"));
        return;
    }
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    // A name typed can match most of the goods: read aside with a progress and 取消, which leaves the
    // till as it was, the text typed still in its box.
    Rows found;
    bool read = false;
    if (!attempt([&] { read = searchWithProgress(this, [&] { found = till::findGoods(t, comCk->currentCode()); }); }))
        return;
    if (!read) {
        tbh->setText(typed);
        return;
    }
    if (found.isEmpty()) {
        msg::info(QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"));
        return;
    }
    cxGrid1View->setRows(found);
    cxGrid1View->setCurrentRow(0);
    if (found.count() == 1) {
        selectGoods();
        return;
    }
    RzPanel_Goods->show();
    cxGrid1View->view()->setFocus();
}

void TillWindow::selectGoods() {
    // Only the goods the cashier sees highlighted.
    const int row = cxGrid1View->highlightedRow();
    if (row < 0) return;
    const QString goods = cxGrid1View->text(row, QStringLiteral("g_sn"));
    const double quantity = toNumber(tsl->text());
    tbh->setFocus();
    double amount = 0;
    if (!attempt([&] {
            till::checkQuantity(quantity);
            amount = till::amountAfterAdding(draft, goods, quantity);
        }))
        return;
    if (compareMoney(amount, till::kLargeLineAmount) > 0 &&
        !msg::ask(QStringLiteral("该商品金额超过1000000元，您确定要添加吗？"), msg::Answer::No))
        return;
    qint64 id = 0;
    if (!attempt([&] { id = till::addGoods(draft, goods, quantity, comCk->currentCode()); })) return;
    RzPanel_Goods->hide();
    showLines(id);
    tsl->setText(QStringLiteral("1"));
    tbh->setFocus();
}

void TillWindow::quantityEntered() {
    // Whatever was typed, the next scan goes to the goods box, never onto the quantity.
    attempt([&] { till::checkQuantity(toNumber(tsl->text())); });
    tbh->setFocus();
}

void TillWindow::openPanel(bool priceToo) {
    const int row = cxGrid2View->currentRow();
    if (row < 0) return;
    const bool locked = posPriceLocked();
    g_name->setText(cxGrid2View->text(row, QStringLiteral("g_name")));
    ls_sl->setText(cxGrid2View->text(row, QStringLiteral("ls_sl")));
    xsl->setText(cxGrid2View->text(row, QStringLiteral("ls_sl")));
    spyj->setText(cxGrid2View->text(row, QStringLiteral("ls_dj")));
    dzl->setText(cxGrid2View->text(row, QStringLiteral("ls_dzl")));
    spyj->setEnabled(!locked);
    dzl->setEnabled(!locked);
    RzPanel_Goods->hide();
    RzPanel_Spsl->show();
    if (priceToo)
        dzl->setFocus();
    else
        xsl->setFocus();
    xsl->selectAll();
}

void TillWindow::confirmPanel() {
    const qint64 id = currentLineId();
    if (id == 0) return;
    const double price = toNumber(spyj->text());
    const double rate = toNumber(dzl->text());
    double quantity = toNumber(xsl->text());
    if (quantity < 0) quantity = 1;
    // A price, a rate or a quantity that takes the line above the bound asks as adding does; the
    // answer 否 keeps the panel with what was typed.
    double amount = 0;
    if (!attempt([&] { amount = till::amountAfterEditing(draft, id, price, rate, quantity); })) return;
    if (compareMoney(amount, till::kLargeLineAmount) > 0 &&
        !msg::ask(QStringLiteral("该商品金额超过1000000元，您确定要修改吗？"), msg::Answer::No))
        return;
    if (!attempt([&] { till::editLine(draft, id, price, rate, quantity, comCk->currentCode()); })) return;
    hidePanels();
    showLines(id);
    tbh->setFocus();
}

void TillWindow::hidePanels() {
    RzPanel_Goods->hide();
    RzPanel_Spsl->hide();
}

void TillWindow::showMember() {
    const bool with = member_.has_value();
    RzPanel_Bottom1->setVisible(with);
    RzPanel_Bottom2->setVisible(!with);
    hy_bh->setText(with ? member_->cardNo : QString());
    hy_name->setText(with ? member_->name : QString());
    hl_name->setText(with ? member_->levelName : QString());
    hl_zk->setText(with ? moneyText(member_->levelRate) : QString());
    hy_jf->setText(with ? moneyText(member_->points) : QString());
    hy_zhye->setText(with ? moneyText(member_->balance) : QString());
}

void TillWindow::delCurrRec() {
    const qint64 id = currentLineId();
    if (id == 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return;
    attempt([&] { draft.remove(id); });
    showLines();
}

void TillWindow::delAllRec() {
    if (!msg::ask(QStringLiteral("您确定要删除所有信息吗！"), msg::Answer::No)) return;
    attempt([&] { till::clearLines(draft); });
    showLines();
}

void TillWindow::posYxsp() { openPanel(false); }

void TillWindow::posXgdj() {
    if (posPriceLocked()) {
        msg::info(QStringLiteral("您不能修改商品单价！"));
        return;
    }
    if (hasLines()) openPanel(true);
}

void TillWindow::posFk() { pay(false); }

void TillWindow::pay(bool thenClose) {
    closeAfterPayment = thenClose;
    if (!hasLines()) return;
    hidePanels();
    TillPaymentDialog::open(draft, context(), [this](const till::TillSaleResult&) {
        draft.close();
        if (closeAfterPayment) {
            closeAfterPayment = false;
            closeTill();
            return;
        }
        setInitValue();
    });
}

void TillWindow::posGD() {
    if (!msg::ask(QStringLiteral("您确定挂单吗！"), msg::Answer::Yes)) return;
    const double total = till::saleTotal(draft);
    if (!attempt([&] { till::holdSale(draft, context(), total, login()); })) return;
    msg::info(QStringLiteral("挂单成功！"));
    setInitValue();
}

void TillWindow::posJG() {
    if (hasLines()) {
        msg::info(QStringLiteral("系统处于销售状态，不能解挂！"));
        return;
    }
    HeldSalesWindow::open([this](const QString& number, qint64 shownRow) {
        std::optional<DocumentDraft> back;
        if (!attempt([&] { back = till::recallSale(number, login().operatorName, shownRow); })) return false;
        setInitValue(back);
        return true;
    });
}

void TillWindow::posHy() {
    MemberDialog::open([this](const std::optional<till::Member>& m) {
        if (!attempt([&] { till::priceForMember(draft, m); })) return;
        member_ = m;
        showMember();
        showLines();
    });
}

void TillWindow::huanBan() {
    if (hasLines()) {
        msg::info(QStringLiteral("系统处于销售状态，不能换班！"));
        return;
    }
    HandOverWindow::open([this] { closeTill(); });
}

void TillWindow::authoriseThen(const QString& caption, const std::function<void(const QString&)>& then) {
    SupervisorDialog::authorise(caption, [then](const till::Supervisor& s) { then(s.name); });
}

void TillWindow::suoJi() { TillLockWindow::lockTill(); }

void TillWindow::runFunction(till::Function f) {
    using F = till::Function;
    switch (f) {
        case F::Quantity:
            tsl->setFocus(), tsl->selectAll();
            break;
        case F::Delete:
            if (hasLines()) delCurrRec();
            break;
        case F::ClearAll:
            if (hasLines()) delAllRec();
            break;
        case F::Hold:
            if (hasLines()) posGD();
            break;
        case F::Recall:
            posJG();
            break;
        case F::LineQuantity:
            if (hasLines()) posYxsp();
            break;
        case F::Discount:
            posXgdj();
            break;
        case F::Member:
            posHy();
            break;
        case F::Pay:
            posFk();
            break;
        case F::ShiftChange:
            huanBan();
            break;
        case F::Lock:
            suoJi();
            break;
        case F::Drawer:
            break;
    }
}

bool TillWindow::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    // The customer panel takes its own keys (Esc, F2, F5, F8, F9, Enter) and no function acts;
    // everything else goes to its search box.
    if (RzPanelKh->isVisible()) {
        if (!RzPanelKh->handleKey(key)) return false;
        if (!RzPanelKh->isVisible()) tbh->setFocus();
        return true;
    }
    if (RzPanel_Spsl->isVisible()) {
        if (key == Qt::Key_Escape) {
            hidePanels();
            tbh->setFocus();
            return true;
        }
        if (key == Qt::Key_F5 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmPanel();
            return true;
        }
        return false;
    }
    QWidget* focus = focusWidget();
    // Up and down in the goods box choose the line the line keys act on (the goods panel's row
    // while it is shown).
    if (focus == tbh && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        Grid* g = RzPanel_Goods->isVisible() ? cxGrid1View : cxGrid2View;
        if (g->rowCount() > 0)
            g->setCurrentRow(qBound(0, g->currentRow() + (key == Qt::Key_Up ? -1 : 1), g->rowCount() - 1));
        return true;
    }
    // While a code is being typed, the editing keys edit it, whatever function they also serve.
    if (focus == tbh && !tbh->text().isEmpty() &&
        (key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Right ||
         key == Qt::Key_Home || key == Qt::Key_End))
        return false;
    // Enter takes the focused goods of the goods panel, unless a new code waits in the goods box.
    if (RzPanel_Goods->isVisible() && (key == Qt::Key_Return || key == Qt::Key_Enter) && focus != tsl &&
        (focus != tbh || tbh->text().trimmed().isEmpty())) {
        selectGoods();
        return true;
    }
    if (key == Qt::Key_F1 && !member_) {
        RzPanel_Bottom2->setVisible(!RzPanel_Bottom2->isVisible());
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (!listsReady) return false;
    const int code = till::virtualKeyOf(key, event->modifiers() & Qt::KeypadModifier);
    if (code == 0) return false;
    // The goods box keeps the characters a code is made of; a key of a function acts instead.
    const QList<till::Function> fs = keys.functionsOf(code);
    const bool pays = code == till::kPayKey;
    if (fs.isEmpty() && !pays) return false;
    if (pays && !fs.contains(till::Function::Pay)) runFunction(till::Function::Pay);
    for (till::Function f : fs) runFunction(f);
    return true;
}

void TillWindow::reject() {
    if (closing) return;
    if (hasLines()) {
        const msg::Answer a = msg::askYesNoCancel(QStringLiteral("所选商品还未保存，是否保存？"), msg::Answer::Yes);
        if (a == msg::Answer::Cancel) return;
        if (a == msg::Answer::Yes) {
            // The till closes once the sale is paid; a cancelled or refused payment keeps it open.
            pay(true);
            return;
        }
        attempt([this] { draft.discard(); });
    }
    closeTill();
}

void TillWindow::closeTill() {
    closing = true;
    if (draft.isOpen() && draft.lineCount() == 0) attempt([this] { draft.discard(); });
    member_.reset();
    JxcDialog::reject();
    closing = false;
}

}  // namespace jxc
