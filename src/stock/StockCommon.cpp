/*
 * Builds the small pieces the stock windows have in common: grid columns, button rows, goods cards
 * and the warehouse list. A GoodsCard adds one row per call and leaves its layout in form for the
 * dialog to place.
 */
#include "stock/StockCommon.h"

#include "datalayer/LoginState.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"
#include "ui/CodeCombo.h"
#include "ui/Look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

namespace {
const QString kStockStaff = QStringLiteral("where u_kc<>0 and u_name<>'' and u_name is not null");
}  // namespace

// Field names are plain Latin-1, while captions are Chinese and must be read as UTF-8.
GridColumn gridColumn(const char* field, const char* caption, GridColumn::Kind kind, int width, bool sum) {
    return GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, {}, sum, false, width);
}

QHBoxLayout* toolRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch();
    return row;
}

GoodsCard::GoodsCard(QWidget* owner) : form(new QGridLayout), owner_(owner) { form->setColumnStretch(1, 1); }

// Caption and value share row_, which moves on only after the second is added. After three values
// the next row is 3.
QLabel* GoodsCard::value(const QString& caption) {
    form->addWidget(new QLabel(caption, owner_), row_, 0);
    auto* value = new QLabel(owner_);
    form->addWidget(value, row_++, 1);
    return value;
}

QLineEdit* GoodsCard::quantity(QWidget* caption) {
    form->addWidget(caption, row_, 0);
    auto* box = new QLineEdit(owner_);
    box->setMaxLength(5);
    // The validator is a child of the box and is deleted with it.
    box->setValidator(new QIntValidator(0, 99999, box));
    look::emphasise(box);
    form->addWidget(box, row_++, 1);
    return box;
}

void showFields(const Rows& rows, std::initializer_list<std::pair<QLabel*, const char*>> fields) {
    for (const auto& [label, field] : fields) label->setText(rows.text(0, QLatin1String(field)));
}

// Shows ck_name and keeps ck_sn as the entry's code.
void fillWarehouses(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
}

}  // namespace jxc
