#pragma once
// System maintenance: the picture buttons that open the maintenance windows.

#include "ui/JxcDialog.h"

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QToolButton;

namespace jxc {

class SystemMaintenanceWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit SystemMaintenanceWindow(QWidget* parent = nullptr);

    QFrame* RzPanel_Xtwh = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnReport = nullptr;  // hidden
    QPushButton* btnLog = nullptr;
    QPushButton* btnJs = nullptr;
    QPushButton* btnJz = nullptr;
    QPushButton* btnZt = nullptr;      // hidden
    QPushButton* btnJj = nullptr;
    QToolButton* btnSub = nullptr;
    QMenu* PopupMenu_Fd = nullptr;
    QAction* btnFd = nullptr;
    QAction* btnFdData = nullptr;
    QPushButton* btnGhpf = nullptr;
    QPushButton* btnZpgl = nullptr;    // hidden
    QPushButton* btnRole = nullptr;

    // Opens `className` when the current role has right `position` of qtcz, else refuses.
    void openWithRight(int position, const QString& className, const QString& refusal);
    // Opens `className` for the administrator role only.
    void openForAdmin(const QString& className);

protected:
    // This window has no key handling: Esc does not close it.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace jxc
