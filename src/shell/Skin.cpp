/*
 * Expands a short row of palette colours per skin into the full set the style sheet uses, and
 * applies a skin to the running application. The rows are read once from a resource;
 * deriveColours() blends them into the other shades and shifts text colours until they contrast
 * enough with their backgrounds. ChangeSkin() records the name first, then sets icons, tones and
 * style sheet, and signals last, so listeners already find the new colours. skinColour() answers
 * from a cache tied to the recorded name. SkinDialog applies a choice as soon as it is selected
 * and stores it only on the button.
 */
#include "shell/Skin.h"

#include "engine/admin/AdminService.h"
#include "ui/Look.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace jxc {

namespace {
// The skin in use, empty for the default look. ChangeSkin() sets it, and skinColour() compares it
// with its cache to notice a change.
QString g_current;

// Every date box's calendar gets a one-pixel edge in the skin's border colour (its background, in
// the template), where the popup would otherwise run into a window of the same colour. The edge is
// the calendar's contents margin, which its size counts, so that it takes no room from the weeks.
class CalendarEdges : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Polish reaches a widget before it is first shown, so calendars created at any later time
        // are caught too.
        if (event->type() == QEvent::Polish)
            if (auto* calendar = qobject_cast<QCalendarWidget*>(watched)) {
                calendar->setContentsMargins(1, 1, 1, 1);
                // Lets the style sheet's background fill the calendar, margin included; that is
                // what makes the edge visible.
                calendar->setAttribute(Qt::WA_StyledBackground);
            }
        // The event is only observed; returning true would keep it from the widget.
        return false;
    }
};

// Runs with each skin change, but the static pointer keeps it to one filter. The application owns
// the filter and deletes it.
void edgeEveryCalendar(QApplication* app) {
    static CalendarEdges* edges = nullptr;
    if (edges) return;
    edges = new CalendarEdges(app);
    app->installEventFilter(edges);
}

QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// a + (b - a) * t, channel by channel.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A quick brightness from 0 to 1, used to tell dark colours from light ones; legibility is judged
// by contrast() instead.
double luminance(const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); }

// The contrast of two colours as the accessibility guidelines count it: 1 (none) to 21.
double contrast(const QColor& a, const QColor& b) {
    // Undoes the sRGB gamma, as the ratio is defined on linear light.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto relative = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = relative(a), lb = relative(b);
    // The lighter colour is always on top, so the order of the arguments doesn't matter. White and
    // black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double worstContrast(const QColor& fg, const QList<QColor>& backgrounds) {
    // 21 is the highest contrast there is, so any background can only lower it, and an empty list
    // passes every test.
    double worst = 21;
    for (const QColor& bg : backgrounds) worst = std::min(worst, contrast(fg, bg));
    return worst;
}

// `fg`, moved towards black or white (whichever gets there first) until it reads at `ratio` on
// every one of `backgrounds`: a skin's hue stays, its text stays legible.
QColor readable(const QColor& fg, const QList<QColor>& backgrounds, double ratio = 4.5) {
    if (worstContrast(fg, backgrounds) >= ratio) return fg;
    QColor best = fg;
    double bestWorst = worstContrast(fg, backgrounds);
    // Goes in steps of 5 percent and tries both directions at each, so the smallest shift that is
    // enough wins, black before white on a tie.
    for (int step = 1; step <= 20; ++step) {
        for (const QColor& target : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor c = mix(fg, target, step / 20.0);
            const double w = worstContrast(c, backgrounds);
            if (w >= ratio) return c;
            if (w > bestWorst) bestWorst = w, best = c;
        }
    }
    // Reached only when no step met the ratio on all backgrounds, which can happen when they
    // differ widely in brightness. On a single background 4.5 is always met, since pure black or
    // pure white gives at least 4.58 there.
    return best;
}

// A background behind `fg`, moved towards `towards` until `fg` reads on it at `ratio`.
QColor backgroundFor(const QColor& fg, const QColor& bg, const QColor& towards, double ratio = 4.5) {
    QColor c = bg;
    // Each step blends from the original bg, not from the last result, so the steps are even and
    // the twentieth is `towards` itself. The ratio may still be missed then.
    for (int step = 1; step <= 20 && contrast(fg, c) < ratio; ++step) c = mix(bg, towards, 0.05 * step);
    return c;
}

