#include "ui/AddNewEntry.h"

#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"
#include "ui/Grid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <memory>

namespace jxc {

namespace {

const char kEntryObjectName[] = "jxcAddNewEntry";

// What a dialog left without a choice added to a list: the last item of `after` that `before` did
// not hold and that is no add-new entry; empty when it added none.
QString addedItem(const QStringList& before, const QStringList& after, const QString& entry) {
    for (qsizetype i = after.size() - 1; i >= 0; --i) {
        const QString& text = after[i];
        if (!text.isEmpty() && text != entry && !before.contains(text)) return text;
    }
    return QString();
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Runs `finish` once, when the dialog calls back that it has closed or at once when it did not open.
template <class Owner, class Finish>
void openDialog(Owner* owner, const std::function<bool(std::function<void()>)>& show, Finish finish) {
    auto finished = std::make_shared<bool>(false);
    QPointer<Owner> self(owner);
    auto closed = [self, finished, finish] {
        if (*finished || !self) return;
        *finished = true;
        finish(self.data());
    };
    if (!show(closed)) closed();
}

// The add-new entry of one box: it watches how the user chooses in the box and keeps the last
// choice that was no add-new entry.
class AddNewEntry : public QObject {
public:
    AddNewEntry(QComboBox* box, QString entry, AddNewDialog dialog, BoxFiller refill)
        : QObject(box), box_(box), entry_(std::move(entry)), dialog_(std::move(dialog)), refill_(std::move(refill)) {
        setObjectName(QLatin1String(kEntryObjectName));
        lastChoice_ = choiceShown() ? box->currentText() : QString();
        connect(box, &QComboBox::currentTextChanged, this, [this](const QString& text) {
            if (!open_ && text != entry_) lastChoice_ = text;
        });
        // Emitted for what the user does only: a click or Enter in the list (also on the entry
        // already chosen), the arrows, a typed letter, the wheel.
        connect(box, &QComboBox::activated, this, [this](int index) {
            if (box_->itemText(index) == entry_) run();
        });
        box->installEventFilter(this);
        if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
    }

    void run() {
        if (open_) return;
        open_ = true;
        answered_ = false;
        const QString previous = choiceShown() ? box_->currentText() : lastChoice_;
        previous_ = previous;
        const QStringList before = itemsOf(box_);
        box_->setCurrentIndex(-1);
        if (box_->isEditable()) box_->setEditText(QString());
        openDialog(
            this, [this](std::function<void()> closed) { return dialog_(box_, std::move(closed)); },
            [previous, before](AddNewEntry* self) { self->finish(previous, before); });
    }

    void answer() {
        if (open_) answered_ = true;
    }

    // The entry the box showed before its dialog opened (while it is open), else the one it shows.
    QString choiceShownBefore() const {
        if (open_) return previous_;
        return choiceShown() ? box_->currentText() : QString();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        Q_UNUSED(watched);
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // Enter on the closed box that shows the entry chooses it; in the open list it is the list's.
        if (box_->view()->isVisible() || box_->currentText() != entry_) return false;
        run();
        return true;
    }

private:
    bool choiceShown() const {
        const QString text = box_->currentText();
        return !text.isEmpty() && text != entry_;
    }

    void finish(const QString& previous, const QStringList& before) {
        open_ = false;
        if (!answered_ && !choiceShown()) {
            if (refill_) refill_(box_);
            const QString added = addedItem(before, itemsOf(box_), entry_);
            const QString choice = added.isEmpty() ? previous : added;
            const int chosen = choice.isEmpty() ? -1 : box_->findText(choice);
            box_->setCurrentIndex(chosen);
            if (box_->isEditable() && chosen < 0) box_->setEditText(previous);
        }
        lastChoice_ = choiceShown() ? box_->currentText() : QString();
    }

    QComboBox* box_;
    QString entry_;
    AddNewDialog dialog_;
    BoxFiller refill_;
    QString lastChoice_;
    QString previous_;  // what the box showed as its dialog opened
    bool open_ = false;
    bool answered_ = false;
};

// The add-new entry of a list column of a grid.
class AddNewCell : public QObject {
public:
    AddNewCell(Grid* grid, QString field, QString entry, AddNewCellDialog dialog, std::function<void()> refill)
        : QObject(grid),
          grid_(grid),
          field_(std::move(field)),
          entry_(std::move(entry)),
          dialog_(std::move(dialog)),
          refill_(std::move(refill)) {
        grid->setAddNewItem(field_, entry_);
        connect(grid, &Grid::addNewChosen, this, [this](int row, const QString& field) {
            // Opened once the cell's editor has closed: the dialog may reload the rows.
            if (field == field_) QTimer::singleShot(0, this, [this, row] { run(row); });
        });
    }

private:
    void run(int row) {
        if (open_ || row < 0 || row >= grid_->rowCount()) return;
        open_ = true;
        const QStringList before = grid_->editItems(field_);
        auto answered = std::make_shared<bool>(false);
        openDialog(
            this,
            [this, row, answered](std::function<void()> closed) {
                return dialog_(
                    row, [answered] { *answered = true; }, std::move(closed));
            },
            [row, before, answered](AddNewCell* self) { self->finish(row, before, *answered); });
    }

    void finish(int row, const QStringList& before, bool answered) {
        open_ = false;
        if (refill_) refill_();
        if (answered || row >= grid_->rowCount()) return;
        const QString added = addedItem(before, grid_->editItems(field_), entry_);
        if (!added.isEmpty()) emit grid_->cellEdited(row, field_, added);
    }

    Grid* grid_;
    QString field_;
    QString entry_;
    AddNewCellDialog dialog_;
    std::function<void()> refill_;
    bool open_ = false;
};

AddNewEntry* entryOf(const QComboBox* box) {
    return box ? box->findChild<AddNewEntry*>(QLatin1String(kEntryObjectName), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void attachAddNewEntry(QComboBox* box, const QString& entryText, AddNewDialog dialog, BoxFiller refill) {
    delete entryOf(box);
    new AddNewEntry(box, entryText, std::move(dialog), std::move(refill));
}

void attachAddNewEntry(Grid* grid, const QString& field, const QString& entryText, AddNewCellDialog dialog,
                       std::function<void()> refill) {
    new AddNewCell(grid, field, entryText, std::move(dialog), std::move(refill));
}

void addNewAnswered(QComboBox* box) {
    if (AddNewEntry* entry = entryOf(box)) entry->answer();
}

void openAddNew(QComboBox* box) {
    if (AddNewEntry* entry = entryOf(box)) entry->run();
}

void openAddNewFrom(QAbstractButton* button, QComboBox* box) {
    QObject::connect(button, &QAbstractButton::clicked, box, [box] { openAddNew(box); });
}

namespace {

// Runs its function once, as the watched window is next hidden (closed, accepted, rejected or hidden).
class ClosingWatch : public QObject {
public:
    ClosingWatch(QDialog* dialog, std::function<void()> closed) : QObject(dialog), closed_(std::move(closed)) {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            watched->removeEventFilter(this);
            const auto closed = std::move(closed_);
            deleteLater();
            closed();
        }
        return false;
    }

private:
    std::function<void()> closed_;
};

}  // namespace

void whenClosed(QDialog* dialog, std::function<void()> closed) { new ClosingWatch(dialog, std::move(closed)); }

QString PickTarget::shownChoice() const {
    QComboBox* box = box_.data();
    if (!box) return QString();
    if (const AddNewEntry* entry = entryOf(box)) return entry->choiceShownBefore();
    return box->currentText();
}

void PickTarget::refillTarget(const std::function<void(QComboBox*)>& fill, const QString& select) const {
    QComboBox* box = box_.data();
    if (!box) return;
    fill(box);
    if (!select.isEmpty()) addNewAnswered(box);
    const int i = select.isEmpty() ? -1 : box->findText(select);
    box->setCurrentIndex(i);
    if (box->isEditable() && i < 0) box->setEditText(QString());
}

void fillPaymentMethodBox(QComboBox* box, const QString& name) {
    box->clear();
    box->addItem(paymentText::kAddNewEntry, QStringLiteral("-1"));
    const Rows r = lists::paymentMethods();
    for (int i = 0; i < r.count(); ++i) box->addItem(r.text(i, 1), r.text(i, 0));
    box->setCurrentIndex(name.isEmpty() ? -1 : box->findText(name));
}

}  // namespace jxc
