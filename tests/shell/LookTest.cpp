// The look of every window: Chinese standard texts, no clipped text, pictures of every window in
// three skins (written to build/look/<skin>/ for a person to look at).
#include "shell/ShellTestSupport.h"

#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "datalayer/LoginState.h"
#include "shell/MainWindow.h"
#include "shell/Skin.h"
#include "shell/admin/AdminWindows.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/DocumentForm.h"
#include "ui/FileDialogs.h"
#include "ui/JxcDialog.h"
#include "ui/Look.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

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

// The skins in three cases that run side by side, every third from the case's own on.
class FocusInSkins : public LookTest, public ::testing::WithParamInterface<int> {};

TEST_P(FocusInSkins, TheMainWindowShowsWhichButtonHasTheFocus) {
    MainWindow form;
    form.resize(1366, 768);
    form.show();
    QCoreApplication::processEvents();  // the first show opens the login: put it away
    if (QDialog* loginWindow = WindowRegistry::window(QStringLiteral("TF_Login"))) loginWindow->hide();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(form.isActiveWindow());
    const QList<QToolButton*> buttons = form.findChildren<QToolButton*>();
    QStringList roles;
    for (QToolButton* b : buttons) roles << (b->isVisibleTo(&form) ? b->property("role").toString() : QString());
    const QStringList skins = skinNames();
    for (qsizetype i = GetParam(); i < skins.size(); i += 3) {
        const QString& skin = skins[i];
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

INSTANTIATE_TEST_SUITE_P(EverySkin, FocusInSkins, ::testing::Range(0, 3),
                         [](const auto& info) { return std::to_string(info.param + 1) + "of3"; });

// The contrast of two colours as the accessibility guidelines count it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text colour of every skin against each background the windows draw it on: 4.5:1 for
// ordinary text (3:1 would do for large text, which these roles all meet at 4.5 anyway).
TEST_F(LookTest, EveryPaletteReadsInEveryRoleTheWindowsUse) {
    struct Role {
        const char* text;
        std::vector<const char*> backgrounds;
        const char* where;
    };
    const std::vector<Role> roles = {
        {"text",
         {"window", "surface", "base", "alt", "hover", "pressed", "buttonTop", "buttonBottom", "readOnlyBg", "focusBg"},
         "labels, boxes, grid rows, buttons, headers, read-only boxes"},
        {"muted", {"window", "surface", "base"}, "hints and the other tabs"},
        {"title", {"window", "surface", "base"}, "headings, group titles, pointed-out names"},
        {"amount",
         {"window", "surface", "base", "alt", "foot", "readOnlyBg"},
         "emphasised figures, marked cells, grid footers"},
        {"good", {"window", "surface", "base", "alt"}, "goods that have business"},
        {"link", {"window", "surface", "base"}, "link buttons"},
        {"accentText", {"selection"}, "selected rows, menu items, the chosen page, the calendar's month"},
        {"navText", {"nav", "navHover"}, "the page tabs"},
        {"navMuted", {"nav"}, "the navigation's heading and keys"},
        {"topText", {"topStart", "topEnd"}, "the top bar's title and buttons, over its whole gradient"},
        {"topSub", {"topStart", "topEnd"}, "the top bar's subtitle"},
        {"footText", {"foot"}, "the status bar"},
    };
    QStringList skins = skinNames();
    skins.prepend(kDefaultSkin);
    ASSERT_EQ(skins.size(), 30);
    QStringList weak;
    for (const QString& skin : skins) {
        const QHash<QString, QColor> c = skinColours(skin);
        for (const Role& r : roles) {
            for (const char* bg : r.backgrounds) {
                const QColor fg = c.value(QLatin1String(r.text)), back = c.value(QLatin1String(bg));
                ASSERT_TRUE(fg.isValid() && back.isValid()) << r.text << " on " << bg;
                const double ratio = contrast(fg, back);
                if (ratio < 4.5)
                    weak << QStringLiteral("%1: %2 %3 on %4 %5 = %6:1 (%7)")
                                .arg(skin, QLatin1String(r.text), fg.name(), QLatin1String(bg), back.name())
                                .arg(ratio, 0, 'f', 2)
                                .arg(QLatin1String(r.where));
            }
        }
        // A read-only box is plainly not an editable one.
        EXPECT_GE(contrast(c.value("readOnlyBg"), c.value("base")), 1.1) << skin.toStdString();
        // The colours the windows draw with themselves come from the skin in use.
        ChangeSkin(skin);
        EXPECT_EQ(look::emphasisColour(), c.value("amount")) << skin.toStdString();
        EXPECT_EQ(look::goodColour(), c.value("good")) << skin.toStdString();
    }
    EXPECT_TRUE(weak.isEmpty()) << weak.join(QLatin1Char('\n')).toStdString();
}

// The "..." buttons show their text whole and the menu-only buttons their arrow, in every skin;
// check boxes and radio buttons show a mark around them with the focus.
TEST_F(LookTest, ChooserButtonsShowTheirTextAndFocusIsMarked) {
    QDialog host;
    auto* row = new QHBoxLayout(&host);
    auto* edit = new QLineEdit(&host);
    QPushButton* chooser = look::chooserButton(&host);
    auto* check = new QCheckBox(QStringLiteral("自动备份"), &host);
    auto* radio = new QRadioButton(QStringLiteral("按商品"), &host);
    QMenu menu;
    menu.addAction(QStringLiteral("今天"));
    QPushButton* menuOnly = look::menuButton(&host, &menu);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, chooser, menuOnly, check, radio}) row->addWidget(w);
    host.show();
    QApplication::setActiveWindow(&host);
    for (const QString& skin :
         {kDefaultSkin, QStringLiteral("Black"), QStringLiteral("DarkRoom"), QStringLiteral("Summer2008")}) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        QCoreApplication::processEvents();
        saveScreenshot(&host, QStringLiteral("controls_") + skin);
        QStyleOptionButton opt;
        opt.initFrom(chooser);
        opt.text = chooser->text();
        const QRect room = chooser->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, chooser);
        EXPECT_GE(room.width(), chooser->fontMetrics().horizontalAdvance(chooser->text()));
        EXPECT_GE(chooser->height(), edit->height() - 2) << "as tall as the box beside it";
        // The text is drawn: inside the border, pixels of the skin's text colour.
        const QImage face = chooser->grab().toImage();
        const QColor text = skinColours(skin).value("text");
        int textPixels = 0;
        for (int y = 3; y < face.height() - 3; ++y)
            for (int x = 3; x < face.width() - 3; ++x) textPixels += contrast(face.pixelColor(x, y), text) < 1.6;
        EXPECT_GT(textPixels, 4);
        // The arrow of a menu-only button sits in its middle, not in a corner.
        const QImage arrow = menuOnly->grab().toImage();
        const QColor plain = arrow.pixelColor(arrow.width() / 2, 4);
        auto arrowPixels = [&](const QRect& r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) n += contrast(arrow.pixelColor(x, y), plain) > 1.8;
            return n;
        };
        const QPoint c = arrow.rect().center();
        EXPECT_GT(arrowPixels(QRect(c.x() - 6, c.y() - 6, 13, 13)), 8) << "an arrow in the middle";
        EXPECT_EQ(arrowPixels(QRect(arrow.width() - 8, arrow.height() - 8, 5, 5)), 0) << "nothing in the corner";

        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{check, radio}) {
            edit->setFocus();
            QCoreApplication::processEvents();
            const QImage plain = b->grab().toImage();
            b->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(b->hasFocus());
            const QImage focused = b->grab().toImage();
            int edge = 0;
            for (int y = 0; y < plain.height(); ++y) edge += plain.pixel(0, y) != focused.pixel(0, y);
            EXPECT_GT(edge, 2) << b->metaObject()->className() << ": a mark on its edge, not only another text colour";
        }
    }
}

