#pragma once
// The program-wide login state: who is logged in, company data, the system parameters as text,
// the backup settings and the hand-over slots through which windows pass keys and results.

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

    // Hand-over slots: what windows still pass each other through the session. Windows hand work
    // over by typed arguments and ui/Openers.h; these stay where one end is not built yet (the
    // customer accounts windows: callerMode "spxs1"/"spxs5") or where several windows and tests
    // drive the same strings: the reference lists' callerMode tags with currentGoodsSn, the
    // transfer sale's picker route (lineCallerMode "thxsadd", differenceMode as the stock text,
    // payingDocumentNo), the whole-document returns through the document queries (callerMode
    // "spxs"/"cgjh" with partnerSearchText, lineCallerMode "xsth"), the document's partner read by
    // pickers and line dialogs (currentSupplierSn, currentCustomerSn), the receipt's save dialog
    // (differenceMode, saveChoice) and the balances the data layer's routines write (partnerYfje...).
    QString callerMode;
    QString currentSupplierSn;
    QString currentGoodsSn;
    QString lineCallerMode;
    QString currentCustomerSn;
    QString partnerSearchText;
    QString differenceMode;
    QString payingDocumentNo;
    QString partnerYfje, partnerSfje, partnerWfje;
    QString supervisorName, supervisorRole;
    bool canCloseForm = false;
    int saveChoice = 0;
    QString paymentConfirmed;  // assembly desk: "1" once the settlement dialog was confirmed

    // Clears every caller tag and key, as the main window does before opening a feature.
    // Results (balances, canCloseForm, saveChoice) are left alone.
    void clearHandOver();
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
