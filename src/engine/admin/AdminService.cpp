/*
 * Checks and stores operators, roles, company data, parameters, the log and the skin. A save or
 * delete validates its input, throws a Refusal before anything is committed, and otherwise writes
 * inside a Transaction. The check functions are shared: a window can call them before it opens a
 * dialog, and the write calls them again on the rows as they are then. Two marks carry the
 * protection, the role code kAdminRoleSn and the operator name kAdminName. Rights of the person at
 * work come from login(), which saveOperator keeps in step when that person's own row changes.
 */
#include "engine/admin/AdminService.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/Password.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/admin/RightsTree.h"
#include "engine/admin/LoginService.h"


namespace jxc {

// Answers from the login state and not from the database, so it depends on operatorRole being
// updated when the logged-in operator's role is saved.
bool loggedInAsAdminRole() { return login().operatorRole == kAdminRoleSn; }


// ---- operators ----

Rows operatorList() {
    // The password stays out of the list.
    return openSelect(
        QStringLiteral("select a.id,a.a_sn,a.a_name,a.r_sn,a.a_zreoje,a.a_fdmc,b.r_name "
                       "from jxc_admin a,jxc_role b where a.r_sn=b.r_sn order by a.id"));
}

// The result is filled by position: found, name, roleSn, zreoje, in the order the struct declares
// them. Reordering the struct's fields means reordering this list too.
OperatorRecord operatorRecord(int id) {
    const Rows r = openSelect(QStringLiteral("select a_name,r_sn,a_zreoje from jxc_admin where id=?"), {id});
    if (r.isEmpty()) return {};
    return {true, r.text(0, 0), r.text(0, 1), r.number(0, QStringLiteral("a_zreoje"))};
}

// Adds when id is 0 and modifies otherwise. Input checks run before the transaction; checks on the
// stored row run inside it.
QString saveOperator(const OperatorInput& in) {
    const QString name = in.name.trimmed();
    refuseIf(name.isEmpty(), QStringLiteral("用户名称必须填写！"));
    refuseIf(in.password.trimmed() != in.confirm.trimmed(), QStringLiteral("两次密码输入不一致！"));
    const QString cleanName = filterText2(name);
    // The cleaned name is compared because that is the form stored. A modify leaves out its own
    // row, or saving an operator under an unchanged name would be refused as a duplicate.
    const QString dup = in.id == 0
        ? getFieldValue(QStringLiteral("select a_name from jxc_admin where a_name=?"), {cleanName})
        : getFieldValue(QStringLiteral("select a_name from jxc_admin where a_name=? and id<>?"), {cleanName, in.id});
    refuseIf(!dup.isEmpty(), QStringLiteral("用户名称不能重复！"));
    refuseIf(in.roleSn.isEmpty(), QStringLiteral("请选择所属角色！"));
    // Only the administrator role may hand out the administrator role.
    refuseIf(in.roleSn == kAdminRoleSn && !loggedInAsAdminRole(), kAdminOnlyText);

    // The same cleaned password serves the emptiness test below and the hash, so a box that cleans
    // to nothing counts as empty on a modify.
    const QString cleanPwd = cleanPassword(in.password);
    // Kept to two decimals: 12.344 is stored as 12.34.
    const double amount = roundTo(in.zreoje, 2);
    Transaction tx;
    if (in.id == 0) {
        const QString sn = getNextSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
        execSQL(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?,?,?,?,?)"),
                {sn, cleanName, in.roleSn, amount, hashPassword(cleanPwd)});
        tx.commit();
        return sn;
    }

    // The old row supplies the code for the check and the return value, and the old name for the
    // login comparison after the update.
    const Rows old = openSelect(QStringLiteral("select a_sn, a_name, r_sn from jxc_admin where id=?"), {in.id});
    refuseIf(old.isEmpty(), QStringLiteral("该操作员已不存在！"));
    // The test above looks at the role asked for, this one at the role stored. Together they stop
    // anyone outside the administrator role from granting that role or editing someone who holds
    // it.
    checkOperatorModifiable(old.text(0, QStringLiteral("a_sn")));
    execSQL(QStringLiteral("update jxc_admin set a_name=?, r_sn=?, a_zreoje=? where id=?"),
            {cleanName, in.roleSn, amount, in.id});
    // An emptied password box keeps the stored password.
    if (!cleanPwd.isEmpty())
        execSQL(QStringLiteral("update jxc_admin set a_pwd=? where id=?"), {hashPassword(cleanPwd), in.id});
    tx.commit();

