#pragma once
// The short lists the windows' list boxes show: code and name of each row, in the order the
// boxes list them.

#include "datalayer/Db.h"
#include "engine/masterdata/ShopService.h"

namespace jxc::lists {

// ck_sn, ck_name of every warehouse by id.
Rows warehouses();
// The same with the default warehouse first, then the newest.
Rows warehousesDefaultFirst();
// yh_sn, yh_name of every cash and bank account by id.
Rows accounts();
// a_sn, a_name of every operator by id.
Rows operators();
// r_sn, r_name of every role by id.
Rows roles();
// u_sn, u_name of the named staff by id (the unnamed default row is in no list).
Rows staff();
// The same, only those with the duty.
Rows staff(StaffDuty duty);
// fk_sn, fk_name of the payment methods by id.
Rows paymentMethods();

}  // namespace jxc::lists
