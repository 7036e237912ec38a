#pragma once
// The header of a sale as the transfer sale's entry page holds it (the sales window builds its own
// through saleInput()).

#include "engine/sales/SalePosting.h"

class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;

namespace jxc {

class CodeCombo;

struct SaleEntryFields {
    CodeCombo* warehouse = nullptr;
    CodeCombo* staff = nullptr;
    QDateEdit* date = nullptr;
    QDoubleSpinBox* received = nullptr;
    CodeCombo* account = nullptr;
    QLineEdit* note = nullptr;
    QLineEdit* external = nullptr;  // 原始单号
};

// The header to post for the customer `customerSn`, with how a difference is booked and the
// reminder date the save dialogs gave.
SaleHeader saleHeader(const SaleEntryFields& fields, const QString& customerSn, const QString& differenceMode,
                      const QString& reminderDate);

}  // namespace jxc
