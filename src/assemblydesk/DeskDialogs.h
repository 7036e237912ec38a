#pragma once
// The dialogs that fill a line of the sheet or of a template being edited (the part picker and the
// warranty texts) and the settlement of a sheet. A dialog is opened with the line it fills, never
// with values left in the login state.

#include "engine/assemblydesk/DeskSheet.h"
#include "ui/ChoiceDialog.h"
#include "ui/EditDialog.h"
#include "ui/Grid.h"
#include "ui/JxcDialog.h"
#include "ui/ListWindow.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace jxc {

class GoodsClassTree;

// The line a dialog fills and what its opener does afterwards.
struct LineTarget {
    desk::RowsOf rows;
    qint64 id = 0;
    QString classSn;  // the line's slot class
    std::function<void()> changed;
};

// The cells of a slot grid (the sheet's, the template editor's): 规格型号 with the part picker's
// button, 单价, 数量 (1 to 100) and 保修说明 (the warranty texts), edited in place. Each entry is
// written at once through the engine and its row shown as stored, so the totals follow.
class SlotCells : public QObject {
    Q_OBJECT
public:
    SlotCells(Grid* grid, std::function<desk::RowsOf()> rows, std::function<void()> reload,
              QObject* parent = nullptr);

    // 配件名称 (its footer counts under `countCaption`), 规格型号, 单价, 数量, 金额, 保修说明.
    static QList<GridColumn> columns(const QString& countCaption);

    void reloadWarranties();
    void pickPart();  // for the current line
    qint64 currentId() const;
    QString currentClassSn() const;

signals:
    // A cell was edited and its row shows what is stored now.
    void rowShown();

private:
    void cellEdited(int row, const QString& field, const QVariant& value);
    void showStored(int row);
    LineTarget target(int row) const;
    Grid* grid_;
    std::function<desk::RowsOf()> rows_;
    std::function<void()> reload_;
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

// 配件选择 (TF_Pjxz): the active goods by class (the tree beside the list) or by what is typed,
// searched among all of them; 确定选择 (or a double click) puts the goods into the line.
class PartPicker : public ListWindow {
    Q_OBJECT
public:
    explicit PartPicker(QWidget* parent = nullptr);

    GoodsClassTree* tree = nullptr;
    QCheckBox* chkJy = nullptr;  // 显示禁用商品: kept for the layout, it changes nothing
    QPushButton* btnOk = nullptr;

    static void openFor(const LineTarget& target);
    void btnOkClick();
    void showClass(const QString& classSn);
    // The goods of the class shown.
    void loadList() override;
    // What is typed, searched among the goods of every class.
    void search() override;
    void rowDoubleClicked() override { btnOkClick(); }

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void start(const LineTarget& target);
    LineTarget target_;
    QString classShown_;
};

// 保修说明 (TF_Bxsm): the warranty texts; 确定 (or a double click) puts the current text into the line
// and runs the target's `changed`.
class WarrantyList : public ListWindow {
    Q_OBJECT
public:
    explicit WarrantyList(QWidget* parent = nullptr);

    QPushButton*& btnAdd = btn_Add;
    QPushButton*& btnModi = btn_Modi;
    QPushButton*& btnDele = btn_Dele;
    QPushButton* btnOK = nullptr;
    QPushButton*& btnExit = btn_Exit;

    // `closed` runs once the list has closed; the list opens on `lineText`, the line's own text.
    static void openFor(const LineTarget& target, std::function<void()> closed = {}, const QString& lineText = {});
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
    // The text box has the focus, so what the user types lands in it.
    void FormActivate() override;

    QLineEdit* tname = nullptr;
    QCheckBox* chkMr = nullptr;

    // Opens the dialog `className` on the text `id` (0: a new one); a save reloads `list`.
    static void openFor(const QString& className, qint64 id, ListWindow* list);

protected:
    QString save() override;

private:
    void start(qint64 id);
    qint64 id_ = 0;
};

}  // namespace jxc
