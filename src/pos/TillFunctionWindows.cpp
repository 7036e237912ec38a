#include "pos/TillFunctionWindows.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/admin/LoginService.h"
#include "datalayer/Refusal.h"
#include "engine/pos/Members.h"
#include "engine/pos/TillQueries.h"
#include "engine/pos/TillSettings.h"
#include "pos/TillBoxes.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace jxc {

namespace {

// Boxes that take codes: the characters 33 to 47, 63 and 64 are dropped as they are typed.
QLineEdit* codeBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^!-/?@]*")), box));
    return box;
}

QLineEdit* amountBox(QWidget* parent, int length, int decimals = 2) {
    auto* box = new QLineEdit(parent);
    takePlainDecimals(box, decimals, length);
    return box;
}

QLabel* shownLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    look::inform(l);
    return l;
}

}  // namespace

// ---- 柜长授权 ----

SupervisorDialog::SupervisorDialog(QWidget* parent) : EditDialog(parent) {
    auto* form = new QFormLayout;
    comAdmin = new QComboBox(this);
    tpwd = new QLineEdit(this);
    tpwd->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("柜长："), comAdmin);
    form->addRow(QStringLiteral("密码："), tpwd);
    body->addLayout(form);
    connect(tpwd, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    // The follow-up opens its own window once this one has closed.
    connect(this, &QDialog::accepted, this, [this] {
        if (auto authorised = std::exchange(authorised_, {})) authorised(supervisor_);
    });
}

void SupervisorDialog::authorise(const QString& caption, std::function<void(const till::Supervisor&)> authorised) {
    WindowRegistry::open<SupervisorDialog>(QStringLiteral("TF_Posxs_Login"), [&](SupervisorDialog& d) {
        d.setWindowTitle(caption);
        d.authorised_ = std::move(authorised);
    });
}

void SupervisorDialog::FormActivate() {
    comAdmin->clear();
    comAdmin->addItems(operatorNames());
    tpwd->clear();
    tpwd->setFocus();
}

QString SupervisorDialog::save() {
    try {
        supervisor_ = till::authoriseSupervisor(comAdmin->currentText(), tpwd->text(), login().operatorName);
    } catch (const Refusal&) {
        tpwd->clear();
        tpwd->setFocus();
        throw;
    }
    return supervisor_.name;
}

// ---- 入款 / 出款 ----

