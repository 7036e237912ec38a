/*
 * Runs the two dialogs that settle a loan line, by return or by sale. The base class builds the
 * common form; on activation it draws a document number, reads the loan line and passes the row to
 * showLine(), where each dialog sets its own boxes. An opener only leaves the id in handedLineId_,
 * which FormActivate() copies to lineId_ for save() to post against. Table, number prefix and
 * staff choice come from virtual methods, so one activation routine serves both kinds of document.
 */
#include "sales/LoanActionDialogs.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/LoanQueries.h"
#include "sales/LoanCommon.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc {

using namespace loans;

namespace {

QLabel* valueLabel(QWidget* parent, bool strong = false) {
    auto* l = new QLabel(parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (strong) look::emphasise(l);
    return l;
}

// `typedLength` characters typed; what the dialog puts in shows whole.
MoneyBox* moneyBox(QWidget* parent, int typedLength) {
    auto* b = new MoneyBox(parent, typedLength);
    b->setPrefix(QStringLiteral("￥"));
    b->setGroupSeparatorShown(true);
    return b;
}

}  // namespace

// numberTable(), numberPrefix(), stockStaffOnly() and showLine() are pure virtual and must not be
// called while this constructor runs. Whatever depends on them waits for FormActivate().
LoanActionDialog::LoanActionDialog(const QString& caption, const QString& heading, const QString& serialNote,
                                   const QString& listCaption, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(caption);
    resize(720, 600);
    setConfirmation(QStringLiteral("数据保存后不能再修改，是否确认保存！"), msg::Answer::Yes);

    auto* title = new QHBoxLayout;
    auto* headingLabel = new QLabel(heading, this);
    headingLabel->setStyleSheet(QStringLiteral("font-size:15pt; font-weight:bold;"));
    title->addStretch();
    title->addWidget(headingLabel);
    title->addStretch();
    title->addWidget(new QLabel(QStringLiteral("单号："), this));
    gldjh = valueLabel(this, true);
    title->addWidget(gldjh);
    body->addLayout(title);

    auto* upper = new QGroupBox(this);
    auto* u = new QGridLayout(upper);
    kh_name = valueLabel(upper);
    ck_name = valueLabel(upper);
    tdate = new QDateEdit(upper);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    comUser = new CodeCombo(upper);
    tnote = new QLineEdit(upper);
    tnote->setMaxLength(32);
    u->addWidget(new QLabel(QStringLiteral("客户名称："), upper), 0, 0);
    u->addWidget(kh_name, 0, 1);
    u->addWidget(new QLabel(QStringLiteral("收货仓库："), upper), 0, 2);
    u->addWidget(ck_name, 0, 3);
    u->addWidget(new QLabel(QStringLiteral("还货日期："), upper), 1, 0);
    u->addWidget(tdate, 1, 1);
    u->addWidget(new QLabel(QStringLiteral("经办人："), upper), 1, 2);
    u->addWidget(comUser, 1, 3);
    u->addWidget(new QLabel(QStringLiteral("备注："), upper), 2, 0);
    u->addWidget(tnote, 2, 1, 1, 3);
    u->setColumnStretch(1, 1);
    u->setColumnStretch(3, 1);
    body->addWidget(upper);

    auto* mid = new QGroupBox(this);
    auto* mv = new QVBoxLayout(mid);
    // The base fills rows 0 and 1 and the left half of row 2. The derived constructors place their
    // boxes by fixed cells, the take-back at row 2, column 2 and the sale from row 3 on, so a row
    // added here must not overlap those.
    middle = new QGridLayout;
    g_sn = valueLabel(mid);
    g_name = valueLabel(mid);
    jh_rq = valueLabel(mid);
    jh_sl = valueLabel(mid, true);
    // Not to be confused with gldjh above: gl_djh shows the number of the existing loan document,
    // gldjh the number drawn for the return or sale being entered.
    gl_djh = valueLabel(mid);
    middle->addWidget(new QLabel(QStringLiteral("商品编号："), mid), 0, 0);
    middle->addWidget(g_sn, 0, 1);
    middle->addWidget(new QLabel(QStringLiteral("商品名称："), mid), 0, 2);
    middle->addWidget(g_name, 0, 3);
    middle->addWidget(new QLabel(QStringLiteral("借货日期："), mid), 1, 0);
    middle->addWidget(jh_rq, 1, 1);
    middle->addWidget(new QLabel(QStringLiteral("借货数量："), mid), 1, 2);
    middle->addWidget(jh_sl, 1, 3);
    middle->addWidget(new QLabel(QStringLiteral("借货单据："), mid), 2, 0);
    middle->addWidget(gl_djh, 2, 1);
    middle->setColumnStretch(1, 1);
    middle->setColumnStretch(3, 1);
    mv->addLayout(middle);
    mv->addWidget(new QLabel(serialNote, mid));
    txlh = new QPlainTextEdit(mid);
    txlh->setMaximumHeight(70);
    mv->addWidget(txlh);
    body->addWidget(mid);

    body->addWidget(new QLabel(listCaption, this));
    cxGrid = new Grid(this);
    cxGrid->setColumns({counted("g_sn", "商品编号", 90), text("g_name", "商品名称", 180), text("dw_name", "单位", 50),
                        text("gg_name", "规格型号", 120), text("color_name", "颜色", 60), qty("jh_sl", "借货数量")});
    body->addWidget(cxGrid, 1);

    // activating_ keeps the setDate() in FormActivate() from drawing a number here as well, since
    // getDjh() draws one there anyway. Only a later change of date renumbers the document.
    connect(tdate, &QDateEdit::dateChanged, this, [this] {
        if (!activating_) renumber();
    });
}

// Resets note and serials and reads the line afresh, so nothing entered for an earlier line is
// carried over when the dialog is activated again.
void LoanActionDialog::FormActivate() {
    activating_ = true;
    tdate->setDate(Clock::today());
    fillStaff(comUser, stockStaffOnly());
    tnote->clear();
    txlh->clear();
    gldjh->setText(getDjh(numberTable(), QStringLiteral("gl_djh"), numberPrefix()));
    lineId_ = handedLineId_;
    const Rows line = loanquery::loanLine(lineId_);
    // Must be set before showLine(), because both overrides compute their starting values from
    // outstanding(). The same column is also read as text for the label, which is not used for
    // arithmetic.
    outstanding_ = line.number(0, QStringLiteral("jh_sl"));
    kh_name->setText(line.text(0, QStringLiteral("kh_name")));
    ck_name->setText(line.text(0, QStringLiteral("ck_name")));
    g_sn->setText(line.text(0, QStringLiteral("g_sn")));
    g_name->setText(line.text(0, QStringLiteral("g_name")));
    jh_rq->setText(line.text(0, QStringLiteral("jh_rq")));
    jh_sl->setText(line.text(0, QStringLiteral("jh_sl")));
    gl_djh->setText(line.text(0, QStringLiteral("gl_djh")));
    cxGrid->setRows(loanquery::customerOutstanding(line.text(0, QStringLiteral("kh_sn"))));
    showLine(line);
    activating_ = false;
}

// Draws a number for the newly chosen date. It is called from a signal handler, and Qt does not
// support exceptions passing through signal delivery, so a database error has to be caught here.
void LoanActionDialog::renumber() {
    try {
        gldjh->setText(getDjhByDate(numberTable(), QStringLiteral("gl_djh"), numberPrefix(), dateText()));
    } catch (const DbError&) {
        // The number drawn before stays.
    }
}

QString LoanActionDialog::dateText() const { return Clock::dateText(tdate->date()); }
QString LoanActionDialog::serials() const { return filterText2(txlh->toPlainText().trimmed()); }
QString LoanActionDialog::noteText() const { return filterText2(tnote->text().trimmed()); }

// ---------------------------------------------------------------- 新增还货

void LoanTakeBackDialog::openOn(qint64 loanLineId) {
    // The lambda captures loanLineId by reference, so it relies on being run before openOn()
    // returns; it must also run before FormActivate(), which reads handedLineId_.
    WindowRegistry::open<LoanTakeBackDialog>(QStringLiteral("TF_Khjhgl_Hh"),
                                             [&](LoanTakeBackDialog& d) { d.handedLineId_ = loanLineId; });
}

LoanTakeBackDialog::LoanTakeBackDialog(QWidget* parent)
    : LoanActionDialog(QStringLiteral("新增还货"), QStringLiteral("客户还货"),
                       QStringLiteral("此处可输入车辆配件的出厂序列编号或标签信息(支持手工输入或条码扫描)"),
                       QStringLiteral("该客户的未归还商品列表："), parent) {
    tsl = new QSpinBox(this);
    // The range admits zero and negative numbers, so a value in the box is not yet an acceptable
    // quantity; it is handed to checkLoanQuantity() below and goes on to the posting.
    tsl->setRange(-9999, 99999);
    tsl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    look::emphasise(tsl);
    middle->addWidget(new QLabel(QStringLiteral("还货数量："), this), 2, 2);
    middle->addWidget(tsl, 2, 3);
    addEngineCheck([this] { checkLoanQuantity(tsl->value()); }, tsl);
}

void LoanTakeBackDialog::showLine(const Rows&) {
    // The box holds whole numbers. qRound() takes the nearest one, so a stored 2.9999999 appears
    // as 3, where a plain cast would cut it to 2. The full quantity is then selected, so typing a
    // smaller one for a partial return replaces it.
    tsl->setValue(qRound(outstanding()));
    tsl->setFocus();
    tsl->selectAll();
}

QString LoanTakeBackDialog::save() {
    TakeBack back;
    back.loanLineId = loanLineId();
    back.number = gldjh->text();
    back.date = dateText();
    back.staffSn = comUser->currentCode();
    back.quantity = tsl->value();
    back.note = noteText();
    back.serials = serials();
    postTakeBack(back, login());
    return back.number;
}

// ---------------------------------------------------------------- 新增借货转销售

void LoanSaleDialog::openOn(qint64 loanLineId) {
    WindowRegistry::open<LoanSaleDialog>(QStringLiteral("TF_Khjhgl_Xs"),
                                         [&](LoanSaleDialog& d) { d.handedLineId_ = loanLineId; });
}

LoanSaleDialog::LoanSaleDialog(QWidget* parent)
    : LoanActionDialog(QStringLiteral("新增借货转销售"), QStringLiteral("借货转销售"),
                       QStringLiteral("此处可输入序列编号或标签信息(支持手工输入或条码扫描)"),
                       QStringLiteral("该客户尚未归还的商品列表："), parent) {
    tdj = moneyBox(this, 7);
    tyfje = moneyBox(this, 10);
    // Filled by code only, as quantity times price; the user changes what is received in tsfje
    // instead.
    tyfje->setReadOnly(true);
    tsfje = moneyBox(this, 10);
    middle->addWidget(new QLabel(QStringLiteral("销售单价："), this), 3, 0);
    middle->addWidget(tdj, 3, 1);
    middle->addWidget(new QLabel(QStringLiteral("应付金额："), this), 3, 2);
    middle->addWidget(tyfje, 3, 3);
    middle->addWidget(new QLabel(QStringLiteral("实付金额："), this), 4, 2);
    middle->addWidget(tsfje, 4, 3);
    // Asked before the save question; the posting checks it again.
    addEngineCheck([this] { requireUnitPriceInBound(tdj->value()); }, tdj);
    auto* rule = new QLabel(QStringLiteral("转销售时当前的借货商品须全部销售，\n(销售数量等于借货数量)"), this);
    look::emphasise(rule, false);
    middle->addWidget(rule, 4, 0, 1, 2);

    RzPanel_Yhzh = new QFrame(this);
    RzPanel_Yhzh->setFrameShape(QFrame::StyledPanel);
    auto* acc = new QHBoxLayout(RzPanel_Yhzh);
    acc->addWidget(new QLabel(QStringLiteral("同时选择收款账户："), RzPanel_Yhzh));
    comYhzh = new CodeCombo(RzPanel_Yhzh);
    acc->addWidget(comYhzh, 1);
    auto* close = plainButton(QStringLiteral("X"), RzPanel_Yhzh);
    close->setFixedWidth(48);
    acc->addWidget(close);
    RzPanel_Yhzh->hide();
    middle->addWidget(RzPanel_Yhzh, 5, 0, 1, 4);
    // Closing hides the panel but keeps the selection: save() passes the text of comYhzh whether
    // the panel is visible or not.
    connect(close, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);

    // A new price makes the whole amount due, and paid.
    connect(tdj, &QDoubleSpinBox::valueChanged, this, [this](double price) {
        // jh_sl stays empty until a loan line has been read, so a price change before that has no
        // quantity to multiply. With 3 pieces out, a price of 12.50 sets both amounts to 37.50; a
        // smaller payment typed into tsfje is overwritten by the next price change.
        if (jh_sl->text().isEmpty()) return;
        tyfje->setValue(outstanding() * price);
        tsfje->setValue(outstanding() * price);
    });
    // comYhzh is left out on purpose of the filter's logic: moving from tsfje into the account
    // list must not count as leaving, or the panel would close before an account could be chosen.
    for (QWidget* w : {static_cast<QWidget*>(tdj), static_cast<QWidget*>(tyfje), static_cast<QWidget*>(tsfje),
                       static_cast<QWidget*>(cxGrid)})
        w->installEventFilter(this);
}

// Shows the account panel when the focus enters the received amount, provided the cs_xjyh setting
// is on, and hides it when another watched widget gets the focus. The event is only observed and
// always passed on to the base class.
bool LoanSaleDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == tsfje)
            RzPanel_Yhzh->setVisible(isOn(login().cs_xjyh));
        else
            RzPanel_Yhzh->hide();
    }
    return LoanActionDialog::eventFilter(watched, event);
}

