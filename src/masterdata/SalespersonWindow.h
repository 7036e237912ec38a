#pragma once
// The salesperson desk SalespersonWindow (one staff member's documents, their lines, the totals, the memo
// and the journal) with the journal dialogs TF_Ywyrz_Add and TF_Ywyrz_Modi.

#include "ui/EditDialog.h"
#include "ui/QueryWindow.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace jxc {

class SalespersonWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit SalespersonWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void runQuery() override;

    // The person shown (staff code).
    QString staffSn() const { return staffSn_; }
    // Chooses the person on the chooser's current row.
    void choosePerson();
    void showChooser();
    void hideChooser();
    void loadLines();
    // 查看单据 (double click): the current document's preview; only on the first tab.
    void reprintCurrent();
    void saveMemo();
    void addJournal();
    void modifyJournal();
    void deleteJournal();
    void openStaffList();
    // 采购业绩 / 销售业绩: the statistics window with the person preset.

    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnYwygl = nullptr;
    QPushButton* btnYwyyj = nullptr;
    QMenu* menuYwyyj = nullptr;
    QLabel *u_name = nullptr, *u_duty = nullptr, *u_tele = nullptr, *u_address = nullptr;
    QLabel *cgje = nullptr, *wfyf = nullptr, *xsje = nullptr, *khyf = nullptr;
    QTabWidget* cxPage = nullptr;
    Grid* lineGrid = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnSave = nullptr;
    Grid* journalGrid = nullptr;
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr;
    QFrame* RzPanel_Ywy = nullptr;
    Grid* userGrid = nullptr;
    QPushButton* btnGhs1OK = nullptr;
    QPushButton* btnGhs1Exit = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void loadJournal();
    void tabShown(int index);
    QString staffSn_;
};

// A journal entry of the person shown on the desk: add, or modify entry `id`.
class JournalDialog : public EditDialog {
    Q_OBJECT
public:
    JournalDialog(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The person of a new entry, or the entry `id` a modify dialog shows.
    void editRecord(const QString& staffSn, int id) {
        staffSn_ = staffSn;
        id_ = id;
    }
    QDateEdit* tdate = nullptr;
    QPlainTextEdit* tnote = nullptr;

protected:
    QString save() override;

private:
    bool modify_;
    QString staffSn_;
    int id_ = -1;
};

}  // namespace jxc
