/*
 * Lets the user find a customer or supplier in one or two lists and reports the pick through the
 * signal chosen(). attach() ties a window's box and button to the panel: the button goes to
 * open(), typing goes to showFiltered(), and both fill the lists through reload() and narrow them
 * through filter(). choose() hides the panel before it emits, and PartnerChooserDialog, which
 * wraps a panel in a dialog, relies on that order to tell a pick from none.
 */
#include "ui/PartnerPanel.h"

#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Openers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

GridColumn column(const QString& field, const char* caption, int width) {
    GridColumn c(field, QString::fromUtf8(caption));
    c.width = width;
    return c;
}

}  // namespace

// `kind` settles the captions and the field prefix, `buttons` which of the optional buttons the
// user gets. The panel starts hidden and without rows; the first open() or showFiltered() loads
// them.
PartnerPanel::PartnerPanel(PartnerKind kind, std::function<Rows()> recent, QWidget* parent, int buttons)
    : QFrame(parent), kind_(kind), recent_(std::move(recent)), buttons_(buttons) {
    const bool customer = kind == PartnerKind::Customer;
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(customer ? QStringLiteral("查找客户(F2)：") : QStringLiteral("查找供货商(F2)："), this));
    tkey = new QLineEdit(this);
    KeyFilter::install(tkey);
    top->addWidget(tkey, 1);
    // The search button is created only when asked for, so btnCx must be tested before use. Modify
    // and add are always created and merely hidden.
    if (buttons & Search) {
        btnCx = plainButton(QStringLiteral("查询"), this);
        top->addWidget(btnCx);
        connect(btnCx, &QPushButton::clicked, this, [this] { filter(tkey->text()); });
    }
    btnOK = plainButton(QStringLiteral("确定(F5)"), this);
    btnModi = plainButton(QStringLiteral("修改(F9)"), this);
    btnAdd = plainButton(customer ? QStringLiteral("添加客户(F8)") : QStringLiteral("添加供货商(F8)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    for (QPushButton* b : {btnOK, btnModi, btnAdd, btnExit}) top->addWidget(b);
    btnModi->setVisible(buttons & Modify);
    btnAdd->setVisible(buttons & Add);
    layout->addLayout(top);

    const QString p = customer ? QStringLiteral("kh_") : QStringLiteral("ghs_");
    QList<GridColumn> columns;
    // The customer list has no code column, yet choose() and selectSn() read kh_sn from the grid,
    // so the rows have to carry that field all the same.
    if (customer) {
        GridColumn name = column(p + QStringLiteral("name"), "客户名称", 180);
        name.footerCount = true;
        columns = {name, column(p + QStringLiteral("lxr"), "联系人", 80),
                   column(p + QStringLiteral("tele"), "联系电话", 110),
                   column(p + QStringLiteral("address"), "联系地址", 200)};
    } else {
        GridColumn code = column(p + QStringLiteral("sn"), "供货商编号", 90);
        code.footerCount = true;
        columns = {code, column(p + QStringLiteral("name"), "供货商名称", 180),
                   column(p + QStringLiteral("lxr"), "联系人", 80), column(p + QStringLiteral("tele"), "联系电话", 110),
                   column(p + QStringLiteral("address"), "联系地址", 200)};
    }
    page = new QTabWidget(this);
    grid = new Grid(page);
    page->addTab(grid, customer ? QStringLiteral("全部客户信息") : QStringLiteral("全部供货商信息"));
    // Tests the member, because the parameter was moved from above. Without a function for recent
    // partners there is no second tab and gridRecent stays unset.
    if (recent_) {
        gridRecent = new Grid(page);
        page->addTab(gridRecent, customer ? QStringLiteral("最近往来客户") : QStringLiteral("最近往来供货商"));
    }
    for (Grid* g : {grid, gridRecent}) {
        if (!g) continue;
        g->setColumns(columns);
        g->setFilterFields({p + QStringLiteral("name"), p + QStringLiteral("jm"), p + QStringLiteral("sn"),
                            p + QStringLiteral("tele"), p + QStringLiteral("address")});
        connect(g, &Grid::rowDoubleClicked, this, [this](int) { choose(); });
    }
    layout->addWidget(page, 1);
    setMinimumHeight(220);
    hide();

    // textChanged also fires when code sets the text. showSn() counts on that; open() and
    // showFiltered() block it.
    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& t) { filter(t); });
    connect(btnOK, &QPushButton::clicked, this, [this] { choose(); });
    connect(btnModi, &QPushButton::clicked, this, &PartnerPanel::modifyPartner);
    connect(btnAdd, &QPushButton::clicked, this, [this] { addPartner(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
}

QString PartnerPanel::snField() const {
    return kind_ == PartnerKind::Customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
}

QString PartnerPanel::nameField() const {
    return kind_ == PartnerKind::Customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name");
}

// Reads the lists again, then filters with whatever tkey holds, so a caller has to set or clear
// the search text first.
void PartnerPanel::reload() {
    grid->setRows(activePartnerList(kind_));
    if (gridRecent) gridRecent->setRows(recent_());
    loaded_ = true;
    filter(tkey->text());
}

// Narrows both lists, so the other tab already fits the search when the user turns to it.
void PartnerPanel::filter(const QString& text) {
    for (Grid* g : {grid, gridRecent})
        if (g) g->setQuickFilter(text.trimmed());
}

void PartnerPanel::showFiltered(const QString& text) {
    {
        // Without the blocker setText() would filter the old rows just before reload() or filter()
        // below does the work. Typing "a" into a box while the panel is hidden reloads; "ab" after
        // it only filters.
        const QSignalBlocker quiet(tkey);
        tkey->setText(text.trimmed());
    }
    // The lists are read as the panel shows (what another program added meanwhile is listed), then
    // narrowed as the user types on.
    if (!loaded_ || !isVisible())
        reload();
    else
        filter(text);
    show();
}

void PartnerPanel::open(const QString& currentSn) {
    // Each opening starts with an empty search, on the window's own partner, over the lists read
    // again: a partner another program added or changed since the last opening is listed as it is.
    {
        const QSignalBlocker quiet(tkey);
        tkey->clear();
    }
    reload();
    // Has to come after reload(), which replaces the rows. An unknown code selects nothing and the
    // panel still opens.
    if (!currentSn.isEmpty()) selectSn(currentSn);
    show();
    tkey->setFocus();
}

// `current` is asked at each click, so it gives the partner the window holds then; it may be
// empty.
void PartnerPanel::attach(QLineEdit* box, QPushButton* chooser, std::function<QString()> current) {
    connect(chooser, &QPushButton::clicked, this,
            [this, current = std::move(current)] { open(current ? current() : QString()); });
    // textEdited fires for typing only, so a window that writes the chosen name into the box does
    // not open the panel again. The focus goes back to the box so that the user can type on.
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) {
        showFiltered(t);
        box->setFocus();
    });
}

