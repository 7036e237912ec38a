#pragma once
// The sale's difference dialog (how a difference between receivable and received is booked: asked
// by the sale's save, ui/DocumentSaveDialog.h, by the transfer sale and by the audit) and the audit
// dialog of a pending sale.

#include "ui/ChoiceDialog.h"

#include <QByteArray>

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace jxc {

class SaleDifferenceDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit SaleDifferenceDialog(QWidget* parent = nullptr);
    QRadioButton* rYfk = nullptr;
    QRadioButton* rYh = nullptr;
    QRadioButton* rQk = nullptr;
    QLabel* lDate = nullptr;
    QDateEdit* dateTx = nullptr;  // 还款提醒时间

    // Captions and visible choices for the difference d = receivable - received.
    void prepare(double difference);
    // How the difference is booked (kSale..., "" when cancelled) and the reminder date chosen.
    struct Answer {
        QString differenceMode;
        QString reminderDate;  // yyyy-MM-dd
    };
    // Opens the dialog for d and returns the answer.
    static Answer ask(double difference);

protected:
    void confirm() override;
    void cancel() override;

private:
    QString answer_;
};

class PendingSaleAuditDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit PendingSaleAuditDialog(QWidget* parent = nullptr);

    QLabel* djh = nullptr;
    QLabel* khname = nullptr;
    QLabel* rq = nullptr;
    QLabel* ckname = nullptr;
    QLabel* uname = nullptr;
    QLabel* aname = nullptr;
    QLabel* yfje = nullptr;
    QLabel* djh2 = nullptr;
    QDoubleSpinBox* tssje = nullptr;
    QLineEdit* tnote = nullptr;

    // Shows the audit of pending sale `number`, whose header row the pending list showed as `shownRow`
    // (its id): the audit posts that document only.
    static void audit(const QString& number, qint64 shownRow);
    void FormActivate() override;
    // 审核通过; false when nothing was posted.
    bool btnOKClick();

protected:
    void confirm() override { btnOKClick(); }
    void cancel() override {}

private:
    QString number_;
    qint64 shownRow_ = 0;
    QByteArray version_;  // of the document shown (viewPending)
    double receivable_ = 0;
};

}  // namespace jxc
