#include "ui/PickPanel.h"

#include "datalayer/Db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace jxc;

namespace {

Rows partners() {
    return Rows::fromValues({"ghs_sn", "ghs_name", "ghs_lxr", "ghs_tele", "ghs_address", "ghs_jm"},
                            {{"100001", "华强电子", "", "", "", "hqdz"},
                             {"100002", "华南电子", "", "", "", "hndz"},
                             {"100003", "远航网吧", "", "", "", "yhwb"}});
}

// Types the text as key presses carrying it (QTest's own key clicks know only Latin keys).
void type(QLineEdit* box, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
}

struct Window {
    QDialog dialog;
    QLineEdit* box = new QLineEdit(&dialog);
    QLineEdit* other = new QLineEdit(&dialog);
    QPushButton* button = new QPushButton(QStringLiteral("..."), &dialog);
    PickPanel* panel = nullptr;
    QStringList searched;  // what Enter searched for when the box kept it
    Window() {
        auto* l = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{box, button, other}) l->addWidget(w);
        l->addStretch();
        dialog.resize(700, 500);
        panel = new PickPanel(&dialog, PickPanel::partnerColumns(true), {"ghs_name", "ghs_jm"},
                              QStringLiteral("查询全部供货商"));
        panel->setRows(partners());
        panel->attach(box, button);
        QObject::connect(box, &QLineEdit::returnPressed, [this] { searched << box->text(); });
        dialog.show();
    }
};

TEST(PickPanel, EnterInTheBoxTakesTheHighlightedRowNotTheLastOnePicked) {
    Window w;
    QSignalSpy chosen(w.panel, &PickPanel::chosen);
    type(w.box, QStringLiteral("电子"));
    ASSERT_TRUE(w.panel->isVisible());
    EXPECT_EQ(w.panel->grid->rowCount(), 2);
    QTest::keyClick(w.box, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toInt(), 0);
    EXPECT_FALSE(w.panel->isVisible());

    // Typing again and moving the highlight down with the arrow: Enter takes that row.
    w.box->clear();
    type(w.box, QStringLiteral("电"));
    ASSERT_TRUE(w.panel->isVisible());
    QTest::keyClick(w.box, Qt::Key_Down);
    QTest::keyClick(w.box, Qt::Key_Enter);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(w.panel->grid->text(chosen.takeFirst().at(0).toInt(), "ghs_name"), "华南电子");
    EXPECT_TRUE(w.searched.isEmpty());  // the box's own Enter did not run as well

    // Nothing matches: Enter is the box's again.
    w.box->clear();
    type(w.box, QStringLiteral("无此"));
    QTest::keyClick(w.box, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(w.searched, QStringList{"无此"});
}

TEST(PickPanel, ServesSeveralBoxesAndAnswersTheWindowKeys) {
    Window w;
    w.panel->attach(w.other, nullptr);
    w.panel->addCurrentListBox(QStringLiteral("查询当前列表中的供货商"));
    w.panel->addModifyButton();
    QSignalSpy chosen(w.panel, &PickPanel::chosen);
    QSignalSpy modify(w.panel, &PickPanel::modifyRequested);
    QSignalSpy current(w.panel, &PickPanel::currentListChosen);
    // Hidden: the keys are the window's.
    EXPECT_FALSE(w.panel->handleKey(Qt::Key_Escape));
    type(w.other, QStringLiteral("远航"));
    ASSERT_TRUE(w.panel->isVisible());
    EXPECT_EQ(w.panel->grid->rowCount(), 1);  // narrowed by the box typed in, not the first box
    EXPECT_GT(w.panel->y(), w.other->y());    // dropped down under it
    EXPECT_TRUE(w.panel->handleKey(Qt::Key_F9));
    ASSERT_EQ(modify.count(), 1);
    EXPECT_EQ(w.panel->grid->text(modify.takeFirst().at(0).toInt(), "ghs_sn"), "100003");
    EXPECT_TRUE(w.panel->handleKey(Qt::Key_F5));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(w.panel->isVisible());
    // The button shows it without narrowing again; Esc hides it.
    w.button->click();
    EXPECT_TRUE(w.panel->isVisible());
    EXPECT_FALSE(w.panel->chkAll->isChecked());
    EXPECT_TRUE(w.panel->handleKey(Qt::Key_Escape));
    EXPECT_FALSE(w.panel->isVisible());
    w.button->click();
    w.panel->chkCurr->click();
    EXPECT_EQ(current.count(), 1);
    EXPECT_FALSE(w.panel->isVisible());
}

}  // namespace

// A counted partner list shows under 编号 how many partners the typed text leaves; an uncounted
// one has no footer to show.
TEST(PickPanel, ACountedPartnerListCountsTheRowsItShows) {
    Window w;
    EXPECT_TRUE(w.panel->grid->footerText("ghs_sn").isEmpty());

    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    auto* button = new QPushButton(QStringLiteral("..."), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(button);
    layout->addStretch();
    dialog.resize(700, 500);
    auto* customers = new PickPanel(&dialog, PickPanel::partnerColumns(false, true), {"kh_name", "kh_jm"});
    customers->setRows(Rows::fromValues({"kh_sn", "kh_name", "kh_lxr", "kh_tele", "kh_address", "kh_jm"},
                                        {{"000001", "远航网吧", "", "", "", "yhwb"},
                                         {"000002", "远方书店", "", "", "", "yfsd"},
                                         {"000003", "华强电子", "", "", "", "hqdz"}}));
    customers->attach(box, button);
    dialog.show();
    EXPECT_EQ(customers->grid->footerText("kh_sn"), QStringLiteral("记录数：3"));
    type(box, QStringLiteral("远"));
    ASSERT_TRUE(customers->isVisible());
    EXPECT_EQ(customers->grid->footerText("kh_sn"), QStringLiteral("记录数：2"));
    type(box, QStringLiteral("航"));
    EXPECT_EQ(customers->grid->footerText("kh_sn"), QStringLiteral("记录数：1"));
}
