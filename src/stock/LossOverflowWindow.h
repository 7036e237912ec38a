#pragma once
// 商品报损/报溢: the loss and overflow window. Tab 1 enters a loss or an overflow of one warehouse
// (lines valued at the goods' purchase price), confirms it in LossOverflowConfirmDialog and posts it at once;
// tab 2 is the query of saved documents.

#include "engine/stock/StockPosting.h"
#include "ui/ChoiceDialog.h"
#include "ui/DocumentWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class StockDocumentQuery;

class LossOverflowWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit LossOverflowWindow(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    StockDocumentQuery* cxTab2 = nullptr;
    QComboBox* comDjlx = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelRq = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton* btnAddOld = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    LossKind kind() const;
    QString warehouseSn() const;
    void btnAddOldClick();
    void btnModiClick();
    void btnDelClick();
    bool printDj();
    bool previewDj();
    void refreshLines() override;
    void chooseKind(int index);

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

// 报损确认 / 报溢确认: the movements the document will post, from the operator's preview rows.
class LossOverflowConfirmDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit LossOverflowConfirmDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    QLabel* caption = nullptr;
    QLabel* ckname = nullptr;
    QLabel* zje = nullptr;
    Grid* cxGrid = nullptr;
    bool confirmed = false;

protected:
    void confirm() override;
    void cancel() override;
};

}  // namespace jxc
