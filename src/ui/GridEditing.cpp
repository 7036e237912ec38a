// Editing a grid in its cells: the delegate of the editable columns (a money box, a spinner, a
// drop-down list, a button in the cell) and the spreadsheet keys. A grid without an editable
// column never gets the delegate, so read-only lists paint as fast as before.

#include "ui/Grid.h"

#include "datalayer/Money.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

namespace jxc {

namespace {

const char* const kCellEditor = "jxcCellEditor";
const char* const kInitial = "jxcInitial";
const char* const kChosen = "jxcChosen";

// A number as typed: no grouping, no zeros after the point that say nothing, every place it is
// stored with, so that the cell's editor shows it whole.
QString plainNumber(const QVariant& v) { return v.isNull() ? QString() : moneyText(v.toDouble()); }

}  // namespace

class CellEditorDelegate : public QStyledItemDelegate {
public:
    explicit CellEditorDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QPointer<QWidget> open;  // the editor open now
    bool refused = false;    // the window refused the value being handed over (Grid::refuseEdit)

    const GridColumn* columnOf(const QModelIndex& index) const {
        const QList<GridColumn>& cols = grid_->model()->columns();
        return index.isValid() && index.column() < cols.size() ? &cols[index.column()] : nullptr;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const GridColumn* c = columnOf(index);
        if (!c || !c->editable()) return QStyledItemDelegate::createEditor(parent, option, index);
        QWidget* editor = nullptr;
        switch (c->editor.kind) {
            case CellEditor::Money: {
                auto* box = new QLineEdit(parent);
                // Limits what is typed; the stored value shows whole (a maximum length would cut it).
                if (c->editor.maxLength > 0) limitTyping(box, c->editor.maxLength);
                box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                editor = box;
                break;
            }
            case CellEditor::Spin: {
                auto* spin = new QSpinBox(parent);
                spin->setRange(c->editor.minimum, c->editor.maximum);
                spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                editor = spin;
                break;
            }
            case CellEditor::List: {
                auto* combo = new QComboBox(parent);
                combo->addItems(grid_->editItems(c->field));
                combo->setMaxVisibleItems(12);
                // Choosing an item is entering it: committed at once.
                auto* self = const_cast<CellEditorDelegate*>(this);
                connect(combo, &QComboBox::activated, self, [self, combo] {
                    combo->setProperty(kChosen, true);
                    emit self->commitData(combo);
                    emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
                });
                editor = combo;
                break;
            }
            case CellEditor::Button:
            case CellEditor::None:
                return nullptr;
        }
        editor->setProperty(kCellEditor, true);
        editor->setAutoFillBackground(true);
        const_cast<CellEditorDelegate*>(this)->open = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const GridColumn* c = columnOf(index);
        if (!c || !editor->property(kCellEditor).isValid()) return QStyledItemDelegate::setEditorData(editor, index);
        const QVariant v = index.data(Qt::EditRole);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setText(plainNumber(v));
            box->selectAll();
            editor->setProperty(kInitial, box->text());
        } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->setValue(qBound(spin->minimum(), v.toInt(), spin->maximum()));
            spin->selectAll();
            editor->setProperty(kInitial, spin->value());
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findText(v.toString()));
            editor->setProperty(kInitial, combo->currentText());
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const GridColumn* c = columnOf(index);
        if (!c || !editor->property(kCellEditor).isValid())
            return QStyledItemDelegate::setModelData(editor, model, index);
        QVariant entered;
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            entered = box->text().trimmed();
        } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->interpretText();
            entered = spin->value();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() < 0) return;
            entered = combo->currentText();
        }
        // Only what the user changed (or chose) is handed over; opening and leaving a cell writes nothing.
        const bool chosen = editor->property(kChosen).toBool();
        editor->setProperty(kChosen, false);
        if (!chosen && entered == editor->property(kInitial)) return;
        // The add-new entry is no value: it opens its dialog, and the cell keeps what it holds.
        const auto addNew = grid_->addNewItems_.constFind(c->field);
        if (addNew != grid_->addNewItems_.constEnd() && entered == *addNew) {
            emit grid_->addNewChosen(index.row(), c->field);
            return;
        }
        editor->setProperty(kInitial, entered);
        emit grid_->cellEdited(index.row(), c->field, entered);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (open == editor) const_cast<CellEditorDelegate*>(this)->open = nullptr;
        // An editor closed while another window is active (a message box over this one) leaves the
        // keyboard to the grid for when its window comes back, not to the window's first box.
        QWidget* window = grid_->window();
        if (!window->isActiveWindow() && window->focusWidget() &&
            (window->focusWidget() == editor || editor->isAncestorOf(window->focusWidget())))
            grid_->view()->setFocus();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        // The editor never gets lower than it needs: a low row would cut its text.
        QRect r = option.rect;
        const int need = editor->sizeHint().height();
        if (need > r.height()) r.adjust(0, -(need - r.height()) / 2, 0, (need - r.height() + 1) / 2);
        editor->setGeometry(r);
        Q_UNUSED(index);
    }

    static QRect buttonRect(const QRect& cell) {
        const int w = std::min(cell.height() + 6, cell.width() / 2);
        return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const GridColumn* c = columnOf(index);
        if (!c || !c->editable()) return QStyledItemDelegate::paint(painter, option, index);
        const bool button = c->editor.kind == CellEditor::Button;
        QStyleOptionViewItem opt(option);
        if (button) opt.rect.setRight(buttonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, opt, index);
        painter->save();
        if (button) {
            // The cell's picture button: "…" on the button colour of the skin.
            const QRect b = buttonRect(option.rect);
            painter->fillRect(b, option.palette.button());
            painter->setPen(option.palette.mid().color());
            painter->drawRect(b.adjusted(0, 0, -1, -1));
            painter->setPen(option.palette.buttonText().color());
            painter->drawText(b, Qt::AlignCenter, QStringLiteral("…"));
        }
        // The cell the keyboard stands in is framed, so the user sees where typing goes.
        if (index == grid_->view()->currentIndex()) {
            const bool selected = option.state & QStyle::State_Selected;
            QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
            pen.setWidth(2);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const GridColumn* c = columnOf(index);
        if (c && c->editor.kind == CellEditor::Button && event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
                // After the click has finished with the view: the picker may change the rows.
                const int row = index.row();
                const QString field = c->field;
                QPointer<Grid> grid = grid_;
                QMetaObject::invokeMethod(
                    grid_,
                    [grid, row, field] {
                        if (grid) emit grid->cellButtonClicked(row, field);
                    },
                    Qt::QueuedConnection);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == grid_->view()) {
            if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) grid_->fitRowsToEditors();
            return event->type() == QEvent::KeyPress && grid_->handleViewKey(static_cast<QKeyEvent*>(event));
        }
        auto* editor = qobject_cast<QWidget*>(object);
        // A box over the window (the message of a refused entry) keeps the editor open under it:
        // it is closed by the key that entered it, and the keyboard comes back to its cell.
        if (event->type() == QEvent::FocusOut && editor && editor->property(kCellEditor).isValid() &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        if (event->type() == QEvent::KeyPress && editor && editor->property(kCellEditor).isValid()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                int step = 0;
                int rows = 0;
                switch (key->key()) {
                    case Qt::Key_Tab:
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                        step = 1;
                        break;
                    case Qt::Key_Backtab:
                        step = -1;
                        break;
                    case Qt::Key_Up:
                    case Qt::Key_Down:
                        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                            // The arrows walk the list; Enter or Tab enters the item (a box would
                            // enter each item it passes).
                            const int i = combo->currentIndex() + (key->key() == Qt::Key_Up ? -1 : 1);
                            if (i >= 0 && i < combo->count()) combo->setCurrentIndex(i);
                            return true;
                        }
                        // The spinner uses the arrows itself.
                        if (qobject_cast<QLineEdit*>(editor)) rows = key->key() == Qt::Key_Up ? -1 : 1;
                        break;
                    default:
                        break;
                }
                if (step != 0 || rows != 0) {
                    const QModelIndex at = grid_->view()->currentIndex();
                    const QPointer<QWidget> still = editor;
                    refused = false;
                    emit commitData(editor);
                    if (still) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    if (refused) {
                        // The keyboard stays on the refused cell, for another try.
                        refused = false;
                        if (at.isValid()) grid_->setCurrentCell(at.row(), grid_->model()->columns()[at.column()].field);
                        grid_->view()->setFocus();
                    } else if (step != 0) {
                        grid_->moveToEditableCell(step, true);
                    } else if (at.isValid()) {
                        const int row = qBound(0, at.row() + rows, grid_->rowCount() - 1);
                        grid_->setCurrentCell(row, grid_->model()->columns()[at.column()].field);
                    }
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Grid* grid_;
};

bool Grid::hasEditableColumns() const {
    const QList<GridColumn>& cols = model_->columns();
    return std::any_of(cols.begin(), cols.end(), [](const GridColumn& c) { return c.editable(); });
}

void Grid::setUpEditing() {
    if (delegate_ || !hasEditableColumns()) return;
    delegate_ = new CellEditorDelegate(this);
    view_->setItemDelegate(delegate_);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view_->installEventFilter(delegate_);
    fitRowsToEditors();
}

void Grid::fitRowsToEditors() {
    // The rows are as high as the editors opened in them, in the skin's fonts and paddings.
    QSpinBox spin;
    QComboBox combo;
    spin.setFont(view_->font());
    combo.setFont(view_->font());
    spin.ensurePolished();
    combo.ensurePolished();
    const int need = std::max({view_->fontMetrics().height() + 8, spin.sizeHint().height(), combo.sizeHint().height()});
    view_->verticalHeader()->setDefaultSectionSize(need);
}

void Grid::setEditItems(const QString& field, const QStringList& items) { editItems_.insert(field, items); }

QString Grid::currentField() const {
    const int c = view_->currentIndex().column();
    return c >= 0 && c < model_->columns().size() ? model_->columns()[c].field : QString();
}

void Grid::setCurrentCell(int row, const QString& field) {
    const QModelIndex i = model_->index(row, model_->columnOf(field));
    if (!i.isValid()) return;
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(i);
}

bool Grid::editCell(int row, const QString& field) {
    setCurrentCell(row, field);
    const QModelIndex i = model_->index(row, model_->columnOf(field));
    if (!i.isValid() || !(model_->flags(i) & Qt::ItemIsEditable)) return false;
    view_->setFocus();
    view_->edit(i);
    return cellEditor() != nullptr;
}

QWidget* Grid::cellEditor() const { return delegate_ ? delegate_->open.data() : nullptr; }

void Grid::commitEdit() {
    QPointer<QWidget> editor = cellEditor();
    if (!editor) return;
    delegate_->refused = false;
    emit delegate_->commitData(editor);
    if (editor) emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    delegate_->refused = false;
}

void Grid::refuseEdit() {
    if (delegate_) delegate_->refused = true;
}

bool Grid::keyBelongsToCellEditor(QWidget* receiver, QKeyEvent* event) {
    QWidget* editor = receiver;
    while (editor && !editor->property(kCellEditor).isValid() && !editor->isWindow()) editor = editor->parentWidget();
    if (!editor || !editor->property(kCellEditor).isValid()) return false;
    if (event->key() == Qt::Key_Escape) return true;
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35) {
        // The window's command (a submission, a preview) works on what was typed.
        for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
            if (auto* grid = qobject_cast<Grid*>(w)) {
                grid->commitEdit();
                break;
            }
    }
    return false;
}

void Grid::moveToEditableCell(int step, bool wrap) {
    const QList<GridColumn>& cols = model_->columns();
    QVector<int> editable;
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].editable() && !view_->isColumnHidden(c)) editable << c;
    if (editable.isEmpty() || rowCount() == 0) return;
    const QModelIndex cur = view_->currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    const int col = cur.isValid() ? cur.column() : -1;
    int to = -1;
    if (step > 0) {
        for (int c : std::as_const(editable))
            if (c > col) {
                to = c;
                break;
            }
        if (to < 0 && wrap && row + 1 < rowCount()) {
            ++row;
            to = editable.first();
        }
    } else {
        for (auto it = editable.crbegin(); it != editable.crend(); ++it)
            if (*it < col) {
                to = *it;
                break;
            }
        if (to < 0 && wrap && row > 0) {
            --row;
            to = editable.last();
        }
    }
    if (to >= 0) setCurrentCell(row, cols[to].field);
}

bool Grid::handleViewKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QModelIndex cur = view_->currentIndex();
    const GridColumn* col = cur.isValid() ? &model_->columns()[cur.column()] : nullptr;
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            moveToEditableCell(1, true);
            return true;
        case Qt::Key_Backtab:
            moveToEditableCell(-1, true);
            return true;
        case Qt::Key_Right:
            moveToEditableCell(1, false);
            return true;
        case Qt::Key_Left:
            moveToEditableCell(-1, false);
            return true;
        case Qt::Key_F2:
        case Qt::Key_Space:
            if (!col || !col->editable()) return false;
            if (col->editor.kind == CellEditor::Button)
                emit cellButtonClicked(cur.row(), col->field);
            else
                view_->edit(cur);  // the editor opens with the stored value, nothing typed into it
            return true;
        default:
            // Typing in a cell that is not edited does not jump to a row that begins with the letter.
            if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
                !(col && (model_->flags(cur) & Qt::ItemIsEditable)))
                return true;
            return false;
    }
}

}  // namespace jxc