// Fixes the order of the colour cells in palettes.txt: reading counts the cells by this list and
// deriveColours() names them by it, so both must change together.
const QStringList& paletteColumns() {
    static const QStringList kColumns = {QStringLiteral("window"), QStringLiteral("surface"),  QStringLiteral("base"),
                                         QStringLiteral("text"),   QStringLiteral("accent"),   QStringLiteral("highlight"),
                                         QStringLiteral("topStart"), QStringLiteral("topEnd"), QStringLiteral("nav")};
    return kColumns;
}

// name -> the palette row's colours, in the order of paletteColumns().
const QHash<QString, QList<QColor>>& paletteTable() {
    // Built on first use and kept for the life of the program.
    static const QHash<QString, QList<QColor>> kTable = [] {
        QHash<QString, QList<QColor>> t;
        const QStringList lines = readResource(QStringLiteral(":/shell/skin/palettes.txt")).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // A row needs its name and nine colours, ten cells in all. Any other row is skipped,
            // and its skin then counts as not found.
            if (cells.size() != paletteColumns().size() + 1) continue;
            QList<QColor> colours;
            for (int i = 1; i < cells.size(); ++i) colours << QColor(cells[i]);
            t.insert(cells[0], colours);
        }
        return t;
    }();
    return kTable;
}

