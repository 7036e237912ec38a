#pragma once
// The customer and supplier lists (TF_Khgl, TF_Ghsgl) and their add and modify dialogs.

#include "engine/masterdata/PartnerService.h"
#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAction;
class QPushButton;

namespace jxc {

// Window class names of a kind: list, add, modify.
QString partnerListClass(PartnerKind kind);
QString partnerAddClass(PartnerKind kind);
QString partnerModiClass(PartnerKind kind);

class PartnerList : public ListWindow {
    Q_OBJECT
public:
    explicit PartnerList(PartnerKind kind, QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    void findRecord() override;
    void copyRecord() override;
    void importRecords() override;
    QString currentSn() const;
    // Toggles 禁用 of the current partner.
    void toggleForbid();
    // The advanced search: every filled text is contained in its column; all empty shows all.
    void filterData(const QString& name, const QString& lxr, const QString& tele, const QString& address);

    QAction* actForbid = nullptr;  // 禁用(&W), ticked as the current partner is

public slots:
    // After the copy dialog made a partner: the list shows it as the current row.
    void partnerCopied(const QString& sn);

private:
    PartnerKind kind_;
};

class PartnerEditor : public EditDialog {
    Q_OBJECT
public:
    PartnerEditor(PartnerKind kind, bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The counter's customer dialogs: without type, region and the disabled box (what is stored
    // there stays as it was).
    void hideClassification();

    // The partner a modify dialog shows: its code and the id of the row a list showed it in (0: the row
    // the dialog reads first), so that a save never changes another partner that drew the code since.
    void editRecord(const QString& partnerSn, qint64 shownRow = 0) {
        sn = partnerSn;
        row = shownRow;
    }
    QString sn;  // as editRecord() set it
    qint64 row = 0;
    QLineEdit* tname = nullptr;
    QComboBox* comType = nullptr;
    QComboBox* comZone = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* ttele = nullptr;
    QDoubleSpinBox* tlwje = nullptr;
    QLineEdit* taddress = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkForbid = nullptr;
    QPushButton* btnType = nullptr;  // the type list
    QPushButton* btnZone = nullptr;  // the region list

protected:
    QString save() override;

private:
    void fillLists();
    void openListEntries(PartnerListKind kind, QComboBox* box);
    PartnerKind kind_;
    bool modify_;
};

}  // namespace jxc
