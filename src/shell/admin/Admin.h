#pragma once
// Operator list: add, modify, copy, paste and delete operators.

#include "shell/admin/AdminService.h"
#include "ui/JxcDialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jxc {

class Grid;

class TF_Admin : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    Grid* cxGrid = nullptr;
    QLabel* footer = nullptr;
    QMenu* popupMenu = nullptr;
    QAction* actAdd = nullptr;
    QAction* actModi = nullptr;
    QAction* actDele = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;

    void FormActivate() override;
    void search();
    void refresh();            // reopens the list; the filter stays
    void addClick();
    void modiClick();
    void deleClick();
    void copyClick();
    void pasteClick();
    // Selects the row of the operator code; false when it is not listed.
    bool selectOperator(const QString& sn);
    QString currentSn() const;

    OperatorCopy copyBuffer;
};

}  // namespace jxc
