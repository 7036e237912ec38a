#pragma once
// The query tab of the split/bundle window (拆分、捆绑查询): posted splits or bundles of a date range
// with their lines, the advanced filters by warehouse and staff, and the preview of one document
// (cfd, kbd).

#include "ui/ChoiceDialog.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;

class SplitBundleQuery : public QWidget {
    Q_OBJECT
public:
    explicit SplitBundleQuery(QWidget* parent = nullptr);
    QLabel* labelType = nullptr;
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QComboBox* comType = nullptr;
    QLineEdit* tGoodsName = nullptr;
    QPushButton* btnSearch1 = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    QLabel* djbh = nullptr;
    Grid* gridHead = nullptr;
    Grid* gridLines = nullptr;
    QString filterCk, filterStaff;

    void enter();
    void search();
    void showLines();
    bool preview();
    void advanced();
    void applyAdvanced();

signals:
    void closeRequested();

private:
    bool bundles() const;
    void setColumns();
};

class SplitBundleSearchDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit SplitBundleSearchDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    QLabel* ckname = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comUser = nullptr;

    // Opens TF_Cfkb_Cx for splits or bundles.
    static void ask(bool bundles);
    // The chosen warehouse and staff member; empty for the "所有..." entries.
    QString warehouseSn() const;
    QString staffSn() const;

protected:
    void confirm() override;
    void cancel() override;
};

}  // namespace jxc