TillCashDialog::TillCashDialog(till::CashDirection direction, QWidget* parent)
    : EditDialog(parent), direction_(direction) {
    const bool in = direction == till::CashDirection::In;
    setWindowTitle(in ? QStringLiteral("入款") : QStringLiteral("出款"));
    auto* form = new QFormLayout;
    a_name = shownLabel(this);
    gldjh = shownLabel(this);
    tje = amountBox(this, 8);
    form->addRow(QStringLiteral("收银员："), a_name);
    form->addRow(in ? QStringLiteral("入款单号：") : QStringLiteral("出款单号："), gldjh);
    form->addRow(in ? QStringLiteral("入款金额：") : QStringLiteral("出款金额："), tje);
    body->addLayout(form);
    connect(tje, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
}

void TillCashDialog::open(till::CashDirection direction, const QString& supervisor) {
    const char* name = direction == till::CashDirection::In ? "TF_Posxs_Rk" : "TF_Posxs_Ck";
    WindowRegistry::open<TillCashDialog>(QString::fromLatin1(name),
                                         [&](TillCashDialog& d) { d.supervisor_ = supervisor; });
}

void TillCashDialog::FormActivate() {
    a_name->setText(login().operatorName);
    gldjh->setText(till::nextCashNumber(direction_));
    tje->setText(QStringLiteral("0"));
    tje->setFocus();
    tje->selectAll();
}

QString TillCashDialog::save() {
    till::postCashMovement({direction_, toNumber(tje->text()), supervisor_}, login());
    supervisor_.clear();
    return gldjh->text();
}

// ---- 退货 ----

TillReturnWindow::TillReturnWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("退货"));
    auto* root = new QVBoxLayout(this);
    look::windowMargins(root);
    auto* top = new QHBoxLayout;
    gldjh = shownLabel(this);
    look::emphasise(gldjh);
    txsdh = codeBox(this);
    pos_xsrq = shownLabel(this);
    hy_bh = shownLabel(this);
    top->addWidget(new QLabel(QStringLiteral("退货单号："), this));
    top->addWidget(gldjh);
    top->addWidget(new QLabel(QStringLiteral("销售单号(F6)："), this));
    top->addWidget(txsdh, 1);
    top->addWidget(new QLabel(QStringLiteral("销售日期："), this));
    top->addWidget(pos_xsrq);
    top->addWidget(new QLabel(QStringLiteral("会员编号："), this));
    top->addWidget(hy_bh);
    root->addLayout(top);
    auto* bar = new QHBoxLayout;
    tspbh = codeBox(this);
    txsl = amountBox(this, 8);
    txsl->setMaximumWidth(90);
    auto* del = plainButton(QStringLiteral("删除(F3)"), this);
    auto* qty = plainButton(QStringLiteral("数量(F4)"), this);
    auto* ok = plainButton(QStringLiteral("确定(F5)"), this);
    auto* exit = plainButton(QStringLiteral("退出(Esc)"), this);
    bar->addWidget(new QLabel(QStringLiteral("商品编号/条码(F2)："), this));
    bar->addWidget(tspbh, 1);
    bar->addWidget(new QLabel(QStringLiteral("新数量："), this));
    bar->addWidget(txsl);
    for (QPushButton* b : {del, qty, ok, exit}) bar->addWidget(b);
    root->addLayout(bar);
    grid = new Grid(this);
    grid->setColumns({cols::text("g_sn", "商品编号", 110, true), cols::text("g_name", "商品名称", 180),
                      cols::money("pos_dj", "原单价", "￥,0.00;-￥,0.00"),
                      cols::money("pos_dzl", "打折率", "0.00;-0.00"), cols::quantity("pos_xssl", "销售数量"),
                      cols::quantity("pos_sl", "退货数量"), cols::money("pos_zje", "金额", "￥,0.00;-￥,0.00", true)});
    root->addWidget(grid, 1);
    connect(txsdh, &QLineEdit::returnPressed, this, [this] { findSale(); });
    connect(tspbh, &QLineEdit::returnPressed, this, [this] { pickGoods(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(qty, &QPushButton::clicked, this, [this] { changeQuantity(toNumber(txsl->text())); });
    connect(ok, &QPushButton::clicked, this, [this] { post(); });
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
    resize(860, 520);
}

void TillReturnWindow::FormActivate() {
    ret_.start(till::nextReturnNumber());
    gldjh->setText(ret_.number());
    txsdh->clear();
    tspbh->clear();
    pos_xsrq->clear();
    hy_bh->clear();
    showLines();
    txsdh->setFocus();
}

void TillReturnWindow::showLines() {
    Rows rows = Rows::fromValues(
        {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("pos_dj"), QStringLiteral("pos_dzl"),
         QStringLiteral("pos_xssl"), QStringLiteral("pos_sl"), QStringLiteral("pos_zje")},
        [&] {
            QList<QVariantList> r;
            for (const till::ReturnLine& l : ret_.lines())
                r.append({l.goodsSn, l.goodsName, l.price, l.rate, l.sold, l.quantity, l.amount()});
            return r;
        }());
    const int row = grid->currentRow();
    grid->setRows(rows);
    if (grid->rowCount() > 0) grid->setCurrentRow(qBound(0, row, grid->rowCount() - 1));
}

int TillReturnWindow::currentIndex() const { return grid->currentRow(); }

void TillReturnWindow::findSale() {
    till::ReturnableSale sale;
    if (!attempt([&] { sale = till::findSaleForReturn(txsdh->text()); })) {
        txsdh->clear();
        pos_xsrq->clear();
        hy_bh->clear();
        txsdh->setFocus();
        return;
    }
    ret_.setSale(sale);
    pos_xsrq->setText(sale.saleTime);
    hy_bh->setText(sale.memberCard);
    showLines();
    tspbh->setFocus();
}

void TillReturnWindow::pickGoods() {
    if (tspbh->text().trimmed().isEmpty()) return;
    if (attempt([&] { ret_.pick(tspbh->text()); })) showLines();
    tspbh->clear();
}

void TillReturnWindow::deleteLine() {
    const int i = currentIndex();
    if (i < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除赠品信息吗！"), msg::Answer::No)) return;
    ret_.remove(i);
    showLines();
}

void TillReturnWindow::changeQuantity(double quantity) {
    const int i = currentIndex();
    if (i < 0) return;
    if (attempt([&] { ret_.setQuantity(i, quantity); })) showLines();
}

void TillReturnWindow::post() {
    if (ret_.isEmpty()) return;
    const int decimals = qMax(0, login().cs_posfkws.toInt());
    auto posted = std::make_shared<QString>();
    RefundDialog::open(
        ret_.total(), till::proposedRefund(ret_, decimals),
        [this, posted](double amount) { *posted = till::postTillReturn(ret_, amount, login()).number; },
        [this, posted] {
            msg::info(QStringLiteral("退货成功！退货单号：%1").arg(*posted));
            FormActivate();
        });
}

bool TillReturnWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F2:
            tspbh->setFocus();
            return true;
        case Qt::Key_F3:
            deleteLine();
            return true;
        case Qt::Key_F4:
            changeQuantity(toNumber(txsl->text()));
            return true;
        case Qt::Key_F5:
            post();
            return true;
        case Qt::Key_F6:
            txsdh->setFocus();
            return true;
        default:
            return JxcDialog::FormKeyDown(event);
    }
}

void TillReturnWindow::reject() {
    if (!ret_.isEmpty()) {
        const msg::Answer a = msg::askYesNoCancel(QStringLiteral("列表中有退货商品，是否退货？"), msg::Answer::Yes);
        if (a == msg::Answer::Cancel) return;
        if (a == msg::Answer::Yes) {
            post();
            return;
        }
        ret_.start(QString());
    }
    JxcDialog::reject();
}

RefundDialog::RefundDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("退货金额"));
    auto* form = new QFormLayout;
    pos_zje = shownLabel(this);
    tthje = amountBox(this, 10, 4);
    form->addRow(QStringLiteral("商品总额："), pos_zje);
    form->addRow(QStringLiteral("退货金额："), tthje);
    body->addLayout(form);
    connect(tthje, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    connect(this, &QDialog::accepted, this, [this] {
        if (auto posted = std::exchange(posted_, {})) posted();
    });
}

