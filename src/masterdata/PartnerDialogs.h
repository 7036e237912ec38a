#pragma once
// The dialogs around the customer and supplier lists: the type and region lists (TF_Khgl_Type,
// TF_Ghsgl_Type, TF_Zone), the advanced search, the copy from the other kind of partner, the
// Excel import wizards, and the contact-log dialogs of the partner account windows.

#include "masterdata/ImportWizard.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/AddNewEntry.h"
#include "ui/EditDialog.h"
#include "ui/SearchDialog.h"
#include "ui/ListWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace jxc {

// Class names by kind.
QString partnerListEntryClass(PartnerListKind kind);  // TF_Khgl_Type, TF_Ghsgl_Type, TF_Zone
QString partnerSearchClass(PartnerKind kind);         // TF_Khgl_Search, TF_Ghsgl_Search
QString partnerCopyClass(PartnerKind kind);           // TF_Khgl_Copy, TF_Ghsgl_Copy
QString partnerImportClass(PartnerKind kind);         // TF_Khgl_Import, TF_Ghsgl_Import
QString contactAddClass(PartnerKind kind);            // TF_Khlx_Add, TF_Ghslx_Add
QString contactModiClass(PartnerKind kind);           // TF_Khlx_Modi, TF_Ghslx_Modi

// Fills a partner dialog's type or region box: a blank entry, then the names by id.
void fillPartnerListBox(QComboBox* box, PartnerListKind kind);

// A type or region list. Opened from a partner dialog's button with that dialog's box as the
// target: 退出 refills the box and sets it to the current row's name; Esc refills nothing.
class PartnerListEntryWindow : public ListWindow {
    Q_OBJECT
public:
    explicit PartnerListEntryWindow(PartnerListKind kind, QWidget* parent = nullptr);
    void FormActivate() override;
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    // The opener's box; the opening about to come starts on its entry.
    void setTarget(QComboBox* box);
    // 退出 (the button): refill the target with the highlighted entry chosen (none highlighted: the
    // target's own), then close.
    void exitWithChoice();
    // The edit panel's 确定 and 退出.
    bool btnOKClick();
    void hidePanel();

    QTabWidget* tabs = nullptr;
    QFrame* RzPanel_Operate = nullptr;
    QLineEdit* tname = nullptr;
    QCheckBox* chkDefault = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit2 = nullptr;

private:
    void showPanel(const QString& name, bool isDefault);
    PartnerListKind kind_;
    QString editSn_;      // empty while adding
    qint64 editRow_ = 0;  // the id of the row being changed
    PickTarget target_;
};

// 查找: four texts; every filled one must be contained in its column.
class PartnerSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    explicit PartnerSearchDialog(PartnerKind kind, QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
};

// 复制: a partner of this kind made from one of the other kind.
class PartnerCopyDialog : public ListWindow {
    Q_OBJECT
public:
    explicit PartnerCopyDialog(PartnerKind to, QWidget* parent = nullptr);
    void loadList() override;
    void copyRecord() override;
    void rowDoubleClicked() override { copyRecord(); }
    QPushButton* btnOK = nullptr;

signals:
    void copied(const QString& sn);

private:
    PartnerKind to_;
};

class PartnerImportWizard : public ImportWizard {
    Q_OBJECT
public:
    explicit PartnerImportWizard(PartnerKind kind, QWidget* parent = nullptr);

protected:
    int buildPreview(const StepReport& follow) override;
    ImportSummary runImport(const StepReport& follow) override;

private:
    PartnerKind kind_;
};

// A contact-log entry: add for `partnerSn`, or modify entry `id`.
class ContactLogDialog : public EditDialog {
    Q_OBJECT
public:
    ContactLogDialog(PartnerKind kind, bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The partner of a new entry, or the entry `id` a modify dialog shows.
    void editRecord(const QString& partnerSn, int id) {
        partnerSn_ = partnerSn;
        id_ = id;
    }
    QComboBox* comUser = nullptr;
    QDateEdit* tdate = nullptr;
    QPlainTextEdit* tnote = nullptr;

protected:
    QString save() override;

private:
    PartnerKind kind_;
    bool modify_;
    QString partnerSn_;
    int id_ = -1;
};

void registerPartnerDialogs();

}  // namespace jxc
