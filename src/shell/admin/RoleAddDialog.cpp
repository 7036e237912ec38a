/*
 * Builds the form for a role's name and rights and converts the rights tree to strings and back. A
 * group node keeps the column of its right string in Qt::UserRole, and its children stand for the
 * characters of that string in order, '1' for ticked and '0' for unticked. setChkTree must have
 * built the tree before tickFrom or rightStrings can work on it. Saving passes the name and the
 * strings to saveRole together with editedId, which is 0 unless a derived dialog overrides it.
 */
#include "shell/admin/RoleAddDialog.h"

#include "ui/KeyFilter.h"
#include "engine/admin/RightsTree.h"
#include "shell/ShellArt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jxc {

RoleEditor::RoleEditor(QWidget* parent) : EditDialog(parent) {
    resize(320, 460);
    QVBoxLayout* layout = body;
    auto* info = new QGroupBox(QStringLiteral("角色信息"), this);
    auto* infoRow = new QHBoxLayout(info);
    infoRow->addWidget(new QLabel(QStringLiteral("角色名称："), info));
    tname = new QLineEdit(info);
    tname->setMaxLength(16);
    KeyFilter::install(tname);
    infoRow->addWidget(tname);
    layout->addWidget(info);
    auto* rights = new QGroupBox(QStringLiteral("操作权限"), this);
    auto* rightsLayout = new QVBoxLayout(rights);
    chkTree = new QTreeWidget(rights);
    chkTree->setHeaderHidden(true);
    rightsLayout->addWidget(chkTree, 1);
    chkSele = new QCheckBox(QStringLiteral("全选"), rights);
    rightsLayout->addWidget(chkSele);
    layout->addWidget(rights, 1);
    // clicked is emitted when the user clicks but not by setChecked, so resetting the box in
    // FormActivate does not run chkSeleClick.
    connect(chkSele, &QCheckBox::clicked, this, &RoleEditor::chkSeleClick);
}

void RoleEditor::setChkTree() {
    chkTree->clear();
    for (const RightGroup& g : rightGroups()) {
        auto* group = new QTreeWidgetItem(chkTree, {g.caption});
        // With ItemIsAutoTristate Qt derives the group's box from its children, partly ticked when
        // they differ, and a tick on the group passes down to them.
        group->setFlags(group->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        group->setData(0, Qt::UserRole, g.column);
        for (const QString& item : g.items) {
            auto* child = new QTreeWidgetItem(group, {item});
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
        }
        group->setCheckState(0, Qt::Unchecked);
    }
    chkTree->expandAll();
}

// Positions count from 1 and children from 0: position 3 gives child(2). Position 0, a position
// past the last child or an unknown column gives nullptr, so callers have to test the result.
QTreeWidgetItem* RoleEditor::rightItem(const QString& column, int position) const {
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = chkTree->topLevelItem(i);
        if (group->data(0, Qt::UserRole).toString() == column)
            return position >= 1 && position <= group->childCount() ? group->child(position - 1) : nullptr;
    }
    return nullptr;
}

// Sets the items in both directions, so earlier ticks do not survive. Items past the end of a
// short string are unticked: "101" on a group of four ticks the first and the third, and an empty
// string clears the group.
void RoleEditor::tickFrom(const RightStrings& rights) {
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = chkTree->topLevelItem(i);
        const QString s = rights.value(group->data(0, Qt::UserRole).toString());
        for (int k = 0; k < group->childCount(); ++k)
            group->child(k)->setCheckState(0, k < s.size() && s.at(k) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    }
}

// Each string is as long as its group has items: four items with the first and third ticked give
// "1010". The group's own state is not read, so a partly ticked group needs no special case.
RightStrings RoleEditor::rightStrings() const {
    RightStrings out;
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = chkTree->topLevelItem(i);
        QString s;
        for (int k = 0; k < group->childCount(); ++k)
            s += group->child(k)->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        out.insert(group->data(0, Qt::UserRole).toString(), s);
    }
    return out;
}

// Works from the box to the tree; ticking single items afterwards does not change the box.
void RoleEditor::chkSeleClick() {
    const Qt::CheckState state = chkSele->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = chkTree->topLevelItem(i);
        for (int k = 0; k < group->childCount(); ++k) group->child(k)->setCheckState(0, state);
        group->setCheckState(0, state);
    }
}

QString RoleEditor::save() { return saveRole(editedId(), tname->text(), rightStrings()); }

RoleAddDialog::RoleAddDialog(QWidget* parent) : RoleEditor(parent) {
    setWindowTitle(QStringLiteral("增加角色"));
    setWindowIcon(art::featureIcon(QStringLiteral("staff")));
}

void RoleAddDialog::FormActivate() {
    tname->clear();
    chkSele->setChecked(false);
    // Building the tree anew clears the ticks of an earlier use of the dialog.
    setChkTree();
    tname->setFocus();
}

}  // namespace jxc
