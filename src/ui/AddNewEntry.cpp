#include "ui/AddNewEntry.h"

#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace jxc {

namespace {

const char kEntryObjectName[] = "jxcAddNewEntry";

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
        const QString previous = choiceShown() ? box_->currentText() : lastChoice_;
        QStringList before;
        for (int i = 0; i < box_->count(); ++i) before << box_->itemText(i);
        box_->setCurrentIndex(-1);
        if (box_->isEditable()) box_->setEditText(QString());
        // The dialog calls back once it has closed; a dialog that does not open finishes at once.
        auto finished = std::make_shared<bool>(false);
        QPointer<AddNewEntry> self(this);
        auto closed = [self, finished, previous, before] {
            if (*finished || !self) return;
            *finished = true;
            self->finish(previous, before);
        };
        if (!dialog_(box_, closed)) closed();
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
        if (!choiceShown()) {
            if (refill_) refill_(box_);
            int chosen = -1;
            for (int i = box_->count() - 1; i >= 0 && chosen < 0; --i) {
                const QString text = box_->itemText(i);
                if (!text.isEmpty() && text != entry_ && !before.contains(text)) chosen = i;
            }
            if (chosen < 0 && !previous.isEmpty()) chosen = box_->findText(previous);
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

void PickTarget::refillTarget(const std::function<void(QComboBox*)>& fill, const QString& select) const {
    QComboBox* box = box_.data();
    if (!box) return;
    fill(box);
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
