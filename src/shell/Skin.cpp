#include "shell/Skin.h"

#include "engine/admin/AdminService.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace jxc {

namespace {
QString g_current;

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

double luminance(const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); }

const QStringList& paletteColumns() {
    static const QStringList kColumns = {QStringLiteral("window"), QStringLiteral("surface"),  QStringLiteral("base"),
                                         QStringLiteral("text"),   QStringLiteral("accent"),   QStringLiteral("highlight"),
                                         QStringLiteral("topStart"), QStringLiteral("topEnd"), QStringLiteral("nav")};
    return kColumns;
}

// name -> the palette row's colours, in the order of paletteColumns().
const QHash<QString, QList<QColor>>& paletteTable() {
    static const QHash<QString, QList<QColor>> kTable = [] {
        QHash<QString, QList<QColor>> t;
        const QStringList lines = readResource(QStringLiteral(":/shell/skin/palettes.txt")).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (cells.size() != paletteColumns().size() + 1) continue;
            QList<QColor> colours;
            for (int i = 1; i < cells.size(); ++i) colours << QColor(cells[i]);
            t.insert(cells[0], colours);
        }
        return t;
    }();
    return kTable;
}

QHash<QString, QColor> deriveColours(const QList<QColor>& row) {
    QHash<QString, QColor> c;
    for (int i = 0; i < paletteColumns().size(); ++i) c[paletteColumns()[i]] = row.value(i);
    const QColor window = c[QStringLiteral("window")], surface = c[QStringLiteral("surface")], base = c[QStringLiteral("base")],
                 text = c[QStringLiteral("text")], accent = c[QStringLiteral("accent")], nav = c[QStringLiteral("nav")];
    const bool dark = luminance(window) < 0.5;
    const QColor white(Qt::white), black(Qt::black);
    c[QStringLiteral("border")] = mix(surface, text, dark ? 0.22 : 0.20);
    c[QStringLiteral("borderStrong")] = mix(surface, text, 0.38);
    c[QStringLiteral("muted")] = mix(text, window, 0.40);
    c[QStringLiteral("title")] = dark ? mix(accent, white, 0.45) : mix(accent, black, 0.30);
    c[QStringLiteral("amount")] = dark ? QColor(0xff, 0x8a, 0x80) : QColor(0xc0, 0x00, 0x00);
    c[QStringLiteral("accentText")] = luminance(accent) > 0.62 ? QColor(0x1f, 0x29, 0x37) : white;
    c[QStringLiteral("accentHover")] = luminance(accent) > 0.62 ? mix(accent, black, 0.12) : mix(accent, white, 0.18);
    c[QStringLiteral("hover")] = mix(surface, accent, dark ? 0.16 : 0.09);
    c[QStringLiteral("pressed")] = mix(surface, accent, dark ? 0.32 : 0.22);
    c[QStringLiteral("buttonTop")] = dark ? mix(surface, white, 0.07) : mix(surface, white, 0.7);
    c[QStringLiteral("buttonBottom")] = dark ? surface : mix(surface, text, 0.06);
    c[QStringLiteral("focusBg")] = dark ? mix(base, accent, 0.08) : base;
    // Disabled: the window's colour with faded text, plainly unlike an enabled box.
    c[QStringLiteral("disabledBg")] = dark ? mix(window, black, 0.15) : mix(window, text, 0.05);
    c[QStringLiteral("disabledText")] = mix(text, window, dark ? 0.55 : 0.52);
    c[QStringLiteral("disabledBorder")] = mix(surface, text, dark ? 0.14 : 0.12);
    c[QStringLiteral("readOnlyBg")] = dark ? mix(base, window, 0.6) : mix(base, window, 0.55);
    c[QStringLiteral("alt")] = mix(base, accent, dark ? 0.06 : 0.04);
    c[QStringLiteral("grid")] = mix(base, text, 0.10);
    c[QStringLiteral("scroll")] = mix(window, text, 0.28);
    c[QStringLiteral("scrollHover")] = mix(window, text, 0.42);
    const bool darkNav = luminance(nav) < 0.55;
    c[QStringLiteral("navText")] = darkNav ? mix(white, nav, 0.08) : mix(black, nav, 0.15);
    c[QStringLiteral("navMuted")] = mix(c[QStringLiteral("navText")], nav, 0.35);
    c[QStringLiteral("navHover")] = mix(nav, c[QStringLiteral("navText")], 0.12);
    c[QStringLiteral("navBorder")] = mix(nav, black, 0.22);
    const bool darkTop = luminance(mix(c[QStringLiteral("topStart")], c[QStringLiteral("topEnd")], 0.5)) < 0.6;
    c[QStringLiteral("topText")] = darkTop ? white : QColor(0x1f, 0x29, 0x37);
    c[QStringLiteral("topSub")] = mix(c[QStringLiteral("topText")], c[QStringLiteral("topEnd")], 0.2);
    c[QStringLiteral("foot")] = dark ? mix(window, black, 0.2) : mix(window, accent, 0.08);
    c[QStringLiteral("footBorder")] = mix(c[QStringLiteral("foot")], text, 0.15);
    c[QStringLiteral("footText")] = mix(text, c[QStringLiteral("foot")], 0.2);
    return c;
}
}  // namespace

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

QHash<QString, QColor> skinColours(const QString& name) {
    // Only names of the list pick a palette: the stored text picks nothing else.
    const auto& table = paletteTable();
    const QString key = skinNames().contains(name) && table.contains(name) ? name : QStringLiteral("Default");
    return deriveColours(table.value(key));
}

QColor skinColour(const QString& key) {
    static QString cachedFor = QStringLiteral("?");
    static QHash<QString, QColor> cached;
    if (cachedFor != g_current) {
        cached = skinColours(g_current);
        cachedFor = g_current;
    }
    return cached.value(key);
}

QString skinSheet(const QString& name) {
    const QHash<QString, QColor> colours = skinColours(name);
    QString sheet = readResource(QStringLiteral(":/shell/skin/template.qss"));
    const bool dark = luminance(colours.value(QStringLiteral("base"))) < 0.5;
    sheet.replace(QStringLiteral("@arrows@"), dark ? QStringLiteral("light") : QStringLiteral("dark"));
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        sheet.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value().name());
    return sheet;
}

SkinNotifier* skinNotifier() {
    static SkinNotifier notifier;
    return &notifier;
}

bool ChangeSkin(const QString& name) {
    const bool found = skinNames().contains(name) && paletteTable().contains(name);
    g_current = found ? name : QString();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(skinSheet(g_current));
    emit skinNotifier()->changed();
    return found;
}

QString currentSkin() { return g_current; }

TF_Skin::TF_Skin(QWidget* parent) : JxcDialog(parent) {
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
    comSkin->addItems(skinNames());
    comSkin->setMinimumWidth(160);
    row->addWidget(comSkin, 1);
    btnOK = new QPushButton(QStringLiteral("确定更换"), panel);
    btnOK->setAutoDefault(false);
    row->addWidget(btnOK);
    root->addWidget(panel);

    connect(comSkin, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_ && index >= 0) jxc::ChangeSkin(comSkin->itemText(index));
    });
    connect(btnOK, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
}

void TF_Skin::FormActivate() {
    loading_ = true;
    const QString stored = storedSkin();
    comSkin->setCurrentIndex(skinNames().indexOf(stored));
    loading_ = false;
}

void TF_Skin::btnOKClick() {
    if (comSkin->currentIndex() < 0) return;
    storeSkin(comSkin->currentText());
    close();
}

}  // namespace jxc