// 1366 x 768 at 150 %: the main window keeps its top bar whole (退出系统 included) and its status
// bar, and scrolls its menu page instead of running off the screen.
TEST_F(LookTest, TheMainWindowFitsALaptopScreenAtOneHundredFiftyPercent) {
    ChangeSkin(kDefaultSkin);
    MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    if (QDialog* loginWindow = WindowRegistry::window(QStringLiteral("TF_Login"))) loginWindow->hide();
    // The test screen is smaller still (800 x 600): the laptop's room is what it leaves of both.
    const QSize room = QSize(895, 445).boundedTo(JxcDialog::screenRoom(&form));
    JxcDialog::fitInto(&form, room);
    form.resize(room);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.findChild<QScrollArea*>(QStringLiteral("screenFit")), nullptr) << "the bars stay, the page scrolls";

    EXPECT_LE(form.width(), room.width());
    EXPECT_LE(form.height(), room.height());
    QAbstractButton* exit = form.entryButton(QStringLiteral("btn_Tcxt"));
    ASSERT_NE(exit, nullptr);
    EXPECT_LE(exit->mapTo(&form, QPoint(exit->width(), exit->height())).x(), form.width()) << "退出系统 whole";
    EXPECT_GE(exit->width(), exit->fontMetrics().horizontalAdvance(exit->text()));
    EXPECT_LE(form.RzPanel_Foot->mapTo(&form, QPoint(0, form.RzPanel_Foot->height())).y(), form.height());
    for (int page = 1; page <= 6; ++page) EXPECT_GE(form.img_Menu_Up[page]->height(), 40) << "page tab " << page;
    saveScreenshot(&form, QStringLiteral("mainform_150"));
}

