#pragma once
// The reminder centre ReminderWindow (sales to collect, goods reminders, the stock alarm) with its
// dialogs: the new reminder date of a sale (DocumentReminderDialog) and the goods reminder
// (TF_Sjtxgl_Add, TF_Sjtxgl_Modi).

#include "engine/masterdata/DeskService.h"
#include "ui/EditDialog.h"
#include "ui/QueryWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace jxc {

class ReminderWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit ReminderWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    // F2, 查询 and the date menus: the search of the tab shown.
    void runQuery() override;
    void exportList() override;
    void printList() override;

    void searchReceivables();
    void searchReminders();
    void searchAlarm();
    void showCustomerChooser();
    void chooseCustomer();
    void chooseAllCustomers();
    void modifyReminderDate();
    void reprintSale();
    void addGoodsReminder();
    void modifyGoodsReminder();
    void deleteGoodsReminder();

    QTabWidget* cxPage = nullptr;
    // Tab 1: the base's query page.
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Modi = nullptr;
    QLineEdit* tKhName = nullptr;
    QPushButton* btnGhsSele = nullptr;
    QFrame* RzPanel_Kh = nullptr;
    Grid* customerGrid = nullptr;
    QCheckBox* chkKhAll = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    // Tab 2.
    PeriodBar* period2 = nullptr;
    QLineEdit* tname2 = nullptr;
    Grid* reminderGrid = nullptr;
    QPushButton *btn_Add = nullptr, *btnModi2 = nullptr, *btn_Dele = nullptr;
    // Tab 3.
    QLineEdit* tkey = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton* btnSearch3 = nullptr;
    Grid* alarmGrid = nullptr;
    QCheckBox* chkTc = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tabShown(int index);
    Grid* shownGrid() const;
    bool fillingWarehouses_ = false;
};

class DocumentReminderDialog : public EditDialog {
    Q_OBJECT
public:
    explicit DocumentReminderDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // The sale whose reminder date is changed.
    void editRecord(int saleId) { saleId_ = saleId; }
    QLabel *djh = nullptr, *xsrq = nullptr, *khName = nullptr, *yfje = nullptr, *sfje = nullptr, *yhje = nullptr,
           *wfje = nullptr, *oldDate = nullptr;
    QDateEdit* tdate = nullptr;

protected:
    QString save() override;

private:
    int saleId_ = -1;
};

class ReminderEditor : public EditDialog {
    Q_OBJECT
public:
    ReminderEditor(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The reminder a modify dialog shows.
    void editRecord(int id) { id_ = id; }
    QString goodsSn;      // the goods chosen in the panel
    QLineEdit* tname = nullptr;
    QPushButton* btnGhsSele = nullptr;
    QFrame* RzPanel_Goods = nullptr;
    Grid* goodsGrid = nullptr;
    QPushButton* btnSele = nullptr;
    QPushButton* btnExit = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QComboBox* comTxfs = nullptr;
    QComboBox* comAdmin = nullptr;
    QWidget* panelDate = nullptr;
    QLabel* timeCaption = nullptr;  // 提醒时间：, beside the date panel
    QDateEdit* tdate = nullptr;
    QWidget* panelWeek = nullptr;
    QCheckBox* chk[7] = {};
    QWidget* panelDay = nullptr;
    QComboBox* comYue = nullptr;

    void chooseGoods();
    void showGoodsPanel();

protected:
    QString save() override;

private:
    void kindChanged();
    bool modify_;
    int id_ = -1;
};

}  // namespace jxc
