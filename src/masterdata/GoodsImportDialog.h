#pragma once
// The goods import wizard: introduction, the class to import into, the column mapping of the
// workbook, and the preview whose ticked rows are imported.

#include "engine/masterdata/GoodsImport.h"
#include "masterdata/ImportWizard.h"

namespace jxc {

class GoodsClassTree;

class GoodsImportDialog : public ImportWizard {
    Q_OBJECT
public:
    explicit GoodsImportDialog(QWidget* parent = nullptr);

    GoodsClassTree* classTree;
    QLabel* lblClass;
    QCheckBox* chkAutoBH;
    QCheckBox* chkRepeat;

    // The class chosen for the run.
    int gcCid = -1;
    QString gcSn;
    QString gcName;

    void classClicked(int cid);

protected:
    void startSteps() override;
    bool leaveClassStep() override;
    int buildPreview(const StepReport& follow) override;
    ImportSummary runImport(const StepReport& follow) override;

private:
    GoodsImportOptions options() const;
};

}  // namespace jxc
