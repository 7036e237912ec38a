#pragma once
// The goods catalogue: the class tree (and a flat list of the classes) on the left, the goods of
// the chosen class on the right with quick search, disabled goods, delete, print and export.

#include "ui/ListWindow.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace jxc {

class GoodsClassTree;

class GoodsWindow : public ListWindow {
    Q_OBJECT
public:
    explicit GoodsWindow(QWidget* parent = nullptr);

    void FormActivate() override;
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void importRecords() override { importGoods(); }
    void printList() override;

    // Left: classes.
    QGroupBox* groupClass;
    QTabWidget* classTabs;
    GoodsClassTree* DBTreeView;
    Grid* cxGridGoodsClass;  // tab 历史
    QLineEdit* tname;
    QPushButton* btnSearchClass;
    QMenu* classMenu;
    QAction* actCreateClass;
    QAction* actRenameClass;
    QAction* actDeleteClass;

    // Right: goods. The tool buttons under their own names.
    QPushButton *btnAdd2, *btnModi2, *btnDele2, *btnExport2, *btnImport2, *btnExit2;
    QCheckBox* chkDisp;
    QAction* actAdd;
    QAction* actModi;
    QAction* actDele;
    QAction* actDisable;
    QAction* actShortCode;
    QAction* actPrint;

    // Selecting a class as a click does: the goods list keeps the goods of the class and below.
    void classClicked(int cid);
    void historyClicked(int row);
    // The class menu's entries on the current node.
    void createClass();
    void renameClass();
    void deleteClass();
    // Finds a class by short code or name, as the find button does.
    void findClass();
    void toggleDisabled();
    void editShortCode();
    void importGoods();
    // Reloads the goods with or without disabled goods; the grid's filter stays.
    void reloadGoods();
    // The class the list is filtered to ("" = all).
    QString classFilter() const { return classFilter_; }
    // Selects the goods row with that code when it is listed.
    bool selectGoods(const QString& sn);
    // Classes changed in a goods dialog: the tree, the class list and the goods list follow.
    void classesChanged();
    QString currentClassName() const;
    // The printed goods list: the listed goods with their stock and the class chosen in the tree.
    report::ListParts goodsListParts() const;
    QString goodsListHtml() const;

private:
    void reloadClasses();
    void loadClassHistory();
    void applyClassFilter(const QString& code);
    QString classFilter_;
};

}  // namespace jxc
