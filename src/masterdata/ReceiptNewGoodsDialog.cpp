/*
 * Creates a goods from a document window and then hands its code and opening stock to the opener.
 * openThen stores the opener's callback, FormActivate prepares an empty form, and save adds the
 * goods. The saved signal then runs the callback, and done drops it when the dialog ends.
 */
#include "masterdata/ReceiptNewGoodsDialog.h"

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/Lists.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassTree.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace jxc {

ReceiptNewGoodsDialog::ReceiptNewGoodsDialog(QWidget* parent) : GoodsEditor(true, parent) {
    setWindowTitle(QStringLiteral("增加商品"));
    g_sn->setPlaceholderText(QStringLiteral("可以输入条形码"));
    g_jj->setTypedLength(8);
    const OpeningStockRow opening = addOpeningStockRow(9999.999);  // eight characters
    g_kc = opening.quantity;
    RzPanel_Ck = opening.panel;
    comCk = opening.warehouse;
    resize(680, 290);
    // The line dialog comes on top of this one and this one closes after it.
    connect(this, &EditDialog::saved, this, [this](const QString& sn) {
        if (then_) {
            // The callback may lead to done(), which empties then_. Calling a local copy keeps the
            // function object alive until it returns.
            const Then then = then_;
            then(sn, g_kc->text().trimmed());
        }
    });
}

bool ReceiptNewGoodsDialog::openThen(Then then) {
    WindowRegistry::open<ReceiptNewGoodsDialog>(QStringLiteral("TF_Cgjh_Goods_Add"),
                                                [&](ReceiptNewGoodsDialog& d) { d.then_ = std::move(then); });
    return true;
}

void ReceiptNewGoodsDialog::FormActivate() {
    fillLists();
    fillComboBoxSn(comCk, lists::warehousesDefaultFirst(), QStringLiteral("ck_name"), QStringLiteral("ck_sn"));
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    comCk->setCurrentIndex(0);
    reloadClassPanel();
    GoodsClassModel* m = classTree->classModel();
    if (m->rowCount() == 0) {
        msg::info(QStringLiteral("请添加商品类别！"));
        return;
    }
    classTabs->setCurrentIndex(0);
    const QModelIndex root = m->index(0, 0);
    // Preselects the first class below the root, if there is one, so the new goods starts with a
    // class.
    if (m->rowCount(root) > 0) classTree->setCurrentIndex(m->index(0, 0, root));
    RzPanel_Class->hide();
    RzPanel_Ck->hide();
    // A new goods starts empty: a code left from the last one belonged to its class.
    for (QLineEdit* e : {gc_name, g_sn, g_name, g_sptm, g_sccs, g_bz}) e->clear();
    chosenCid = -1;
    chosenSn.clear();
    g_jj->setValue(0);
    g_sj->setValue(0);
    g_zdkc->setValue(0);
    g_kc->setValue(0);
    g_name->setFocus();
}

// Asks only when there is opening stock but no purchase price: 5 pieces at price 0 bring the
// question, 0 pieces at price 0 do not. A refusal stops the save and puts the cursor in the price.
bool ReceiptNewGoodsDialog::confirmSave() {
    if (g_jj->value() == 0 && g_kc->value() > 0 && !msg::ask(goodsText::kOpeningPriceQuestion, msg::Answer::Yes)) {
        g_jj->setFocus();
        return false;
    }
    return true;
}

QString ReceiptNewGoodsDialog::save() {
    return addGoods(gatheredFields(), g_kc->value(), comCk->currentCode(), false);
}

void ReceiptNewGoodsDialog::done(int result) {
    // The callback serves one showing. Clearing it for every result, cancelling included, also
    // releases what it captured.
    then_ = {};
    GoodsEditor::done(result);
}

}  // namespace jxc
