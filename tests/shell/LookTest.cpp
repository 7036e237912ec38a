// The look of every window: Chinese standard texts, no clipped text, pictures of every window in
// three skins (written to build/look/<skin>/ for a person to look at).
#include "shell/ShellTestSupport.h"

#include "datalayer/LoginState.h"
#include "shell/admin/AdminWindows.h"
#include "shell/MainForm.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "shell/Skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace jxc::test {
namespace {

class LookTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        registerAdminWindows();
        registerMaintenanceWindows();
        loginAsAdmin();
    }
    void TearDown() override {
        ChangeSkin(QString());
        ShellTest::TearDown();
    }
};

QStringList widgetTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* l : root->findChildren<QLabel*>()) texts << l->text();
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) texts << b->text();
    return texts;
}

// Labels and buttons whose text is wider than the room they have on screen.
QStringList clippedTexts(const QWidget* root) {
    QStringList out;
    for (const QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(root) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(l->text()))
            continue;
        int need = 0;
        for (const QString& line : l->text().split(QLatin1Char('\n'))) need = qMax(need, l->fontMetrics().horizontalAdvance(line));
        if (need > l->contentsRect().width() + 1)
            out << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(l->objectName(), l->text()).arg(need).arg(l->contentsRect().width());
    }
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(root) || b->text().isEmpty() || b->inherits("QToolButton")) continue;
        int need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) need += 20;
        if (need > b->width())
            out << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(b->objectName(), b->text()).arg(need).arg(b->width());
    }
    return out;
}

TEST_F(LookTest, QtsOwnDialogsAndMenusSpeakChinese) {
    const QStringList english = {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:"),
                                 QStringLiteral("&Open"),    QStringLiteral("&Save"),      QStringLiteral("Cancel"),
                                 QStringLiteral("&Undo"),    QStringLiteral("&Copy"),      QStringLiteral("&Paste"),
                                 QStringLiteral("Select All"), QStringLiteral("Delete")};
    QFileDialog dialog(nullptr, QStringLiteral("选择导出路径"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QStringList shown = widgetTexts(&dialog);
    dialog.hide();

    QLineEdit edit(QStringLiteral("123"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) shown << a->text().section(QLatin1Char('\t'), 0, 0);
    for (const QString& text : shown) EXPECT_FALSE(english.contains(text)) << text.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("复制(&C)"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QLocale().monthName(1), QStringLiteral("一月")) << "the calendars are Chinese whatever the machine's locale";
}

TEST_F(LookTest, TheMainWindowShowsWhichButtonHasTheFocusInEverySkin) {
    TF_MainForm form;
    form.resize(1366, 768);
    form.show();
    QCoreApplication::processEvents();  // the first show opens the login: put it away
    if (QDialog* loginWindow = WindowRegistry::window(QStringLiteral("TF_Login"))) loginWindow->hide();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(form.isActiveWindow());
    const QList<QToolButton*> buttons = form.findChildren<QToolButton*>();
    QStringList roles;
    for (QToolButton* b : buttons) roles << (b->isVisibleTo(&form) ? b->property("role").toString() : QString());
    for (const QString& skin : skinNames()) {
        ChangeSkin(skin);
        for (const char* role : {"top", "tab", "tile", "link"}) {
            const qsizetype at = roles.indexOf(QLatin1String(role));
            ASSERT_GE(at, 0) << role;
            QToolButton* b = buttons[at];
            form.setFocus();
            QCoreApplication::processEvents();
            const QImage plain = b->grab().toImage();
            b->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(b->hasFocus()) << role;
            EXPECT_NE(b->grab().toImage(), plain) << skin.toStdString() << " " << role;
        }
    }
}

// Every registered window and the main window, in the default look, a dark and a light skin, at
// 1366 x 768; the pictures go to build/look/<skin>/ and every clipped text is reported.
TEST_F(LookTest, EveryWindowInThreeSkinsWithNoClippedText) {
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/../look");
    QStringList clipped;
    for (const QString& skin : {QStringLiteral("Default"), QStringLiteral("Black"), QStringLiteral("Office2010Silver")}) {
        ChangeSkin(skin);
        const QString dir = out + QLatin1Char('/') + skin;
        QDir().mkpath(dir);
        {
            TF_MainForm form;
            form.resize(1366, 768);
            form.show();
            QCoreApplication::processEvents();
            form.grab().save(dir + QStringLiteral("/TF_MainForm.png"));
            if (skin == QLatin1String("Default"))
                for (const QString& c : clippedTexts(&form)) clipped << QStringLiteral("TF_MainForm ") + c;
            form.hide();
        }
        for (const QString& name : WindowRegistry::registeredClasses()) {
            if (name == QLatin1String("TF_MainForm")) continue;
            WindowRegistry::showModal(name);
            QDialog* w = WindowRegistry::window(name);
            if (!w) continue;
            QCoreApplication::processEvents();
            w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
            if (skin == QLatin1String("Default"))
                for (const QString& c : clippedTexts(w)) clipped << name + QLatin1Char(' ') + c;
            // The other pages of tabbed windows too.
            int page = 0;
            for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
                if (!tabs->isVisible()) continue;
                const int current = tabs->currentIndex();
                for (int i = 0; i < tabs->count(); ++i) {
                    if (i == current || !tabs->isTabEnabled(i)) continue;
                    tabs->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral("_%1.png").arg(++page));
                    if (skin == QLatin1String("Default"))
                        for (const QString& c : clippedTexts(w)) clipped << name + QLatin1Char(' ') + c;
                }
                tabs->setCurrentIndex(current);
            }
            w->hide();
        }
        messages->clear();
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace jxc::test
