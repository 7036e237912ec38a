#pragma once
// The goods-class tree over the engine's class rows: node key gc_cid, parent key gc_pid, text
// gc_name. Adding a child writes its row with the next key, editing a node's text renames the
// class, deleting a node deletes its row and the rows of every node below it.

#include <QStandardItemModel>
#include <QTreeView>

#include <functional>

namespace jxc {

class GoodsClassModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int CidRole = Qt::UserRole + 1;
    static constexpr int PidRole = Qt::UserRole + 2;
    static constexpr int SnRole = Qt::UserRole + 3;
    static constexpr int RowIdRole = Qt::UserRole + 4;  // the class row's id, as read

    explicit GoodsClassModel(QObject* parent = nullptr);

    // Reads every class again, in the table's order.
    void reload();

    QModelIndex indexOfCid(int cid) const;
    int cidAt(const QModelIndex& index) const;  // -1 for no node
    int pidAt(const QModelIndex& index) const;
    QString snAt(const QModelIndex& index) const;
    qint64 rowIdAt(const QModelIndex& index) const;  // 0 for no node

    // The next key: the highest gc_cid + 1, 0 in an empty tree.
    static int nextCid();
    // Adds a child under `parent` (a top-level node when invalid) and writes its row; returns
    // the new node. The window gives the class its code afterwards.
    QModelIndex addChild(const QModelIndex& parent, const QString& name);
    // Deletes the node with every node below it, rows and items.
    void removeNode(const QModelIndex& index);

    // Renames a class in the table; by default only its name is written.
    void setRenamer(std::function<void(int cid, const QString& name)> renamer) { renamer_ = std::move(renamer); }
    // Editing the text of a node renames the class in the table first.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Hints show the path from the top with " - " between the levels.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void classRenamed(int cid, const QString& name);

private:
    QStandardItem* newItem(int cid, int pid, const QString& name, const QString& sn, qint64 rowId) const;
    QHash<int, QStandardItem*> byCid_;
    std::function<void(int, const QString&)> renamer_;
};

// A tree view on the model: whole tree expanded, no header, renaming by F2 or the window's menu.
class GoodsClassTree : public QTreeView {
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget* parent = nullptr);
    GoodsClassModel* classModel() const { return model_; }

    void reload();
    int currentCid() const;
    qint64 currentRowId() const;  // the current class row's id as the tree read it; 0 for none
    bool selectCid(int cid);
    // Adds "新类别" (or `name`) under the current node and selects it; -1 when no node is current.
    int addChildToCurrent(const QString& name = QStringLiteral("新类别"));
    void renameCurrent();  // starts the in-place edit
    void removeCurrent();

private:
    GoodsClassModel* model_;
};

}  // namespace jxc
