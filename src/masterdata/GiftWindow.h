#pragma once
// The gift register's window and add dialog. No visible entry opens them; the lists stay empty
// and the add dialog checks its input without storing the gift.

#include "ui/EditDialog.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace jxc {

class PeriodBar;
class Grid;

class GiftWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit GiftWindow(QWidget* parent = nullptr);
    void FormActivate() override;

    QPushButton *btn_Exit, *btn_Jh, *btn_Add, *btn_Modi, *btn_Dele;
    QLineEdit* tkey;
    QPushButton* btnSearch1;
    QDateEdit *tdate1, *tdate2;
    QPushButton* btnDate;
    PeriodBar* periodBar;
    QPushButton* btnSearch2;
    Grid* giftGrid;
    Grid* movementGrid;
    QLabel* lblDetail;

    void giftSearch();
    void movementSearch();
};

class GiftAddDialog : public EditDialog {
    Q_OBJECT
public:
    explicit GiftAddDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QLineEdit* tsn;
    QLineEdit* tname;
    QDoubleSpinBox* tsl;
    QSpinBox* tjf;

protected:
    QString save() override;
};

}  // namespace jxc
