#pragma once
// Role list: add, modify and delete roles.

#include "ui/ListWindow.h"

namespace jxc {

class RoleWindow : public ListWindow {
    Q_OBJECT
public:
    explicit RoleWindow(QWidget* parent = nullptr);

    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    bool selectRole(const QString& sn) { return selectKey(QStringLiteral("r_sn"), sn); }
    QString currentSn() const;
};

}  // namespace jxc
