#pragma once
// A list that drops down under a box of the window: typing in the box narrows it, 确定(F5), a
// double-click or Enter in the box takes the highlighted row (the arrow keys in the box move the
// highlight), 退出(Esc) hides it. Optional: the check boxes 查询全部… and 查询当前列表中的…
// (red captions) that stand for every entry, and 修改(F9) on the highlighted row. One panel may
// serve several boxes; it drops down under the one last used.

#include "ui/Grid.h"

#include <QFrame>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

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

    // The second check box; ticking it hides the panel and emits currentListChosen().
    QCheckBox* addCurrentListBox(const QString& caption);
    // 修改(F9): emits modifyRequested() with the highlighted row; nothing when the list is empty.
    QPushButton* addModifyButton();

    void setRows(const Rows& rows) { grid->setRows(rows); }
    // Shows the panel under `box`; `filter` narrows the list to the text of the box first.
    void showUnder(QWidget* box, bool filter);
    // Typing in `box` narrows the list and shows it under the box; `button` only shows it.
    void attach(QLineEdit* box, QPushButton* button);
    void take();
    void modify();
    // The window's keys while the panel shows: Esc hides it, F5 takes the row, F9 modifies it.
    // False (nothing done) when the panel is hidden or the key is none of these.
    bool handleKey(int key);
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void chosen(int row);
    void allChosen();
    void currentListChosen();
    void modifyRequested(int row);

private:
    QLineEdit* box_ = nullptr;   // the box whose text narrows the list
    QWidget* anchor_ = nullptr;  // the box it is shown under
    QList<QLineEdit*> boxes_;
    QHBoxLayout* checks_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    void place();
    void clearChecks();
};

}  // namespace jxc