// Takes the highlighted row of the tab in front. With none it answers false and the panel stays
// open. Code and name are read before the signal, since a slot may reload the lists.
bool PartnerPanel::choose() {
    Grid* g = page->currentWidget() == gridRecent && gridRecent ? gridRecent : grid;
    const int row = g->highlightedRow();
    if (row < 0) return false;
    const QString sn = g->text(row, snField());
    const QString name = g->text(row, nameField());
    hide();
    emit chosen(sn, name);
    return true;
}

// Searches the full list only, and brings its tab to the front when the code is found.
bool PartnerPanel::selectSn(const QString& sn) {
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->text(r, snField()) != sn) continue;
        page->setCurrentWidget(grid);
        grid->setCurrentRow(r);
        return true;
    }
    return false;
}

// A search text may be hiding the partner. Clearing tkey filters at once through textChanged, so
// the second try sees the whole list; with no search text a second try would find nothing new.
bool PartnerPanel::showSn(const QString& sn) {
    if (selectSn(sn)) return true;
    if (tkey->text().isEmpty()) return false;
    tkey->clear();
    return selectSn(sn);
}

// With `take` the new partner is also chosen, which closes the panel, but only if the reloaded
// list has it. The QPointer turns null if the panel is destroyed before the editor saves.
void PartnerPanel::addPartner(bool take) {
    // Once the editor has saved: the dialog may still be closing, or not block at all.
    QPointer<PartnerPanel> self(this);
    open::partnerEditor(kind_, QString(), [self, take](const QString& sn) {
        if (!self || sn.isEmpty()) return;
        self->reload();
        if (self->showSn(sn) && take) self->choose();
    });
}

