#pragma once
// The till's system functions and settings, opened from its 系统功能 and 系统设置 menus:
// 柜长授权 (TF_Posxs_Login), 入款/出款 (TF_Posxs_Rk, TF_Posxs_Ck), 退货 (TF_Posxs_Th) with its
// 退货金额 (TF_Posxs_Thje), 兑换赠品 (TF_Dhzp), 快捷键设置 (TF_PosKey), 打印设置 (TF_PosPrinSet),
// 系统小数位数设置 (TF_Posxs_Xsws), 客显设置 (TF_Posxs_Kx), the cashier detail (TF_Posxs_Syymx)
// and today's till sales (TF_Posxs_Dyxp).

#include "engine/pos/GiftExchange.h"
#include "engine/pos/Shift.h"
#include "engine/pos/TillKeys.h"
#include "engine/pos/TillReturn.h"
#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"
#include "ui/QueryWindow.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;

class SupervisorDialog : public EditDialog {
    Q_OBJECT
public:
    explicit SupervisorDialog(QWidget* parent = nullptr);
    // Asks a supervisor's name and password under `caption`; `authorised` gets the supervisor once
    // the dialog has closed.
    static void authorise(const QString& caption, std::function<void(const till::Supervisor&)> authorised);
    void FormActivate() override;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tpwd = nullptr;

protected:
    // A refused name or password clears the password for the next try.
    QString save() override;

private:
    std::function<void(const till::Supervisor&)> authorised_;
    till::Supervisor supervisor_;
};

// 入款 / 出款: the amount a supervisor authorised the cashier to put in or take out.
class TillCashDialog : public EditDialog {
    Q_OBJECT
public:
    TillCashDialog(till::CashDirection direction, QWidget* parent = nullptr);
    static void open(till::CashDirection direction, const QString& supervisor);
    void FormActivate() override;
    QLabel* a_name = nullptr;
    QLabel* gldjh = nullptr;
    QLineEdit* tje = nullptr;

protected:
    QString save() override;

private:
    till::CashDirection direction_;
    QString supervisor_;
};
class CashInDialog : public TillCashDialog {
    Q_OBJECT
public:
    explicit CashInDialog(QWidget* parent = nullptr) : TillCashDialog(till::CashDirection::In, parent) {}
};
class CashOutDialog : public TillCashDialog {
    Q_OBJECT
public:
    explicit CashOutDialog(QWidget* parent = nullptr) : TillCashDialog(till::CashDirection::Out, parent) {}
};

class TillReturnWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit TillReturnWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void findSale();
    void pickGoods();
    void deleteLine();
    void changeQuantity(double quantity);
    void post();
    const till::TillReturn& current() const { return ret_; }
    QLabel* gldjh = nullptr;
    QLineEdit* txsdh = nullptr;
    QLabel* pos_xsrq = nullptr;
    QLabel* hy_bh = nullptr;
    QLineEdit* tspbh = nullptr;
    Grid* grid = nullptr;
    QLineEdit* txsl = nullptr;

    void reject() override;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void showLines();
    int currentIndex() const;
    till::TillReturn ret_;
};

// 退货金额: the refund of a till return. `post` posts the return with the amount (a refusal keeps
// the dialog open with its input); `posted` follows once the dialog has closed.
class RefundDialog : public EditDialog {
    Q_OBJECT
public:
    explicit RefundDialog(QWidget* parent = nullptr);
    static void open(double total, double proposed, std::function<void(double)> post, std::function<void()> posted);
    QLabel* pos_zje = nullptr;
    QLineEdit* tthje = nullptr;

protected:
    QString save() override;

private:
    std::function<void(double)> post_;
    std::function<void()> posted_;
};

class GiftExchangeWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit GiftExchangeWindow(QWidget* parent = nullptr);
    // The member selected at the till is preset (its card number).
    static void open(const QString& memberCard);
    void FormActivate() override;
    void findMember();
    void addGift();
    void deleteLine();
    // 数量(F4): the quantity panel of the current line; its 确定 takes the new quantity.
    void btnSlClick();
    void btnOk2Click();
    void changeQuantity(double quantity);
    void confirm();
    const till::GiftExchange& current() const { return exchange_; }
    QLabel* gldjh = nullptr;
    QLineEdit* thybh = nullptr;
    QCheckBox* chkGk = nullptr;
    QLabel *hy_bh = nullptr, *hy_name = nullptr, *hl_name = nullptr, *hy_jf = nullptr;
    QLineEdit* tzpbh = nullptr;
    CodeCombo* comCk = nullptr;
    QPushButton* btnSl = nullptr;
    Grid* grid = nullptr;
    // The quantity panel.
    QWidget* RzPanel_Sl = nullptr;
    QLabel* g_name = nullptr;
    QLabel* dh_sl = nullptr;  // 原数量
    QLineEdit* txsl = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnExit2 = nullptr;

    void reject() override;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void showLines();
    void hideQuantityPanel();
    till::GiftExchange exchange_;
    QString presetCard_;
};

class KeySettingsWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit KeySettingsWindow(QWidget* parent = nullptr);
    static void open(std::function<void()> closed);
    void FormActivate() override;
    void startSetting();
    // A key released in a function's box.
    void keyReleased(till::Function function, int qtKey, bool keypad);
    QHash<int, QLineEdit*> boxes;  // by till::Function
    QPushButton* btnStart = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    std::function<void()> closed_;
};

// The till's settings dialogs: their fields, then 保存/确定(F5) storing them through the till's
// settings service ("保存成功！") and 退出/取消(Esc).
class PrinterSettingsDialog : public EditDialog {
    Q_OBJECT
public:
    explicit PrinterSettingsDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    QComboBox* comDyfs = nullptr;
    QComboBox* comDyj = nullptr;
    QCheckBox *pp_zjdy = nullptr, *pp_dkqx = nullptr, *pp_zdqz = nullptr, *pp_xfjf = nullptr, *pp_jedx = nullptr,
              *pp_fkfs = nullptr, *pp_bzxx = nullptr;
    QLineEdit *pp_bt1 = nullptr, *pp_bt2 = nullptr, *pp_jz1 = nullptr, *pp_jz2 = nullptr, *pp_khs = nullptr,
              *pp_fs = nullptr;

protected:
    QString save() override;
};

class TillDecimalsDialog : public EditDialog {
    Q_OBJECT
public:
    explicit TillDecimalsDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    QLineEdit* tws = nullptr;

protected:
    QString save() override;
};

class CustomerDisplayDialog : public EditDialog {
    Q_OBJECT
public:
    explicit CustomerDisplayDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    QComboBox* comDk = nullptr;

protected:
    QString save() override;
};

class CashierDetailWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit CashierDetailWindow(QWidget* parent = nullptr);
    void FormActivate() override;
    void search();
    void printDetail();
    QDateTimeEdit* sdate = nullptr;
    QDateTimeEdit* edate = nullptr;
    Grid* grid = nullptr;
};

// Today's till sales (the base's grid) with the lines of the current one below.
class TodaysSalesWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit TodaysSalesWindow(QWidget* parent = nullptr);
    void runQuery() override;
    void showDetail();
    Grid* detail = nullptr;
    QLabel* detailLabel = nullptr;
};

}  // namespace jxc
