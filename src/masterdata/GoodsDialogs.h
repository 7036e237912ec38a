#pragma once
// The goods dialogs of the catalogue: add (one goods after another, with opening stock), modify,
// and the short-code editor.

#include "engine/masterdata/GoodsService.h"
#include "ui/EditDialog.h"
#include "ui/MoneyBox.h"

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QGridLayout;
class QHBoxLayout;

namespace jxc {

class CodeCombo;
class GoodsClassTree;
class Grid;

// The form both goods dialogs share: fields, the class panel and the list boxes.
class GoodsEditor : public EditDialog {
    Q_OBJECT
public:
    explicit GoodsEditor(bool adding, QWidget* parent = nullptr);

    QLineEdit* gc_name;
    QPushButton* btnClass;
    QLineEdit* g_sn;
    QLineEdit* g_name;
    QComboBox* comGgxh;
    QComboBox* comColor;
    QComboBox* ComDw;
    QLineEdit* g_sptm;
    QLineEdit* g_sccs;
    QLineEdit* g_bz;
    MoneyBox* g_jj;  // 预设进价 and 预设售价: a stored price shows whole
    MoneyBox* g_sj;
    QPushButton* btnSpsj;
    QSpinBox* g_zdkc;
    QPushButton* btnSave;  // the base's OK (保存(F5)) and cancel (退出(Esc)) buttons
    QPushButton* btnExit;

    // Class panel.
    QFrame* RzPanel_Class;
    QTabWidget* classTabs;
    GoodsClassTree* classTree;
    Grid* classHistory;
    QPushButton* btnClassOK;  // 确认: take the class
    QPushButton* btnQuit;
    QPushButton* btnOperate;
    QMenu* classMenu;

    // The class taken for the goods.
    int chosenCid = -1;

protected:
    // The 期初库存 row of the dialogs that add goods, under the form: the quantity and, shown once it
    // is above 0, the warehouse it goes into (its "X" hides it again).
    struct OpeningStockRow {
        QDoubleSpinBox* quantity;
        QFrame* panel;
        CodeCombo* warehouse;
    };
    OpeningStockRow addOpeningStockRow(double maxQuantity);

public:
    QString chosenSn;

    void showClassPanel();
    // Takes the class of the panel's active tab (not the root).
    void takeClass();
    void applyBarcodeRule();
    void fillLists();
    // Opens the price list for this dialog's code; its choice goes into g_sj.
    void openPriceList();
    // 保存: the checks in order, then the save.
    void btnSaveClick() { btnOKClick(); }
    GoodsFields gatheredFields() const;

signals:
    // A class was created, renamed or deleted in the class panel.
    void classesChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reloadClassPanel();
    void classMenuCreate();
    void classMenuRename();
    void classMenuDelete();
    QGridLayout* form;
    QHBoxLayout* outerRow;
    bool adding_;
    // The class whose node number the barcode rule puts before the code: the one last clicked
    // or taken in this sitting.
    QString barcodeClassCid_;
};

class GoodsAddDialog : public GoodsEditor {
    Q_OBJECT
public:
    explicit GoodsAddDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QDoubleSpinBox* g_kc;
    QFrame* RzPanel_Ck;
    CodeCombo* comCk;
    Grid* savedGoods;  // 已存商品

protected:
    bool confirmSave() override;
    QString save() override;
    bool closeAfterSave() const override { return false; }
};

class GoodsModifyDialog : public GoodsEditor {
    Q_OBJECT
public:
    explicit GoodsModifyDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // The goods (its id) the dialog shows.
    void editRecord(int goodsId) { goodsId_ = goodsId; }

protected:
    QString save() override;

private:
    int goodsId_ = 0;
};

class ShortCodeDialog : public EditDialog {
    Q_OBJECT
public:
    explicit ShortCodeDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    void btnSaveClick() { btnOKClick(); }

    // The goods whose short code is edited, with its code, name and present short code.
    void editRecord(int goodsId, const QString& goodsSn, const QString& goodsName, const QString& goodsJm) {
        goodsId_ = goodsId;
        goodsSn_ = goodsSn;
        goodsName_ = goodsName;
        goodsJm_ = goodsJm;
    }
    QLabel* lName;
    QLineEdit* tjm;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    QString save() override;

private:
    int goodsId_ = 0;
    QString goodsSn_, goodsName_, goodsJm_;
};

}  // namespace jxc
