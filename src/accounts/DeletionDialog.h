#pragma once
// 删除原因 (TF_WlzwGhs_Dele / TF_Wlzwkh_Dele): what is about to be deleted and the reason, which
// the deletion logs before it reverses the document.

#include "engine/accounts/Deletions.h"
#include "ui/EditDialog.h"

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace jxc {

// OK refuses an empty reason, then deletes through the engine.
class DeletionDialog : public EditDialog {
    Q_OBJECT
public:
    explicit DeletionDialog(bool supplier, QWidget* parent = nullptr);

    // Checks the document a list shows under `number` with its header row `shownRow` (a refusal
    // shows and nothing opens: also when the number names another document by now), then shows the
    // dialog for it; `deleted` runs once the document is gone.
    static void open(const QString& className, const QString& number, qint64 shownRow, std::function<void()> deleted);

    QLabel* lTitle = nullptr;
    QLabel* ldjh = nullptr;
    QLabel* lghs = nullptr;
    QLabel* lyfje = nullptr;
    QLabel* lsfje = nullptr;
    QLabel* lsm = nullptr;
    QPlainTextEdit* tnote = nullptr;
    bool deleted = false;
    std::function<void()> afterDelete;

    void FormActivate() override;

protected:
    QString save() override;

private:
    void showFacts(const acct::DeletionFacts& facts, std::function<void()> deleted);
    QString reason() const;
    acct::DeletionFacts shown;  // the document the dialog shows: the one deleted
};

class SupplierDeletionDialog : public DeletionDialog {
    Q_OBJECT
public:
    explicit SupplierDeletionDialog(QWidget* parent = nullptr) : DeletionDialog(true, parent) {}
};
class CustomerDeletionDialog : public DeletionDialog {
    Q_OBJECT
public:
    explicit CustomerDeletionDialog(QWidget* parent = nullptr) : DeletionDialog(false, parent) {}
};

}  // namespace jxc
