#pragma once
// The two actions on one loan line of the customer loans window: 新增还货 takes back all or part
// of what is still out (postTakeBack), 新增借货转销售 sells what is still out (postLoanSale). Both
// show the loan line, the customer's open loan lines below, and read the line again from the
// loan table when they open.

#include "datalayer/Db.h"
#include "ui/EditDialog.h"
#include "ui/MoneyBox.h"

class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace jxc {

class CodeCombo;
class Grid;

class LoanActionDialog : public EditDialog {
    Q_OBJECT
public:
    LoanActionDialog(const QString& caption, const QString& heading, const QString& serialNote,
                     const QString& listCaption, QWidget* parent = nullptr);
    void FormActivate() override;

    QLabel* gldjh = nullptr;
    QLabel* kh_name = nullptr;
    QLabel* ck_name = nullptr;
    QDateEdit* tdate = nullptr;
    CodeCombo* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* g_sn = nullptr;
    QLabel* g_name = nullptr;
    QLabel* jh_rq = nullptr;
    QLabel* jh_sl = nullptr;
    QLabel* gl_djh = nullptr;
    QPlainTextEdit* txlh = nullptr;
    Grid* cxGrid = nullptr;  // the customer's open loan lines

    qint64 loanLineId() const { return lineId_; }
    double outstanding() const { return outstanding_; }

protected:
    QGridLayout* middle = nullptr;  // the line's figures; the actions add their boxes
    qint64 handedLineId_ = 0;       // the loan line the opener handed over
    virtual bool stockStaffOnly() const = 0;
    virtual QString numberTable() const = 0;
    virtual QString numberPrefix() const = 0;
    // After the loan line was read.
    virtual void showLine(const Rows& line) = 0;
    QString dateText() const;
    QString serials() const;
    QString noteText() const;

private:
    void renumber();
    qint64 lineId_ = 0;
    double outstanding_ = 0;
    bool activating_ = false;
};

class LoanTakeBackDialog : public LoanActionDialog {
    Q_OBJECT
public:
    explicit LoanTakeBackDialog(QWidget* parent = nullptr);
    // Opens 新增还货 on the loan line (jxc_jhgl id of a "j" row).
    static void openOn(qint64 loanLineId);
    QSpinBox* tsl = nullptr;

protected:
    bool stockStaffOnly() const override { return true; }
    QString numberTable() const override { return QStringLiteral("jxc_jhgl"); }
    QString numberPrefix() const override { return QStringLiteral("HH"); }
    void showLine(const Rows& line) override;
    QString save() override;
};

class LoanSaleDialog : public LoanActionDialog {
    Q_OBJECT
public:
    explicit LoanSaleDialog(QWidget* parent = nullptr);
    // Opens 新增借货转销售 on the loan line (jxc_jhgl id of a "j" row).
    static void openOn(qint64 loanLineId);
    MoneyBox* tdj = nullptr;    // 销售单价: the loan line's price shown whole; the posting bounds it
    MoneyBox* tyfje = nullptr;  // 应付金额
    MoneyBox* tsfje = nullptr;  // 实付金额
    QFrame* RzPanel_Yhzh = nullptr;
    CodeCombo* comYhzh = nullptr;

protected:
    bool stockStaffOnly() const override { return false; }
    QString numberTable() const override { return QStringLiteral("jxc_lsxsd"); }
    QString numberPrefix() const override { return QStringLiteral("XS"); }
    void showLine(const Rows& line) override;
    QString save() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace jxc
