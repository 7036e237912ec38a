#pragma once
// The filter dialogs of the statistics windows (查找 / 查询 / 过滤): a supplier or customer picked
// from the partner list (or typed), a warehouse, a staff member and a document kind. The opener
// reads the answer when 确定(F5) confirms it; 退出(Esc) leaves everything as it was.

#include "engine/masterdata/PartnerService.h"
#include "engine/statistics/StatisticsCommon.h"
#include "ui/JxcDialog.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class CodeCombo;
class PartnerPanel;

struct FilterAnswer {
    QString partnerSn;    // picked from the list
    QString partnerText;  // typed, trimmed
    QString warehouseSn;  // empty: every warehouse
    QString warehouseName;
    QString staffName;  // empty: every staff member
    stats::Kind kind = stats::Kind::All;
};

class StatisticsFilterDialog : public JxcDialog {
    Q_OBJECT
public:
    struct Fields {
        QString caption;
        PartnerKind partner;
        QString partnerCaption;  // "供 货 商：" / "客户名称："
        QString staffCaption;    // empty: no staff list
        QString staffAll;        // "所有业务员" / "所有员工"
        QStringList kinds;       // after "所有单据"
    };
    explicit StatisticsFilterDialog(const Fields& fields, QWidget* parent = nullptr);

    QLineEdit* tGhs = nullptr;  // the partner box
    QPushButton* btnSearch = nullptr;
    PartnerPanel* partners = nullptr;
    CodeCombo* comCk = nullptr;
    CodeCombo* comUser = nullptr;
    QComboBox* comDj = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    // `confirmed` runs when 确定(F5) confirms, with the dialog's answer.
    void onConfirmed(std::function<void(const FilterAnswer&)> confirmed) { confirmed_ = std::move(confirmed); }
    void FormActivate() override;
    FilterAnswer answer() const;
    void confirm();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QString partnerSn_;
    QString staffAll_;
    std::function<void(const FilterAnswer&)> confirmed_;
};

}  // namespace jxc

namespace jxc {
// Shows the registered filter dialog; `confirmed` gets its answer when 确定 confirms it.
bool openFilter(const QString& className, std::function<void(const FilterAnswer&)> confirmed);
// Registers the four filter dialogs under their names.
void registerFilterDialogs();
}  // namespace jxc

namespace jxc {

// 高级查询 of the supplier and customer views: a region and a partner type. Whichever button
// closes it, the opener takes both (empty for 所有地区 / 所有类型).
class RegionTypeDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit RegionTypeDialog(PartnerKind kind, QWidget* parent = nullptr);
    CodeCombo* comDq = nullptr;
    CodeCombo* comLx = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;
    // `closed` runs as the dialog closes, whichever button closed it.
    void onClosed(std::function<void(const QString& region, const QString& type)> closed) { closed_ = std::move(closed); }
    void FormActivate() override;

private:
    PartnerKind kind_;
    std::function<void(const QString& region, const QString& type)> closed_;
};

bool openRegionType(const QString& className, std::function<void(const QString&, const QString&)> closed);

}  // namespace jxc
