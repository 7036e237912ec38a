#pragma once
// Document query: every posted document in one list with its lines, the serial-number search
// over the goods ledger, and the reprint of the selected document.

#include "ui/QueryWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace jxc {


class DocumentQueryWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit DocumentQueryWindow(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QPushButton* btn_Exit3 = nullptr;
    QPushButton* btnChakan2 = nullptr;
    QLineEdit* tname = nullptr;
    QPushButton* btnSearch3 = nullptr;
    Grid* cxGrid1 = nullptr;
    QLabel* xxnr = nullptr;
    Grid* cxGrid2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    QPushButton* btnChk2 = nullptr;
    QLineEdit* txlh = nullptr;
    QPushButton* btnSearch2 = nullptr;
    Grid* cxGrid22 = nullptr;

    void FormActivate() override;
    void setInitValue();
    void setDjDetail();
    void btnSearch3Click();
    void runQuery() override { btnSearch3Click(); }
    void btnSearch2Click();
    // Reprint of the selected row of the page shown; false when nothing was shown.
    bool btnChakan2Click();
    bool btnChk2Click();
};

}  // namespace jxc