void RefundDialog::open(double total, double proposed, std::function<void(double)> post, std::function<void()> posted) {
    WindowRegistry::open<RefundDialog>(QStringLiteral("TF_Posxs_Thje"), [&](RefundDialog& d) {
        d.post_ = std::move(post);
        d.posted_ = std::move(posted);
        d.pos_zje->setText(moneyText(total));
        d.tthje->setText(moneyText(proposed));
        d.tthje->selectAll();
    });
}

QString RefundDialog::save() {
    if (post_) post_(toNumber(tthje->text()));
    return QString();
}

// ---- 兑换赠品 ----

GiftExchangeWindow::GiftExchangeWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("兑换赠品"));
    auto* root = new QVBoxLayout(this);
    look::windowMargins(root);
    auto* top = new QGridLayout;
    gldjh = shownLabel(this);
    look::emphasise(gldjh);
    thybh = codeBox(this);
    chkGk = new QCheckBox(QStringLiteral("普通顾客(F7)"), this);
    hy_bh = shownLabel(this);
    hy_name = shownLabel(this);
    hl_name = shownLabel(this);
    hy_jf = shownLabel(this);
    top->addWidget(new QLabel(QStringLiteral("兑换单号："), this), 0, 0);
    top->addWidget(gldjh, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("会员编号(F6)："), this), 0, 2);
    top->addWidget(thybh, 0, 3);
    top->addWidget(chkGk, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("会员编号："), this), 1, 0);
    top->addWidget(hy_bh, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("会员名称："), this), 1, 2);
    top->addWidget(hy_name, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("会员级别："), this), 2, 0);
    top->addWidget(hl_name, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("会员积分："), this), 2, 2);
    top->addWidget(hy_jf, 2, 3);
    root->addLayout(top);
    auto* bar = new QHBoxLayout;
    tzpbh = codeBox(this);
    comCk = new CodeCombo(this);
    auto* del = plainButton(QStringLiteral("删除(F3)"), this);
    btnSl = plainButton(QStringLiteral("数量(F4)"), this);
    auto* ok = plainButton(QStringLiteral("确定(F5)"), this);
    auto* exit = plainButton(QStringLiteral("退出(Esc)"), this);
    bar->addWidget(new QLabel(QStringLiteral("赠品编号(F2)："), this));
    bar->addWidget(tzpbh, 1);
    bar->addWidget(new QLabel(QStringLiteral("选择仓库"), this));
    bar->addWidget(comCk);
    for (QPushButton* b : {del, btnSl, ok, exit}) bar->addWidget(b);
    root->addLayout(bar);
    grid = new Grid(this);
    grid->setColumns({cols::text("g_sn", "赠品编号", 110), cols::text("g_name", "赠品名称", 200),
                      cols::money("dh_zpjf", "兑换积分", "0.##"), cols::quantity("dh_sl", "数量", false),
                      cols::money("dh_jf", "总积分", "0.##")});
    root->addWidget(grid, 1);
    // The quantity panel of the current line: a whole number above 0, as many as the cashier gives.
    RzPanel_Sl = new QWidget(this);
    auto* panel = new QHBoxLayout(RzPanel_Sl);
    panel->setContentsMargins(0, 0, 0, 0);
    g_name = shownLabel(RzPanel_Sl);
    dh_sl = shownLabel(RzPanel_Sl);
    txsl = new QLineEdit(RzPanel_Sl);
    takePlainDecimals(txsl, 0, 9);
    btnOk2 = plainButton(QStringLiteral("确定"), RzPanel_Sl);
    btnExit2 = plainButton(QStringLiteral("退出"), RzPanel_Sl);
    panel->addWidget(new QLabel(QStringLiteral("商品名称："), RzPanel_Sl));
    panel->addWidget(g_name, 1);
    panel->addWidget(new QLabel(QStringLiteral("原数量："), RzPanel_Sl));
    panel->addWidget(dh_sl);
    panel->addSpacing(12);
    panel->addWidget(new QLabel(QStringLiteral("新数量："), RzPanel_Sl));
    panel->addWidget(txsl);
    panel->addWidget(btnOk2);
    panel->addWidget(btnExit2);
    RzPanel_Sl->hide();
    root->addWidget(RzPanel_Sl);
    connect(btnSl, &QPushButton::clicked, this, [this] { btnSlClick(); });
    connect(btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    connect(btnExit2, &QPushButton::clicked, this, [this] { hideQuantityPanel(); });
    connect(thybh, &QLineEdit::returnPressed, this, [this] { findMember(); });
    connect(tzpbh, &QLineEdit::returnPressed, this, [this] { addGift(); });
    connect(chkGk, &QCheckBox::toggled, this, [this](bool on) {
        if (on) thybh->clear();
        thybh->setEnabled(!on);
    });
    connect(del, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
    resize(760, 480);
}

void GiftExchangeWindow::open(const QString& memberCard) {
    WindowRegistry::open<GiftExchangeWindow>(QStringLiteral("TF_Dhzp"),
                                             [&](GiftExchangeWindow& w) { w.presetCard_ = memberCard; });
}

void GiftExchangeWindow::FormActivate() {
    exchange_ = till::GiftExchange{};
    gldjh->setText(till::nextGiftNumber());
    chkGk->setChecked(false);
    thybh->setEnabled(true);
    thybh->setText(presetCard_);
    for (QLabel* l : {hy_bh, hy_name, hl_name, hy_jf}) l->clear();
    tzpbh->clear();
    RzPanel_Sl->hide();
    const till::TillLists lists = till::tillLists();
    fillCxComboBoxSn(comCk, lists.warehouses, QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(qMax(0, comCk->findText(lists.defaultWarehouseName)));
    showLines();
    if (!presetCard_.isEmpty()) findMember();
    thybh->setFocus();
}

void GiftExchangeWindow::findMember() {
    std::optional<till::Member> m;
    if (!attempt([&] { m = till::giftMember(thybh->text()); })) {
        thybh->clear();
        thybh->setFocus();
        return;
    }
    hy_bh->setText(m->cardNo);
    hy_name->setText(m->name);
    hl_name->setText(m->levelName);
    hy_jf->setText(moneyText(m->points));
    tzpbh->setFocus();
}

void GiftExchangeWindow::addGift() {
    if (!chkGk->isChecked() && thybh->text().trimmed().isEmpty()) {
        msg::info(QStringLiteral("请先选择会员！"));
        tzpbh->clear();
        return;
    }
    if (tzpbh->text().trimmed().isEmpty()) return;
    till::GiftGoods g;
    if (!attempt([&] { g = till::findGift(tzpbh->text(), comCk->currentCode()); })) {
        tzpbh->clear();
        return;
    }
    if (g.stock <= 0) {
        if (!msg::ask(QStringLiteral("该商品库存为0或负数，要继续吗？"), msg::Answer::No)) {
            tzpbh->clear();
            return;
        }
        exchange_.shortStockAccepted.insert(g.goodsSn);
    }
    exchange_.lines.append({g.goodsSn, g.name, g.pointsEach, 1});
    showLines();
}

void GiftExchangeWindow::showLines() {
    QList<QVariantList> r;
    for (const till::GiftLine& l : exchange_.lines) r.append({l.goodsSn, l.name, l.pointsEach, l.quantity, l.points()});
    const int row = grid->currentRow();
    grid->setRows(Rows::fromValues({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dh_zpjf"),
                                    QStringLiteral("dh_sl"), QStringLiteral("dh_jf")},
                                   r));
    if (grid->rowCount() > 0) grid->setCurrentRow(qBound(0, row, grid->rowCount() - 1));
}

void GiftExchangeWindow::deleteLine() {
    const int i = grid->currentRow();
    if (i < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除赠品信息吗！"), msg::Answer::No)) return;
    exchange_.lines.removeAt(i);
    showLines();
}

void GiftExchangeWindow::btnSlClick() {
    const int i = grid->currentRow();
    if (i < 0) return;
    const till::GiftLine& l = exchange_.lines.at(i);
    g_name->setText(l.name);
    dh_sl->setText(moneyText(l.quantity));
    txsl->setText(moneyText(l.quantity));
    RzPanel_Sl->show();
    txsl->setFocus();
    txsl->selectAll();
}

void GiftExchangeWindow::btnOk2Click() {
    const int i = grid->currentRow();
    if (i < 0) return;
    const double quantity = toNumber(txsl->text());
    if (!attempt([&] { till::checkGiftQuantity(quantity); })) {
        txsl->setFocus();
        txsl->selectAll();
        return;
    }
    changeQuantity(quantity);
    hideQuantityPanel();
}

void GiftExchangeWindow::hideQuantityPanel() {
    RzPanel_Sl->hide();
    tzpbh->setFocus();
}

void GiftExchangeWindow::changeQuantity(double quantity) {
    const int i = grid->currentRow();
    if (i < 0) return;
    if (!attempt([&] { till::checkGiftQuantity(quantity); })) return;
    exchange_.lines[i].quantity = quantity;
    showLines();
}

void GiftExchangeWindow::confirm() {
    if (exchange_.lines.isEmpty()) return;
    exchange_.walkIn = chkGk->isChecked();
    exchange_.memberCard = thybh->text();
    exchange_.warehouseSn = comCk->currentCode();
    if (!attempt([&] { till::postGiftExchange(exchange_, login()); })) return;
    msg::info(QStringLiteral("赠品兑换成功！"));
    presetCard_.clear();
    FormActivate();
}

bool GiftExchangeWindow::FormKeyDown(QKeyEvent* event) {
    // The quantity panel takes Enter and F5 (确定) and Esc (退出) while it is shown; the window's
    // other keys wait until it is closed.
    if (RzPanel_Sl->isVisible()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F5:
                btnOk2Click();
                return true;
            case Qt::Key_Escape:
                hideQuantityPanel();
                return true;
            case Qt::Key_F2:
            case Qt::Key_F3:
            case Qt::Key_F4:
            case Qt::Key_F6:
            case Qt::Key_F7:
                return true;
            default:
                return false;
        }
    }
    switch (event->key()) {
        case Qt::Key_F2:
            tzpbh->setFocus();
            return true;
        case Qt::Key_F3:
            deleteLine();
            return true;
        case Qt::Key_F4:
            btnSlClick();
            return true;
        case Qt::Key_F5:
            confirm();
            return true;
        case Qt::Key_F6:
            if (thybh->isEnabled()) thybh->setFocus();
            return true;
        case Qt::Key_F7:
            chkGk->setChecked(!chkGk->isChecked());
            return true;
        default:
            return JxcDialog::FormKeyDown(event);
    }
}

void GiftExchangeWindow::reject() {
    if (!exchange_.lines.isEmpty()) {
        const msg::Answer a = msg::askYesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), msg::Answer::Yes);
        if (a == msg::Answer::Cancel) return;
        if (a == msg::Answer::Yes) {
            confirm();
            if (!exchange_.lines.isEmpty()) return;
        }
    }
    exchange_ = till::GiftExchange{};
    JxcDialog::reject();
}

