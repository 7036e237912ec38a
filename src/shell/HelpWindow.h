#pragma once
// Help window: the help page, the tip of the day and the about window.

#include "ui/JxcDialog.h"

class QPushButton;
class QTabWidget;
class QTextBrowser;
class QWidget;

namespace jxc {

// Full path of the help page beside the program.
QString helpPagePath();

class HelpWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QPushButton* btn_Mryt = nullptr;
    QPushButton* btn_About = nullptr;
    QPushButton* btn_Guide = nullptr;  // hidden: nothing shows it
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QTextBrowser* Web1 = nullptr;

    void FormActivate() override;
};

}  // namespace jxc
