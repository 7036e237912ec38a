#include "masterdata/ListEntries.h"

#include "ui/Attempt.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

QString listEntryWindowClass(ListFamily family) {
    switch (family) {
    case ListFamily::Unit: return QStringLiteral("TF_Dwgl");
    case ListFamily::Colour: return QStringLiteral("TF_Color");
    case ListFamily::Spec: break;
    }
    return QStringLiteral("TF_Ggxh");
}

QString listEntryAddClass(ListFamily family) { return listEntryWindowClass(family) + QStringLiteral("_Add"); }

namespace {
QPushButton* toolButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

ListEntryWindow::ListEntryWindow(ListFamily family, QWidget* parent) : JxcDialog(parent), family_(family) {
    const ListFamilyInfo& f = listFamily(family);
    setWindowTitle(f.listCaption);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnAdd = toolButton(QStringLiteral("增加"), this);
    btnDele = toolButton(QStringLiteral("删除"), this);
    btnOK = toolButton(QStringLiteral("确定"), this);
    btnExit = toolButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnAdd, btnDele, btnOK, btnExit}) bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    grid = new Grid(this);
    grid->setColumns({GridColumn(f.codeColumn, QStringLiteral("编号"), GridColumn::Text, {}, false, false, 90),
                      GridColumn(f.nameColumn, f.nameCaption, GridColumn::Text, {}, false, false, 180)});
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);
    resize(360, 380);
    connect(btnAdd, &QPushButton::clicked, this, &ListEntryWindow::btnAddClick);
    connect(btnDele, &QPushButton::clicked, this, &ListEntryWindow::btnDeleClick);
    connect(btnOK, &QPushButton::clicked, this, &ListEntryWindow::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(grid, &Grid::rowDoubleClicked, this, &ListEntryWindow::btnOKClick);
}

void ListEntryWindow::FormActivate() { reload(); }

void ListEntryWindow::reload() {
    const ListFamilyInfo& f = listFamily(family_);
    grid->open(QStringLiteral("select id,") + f.codeColumn + QLatin1Char(',') + f.nameColumn + QStringLiteral(" from ") +
               f.table + QStringLiteral(" order by id desc"));
    if (grid->rowCount() > 0) grid->setCurrentRow(0);
}

void ListEntryWindow::refillTarget(const QString& name) {
    const ListFamilyInfo& f = listFamily(family_);
    target_.refillTarget(
        [&f](QComboBox* box) {
            fillComboBox(box, f.table, f.nameColumn, f.addNewEntry, QStringLiteral("0"), QStringLiteral("id desc"));
        },
        name.trimmed());
}

void ListEntryWindow::btnAddClick() {
    const QString cls = listEntryAddClass(family_);
    auto* dlg = WindowRegistry::windowAs<ListEntryAdd>(cls);
    if (!dlg) return;
    connect(dlg, &ListEntryAdd::added, this, &ListEntryWindow::entryAdded, Qt::UniqueConnection);
    WindowRegistry::showModal(cls);
}

void ListEntryWindow::entryAdded(const QString& name) {
    reload();
    refillTarget(name);
}

void ListEntryWindow::btnDeleClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    const ListFamilyInfo& f = listFamily(family_);
    if (!msg::ask(f.deleteQuestion, msg::Answer::No)) return;
    const QString code = grid->text(row, f.codeColumn);
    if (!attempt([&] { deleteListEntry(family_, code); })) return;
    reload();
    refillTarget(grid->rowCount() > 0 ? grid->text(0, f.nameColumn) : QString());
}

void ListEntryWindow::btnOKClick() {
    const int row = grid->currentRow();
    refillTarget(row >= 0 ? grid->text(row, listFamily(family_).nameColumn) : QString());
    close();
}

ListEntryAdd::ListEntryAdd(ListFamily family, QWidget* parent) : JxcDialog(parent), family_(family) {
    const ListFamilyInfo& f = listFamily(family);
    setWindowTitle(f.addCaption);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(family == ListFamily::Spec ? QStringLiteral("规格型号名称：") : f.nameCaption + QStringLiteral("："), this));
    tname = new QLineEdit(this);
    tname->setMaxLength(f.maxLength);
    if (family == ListFamily::Spec) KeyFilter::install(tname);
    row->addWidget(tname, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    for (QPushButton* b : {btnSave, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(340, 110);
    connect(btnSave, &QPushButton::clicked, this, &ListEntryAdd::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F5, [this] { btnSaveClick(); });
}

void ListEntryAdd::FormActivate() {
    tname->clear();
    tname->setFocus();
}

void ListEntryAdd::btnSaveClick() {
    QString code;
    if (!attempt([&] { code = addListEntry(family_, tname->text()); })) return;
    const ListFamilyInfo& f = listFamily(family_);
    emit added(getFieldValue(QStringLiteral("select ") + f.nameColumn + QStringLiteral(" from ") + f.table +
                                 QStringLiteral(" where ") + f.codeColumn + QStringLiteral("=?"),
                             {code}));
    close();
}

}  // namespace jxc
