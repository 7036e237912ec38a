/*
 * Reads short code-and-name lists straight from their tables, the code column first and the name
 * second. The functions keep no state between calls, so each call runs its select again.
 */
#include "engine/masterdata/Lists.h"

#include "datalayer/Lookups.h"

namespace jxc::lists {

Rows warehouses() { return openSelect(QStringLiteral("select ck_sn,ck_name from jxc_ckxx order by id")); }

Rows warehousesDefaultFirst() {
    return openSelect(QStringLiteral("select ck_sn,ck_name from jxc_ckxx order by ") +
                      QLatin1String(kWarehouseDefaultFirstOrder));
}

Rows accounts() { return openSelect(QStringLiteral("select yh_sn,yh_name from jxc_yhzh order by id")); }

Rows operators() { return openSelect(QStringLiteral("select a_sn,a_name from jxc_admin order by id")); }

Rows roles() { return openSelect(QStringLiteral("select r_sn,r_name from jxc_role order by id")); }

Rows staff() {
    return openSelect(
        QStringLiteral("select u_sn,u_name from jxc_user where u_name<>'' and u_name is not null order by id"));
}

Rows staff(StaffDuty duty) {
    // A duty other than Purchase or Sales ends up at u_kc. The flag is one of three fixed column
    // names; Sales, for example, gives "where u_xs<>0 and ...", which also leaves out staff whose
    // flag is null.
    const QString flag = duty == StaffDuty::Purchase ? QStringLiteral("u_cg")
                         : duty == StaffDuty::Sales  ? QStringLiteral("u_xs")
                                                     : QStringLiteral("u_kc");
    return openSelect(QStringLiteral("select u_sn,u_name from jxc_user where ") + flag +
                      QStringLiteral("<>0 and u_name<>'' and u_name is not null order by id"));
}

Rows paymentMethods() { return openSelect(QStringLiteral("select fk_sn,fk_name from jxc_fkfs order by id")); }

}  // namespace jxc::lists