    // Done after the commit, so a failed write leaves the login state alone. The comparison needs
    // the old name: when the logged-in "li" becomes "wang", login() still says "li" here.
    LoginState& s = login();
    if (old.text(0, QStringLiteral("a_name")) == s.operatorName) {
        s.operatorName = cleanName;
        s.operatorRole = in.roleSn;
    }
    return old.text(0, QStringLiteral("a_sn"));
}

void checkRoleModifiable(const QString& sn) { refuseIf(sn == kAdminRoleSn, QStringLiteral("系统管理员不能修改！")); }

// An unknown code passes without a refusal; saveOperator tests for the missing row itself. The
// built-in operator is recognised by name and refused to everyone, while other holders of the
// administrator role are open to administrators.
void checkOperatorModifiable(const QString& sn) {
    const Rows row = openSelect(QStringLiteral("select a_name, r_sn from jxc_admin where a_sn=?"), {sn});
    if (row.isEmpty()) return;
    refuseIf(row.text(0, QStringLiteral("a_name")) == kAdminName, QStringLiteral("系统管理员不能修改！"));
    refuseIf(row.text(0, QStringLiteral("r_sn")) == kAdminRoleSn && !loggedInAsAdminRole(), kAdminOnlyText);
}

// Past business is tested first, so that reason wins when several apply. An unknown code passes
// here too; deleteOperator calls requireShownRow beforehand.
void checkOperatorDeletable(const QString& sn) {
    const Rows row = openSelect(QStringLiteral("select a_name, r_sn from jxc_admin where a_sn=?"), {sn});
    if (row.isEmpty()) return;
    const QString name = row.text(0, QStringLiteral("a_name"));
    // Yields a single 1 if either document table names the operator, and no row otherwise, so an
    // empty result means no business. The name is bound twice, once for each subquery.
    const QString business = getFieldValue(
        QStringLiteral("select 1 where exists (select 1 from jxc_jhd where a_name=?)"
                       " or exists (select 1 from jxc_lsxsd where a_name=?)"),
        {name, name});
    refuseIf(!business.isEmpty(), QStringLiteral("该操作员已发生过业务，不能删除！"));
    refuseIf(name == kAdminName, QStringLiteral("系统管理员不能删除！"));
    refuseIf(name == login().operatorName, QStringLiteral("不能删除当前登录的操作员！"));
    refuseIf(row.text(0, QStringLiteral("r_sn")) == kAdminRoleSn && !loggedInAsAdminRole(), kAdminOnlyText);
}

// The shown row is confirmed, the rules are checked and the row is deleted in one transaction. The
// delete goes by id, so it hits the very row the list showed and not another one that has since
// taken the code.
void deleteOperator(const QString& sn, qint64 shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"), sn, shownRow,
                    QStringLiteral("该操作员已不存在！"));
    checkOperatorDeletable(sn);
    execSQL(QStringLiteral("delete from jxc_admin where id=?"), {shownRow});
    tx.commit();
}

// Only reads; nothing is stored until pasteOperator. An unknown code returns a copy with made
// still false, which pasteOperator answers with an empty string.
OperatorCopy copyOperator(const QString& sn) {
    OperatorCopy c;
    const Rows row = openSelect(QStringLiteral("select a_name, r_sn, a_pwd, a_zreoje from jxc_admin where a_sn=?"), {sn});
    if (row.isEmpty()) return c;
    c.made = true;
    c.name = QStringLiteral("复制 ") + row.text(0, QStringLiteral("a_name"));
    c.roleSn = row.text(0, QStringLiteral("r_sn"));
    // Already in stored form. pasteOperator writes it back as it is, since hashing it again would
    // make the password unusable.
    c.pwd = row.text(0, QStringLiteral("a_pwd"));
    c.zreoje = row.number(0, QStringLiteral("a_zreoje"));
    return c;
}

QString pasteOperator(const OperatorCopy& copy) {
    if (!copy.made) return QString();
    // Copying is open to everyone, so the administrator role is guarded here, where the new
    // operator would come into being.
    refuseIf(copy.roleSn == kAdminRoleSn && !loggedInAsAdminRole(), kAdminOnlyText);
    Transaction tx;
    const QString sn = getNextSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // The new code is appended to the name to tell repeated pastes apart: "li" pasted under code
    // 100007 becomes "复制 li100007".
    execSQL(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?,?,?,?,?)"),
            {sn, copy.name + sn, copy.roleSn, copy.zreoje, copy.pwd});
    tx.commit();
    return sn;
}

