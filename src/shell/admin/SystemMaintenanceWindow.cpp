/*
 * Lays out the buttons that open the maintenance windows and decides who may open which. A click
 * goes one of three ways: through openWithRight, which tests a position of the qtcz right string,
 * through openForAdmin, which asks for the administrator role, or straight to
 * WindowRegistry::showModal. The windows are named by strings, so this code does not include their
 * classes. Positions are looked up by the right's caption at the moment of the click, so a caption
 * changed in the rights tree has to be changed here too.
 */
#include "shell/admin/SystemMaintenanceWindow.h"

#include "datalayer/Lookups.h"
#include "engine/admin/AdminService.h"
#include "engine/admin/RightsTree.h"
#include "shell/ShellArt.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

SystemMaintenanceWindow::SystemMaintenanceWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("系统维护"));
    setWindowIcon(art::featureIcon(QStringLiteral("maintenance")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    RzPanel_Xtwh = new QFrame(this);
    RzPanel_Xtwh->setProperty("role", QStringLiteral("card"));
    // Every button of the panel the same height, whatever the skin's minimum.
    RzPanel_Xtwh->setStyleSheet(QStringLiteral("QPushButton, QToolButton { min-height: 44px; text-align: left; padding-left: 12px; }"));
    auto* grid = new QGridLayout(RzPanel_Xtwh);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // Gives the push buttons of the panel their common look. btnSub is a QToolButton and repeats
    // the icon size, cursor and size policy by hand, so a change here is needed there as well.
    auto button = [&](const QString& caption, const char* icon) {
        auto* b = new QPushButton(caption, RzPanel_Xtwh);
        // Push buttons in a dialog are auto-default in Qt, so Enter could otherwise press one of
        // them.
        b->setAutoDefault(false);
        b->setIcon(art::featureIcon(QLatin1String(icon)));
        b->setIconSize(QSize(28, 28));
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    btnBackup = button(QStringLiteral("备份/恢复数据"), "movement");
    btnClear = button(QStringLiteral("软件数据清理"), "maintenance");
    btnModi = button(QStringLiteral("修改密码"), "operator");
    btnReport = button(QStringLiteral("报表设计"), "report");
    btnLog = button(QStringLiteral("查看日志"), "docsearch");
    btnJs = button(QStringLiteral("年终结算"), "calendar");
    btnJz = button(QStringLiteral("期初建账"), "ledger");
    btnZt = button(QStringLiteral("帐套管理"), "cards");
    btnJj = button(QStringLiteral("商品均价修改"), "cost");
    btnGhpf = button(QStringLiteral("更换皮肤"), "settings");
    btnZpgl = button(QStringLiteral("赠品管理"), "goods");
    btnSub = new QToolButton(RzPanel_Xtwh);
    btnSub->setProperty("role", QStringLiteral("push"));
    btnSub->setText(QStringLiteral("分店管理"));
    btnSub->setIcon(art::featureIcon(QStringLiteral("supplier")));
    btnSub->setIconSize(QSize(28, 28));
    btnSub->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSub->setCursor(Qt::PointingHandCursor);
    // A click opens the menu at once; the button has no action of its own.
    btnSub->setPopupMode(QToolButton::InstantPopup);
    btnSub->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PopupMenu_Fd = new QMenu(btnSub);
    btnFd = PopupMenu_Fd->addAction(QStringLiteral("分店名设置(&Y)"));
    btnFdData = PopupMenu_Fd->addAction(QStringLiteral("本店数据导出(&Z)"));
    btnSub->setMenu(PopupMenu_Fd);
    // The order of this list is the order on the screen. A new button needs an entry here to get a
    // cell.
    const QList<QWidget*> visible{btnBackup, btnClear, btnModi, btnLog, btnJs, btnJz, btnJj, btnSub, btnGhpf};
    // Three to a row: i = 4 lands in row 1, column 1, and the ninth button, i = 8, in row 2,
    // column 2.
    for (int i = 0; i < visible.size(); ++i) grid->addWidget(visible.at(i), i / 3, i % 3);
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    // The buttons fill rows 0 to 2. The empty row 3 takes the spare height and keeps them together
    // at the top; a tenth button would land in it.
    grid->setRowStretch(3, 1);
    // These are children of the panel without a grid cell, so if shown they would lie over the
    // other buttons in its corner. They stay connected below, but the user cannot click them.
    for (QPushButton* hidden : {btnReport, btnZt, btnZpgl}) hidden->setVisible(false);
    layout->addWidget(RzPanel_Xtwh, 1);
    btnRole = new QPushButton(QStringLiteral("角色管理"), this);
    btnRole->setAutoDefault(false);
    btnRole->setIcon(art::featureIcon(QStringLiteral("staff")));
    btnRole->setIconSize(QSize(20, 20));
    layout->addWidget(btnRole, 0, Qt::AlignRight);
    resize(560, 280);

    // The lambdas capture q by value because they run after the constructor has returned.
    const QString q = QStringLiteral("qtcz");
    connect(btnBackup, &QPushButton::clicked, this, [this, q] {
        // The caption looked up is that of the right and may differ from the button's: here
        // 备份/恢复数据库 against 备份/恢复数据.
        openWithRight(rightPosition(q, QStringLiteral("备份/恢复数据库")), QStringLiteral("TF_Backup"),
                      QStringLiteral("备份/恢复数据库！"));
    });
    connect(btnClear, &QPushButton::clicked, this, [this] { openForAdmin(QStringLiteral("TF_Sjql")); });
    // Opened without asking for a right or for the administrator role.
    connect(btnModi, &QPushButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_PwdModi")); });
    connect(btnReport, &QPushButton::clicked, this, [this, q] {
        openWithRight(rightPosition(q, QStringLiteral("报表设计")), QStringLiteral("TF_Bbsj"), QStringLiteral("报表设计！"));
    });
    connect(btnLog, &QPushButton::clicked, this, [this, q] {
        openWithRight(rightPosition(q, QStringLiteral("查看日志")), QStringLiteral("TF_ViewLog"), QStringLiteral("查看日志！"));
    });
    connect(btnJs, &QPushButton::clicked, this, [this] { openForAdmin(QStringLiteral("TF_Nzjs")); });
    connect(btnJz, &QPushButton::clicked, this, [this, q] {
        openWithRight(rightPosition(q, QStringLiteral("商品期初建账")), QStringLiteral("TF_Qcjz"), QStringLiteral("期初建账！"));
    });
    connect(btnZt, &QPushButton::clicked, this, [this, q] {
        // Shares the right of btnJz: both look up 商品期初建账, so a role has either both or neither.
        openWithRight(rightPosition(q, QStringLiteral("商品期初建账")), QStringLiteral("TF_Ztgl"), QStringLiteral("帐套管理！"));
    });
    connect(btnJj, &QPushButton::clicked, this, [this, q] {
        openWithRight(rightPosition(q, QStringLiteral("商品均价修改")), QStringLiteral("TF_Spjjxg"), QStringLiteral("均价修改！"));
    });
    connect(btnFd, &QAction::triggered, this, [this] { openForAdmin(QStringLiteral("TF_Fdsz")); });
    connect(btnFdData, &QAction::triggered, this, [this] { openForAdmin(QStringLiteral("TF_FdExport")); });
    connect(btnGhpf, &QPushButton::clicked, this, [this, q] {
        openWithRight(rightPosition(q, QStringLiteral("更换皮肤")), QStringLiteral("TF_Skin"), QStringLiteral("更换皮肤！"));
    });
    connect(btnZpgl, &QPushButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_Zpgl2")); });
    connect(btnRole, &QPushButton::clicked, this, [this] { openForAdmin(QStringLiteral("TF_Role")); });
}

// The position is tested in qtcz, so one looked up in another column would test the wrong right.
void SystemMaintenanceWindow::openWithRight(int position, const QString& className, const QString& refusal) {
    if (!hasRight(QStringLiteral("qtcz"), position)) {
        // refusal supplies the end of the sentence: 查看日志！ gives 您没有权限进行查看日志！
        msg::info(QStringLiteral("您没有权限进行") + refusal);
        return;
    }
    WindowRegistry::showModal(className);
}

// Depends on the role itself and not on a right position, so ticking items of qtcz does not open
// these windows to another role.
void SystemMaintenanceWindow::openForAdmin(const QString& className) {
    if (!loggedInAsAdminRole()) {
        msg::info(kAdminOnlyText);
        return;
    }
    WindowRegistry::showModal(className);
}

void SystemMaintenanceWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key and returning keeps it from the base class, as QDialog closes itself
        // on Esc. The other keys go on to JxcDialog.
        event->accept();
        return;
    }
    JxcDialog::keyPressEvent(event);
}

}  // namespace jxc