// ---- 快捷键设置 ----

KeySettingsWindow::KeySettingsWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("快捷键设置"));
    auto* root = new QVBoxLayout(this);
    look::windowMargins(root);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("功能表："), this), 0, 0);
    form->addWidget(new QLabel(QStringLiteral("快捷键："), this), 0, 1);
    int row = 1;
    for (till::Function f : till::functions()) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->installEventFilter(this);
        boxes.insert(int(f), box);
        form->addWidget(new QLabel(till::functionName(f), this), row, 0);
        form->addWidget(box, row, 1);
        ++row;
    }
    root->addLayout(form);
    auto* note = new QLabel(
        QStringLiteral(
            "快捷键不能设置成数字键或字母键，请选用各功能键！\n(默认F5为“付款”的快捷键，上下方向键为选择记录键！)"),
        this);
    note->setWordWrap(true);
    look::inform(note);
    root->addWidget(note);
    btnStart = plainButton(QStringLiteral("单击该按钮开始设置快捷键"), this);
    auto* ok = plainButton(QStringLiteral("确定"), this);
    auto* exit = plainButton(QStringLiteral("退出"), this);
    root->addLayout(buttonRow({btnStart, ok, exit}));
    connect(btnStart, &QPushButton::clicked, this, [this] { startSetting(); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
}

void KeySettingsWindow::open(std::function<void()> closed) {
    WindowRegistry::open<KeySettingsWindow>(QStringLiteral("TF_PosKey"),
                                            [&](KeySettingsWindow& w) { w.closed_ = std::move(closed); });
}

void KeySettingsWindow::FormActivate() {
    for (till::Function f : till::functions()) {
        QLineEdit* box = boxes.value(int(f));
        box->setText(till::keyCaption(f));
        box->setEnabled(false);
    }
}

void KeySettingsWindow::startSetting() {
    for (QLineEdit* box : boxes) box->setEnabled(true);
    boxes.value(int(till::Function::Pay))->setFocus();
}

void KeySettingsWindow::keyReleased(till::Function f, int qtKey, bool keypad) {
    const int code = till::virtualKeyOf(qtKey, keypad);
    if (code == 0 && qtKey != Qt::Key_F1) return;
    bool stored = false;
    if (!attempt([&] { stored = till::assignKey(f, code); })) return;
    if (stored) boxes.value(int(f))->setText(till::keyCaption(f));
}

bool KeySettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            if (it.value() == watched && it.value()->isEnabled()) {
                auto* k = static_cast<QKeyEvent*>(event);
                if (!k->isAutoRepeat())
                    keyReleased(till::Function(it.key()), k->key(), k->modifiers() & Qt::KeypadModifier);
                return true;
            }
    }
    return JxcDialog::eventFilter(watched, event);
}

