/*
 * Lays out a menu of maintenance buttons, each opening another window by its registered class
 * name. A click takes one of three ways: openWithRight asks for a single right of the operator,
 * openForAdmin asks for the administrator role, and a few buttons open their window directly.
 * Refusals are told in a message and nothing opens. The checks run at the click, so they follow
 * the rights in force at that moment and not those at construction.
 */
#include "shell/Xtwh.h"

#include "datalayer/Lookups.h"
#include "shell/AdminService.h"
#include "shell/RightsTree.h"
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

TF_Xtwh::TF_Xtwh(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("系统维护"));
    resize(482, 321);
    auto* layout = new QVBoxLayout(this);
    RzPanel_Xtwh = new QFrame(this);
    RzPanel_Xtwh->setFrameShape(QFrame::StyledPanel);
    RzPanel_Xtwh->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(RzPanel_Xtwh);
    // Makes a button as a child of the panel, but does not place it; the grid is filled further
    // down from one list.
    auto button = [&](const QString& caption) {
        auto* b = new QPushButton(caption, RzPanel_Xtwh);
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    btnBackup = button(QStringLiteral("备份/恢复数据"));
    btnClear = button(QStringLiteral("软件数据清理"));
    btnModi = button(QStringLiteral("修改密码"));
    btnReport = button(QStringLiteral("报表设计"));
    btnLog = button(QStringLiteral("查看日志"));
    btnJs = button(QStringLiteral("年终结算"));
    btnJz = button(QStringLiteral("期初建账"));
    btnZt = button(QStringLiteral("帐套管理"));
    btnJj = button(QStringLiteral("商品均价修改"));
    btnGhpf = button(QStringLiteral("更换皮肤"));
    btnZpgl = button(QStringLiteral("赠品管理"));
    btnSub = new QToolButton(RzPanel_Xtwh);
    btnSub->setText(QStringLiteral("分店管理"));
    btnSub->setMinimumHeight(48);
    // A click opens the menu at once; the button has no action of its own, and the two menu
    // entries carry the work.
    btnSub->setPopupMode(QToolButton::InstantPopup);
    btnSub->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Parented to the button because setMenu does not take ownership of the menu.
    PopupMenu_Fd = new QMenu(btnSub);
    btnFd = PopupMenu_Fd->addAction(QStringLiteral("分店名设置(&Y)"));
    btnFdData = PopupMenu_Fd->addAction(QStringLiteral("本店数据导出(&Z)"));
    btnSub->setMenu(PopupMenu_Fd);
    // The order here is the order on screen. Nine entries fill three rows of three: btnSub at
    // index 7 goes to row 7 / 3 = 2, column 7 % 3 = 1. A new button must be added here to get a
    // place in the grid.
    const QList<QWidget*> visible{btnBackup, btnClear, btnModi, btnLog, btnJs, btnJz, btnJj, btnSub, btnGhpf};
    for (int i = 0; i < visible.size(); ++i) grid->addWidget(visible.at(i), i / 3, i % 3);
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    // These three are in no layout; left visible, they would lie over the grid at the panel's top
    // left corner. Their clicks are still connected below.
    for (QPushButton* hidden : {btnReport, btnZt, btnZpgl}) hidden->setVisible(false);
    layout->addWidget(RzPanel_Xtwh, 1);
    btnRole = new QPushButton(QStringLiteral("角色管理"), this);
    btnRole->setAutoDefault(false);
    layout->addWidget(btnRole, 0, Qt::AlignRight);

    // The group in which the rights are looked up. The lambdas capture it by value, since they run
    // long after the constructor has returned.
    const QString q = QStringLiteral("qtcz");
    connect(btnBackup, &QPushButton::clicked, this, [this, q] {
        // The first text is the name by which the right is looked up, and it can differ from the
        // caption: here it ends in 数据库, the button in 数据. Changing a caption leaves the check
        // alone, but changing this text alters which right is sought.
        openWithRight(rightPosition(q, QStringLiteral("备份/恢复数据库")), QStringLiteral("TF_Backup"),
                      QStringLiteral("备份/恢复数据库！"));
    });
    connect(btnClear, &QPushButton::clicked, this, [this] { openForAdmin(QStringLiteral("TF_Sjql")); });
    // Opens without a check of rights, unlike its neighbours.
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

// Opens className only if the operator holds the right at this position of the qtcz group. refusal
// is the end of a sentence, punctuation included: 查看日志！ gives 您没有权限进行查看日志！ as the message.
void TF_Xtwh::openWithRight(int position, const QString& className, const QString& refusal) {
    if (!hasRight(QStringLiteral("qtcz"), position)) {
        msg::info(QStringLiteral("您没有权限进行") + refusal);
        return;
    }
    WindowRegistry::showModal(className);
}

// Asks for the role as a whole and not for a single right, so no entry in the rights tree is
// consulted here.
void TF_Xtwh::openForAdmin(const QString& className) {
    if (!loggedInAsAdminRole()) {
        msg::info(kAdminOnlyText);
        return;
    }
    WindowRegistry::showModal(className);
}

// Escape is swallowed here, because QDialog would otherwise close the window on it. Other keys go
// on to the base class.
void TF_Xtwh::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    JxcDialog::keyPressEvent(event);
}

}  // namespace jxc