void LoanSaleDialog::showLine(const Rows& line) {
    RzPanel_Yhzh->hide();
    fillComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QStringLiteral("yh_sn"));
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    const double price = line.number(0, QStringLiteral("g_sj"));
    tdj->setValue(price);
    // Setting tdj triggers the handler only if the price differs from the one already in the box,
    // so the amounts are set here too. After a line with 2 pieces at 5.00, one with 4 pieces at
    // 5.00 would otherwise still show 10.00 instead of 20.00.
    tyfje->setValue(outstanding() * price);
    tsfje->setValue(outstanding() * price);
    tdj->setFocus();
}

QString LoanSaleDialog::save() {
    LoanSale sale;
    sale.loanLineId = loanLineId();
    sale.saleNumber = gldjh->text();
    sale.date = dateText();
    sale.staffSn = comUser->currentCode();
    // There is no quantity box in this dialog: the sale covers all that was outstanding when the
    // line was read at activation.
    sale.quantity = outstanding();
    sale.price = tdj->value();
    sale.received = tsfje->value();
    // The account is passed by its displayed name, unlike the staff member, who goes by code. With
    // no accounts in the list the text is empty.
    sale.account = comYhzh->currentText();
    sale.note = tnote->text().trimmed();
    sale.serials = serials();
    // Returns the number reported by the posting, not the one shown in gldjh, whereas the
    // take-back returns the number it handed in.
    return postLoanSale(sale, login()).number;
}

}  // namespace jxc
