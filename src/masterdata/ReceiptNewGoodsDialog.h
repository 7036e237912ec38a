#pragma once
// 增加商品 from a document window: creates one goods (with an optional opening stock) and goes
// straight on to the opener's line dialog with the new goods: the opener says what follows
// (openThen).

#include "masterdata/GoodsDialogs.h"

#include <functional>

namespace jxc {

class ReceiptNewGoodsDialog : public GoodsEditor {
    Q_OBJECT
public:
    explicit ReceiptNewGoodsDialog(QWidget* parent = nullptr);
    void FormActivate() override;

    QDoubleSpinBox* g_kc = nullptr;  // 期初库存
    QFrame* RzPanel_Ck = nullptr;
    CodeCombo* comCk = nullptr;

    // Shows the dialog; once it saved, `then` gets the new goods and its opening stock as text.
    using Then = std::function<void(const QString& goodsSn, const QString& openingStock)>;
    static bool openThen(Then then);

protected:
    bool confirmSave() override;
    QString save() override;
    void done(int result) override;

private:
    Then then_;
};

}  // namespace jxc
