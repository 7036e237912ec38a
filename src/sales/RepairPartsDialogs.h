#pragma once
// The part lines of a repair order. RepairPartsPicker (选择维修配件) lists the goods stocked in the
// parts warehouse and collects the picks as the operator's scratch rows; its confirm stores them
// as part lines of the repair order's draft its opener handed over. RepairPartDialog enters or changes one part line (a
// new or a chosen scratch row, or a part line of the order), with the price and stock questions of a
// sale.

#include "sales/SaleLineDialog.h"
#include "ui/GoodsPicker.h"

#include <functional>

class QRadioButton;

namespace jxc {

class DocumentDraft;

class RepairPartsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit RepairPartsPicker(QWidget* parent = nullptr);
    // Shows the picker for the order `order`; `added` runs once the chosen parts are its lines.
    static void openFor(DocumentDraft& order, std::function<void()> added);
    void FormActivate() override;

    Grid* cxGrid2 = nullptr;      // 最近商品
    QRadioButton* rJh = nullptr;  // 最近进货商品
    QRadioButton* rXs = nullptr;  // 最近销售商品

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    void afterCommit() override;

private:
    void loadRecent();
    DocumentDraft* order_ = nullptr;
    std::function<void()> added_;
};

class RepairPartDialog : public SaleLineDialog {
    Q_OBJECT
public:
    explicit RepairPartDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    // What a showing works on: a new chosen part, a chosen part (scratch row) or a part line of the order.
    enum class Target { NewChosen, Chosen, OrderLine };
    // Opens the dialog on the goods of a chosen part: `rowId` is the scratch row changed, `stockText`
    // the stock the picker showed for a new part.
    static void open(Target target, const QString& goodsSn, qint64 rowId = 0, const QString& stockText = QString());
    // Opens the dialog on part line `lineId` of the order being entered.
    static void openOrderLine(DocumentDraft& order, const QString& goodsSn, qint64 lineId);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    Target target_ = Target::NewChosen;
    DocumentDraft* order_ = nullptr;
    QString goodsSn_, stockText_;
    qint64 rowId_ = 0;
};

}  // namespace jxc
