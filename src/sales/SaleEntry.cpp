/*
 * Copies the entry page's fields into a SaleHeader without judging them, trimming and filtering
 * only the two free texts.
 */
#include "sales/SaleEntry.h"

#include "datalayer/TextHelpers.h"
#include "ui/CodeCombo.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace jxc {

// The seven field pointers start as null and are used without a test, so the page must set them
// all first.
SaleHeader saleHeader(const SaleEntryFields& fields, const QString& customerSn, const QString& differenceMode,
                      const QString& reminderDate) {
    SaleHeader sale;
    sale.customerSn = customerSn;
    sale.warehouseSn = fields.warehouse->currentCode();
    sale.staffSn = fields.staff->currentCode();
    sale.date = fields.date->date().toString(QStringLiteral("yyyy-MM-dd"));
    sale.received = fields.received->value();
    // Taken as the shown text, unlike warehouse and staff, which go by code.
    sale.account = fields.account->currentText();
    sale.remark = filterText(fields.note->text().trimmed());
    sale.externalNumber = filterText(fields.external->text().trimmed());
    sale.differenceMode = differenceMode;
    sale.reminderDate = reminderDate;
    return sale;
}

}  // namespace jxc
