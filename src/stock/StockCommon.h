#pragma once
// Small helpers the stock windows share: grid columns, the staff and warehouse lists.

#include "ui/Grid.h"

#include <QString>

#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Rows;

// A column of any kind, without a display format (the usual ones are cols:: and amountColumn).
GridColumn gridColumn(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0,
                      bool sum = false);

// A tool row: `buttons` in order, then a stretch.
QHBoxLayout* toolRow(std::initializer_list<QPushButton*> buttons);

// The goods card of a quantity dialog: caption | value rows, then the whole-number box the card
// asks for.
struct GoodsCard {
    explicit GoodsCard(QWidget* owner);
    QLabel* value(const QString& caption);
    // The box for 0 to 99999, under the values.
    QLineEdit* quantity(QWidget* caption);
    QGridLayout* form = nullptr;

private:
    QWidget* owner_;
    int row_ = 0;
};
// Shows the fields of the first row in their labels.
void showFields(const Rows& rows, std::initializer_list<std::pair<QLabel*, const char*>> fields);

// Every warehouse by id.
void fillWarehouses(CodeCombo* box);

// Stock documents print and preview with these templates.
inline constexpr const char* kTransferTemplate = "kcdbd";
inline constexpr const char* kLossTemplate = "bsby";

}  // namespace jxc
