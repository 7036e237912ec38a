#include "ui/CodeCombo.h"

#include "datalayer/Lookups.h"

namespace jxc {

namespace {

constexpr int kCodeRole = Qt::UserRole;

// Names and order come from code; Lookups checks them before they enter SQL.
Rows listRows(const QString& table, const QString& condition, const QString& order, const SqlParams& params) {
    return openListRows(table, condition, order, params);
}

void addWithCode(QComboBox* box, const QString& text, const QString& code) { box->addItem(text, code); }

void addCodedRows(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& codeColumn) {
    const int name = rows.columnIndex(nameColumn);
    const int code = rows.columnIndex(codeColumn);
    if (name < 0) throw DbError(QStringLiteral("没有字段 ") + nameColumn);
    if (code < 0) throw DbError(QStringLiteral("没有字段 ") + codeColumn);
    for (int i = 0; i < rows.count(); ++i) addWithCode(box, rows.text(i, name), rows.text(i, code));
}

void addTrimmedRows(QComboBox* box, const Rows& rows, const QString& textColumn) {
    const int col = rows.columnIndex(textColumn);
    if (col < 0) throw DbError(QStringLiteral("没有字段 ") + textColumn);
    for (int i = 0; i < rows.count(); ++i) box->addItem(rows.text(i, col).trimmed());
}

}  // namespace

CodeCombo::CodeCombo(QWidget* parent) : QComboBox(parent) {}

void CodeCombo::addCodeItem(const QString& text, const QString& code) { addWithCode(this, text, code); }

QString CodeCombo::currentCode() const { return getCxComboSn(this, currentIndex()); }

int CodeCombo::indexOfCode(const QString& code) const { return findData(code, kCodeRole, Qt::MatchExactly); }

bool CodeCombo::selectCode(const QString& code) {
    const int i = indexOfCode(code);
    if (i < 0) return false;
    setCurrentIndex(i);
    return true;
}

void fillComboBox(QComboBox* box, const QString& table, const QString& textColumn, const QString& extraEntry,
                  const QString& blankFlag, const QString& order) {
    box->clear();
    const Rows rows = listRows(table, QString(), order, {});
    if (blankFlag == QLatin1String("1")) box->addItem(QString());
    if (!extraEntry.isEmpty()) box->addItem(extraEntry);
    addTrimmedRows(box, rows, textColumn);
}

void fillCxComboBox(QComboBox* box, const QString& table, const QString& textColumn, const QString& firstEntry,
                    const QString& blankFlag, const QString& order) {
    box->clear();
    const Rows rows = listRows(table, QString(), order, {});
    if (!firstEntry.isEmpty()) box->addItem(firstEntry);
    if (blankFlag == QLatin1String("1")) box->addItem(QString());
    addTrimmedRows(box, rows, textColumn);
}

void fillComboBoxSn(QComboBox* box, const QString& table, const QString& nameColumn, const QString& order,
                    const QString& codeColumn) {
    box->clear();
    addCodedRows(box, listRows(table, QString(), order, {}), nameColumn, codeColumn);
}

void fillCxComboBoxSn(QComboBox* box, const QString& table, const QString& nameColumn, const QString& extraEntry,
                      const QString& order, const QString& codeColumn) {
    box->clear();
    const Rows rows = listRows(table, QString(), order, {});
    if (!extraEntry.isEmpty()) addWithCode(box, extraEntry, kExtraEntryCode);
    addCodedRows(box, rows, nameColumn, codeColumn);
}

void fillCxComboBoxWhere(QComboBox* box, const QString& table, const QString& nameColumn, const QString& extraEntry,
                         const QString& condition, const QString& order, const QString& codeColumn,
                         const SqlParams& params) {
    box->clear();
    addCodedRows(box, listRows(table, condition, order, params), nameColumn, codeColumn);
    if (!extraEntry.isEmpty() && !condition.isEmpty()) addWithCode(box, extraEntry, kExtraEntryCode);
}

void fillCxComboBoxWhere2(QComboBox* box, const QString& table, const QString& nameColumn, const QString& extraEntry,
                          const QString& condition, const QString& order, const QString& codeColumn,
                          const SqlParams& params) {
    box->clear();
    const Rows rows = listRows(table, condition, order, params);
    if (!extraEntry.isEmpty()) addWithCode(box, extraEntry, kExtraEntryCode);
    addCodedRows(box, rows, nameColumn, codeColumn);
}

QString getComboSn(const QComboBox* box, int index) { return getCxComboSn(box, index); }

QString getCxComboSn(const QComboBox* box, int index) {
    if (!box || index < 0 || index >= box->count()) return QString();
    return box->itemData(index, kCodeRole).toString();
}

}  // namespace jxc
