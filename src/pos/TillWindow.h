#pragma once
// POS终端 (TF_Posxs): the counter till. A keyboard window: the goods box takes a scanned or typed
// code (Enter adds the goods), every function runs on its configured key (jxc_gnb), F5 always
// pays. The open sale is an XS draft of the engine; the window runs no SQL.

#include "engine/documents/DocumentDraft.h"
#include "engine/pos/Members.h"
#include "engine/pos/TillKeys.h"
#include "engine/pos/TillSale.h"
#include "ui/JxcDialog.h"

#include <QDateTime>
#include <optional>

#include <functional>

class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QWidget;

namespace jxc {

class CodeCombo;
class Grid;
class HeaderKeeper;
class PickPanel;

class TillWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit TillWindow(QWidget* parent = nullptr);

    void FormActivate() override;
    // Starts a new sale (no draft given) or shows a recalled one.
    void setInitValue(std::optional<DocumentDraft> recalled = std::nullopt);
    // Adds the goods the text finds (a scan or a typed code); several hits show the goods panel.
    void searchGoods(const QString& text);
    void selectGoods();  // the focused goods of the goods panel
    void quantityEntered();  // Enter in the quantity box
    void updateBottomHjje();

    // The till functions.
    void posFk();    // payment
    void posGD();    // hold
    void posJG();    // held-sales list
    void posHy();    // member
    void posXgdj();  // price panel
    void posYxsp();  // quantity panel
    void huanBan();  // shift hand-over
    void suoJi();    // lock
    void delCurrRec();
    void delAllRec();

    const DocumentDraft& sale() const { return draft; }
    till::SaleContext context() const;
    // The header as shown (customer, 经办人, warehouse, 付款方式, note as typed), which the sale keeps
    // with its draft so that a sale taken back after a crash shows it again.
    DraftHeader draftHeader() const;
    const std::optional<till::Member>& member() const { return member_; }

    // Controls (tests fill them).
    QLabel* gldjh = nullptr;
    QLabel* pos_Name = nullptr;
    CodeCombo* comUser = nullptr;
    CodeCombo* comCk = nullptr;
    QLineEdit* tkh = nullptr;  // 客户名称, chosen on the customer panel
    QPushButton* btnSeleGhs = nullptr;
    CodeCombo* comYhzh = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* hjje = nullptr;
    QLineEdit* tbh = nullptr;
    QLineEdit* tsl = nullptr;
    // The customer panel: 全部客户信息 and 最近往来客户 with the search box tkey.
    PickPanel* RzPanelKh = nullptr;
    Grid* cxGridKhView = nullptr;
    Grid* cxGridKhLsView = nullptr;
    QLineEdit* tkey = nullptr;
    void openCustomerPanel();
    QString customerSn() const { return customerSn_; }
    QWidget* RzPanel_Goods = nullptr;
    Grid* cxGrid1View = nullptr;  // goods found
    Grid* cxGrid2View = nullptr;  // lines of the sale
    // The quantity and price panel.
    QWidget* RzPanel_Spsl = nullptr;
    QLabel* g_name = nullptr;
    QLabel* ls_sl = nullptr;  // 原数量
    QLineEdit* xsl = nullptr;
    QLineEdit* spyj = nullptr;
    QLineEdit* dzl = nullptr;
    QPushButton* btnPanelOk = nullptr;
    // Key help and the member panel.
    QWidget* RzPanel_Bottom2 = nullptr;
    QWidget* RzPanel_Bottom1 = nullptr;
    QLabel* keyHelp = nullptr;
    QLabel* hy_bh = nullptr;
    QLabel* hy_name = nullptr;
    QLabel* hl_name = nullptr;
    QLabel* hl_zk = nullptr;
    QLabel* hy_jf = nullptr;
    QLabel* hy_zhye = nullptr;
    QLabel* pos_Status = nullptr;
    // 系统设置(&X) and 系统功能(&Y).
    QMenu* systemMenu = nullptr;
    QMenu* functionMenu = nullptr;
    // Cash in, cash out and the till return after a supervisor's authorisation.
    void authoriseThen(const QString& caption, const std::function<void(const QString& supervisor)>& then);

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void reject() override;

private:
    void build();
    void buildCustomerPanel();
    void takeCustomer(int row);
    void editCustomer(const QString& sn);
    void applyLineFont(int points);
    void fitLineColumns();
    void pay(bool thenClose);
    void loadLists();
    void showLines(qint64 currentId = 0);
    void openPanel(bool priceToo);
    void confirmPanel();
    void hidePanels();
    void showMember();
    void runFunction(till::Function f);
    void closeTill();
    bool hasLines() const;
    qint64 currentLineId() const;
    void showDraftHeader(const DraftHeader& kept);

    DocumentDraft draft;
    HeaderKeeper* headerKeeper_ = nullptr;
    QList<int> lineColumnWidths_;
    bool fittingLines_ = false;
    till::KeyTable keys;
    std::optional<till::Member> member_;
    QString customerSn_;
    bool listsReady = false;
    bool closeAfterPayment = false;
    bool closing = false;
};

}  // namespace jxc
