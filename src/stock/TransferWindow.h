#pragma once
// 库存调拨: the transfer window. Tab 1 enters a transfer (out and in warehouse, date, staff, note,
// lines from the goods picker) and posts it at once; tab 2 is the query of saved transfers.

#include "ui/DocumentWindow.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class StockDocumentQuery;

class TransferWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit TransferWindow(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    StockDocumentQuery* cxTab2 = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comCk2 = nullptr;
    CodeCombo* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton* btnAddOld = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    // 导入、导出: built hidden, as no entry of the shop shows it.
    QPushButton* btnInOut = nullptr;

    void btnAddOldClick();
    void btnModiClick();
    void btnDelClick();
    bool printDj();
    bool previewDj();
    void refreshLines() override;
    // The out warehouse's code.
    QString warehouseSn() const;

protected:
    void startDocument() override;
    void showNumber(const QString& number) override;
    QString checkBeforeSave() override;
    bool saveDocument() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    bool fillReport(class Report& report);
    void setLineButtons();
    bool activating_ = false;
};

}  // namespace jxc