// Qt's own dialogs take the project's pictures: message boxes, the file dialog and print preview.
TEST_F(LookTest, QtsDialogsShowTheProjectsPictures) {
    ChangeSkin(kDefaultSkin);
    for (const char* name : {"dialog-information",
                             "dialog-warning",
                             "dialog-error",
                             "dialog-question",
                             "folder",
                             "text-x-generic",
                             "go-previous",
                             "go-next",
                             "go-up",
                             "folder-new",
                             "view-list-details",
                             "view-list-icons",
                             "go-first",
                             "go-last",
                             "zoom-in",
                             "zoom-out",
                             "zoom-fit-width",
                             "zoom-fit-page",
                             "layout-portrait",
                             "layout-landscape",
                             "view-pages-single",
                             "view-pages-facing",
                             "view-pages-overview",
                             "print",
                             "page-setup"}) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/shell/art/theme/jxc/scalable/%1.svg").arg(QLatin1String(name))))
            << name;
        const QIcon icon = QIcon::fromTheme(QLatin1String(name));
        EXPECT_FALSE(icon.pixmap(48, 48).isNull()) << name;
    }
    const QImage ours = QIcon::fromTheme(QStringLiteral("dialog-warning")).pixmap(32, 32).toImage();
    EXPECT_EQ(qApp->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32).toImage(), ours);
    QFileDialog dialog(nullptr, QStringLiteral("保存"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    files::giveRoom(&dialog);
    EXPECT_EQ(dialog.size(), QSize(880, 560).boundedTo(JxcDialog::screenRoom(&dialog))) << "not Qt's 603 x 429";
    // Pictures of them to look at (JXC_SCREENSHOT_DIR).
    dialog.show();
    saveScreenshotsLightAndDark(&dialog, QStringLiteral("filedialog"));
    dialog.hide();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("系统提示"), QStringLiteral("库存不足，是否继续？"),
                    QMessageBox::Yes | QMessageBox::No);
    box.show();
    saveScreenshotsLightAndDark(&box, QStringLiteral("messagebox"));
    box.hide();
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer);
    preview.resize(900, 560);
    preview.show();
    saveScreenshotsLightAndDark(&preview, QStringLiteral("printpreview"));
    preview.hide();
}

