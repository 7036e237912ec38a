/*
 * Builds the main window from the menu table and runs the program's session around it. The first
 * show queues FormShow, which applies the skin and opens the login; only after a successful login
 * does FormActivate load parameters and start the backup timer. Clicks go through runEntry, which
 * resolves the entry, tests the right and opens the window by class name. Closing passes through
 * closeEvent, which asks, finishes a running backup, makes the on-exit one and ends the program.
 * loggedIn_, firstShowDone_ and exitConfirmed_ guard these stages.
 */
#include "shell/MainWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/admin/AdminService.h"
#include "engine/admin/BackupService.h"
#include "shell/HelpWindow.h"
#include "shell/Login.h"
#include "shell/MainMenu.h"
#include "shell/ShellArt.h"
#include "shell/ShellServices.h"
#include "shell/Skin.h"
#include "shell/Startup.h"
#include "ui/Attempt.h"
#include "ui/FileDialogs.h"
#include "ui/JobProgress.h"
#include "ui/MessageService.h"
#include "ui/RefusalContext.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
constexpr int kHourMs = 3600 * 1000;
// The living main window, set by the constructor and cleared by the destructor; refreshCaption
// works through it and does nothing while it is null.
MainWindow* g_mainForm = nullptr;

// One note per menu page, read with index page - 1, so the order must follow the pages.
const char* const kPageNotes[] = {
    "采购进货、退货与供货商往来账务", "商品销售、POS收银、调货与顾客退货",    "调拨、拆分捆绑、报损报溢与库存盘点",
    "采购、销售、库存与营业分析报表", "供应商、客户、合同、报价、维修与财务", "基础资料、操作员与系统参数设置",
};
// Headings of the bottom strips, also by page - 1. Pages 4 and 6 have no "Center_Bottom" entries,
// so buildPage makes no strip there and does not read their places.
const char* const kBottomTitles[] = {"基础资料", "基础资料", "基础资料", "", "财务管理", ""};