// The edited partner is shown in the full list afterwards, even when the edit began on the recent
// tab.
void PartnerPanel::modifyPartner() {
    Grid* g = page->currentWidget() == gridRecent && gridRecent ? gridRecent : grid;
    const int row = g->highlightedRow();
    if (row < 0) return;
    QPointer<PartnerPanel> self(this);
    open::partnerEditor(kind_, g->text(row, snField()), [self](const QString& sn) {
        if (!self) return;
        self->reload();
        self->showSn(sn);
    });
}

void PartnerPanel::keepEveryCharacter() { KeyFilter::uninstall(tkey); }

// A hidden panel takes no key, so the window keeps its own use of them. A visible one takes F8 and
// F9 even when their buttons are off, and F5 even when no row is highlighted.
bool PartnerPanel::handleKey(int key) {
    if (!isVisible()) return false;
    switch (key) {
        case Qt::Key_Escape:
            hide();
            return true;
        case Qt::Key_F5:
            choose();
            return true;
        case Qt::Key_F8:
            if (buttons_ & Add) addPartner();
            return true;
        case Qt::Key_F9:
            if (buttons_ & Modify) modifyPartner();
            return true;
        case Qt::Key_F2:
            tkey->setFocus();
            return true;
        default:
            return false;
    }
}

PartnerChooserDialog::PartnerChooserDialog(PartnerKind kind, QWidget* parent) : JxcDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    panel = new PartnerPanel(kind, {}, this, PartnerPanel::Modify);
    layout->addWidget(panel);
    // `target` is asked at the moment of the choice. It may be unset or give no box; the dialog is
    // accepted either way.
    connect(panel, &PartnerPanel::chosen, this, [this](const QString&, const QString& name) {
        if (QLineEdit* box = target ? target() : nullptr) box->setText(name);
        accept();
    });
    // The panel takes the current row itself; still showing, it had none.
    connect(panel->btnOK, &QPushButton::clicked, this, [this] {
        if (panel->isVisible()) noChoice();
    });
    connect(panel->btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// A choice or an exit leaves the panel hidden, so it has to be opened anew, with an empty search
// and fresh lists.
void PartnerChooserDialog::FormActivate() { panel->open(); }

void PartnerChooserDialog::takeChoice() {
    if (!panel->choose()) noChoice();
}

// Without clearWithoutChoice the dialog simply stays open. With it, confirming no row empties the
// box and counts as accepted.
void PartnerChooserDialog::noChoice() {
    if (!clearWithoutChoice) return;
    if (QLineEdit* box = target ? target() : nullptr) box->clear();
    accept();
}

bool PartnerChooserDialog::FormKeyDown(QKeyEvent* event) {
    // Escape and F5 are caught before the panel sees them: its handleKey() would only hide the
    // panel on Escape, leaving an empty dialog, and would ignore that F5 found no row.
    switch (event->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_F5:
            takeChoice();
            return true;
        default:
            return panel->handleKey(event->key()) || JxcDialog::FormKeyDown(event);
    }
}

}  // namespace jxc