// The order of the steps matters: the surfaces come first, then the text that has to read on them,
// then the shades blended from that corrected text.
QHash<QString, QColor> deriveColours(const QList<QColor>& row) {
    QHash<QString, QColor> c;
    // value() gives an invalid colour for a missing cell, so an empty row doesn't run out of
    // range.
    for (int i = 0; i < paletteColumns().size(); ++i) c[paletteColumns()[i]] = row.value(i);
    const QColor window = c[QStringLiteral("window")], surface = c[QStringLiteral("surface")],
                 base = c[QStringLiteral("base")], accent = c[QStringLiteral("accent")], nav = c[QStringLiteral("nav")];
    const bool dark = luminance(window) < 0.5;
    const QColor white(Qt::white), black(Qt::black), ink(0x1f, 0x29, 0x37);
    c[QStringLiteral("alt")] = mix(base, accent, dark ? 0.06 : 0.04);
    c[QStringLiteral("hover")] = mix(surface, accent, dark ? 0.16 : 0.09);
    c[QStringLiteral("pressed")] = mix(surface, accent, dark ? 0.32 : 0.22);
    // Light skins lift the top of a button strongly and dark ones barely: a surface channel of 224
    // becomes about 246 with 0.7.
    c[QStringLiteral("buttonTop")] = dark ? mix(surface, white, 0.07) : mix(surface, white, 0.7);
    c[QStringLiteral("foot")] = dark ? mix(window, black, 0.2) : mix(window, accent, 0.08);
    // Every surface text is drawn on, so that the text colours read on each of them.
    const QColor alt = c[QStringLiteral("alt")], hover = c[QStringLiteral("hover")],
                 pressed = c[QStringLiteral("pressed")], buttonTop = c[QStringLiteral("buttonTop")],
                 foot = c[QStringLiteral("foot")];
    const QColor text = readable(c[QStringLiteral("text")], {window, surface, base, alt, hover, pressed, buttonTop});
    // The corrected colour replaces the palette's, so the sheet and the blends below use the
    // legible one.
    c[QStringLiteral("text")] = text;
    c[QStringLiteral("buttonBottom")] = dark ? surface : mix(surface, text, 0.06);
    // Read-only: sunk into the panel (darker than an editable box on dark skins, greyer on light
    // ones) with its full text colour.
    const QColor deeper = luminance(window) < luminance(base) ? window : base;
    c[QStringLiteral("readOnlyBg")] = dark ? mix(deeper, black, 0.35) : mix(window, text, 0.03);
    // Has to wait for readOnlyBg, because amounts and "done" marks must read in read-only boxes
    // too.
    const QList<QColor> panels = {window, surface, base, alt, foot, c[QStringLiteral("readOnlyBg")]};
    c[QStringLiteral("border")] = mix(surface, text, dark ? 0.22 : 0.20);
    c[QStringLiteral("borderStrong")] = mix(surface, text, 0.38);
    // Faded 40 percent into the window, then pulled back as far as legibility asks.
    c[QStringLiteral("muted")] = readable(mix(text, window, 0.40), {window, surface, base, hover});
    c[QStringLiteral("title")] =
        readable(dark ? mix(accent, white, 0.45) : mix(accent, black, 0.30), {window, surface, base, hover});
    // Emphasised figures, notes and marked cells: red, and green for "done"; on every panel and
    // on the grid's alternate rows and footer.
    c[QStringLiteral("amount")] = readable(dark ? QColor(0xff, 0x8a, 0x80) : QColor(0xc0, 0x00, 0x00), panels);
    c[QStringLiteral("good")] = readable(dark ? QColor(0x6c, 0xd0, 0x6c) : QColor(0x00, 0x80, 0x00), panels);
    c[QStringLiteral("link")] = readable(accent, {window, surface, base, hover});
    // Text on the accent (selected rows, menu items, the checked page): the accent's shade that
    // carries it.
    const QColor accentText = contrast(white, accent) >= contrast(ink, accent) ? white : ink;
    c[QStringLiteral("accentText")] = accentText;
    // The background moves away from its text: towards black under white text, towards white under
    // dark text.
    c[QStringLiteral("selection")] = backgroundFor(accentText, accent, accentText == white ? black : white);
    // A bright accent darkens under the mouse and any other lightens, so the change can be seen
    // either way.
    c[QStringLiteral("accentHover")] = luminance(accent) > 0.62 ? mix(accent, black, 0.12) : mix(accent, white, 0.18);
    c[QStringLiteral("focusBg")] = dark ? mix(base, accent, 0.08) : base;
    // Disabled: the window's colour with faded text, plainly unlike an enabled box.
    c[QStringLiteral("disabledBg")] = dark ? mix(window, black, 0.15) : mix(window, text, 0.05);
    // Not passed through readable(), unlike muted, so disabled text stays faded whatever its
    // contrast.
    c[QStringLiteral("disabledText")] = mix(text, window, dark ? 0.55 : 0.52);
    c[QStringLiteral("disabledBorder")] = mix(surface, text, dark ? 0.14 : 0.12);
    c[QStringLiteral("readOnlyBorder")] = mix(surface, text, 0.14);
    c[QStringLiteral("grid")] = mix(base, text, 0.10);
    c[QStringLiteral("scroll")] = mix(window, text, 0.28);
    c[QStringLiteral("scrollHover")] = mix(window, text, 0.42);
    // The navigation has its own test for darkness, as its colour comes from a separate palette
    // column and need not match the window.
    const bool darkNav = luminance(nav) < 0.55;
    c[QStringLiteral("navHover")] = mix(nav, darkNav ? white : black, 0.10);
    // navHover is set before this because the labels must read on the plain and on the hovered
    // background.
    const QColor navText =
        readable(darkNav ? mix(white, nav, 0.08) : mix(black, nav, 0.15), {nav, c[QStringLiteral("navHover")]});
    c[QStringLiteral("navText")] = navText;
    c[QStringLiteral("navMuted")] = readable(mix(navText, nav, 0.35), {nav});
    c[QStringLiteral("navBorder")] = mix(nav, black, 0.22);
    // The top bar: white labels when they read on both ends of its gradient, dark ones when those
    // do; otherwise white, with the light end drawn towards the dark one until white reads.
    QColor topStart = c[QStringLiteral("topStart")], topEnd = c[QStringLiteral("topEnd")];
    QColor topText = white;
    if (worstContrast(white, {topStart, topEnd}) < 4.5) {
        if (worstContrast(ink, {topStart, topEnd}) >= 4.5) {
            topText = ink;
        } else {
            const bool endLighter = luminance(topEnd) >= luminance(topStart);
            QColor& light = endLighter ? topEnd : topStart;
            const QColor& other = endLighter ? topStart : topEnd;
            // If white already reads on the darker end, the lighter one moves towards it and keeps
            // the bar's hue; otherwise both ends go towards black. `light` and `other` refer to
            // the local copies, which are stored afterwards.
            light = backgroundFor(white, light, contrast(white, other) >= 4.5 ? other : black);
            light = backgroundFor(white, light, black);
            if (contrast(white, other) < 4.5) (endLighter ? topStart : topEnd) = backgroundFor(white, other, black);
        }
    }
    c[QStringLiteral("topStart")] = topStart;
    c[QStringLiteral("topEnd")] = topEnd;
    c[QStringLiteral("topText")] = topText;
    // The subtitle is softened by a fifth of the end colour, then checked against both ends of the
    // gradient.
    c[QStringLiteral("topSub")] = readable(mix(topText, topEnd, 0.2), {topStart, topEnd});
    c[QStringLiteral("footBorder")] = mix(foot, text, 0.15);
    c[QStringLiteral("footText")] = readable(mix(text, foot, 0.2), {foot});
    return c;
}
}  // namespace

