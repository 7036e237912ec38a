#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "ui/Grid.h"
#include "ui/PartnerPanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace jxc;

namespace {

class PartnerPanelTest : public test::WindowTest {};

// Typing in the panel's search box only filters the partners it has read, matching what is left
// of the text as typed: the back office's panels drop ! " # $ % & ' ( ) * + , - . / ? @ as they are
// typed, the desk's keeps them (keepEveryCharacter), so ' and % are searched for and _ and \ are
// never wildcards.
TEST_F(PartnerPanelTest, TypingFiltersByWhatIsTyped) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_lwje,kh_default,kh_pl,kh_forbid) "
        "values ('200001','O''Brien电脑','','','','',0,0,0,0),('200002','100%兼容机房','','','','',0,0,0,0),"
        "('200003','1000号网吧','','','','',0,0,0,0),('200004','A_B装机','','','','',0,0,0,0),"
        "('200005','AXB装机','','','','',0,0,0,0),('200006','C\\D电脑','','','','',0,0,0,0),"
        "('200007','CXD电脑','','','','',0,0,0,0),('200008','O''Brien旧店','','','','',0,0,0,1)");
    struct Case {
        bool keepsEveryCharacter;
        const char* typed;
        const char* shown;  // what the box holds
        QStringList found;
    };
    const Case cases[] = {
        {true, "O'B", "O'B", {"O'Brien电脑"}},  // a disabled customer is never listed
        {true, "100%", "100%", {"100%兼容机房"}},
        {true, "a_b", "a_b", {"A_B装机"}},
        {true, "C\\D", "C\\D", {"C\\D电脑"}},
        {false, "O'B", "OB", {}},
        {false, "brien", "brien", {"O'Brien电脑"}},
        {false, "A_B", "A_B", {"A_B装机"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.keepsEveryCharacter ? " (desk)" : ""));
        PartnerPanel panel(PartnerKind::Customer, {});
        if (c.keepsEveryCharacter) panel.keepEveryCharacter();
        panel.open();
        QTest::keyClicks(panel.tkey, QString::fromUtf8(c.typed));
        EXPECT_EQ(panel.tkey->text(), QString::fromUtf8(c.shown));
        QStringList names;
        for (int r = 0; r < panel.grid->rowCount(); ++r) names << panel.grid->text(r, "kh_name");
        EXPECT_EQ(names, c.found);
        EXPECT_TRUE(panel.isVisible());  // nothing taken
    }
}

// The desk's panel has 查询 beside its search box: it filters by the box's text as typing does; the
// other panels have none.
TEST_F(PartnerPanelTest, SearchFiltersAsTypingDoes) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_lwje,kh_default,kh_pl,kh_forbid) "
        "values ('200001','远航网吧','','','','',0,0,0,0),('200002','星光电脑','','','','',0,0,0,0)");
    EXPECT_EQ(PartnerPanel(PartnerKind::Customer, {}).btnCx, nullptr);
    PartnerPanel panel(PartnerKind::Customer, {}, nullptr,
                       PartnerPanel::Modify | PartnerPanel::Add | PartnerPanel::Search);
    ASSERT_NE(panel.btnCx, nullptr);
    EXPECT_EQ(panel.btnCx->text(), "查询");
    panel.open();
    const int all = panel.grid->rowCount();
    panel.tkey->setText("星光");
    panel.filter(QString());
    EXPECT_EQ(panel.grid->rowCount(), all);
    QTest::mouseClick(panel.btnCx, Qt::LeftButton);
    ASSERT_EQ(panel.grid->rowCount(), 1);
    EXPECT_EQ(panel.grid->text(0, "kh_name"), "星光电脑");
}

}  // namespace