void KeySettingsWindow::done(int r) {
    JxcDialog::done(r);
    if (closed_) closed_();
}

// ---- 打印设置 ----

PrinterSettingsDialog::PrinterSettingsDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("打印设置"));
    QVBoxLayout* root = body;
    auto* form = new QFormLayout;
    comDyfs = new QComboBox(this);
    comDyfs->addItems({QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
    comDyj = new QComboBox(this);
    form->addRow(QStringLiteral("打印方式："), comDyfs);
    form->addRow(QStringLiteral("选择打印机："), comDyj);
    root->addLayout(form);
    pp_zjdy = new QCheckBox(QStringLiteral("结账后打印销售单"), this);
    pp_dkqx = new QCheckBox(QStringLiteral("自动打开钱箱"), this);
    pp_zdqz = new QCheckBox(QStringLiteral("POS小票打印完毕后自动切纸"), this);
    for (QCheckBox* c : {pp_zjdy, pp_dkqx, pp_zdqz}) root->addWidget(c);
    auto* titles = new QGroupBox(QStringLiteral("POS小票标题、脚注设置"), this);
    auto* tf = new QFormLayout(titles);
    auto text = [&](QLineEdit*& box, const char* caption, int length) {
        box = new QLineEdit(titles);
        box->setMaxLength(length);
        // A title or footer shows whole at 64 half-width characters (32 Chinese ones).
        if (length >= 64) {
            box->ensurePolished();
            box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(length / 2, QChar(0x6C49))) + 16);
        }
        tf->addRow(QString::fromUtf8(caption), box);
    };
    text(pp_bt1, "销售单标题1：", 64);
    text(pp_bt2, "销售单标题2：", 64);
    text(pp_jz1, "销售单脚注1：", 64);
    text(pp_jz2, "销售单脚注2：", 64);
    text(pp_khs, "小票空行数：", 2);
    text(pp_fs, "销售单份数：", 3);
    for (QLineEdit* b : {pp_khs, pp_fs})
        b->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), b));
    root->addWidget(titles);
    auto* content = new QGroupBox(QStringLiteral("POS小票打印内容设置"), this);
    auto* cl = new QVBoxLayout(content);
    pp_xfjf = new QCheckBox(QStringLiteral("打印会员消费、积分信息"), content);
    pp_jedx = new QCheckBox(QStringLiteral("打印消费金额大写"), content);
    pp_fkfs = new QCheckBox(QStringLiteral("打印付款方式信息"), content);
    pp_bzxx = new QCheckBox(QStringLiteral("在小票上打印备注信息"), content);
    for (QCheckBox* c : {pp_xfjf, pp_jedx, pp_fkfs, pp_bzxx}) cl->addWidget(c);
    root->addWidget(content);
}

