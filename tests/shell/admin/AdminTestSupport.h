#pragma once
// Helpers of the administration window tests: roles with chosen rights, operators, logins.

#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "shell/admin/AdminWindows.h"
#include "ui/WindowRegistry.h"

#include <QString>

namespace jxc::test {

// Adds a role whose six strings are all `bit` (32 long); returns its code.
inline QString addRoleRow(const QString& sn, const QString& name, QChar bit = QLatin1Char('1')) {
    const QString s(32, bit);
    execSQL(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, tjgl, rcgl, qtcz) values (?,?,?,?,?,?,?,?)"),
            {sn, name, s, s, s, s, s, s});
    return sn;
}

inline void addOperatorRow(const QString& sn, const QString& name, const QString& roleSn,
                           const QString& pwd = QString(), double zreoje = 0) {
    execSQL(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?,?,?,?,?)"),
            {sn, name, roleSn, zreoje, hashPassword(pwd)});
}

inline void loginAs(const QString& name, const QString& roleSn) {
    login().operatorName = name;
    login().operatorRole = roleSn;
}

inline QString storedPwd(const QString& name) {
    return getFieldValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {name});
}

// Window fixture with the administration windows registered.
class AdminWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAdminWindows();
    }
};

}  // namespace jxc::test
