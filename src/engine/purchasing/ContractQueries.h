#pragma once
// What the contract window lists: suppliers and customers with their number of contracts, the
// contracts of one partner or found by name, one contract; and the check before a partner is
// deleted there.

#include "datalayer/Db.h"
#include "engine/purchasing/ContractService.h"

#include <QString>

namespace jxc {

// Number of suppliers / customers.
int partnerCount(ContractSide side);
// Every supplier or customer (id, dwsn, dwname) with its number of contracts (htsl), by id.
Rows partnersWithContractCount(ContractSide side);
// Contracts (id, ht_sn, dwsn, ht_name, ht_rq, u_name) of one partner, by id.
Rows contractsOfPartner(ContractSide side, const QString& partnerSn);
// Contracts whose name or short code contains `key` (case not mattering), by id, with the same columns.
Rows contractsNamed(ContractSide side, const QString& key);
// One contract with its handler's name (u_name).
Rows contractRecord(ContractSide side, const QString& htSn);
// Refuses deleting the partner row `shownRow` the window showed with the code `partnerSn` when that row
// no longer has the code (the partner service's message), then a built-in partner, one with contracts or
// one with documents, with the window's message.
void checkContractPartnerDeletable(ContractSide side, const QString& partnerSn, qint64 shownRow);

}  // namespace jxc
