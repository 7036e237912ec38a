#pragma once
// Year-end closing: one summary row per closed year, the year's documents removed.

#include "ui/EditDialog.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace jxc {

class Grid;

class YearEndClosingDialog : public EditDialog {
    Q_OBJECT
public:
    explicit YearEndClosingDialog(QWidget* parent = nullptr);

    QSpinBox* tyear = nullptr;
    QLabel* ldate = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    Grid* cxGrid1 = nullptr;

    void FormActivate() override;
    bool btnExportClick();

protected:
    QString save() override;
    bool closeAfterSave() const override { return false; }

private:
    void showPeriod();
};

}  // namespace jxc
