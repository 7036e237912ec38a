#pragma once
// 商品拆分捆绑: split (拆分, CF) and bundle (捆绑, KB), each a three-step wizard on its own tab
// (the goods on the header side, the goods on the other side, the preview of the movements and
// the posting), and the query of posted splits and bundles (SplitBundleQuery). The two wizards are
// one page class built twice; its controls carry the names of the split wizard without the "cf"
// suffix.

#include "engine/stock/StockPosting.h"
#include "stock/SplitBundleQuery.h"
#include "ui/JxcDialog.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace jxc {

class CodeCombo;
struct DocKind;
class Grid;

class ConversionPage : public QWidget {
    Q_OBJECT
public:
    ConversionPage(bool split, QWidget* parent = nullptr);

    // Header of the document
    QLabel* gldjh = nullptr;
    QDateEdit* date = nullptr;
    CodeCombo* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QStackedWidget* steps = nullptr;
    // Step 1: the goods split (source) or made (bundle)
    CodeCombo* comCk = nullptr;
    QLineEdit* tsp = nullptr;
    QPushButton* btnGoodsSele = nullptr;
    QSpinBox* tsl = nullptr;
    QLabel* g_name = nullptr;
    QLabel* kc_sl = nullptr;
    QLabel* gg_name = nullptr;
    QLabel* dw_name = nullptr;
    QLabel* kc_cbj = nullptr;
    QLabel* zje = nullptr;  // 拆分总额 (split only)
    QPushButton* btnNext1 = nullptr;
    QPushButton* btnExit1 = nullptr;
    // Step 2: the pieces (split) or components (bundle)
    QLabel* hSn = nullptr;
    QLabel* hName = nullptr;
    QLabel* hCk = nullptr;
    QLabel* hQty = nullptr;
    QLabel* hValue = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnTab2Modi = nullptr;
    QPushButton* btnDele = nullptr;
    QFrame* RzPanel_Input = nullptr;
    QLabel* edSn = nullptr;
    QLabel* edName = nullptr;
    CodeCombo* comCk2 = nullptr;
    QSpinBox* tqty = nullptr;
    QDoubleSpinBox* tcost = nullptr;
    QPushButton* btnOkInput = nullptr;
    QPushButton* btnCancelInput = nullptr;
    QPushButton* btnPrev2 = nullptr;
    QPushButton* btnNext2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    // Step 3: the preview
    Grid* cxGridTmp = nullptr;
    QPushButton* btnPrev3 = nullptr;
    QPushButton* btnOk3 = nullptr;
    QPushButton* btnExit3 = nullptr;
    // The goods picker laid over the page
    QFrame* RzPanel_Goods = nullptr;
    QLineEdit* tGoods = nullptr;
    Grid* gridGoods = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    bool isSplit() const { return split_; }
    QString number() const { return number_; }
    int step() const;
    // A fresh document: number, date, staff, warehouses, empty goods.
    void initialise();
    // Opened by the stock query or the sales picker on a goods of a warehouse.
    void preselect(const QString& warehouseName, const QString& goodsSn);
    void showGoodsPicker(bool forLines, const QString& filter = QString());
    void confirmPicker();
    bool next1();
    void showEditor(bool add);
    bool confirmEditor();
    void deleteLine();
    bool next2();
    bool post();
    void loadLines();
    void changeDate();
    // What the page shows, as conversionInput() takes it.
    ConversionForm form() const;

signals:
    void closeRequested();

private:
    void refreshHeaderStock();
    Conversion kind() const;
    const DocKind& docKind() const;
    bool split_;
    bool initialising_ = false;
    bool pickerForLines_ = false;
    bool editorAdd_ = true;
    QString number_;
    QString headerGoods_;  // taken at step 1 -> 2
};

class SplitBundleWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit SplitBundleWindow(QWidget* parent = nullptr);
    // Opens the window on 拆分 (or 捆绑) of the goods in the warehouse (by name), over `opener`.
    static bool openOn(bool bundle, const QString& warehouseName, const QString& goodsSn, QWidget* opener = nullptr);
    void FormActivate() override;

    QTabWidget* cxPage = nullptr;
    ConversionPage* cf = nullptr;
    ConversionPage* kb = nullptr;
    SplitBundleQuery* cxTab3 = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    ConversionPage* currentPage() const;
    bool activating_ = false;
    // What the next showing starts on; read once, so a later opening from the menu starts empty.
    struct Start {
        bool given = false;
        bool bundle = false;
        QString warehouseName;
        QString goodsSn;
    } start_;
};

}  // namespace jxc
