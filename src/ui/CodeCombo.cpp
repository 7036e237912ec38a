/*
 * Fills drop-down lists from query rows and keeps a row's code in its entry's item data, where the
 * lookups by code read it. The fillers check their columns before loading any entry, then place
 * the optional extra or blank entry before or after the rows. A CodeCombo that was given a filler
 * runs it before the list drops down and then finds the earlier choice again.
 */
#include "ui/CodeCombo.h"

#include <QSignalBlocker>

#include <exception>

namespace jxc {

namespace {

// QComboBox::addItem() stores its user data under this role, so writing and looking up a code must
// both stay with it.
constexpr int kCodeRole = Qt::UserRole;

void addWithCode(QComboBox* box, const QString& text, const QString& code) { box->addItem(text, code); }

// Rows without the column leave the box empty.
int requireColumn(QComboBox* box, const Rows& rows, const QString& column) {
    const int col = rows.columnIndex(column);
    if (col >= 0) return col;
    box->clear();
    throw DbError(QStringLiteral("没有字段 ") + column);
}

void addCodedRows(QComboBox* box, const Rows& rows, int name, int code) {
    for (int i = 0; i < rows.count(); ++i) addWithCode(box, rows.text(i, name), rows.text(i, code));
}

// These entries carry no code: getCxComboSn() gives "" for them, and a refill finds the chosen one
// by its text.
void addTrimmedRows(QComboBox* box, const Rows& rows, int col) {
    for (int i = 0; i < rows.count(); ++i) box->addItem(rows.text(i, col).trimmed());
}

}  // namespace

CodeCombo::CodeCombo(QWidget* parent) : QComboBox(parent) {}

void CodeCombo::addCodeItem(const QString& text, const QString& code) { addWithCode(this, text, code); }

QString CodeCombo::currentCode() const { return getCxComboSn(this, currentIndex()); }

void CodeCombo::showEveryEntryWhole() {
    everyEntryWhole_ = true;
    // The size follows the entries each time they change, not only at the first showing.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    updateGeometry();
}

QSize CodeCombo::minimumSizeHint() const {
    // A layout does not shrink a widget below this hint, so giving the full sizeHint() is what
    // makes the window widen.
    return everyEntryWhole_ ? sizeHint().expandedTo(QComboBox::minimumSizeHint()) : QComboBox::minimumSizeHint();
}

void CodeCombo::refillOnOpen(std::function<void()> fill) { refill_ = std::move(fill); }

void CodeCombo::refill() {
    if (!refill_) return;
    // Read before the fill, because the fillers clear the box and the choice goes with the
    // entries.
    const QString code = currentCode(), text = currentText();
    const bool chosen = currentIndex() >= 0;
    // Lasts to the end of the function, so it covers the setCurrentIndex() below as well as the
    // fill.
    const QSignalBlocker quiet(this);
    try {
        refill_();
    } catch (const std::exception&) {
        // The entries read last stay: a busy database is no reason to lose the list or the choice.
    }
    // A code decides alone: if "12" was chosen and is gone, the index is -1 even when an entry
    // with the same text remains. With nothing chosen before, -1 also undoes the selection of the
    // first entry that Qt makes when an empty box is filled.
    setCurrentIndex(!code.isEmpty() ? indexOfCode(code) : chosen ? findText(text) : -1);
}

void CodeCombo::showPopup() {
    refill();
    QComboBox::showPopup();
}

// When two entries carry the same code, the first one is found.
int CodeCombo::indexOfCode(const QString& code) const { return findData(code, kCodeRole, Qt::MatchExactly); }

bool CodeCombo::selectCode(const QString& code) {
    const int i = indexOfCode(code);
    if (i < 0) return false;
    setCurrentIndex(i);
    return true;
}

void fillComboBox(QComboBox* box, const Rows& rows, const QString& textColumn, const QString& extraEntry,
                  const QString& blankFlag) {
    const int text = requireColumn(box, rows, textColumn);
    box->clear();
    // With the flag at "1" and the extra entry "A" the list starts "", "A"; fillCxComboBox()
    // starts it "A", "".
    if (blankFlag == QLatin1String("1")) box->addItem(QString());
    if (!extraEntry.isEmpty()) box->addItem(extraEntry);
    addTrimmedRows(box, rows, text);
}

void fillCxComboBox(QComboBox* box, const Rows& rows, const QString& textColumn, const QString& firstEntry,
                    const QString& blankFlag) {
    const int text = requireColumn(box, rows, textColumn);
    box->clear();
    if (!firstEntry.isEmpty()) box->addItem(firstEntry);
    if (blankFlag == QLatin1String("1")) box->addItem(QString());
    addTrimmedRows(box, rows, text);
}

void fillComboBoxSn(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& codeColumn) {
    fillCxComboBoxSn(box, rows, nameColumn, QString(), codeColumn);
}

void fillCxComboBoxSn(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& extraEntry,
                      const QString& codeColumn) {
    // Both columns are looked up before an entry is added, so a missing code column never leaves
    // names without codes.
    const int name = requireColumn(box, rows, nameColumn), code = requireColumn(box, rows, codeColumn);
    box->clear();
    if (!extraEntry.isEmpty()) addWithCode(box, extraEntry, kExtraEntryCode);
    addCodedRows(box, rows, name, code);
}

void fillCxComboBoxWhere(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& extraEntry,
                         const QString& codeColumn) {
    const int name = requireColumn(box, rows, nameColumn), code = requireColumn(box, rows, codeColumn);
    box->clear();
    addCodedRows(box, rows, name, code);
    // Added after the rows, so the entry Qt selects in the freshly filled box is the first row, or
    // this one when there are no rows.
    if (!extraEntry.isEmpty()) addWithCode(box, extraEntry, kExtraEntryCode);
}

void fillCxComboBoxWhere2(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& extraEntry,
                          const QString& codeColumn) {
    fillCxComboBoxSn(box, rows, nameColumn, extraEntry, codeColumn);
}

QString getComboSn(const QComboBox* box, int index) { return getCxComboSn(box, index); }

QString getCxComboSn(const QComboBox* box, int index) {
    if (!box || index < 0 || index >= box->count()) return QString();
    return box->itemData(index, kCodeRole).toString();
}

}  // namespace jxc
