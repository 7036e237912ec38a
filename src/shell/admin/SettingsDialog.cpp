/*
 * Edits the company data and the system parameters on two tabs of one dialog. FormActivate loads
 * both into the widgets; save collects them again, stores them in one call and then refreshes the
 * parameters and the main window's caption. Because save writes what the widgets hold,
 * FormActivate must have run before it, or the blank form would replace the stored settings.
 */
#include "shell/admin/SettingsDialog.h"

#include "datalayer/LoginState.h"
#include "engine/admin/AdminService.h"
#include "shell/MainWindow.h"
#include "shell/ShellArt.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

SettingsDialog::SettingsDialog(QWidget* parent) : EditDialog(parent) {
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowIcon(art::featureIcon(QStringLiteral("settings")));
    resize(548, 243);
    QVBoxLayout* layout = body;
    cxPage = new QTabWidget(this);
    cxTab1 = new QWidget(cxPage);
    auto* form = new QFormLayout(cxTab1);
    tname = new QLineEdit(cxTab1);
    tjc = new QLineEdit(cxTab1);
    ttele = new QLineEdit(cxTab1);
    taddress = new QLineEdit(cxTab1);
    tname->setMaxLength(32);
    tjc->setMaxLength(32);
    ttele->setMaxLength(32);
    taddress->setMaxLength(128);
    form->addRow(QStringLiteral("公司全名："), tname);
    form->addRow(QStringLiteral("公司简名："), tjc);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    cxPage->addTab(cxTab1, QStringLiteral("公司信息"));

    cxTab2 = new QWidget(cxPage);
    auto* tab2Layout = new QVBoxLayout(cxTab2);
    auto* group = new QGroupBox(QStringLiteral("采购、销售设置"), cxTab2);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("采购进货、采购退货的单价显示为："), group), 0, 0);
    comCgdj = new QComboBox(group);
    // The index of an entry is the value kept in cgdj, so the order must not change: 0 is 平均进价, 1
    // is 最近进价 and 2 is 预设进价.
    comCgdj->addItems({QStringLiteral("平均进价"), QStringLiteral("最近进价"), QStringLiteral("预设进价")});
    grid->addWidget(comCgdj, 0, 1);
    chkXgdj = new QCheckBox(QStringLiteral("销售时允许修改销售单价"), group);
    chkKc = new QCheckBox(QStringLiteral("库存为零时允许采购退货、销售"), group);
    chkYsdh = new QCheckBox(QStringLiteral("采购进货或销售时有原始单号"), group);
    chkSpbh = new QCheckBox(QStringLiteral("增加商品基本信息时商品自动编号"), group);
    chkCt = new QCheckBox(QStringLiteral("采购退货时只能退该供货商供应的商品"), group);
    chkXt = new QCheckBox(QStringLiteral("销售退货时只能退向该客户销售过的商品"), group);
    chkTjcyjf = new QCheckBox(QStringLiteral("特价商品参与积分"), group);
    // Also left out of boxes below, so it takes no cell in the grid.
    chkTjcyjf->setVisible(false);
    chkPosdj = new QCheckBox(QStringLiteral("POS前端允许修改单价和折扣"), group);
    chkXjyh = new QCheckBox(QStringLiteral("启用现金银行功能"), group);
    chkPoshooktoday = new QCheckBox(QStringLiteral("POS前端仅保存当天挂单信息"), group);
    const QList<QCheckBox*> boxes{chkXgdj, chkKc, chkYsdh, chkSpbh, chkCt, chkXt, chkPosdj, chkXjyh, chkPoshooktoday};
    // Two boxes to a row, starting below the price row: i = 0 lands in row 1, column 0, i = 3 in
    // row 2, column 1, and the ninth box, i = 8, in row 5, column 0.
    for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes.at(i), 1 + i / 2, i % 2);
    auto* digits = new QHBoxLayout;
    digits->addWidget(new QLabel(QStringLiteral("POS端结账小数位数："), group));
    tPosfkws = new QSpinBox(group);
    tPosfkws->setRange(0, 2);  // the till pays in fen at most
    digits->addWidget(tPosfkws);
    digits->addWidget(new QLabel(QStringLiteral("系统小数位数："), group));
    tXsws = new QSpinBox(group);
    tXsws->setRange(0, 4);  // amounts are kept with 4 decimals
    digits->addWidget(tXsws);
    digits->addStretch();
    // Row 6 is the first one free below the boxes. A tenth box would still fit into row 5, but an
    // eleventh would land here, and this row number would have to grow.
    grid->addLayout(digits, 6, 0, 1, 2);
    tab2Layout->addWidget(group);
    cxPage->addTab(cxTab2, QStringLiteral("系统参数"));
    layout->addWidget(cxPage, 1);
}

void SettingsDialog::FormActivate() {
    // A dialog used before may still stand on the second tab, while tname, which gets the focus at
    // the end, lies on the first.
    cxPage->setCurrentWidget(cxTab1);
    const CompanyInfo company = companyInfo();
    tname->setText(company.name);
    tjc->setText(company.shortName);
    ttele->setText(company.tele);
    taddress->setText(company.address);

    const ParamValues p = systemParameters();
    // A stored index outside the list falls back to the first entry: with three entries, both 3
    // and -1 select entry 0.
    comCgdj->setCurrentIndex(p.cgdj >= 0 && p.cgdj < comCgdj->count() ? p.cgdj : 0);
    chkXgdj->setChecked(p.xgdj);
    chkKc->setChecked(p.kc);
    chkYsdh->setChecked(p.ysdh);
    chkSpbh->setChecked(p.spbh);
    chkCt->setChecked(p.ct);
    chkXt->setChecked(p.xt);
    chkTjcyjf->setChecked(p.tjcyjf);
    chkPosdj->setChecked(p.posdj);
    chkXjyh->setChecked(p.xjyh);
    chkPoshooktoday->setChecked(p.poshooktoday);
    // setValue clamps to the range of the spin box: a stored 3 would show as 2 here and be written
    // back as 2 by the next save.
    tPosfkws->setValue(p.posfkws);
    tXsws->setValue(p.xsws);
    tname->setFocus();
}

QString SettingsDialog::save() {
    // The values go in by position, so their order has to match the one CompanyInfo expects.
    CompanyInfo c{tname->text(), tjc->text(), ttele->text(), taddress->text()};
    ParamValues p;
    // currentIndex is -1 when no entry is selected; that is stored as 0, the first entry.
    p.cgdj = comCgdj->currentIndex() < 0 ? 0 : comCgdj->currentIndex();
    p.xgdj = chkXgdj->isChecked();
    p.kc = chkKc->isChecked();
    p.ysdh = chkYsdh->isChecked();
    p.spbh = chkSpbh->isChecked();
    p.ct = chkCt->isChecked();
    p.xt = chkXt->isChecked();
    // Written although the user cannot see the box; without this line the parameter would fall
    // back to the default of ParamValues.
    p.tjcyjf = chkTjcyjf->isChecked();
    p.posdj = chkPosdj->isChecked();
    p.xjyh = chkXjyh->isChecked();
    p.poshooktoday = chkPoshooktoday->isChecked();
    p.posfkws = tPosfkws->value();
    p.xsws = tXsws->value();
    saveSystemSettings(c, p);
    // Has to follow the save, since a reload before it would still find the old values.
    loadSystemParams();
    MainWindow::refreshCaption();
    return QString();
}

}  // namespace jxc
