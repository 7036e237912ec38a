#include "sales/SpxsKh.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

TF_Spxs_Kh::TF_Spxs_Kh(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("kb_"));
}

void TF_Spxs_Kh::FormActivate() {
    LoginState& s = login();
    customerSn_ = s.currentCustomerSn;
    fromSale_ = s.partnerSearchText == QLatin1String("xs");
    showPartner(false, customerSn_);
    loadQuotations();
}

void TF_Spxs_Kh::loadQuotations() {
    quoteGrid->setRows(openSelect(QStringLiteral("select a.id,a.kb_bjrq,a.kb_bj,a.kb_note,b.g_sn,b.g_name,b.dw_name,b.gg_name,"
                                   "b.color_name,b.g_jj,b.g_sj from jxc_khbj a,jxc_goods b where a.g_sn=b.g_sn and "
                                   "a.kh_sn=? order by a.id"),
                    {customerSn_}));
}

void TF_Spxs_Kh::openQuotation() {
    LoginState& s = login();
    if (quoteGrid->currentRow() < 0 || !fromSale_) return;
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    s.currentCustomerSn = customerSn_;
    s.payingDocumentNo = quoteGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxs_Sele"));
    s.payingDocumentNo.clear();
    s.lineCallerMode.clear();
    loadQuotations();
}

}  // namespace jxc
