#pragma once
// The goods import: goods of one class from a sheet, through the shared import mechanics.

#include "engine/masterdata/ImportService.h"

#include <QSet>
#include <memory>

namespace jxc {

struct GoodsImportOptions {
    int gcCid = -1;
    QString gcSn;
    bool autoNumber = true;   // 自动编号: codes drawn from the class, the code column unused
    bool uniqueNames = false; // 商品名称不允许重复
};

class GoodsImport {
public:
    GoodsImport(const ImportSheet& sheet, const GoodsImportOptions& options);

    // The fields the goods import writes, by target column.
    static const QStringList& importedFields();

    // A sheet row is listed (and imported) when its name is filled and, without 自动编号, its code.
    bool listed(int row) const;
    // "[code]name"; with 自动编号 the codes count on from the class's next code over listed rows.
    int buildPreview(bool ticked, const StepReport& follow = {});
    // Imports the ticked rows in one transaction, on a connection and thread of its own while the
    // calling thread follows it (see runImport). Rows it refuses are marked with the reason.
    ImportSummary run(const StepReport& follow = {});

    // The reason a row is refused, or "" (exposed for the window's hints and tests).
    QString rowFailure(int row) const;

private:
    QString cell(int row, const QString& field) const;
    QString importRow(int row);
    void readKnown();
    void addMissingListEntry(int list, const QString& value);

    const ImportSheet& sheet_;
    GoodsImportOptions options_;
    QHash<QString, int> column_;  // field -> sheet column

    // What a run reads once, in its transaction, instead of for each row: the default supplier, the
    // names the unit, model and colour lists hold and (商品名称不允许重复) the goods' names, each as
    // its column compares it.
    struct Known {
        QString supplier;
        QSet<QString> names;
        QSet<QString> lists[3];
    };
    std::unique_ptr<Known> known_;
    QString nextSn_;  // the class's next code while known
};

}  // namespace jxc
