#pragma once
// Backup of the database in use from the setup wizard: folder and exit backup only.

#include "ui/JxcDialog.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace jxc {

class TF_Backup2 : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QCheckBox* chkExit = nullptr;
    QProgressBar* progressBar = nullptr;
    QToolButton* Image1 = nullptr;
    QFrame* RzPanel_Msg = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void FormActivate() override;
    void btnOKClick();
};

}  // namespace jxc
