#pragma once
// The sale window's hidden imports: 销售单数据导入 reads sale lines from an Excel workbook laid
// out like the sales template; 选择要导入到当前销售单的采购进货单据 copies the lines of an audited
// purchase receipt into the sale (or transfer sale) being entered.

#include "ui/ChoiceDialog.h"
#include "ui/LineImportDialog.h"

class QLineEdit;

namespace jxc {

class DocumentWindow;
class Grid;

class TF_Spxs_Import : public LineImportDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget* parent = nullptr);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;
};

// The opener says who it is in the login state's partnerSearchText: "spxs" the sales window,
// "thxs" the transfer-sale window.
class TF_Spxs_Cgd_Import : public ChoiceDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Cgd_Import(QWidget* parent = nullptr);
    void FormActivate() override;

    QLineEdit* tkey = nullptr;
    QPushButton* btnCx = nullptr;
    Grid* cxGrid = nullptr;

    void btnCxClick();

protected:
    void confirm() override;
    void cancel() override {}

private:
    DocumentWindow* opener(bool* transferSale) const;
};

}  // namespace jxc
