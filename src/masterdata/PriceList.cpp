#include "masterdata/PriceList.h"

#include "masterdata/GoodsService.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {
QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TF_Spxxgl_Price::TF_Spxxgl_Price(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("商品售价列表"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_Modi = button(QStringLiteral("修改"), this);
    btn_Exit = button(QStringLiteral("退出"), this);
    bar->addWidget(btn_Modi);
    bar->addWidget(btn_Exit);
    bar->addStretch(1);
    layout->addLayout(bar);
    grid = new Grid(this);
    grid->setColumns({GridColumn(QStringLiteral("gp_name"), QStringLiteral("售价名称"), GridColumn::Text, {}, false, false, 150),
                      GridColumn(QStringLiteral("gp_price"), QStringLiteral("售价"), GridColumn::Money,
                                 QStringLiteral("￥,0.00;￥-,0.00"), false, false, 110)});
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = button(QStringLiteral("确定"), this);
    bottom->addWidget(btnOK);
    layout->addLayout(bottom);
    resize(340, 300);
    setKeyPreview(false);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Spxxgl_Price::btnModiClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnOK, &QPushButton::clicked, this, &TF_Spxxgl_Price::btnOKClick);
    connect(grid, &Grid::rowDoubleClicked, this, &TF_Spxxgl_Price::btnOKClick);
}

void TF_Spxxgl_Price::FormActivate() {
    // A goods without levels gets its five, and the list shows them at once.
    attempt([this] { ensurePriceLevels(goodsSn); });
    reload();
}

void TF_Spxxgl_Price::reload() {
    const int row = grid->currentRow();
    grid->open(QStringLiteral("select id,gp_name,gp_price,g_sn from jxc_goodsprice where g_sn=? order by id"), {goodsSn});
    grid->setCurrentRow(row < 0 ? 0 : row);
}

void TF_Spxxgl_Price::btnOKClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    if (deliver) deliver(grid->value(row, QStringLiteral("gp_price")).toDouble());
    close();
}

void TF_Spxxgl_Price::btnModiClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    auto* dlg = WindowRegistry::windowAs<TF_Spxxgl_Price_Modi>(QStringLiteral("TF_Spxxgl_Price_Modi"));
    if (!dlg) return;
    dlg->levelId = grid->value(row, QStringLiteral("id")).toInt();
    dlg->levelName = grid->text(row, QStringLiteral("gp_name"));
    dlg->levelPrice = grid->value(row, QStringLiteral("gp_price")).toDouble();
    connect(dlg, &TF_Spxxgl_Price_Modi::saved, this, &TF_Spxxgl_Price::reload, Qt::UniqueConnection);
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Price_Modi"));
}

TF_Spxxgl_Price_Modi::TF_Spxxgl_Price_Modi(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("修改售价"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 0);
    tname = new QLineEdit(this);
    tname->setMaxLength(32);
    KeyFilter::install(tname);
    form->addWidget(tname, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("价格："), this), 1, 0);
    tprice = new QDoubleSpinBox(this);
    tprice->setDecimals(2);
    tprice->setRange(-99999.99, 99999.99);
    tprice->setPrefix(QStringLiteral("￥"));
    tprice->setButtonSymbols(QAbstractSpinBox::NoButtons);
    form->addWidget(tprice, 1, 1);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = button(QStringLiteral("保存(F5)"), this);
    btnExit = button(QStringLiteral("退出(Esc)"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    resize(300, 130);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Price_Modi::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F5, [this] { btnSaveClick(); });
}

void TF_Spxxgl_Price_Modi::FormActivate() {
    tname->setText(levelName);
    tprice->setValue(levelPrice);
    tname->setFocus();
}

void TF_Spxxgl_Price_Modi::btnSaveClick() {
    if (!attempt([this] { updatePriceLevel(levelId, tname->text(), tprice->value()); })) return;
    emit saved();
    close();
}

}  // namespace jxc
