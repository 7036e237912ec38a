#pragma once
// About window: one picture; a click or Esc closes it.

#include "ui/JxcDialog.h"

class QFrame;
class QLabel;

namespace jxc {

class AboutDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    QFrame* panel = nullptr;
    QLabel* Image1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace jxc