// The two new entries are compared first, then the old password is verified; the update runs only
// when both tests pass.
void changePassword(const QString& operatorName, const QString& oldPwd, const QString& newPwd, const QString& confirm) {
    refuseIf(newPwd.trimmed() != confirm.trimmed(), QStringLiteral("新密码和验证密码不一致，不能修改密码！"));
    refuseIf(!operatorPasswordOk(operatorName, oldPwd), QStringLiteral("当前密码错误，不能修改密码！"));
    Transaction tx;
    // The new password goes through cleanPassword before hashing, as in saveOperator, so both ways
    // of setting a password store the same form.
    execSQL(QStringLiteral("update jxc_admin set a_pwd=? where a_name=?"),
            {hashPassword(cleanPassword(newPwd)), operatorName});
    tx.commit();
}

// ---- roles ----

Rows roleList() { return openSelect(QStringLiteral("select * from jxc_role order by id")); }

Rows roleRecord(int id) { return openSelect(QStringLiteral("select * from jxc_role where id=?"), {id}); }

// Columns and values are collected in one pass over rightGroups(), so the two lists stay in the
// same order for both statements below.
QString saveRole(int id, const QString& name, const RightStrings& rights) {
    const QString trimmed = name.trimmed();
    refuseIf(trimmed.isEmpty(), QStringLiteral("角色名称必须填写！"));
    QStringList cols;
    QVariantList values;
    for (const RightGroup& g : rightGroups()) {
        // A column missing from the input gives an empty string, which is then padded to all
        // zeros, so a right that was not passed is denied. With five items "11" becomes "11000"
        // and "1111111" is cut to "11111".
        QString s = rights.value(g.column);
        // Every string has exactly the tree's length.
        s = s.left(g.items.size()).leftJustified(int(g.items.size()), QLatin1Char('0'));
        cols << g.column;
        values << s;
    }
    const QString cleanName = filterText2(trimmed);
    Transaction tx;
    QString sn;
    if (id == 0) {
        sn = getNextSn(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
        QVariantList all{sn, cleanName};
        all << values;
        // The eight placeholders are the code, the name and six right columns. A change in the
        // number of groups must be matched here; the update below builds its own placeholders.
        execSQL(QStringLiteral("insert into jxc_role (r_sn, r_name, ") + cols.join(QStringLiteral(", ")) +
                    QStringLiteral(") values (?,?,?,?,?,?,?,?)"),
                all);
    } else {
        // The code is read from the row and not taken from the caller, so the built-in role is
        // recognised whichever id was passed.
        sn = getFieldValue(QStringLiteral("select r_sn from jxc_role where id=?"), {id});
        refuseIf(sn.isEmpty(), QStringLiteral("该角色已不存在！"));
        checkRoleModifiable(sn);
        QVariantList all{cleanName};
        all << values << id;
        // Joining with "=?, " puts a placeholder after each column but the last, which gets its
        // own from the closing text: x and y give "x=?, y=? where id=?". The id is therefore bound
        // last.
        execSQL(QStringLiteral("update jxc_role set r_name=?, ") + cols.join(QStringLiteral("=?, ")) +
                    QStringLiteral("=? where id=?"),
                all);
    }
    tx.commit();
    return sn;
}

// Roles are tied to operators by code, so one operator holding the role is enough to refuse.
void checkRoleDeletable(const QString& sn) {
    refuseIf(!getFieldValue(QStringLiteral("select r_sn from jxc_admin where r_sn=?"), {sn}).isEmpty(),
             QStringLiteral("该角色已在使用，不能删除！"));
    refuseIf(sn == kAdminRoleSn, QStringLiteral("系统管理员不能删除！"));
}

// The code is looked up and checked inside the transaction that deletes the row.
void deleteRole(int id) {
    Transaction tx;
    checkRoleDeletable(getFieldValue(QStringLiteral("select r_sn from jxc_role where id=?"), {id}));
    execSQL(QStringLiteral("delete from jxc_role where id=?"), {id});
    tx.commit();
}

// ---- company and parameters ----

void saveSystemSettings(const CompanyInfo& c, const ParamValues& p) {
    refuseIf(c.name.trimmed().isEmpty() || c.shortName.trimmed().isEmpty(), QStringLiteral("公司信息必须填写！"));
    // The order matches c_name, c_jc, c_tele, c_address, so one list serves both the update and
    // the insert.
    const QVariantList company{filterText2(c.name.trimmed()), filterText2(c.shortName.trimmed()),
                               filterText2(c.tele.trimmed()), filterText2(c.address.trimmed())};
    // These thirteen values must stay in the order of the column list below, since they are bound
    // by position. A new parameter has to be added to both, and to the placeholders of the insert.
    const QVariantList params{p.cgdj, p.xgdj, p.kc, p.ysdh, p.spbh, p.ct, p.xt, p.tjcyjf, p.posdj, p.xjyh,
                              p.poshooktoday, p.posfkws, p.xsws};
    const QString paramCols = QStringLiteral(
        "cs_cgdj, cs_xgdj, cs_kc, cs_ysdh, cs_spbh, cs_ct, cs_xt, cs_tjcyjf, cs_posdj, cs_xjyh, cs_poshooktoday,"
        " cs_posfkws, cs_xsws");
    Transaction tx;
    // The update has no condition because one company row is expected; zero rows changed means
    // there is none yet, and it is inserted.
    if (execSQL(QStringLiteral("update jxc_company set c_name=?, c_jc=?, c_tele=?, c_address=?"), company) == 0)
        execSQL(QStringLiteral("insert into jxc_company (c_sn, c_name, c_jc, c_tele, c_address) values ('100001',?,?,?,?)"),
                company);
    // The one parameter row is updated in place: columns this window does not show keep their values.
    const QString id = getFieldValue(QStringLiteral("select min(id) from jxc_xtcs"));
    // min(id) over an empty table is null, which arrives here as an empty string and leads to the
    // insert.
    if (id.isEmpty()) {
        execSQL(QStringLiteral("insert into jxc_xtcs (") + paramCols +
                    QStringLiteral(", cs_barcode, cs_zerocost, cs_barunique) values (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0)"),
                params);
    } else {
        QVariantList all = params;
        all << id.toInt();
        // Turns the column list into assignments: "cs_cgdj, cs_xgdj" becomes "cs_cgdj=?, cs_xgdj".
        // The last column has no comma after it, so its "=?" opens the text that follows. The
        // replacement works on a copy because replace changes its string in place.
        execSQL(QStringLiteral("update jxc_xtcs set ") + QString(paramCols).replace(QStringLiteral(","), QStringLiteral("=?,")) +
                    QStringLiteral("=?, cs_barcode=0, cs_zerocost=0, cs_barunique=0 where id=?"),
                all);
    }
    tx.commit();
}

CompanyInfo companyInfo() {
    const Rows c = openSelect(QStringLiteral("select * from jxc_company order by id limit 1"));
    return {c.text(0, QStringLiteral("c_name")), c.text(0, QStringLiteral("c_jc")), c.text(0, QStringLiteral("c_tele")),
            c.text(0, QStringLiteral("c_address"))};
}

ParamValues systemParameters() {
    // The lowest id is the row saveSystemSettings updates, so the window reads back what it wrote.
    const Rows p = openSelect(QStringLiteral("select * from jxc_xtcs order by id limit 1"));
    auto flag = [&](const char* col) { return p.text(0, QString::fromLatin1(col)) == QLatin1String("True"); };
    ParamValues v;
    v.cgdj = p.text(0, QStringLiteral("cs_cgdj")).toInt();
    v.xgdj = flag("cs_xgdj");
    v.kc = flag("cs_kc");
    v.ysdh = flag("cs_ysdh");
    v.spbh = flag("cs_spbh");
    v.ct = flag("cs_ct");
    v.xt = flag("cs_xt");
    v.tjcyjf = flag("cs_tjcyjf");
    v.posdj = flag("cs_posdj");
    v.xjyh = flag("cs_xjyh");
    v.poshooktoday = flag("cs_poshooktoday");
    v.posfkws = p.text(0, QStringLiteral("cs_posfkws")).toInt();
    v.xsws = p.text(0, QStringLiteral("cs_xsws")).toInt();
    return v;
}

// ---- log ----

Rows operationLog(const QDate& from, const QDate& to, const QString& text) {
    QString pattern = text;
    // Backslashes are escaped first; done later, this would double the ones added for % and _. The
    // text 5%_a ends up as %5\%\_a%, and an empty text as %%, which matches whatever the note
    // contains.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    // Times are compared as text, where a bare day sorts before any time on that day. The lower
    // bound thus needs no time, while the upper one needs 23:59:59 or the last day's entries would
    // drop out.
    return openSelect(
        QStringLiteral("select * from jxc_log where log_time>=? and log_time<=? and "
                       "(lower(log_note) like lower(?) escape '\\' or lower(a_name) like lower(?) escape '\\') "
                       "order by id desc"),
        {from.toString(QStringLiteral("yyyy-MM-dd")),
         to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), pattern, pattern});
}

// The entry is written after the delete so that it survives it, and in the same transaction so
// that the log is not emptied without a trace.
void clearLog() {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_log"));
    writeLog(QStringLiteral("清除日志"));
    tx.commit();
}

// ---- skin ----

QString storedSkin() { return getFieldValue(QStringLiteral("select skin_name from jxc_skin order by id limit 1")); }

// Without a condition the update also covers the first row, the one storedSkin reads.
void storeSkin(const QString& name) { execSQL(QStringLiteral("update jxc_skin set skin_name=?"), {name}); }

}  // namespace jxc