// Printed text where the page names no face is in the face the windows' text is in (the skin's
// first family), not the application's Latin default.
TEST_F(LookTest, PrintsSetTheirTextInTheWindowsFace) {
    const QRegularExpression family(QStringLiteral("QWidget \\{ font-family: \"([^\"]+)\""));
    const QRegularExpressionMatch m = family.match(skinSheet(kDefaultSkin));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(report::printFont().families().value(0), m.captured(1));
    EXPECT_EQ(QFontInfo(report::printFont()).family(), m.captured(1)) << "the face is installed";
}

// A receipt's or hand-over slip's preview shows 打印 and 退出 whole in its tool bar, never behind the
// overflow arrow, in the default and a dark skin, on the till's 58 mm roll and on wider ones; 退出
// closes it.
TEST_F(LookTest, ARollsPreviewShowsPrintAndExitInItsToolBar) {
    WindowRegistry::setTestMode(false);  // the real preview
    const auto testModeAgain = qScopeGuard([] { WindowRegistry::setTestMode(true); });
    // Whatever goes wrong, no preview is left waiting.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
    });
    watchdog.start(20000);
    for (const QString& skin : {kDefaultSkin, QStringLiteral("Black")}) {
        ChangeSkin(skin);
        for (const double widthMm : {58.0, 80.0, 112.0}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 mm").arg(skin).arg(widthMm).toStdString());
            Report slip;
            slip.setTemplateHtml(QStringLiteral("<p align=\"center\">交班小票</p><p>收银员：admin</p>"
                                                "<p>销售金额：2,737,136.78</p><p>应交金额：2,737,136.78</p>"),
                                 QStringLiteral("posjbxp"));
            slip.setRoll(widthMm);
            bool looked = false;
            QTimer::singleShot(0, [&] {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
                auto* bar = preview ? preview->findChild<QToolBar*>() : nullptr;
                if (!bar) return;
                QCoreApplication::processEvents();
                QAction* print = nullptr;
                QAction* exit = nullptr;
                for (QAction* a : bar->actions()) {
                    if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) print = a;
                    if (a->text() == QStringLiteral("退出")) exit = a;
                }
                ASSERT_TRUE(print && exit);
                for (QAction* a : {print, exit}) {
                    const QWidget* button = bar->widgetForAction(a);
                    ASSERT_NE(button, nullptr) << a->text().toStdString();
                    EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
                    EXPECT_TRUE(bar->rect().contains(QRect(button->mapTo(bar, QPoint(0, 0)), button->size())))
                        << a->text().toStdString() << " lies outside the tool bar";
                }
                const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
                EXPECT_FALSE(more && more->isVisible()) << "the overflow arrow";
                const auto* printButton = qobject_cast<const QToolButton*>(bar->widgetForAction(print));
                ASSERT_NE(printButton, nullptr);
                EXPECT_EQ(printButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << "打印 with its caption";
                if (widthMm == 58.0)
                    saveScreenshot(preview, skin == kDefaultSkin ? QStringLiteral("rollpreview")
                                                                 : QStringLiteral("rollpreview_dark"));
                looked = true;
                exit->trigger();
            });
            EXPECT_TRUE(slip.preview());
            EXPECT_TRUE(looked);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "退出 closed the preview";
        }
    }
}

// Every registered window and the main window, in the default look, a dark and a light skin (a case
// each), at 1366 x 768; the pictures go to build/look/<skin>/ and every clipped text is reported.
class LookInSkin : public LookTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LookInSkin, EveryWindowWithNoClippedText) {
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/../look");
    QStringList clipped;
    {
        const QString skin = QString::fromLatin1(GetParam());
        ChangeSkin(skin);
        const QString dir = out + QLatin1Char('/') + skin;
        QDir().mkpath(dir);
        {
            MainWindow form;
            form.resize(1366, 768);
            form.show();
            QCoreApplication::processEvents();
            form.grab().save(dir + QStringLiteral("/MainWindow.png"));
            if (skin == QLatin1String("Default"))
                for (const QString& c : clippedTexts(&form)) clipped << QStringLiteral("TF_MainForm ") + c;
            form.hide();
        }
        for (const QString& name : WindowRegistry::registeredClasses()) {
            if (name == QLatin1String("TF_MainForm")) continue;
            WindowRegistry::showOpened(name);  // also those that open only through their opener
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

INSTANTIATE_TEST_SUITE_P(ThreeSkins, LookInSkin, ::testing::Values("Default", "Black", "Office2010Silver"));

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
            // Looked for until the box is up: after a long run of tests, other events may come first.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    poll.stop();
                    shown = inspectAndClose(picture);
                }
            });
            poll.start(1);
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

