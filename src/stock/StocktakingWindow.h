#pragma once
// Stocktaking: the desk StocktakingWindow (open count sheets and the history of counted lines), its
// advanced query CountSheetSearchDialog, the wizard StocktakingWizard that corrects the stock from chosen sheets,
// and the count sheet entry CountSheetDialog.

#include "engine/stock/StocktakingQueries.h"
#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"

#include <QDate>
#include <functional>
#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;

namespace jxc {

class CodeCombo;
class GoodsClassSide;
class GoodsClassTree;
class Grid;
class PeriodBar;

// The count editor shared by the three windows: labels, the counted quantity and its buttons.
class CountEditor : public QWidget {
    Q_OBJECT
public:
    explicit CountEditor(const QString& thirdCaption, QWidget* parent = nullptr);
    QLabel *lblSn, *lblName, *lblThird;
    QLineEdit* tpdsl;
    QPushButton *btnOk2, *btnExit2;
    int lineId = 0;
    // The wizard's operator while the wizard edits the lines it holds; empty for open lines.
    QString holder;
    // Shows the count line of `row` (its code, name, `thirdField` and counted quantity) for editing.
    void editRow(const Grid* grid, int row, const QString& thirdField);
    // Stores the typed count on the line; false when refused (the message is shown).
    bool storeCount();
};

class StocktakingWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit StocktakingWindow(QWidget* parent = nullptr);
    void FormActivate() override;

    QTabWidget* cxTab;
    QWidget *cxTab1, *cxTab2;
    QPushButton *btnChakan, *btnPandian, *btnExit;
    QPushButton *btnChaxun, *btnAddPdd, *btnModiPdd, *btnDelePdd;
    QPushButton *btnAdd, *btnModi, *btnDele, *btnImport;
    Grid* sheetGrid;  // Q_Kcpd
    Grid* lineGrid;   // Q_Kcpd1
    QLabel* lblDjh;
    CountEditor* RzPanel_Input;

    QPushButton *btn_ChaKan, *btn_Dele, *btn_Exit;
    PeriodBar* period;
    CodeCombo* comCk;
    CodeCombo* comUser;
    QPushButton* btnSearch1;
    Grid* historyGrid;  // Q_Kcpd2

    void openSheets();
    void showLines();
    void btnChaxunClick();
    void btnAddPddClick();
    void btnModiPddClick();
    void btnAddClick();
    void btnDelePddClick();
    void btnModiClick();
    void btnOk2Click();
    void btnDeleClick();
    void btnPandianClick();
    void btnChakanClick();
    void btn_ChaKanClick();
    void btn_DeleClick();
    void btnSearch1Click();
    void enterHistory();

private:
    void openEntry(const QString& mode);
    void previewSheet(const QString& number, const QString& date, const QString& op, const QString& warehouse,
                      const QString& note);
    stocktake::SheetFilter sheetFilter_;
};

class CountSheetSearchDialog : public EditDialog {
    Q_OBJECT
public:
    explicit CountSheetSearchDialog(QWidget* parent = nullptr);
    // Opens TF_Kcpd_Cx above `opener`; returns the period, warehouse and sheet operator shown when
    // it closes, by 确定(F5) or 退出(Esc) alike.
    static stocktake::SheetFilter ask(QWidget* opener);
    void FormActivate() override;
    CodeCombo* comCk;
    CodeCombo* comUser;
    QDateEdit *tdate1, *tdate2;
    QPushButton *btnOk, *btnExit;  // the base's 确定(F5) and 退出(Esc)

protected:
    QString save() override;
};

class StocktakingWizard : public JxcDialog {
    Q_OBJECT
public:
    explicit StocktakingWizard(QWidget* parent = nullptr);
    void FormActivate() override;

    QStackedWidget* steps;
    QWidget *RzPanel_Step1, *RzPanel_Step2, *RzPanel_Step3, *RzPanel_Step4;
    CodeCombo* comCk;
    CodeCombo* comUser;
    QPushButton *btnSearch1, *btnNext1, *btnExit1;
    Grid* step1Grid;
    QGroupBox* step2Group;
    Grid* step2Grid;
    CountEditor* RzPanel_Input;
    QPushButton *btnWpsp, *btnPrev2, *btnNext2, *btnExit2;
    Grid* step3Grid;
    QPushButton *btnPrin3, *btnPrev3;
    Grid* step4Grid;
    QPushButton *btnPrin4, *btnPrev4, *btnXzkc, *btnExit4;

    void btnSearch1Click();
    // Ticks or unticks a sheet of the step-1 list.
    void toggleTick(int row);
    void btnNext1Click();
    void btnPrev2Click();
    void openStep2();
    void editCount();
    void btnOk2Click();
    void showUncounted();
    void btnNext2Click();
    void btnXzkcClick();

private:
    QWidget* stepBeforeUncounted_ = nullptr;
};

class CountSheetDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit CountSheetDialog(QWidget* parent = nullptr);
    // The open sheet to continue (its row of the desk's list); none: a new sheet.
    struct OpenSheet {
        QDate date;
        QString number, sheetOperator, note, warehouseName;
    };
    // Opens TF_Kcpd_Add on the sheet above `opener`; `closed` follows its closing.
    static void openFor(QWidget* opener, const std::optional<OpenSheet>& sheet, std::function<void()> closed);
    void FormActivate() override;

    QLabel *gldjh, *aname;
    CodeCombo* comCk;
    QDateEdit* datePd;
    QLineEdit* tnote;
    QLineEdit* tkey;
    QTabWidget* cxTab;  // 商品清单 / 商品列表
    Grid *goodsGrid, *classGoodsGrid;
    GoodsClassSide* sideTabs;   // 分类列表 / 操作历史
    GoodsClassTree* classTree;  // of sideTabs
    Grid* classList;            // 操作历史 of sideTabs
    QPushButton* btnOK;
    Grid* lineGrid;  // Q_PdList
    QPushButton *btnModi, *btnDel, *btnExit;
    CountEditor* RzPanel_Input;

    void refreshGoods();
    void openLines();
    void btnOKClick();
    void btnModiClick();
    void btnDelClick();
    void btnOk2Click();

private:
    std::optional<OpenSheet> sheet_;
    std::function<void()> closed_;
    Grid* shownGoods() const;
    QString classSn() const;
    QString mode_;  // "add" / "modi" of the editor
    QString goodsSn_;
    bool initialising_ = false;
    bool newSheet_ = true;
};

}  // namespace jxc
