#pragma once
// The class side of the goods lists that show one class: the tabs "分类列表" (the class tree) and
// "操作历史" (the classes below the top, in the table's order). A window places it beside its list
// of one class and follows its two signals; how 操作历史 looks and when a class counts as chosen are
// the window's own.

#include <QTabWidget>

class QListWidget;

namespace jxc {

class GoodsClassTree;
class Grid;

class GoodsClassSide : public QTabWidget {
    Q_OBJECT
public:
    // 操作历史 as a list of names, or as a grid with the one column 类别名称.
    enum class History { List, Grid };
    // A class is chosen when its node or row becomes the current one, or when it is clicked.
    enum class Follow { Current, Click };
    struct Options {
        History history = History::List;
        Follow treeFollow = Follow::Current;
        Follow historyFollow = Follow::Current;
    };
    explicit GoodsClassSide(const Options& options, QWidget* parent = nullptr);

    GoodsClassTree* tree = nullptr;
    QListWidget* historyList = nullptr;  // History::List
    Grid* historyGrid = nullptr;         // History::Grid

    // Reads the tree and 操作历史 again. Returns the first class listed that has no class below it
    // (cid -1 when there is none); the window decides whether to select it.
    struct Leaf {
        int cid = -1;
        QString sn;
    };
    Leaf reload();
    // The class chosen on the page showing: the tree's current node, or 操作历史's current row.
    QString currentClassSn() const;

signals:
    void treeChosen(const QString& classSn);
    void historyChosen(const QString& classSn);

private:
    QString historySn() const;  // of 操作历史's current row
};

}  // namespace jxc
