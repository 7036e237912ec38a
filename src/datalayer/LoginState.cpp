/*
 * Keeps one set of settings for the whole process and fills it from the company, parameter and
 * backup tables. loadSystemParams writes into the shared object that login() returns, so code
 * holding that reference sees the new values. Parameters stay text as stored, and isOn decides
 * what such a text means as a flag.
 */
#include "datalayer/LoginState.h"

#include "datalayer/Db.h"

namespace jxc {

LoginState& login() {
    static LoginState state;
    return state;
}

// Assigns into the same object, so references from login() stay valid while every field returns to
// its default.
void LoginState::reset() { *this = LoginState(); }

// Everything except "0" and "False" in any case counts as on: "false" is off, while "1" and even
// an empty text are on.
bool isOn(const QString& flag) {
    return flag != QLatin1String("0") && flag.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

namespace {
// Seed values of jxc_xtcs, used when the table has no row: with no row every flag would
// otherwise read as on (price changes at the till allowed, and the like).
struct ParamDefault {
    QString LoginState::*member;
    const char* column;
    const char* seed;
};
// The loading loop fills exactly the fields listed here, so a new parameter needs its own entry
// with member, column and seed.
const ParamDefault kParams[] = {
    {&LoginState::cs_cgdj, "cs_cgdj", "0"},         {&LoginState::cs_xsdj, "cs_xsdj", "0"},
    {&LoginState::cs_xgdj, "cs_xgdj", "True"},      {&LoginState::cs_kc, "cs_kc", "True"},
    {&LoginState::cs_ysdh, "cs_ysdh", "False"},     {&LoginState::cs_spbh, "cs_spbh", "True"},
    {&LoginState::cs_ct, "cs_ct", "True"},          {&LoginState::cs_xt, "cs_xt", "True"},
    {&LoginState::cs_shdj, "cs_shdj", "True"},      {&LoginState::cs_xjyh, "cs_xjyh", "False"},
    {&LoginState::cs_cbjs, "cs_cbjs", "0"},         {&LoginState::cs_posdj, "cs_posdj", "False"},
    {&LoginState::cs_djzddy, "cs_djzddy", "False"}, {&LoginState::cs_djzddysl, "cs_djzddysl", "1"},
    {&LoginState::cs_tmzdsc, "cs_tmzdsc", "False"}, {&LoginState::cs_tmscff, "cs_tmscff", "0"},
    {&LoginState::cs_tjcyjf, "cs_tjcyjf", "False"}, {&LoginState::cs_posfkws, "cs_posfkws", "0"},
    {&LoginState::cs_poshooktoday, "cs_poshooktoday", "True"},
    {&LoginState::cs_barcode, "cs_barcode", "True"}, {&LoginState::cs_barunique, "cs_barunique", "True"},
    {&LoginState::cs_zerocost, "cs_zerocost", "True"},
};
}  // namespace

void loadSystemParams() {
    LoginState& s = login();
    const Rows company = openSelect(QStringLiteral("select * from jxc_company order by id"));
    s.companyName = company.text(0, QStringLiteral("c_name"));
    s.companyTele = company.text(0, QStringLiteral("c_tele"));
    s.companyAddress = company.text(0, QStringLiteral("c_address"));
    s.companyShortName = company.text(0, QStringLiteral("c_jc"));

    const Rows params = openSelect(QStringLiteral("select * from jxc_xtcs order by id"));
    for (const ParamDefault& p : kParams) {
        // Seeds apply only when the table has no row at all; cs_posdj then becomes "False", which
        // isOn reads as off. An existing row is taken as it stands, its empty values included.
        s.*(p.member) = params.isEmpty() ? QString::fromLatin1(p.seed)
                                          : params.text(0, QString::fromLatin1(p.column));
    }

    const Rows backup = openSelect(QStringLiteral("select * from jxc_backup order by id"));
    // Text that is not a whole number gives 0, the same as a missing row.
    s.back_sj = backup.isEmpty() ? 0 : backup.text(0, QStringLiteral("back_sj")).toInt();
    // Only the exact text "True" becomes "1"; "False", "0" or "1" pass through unchanged.
    auto flag = [&](const char* col) {
        const QString t = backup.text(0, QString::fromLatin1(col));
        return t == QLatin1String("True") ? QStringLiteral("1") : t;
    };
    s.back_auto = backup.isEmpty() ? QString() : flag("back_auto");
    s.back_exit = backup.isEmpty() ? QString() : flag("back_exit");
}

}  // namespace jxc