void PrinterSettingsDialog::FormActivate() {
    comDyj->clear();
    comDyj->addItems(QPrinterInfo::availablePrinterNames());
    const till::PrinterSettings s = till::printerSettings();
    comDyfs->setCurrentIndex(qBound(0, s.printerKind, 1));
    comDyj->setCurrentIndex(s.printerIndex < comDyj->count() ? s.printerIndex : -1);
    pp_zjdy->setChecked(s.printAfterPayment);
    pp_dkqx->setChecked(s.openDrawer);
    pp_zdqz->setChecked(s.cutPaper);
    pp_bt1->setText(s.title1);
    pp_bt2->setText(s.title2);
    pp_jz1->setText(s.footer1);
    pp_jz2->setText(s.footer2);
    pp_khs->setText(s.blankLines);
    pp_fs->setText(s.copies);
    pp_xfjf->setChecked(s.printPoints);
    pp_jedx->setChecked(s.printAmountInWords);
    pp_fkfs->setChecked(s.printPaymentKind);
    pp_bzxx->setChecked(s.printNote);
}

QString PrinterSettingsDialog::save() {
    till::PrinterSettings s;
    s.printerKind = comDyfs->currentIndex();
    s.printerIndex = qMax(0, comDyj->currentIndex());
    s.printAfterPayment = pp_zjdy->isChecked();
    s.openDrawer = pp_dkqx->isChecked();
    s.cutPaper = pp_zdqz->isChecked();
    s.title1 = pp_bt1->text();
    s.title2 = pp_bt2->text();
    s.footer1 = pp_jz1->text();
    s.footer2 = pp_jz2->text();
    s.blankLines = pp_khs->text();
    s.copies = pp_fs->text();
    s.printPoints = pp_xfjf->isChecked();
    s.printAmountInWords = pp_jedx->isChecked();
    s.printPaymentKind = pp_fkfs->isChecked();
    s.printNote = pp_bzxx->isChecked();
    till::savePrinterSettings(s);
    msg::info(QStringLiteral("保存成功！"));
    return {};
}

