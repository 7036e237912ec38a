#pragma once
// 查找: the advanced search of the return query and the sales document query: customer text,
// period, warehouse and operator; it hands them to the list that opened it and closes.
// SalesSearchCustomerList: the customer list that drops down under it.

#include "engine/sales/SalesQueries.h"
#include "ui/PartnerPanel.h"
#include "ui/DocumentForm.h"
#include "ui/EditDialog.h"

#include <QDate>
#include <QString>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class Grid;

using DocFilter = salesquery::DocFilter;

class SalesSearchDialog : public EditDialog {
    Q_OBJECT
public:
    explicit SalesSearchDialog(QWidget* parent = nullptr);

    QLineEdit* tkh = nullptr;
    QPushButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comAdmin = nullptr;

    // Opens the search over a list: 确定 hands the conditions to `search`, which shows them.
    static void run(std::function<void(const DocFilter&)> search);

    void FormActivate() override;
    DocFilter filter() const;
    void btnGhsClick();

protected:
    // 查询: hands the conditions to the list.
    QString save() override;

private:
    std::function<void(const DocFilter&)> search_;
    SearchCriteria criteria_;
};

class SalesSearchCustomerList : public PartnerChooserDialog {
    Q_OBJECT
public:
    explicit SalesSearchCustomerList(QWidget* parent = nullptr);
    // Opens the list under `search`; the chosen customer's name goes into its customer box.
    static void chooseFor(QWidget* search, QLineEdit* box);
    void FormActivate() override;

private:
    QWidget* under_ = nullptr;
};

}  // namespace jxc
