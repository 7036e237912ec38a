#pragma once
// A list that drops down under a box of the window: typing in the box narrows it, 确定(F5), a
// double-click or Enter in the box takes the highlighted row (the arrow keys in the box move the
// highlight; with none highlighted nothing is taken), 退出(Esc) hides it. Optional: the check boxes 查询全部… and
// 查询当前列表中的… (red captions) that stand for every entry, and 修改(F9) on the highlighted row. One panel may serve
// several boxes; it drops down under the one last used. A panel with its own search box (and pages) runs each page's
// query with what is typed there instead of narrowing a list it holds.

#include "ui/Grid.h"

#include <QFrame>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class PickPanel : public QFrame {
    Q_OBJECT
public:
    // `filterFields` are matched by the typed text; `allCaption` non-empty adds the check box.
    PickPanel(QWidget* window, const QList<GridColumn>& columns, const QStringList& filterFields,
              const QString& allCaption = QString());

    // A partner list's columns: 编号, 供货商名称 / 客户名称, 联系人, 联系电话, 联系地址 (short code hidden);
    // `counted` puts the count of the listed partners under 编号 ("记录数：").
    static QList<GridColumn> partnerColumns(bool supplier, bool counted = false);

    Grid* grid = nullptr;
    QCheckBox* chkAll = nullptr;   // 查询全部… (none without a caption)
    QCheckBox* chkCurr = nullptr;  // 查询当前列表中的… (addCurrentListBox)
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnModi = nullptr;  // 修改(F9) (addModifyButton)
    QPushButton* btnAdd = nullptr;   // 添加…(F8) (addAddButton)
    QLineEdit* search = nullptr;     // the panel's own search box (addSearchBox)
    QTabWidget* pages = nullptr;     // the pages of the list (addPage)

    // The second check box; ticking it hides the panel and emits currentListChosen().
    QCheckBox* addCurrentListBox(const QString& caption);
    // 修改(F9): emits modifyRequested() with the highlighted row; nothing when the list is empty.
    QPushButton* addModifyButton();
    // 添加…(F8) with its caption: emits addRequested().
    QPushButton* addAddButton(const QString& caption);
    // A search box above the list ("查找客户(F2)："): typing runs the pages' queries with its trimmed
    // text; Enter in it takes the highlighted row, the arrows move the highlight, F2 focuses it.
    QLineEdit* addSearchBox(const QString& caption, const QString& hint);
    // A second page with the list's columns under its own tab (the first page's tab gets
    // `firstCaption`); 确定, Enter and 修改 act on the highlighted row of the page shown.
    Grid* addPage(const QString& firstCaption, const QString& caption);
    // What a page lists for the search text; reload() runs it. Typing runs it off the window's thread
    // (ReadAside, datalayer/Db.h): it only runs statements and touches no window.
    void setQuery(Grid* page, std::function<Rows(const QString& text)> query);
    // Runs every page's query with the search box's trimmed text.
    void reload();
    // The same off the typing path: the pages keep their rows until every query has answered, then
    // show theirs; a newer key or reload() stops it.
    void reloadAside();
    bool searching() const { return typed_.running(); }
    // The page shown (the list itself without pages).
    Grid* shownGrid() const;

    void setRows(const Rows& rows) { grid->setRows(rows); }
    // Shows the panel under `box`; `filter` narrows the list to the text of the box first. Without it
    // the list keeps the narrowing of the last typing, unless the box is empty: then it lists every row.
    void showUnder(QWidget* box, bool filter);
    // Typing in `box` narrows the list and shows it under the box; `button` only shows it.
    void attach(QLineEdit* box, QPushButton* button);
    void take();
    void modify();
    // The window's keys while the panel shows: Esc hides it, F5 takes the row, F9 modifies it;
    // with a search box also Enter takes the row, F8 adds and F2 focuses the box.
    // False (nothing done) when the panel is hidden or the key is none of these.
    bool handleKey(int key);
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void chosen(int row);
    void allChosen();
    void currentListChosen();
    void modifyRequested(int row);
    void addRequested();

private:
    QLineEdit* box_ = nullptr;   // the box whose text narrows the list
    QWidget* anchor_ = nullptr;  // the box it is shown under
    QList<QLineEdit*> boxes_;
    QHBoxLayout* checks_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QList<std::pair<Grid*, std::function<Rows(const QString&)>>> queries_;
    ReadAside typed_;  // the typed search not answered yet
    void place();
    void clearChecks();
};

}  // namespace jxc
