/*
 * Shows one tip at a time with buttons for the previous and next one, and a check box that decides
 * whether the window appears at start-up. FormActivate loads the stored setting and the opening
 * tip; the buttons ask for a neighbour of tipId_. Each tip displayed goes through showTipRow,
 * which marks it as shown, saves the check box and fits the window's height to the text.
 */
#include "shell/TipOfTheDayWindow.h"

#include "engine/admin/TipOfTheDay.h"
#include "shell/ShellArt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TipOfTheDayWindow::TipOfTheDayWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("每日一贴"));
    // 442 x 158 unless a long tip needs more lines: the window grows downwards to fit it.
    setFixedWidth(442);
    // A minimum and not a fixed height, so that fitText can make the window taller.
    setMinimumHeight(158);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    Image1 = new QLabel(this);
    Image1->setFixedSize(96, 138);
    Image1->setPixmap(art::tipPicture(QSize(96, 138)));
    root->addWidget(Image1);

    auto* right = new QVBoxLayout();
    auto* group = new QGroupBox(QStringLiteral("操作提示"), this);
    auto* gl = new QVBoxLayout(group);
    lMsg = new QLabel(group);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setWordWrap(true);
    lMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lMsg->setMinimumWidth(290);
    gl->addWidget(lMsg, 1);
    right->addWidget(group, 1);

    auto* buttons = new QHBoxLayout();
    chkDisp = new QCheckBox(QStringLiteral("启动时显示"), this);
    buttons->addWidget(chkDisp);
    buttons->addStretch(1);
    btnPrev = new QPushButton(QStringLiteral("上一贴"), this);
    btnNext = new QPushButton(QStringLiteral("下一贴"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnPrev, btnNext, btnExit}) {
        // Keeps Enter from pressing one of these buttons as the dialog's automatic default.
        b->setAutoDefault(false);
        b->setMinimumWidth(64);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    root->addLayout(right, 1);

    connect(btnPrev, &QPushButton::clicked, this, &TipOfTheDayWindow::btnPrevClick);
    connect(btnNext, &QPushButton::clicked, this, &TipOfTheDayWindow::btnNextClick);
    connect(btnExit, &QPushButton::clicked, this, &TipOfTheDayWindow::btnExitClick);
}

void TipOfTheDayWindow::FormActivate() {
    tipId_ = QStringLiteral("0");
    // Must come before a tip is shown: showTipRow writes the box back to the settings, so a box
    // not yet loaded would overwrite the stored choice.
    chkDisp->setChecked(tips::shownAtStart());
    const tips::Tip tip = tips::openingTip();
    if (tip.id.isEmpty()) {
        // No tip at all: nothing to mark.
        lMsg->clear();
        storeCheckBox();
        return;
    }
    showTipRow(tip.id, tip.text);
}

void TipOfTheDayWindow::showTipRow(const QString& id, const QString& text) {
    tipId_ = id;
    tips::markShown(id);
    storeCheckBox();
    lMsg->setText(text);
    fitText();
}

// Resizes by the difference between the label's present height and the height its wrapped text
// needs. With a window of 158 and a label of 80, a text needing 120 gives spare = -40 and a height
// of 158 + 40 + 4 = 202; one needing 20 gives 102, raised to 158. The window therefore shrinks
// again after a long tip.
void TipOfTheDayWindow::fitText() {
    const int spare = lMsg->height() - lMsg->heightForWidth(lMsg->width());
    // Before the window is visible the label has no final size to measure; showEvent calls this
    // again for a tip set earlier.
    if (!isVisible() || lMsg->width() <= 0) return;
    resize(width(), qMax(158, height() - spare + 4));
}

void TipOfTheDayWindow::showEvent(QShowEvent* event) {
    JxcDialog::showEvent(event);
    fitText();
}

void TipOfTheDayWindow::storeCheckBox() { tips::setShownAtStart(chkDisp->isChecked()); }

void TipOfTheDayWindow::btnNextClick() {
    const tips::Tip tip = tips::nextTip(tipId_);
    // With no further tip the present one stays, and tipId_ with it.
    if (!tip.id.isEmpty()) showTipRow(tip.id, tip.text);
}

void TipOfTheDayWindow::btnPrevClick() {
    const tips::Tip tip = tips::previousTip(tipId_);
    if (!tip.id.isEmpty()) showTipRow(tip.id, tip.text);
}

void TipOfTheDayWindow::btnExitClick() {
    storeCheckBox();
    close();
}

// Escape takes the same way out as the exit button, so the check box is saved too.
bool TipOfTheDayWindow::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        btnExitClick();
        return true;
    }
    return false;
}

}  // namespace jxc
