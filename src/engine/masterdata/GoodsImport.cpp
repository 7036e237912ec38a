#include "engine/masterdata/GoodsImport.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"

#include <limits>
#include <memory>

namespace jxc {

namespace {

struct TextField {
    const char* field;
    const char* caption;
    int maxLength;
};
// Texts of a goods row with the longest value the goods dialogs accept.
const TextField kTextFields[] = {
    {"g_name", "商品名称", GoodsLimits::name},  {"dw_name", "单位", GoodsLimits::unit},
    {"gg_name", "规格型号", GoodsLimits::model}, {"color_name", "颜色", GoodsLimits::colour},
    {"g_sptm", "商品条码", GoodsLimits::sptm},  {"g_sccs", "品牌", GoodsLimits::sccs},
    {"g_bz", "备注", GoodsLimits::bz},
};

const char kFail[] = "导入失败,";

// A name as a column of the shop's tables compares it (COLLATE NOCASE: ASCII letters without case).
QString nocaseKey(const QString& name) {
    QString key = name;
    for (QChar& c : key)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

const ListFamily kLists[] = {ListFamily::Unit, ListFamily::Model, ListFamily::Colour};

}  // namespace

GoodsImport::GoodsImport(const ImportSheet& sheet, const GoodsImportOptions& options)
    : sheet_(sheet), options_(options) {
    const QHash<QString, QString> mapped = importMappedColumns(importedFields());
    for (auto it = mapped.cbegin(); it != mapped.cend(); ++it) column_.insert(it.key(), sheet_.columnOf(it.value()));
}

const QStringList& GoodsImport::importedFields() {
    static const QStringList fields{QStringLiteral("g_sn"),    QStringLiteral("g_name"),  QStringLiteral("dw_name"),
                                    QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("g_sptm"),
                                    QStringLiteral("g_zdkc"),  QStringLiteral("g_jj"),    QStringLiteral("g_sj"),
                                    QStringLiteral("g_sccs"),  QStringLiteral("g_bz")};
    return fields;
}

QString GoodsImport::cell(int row, const QString& field) const { return sheet_.cell(row, column_.value(field, -1)); }

bool GoodsImport::listed(int row) const {
    if (cell(row, QStringLiteral("g_name")).isEmpty()) return false;
    return options_.autoNumber || !cell(row, QStringLiteral("g_sn")).isEmpty();
}

int GoodsImport::buildPreview(bool ticked, const StepReport& follow) {
    // Each row's text made where the preview is written (aside), the codes counted on over listed rows.
    qint64 next = -1;
    return buildImportPreview(
        sheet_.rowCount(), [this](int row) { return listed(row); },
        [&](int row) {
            QString code = cell(row, QStringLiteral("g_sn"));
            if (options_.autoNumber) {
                if (next < 0) next = getGoodsSn(QString::number(options_.gcCid)).toLongLong();
                code = QString::number(next++);
            }
            return QLatin1Char('[') + code + QLatin1Char(']') + cell(row, QStringLiteral("g_name"));
        },
        ticked, follow);
}

QString GoodsImport::rowFailure(int row) const {
    const QString fail = QString::fromUtf8(kFail);
    if (cell(row, QStringLiteral("dw_name")).isEmpty()) return fail + QStringLiteral("单位不能为空!");
    if (!options_.autoNumber && cell(row, QStringLiteral("g_sn")).size() > GoodsLimits::sn)
        return fail + QStringLiteral("商品编号超过%1个字符!").arg(GoodsLimits::sn);
    for (const TextField& t : kTextFields) {
        if (cell(row, QLatin1String(t.field)).size() > t.maxLength)
            return fail + QString::fromUtf8(t.caption) + QStringLiteral("超过%1个字符!").arg(t.maxLength);
    }
    // The dialog's floors: no price and no minimum stock below 0; prices within the money range,
    // the minimum stock a whole number its column holds.
    const struct {
        const char* field;
        const char* caption;
        bool whole;
    } numbers[] = {{"g_jj", "预设进价", false}, {"g_sj", "预设售价", false}, {"g_zdkc", "最低库存", true}};
    for (const auto& n : numbers) {
        const QString text = cell(row, QLatin1String(n.field));
        if (text.isEmpty()) continue;
        double v = 0;
        NumberFault fault = readNumber(text, {NumberRule::NotNegative, n.whole}, &v);
        if (fault == NumberFault::Ok && n.whole && v > std::numeric_limits<int>::max()) fault = NumberFault::OutOfRange;
        const QString caption = fail + QString::fromUtf8(n.caption);
        switch (fault) {
            case NumberFault::Ok:
            case NumberFault::Empty:
                break;
            case NumberFault::NotNumber:
                return caption + QStringLiteral("不是数字!");
            case NumberFault::NotWhole:
                return caption + QStringLiteral("不是整数!");
            case NumberFault::NotPositive:
            case NumberFault::Negative:
                return caption + QStringLiteral("不能为负数!");
            case NumberFault::OutOfRange:
                return caption + QStringLiteral("超出允许的范围!");
        }
    }
    if (!options_.autoNumber &&
        !getFieldValue(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {cell(row, QStringLiteral("g_sn"))}).isEmpty())
        return fail + QStringLiteral("商品编号已经存在!");
    if (options_.uniqueNames) {
        const QString name = cell(row, QStringLiteral("g_name"));
        // No index leads with the name: a run reads the names once instead of every goods a row.
        const bool taken =
            known_ ? known_->names.contains(nocaseKey(name))
                   : !getFieldValue(QStringLiteral("select g_name from jxc_goods where g_name=?"), {name}).isEmpty();
        if (taken) return fail + QStringLiteral("商品名称已经存在!");
    }
    return QString();
}

void GoodsImport::readKnown() {
    known_ = std::make_unique<Known>();
    known_->supplier = defaultSupplierSn();
    if (options_.uniqueNames)
        openSelectTaking(QStringLiteral("select g_name from jxc_goods"), {}, [this](const Rows& r) {
            known_->names.reserve(r.count());
            for (int i = 0; i < r.count(); ++i) known_->names.insert(nocaseKey(r.text(i, 0)));
        });
    for (int l = 0; l < 3; ++l) {
        const ListFamilyInfo& f = listFamily(kLists[l]);
        const Rows r = openSelect(QStringLiteral("select ") + f.nameColumn + QStringLiteral(" from ") + f.table);
        for (int i = 0; i < r.count(); ++i) known_->lists[l].insert(nocaseKey(r.text(i, 0)));
    }
}

// Adds a unit, model or colour its list does not have yet.
void GoodsImport::addMissingListEntry(int list, const QString& value) {
    if (value.isEmpty()) return;
    const QString key = nocaseKey(value);
    if (known_->lists[list].contains(key)) return;
    const ListFamilyInfo& f = listFamily(kLists[list]);
    execSQL(QStringLiteral("insert into ") + f.table + QStringLiteral(" (") + f.codeColumn + QLatin1Char(',') +
                f.nameColumn + QStringLiteral(") values (?,?)"),
            {getNextSn(f.table, f.codeColumn), value});
    known_->lists[list].insert(key);
}

QString GoodsImport::importRow(int row) {
    const QString failure = rowFailure(row);
    if (!failure.isEmpty()) return failure;

    QString sn = cell(row, QStringLiteral("g_sn"));
    if (options_.autoNumber) {
        // The class's next code is drawn once; each goods written makes the one after it the next.
        if (nextSn_.isEmpty()) {
            try {
                nextSn_ = getGoodsSn(QString::number(options_.gcCid));
            } catch (const DbError& e) {
                // The class has no codes left: the row is refused with the datalayer's text.
                if (Transaction::active() && e.text().contains(QStringLiteral("商品编号")))
                    return QString::fromUtf8(kFail) + e.text();
                throw;
            }
        }
        sn = nextSn_;
    }
    // The goods dialog's row: what the sheet leaves out gets the dialog's defaults (prices and
    // minimum stock 0), so that the stock alarm and the pickers treat imported goods alike.
    GoodsFields f;
    f.gcCid = options_.gcCid;
    f.gcSn = options_.gcSn;
    f.sn = sn;
    f.name = cell(row, QStringLiteral("g_name"));
    f.sptm = cell(row, QStringLiteral("g_sptm"));
    f.ggName = cell(row, QStringLiteral("gg_name"));
    f.colorName = cell(row, QStringLiteral("color_name"));
    f.dwName = cell(row, QStringLiteral("dw_name"));
    f.sccs = cell(row, QStringLiteral("g_sccs"));
    f.bz = cell(row, QStringLiteral("g_bz"));
    f.jj = toNumber(cell(row, QStringLiteral("g_jj")));
    f.sj = toNumber(cell(row, QStringLiteral("g_sj")));
    f.zdkc = int(toNumber(cell(row, QStringLiteral("g_zdkc"))));
    insertGoodsRow(f, 0, known_->supplier);
    if (options_.uniqueNames) known_->names.insert(nocaseKey(f.name));
    if (options_.autoNumber) {
        // What getGoodsSn would give now; past the class's codes it is drawn again, and refused.
        const QString next = QString::number(sn.toLongLong() + 1);
        nextSn_ = next.size() == 8 && next.startsWith(QString::number(options_.gcCid)) ? next : QString();
    }
    addMissingListEntry(0, f.dwName);
    addMissingListEntry(1, f.ggName);
    addMissingListEntry(2, f.colorName);
    return QString();
}

ImportSummary GoodsImport::run(const StepReport& follow) {
    return runImport(
        sheet_.rowCount(), [this](int row) { return listed(row); },
        [this](int row) {
            if (!known_) readKnown();
            return importRow(row);
        },
        follow,
        [this] {
            // Read again on the run's own connection, within its transaction.
            known_.reset();
            nextSn_.clear();
        });
}

}  // namespace jxc