// The list decides which names are accepted and their order in the dialog. A new skin needs its
// name here and a row in palettes.txt; without a caption in skinCaption() it is shown by its name.
const QStringList& skinNames() {
    static const QStringList kNames = {
        QStringLiteral("Black"),           QStringLiteral("Blue"),             QStringLiteral("Caramel"),
        QStringLiteral("Coffee"),          QStringLiteral("DarkRoom"),         QStringLiteral("DarkSide"),
        QStringLiteral("Foggy"),           QStringLiteral("GlassOceans"),      QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"),          QStringLiteral("LiquidSky"),        QStringLiteral("LondonLiquidSky"),
        QStringLiteral("McSkin"),          QStringLiteral("MoneyTwins"),       QStringLiteral("Office2007Black"),
        QStringLiteral("Office2007Blue"),  QStringLiteral("Office2007Green"),  QStringLiteral("Office2007Pink"),
        QStringLiteral("Office2007Silver"), QStringLiteral("Office2010Black"), QStringLiteral("Office2010Blue"),
        QStringLiteral("Office2010Silver"), QStringLiteral("Pumpkin"),         QStringLiteral("Seven"),
        QStringLiteral("Sharp"),           QStringLiteral("Silver"),           QStringLiteral("SpringTime"),
        QStringLiteral("Stardust"),        QStringLiteral("Summer2008"),
    };
    return kNames;
}

QString skinCaption(const QString& name) {
    static const QHash<QString, QString> kCaptions = {
        {kDefaultSkin, QStringLiteral("默认")},
        {QStringLiteral("Black"), QStringLiteral("黑色")},
        {QStringLiteral("Blue"), QStringLiteral("蓝色")},
        {QStringLiteral("Caramel"), QStringLiteral("焦糖")},
        {QStringLiteral("Coffee"), QStringLiteral("咖啡")},
        {QStringLiteral("DarkRoom"), QStringLiteral("暗室")},
        {QStringLiteral("DarkSide"), QStringLiteral("暗夜")},
        {QStringLiteral("Foggy"), QStringLiteral("雾灰")},
        {QStringLiteral("GlassOceans"), QStringLiteral("玻璃海洋")},
        {QStringLiteral("iMaginary"), QStringLiteral("幻想紫")},
        {QStringLiteral("Lilian"), QStringLiteral("丁香紫")},
        {QStringLiteral("LiquidSky"), QStringLiteral("晴空")},
        {QStringLiteral("LondonLiquidSky"), QStringLiteral("伦敦晴空")},
        {QStringLiteral("McSkin"), QStringLiteral("苹果灰")},
        {QStringLiteral("MoneyTwins"), QStringLiteral("翡翠绿")},
        {QStringLiteral("Office2007Black"), QStringLiteral("Office 2007 黑色")},
        {QStringLiteral("Office2007Blue"), QStringLiteral("Office 2007 蓝色")},
        {QStringLiteral("Office2007Green"), QStringLiteral("Office 2007 绿色")},
        {QStringLiteral("Office2007Pink"), QStringLiteral("Office 2007 粉色")},
        {QStringLiteral("Office2007Silver"), QStringLiteral("Office 2007 银色")},
        {QStringLiteral("Office2010Black"), QStringLiteral("Office 2010 黑色")},
        {QStringLiteral("Office2010Blue"), QStringLiteral("Office 2010 蓝色")},
        {QStringLiteral("Office2010Silver"), QStringLiteral("Office 2010 银色")},
        {QStringLiteral("Pumpkin"), QStringLiteral("南瓜橙")},
        {QStringLiteral("Seven"), QStringLiteral("视窗七")},
        {QStringLiteral("Sharp"), QStringLiteral("锐黑")},
        {QStringLiteral("Silver"), QStringLiteral("银色")},
        {QStringLiteral("SpringTime"), QStringLiteral("春天")},
        {QStringLiteral("Stardust"), QStringLiteral("星尘")},
        {QStringLiteral("Summer2008"), QStringLiteral("盛夏")},
    };
    return kCaptions.value(name, name);
}

QHash<QString, QColor> skinColours(const QString& name) {
    // Only names of the list pick a palette: the stored text picks nothing else.
    const auto& table = paletteTable();
    // A listed skin without a usable palette row gets the default colours too.
    const QString key = skinNames().contains(name) && table.contains(name) ? name : QStringLiteral("Default");
    return deriveColours(table.value(key));
}

