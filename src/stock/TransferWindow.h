#pragma once
// 库存调拨: the transfer window. Tab 1 enters a transfer (out and in warehouse, date, staff, note,
// lines from the goods picker) and posts it at once; tab 2 is the query of saved transfers. The
// transfer is a draft of kind DB.

#include "engine/stock/StockPosting.h"
#include "stock/StockDocumentWindow.h"

namespace jxc {

class TransferWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit TransferWindow(QWidget* parent = nullptr);

    CodeCombo* comCk2 = nullptr;  // the in warehouse; comCk is the out warehouse
    // 导入、导出: built hidden, as no entry of the shop shows it.
    QPushButton* btnInOut = nullptr;
    // 从Excel导入库存调拨单: the import dialog, on this transfer.
    void importFromExcel();

protected:
    Rows documentLines() const override;
    void startHeader() override;
    // The header with both warehouses: warehouseSn the out warehouse, toWarehouseSn the in one.
    DraftHeader draftHeader() const override;
    void showDraftHeader(const DraftHeader& kept) override;
    // What the window shows, as transferInput() takes it.
    TransferForm form() const;
    void checkInput() override;
    QString saveQuestion() const override;
    void post(const SaveAnswer& answer) override;
    bool mayPrint() override;
    void fillReport(Report& report) override;
};

}  // namespace jxc