// ---- 系统小数位数设置 ----

TillDecimalsDialog::TillDecimalsDialog(QWidget* parent) : EditDialog(parent) {
    setWindowTitle(QStringLiteral("系统小数位数设置"));
    auto* form = new QFormLayout;
    tws = new QLineEdit(this);
    tws->setMaxLength(2);
    tws->setValidator(new QIntValidator(-9, 9, tws));
    form->addRow(QStringLiteral("本系统使用的小数位数是："), tws);
    body->addLayout(form);
}

void TillDecimalsDialog::FormActivate() { tws->setText(QString::number(till::tillDecimals())); }

QString TillDecimalsDialog::save() {
    till::saveTillDecimals(tws->text().trimmed().toInt());
    msg::info(QStringLiteral("保存成功！"));
    return {};
}

// ---- 客显设置 ----

CustomerDisplayDialog::CustomerDisplayDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("客显设置"));
    auto* group = new QGroupBox(QStringLiteral("选择端口"), this);
    auto* form = new QFormLayout(group);
    comDk = new QComboBox(group);
    form->addRow(QStringLiteral("选择客显使用的端口："), comDk);
    body->addWidget(group);
}

void CustomerDisplayDialog::FormActivate() {
    QStringList ports;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) ports << p.portName();
    comDk->clear();
    comDk->addItems(till::displayPortChoices(ports));
    comDk->setCurrentIndex(0);
    const QString stored = till::displayPort();
    if (!stored.isEmpty()) comDk->setCurrentIndex(comDk->findText(stored));
}

QString CustomerDisplayDialog::save() {
    if (!comDk->currentText().isEmpty()) till::saveDisplayPort(comDk->currentText());
    return {};
}

// ---- 打印当前收银员明细 ----

