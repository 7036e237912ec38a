#pragma once
// Year-end closing, data clearing, the setup wizard's resets and company step, and the branch
// row with its export workbook. Every change runs in one transaction.

#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"

#include <QDate>
#include <QString>
#include <functional>

namespace jxc {

// ---- Copies of a live database ----

// "yy_MM_dd_hh_mm_ss" of now, the time stamp in every backup and export name.
QString fileTimeStamp();

// ---- Year-end closing ----

// The closed years, newest first, with the net figures cgsl, cgje, xssl, xsje.
QString yearHistorySql();
Rows yearHistory();
// Stores the year's summary row and deletes the year's documents of the closed kinds and its
// ledger rows, all or nothing. Refuses (Refusal) a year already closed, and the current or a later
// year (documents may still come).
void closeYear(const QString& year);

// ---- Data clearing ----

enum class ClearMode {
    KeepBase,              // 保留基本信息
    KeepBaseStockOpening,  // 保留基本信息，并将库存信息转为期初建账
    All,                   // 删除所有数据
    DateRange,             // 删除指定时间的营业信息
};
// Runs the clearing in one transaction; `from`/`to` only for DateRange (to includes the whole day).
void clearData(ClearMode mode, const QDate& from = QDate(), const QDate& to = QDate());
// The tables the date clearing deletes from, in its order.
QStringList dateClearingTables();
// g_kc of every goods with stock rows := the sum of its stock rows.
void convertStockToOpening();
// Own copy of the database before a clearing: "系统数据库" + time stamp + ".Dat" in the program
// folder. Returns the file; refuses (Refusal with the reason) when the copy failed.
QString makeClearingBackup();

// ---- Setup wizard ----

enum class WizardReset { All, KeepGoodsAndOperators, KeepPartners };
void runWizardReset(WizardReset which);
// Writes the company row (created when the table is empty).
void saveCompany(const QString& name, const QString& shortName, const QString& tele, const QString& address);

// ---- Branch ----

struct BranchRow {
    bool exists = false;
    QString sn, name, exportDate;
};
BranchRow loadBranch();
// The branch, or a refusal that there is none to export.
BranchRow requireBranch();
// Refuses an export folder that is empty ("导出路径不能为空，请重新输入！") or is no folder.
void checkExportFolder(const QString& folder);
// Saves the branch row (values pass through filterText) and returns the stored number; refuses
// (Refusal) an empty number or name.
QString saveBranch(const QString& sn, const QString& name);
// Workbook name for an export started now: "系统数据库" + time stamp + ".xlsx".
QString branchExportFileName();
// Writes the five sheets into `folder` and then records today as the export date. Returns the
// written file; refuses (Refusal with the reason, the export date unchanged) when it cannot.
// `progress` gets the percentage done as it goes (each sheet's share reached as it is written:
// 20, 35, 70, 95, then 100 once recorded); when it answers false the export stops, leaving no
// file and the export date as it was (JobCancelled).
QString exportBranch(const QString& folder, const QDate& from, const QDate& to,
                     const std::function<bool(int percent)>& progress = {});

}  // namespace jxc