// Makes the part all menu buttons share; size and text position are left to the caller. The role
// property is what the style sheet can select on, and tab-only focus keeps a mouse click from
// taking the focus.
QToolButton* makeButton(QWidget* parent, const MenuEntry& e, const char* role, int iconSize) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(e.control));
    b->setProperty("role", QLatin1String(role));
    b->setText(QString::fromUtf8(e.caption));
    b->setIcon(art::featureIcon(QLatin1String(e.iconKey)));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(true);
    return b;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : JxcDialog(parent) {
    g_mainForm = this;
    setObjectName(QStringLiteral("F_MainForm"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kProductTitle);
    setWindowIcon(QIcon(art::logo(64)));
    // Small enough for a 1366 x 768 laptop at 150 %: the menu pages scroll when the window is lower.
    setMinimumSize(760, 400);
    background_ = art::backgroundTile();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildTopBar();
    root->addWidget(RzPanel_Top);
    // The navigation and the menu page scroll together when the window is lower or narrower
    // than they need; the top bar and the status bar stay.
    auto* middleArea = new QWidget(this);
    middleArea->setObjectName(QStringLiteral("menuArea"));
    auto* middle = new QHBoxLayout(middleArea);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    buildLeftBar();
    // The panel was created as a child of the window, and moves under the scrolled area so that it
    // scrolls with the pages.
    RzPanel_Left->setParent(middleArea);
    middle->addWidget(RzPanel_Left);
    buildPages();
    pages->setParent(middleArea);
    middle->addWidget(pages, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("menuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the menu area grow with the window; scroll bars appear only once the window is smaller
    // than the area's minimum size.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(middleArea);
    root->addWidget(scroll, 1);
    buildStatusBar();
    root->addWidget(RzPanel_Foot);

    TimerBackUp = new QTimer(this);
    TimerBackUp->setInterval(kHourMs);
    connect(TimerBackUp, &QTimer::timeout, this, &MainWindow::TimerBackUpTimer);
    // The backup window switches the timer at once when its settings are saved.
    setAutoBackupSwitch([this](bool on, int hours) { setBackupTimer(on, hours); });

    // Needs the pages and the navigation buttons, so it follows the build calls above.
    showPage(1);

    bindKey(Qt::Key_F1, [this] { openHelp(); });
    bindKey(Qt::Key_F2, [this] { lockScreen(); });
}

void MainWindow::buildTopBar() {
    RzPanel_Top = new QFrame(this);
    RzPanel_Top->setObjectName(QStringLiteral("RzPanel_Top"));
    RzPanel_Top->setFixedHeight(84);
    auto* row = new QHBoxLayout(RzPanel_Top);
    row->setContentsMargins(18, 6, 12, 6);
    row->setSpacing(4);

    auto* logo = new QLabel(RzPanel_Top);
    logo->setPixmap(art::logo(52));
    logo->setFixedSize(56, 56);
    row->addWidget(logo);
    auto* names = new QVBoxLayout();
    names->setSpacing(0);
    productTitle_ = new QLabel(kProductTitle, RzPanel_Top);
    productTitle_->setObjectName(QStringLiteral("productTitle"));
    productSubtitle_ = new QLabel(QStringLiteral("进销存 · 财务 · 售后一体化管理   2012V1"), RzPanel_Top);
    productSubtitle_->setObjectName(QStringLiteral("productSubtitle"));
    // On a narrow screen the names give way to the buttons (resizeEvent): they never set the
    // window's minimum width.
    for (QLabel* l : {productTitle_, productSubtitle_}) l->setMinimumWidth(1);
    names->addStretch(1);
    names->addWidget(productTitle_);
    names->addWidget(productSubtitle_);
    names->addStretch(1);
    row->addLayout(names);
    row->addStretch(1);

    for (const MenuEntry& e : mainMenuEntries()) {
        // Page 0 marks the top bar; the other entries are placed by buildPage.
        if (e.page != 0) continue;
        QToolButton* b = makeButton(RzPanel_Top, e, "top", 34);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumSize(70, 70);
        b->setMaximumSize(80, 70);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons_.insert(QLatin1String(e.control), b);
        row->addWidget(b);
        // Capturing `e` by reference outlives the loop because it refers to an element of the
        // constant menu table, not to a copy.
        connect(b, &QToolButton::clicked, this, [this, &e] { runEntry(e); });
    }
}

void MainWindow::buildLeftBar() {
    RzPanel_Left = new QFrame(this);
    RzPanel_Left->setObjectName(QStringLiteral("RzPanel_Left"));
    RzPanel_Left->setFixedWidth(164);
    auto* col = new QVBoxLayout(RzPanel_Left);
    col->setContentsMargins(10, 16, 10, 16);
    col->setSpacing(6);
    auto* heading = new QLabel(QStringLiteral("功能导航"), RzPanel_Left);
    heading->setObjectName(QStringLiteral("navHeading"));
    col->addWidget(heading);
    col->addSpacing(4);
    static const char* const kTabIcons[] = {"purchase", "sale", "warehouse", "analysis", "calendar", "settings"};
    for (int page = 1; page <= 6; ++page) {
        auto* b = new QToolButton(RzPanel_Left);
        b->setObjectName(QStringLiteral("img_Menu%1_Up").arg(page));
        b->setProperty("role", QStringLiteral("tab"));
        b->setText(menuPageCaption(page));
        // The icon carries a gap on its right, so the caption does not touch it.
        b->setIcon(art::featureIcon(QLatin1String(kTabIcons[page - 1]), true));
        b->setIconSize(QSize(40, 30));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        // Buttons with the same parent then form one group, so checking one in showPage unchecks
        // the page before it.
        b->setAutoExclusive(true);
        // Lower on a low screen, never below what the icon needs.
        b->setMinimumHeight(40);
        b->setMaximumHeight(58);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setCursor(Qt::PointingHandCursor);
        // Indexed by page number from 1 to 6, the same numbering showPage uses.
        img_Menu_Up[page] = b;
        col->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, page] { showPage(page); });
    }
    col->addStretch(0);
    auto* hint = new QLabel(QStringLiteral("F1 帮助   F2 锁屏\nEsc 退出系统"), RzPanel_Left);
    hint->setObjectName(QStringLiteral("navHint"));
    hint->setAlignment(Qt::AlignCenter);
    col->addWidget(hint);
}

// Builds one page in three parts: tiles in the middle, an optional warehouse card beside them and
// an optional strip below. Which entry goes where depends on its control name alone. The panel has
// no parent at first; adding it to the stacked widget in buildPages gives it one.
QFrame* MainWindow::buildPage(int page) {
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(page));
    panel->setProperty("role", QStringLiteral("page"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(20, 18, 20, 14);
    col->setSpacing(12);

    auto* title = new QLabel(menuPageCaption(page), panel);
    title->setObjectName(QStringLiteral("pageTitle"));
    auto* note = new QLabel(QString::fromUtf8(kPageNotes[page - 1]), panel);
    note->setObjectName(QStringLiteral("pageNote"));
    auto* head = new QVBoxLayout();
    head->setSpacing(2);
    head->addWidget(title);
    head->addWidget(note);
    col->addLayout(head);

    QList<const MenuEntry*> tiles, links;
    const MenuEntry* warehouse = nullptr;
    // Sorts the page's entries while keeping table order, which becomes the order on the screen. A
    // page has room for one warehouse entry: with two, the later one would replace the earlier.
    for (const MenuEntry& e : mainMenuEntries()) {
        if (e.page != page) continue;
        const QString control = QLatin1String(e.control);
        if (control.contains(QLatin1String("_Cangku")))
            warehouse = &e;
        else if (control.contains(QLatin1String("Center_Bottom")))
            links << &e;
        else
            tiles << &e;
    }

    auto* centre = new QHBoxLayout();
    centre->setSpacing(18);
    auto* card = new QFrame(panel);
    card->setProperty("role", QStringLiteral("card"));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(20, 14, 20, 18);
    auto* cardTitle = new QLabel(QStringLiteral("常用功能"), card);
    cardTitle->setProperty("role", QStringLiteral("cardTitle"));
    cardCol->addWidget(cardTitle);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    // Two balanced rows: 5 tiles as 3 + 2, 10 as 5 + 5.
    const int columns = qBound(3, int((tiles.size() + 1) / 2), 5);
    for (int i = 0; i < tiles.size(); ++i) {
        const MenuEntry& e = *tiles[i];
        QToolButton* b = makeButton(card, e, "tile", 64);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Narrower on small screens, never below what the longest caption needs.
        b->setMinimumSize(104, 124);
        b->setMaximumSize(150, 128);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons_.insert(QLatin1String(e.control), b);
        // Fills row by row. With 7 tiles there are 4 columns, so tile index 5 lands in row 1,
        // column 1.
        grid->addWidget(b, i / columns, i % columns);
        connect(b, &QToolButton::clicked, this, [this, &e] { runEntry(e); });
    }
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addLayout(grid);
    centred->addStretch(1);
    cardCol->addStretch(1);
    cardCol->addLayout(centred);
    // Twice the stretch of the one above, so a third of the spare height lies over the tiles and
    // two thirds under them.
    cardCol->addStretch(2);
    centre->addWidget(card, 1);

    // Page 6 has no such entry, and its tile card takes the full width.
    if (warehouse) {
        auto* side = new QFrame(panel);
        side->setProperty("role", QStringLiteral("card"));
        side->setMinimumWidth(170);
        side->setMaximumWidth(250);
        auto* sideCol = new QVBoxLayout(side);
        sideCol->setContentsMargins(16, 14, 16, 16);
        auto* sideTitle = new QLabel(QStringLiteral("仓库"), side);
        sideTitle->setProperty("role", QStringLiteral("cardTitle"));
        sideCol->addWidget(sideTitle);
        QToolButton* b = makeButton(side, *warehouse, "warehouse", 128);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Replaces the small icon makeButton set with a picture of 256 pixels, shown at 128.
        b->setIcon(QIcon(art::featurePicture(QStringLiteral("warehouse-big"), 256)));
        b->setIconSize(QSize(128, 128));
        b->setMinimumSize(140, 184);
        b->setMaximumSize(214, 214);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        buttons_.insert(QLatin1String(warehouse->control), b);
        sideCol->addStretch(1);
        sideCol->addWidget(b, 0, Qt::AlignHCenter);
        auto* sideNote = new QLabel(QStringLiteral("点击查看各仓库的库存数量与变动"), side);
        sideNote->setObjectName(QStringLiteral("pageNote"));
        sideNote->setAlignment(Qt::AlignCenter);
        sideNote->setWordWrap(true);
        sideCol->addWidget(sideNote);
        sideCol->addStretch(2);
        connect(b, &QToolButton::clicked, this, [this, warehouse] { runEntry(*warehouse); });
        centre->addWidget(side);
    }
    col->addLayout(centre, 1);

    if (!links.isEmpty()) {
        auto* strip = new QFrame(panel);
        strip->setObjectName(QStringLiteral("img_Menu%1_Center_Bottom").arg(page));
        strip->setProperty("role", QStringLiteral("strip"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(20, 8, 20, 8);
        row->setSpacing(10);
        auto* stripTitle = new QLabel(QString::fromUtf8(kBottomTitles[page - 1]), strip);
        stripTitle->setProperty("role", QStringLiteral("cardTitle"));
        row->addWidget(stripTitle);
        row->addSpacing(12);
        for (const MenuEntry* e : links) {
            QToolButton* b = makeButton(strip, *e, "link", 26);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setMinimumHeight(40);
            // The wanted width becomes the minimum, so a narrow window scrolls rather than cutting
            // the captions.
            b->setMinimumWidth(b->sizeHint().width());
            buttons_.insert(QLatin1String(e->control), b);
            row->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, e] { runEntry(*e); });
        }
        row->addStretch(1);
        col->addWidget(strip);
    }
    return panel;
}

void MainWindow::buildPages() {
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("menuPages"));
    for (int page = 1; page <= 6; ++page) {
        RzPanel_Menu[page] = buildPage(page);
        pages->addWidget(RzPanel_Menu[page]);
    }
}

void MainWindow::buildStatusBar() {
    RzPanel_Foot = new QFrame(this);
    RzPanel_Foot->setObjectName(QStringLiteral("RzPanel_Foot"));
    RzPanel_Foot->setFixedHeight(28);
    auto* row = new QHBoxLayout(RzPanel_Foot);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    // Adds one label to the bar. A positive width becomes the label's minimum with no stretch;
    // width 0 makes it the pane that takes up the remaining space, as the help pane does.
    auto pane = [this, row](const QString& name, const QString& text, int width) {
        auto* l = new QLabel(text, RzPanel_Foot);
        l->setObjectName(name);
        l->setProperty("role", QStringLiteral("pane"));
        if (width > 0) l->setMinimumWidth(width);
        row->addWidget(l, width > 0 ? 0 : 1);
        return l;
    };
    RzStatusPane_Rj = pane(QStringLiteral("RzStatusPane_Rj"), QStringLiteral("Zorvek软件"), 150);
    RzStatusPane_Admin = pane(QStringLiteral("RzStatusPane_Admin"), QString(), 170);
    RzClockStatus1 = pane(QStringLiteral("RzClockStatus1"), QString(), 190);
    RzStatusPane_Help =
        pane(QStringLiteral("RzStatusPane_Help"), QStringLiteral("按F1键查看帮助文档   按Esc键退出系统"), 0);
    RzStatusPane_Btns = pane(QStringLiteral("RzStatusPane_Btns"), QStringLiteral("按F2键锁定屏幕"), 130);
    RzStatusPane_Btns->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RzStatusPane_Help->setMinimumWidth(1);  // gives way on a narrow screen (resizeEvent)

    auto* clock = new QTimer(this);
    auto tick = [this] {
        RzClockStatus1->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    // Shows the time at once; the timer's first tick comes a second later.
    tick();
    clock->start(1000);
}

// Gives nullptr for a name that has no button.
QAbstractButton* MainWindow::entryButton(const QString& control) const { return buttons_.value(control); }

// Takes the same path as a mouse click, right test included; an unknown name does nothing.
void MainWindow::clickEntry(const QString& control) {
    if (const MenuEntry* e = findMenuEntry(control)) runEntry(*e);
}

int MainWindow::currentPage() const { return pages->currentIndex() + 1; }

void MainWindow::showPage(int page) {
    if (page < 1 || page > 6) return;
    // Only the page shown sets how much room the menu area needs (the others may be wider).
    for (int p = 1; p <= 6; ++p) {
        const QSizePolicy::Policy policy = p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        // With the Ignored policy a hidden page's size hint no longer counts, so a wide page does
        // not force scroll bars on a narrow one.
        RzPanel_Menu[p]->setSizePolicy(policy, policy);
    }
    pages->setCurrentWidget(RzPanel_Menu[page]);
    // The layout gives the page the whole menu area; a size of its own (adjustSize) would move its
    // tiles until the window is resized, and a click would hit another tile.
    pages->updateGeometry();
    // Needed when the page is changed from code rather than by its button. Checking a button does
    // not emit clicked, so this does not call showPage again.
    img_Menu_Up[page]->setChecked(true);
}

// Everything after the first line uses the resolved entry, so a shortcut obeys the same right as
// its target: the warehouse link on page 3 is tested as qtcz 5, just like the one on page 1. The
// right is tested before the window is looked up.
void MainWindow::runEntry(const MenuEntry& entry) {
    const MenuEntry& e = resolveMenuEntry(entry);
    switch (e.action) {
        case MenuAction::ShiftChange:
            btn_HbglClick();
            return;
        case MenuAction::Exit:
            close();
            return;
        case MenuAction::OpenWindow:
            break;
    }
    // A null column means that the entry is open to every operator.
    if (e.rightColumn && !hasRight(QLatin1String(e.rightColumn), e.position)) {
        msg::info(refusalMessage(e));
        return;
    }
    openFeature(QLatin1String(e.className), QString::fromUtf8(e.caption));
}

// Tests the registry first, so an entry whose window is not registered gives a message carrying
// its caption.
void MainWindow::openFeature(const QString& className, const QString& name) {
    if (!WindowRegistry::isRegistered(className)) {
        msg::info(QStringLiteral("该功能尚未开放：") + name);
        return;
    }
    WindowRegistry::showModal(className);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    JxcDialog::resizeEvent(event);
    // The top bar's buttons at their full width, its margins and the logo; the names only where
    // they fit whole.
    int buttons = 18 + 12 + 56 + 8;
    // Each button counts with its maximum width plus the row spacing of 4. Seven buttons of 80
    // make 588, and with the 94 above 682, so a window 760 wide leaves 78 for the names.
    for (const QAbstractButton* b : RzPanel_Top->findChildren<QAbstractButton*>()) buttons += b->maximumWidth() + 4;
    const int room = width() - buttons;
    productTitle_->setVisible(room >= productTitle_->sizeHint().width());
    productSubtitle_->setVisible(productTitle_->isVisible() && room >= productSubtitle_->sizeHint().width());
    // Starts with the bar's left and right margins of 10 each. The four fixed panes add 150 + 170
    // + 190 + 130, so the help text shows when its full width fits into what lies beyond 660.
    int panes = 20;
    for (QLabel* l : {RzStatusPane_Rj, RzStatusPane_Admin, RzClockStatus1, RzStatusPane_Btns})
        panes += l->minimumWidth();
    RzStatusPane_Help->setVisible(width() - panes >= RzStatusPane_Help->sizeHint().width());
}

void MainWindow::showEvent(QShowEvent* event) {
    JxcDialog::showEvent(event);
    // The zero timer lets the show finish and the event loop run before the login opens on top.
    // Several shows may queue several calls, which is why FormShow tests the flag again.
    if (!firstShowDone_) QTimer::singleShot(0, this, &MainWindow::FormShow);
}

// The registered login is reused, so it is connected once; a second connection would set the panes
// twice per login. Both the first login and a shift change call this before opening the dialog.
void MainWindow::connectLogin() {
    if (loginConnected_) return;
    loginConnected_ = true;
    connect(&WindowRegistry::get<LoginDialog>(QStringLiteral("TF_Login")), &LoginDialog::loggedIn, this,
            &MainWindow::setStatusPanes);
}

void MainWindow::setStatusPanes(const QString& admin, const QString& software) {
    RzStatusPane_Admin->setText(admin);
    RzStatusPane_Rj->setText(software);
}

// Applies the stored skin before the login opens, so the login already appears in it. The flag is
// set first, so a call queued by a further show returns at once.
void MainWindow::FormShow() {
    if (firstShowDone_) return;
    firstShowDone_ = true;
    const QString skin = storedSkin();
    WindowRegistry::window(QStringLiteral("TF_Skin"));  // the program-wide skin window
    ChangeSkin(skin);

    connectLogin();
    JxcDialog::noteModalChildOpening(this);
    LoginDialog::openFor(LoginDialog::Reason::Start, this, [this] { afterFirstLogin(); });
}

void MainWindow::afterFirstLogin() {
    if (!WindowRegistry::get<LoginDialog>(QStringLiteral("TF_Login")).succeeded())
        return;  // the login ends the program
    // Opens the gate in FormActivate and refreshCaption, which both return early until this is
    // set.
    loggedIn_ = true;
    FormActivate();
}

// May run many times in a session. The backup count survives that, because setBackupTimer restarts
// the count only when the timer is stopped.
void MainWindow::FormActivate() {
    if (!loggedIn_) return;  // nothing touches the data before the first login
    // Dates are always written with explicit yyyy-MM-dd formats, whatever the desktop's locale.
    loadSystemParams();
    LoginState& s = login();
    ensurePeriodRows(Clock::today());
    refreshCaption();
    if (s.back_auto == QLatin1String("1")) setBackupTimer(true, s.back_sj);
    if (!isVisible()) show();
}

MainWindow::~MainWindow() {
    if (g_mainForm == this) g_mainForm = nullptr;
    // The switch holds a lambda that captured this window, so it is emptied before the window is
    // gone.
    setAutoBackupSwitch({});
}

// Rebuilds the whole title from the company's current short name, so repeated calls do not pile up
// suffixes.
void MainWindow::refreshCaption() {
    if (!g_mainForm || !g_mainForm->loggedIn_) return;
    const QString shortName = companyInfo().shortName;
    g_mainForm->setWindowTitle(kProductTitle + QStringLiteral(" [") + shortName + QStringLiteral("] 2012V1"));
}

// Switches the hourly timer and sets how many ticks make one backup. A new interval applies to a
// count already running: after 10 of 24 hours, a change to 6 makes the next tick, the 11th, start
// a backup.
void MainWindow::setBackupTimer(bool on, int hours) {
    if (!on) {
        TimerBackUp->stop();
        return;
    }
    if (hours <= 0) return;  // no interval, no automatic backup
    // Counted in whole hours, so any number of hours fits; a running count is kept.
    backupHours_ = hours;
    if (!TimerBackUp->isActive()) {
        hoursSinceBackup_ = 0;
        TimerBackUp->start(kHourMs);
    }
}

void MainWindow::TimerBackUpTimer() {
    if (backupHours_ <= 0) return;
    // With an interval of 3 the first two ticks return here and the third goes on.
    if (++hoursSinceBackup_ < backupHours_) return;
    // Reset before the test for a running copy, so a turn skipped for that reason waits a full
    // interval, not just until the next hour.
    hoursSinceBackup_ = 0;
    // Copied on a thread of its own, so the program goes on while it runs; one at a time.
    if (autoBackup_.running()) return;
    attempt([this] {
        withRefusalContext(QStringLiteral("自动备份失败："), [this] {
            // A backup stopped at the program's close was the user's choice: it says nothing.
            startConfiguredBackup(autoBackup_, [](const QString&, const QString& failure) {
                if (!failure.isEmpty()) msg::info(QStringLiteral("自动备份失败：") + failure);
            });
        });
    });
}

// Passes no callback: the status panes follow from the loggedIn signal, and after a cancel they
// keep the old operator.
void MainWindow::btn_HbglClick() {
    connectLogin();
    LoginDialog::openFor(LoginDialog::Reason::ShiftChange);
}

void MainWindow::openHelp() { files::openExternally(QUrl::fromLocalFile(helpPagePath())); }

void MainWindow::lockScreen() { WindowRegistry::showModal(QStringLiteral("TF_Xtsd")); }

// Esc would otherwise hide the dialog at once; through close() it meets the question in
// closeEvent. That handler does not call the base version, which would lead back here.
void MainWindow::reject() { close(); }

// The buttons take none of these keys, so they reach the window wherever the focus is.
void MainWindow::closeEvent(QCloseEvent* event) {
    // A further close event after the user agreed passes without asking, logging or backing up a
    // second time.
    if (exitConfirmed_) {
        event->accept();
        return;
    }
    if (!msg::ask(QStringLiteral("是否要退出系统？"), msg::Answer::Yes)) {
        event->ignore();
        return;
    }
    // Set before the backups below, which may take a while and could let another close event in.
    exitConfirmed_ = true;
    writeLog(QStringLiteral("退出系统"));
    if (autoBackup_.running()) {
        // The copy under way ends (or is stopped) before the program does, its bar on the screen.
        JobProgress progress(this, 0, false, QStringLiteral("备份"));
        autoBackup_.follow(progress.reporter(QStringLiteral("正在完成自动备份……")));
    }
    // Comes after a running automatic backup has ended, so the two copies do not overlap. The
    // result of attempt is not looked at: the program ends whether or not this backup worked.
    if (login().back_exit == QLatin1String("1")) {
        JobProgress progress(this, 0, false, QStringLiteral("备份"));
        attempt([&progress] {
            withRefusalContext(QStringLiteral("退出时备份失败："),
                               [&progress] { runConfiguredBackup(progress.reporter(QStringLiteral("正在备份……"))); });
        });
    }
    event->accept();
    // Accepting the event closes just this window; this call ends the program.
    terminateProgram();
}

void MainWindow::paintEvent(QPaintEvent* event) {
    JxcDialog::paintEvent(event);
    QPainter p(this);
    // Tiles over the whole window, whichever part needs repainting, so the pattern always starts
    // at the top left corner and does not shift.
    if (!background_.isNull()) p.drawTiledPixmap(rect(), background_);
}

}  // namespace jxc
