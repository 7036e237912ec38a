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
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

using namespace acct;

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
}

FileCardWindow::FileCardWindow(Side side, QWidget* parent) : JxcDialog(parent), side_(sideOf(side)) {
    const bool sup = side == Side::Supplier;
    setWindowTitle(sup ? QStringLiteral("供货商管理") : QStringLiteral("客户管理"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(
        new QLabel(sup ? QStringLiteral("输入供货商名称或编号：") : QStringLiteral("输入客户名称或编号："), this));
    tkey = new QLineEdit(this);
    top->addWidget(tkey, 1);
    btnZw = plainButton(sup ? QStringLiteral("供货商账务") : QStringLiteral("客户账务"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    top->addWidget(btnZw);
    top->addWidget(btnExit);
    main->addLayout(top);

    auto* upper = new QHBoxLayout;
    cxGridPartner = new Grid(this);
    cxGridPartner->setColumns({cols::text(sup ? "ghs_sn" : "kh_sn", "编号", 70),
                               cols::text(sup ? "ghs_name" : "kh_name", sup ? "供货商名称" : "客户名称", 150, true)});
    cxGridPartner->setFilterFields({QLatin1String(sup ? "ghs_sn" : "kh_sn"),
                                    QLatin1String(sup ? "ghs_name" : "kh_name"),
                                    QLatin1String(sup ? "ghs_jm" : "kh_jm")});
    cxGridPartner->attachSearchBox(tkey);
    upper->addWidget(cxGridPartner, 2);
    auto* info = new QGroupBox(sup ? QStringLiteral("供货商信息") : QStringLiteral("客户信息"), this);
    auto* form = new QFormLayout(info);
    lname = new QLabel(info);
    look::emphasise(lname);
    llxr = new QLabel(info);
    ltele = new QLabel(info);
    laddress = new QLabel(info);
    ldue = new QLabel(info);
    lpaid = new QLabel(info);
    ldiff = new QLabel(info);
    look::emphasise(ldiff);
    chae = new QLabel(info);
    form->addRow(sup ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), lname);
    form->addRow(QStringLiteral("联系人："), llxr);
    form->addRow(QStringLiteral("联系电话："), ltele);
    form->addRow(sup ? QStringLiteral("供货商地址：") : QStringLiteral("客户地址："), laddress);
    form->addRow(sup ? QStringLiteral("我方应付：") : QStringLiteral("应收金额："), ldue);
    form->addRow(sup ? QStringLiteral("我方实付：") : QStringLiteral("实收金额："), lpaid);
    form->addRow(chae, ldiff);
    upper->addWidget(info, 3);
    main->addLayout(upper, 2);

    cxPage = new QTabWidget(this);
    auto* tab1 = new QWidget(cxPage);
    auto* t1 = new QVBoxLayout(tab1);
    cxGrid11 = new Grid(tab1);
    GridColumn number = cols::text("djh", "单据号", 130, true);
    cxGrid11->setColumns({number, cols::text("rq", "日期", 90), cols::text("ck_name", "仓库名称", 90),
                          cols::money("yfje", sup ? "应付金额" : "应收金额", kMoney, true, 100),
                          cols::money("sfje", sup ? "实付金额" : "实收金额", kMoney, true, 100),
                          cols::text("u_name", "经办人", 70), cols::text("zflx", "单据类型", 90)});
    cxGrid12 = new Grid(tab1);
    cxGrid12->setColumns({cols::text("g_sn", "商品编号", 100), cols::text("g_name", "商品名称", 160),
                          cols::text("dw_name", "单位", 50), cols::money("gl_dj", "单价", kMoney, false, 80),
                          cols::quantity("sl", "数量"), cols::money("zje", "总金额", kMoney, true, 90)});
    t1->addWidget(cxGrid11, 3);
    t1->addWidget(cxGrid12, 2);
    cxPage->addTab(tab1, sup ? QStringLiteral("供货商供货情况") : QStringLiteral("客户销售情况"));
    auto* tab2 = new QWidget(cxPage);
    auto* t2 = new QVBoxLayout(tab2);
    tnote = new QPlainTextEdit(tab2);
    btnSave = plainButton(QStringLiteral("保存"), tab2);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(tnote, 1);
    noteRow->addWidget(btnSave);
    t2->addLayout(noteRow, 1);
    cxGrid21 = new Grid(tab2);
    cxGrid21->setColumns({cols::text("lx_rq", "联系日期", 90, true), cols::text("lx_note", "联系内容", 300),
                          cols::text("u_name", "经办人", 80)});
    t2->addWidget(cxGrid21, 2);
    cxPage->addTab(tab2, QStringLiteral("备注联系记录"));
    auto* tab3 = new QWidget(cxPage);
    auto* t3 = new QVBoxLayout(tab3);
    contracts = new Grid(tab3);
    contracts->setColumns({cols::text("ht_name", "名称", 260, true), cols::text("ht_rq", "加入日期", 90),
                           cols::text("u_name", "经办人", 80), cols::hidden("ht_sn")});
    t3->addWidget(contracts, 1);
    btnOpenContract = plainButton(QStringLiteral("打开合同"), tab3);
    btnDeleContract = plainButton(QStringLiteral("删除合同"), tab3);
    t3->addLayout(buttonRow({btnOpenContract, btnDeleContract}));
    cxPage->addTab(tab3, QStringLiteral("合同管理"));
    main->addWidget(cxPage, 3);

    connect(cxGridPartner, &Grid::currentRowChanged, this, [this](int) { choosePartner(); });
    connect(cxGrid11, &Grid::currentRowChanged, this, [this](int) { showGoods(); });
    // 查看单据: the focused document's print preview.
    const auto view = [this] {
        const int row = cxGrid11->currentRow();
        if (row >= 0) open::documentReprint(cxGrid11->text(row, QStringLiteral("djh")));
    };
    connect(cxGrid11, &Grid::rowDoubleClicked, this, view);
    cxGrid11->contextMenu()->addAction(QStringLiteral("查看单据(&Z)"), this, view);
    connect(btnSave, &QPushButton::clicked, this, [this] { saveNote(); });
    connect(btnOpenContract, &QPushButton::clicked, this, [this] { openContract(); });
    connect(contracts, &Grid::rowDoubleClicked, this, [this](int) { openContract(); });
    connect(btnDeleContract, &QPushButton::clicked, this, [this] { deleteContract(); });
    connect(btnZw, &QPushButton::clicked, this, [this] { openAccount(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(880, 600);
}

void FileCardWindow::FormActivate() {
    cxPage->setCurrentIndex(0);
    tkey->clear();
    const PartnerKind kind = side_.side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer;
    cxGridPartner->setRows(activePartnerList(kind));
    choosePartner();
}

void FileCardWindow::choosePartner() {
    const bool sup = side_.side == Side::Supplier;
    const int row = cxGridPartner->currentRow();
    partnerSn_ = row < 0 ? QString() : cxGridPartner->text(row, QLatin1String(side_.partnerCode));
    const PartnerCardFacts f = partnerCard(sup ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_);
    lname->setText(f.name);
    llxr->setText(f.lxr);
    ltele->setText(f.tele);
    laddress->setText(f.address);
    tnote->setPlainText(f.note);
    cxGrid11->setRows(partnerSn_.isEmpty() ? Rows()
                                           : accountDocuments(side_, QString(), QStringLiteral("0000-00-00"),
                                                              QStringLiteral("9999-12-31 23:59:59"), partnerSn_));
    const double due = round4(cxGrid11->sum(QStringLiteral("yfje"))),
                 paid = round4(cxGrid11->sum(QStringLiteral("sfje")));
    const double d = round4(due - paid);
    ldue->setText(moneyFixed(due));
    lpaid->setText(moneyFixed(paid));
    chae->setText(d >= 0 ? QStringLiteral("未付金额：")
                         : (sup ? QStringLiteral("我方预支：") : QStringLiteral("客户预存：")));
    ldiff->setText(moneyFixed(d >= 0 ? d : -d));
    showGoods();
    cxGrid21->setRows(partnerSn_.isEmpty() ? Rows() : contactLogRows(side_, partnerSn_));
    contracts->setRows(partnerSn_.isEmpty()
                           ? Rows()
                           : contractsOfPartner(sup ? ContractSide::Supplier : ContractSide::Customer, partnerSn_));
}

void FileCardWindow::showGoods() {
    const int row = cxGrid11->currentRow();
    const QString number = row < 0 ? QString() : cxGrid11->text(row, QStringLiteral("djh"));
    if (number.isEmpty() || number.startsWith(QLatin1String(side_.voucherPrefix)))
        cxGrid12->clear();
    else
        cxGrid12->setRows(documentGoods(number));
}

void FileCardWindow::saveNote() {
    if (partnerSn_.isEmpty()) return;
    attempt([&] { savePartnerNote(side_, partnerSn_, tnote->toPlainText()); });
}

void FileCardWindow::openContract() {
    const int row = contracts->currentRow();
    if (row < 0) return;
    const QString path = contractPath(side_.side == Side::Supplier ? ContractSide::Supplier : ContractSide::Customer,
                                      contracts->text(row, QStringLiteral("ht_sn")));
    if (!path.isEmpty()) files::openExternally(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)));
}

void FileCardWindow::deleteContract() {
    const int row = contracts->currentRow();
    if (row < 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除该合同吗！"), msg::Answer::No)) return;
    const QString sn = contracts->text(row, QStringLiteral("ht_sn"));
    // The stored copy goes only from inside the contract folder (the service checks the path).
    if (attempt([&] {
            jxc::deleteContract(side_.side == Side::Supplier ? ContractSide::Supplier : ContractSide::Customer, sn);
        }))
        choosePartner();
}

void FileCardWindow::openAccount() {
    const QString name = lname->text();
    const AccountWindowNames& names = windowNames(side_.side);
    auto* w = WindowRegistry::windowAs<AccountWindow>(QLatin1String(names.account));
    if (!w) return;
    w->presetPartner(name);
    WindowRegistry::showModal(QLatin1String(names.account));
}

}  // namespace jxc
