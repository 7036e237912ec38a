#pragma once
// A list that drops down under a box of the window: typing in the box narrows it, 确定(F5) or a
// double-click takes the current row, 退出(Esc) hides it; an optional check box (查询全部…)
// takes every entry at once.

#include "ui/Grid.h"

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class PickPanel : public QFrame {
    Q_OBJECT
public:
    // `filterFields` are matched by the typed text; `allCaption` non-empty adds the check box.
    PickPanel(QWidget* window, const QList<GridColumn>& columns, const QStringList& filterFields,
              const QString& allCaption = QString());

    Grid* grid = nullptr;
    QCheckBox* chkAll = nullptr;  // 查询全部… (none without a caption)
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    void setRows(const Rows& rows) { grid->setRows(rows); }
    // Shows the panel under `box`; `filter` replaces the list's narrowing first.
    void showUnder(QWidget* box, bool filter);
    // Typing in `box` narrows the list and shows it under the box; `button` only shows it.
    void attach(QLineEdit* box, QPushButton* button);
    void take();
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void chosen(int row);
    void allChosen();

private:
    QLineEdit* box_ = nullptr;
    QWidget* anchor_ = nullptr;  // the box it is shown under
    void place();
};

}  // namespace jxc
