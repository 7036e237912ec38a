#pragma once
// The dialogs that fill a line of the sheet or of a template being edited (the part picker and the
// warranty texts) and the settlement of a sheet. A dialog is opened with the line it fills, never
// with values left in the login state.

#include "engine/assemblydesk/DeskSheet.h"
#include "ui/ChoiceDialog.h"
#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"
#include "ui/ListWindow.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace jxc {

class Grid;
class GoodsClassTree;

// The line a dialog fills and what its opener does afterwards.
struct LineTarget {
    desk::RowsOf rows;
    qint64 id = 0;
    QString classSn;  // the line's slot class
    std::function<void()> changed;
};

// The current line's part (规格型号, the picker), price, quantity and warranty text, under the grid
// of the sheet or of the template editor. Each change is written at once and the grid reloaded.
class SlotLineEditor : public QWidget {
    Q_OBJECT
public:
    SlotLineEditor(Grid* grid, std::function<desk::RowsOf()> rows, std::function<void()> reload,
                   QWidget* parent = nullptr);

    QPushButton* btnPj = nullptr;
    QLineEdit* tdj = nullptr;  // at most 6 characters
    QSpinBox* tsl = nullptr;   // 1..100
    QComboBox* comBx = nullptr;

    void showLine();
    void reloadWarranties();
    void pickPart();
    qint64 currentId() const;
    QString currentClassSn() const;

private:
    void priceEntered();
    void quantityEntered();
    void warrantyChosen(int index);
    LineTarget target() const;
    Grid* grid_;
    std::function<desk::RowsOf()> rows_;
    std::function<void()> reload_;
    bool showing_ = false;
};

// 配置结算单 (TF_Fukuan): the amount due, the settled amount and the discount, each following
// the other. In the registry's test mode it answers at once with `testSettled` (the due when
// unset), or as cancelled when `testCancel` is set.
class SettlementDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit SettlementDialog(QWidget* parent = nullptr);

    QLabel* yfje = nullptr;
    QLineEdit* tsfje = nullptr;
    QLineEdit* tyhje = nullptr;
    QPushButton*& btnExit = btnCancel;

    double testSettled = -1;
    bool testCancel = false;

    // Asks how much of `due` is settled; false when cancelled.
    static bool settle(double due, double* settled);

    void btnExitClick() { btnCancelClick(); }

protected:
    void confirm() override;
    void cancel() override { confirmed_ = false; }

private:
    void start(double due);
    double due_ = 0;
    bool confirmed_ = false;
};

// 配件选择 (TF_Pjxz): the active goods by class or by search; 确定选择 puts the goods into the line.
class PartPicker : public JxcDialog {
    Q_OBJECT
public:
    explicit PartPicker(QWidget* parent = nullptr);

    GoodsClassTree* tree = nullptr;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkJy = nullptr;  // 显示禁用商品: kept for the layout, it changes nothing
    QPushButton* btnOk = nullptr;
    Grid* grid = nullptr;

    static void openFor(const LineTarget& target);
    void btnOkClick();
    void showClass(const QString& classSn);
    void search();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    LineTarget target_;
};

// 保修说明 (TF_Bxsm): the warranty texts; 确定 (or a double click) puts the current text into the line.
class WarrantyList : public ListWindow {
    Q_OBJECT
public:
    explicit WarrantyList(QWidget* parent = nullptr);

    QPushButton*& btnAdd = btn_Add;
    QPushButton*& btnModi = btn_Modi;
    QPushButton*& btnDele = btn_Dele;
    QPushButton* btnOK = nullptr;
    QPushButton*& btnExit = btn_Exit;

    static void openFor(const LineTarget& target);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void rowDoubleClicked() override { btnOKClick(); }
    void btnOKClick();

private:
    LineTarget target_;
};

// 增加保修说明 / 修改保修说明 (TF_Bxsm_Add, TF_Bxsm_Modi).
class WarrantyEditor : public EditDialog {
    Q_OBJECT
public:
    explicit WarrantyEditor(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QCheckBox* chkMr = nullptr;

    // Fills the dialog `className` with the text `id` (0: a new one), ready to be shown.
    static WarrantyEditor* prepare(const QString& className, qint64 id);

protected:
    QString save() override;

private:
    qint64 id_ = 0;
};

}  // namespace jxc
