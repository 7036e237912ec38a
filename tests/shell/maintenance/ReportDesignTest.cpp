// Report designer: each button's template, the shared loss/overflow file, saving.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "shell/maintenance/ReportDesign.h"
#include "ui/Report.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

namespace jxc::test {
namespace {

// Opens the designer window on a private set of templates. They are copied before the window
// opens, so the files are in place when a button is clicked.
class ReportDesignTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        installTemplates(home());
        w = openWindow<ReportDesignWindow>("TF_Bbsj");
    }
    ReportDesignWindow* w = nullptr;
};

TEST_F(ReportDesignTest, EveryButtonOpensAShippedTemplate) {
    const QStringList buttons{"btnCgjh", "btnCgth", "btnGhsfk", "btnSpxs", "btnXsth", "btnKhfk",
                              "btnKcdb", "btnKhjh", "btnCfd",   "btnKbd",  "btnBsd",  "btnByd"};
    // The window is reused for all twelve buttons. Closing the designer at the end of each round
    // makes the visibility check of the next round depend on its own click.
    for (const QString& b : buttons) {
        SCOPED_TRACE(b.toStdString());
        auto* button = w->findChild<QPushButton*>(b);
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_NE(w->designer, nullptr);
        EXPECT_EQ(w->designer->templatePath(), homePath(ReportDesignWindow::templateOf(b)));
        EXPECT_TRUE(w->designer->isVisible());
        EXPECT_FALSE(w->designer->editor->toPlainText().isEmpty());
        EXPECT_FALSE(w->designer->preview->toPlainText().isEmpty());
        w->designer->close();
    }
    // No message may have appeared, so a template that was reported as unreadable fails here.
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Edits through one button and reads through the other, then prints through Report, which proves
// that the three share one stored file rather than text kept in the editor.
TEST_F(ReportDesignTest, LossAndOverflowEditOneFileThatLaterPrintsUse) {
    EXPECT_EQ(ReportDesignWindow::templateOf("btnBsd"), ReportDesignWindow::templateOf("btnByd"));
    w->btnByd->click();
    QString html = w->designer->editor->toPlainText();
    html.replace("仓库主管：", "仓库主管签字：");
    w->designer->editor->setPlainText(html);
    EXPECT_TRUE(w->designer->preview->toPlainText().contains("仓库主管签字："));
    ASSERT_TRUE(w->designer->saveTemplate());
    EXPECT_EQ(messages->lastText(), "保存成功！");

    w->btnBsd->click();
    EXPECT_TRUE(w->designer->editor->toPlainText().contains("仓库主管签字："));
    Report r;
    ASSERT_TRUE(r.load("bsby"));
    for (const char* v : {"jhDate", "aName", "ckName", "uName", "dNote"}) r.setVariable(v, "x");
    // The aliases give the loss lines the neutral column names of the shared template, and the
    // empty constants stand for goods columns that jxc_bssp is not asked for.
    r.setLines(openSelect("select bs_sl as sl,bs_dj as dj,bs_zje as zje,bs_note as dnote,gl_djh,g_sn,'' as g_name,"
                          "'' as dw_name,'' as gg_name,'' as color_name from jxc_bssp"));
    EXPECT_TRUE(r.renderedText().contains("仓库主管签字："));
}

TEST_F(ReportDesignTest, AMissingTemplateIsReported) {
    // Removes the copy in the test's home folder, so the shipped template stays available to other
    // tests.
    QFile::remove(home() + "/report/kbd.html");
    EXPECT_FALSE(w->openDesigner("report/kbd.html"));
    // Compares just the start of the message, leaving what follows the colon open.
    EXPECT_TRUE(messages->lastText().startsWith("报表模板文件不存在或无法读取："));
}

}  // namespace
}  // namespace jxc::test
