#pragma once
// Contracts: a file registered under a supplier (jxc_htgl) or a customer (jxc_khhtgl). The file is
// copied into the folder ghsht or khht under the data folder, named after the contract's number
// and the chosen file's name, so two contracts never share one stored file and no code or name
// can lead the copy into another folder. The copy is checked: a contract whose file could not be
// copied is not saved.

#include "datalayer/Lookups.h"

#include <QString>
#include <QtGlobal>

namespace jxc {

enum class ContractSide { Supplier, Customer };

struct Contract {
    ContractSide side = ContractSide::Supplier;
    QString partnerSn;   // the supplier or customer
    QString name;        // ht_name, stored through filterText2
    QString sourcePath;  // the file chosen by the user, or the stored copy when unchanged
    QString staffSn;     // u_sn of the handler
    QString date;        // yyyy-MM-dd
};

// The folder the contracts of a side are stored in.
QString contractFolder(ContractSide side);

// Adds the contract; returns its number (ht_sn, numbered per table from 100001).
QString addContract(const Contract& contract);
// Changes name, date, handler and, when sourcePath names another file, the stored copy.
void modifyContract(ContractSide side, const QString& htSn, const Contract& contract);
// Deletes the row; the stored file goes with it unless another contract still points to it or it
// lies outside the side's contract folder (checked with ".." resolved). `shownRow` is the contract's
// row (id) as a list showed it: a contract another program added under its number since is refused
// ("该合同已不存在！") and stays with its file. 0: the contract that holds the number now.
void deleteContract(ContractSide side, const QString& htSn, ShownRow shownRow = {});

// The stored path of a contract, "" when there is none.
QString contractPath(ContractSide side, const QString& htSn);

}  // namespace jxc
