#pragma once
// Drop-down lists whose entries carry the code of their row in the item data ("-1" for the
// extra entry that stands for no row), and the fillers that load them from rows.

#include "datalayer/Db.h"

#include <QComboBox>

#include <functional>

namespace jxc {

inline const QString kExtraEntryCode = QStringLiteral("-1");

// A list box whose entries carry their code.
class CodeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CodeCombo(QWidget* parent = nullptr);

    void addCodeItem(const QString& text, const QString& code);
    // Code of the chosen entry; "" when nothing is chosen.
    QString currentCode() const;
    // Chooses the entry with that code; false (choice unchanged) when there is none.
    bool selectCode(const QString& code);
    int indexOfCode(const QString& code) const;
    // The box is never narrower than its widest entry, also when its entries are read after the
    // window was laid out: the window widens when it must.
    void showEveryEntryWhole();
    QSize minimumSizeHint() const override;
    // The entries are read again each time the list drops down, and on refill(): `fill` fills the
    // box (one of the fillers below), so that what another window or program added or removed
    // meanwhile shows. The chosen entry stays chosen by its code (by its text when it has none); one
    // gone meanwhile leaves none chosen. A refill is no choice: the box signals no change of entry.
    void refillOnOpen(std::function<void()> fill);
    // Reads the entries again now (nothing without a filler); a list that cannot be read now keeps
    // the entries it has.
    void refill();
    void showPopup() override;

private:
    bool everyEntryWhole_ = false;
    std::function<void()> refill_;
};

// The fillers take the rows an engine query returns and the names of their columns.
// Plain list: an empty entry if blankFlag is "1", the extra entry if given, then the column's
// trimmed value of each row.
void fillComboBox(QComboBox* box, const Rows& rows, const QString& textColumn, const QString& extraEntry,
                  const QString& blankFlag);
// Grid-style list: the first entry if given, an empty entry if blankFlag is "1", then the trimmed
// values.
void fillCxComboBox(QComboBox* box, const Rows& rows, const QString& textColumn, const QString& firstEntry,
                    const QString& blankFlag);
// One entry per row: the name (untrimmed), carrying the row's code.
void fillComboBoxSn(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& codeColumn);
// The extra entry first (code "-1") if given, then one entry per row.
void fillCxComboBoxSn(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& extraEntry,
                      const QString& codeColumn);
// One entry per row; then the extra entry (code "-1") last, when given (the staff lists'
// "新增经办人.....").
void fillCxComboBoxWhere(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& extraEntry,
                         const QString& codeColumn);
// The extra entry first (code "-1") if given, then one entry per row.
void fillCxComboBoxWhere2(QComboBox* box, const Rows& rows, const QString& nameColumn, const QString& extraEntry,
                          const QString& codeColumn);

// Code of the entry at `index`; "" for an entry without a code or an index outside the list
// (no entry chosen), so a caller never fails on it.
QString getComboSn(const QComboBox* box, int index);
QString getCxComboSn(const QComboBox* box, int index);

}  // namespace jxc