QColor skinColour(const QString& key) {
    // "?" is no skin's name, so the first call fills the cache even while g_current is still
    // empty.
    static QString cachedFor = QStringLiteral("?");
    static QHash<QString, QColor> cached;
    if (cachedFor != g_current) {
        cached = skinColours(g_current);
        cachedFor = g_current;
    }
    // An unknown key gives an invalid colour.
    return cached.value(key);
}

QString skinSheet(const QString& name) {
    const QHash<QString, QColor> colours = skinColours(name);
    QString sheet = readResource(QStringLiteral(":/shell/skin/template.qss"));
    const bool dark = luminance(colours.value(QStringLiteral("base"))) < 0.5;
    // Not a colour but a word in the template that picks the arrow pictures: light ones where the
    // input boxes are dark.
    sheet.replace(QStringLiteral("@arrows@"), dark ? QStringLiteral("light") : QStringLiteral("dark"));
    // The @ on both sides keeps a short name from matching inside a longer one: @nav@ leaves
    // @navHover@ alone. The hash's random order therefore does no harm.
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        sheet.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value().name());
    return sheet;
}

// One shared object, created on first use, on which ChangeSkin() emits its signal.
SkinNotifier* skinNotifier() {
    static SkinNotifier notifier;
    return &notifier;
}

void useProjectIcons() {
    // Qt's own dialogs (message boxes, the file dialog, print preview) ask the icon theme for
    // their pictures: the project's SVGs answer, sharp at any scale and plain on dark skins.
    static const bool once = [] {
        // Pictures the project has no file for still come from the desktop's theme.
        const QString desktopTheme = QIcon::themeName();
        if (!desktopTheme.isEmpty()) QIcon::setFallbackThemeName(desktopTheme);
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral(":/shell/art/theme"));
        QIcon::setThemeName(QStringLiteral("jxc"));
        return true;
    }();
    Q_UNUSED(once);
}

// A name without a palette falls back to the default look and returns false; asking for the
// default by its own name counts as success.
bool ChangeSkin(const QString& name) {
    const bool found = skinNames().contains(name) && paletteTable().contains(name);
    // Set before all else, since skinColour() and the feature icons go by it.
    g_current = found ? name : QString();
    useProjectIcons();
    const QHash<QString, QColor> colours = skinColours(g_current);
    look::setTones(colours.value(QStringLiteral("amount")), colours.value(QStringLiteral("good")),
                   colours.value(QStringLiteral("title")));
    // Without a QApplication there are no widgets to style, so this part is skipped.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        edgeEveryCalendar(app);
        app->setStyleSheet(skinSheet(g_current));
    }
    emit skinNotifier()->changed();
    return found || name == kDefaultSkin;
}

QString currentSkin() { return g_current; }

SkinDialog::SkinDialog(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("更换皮肤"));
    setFixedSize(433, 110);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    auto* panel = new QFrame(this);
    panel->setProperty("role", QStringLiteral("card"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), panel));
    comSkin = new QComboBox(panel);
    comSkin->setEditable(false);
    // 默认 first: the default look can always be chosen again.
    comSkin->addItem(skinCaption(kDefaultSkin), kDefaultSkin);
    for (const QString& name : skinNames()) comSkin->addItem(skinCaption(name), name);
    comSkin->setMinimumWidth(160);
    row->addWidget(comSkin, 1);
    btnOK = new QPushButton(QStringLiteral("确定更换"), panel);
    btnOK->setAutoDefault(false);
    row->addWidget(btnOK);
    root->addWidget(panel);

    // Connected only after the list is filled: adding the first item selects it, which would
    // otherwise change the skin at once.
    connect(comSkin, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_ && index >= 0) jxc::ChangeSkin(comSkin->itemData(index).toString());
    });
    connect(btnOK, &QPushButton::clicked, this, &SkinDialog::btnOKClick);
}

void SkinDialog::FormActivate() {
    // Keeps the handler quiet while the stored skin is being selected, so opening the dialog
    // changes nothing.
    loading_ = true;
    const QString stored = storedSkin();
    // findData() gives -1 for a stored name that isn't in the list; nothing is selected then, and
    // btnOKClick() returns without storing.
    comSkin->setCurrentIndex(comSkin->findData(stored));
    loading_ = false;
}

void SkinDialog::btnOKClick() {
    if (comSkin->currentIndex() < 0) return;
    // The skin was already applied when it was selected, so only storing is left to do.
    storeSkin(comSkin->currentData().toString());
    close();
}

}  // namespace jxc