CashierDetailWindow::CashierDetailWindow(QWidget* parent) : JxcDialog(parent) {
    auto* root = new QVBoxLayout(this);
    look::windowMargins(root);
    auto* bar = new QHBoxLayout;
    sdate = new QDateTimeEdit(this);
    edate = new QDateTimeEdit(this);
    for (QDateTimeEdit* d : {sdate, edate}) d->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    auto* search = plainButton(QStringLiteral("查询(F2)"), this);
    auto* print = plainButton(QStringLiteral("打印明细(F3)"), this);
    auto* exit = plainButton(QStringLiteral("退出(Esc)"), this);
    bar->addWidget(new QLabel(QStringLiteral("开始时间"), this));
    bar->addWidget(sdate);
    bar->addWidget(new QLabel(QStringLiteral("截止时间"), this));
    bar->addWidget(edate);
    for (QPushButton* b : {search, print, exit}) bar->addWidget(b);
    bar->addStretch(1);
    root->addLayout(bar);
    grid = new Grid(this);
    GridColumn code = cols::text("g_sn", "商品编号", 110, true);
    code.footerCaption = QStringLiteral("品种：");
    grid->setColumns({code, cols::text("gname", "商品名称", 220), cols::quantity("sl", "商品数量"),
                      cols::money("zje", "商品金额", "￥,0.00;-￥,0.00", true)});
    root->addWidget(grid, 1);
    auto* note = new QLabel(QStringLiteral("说明：查询的商品总金额不包括抹零金额"), this);
    look::inform(note);
    root->addWidget(note);
    connect(search, &QPushButton::clicked, this, [this] { this->search(); });
    connect(print, &QPushButton::clicked, this, [this] { printDetail(); });
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
    bindKey(Qt::Key_F2, [this] { this->search(); });
    bindKey(Qt::Key_F3, [this] { printDetail(); });
    resize(720, 480);
}

void CashierDetailWindow::FormActivate() {
    setWindowTitle(QStringLiteral("打印当前收银员“%1”明细").arg(login().operatorName));
    sdate->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
    edate->setDateTime(Clock::now());
    search();
}

void CashierDetailWindow::search() {
    grid->setRows(till::cashierDetail(login().operatorName, sdate->dateTime(), edate->dateTime()));
}

void CashierDetailWindow::printDetail() {
    Report report;
    if (!report.load(QStringLiteral("syymx"))) return;
    report.setVariable(QStringLiteral("title"), QStringLiteral("当前收银员“%1”明细").arg(login().operatorName));
    report.setVariable(QStringLiteral("date1"), Clock::dateTimeText(sdate->dateTime()));
    report.setVariable(QStringLiteral("date2"), Clock::dateTimeText(edate->dateTime()));
    report.setVariable(QStringLiteral("printTime"), Clock::nowText());
    const Rows rows = till::cashierDetail(login().operatorName, sdate->dateTime(), edate->dateTime());
    report.setVariable(QStringLiteral("count"), QString::number(rows.count()));
    report.setLines(rows);
    report.preview();
}

// ---- 补打当天小票 ----

TodaysSalesWindow::TodaysSalesWindow(QWidget* parent) : QueryWindow(parent, QString(), Exit) {
    setWindowTitle(QStringLiteral("补打当天小票"));
    grid->setColumns({cols::text("gl_djh", "销售单号", 140, true), cols::text("pos_xsrq", "销售时间", 160),
                      cols::text("hy_bh", "会员编号", 90), cols::text("hy_name", "会员姓名", 90),
                      cols::documentAmount("pos_yfje", "应付金额", QStringLiteral("￥,0.00;-￥,0.00"), true),
                      cols::text("a_name", "操作员", 90)});
    detailLabel = new QLabel(QStringLiteral("单据的详细信息"), queryPage);
    look::inform(detailLabel);
    pageLayout->addWidget(detailLabel);
    detail = new Grid(queryPage);
    detail->setColumns({cols::text("g_sn", "商品编号", 110, true), cols::text("g_name", "商品名称", 180),
                        cols::money("pos_dj", "单价", "￥,0.00;-￥,0.00"), cols::money("pos_dzl", "折扣", "0.00;-0.00"),
                        cols::money("dhdj", "折后单价", "￥,0.00;-￥,0.00"), cols::quantity("pos_sl", "数量"),
                        cols::money("pos_zje", "金额", "￥,0.00;-￥,0.00", true)});
    pageLayout->addWidget(detail, 2);
    connect(grid, &Grid::currentRowChanged, this, [this](int) { showDetail(); });
    resize(820, 540);
}

void TodaysSalesWindow::runQuery() {
    grid->setRows(till::todaysSales(Clock::today()));
    if (grid->rowCount() > 0) grid->setCurrentRow(0);
    showDetail();
}

void TodaysSalesWindow::showDetail() {
    const int row = grid->currentRow();
    if (row < 0) {
        detail->clear();
        return;
    }
    const QString number = grid->text(row, QStringLiteral("gl_djh"));
    detailLabel->setText(QStringLiteral("单据 %1 的详细信息").arg(number));
    detail->setRows(till::tillSaleLines(number));
}

}  // namespace jxc
