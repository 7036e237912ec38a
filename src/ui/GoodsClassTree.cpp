/*
 * Holds the goods classes as a tree of items and writes additions, removals and renames through to
 * the class table. The model's reload() builds the items from the rows and keeps a map from gc_cid
 * to item, which serves both to link children to parents and to find a node later. addChild(),
 * removeNode() and setData() change the table before the item, so a table call that throws leaves
 * the tree as it was. The view adds the notion of a current node and turns it into calls on the
 * model.
 */
#include "ui/GoodsClassTree.h"

#include "engine/masterdata/GoodsService.h"

#include <QHeaderView>

namespace jxc {

GoodsClassModel::GoodsClassModel(QObject* parent) : QStandardItemModel(parent) {}

QStandardItem* GoodsClassModel::newItem(int cid, int pid, const QString& name, const QString& sn, qint64 rowId) const {
    auto* item = new QStandardItem(name);
    item->setData(rowId, RowIdRole);
    item->setData(cid, CidRole);
    item->setData(pid, PidRole);
    item->setData(sn, SnRole);
    return item;
}

void GoodsClassModel::reload() {
    clear();
    // clear() has deleted the items, so the map would otherwise hold dangling pointers.
    byCid_.clear();
    const Rows rows = goodsClassTreeRows();
    QList<QStandardItem*> items;
    for (int i = 0; i < rows.count(); ++i) {
        const int cid = rows.value(i, 0).toInt();
        QStandardItem* item =
            newItem(cid, rows.value(i, 1).toInt(), rows.text(i, 2), rows.text(i, 3), rows.value(i, 4).toLongLong());
        items << item;
        // When two rows share a gc_cid, the first one is the parent that children find.
        if (!byCid_.contains(cid)) byCid_.insert(cid, item);
    }
    // A node whose parent is missing (or itself) sits at the top, so no row is hidden.
    for (QStandardItem* item : items) {
        QStandardItem* parent = byCid_.value(item->data(PidRole).toInt());
        bool cycle = false;
        // Climbs from the parent through the links made so far. With the rows (cid 1, pid 2) and
        // (cid 2, pid 1), item 1 goes under item 2; for item 2 the climb from item 1 then meets
        // item 2 itself, so it goes to the top instead of closing a loop.
        for (QStandardItem* p = parent; p; p = p->parent())
            if (p == item) cycle = true;
        if (parent && parent != item && !cycle)
            parent->appendRow(item);
        else
            appendRow(item);
    }
}

QModelIndex GoodsClassModel::indexOfCid(int cid) const {
    QStandardItem* item = byCid_.value(cid);
    return item ? item->index() : QModelIndex();
}

int GoodsClassModel::cidAt(const QModelIndex& index) const {
    return index.isValid() ? index.data(CidRole).toInt() : -1;
}

int GoodsClassModel::pidAt(const QModelIndex& index) const {
    return index.isValid() ? index.data(PidRole).toInt() : -1;
}

QString GoodsClassModel::snAt(const QModelIndex& index) const { return index.data(SnRole).toString(); }

qint64 GoodsClassModel::rowIdAt(const QModelIndex& index) const {
    return index.isValid() ? index.data(RowIdRole).toLongLong() : 0;
}

int GoodsClassModel::nextCid() { return nextGoodsClassCid(); }

QModelIndex GoodsClassModel::addChild(const QModelIndex& parent, const QString& name) {
    QStandardItem* parentItem = parent.isValid() ? itemFromIndex(parent) : nullptr;
    const int pid = parentItem ? parentItem->data(CidRole).toInt() : 0;
    const int cid = addGoodsClassNode(pid, name);
    // The item comes after the row because its RowIdRole is looked up in the table by the new key.
    QStandardItem* item = newItem(cid, pid, name, QString(), goodsClassRowId(cid));
    if (parentItem)
        parentItem->appendRow(item);
    else
        appendRow(item);
    byCid_.insert(cid, item);
    return item->index();
}

void GoodsClassModel::removeNode(const QModelIndex& index) {
    QStandardItem* item = itemFromIndex(index);
    if (!item) return;
    const int cid = item->data(CidRole).toInt();
    // The node and everything below it as the table has them, not only as loaded here.
    removeGoodsClassNode(cid);
    // The keys leave the map while the items still exist, as removeRow() below deletes the node
    // and its descendants.
    QList<QStandardItem*> stack{item};
    while (!stack.isEmpty()) {
        QStandardItem* i = stack.takeLast();
        byCid_.remove(i->data(CidRole).toInt());
        for (int r = 0; r < i->rowCount(); ++r) stack << i->child(r);
    }
    // Qt gives a top-level item no parent item, so such a row is removed through the model.
    if (QStandardItem* parent = item->parent())
        parent->removeRow(item->row());
    else
        removeRow(item->row());
}

bool GoodsClassModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return QStandardItemModel::setData(index, value, role);
    const QString name = value.toString();
    // An editor closed without a change writes nothing and emits no classRenamed.
    if (name == index.data(Qt::DisplayRole).toString()) return true;
    const int cid = cidAt(index);
    if (renamer_)
        renamer_(cid, name);
    else
        setGoodsClassName(cid, name);
    const bool ok = QStandardItemModel::setData(index, name, role);
    emit classRenamed(cid, name);
    return ok;
}

QVariant GoodsClassModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::ToolTipRole && index.isValid()) {
        QStringList path;
        // Climbs to the top and prepends each name, so C under B under A reads A - B - C.
        for (QModelIndex i = index; i.isValid(); i = i.parent()) path.prepend(i.data(Qt::DisplayRole).toString());
        return path.join(QStringLiteral(" - "));
    }
    return QStandardItemModel::data(index, role);
}

GoodsClassTree::GoodsClassTree(QWidget* parent) : QTreeView(parent), model_(new GoodsClassModel(this)) {
    setModel(model_);
    header()->hide();
    setEditTriggers(QAbstractItemView::EditKeyPressed);
}

void GoodsClassTree::reload() {
    model_->reload();
    expandAll();
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

int GoodsClassTree::currentCid() const { return model_->cidAt(currentIndex()); }

qint64 GoodsClassTree::currentRowId() const { return model_->rowIdAt(currentIndex()); }

bool GoodsClassTree::selectCid(int cid) {
    const QModelIndex i = model_->indexOfCid(cid);
    // An unknown key leaves the current node as it is.
    if (!i.isValid()) return false;
    setCurrentIndex(i);
    scrollTo(i);
    expand(i);
    return true;
}

int GoodsClassTree::addChildToCurrent(const QString& name) {
    const QModelIndex parent = currentIndex();
    if (!parent.isValid()) return -1;
    const QModelIndex child = model_->addChild(parent, name);
    expand(parent);
    setCurrentIndex(child);
    return model_->cidAt(child);
}

void GoodsClassTree::renameCurrent() {
    // edit() with an index opens the editor whatever the edit triggers are, and its result arrives
    // in the model's setData().
    if (currentIndex().isValid()) edit(currentIndex());
}

void GoodsClassTree::removeCurrent() {
    if (currentIndex().isValid()) model_->removeNode(currentIndex());
}

}  // namespace jxc
