#pragma once
// The program-wide login state: who is logged in, company data, the system parameters as text and
// the backup settings. Nothing that passes work between windows: windows hand over by typed
// arguments and return values (ui/Openers.h across subsystems).

#include <QString>

namespace jxc {

struct LoginState {
    // Login and company
    QString operatorName;
    QString operatorRole;
    QString companyName, companyTele, companyAddress, companyShortName;
    QString currentDbFile;
    QString currentZtName;
    QString currentZtFlag;

    // System parameters, each the text of its jxc_xtcs column
    QString cs_cgdj, cs_xsdj, cs_xgdj, cs_kc, cs_ysdh, cs_spbh, cs_ct, cs_xt, cs_shdj, cs_xjyh, cs_cbjs,
        cs_posdj, cs_djzddy, cs_djzddysl, cs_tmzdsc, cs_tmscff, cs_tjcyjf, cs_posfkws, cs_poshooktoday,
        cs_barcode, cs_barunique, cs_zerocost;

    // Backup settings
    QString back_auto;
    QString back_exit;
    int back_sj = 0;
    // Automatic backup runs only when switched on with a positive number of hours.
    bool autoBackupOn() const { return back_auto == QLatin1String("1") && back_sj > 0; }
    qint64 autoBackupIntervalMs() const { return autoBackupOn() ? qint64(back_sj) * 3600000 : 0; }
    bool backupOnExit() const { return back_exit == QLatin1String("1"); }

    // Back to the start-of-program state.
    void reset();
};

// The one instance.
LoginState& login();

// Off only for "0" or "False"; anything else, the empty text included, is on.
bool isOn(const QString& flag);

// Fills company, parameter and backup values from the database.
void loadSystemParams();

}  // namespace jxc
