#pragma once
// The fixed assets: one running total with its opening amount (jxc_gdzc) and the movements that
// changed it (jxc_zcmx: 期初资产, 资产增加, 资产减少). Each posting writes its movement row and the
// total change in one Transaction, so the total always equals the sum of the movements.

#include "datalayer/LoginState.h"

#include <QString>

namespace jxc::finance {

struct AssetMovement {
    double amount = 0;  // as typed; must be above 0
    QString staffSn;
    QString note;
};
void postAssetIncrease(const AssetMovement& m, const LoginState& who);
// Nothing compares a reduction with the total: it may leave the total below 0.
void postAssetReduction(const AssetMovement& m, const LoginState& who);

// Refuses while any movement exists ("固定资产已经存在资产增加或减少或期初资产，不能再期初建账！").
void checkAssetOpeningAllowed();
// Sets the opening amount and the total to `amount` (0 or more) and writes its 期初资产 row;
// checks again inside its transaction.
void postAssetOpening(double amount, const LoginState& who);

struct AssetTotals {
    double opening = 0;  // zc_qcje
    double total = 0;    // zc_ljje
};
AssetTotals assetTotals();

}  // namespace jxc::finance
