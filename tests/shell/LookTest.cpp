// The look of every window: Chinese standard texts, no clipped text, pictures of every window in
// three skins (written to build/look/<skin>/ for a person to look at).
#include "shell/ShellTestSupport.h"

#include "common/Kit.h"
#include "datalayer/LoginState.h"
#include "shell/MainForm.h"
#include "shell/Skin.h"
#include "shell/admin/AdminWindows.h"
#include "shell/maintenance/MaintenanceWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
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

// What the real box shows, checked while it is open: its text nowhere cut.
struct ShownBox {
    bool found = false;
    QString text;        // the label's text, with the lines the box broke it into
    int widestLine = 0;  // in the label's own font
    int room = 0;        // the width the label's lines have
    bool heightFits = false;
    bool insideBox = false;
    bool fitsScreen = false;
};

ShownBox inspectAndClose(const QString& screenshot) {
    ShownBox shown;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
    if (!label) return shown;
    shown.found = true;
    shown.text = label->text();
    const QFontMetrics fm(label->font());
    for (const QString& line : shown.text.split(QLatin1Char('\n')))
        shown.widestLine = qMax(shown.widestLine, fm.horizontalAdvance(line));
    shown.room = label->contentsRect().width() - qMax(0, label->indent());
    shown.heightFits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                         : label->sizeHint().height() <= label->height();
    shown.insideBox = box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size()));
    shown.fitsScreen = box->width() <= box->screen()->availableGeometry().width();
    saveScreenshot(box, screenshot);
    QAbstractButton* close = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
    if (close) close->click();
    return shown;
}

QString withoutBreaks(QString text) {
    return text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(' '));
}

// The longest texts the windows show, in real boxes under the default skin and a dark one: the
// size comes from the font the style sheet gives the text, long lines are broken, nothing is cut.
TEST_F(LookTest, MessageBoxesShowTheirWholeTextInEverySkin) {
    messages.reset();  // real boxes, answered below as a user would
    const QString backup =
        QDir::toNativeSeparators(home() + QStringLiteral("/店铺备份/每日备份/系统数据库26_05_20_10_30_05.Dat"));
    struct Case {
        const char* name;
        QString text;
        bool question;
    };
    const Case cases[] = {
        {"restore", QStringLiteral("恢复将用所选文件覆盖当前数据库，当前数据将全部被替换，确认恢复吗？"), true},
        {"save_audited",
         QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！\n\n"
                        "或者在系统设置中启用单据审核功能！"),
         true},
        {"save_pending",
         QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\n\n处于“未审核”状态的采购单，可以在“待审核采\n\n"
                        "购单(订单)”面板中，进行修改及审核操作！"),
         true},
        {"backup_path", QStringLiteral("备份成功！备份文件保存在") + backup, false},
        {"bad_barcode", QStringLiteral("没有找到与该条码匹配的商品，请检查！"), false},
        {"negative_stock", QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), true},
        {"whole_return", QStringLiteral("该单据已经进行过整单退货，不能重复退货！"), false},
        {"opening_price",
         QStringLiteral("建立期初库存时，预设价格将作为商品成品价格。您确定是否继续保存？\r\n\r\n点击“是”保存数据，"
                        "点击“否”修改预设进价。"),
         true},
        {"transfer_delete",
         QStringLiteral("删除调货销售单时，与之相关的采购单也会自动删除掉。\n\n确定要删除该调货销售单吗？"), true},
    };
    for (const QString& skin : {QString(), QStringLiteral("DarkRoom")}) {
        ChangeSkin(skin);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + skin.toStdString());
            ShownBox shown;
            const QString picture = QStringLiteral("msgbox_%1_%2")
                                        .arg(QLatin1String(c.name), skin.isEmpty() ? QStringLiteral("default") : skin);
            QTimer::singleShot(0, [&] { shown = inspectAndClose(picture); });
            if (c.question)
                msg::ask(c.text, msg::Answer::No);
            else
                msg::info(c.text);
            ASSERT_TRUE(shown.found);
            EXPECT_EQ(withoutBreaks(shown.text), withoutBreaks(c.text)) << "every character is shown";
            EXPECT_LE(shown.widestLine, shown.room) << shown.text.toStdString();
            EXPECT_TRUE(shown.heightFits);
            EXPECT_TRUE(shown.insideBox);
            EXPECT_TRUE(shown.fitsScreen);
        }
    }
    messages = std::make_unique<msg::Script>();
}

}  // namespace
}  // namespace jxc::test
