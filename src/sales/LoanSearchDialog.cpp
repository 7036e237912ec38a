/*
 * Builds the advanced-search dialog and turns what it shows into a Criteria value. FormActivate
 * resets the boxes for staff, warehouse and dates and loads the customer list, while the customer
 * panel stays hidden until the chooser button is clicked or a name is typed. chooseCustomer puts
 * the picked name in the box and keeps its number in customerSn_. confirm and cancel set the flag
 * that the loans window takes once the dialog has closed, before it reads criteria().
 */
#include "sales/LoanSearchDialog.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/masterdata/Lists.h"
#include "sales/LoanCommon.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

using namespace loans;

LoanSearchDialog::LoanSearchDialog(QWidget* parent) : ChoiceDialog(QStringLiteral("借货高级查询"), parent) {
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    resize(480, 260);
    auto* grid = new QGridLayout;
    tKh = new QLineEdit(this);
    tKh->setMaxLength(32);
    KeyFilter::install(tKh);
    btnSearch = look::chooserButton(this);
    auto* khRow = new QHBoxLayout;
    khRow->setSpacing(2);
    khRow->addWidget(tKh, 1);
    khRow->addWidget(btnSearch);
    comUser = new CodeCombo(this);
    comCk = new CodeCombo(this);
    tdate1 = new QDateEdit(this);
    tdate2 = new QDateEdit(this);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    chkDisp = new QCheckBox(QStringLiteral("显示已还货数据"), this);
    grid->addWidget(new QLabel(QStringLiteral("客户名称："), this), 0, 0);
    grid->addLayout(khRow, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("经办人："), this), 1, 0);
    grid->addWidget(comUser, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("出货仓库："), this), 1, 2);
    grid->addWidget(comCk, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("开始日期："), this), 2, 0);
    grid->addWidget(tdate1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束日期："), this), 2, 2);
    grid->addWidget(tdate2, 2, 3);
    grid->addWidget(chkDisp, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    body->addLayout(grid);

    RzPanel_Kh = new QFrame(this);
    RzPanel_Kh->setFrameShape(QFrame::StyledPanel);
    auto* kp = new QVBoxLayout(RzPanel_Kh);
    cxGridKh = new Grid(RzPanel_Kh);
    // The hidden kh_jm is there for the filter below, which can match typed text against it
    // although no column shows it.
    cxGridKh->setColumns({text("kh_sn", "客户编号", 90), counted("kh_name", "客户名称", 220), hidden("kh_jm")});
    cxGridKh->setFilterFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")});
    kp->addWidget(cxGridKh, 1);
    btnOk2 = plainButton(QStringLiteral("确定"), RzPanel_Kh);
    btnExit2 = plainButton(QStringLiteral("退出"), RzPanel_Kh);
    kp->addLayout(buttonRow({btnOk2, btnExit2}));
    RzPanel_Kh->setMinimumHeight(200);
    RzPanel_Kh->hide();
    body->addWidget(RzPanel_Kh, 1);

    connect(btnSearch, &QPushButton::clicked, this, &LoanSearchDialog::showKhPanel);
    cxGridKh->attachSearchBox(tKh);
    // textEdited comes from typing and not from setText, so the name chooseCustomer writes into
    // the box does not open the panel again.
    connect(tKh, &QLineEdit::textEdited, this, [this] { showKhPanel(); });
    connect(btnOk2, &QPushButton::clicked, this, &LoanSearchDialog::chooseCustomer);
    connect(cxGridKh, &Grid::rowDoubleClicked, this, [this](int) { chooseCustomer(); });
    connect(btnExit2, &QPushButton::clicked, RzPanel_Kh, &QWidget::hide);
}

void LoanSearchDialog::FormActivate() {
    customerSn_.clear();
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    fillCxComboBoxWhere2(comUser, lists::staff(), QStringLiteral("u_name"), QStringLiteral("所有员工"),
                         QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    const QDate today = Clock::today();
    tdate2->setDate(today);
    // The period starts at the first of the month: on the 17th it runs from the 1st to the 17th.
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    chkDisp->setChecked(false);
    RzPanel_Kh->hide();
    cxGridKh->setRows(openKhList());
}

void LoanSearchDialog::showKhPanel() {
    // Makes room for the panel when it opens: a dialog 260 high grows to 480, one already
    // stretched to 600 keeps its height.
    if (!RzPanel_Kh->isVisible()) resize(width(), qMax(height(), 480));
    RzPanel_Kh->show();
}

void LoanSearchDialog::chooseCustomer() {
    // Without a current row the panel stays open and an earlier choice stands.
    if (cxGridKh->rowCount() == 0 || cxGridKh->currentRow() < 0) return;
    tKh->setText(cxGridKh->currentText(QStringLiteral("kh_name")));
    customerSn_ = cxGridKh->currentText(QStringLiteral("kh_sn"));
    RzPanel_Kh->hide();
}

void LoanSearchDialog::confirm() {
    confirmed_ = true;
    accept();
}

// customerSn_ is left alone, because the loans window reads it after a cancelled showing too.
void LoanSearchDialog::cancel() { confirmed_ = false; }

LoanSearchDialog::Criteria LoanSearchDialog::criteria() const {
    Criteria c;
    c.customerSn = customerSn_;
    c.customerText = tKh->text();
    const QString warehouse = comCk->currentCode();
    // The code of the 所有仓库 entry becomes an empty string, so kExtraEntryCode does not travel into
    // the search conditions. The staff box below is treated alike.
    c.warehouseSn = warehouse == kExtraEntryCode ? QString() : warehouse;
    const QString staff = comUser->currentCode();
    c.staffSn = staff == kExtraEntryCode ? QString() : staff;
    c.from = tdate1->date();
    c.to = tdate2->date();
    c.includeReturned = chkDisp->isChecked();
    return c;
}

}  // namespace jxc
