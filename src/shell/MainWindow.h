#pragma once
// The main window of backoffice: top bar, six menu pages, status bar; the entry to every feature.

#include "datalayer/JobAside.h"
#include "ui/JxcDialog.h"

#include <QHash>
#include <QUrl>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;

#include <memory>

namespace jxc {

struct MenuEntry;

class MainWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QFrame* RzPanel_Top = nullptr;
    QFrame* RzPanel_Left = nullptr;
    QStackedWidget* pages = nullptr;
    QFrame* RzPanel_Menu[7] = {};      // [1]..[6]
    QToolButton* img_Menu_Up[7] = {};  // page tabs [1]..[6]
    QFrame* RzPanel_Foot = nullptr;
    QLabel* RzStatusPane_Rj = nullptr;
    QLabel* RzStatusPane_Admin = nullptr;
    QLabel* RzClockStatus1 = nullptr;
    QLabel* RzStatusPane_Help = nullptr;
    QLabel* RzStatusPane_Btns = nullptr;
    QTimer* TimerBackUp = nullptr;

    // The button of a menu entry by its control name (btn_Menu1_Btn1, img_Menu3_Cangku ...).
    QAbstractButton* entryButton(const QString& control) const;
    // Runs the handler of a menu entry, as a click does.
    void clickEntry(const QString& control);

    int currentPage() const;
    void showPage(int page);  // img_MenuN_UpClick

    void FormShow();  // first show: skin, then the login
    void FormActivate() override;
    void btn_HbglClick();  // shift change
    void TimerBackUpTimer();
    void setBackupTimer(bool on, int hours);
    int backupIntervalHours() const { return backupHours_; }
    // The automatic backup still copying (on its own thread).
    bool autoBackupRunning() const { return autoBackup_.running(); }

    // Puts the stored short name in the caption of the main window (when there is one), so a
    // name saved in the settings shows at once.
    static void refreshCaption();
    void openHelp();
    void lockScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTopBar();
    void buildLeftBar();
    void buildPages();
    void buildStatusBar();
    QFrame* buildPage(int page);
    void runEntry(const MenuEntry& entry);
    void openFeature(const QString& className, const QString& name);
    void afterFirstLogin();
    void connectLogin();
    void setStatusPanes(const QString& admin, const QString& software);

    QHash<QString, QAbstractButton*> buttons_;
    QLabel* productTitle_ = nullptr;
    QLabel* productSubtitle_ = nullptr;
    QPixmap background_;
    bool firstShowDone_ = false;
    bool loggedIn_ = false;
    bool loginConnected_ = false;
    bool exitConfirmed_ = false;
    int backupHours_ = 0;
    JobAside autoBackup_;  // the copy under way, which the close follows
    int hoursSinceBackup_ = 0;
};

}  // namespace jxc
