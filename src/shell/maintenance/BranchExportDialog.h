#pragma once
// Export of this branch's goods, stock, sales and customer returns of a period to a workbook.

#include "ui/EditDialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace jxc {

class BranchExportDialog : public EditDialog {
    Q_OBJECT
public:
    explicit BranchExportDialog(QWidget* parent = nullptr);

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QLineEdit* tpath = nullptr;
    QPushButton* btnLiulan = nullptr;
    QLabel* Ldcrq = nullptr;
    QProgressBar* progressBar = nullptr;

    void FormActivate() override;
    void btnLiulanClick();
    // The file written by the last export ("" when it failed).
    QString lastFile() const { return lastFile_; }

protected:
    // Writes the workbook; refuses with the reason when it cannot.
    QString save() override;

private:
    QString lastFile_;
};

}  // namespace jxc
