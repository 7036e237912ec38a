/*
 * Turns the shared operator form into the modify dialog: each activation reads the jxc_admin row
 * named by rowId afresh and overwrites whatever the boxes held.
 */
#include "shell/admin/AdminModi.h"

#include "datalayer/Db.h"
#include "shell/ShellArt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace jxc {

TF_Admin_Modi::TF_Admin_Modi(QWidget* parent) : OperatorEditor(parent) {
    setWindowTitle(QStringLiteral("修改操作员"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
    resize(470, 191);
    tpwd->setPlaceholderText(QStringLiteral("不修改请留空"));
}

void TF_Admin_Modi::FormActivate() {
    const Rows row = openSelect(QStringLiteral("select * from jxc_admin where id=?"), {rowId});
    tname->setText(row.text(0, QStringLiteral("a_name")));
    // The list must be filled first, or selectRole would find no entry for the stored r_sn.
    fillRoles();
    selectRole(row.text(0, QStringLiteral("r_sn")));
    tzreoje->setValue(row.number(0, QStringLiteral("a_zreoje")));
    tpwd->clear();
    tpwd1->clear();
    tname->setFocus();
}

}  // namespace jxc
