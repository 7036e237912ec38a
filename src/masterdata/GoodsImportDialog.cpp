/*
 * Adds the goods part to the shared import wizard: its texts, a step that picks one class, two
 * option boxes and the calls into the import engine. startSteps() preselects a class, and clicks
 * in the tree go through classClicked(), which keeps the choice in gcCid, gcSn and gcName and
 * switches the Next button. Preview and import both read that choice and the boxes through
 * options().
 */
#include "masterdata/GoodsImportDialog.h"

#include "engine/masterdata/GoodsService.h"
#include "ui/GoodsClassTree.h"
#include "ui/Look.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {

ImportWizard::Texts goodsTexts() {
    ImportWizard::Texts t;
    t.caption = QStringLiteral("导入商品信息");
    t.introTitle = QStringLiteral("商品信息导入功能使用或明");
    t.notes = QStringLiteral(
        "1．导入的文件必须是Excel文件，第一行为字段名称，从第二行开始为商品数据。\n\n"
        "2．每次只能把商品导入到一个类别中，请先选择导入的类别。\n\n"
        "3．字段名称与软件提供的模板相同时会自动对应，否则请手工选择对应的数据库字段。\n\n"
        "4．商品名称和单位必须填写；不勾选“自动编号”时商品编号也必须填写。\n\n"
        "5．导入结果会显示在每一行的“导入状态”中。");
    t.targetTable = QStringLiteral("jxc_goods");
    t.templateFile = QStringLiteral("商品信息模板.xlsx");
    t.previewTitle = QStringLiteral("选择要导入的 商品资料");
    t.previewColumn = QStringLiteral("商品编号");
    t.classStep = true;
    return t;
}

}  // namespace

GoodsImportDialog::GoodsImportDialog(QWidget* parent) : ImportWizard(goodsTexts(), parent) {
    auto* heading = new QLabel(QStringLiteral("第一步：选择导入类别"), ownStep);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    heading->setFont(f);
    ownLayout->addWidget(heading);
    classTree = new GoodsClassTree(ownStep);
    // The tree only serves for choosing here; without this a double-click could start renaming a
    // class.
    classTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ownLayout->addWidget(classTree, 1);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("所选类别："), ownStep));
    lblClass = new QLabel(ownStep);
    look::emphasise(lblClass);
    chosen->addWidget(lblClass, 1);
    ownLayout->addLayout(chosen);
    ownLayout->addWidget(new QLabel(QStringLiteral("说明：每次只能导入一个类别的商品。"), ownStep));

    chkAutoBH = new QCheckBox(QStringLiteral("自动编号"), this);
    chkAutoBH->setChecked(true);
    mappingOptions->addWidget(chkAutoBH);
    mappingOptions->addStretch(1);
    chkRepeat = new QCheckBox(QStringLiteral("商品名称不允许重复"), this);
    previewOptions->addWidget(chkRepeat);
    previewOptions->addStretch(1);

    connect(classTree, &QTreeView::clicked, this, [this](const QModelIndex& i) { classClicked(classTree->classModel()->cidAt(i)); });
}

void GoodsImportDialog::startSteps() {
    classTree->reload();
    // The first class without sub-classes, in tree order.
    GoodsClassModel* m = classTree->classModel();
    // Depth-first walk with an explicit stack. Rows are pushed last to first so that takeLast()
    // yields them in tree order: with A (A1, A2) and B under the root, B and A are pushed, A is
    // taken, A2 and A1 are pushed, and A1 is the first leaf.
    QList<QModelIndex> stack;
    for (int r = m->rowCount() - 1; r >= 0; --r) stack << m->index(r, 0);
    while (!stack.isEmpty()) {
        const QModelIndex i = stack.takeLast();
        // The root has pid 0 and is passed over even when it has no children, so a tree without
        // classes ends in the branch below.
        if (m->rowCount(i) == 0 && m->pidAt(i) != 0) {
            classTree->setCurrentIndex(i);
            classClicked(m->cidAt(i));
            return;
        }
        for (int r = m->rowCount(i) - 1; r >= 0; --r) stack << m->index(r, 0, i);
    }
    // Clears a choice left from an earlier run, since leaveClassStep() goes by gcCid alone.
    gcCid = -1;
    lblClass->clear();
    btnNext2->setEnabled(false);
}

void GoodsImportDialog::classClicked(int cid) {
    if (cid < 0 || classHasChildren(cid)) {
        btnNext2->setEnabled(false);
        return;
    }
    const GoodsClassRow c = goodsClass(cid);
    // A root without sub-classes gets past the check above, so it is turned away here.
    if (c.isRoot()) {
        btnNext2->setEnabled(false);
        return;
    }
    gcCid = c.cid;
    gcSn = c.sn;
    gcName = c.name;
    lblClass->setText(c.name);
    btnNext2->setEnabled(true);
}

bool GoodsImportDialog::leaveClassStep() { return gcCid >= 0; }

GoodsImportOptions GoodsImportDialog::options() const {
    GoodsImportOptions o;
    o.gcCid = gcCid;
    o.gcSn = gcSn;
    o.autoNumber = chkAutoBH->isChecked();
    o.uniqueNames = chkRepeat->isChecked();
    return o;
}

// The GoodsImport object lives for this call only; preview and import have sheet_ in common, and
// each reads the options afresh.
int GoodsImportDialog::buildPreview(const StepReport& follow) {
    return GoodsImport(sheet_, options()).buildPreview(chkAll->isChecked(), follow);
}

ImportSummary GoodsImportDialog::runImport(const StepReport& follow) {
    return GoodsImport(sheet_, options()).run(follow);
}

}  // namespace jxc
