#pragma once
// Operator list: add, modify, copy, paste and delete operators.

#include "engine/admin/AdminService.h"
#include "ui/ListWindow.h"

class QAction;

namespace jxc {

class OperatorWindow : public ListWindow {
    Q_OBJECT
public:
    explicit OperatorWindow(QWidget* parent = nullptr);

    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;

    void FormActivate() override;
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    QString searchText() const override;
    void copyClick();
    void pasteClick();
    // Selects the row of the operator code; false when it is not listed.
    bool selectOperator(const QString& sn) { return selectKey(QStringLiteral("a_sn"), sn); }
    QString currentSn() const;

    OperatorCopy copyBuffer;
};

}  // namespace jxc