// The calendar under a date box shows the day names and every week row whole, in every skin and at 100,
// 125 and 150 % (QT_SCALE_FACTOR is read as a program starts: one child program per scale runs the hidden
// case below). August 2026 starts on a Saturday and needs six week rows; the box shows the 15th, then the
// 31st, which is in the last row. The calendar has an edge of its own, so that it stands out on a window of
// its colour.
TEST_F(LookTest, TheDatePopupShowsTheWholeMonthInEverySkinAndScale) {
    QList<QList<QPair<QString, QString>>> scales;
    for (const char* factor : {"1", "1.25", "1.5"})
        scales.append({{QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(factor)}});
    ASSERT_NO_FATAL_FAILURE(runChildPrograms(home(), "LookTest.DISABLED_DatePopupAtThisScale", scales));
}

TEST_F(LookTest, DISABLED_DatePopupAtThisScale) {
    if (qEnvironmentVariableIsEmpty("JXC_CHILD_HOME"))
        GTEST_SKIP() << "run by TheDatePopupShowsTheWholeMonthInEverySkinAndScale";
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QStringList skins = skinNames();
    skins.prepend(kDefaultSkin);
    for (const QString& skin : skins) {
        ChangeSkin(skin);
        for (const int day : {15, 31}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2, the %3th").arg(skin, scale).arg(day).toStdString());
            QDialog window;
            auto* layout = new QVBoxLayout(&window);
            QDateEdit* box = documentDateEdit(&window);
            box->setDate(QDate(2026, 8, day));
            layout->addWidget(box);
            window.show();
            QTest::qWait(20);
            // A click on the box's arrow drops the calendar down.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
            QCalendarWidget* calendar = box->calendarWidget();
            QWidget* popup = calendar->window();
            ASSERT_TRUE(popup->isVisible());
            QTest::qWait(20);
            auto* days = calendar->findChild<QTableView*>();
            ASSERT_TRUE(days);
            ASSERT_EQ(days->model()->rowCount(), 7) << "the day names and six weeks";
            for (int row = 0; row < days->model()->rowCount(); ++row) {
                EXPECT_GE(days->rowViewportPosition(row), 0) << "row " << row;
                EXPECT_LE(days->rowViewportPosition(row) + days->rowHeight(row), days->viewport()->height())
                    << "row " << row;
            }
            QModelIndex lastDay;
            for (int column = 0; column < days->model()->columnCount(); ++column)
                if (!days->isColumnHidden(column) && days->model()->index(6, column).data().toInt() == 31)
                    lastDay = days->model()->index(6, column);
            ASSERT_TRUE(lastDay.isValid()) << "the 31st in the last row";
            EXPECT_TRUE(days->viewport()->rect().contains(days->visualRect(lastDay))) << "the 31st whole";
            EXPECT_TRUE(popup->screen()->availableGeometry().contains(popup->geometry()));
            // Its edge, in the skin's border colour, is a margin its size counts.
            EXPECT_EQ(calendar->contentsMargins(), QMargins(1, 1, 1, 1));
            EXPECT_EQ(calendar->size(), popup->size());
            if (skin == kDefaultSkin || skin == QStringLiteral("Black"))
                saveScreenshot(popup, QStringLiteral("date_popup_%1_%2_%3").arg(skin, scale).arg(day));
            popup->hide();
        }
    }
}

}  // namespace
}  // namespace jxc::test
