#pragma once
// 增加商品 from a document window: creates one goods (with an optional opening stock) and goes
// straight on to the opener's line dialog with the new goods. The opener's tag in lineCallerMode
// says which line dialog follows.

#include "masterdata/GoodsDialogs.h"

namespace jxc {

class ReceiptNewGoodsDialog : public GoodsEditor {
    Q_OBJECT
public:
    explicit ReceiptNewGoodsDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QDoubleSpinBox* g_kc = nullptr;  // 期初库存
    QFrame* RzPanel_Ck = nullptr;
    CodeCombo* comCk = nullptr;

    // The line dialog shown after a save for an opener's tag; empty for none.
    static QString lineDialogFor(const QString& callerTag);

protected:
    bool confirmSave() override;
    QString save() override;
    void done(int result) override;
};

}  // namespace jxc
