#pragma once
// Add a role with its rights tree; the modify dialog shares the form.

#include "engine/admin/AdminService.h"
#include "ui/EditDialog.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class RoleEditor : public EditDialog {
    Q_OBJECT
public:
    explicit RoleEditor(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QTreeWidget* chkTree = nullptr;  // one group node per right string, its items in position order
    QCheckBox* chkSele = nullptr;

    void setChkTree();
    void chkSeleClick();
    // The six strings as the tree stands.
    RightStrings rightStrings() const;
    // Ticks the items of the tree from a role's strings.
    void tickFrom(const RightStrings& rights);
    // The item at `position` (from 1) of the group of `column`.
    QTreeWidgetItem* rightItem(const QString& column, int position) const;

protected:
    QString save() override;
    virtual int editedId() const { return 0; }
};

class RoleAddDialog : public RoleEditor {
    Q_OBJECT
public:
    explicit RoleAddDialog(QWidget* parent = nullptr);
    void FormActivate() override;
};

}  // namespace jxc
