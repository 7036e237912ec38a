#pragma once
// The layout every list window shares: a toolbar (增加, 修改, 删除, 导出, 打印, 退出), a search
// row whose box filters the grid as the user types, and the grid with its record count.
// Double click = 修改; F2 = search; Esc closes. A feature list fills the grid in loadList()
// and overrides the hooks it needs; 修改 and 删除 reach their hooks only when a row is current.

#include "ui/Grid.h"
#include "ui/JxcDialog.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class ListWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit ListWindow(QWidget* parent = nullptr);

    void FormActivate() override;

    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Export;
    QPushButton* btn_Prin;
    QPushButton* btn_Exit;
    QLabel* lblKey;        // caption before the search box
    QLineEdit* tkey;       // quick search box
    QPushButton* btnSearch;
    Grid* grid;

    QHBoxLayout* toolbarLayout;  // feature buttons go after the shared ones
    QHBoxLayout* searchLayout;
    QVBoxLayout* mainLayout;

    // Filter on each keystroke (default) or only when F2 / 查询 is pressed.
    void setFilterAsYouType(bool on);

    // The hooks run by the buttons and keys.
    virtual void loadList() {}
    virtual void addRecord() {}
    virtual void modifyRecord() {}
    virtual void deleteRecord() {}
    virtual void exportList();
    virtual void printList();
    virtual void search();
    virtual QString listTitle() const { return windowTitle(); }

    // Runs 修改 / 删除 as the buttons do (nothing without a current row).
    void runModify();
    void runDelete();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    bool filterAsYouType_ = true;
};

}  // namespace jxc
