/*
 * Draws the shell's icons and pictures from SVG resources in the colours of the skin in use. A
 * feature icon goes through featurePicture(), which paints a tinted tile, puts the symbol on it
 * and caches the result by key, size and skin; FeatureIconEngine calls it at paint time, so
 * existing icons follow a skin change. The large pictures go through picture() instead, which
 * swaps the default look's colours in the SVG text and renders anew on each call.
 */
#include "shell/ShellArt.h"

#include "shell/Skin.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace jxc::art {

namespace {

// The pictures are SVG files in the resources (art/); a feature icon is art/icons/<key>.svg: white
// strokes on a transparent 100 x 100 box, `currentColor` where the tile's colour shows through,
// and data-tile="<colour>" naming the tile it sits on ("none": a full picture without a tile).
QString readSvg(const QString& path) {
    // A file that can't be opened gives an empty string, which renders as nothing and leaves the
    // pixmap transparent.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

QString iconPath(const QString& key) { return QStringLiteral(":/shell/art/icons/") + key + QStringLiteral(".svg"); }

// The tile colours an icon file can name.
QColor tileBase(const QString& name) {
    static const QHash<QString, QColor> kTiles = {
        {QStringLiteral("blue"), QColor(0x2f, 0x6d, 0xb5)},   {QStringLiteral("teal"), QColor(0x16, 0x94, 0x8f)},
        {QStringLiteral("green"), QColor(0x3a, 0x9a, 0x4a)},  {QStringLiteral("orange"), QColor(0xe0, 0x7b, 0x1f)},
        {QStringLiteral("red"), QColor(0xc9, 0x3f, 0x3a)},    {QStringLiteral("purple"), QColor(0x7b, 0x52, 0xb8)},
        {QStringLiteral("indigo"), QColor(0x3f, 0x51, 0xb5)}, {QStringLiteral("brown"), QColor(0x9a, 0x6a, 0x3a)},
        {QStringLiteral("slate"), QColor(0x52, 0x63, 0x7a)},  {QStringLiteral("pink"), QColor(0xc2, 0x4d, 0x86)},
        {QStringLiteral("cyan"), QColor(0x1f, 0x8f, 0xc4)},   {QStringLiteral("olive"), QColor(0x7c, 0x8c, 0x2a)},
    };
    // Unknown names, and the empty one of a file without data-tile, get the blue tile.
    return kTiles.value(name, kTiles.value(QStringLiteral("blue")));
}

// Linear blend: t = 0 gives a, t = 1 gives b. A channel of 47 moved 0.18 towards 255 becomes about
// 84.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The tile in the skin's tint: its hue moves a little towards the skin's accent.
QColor tileColour(const QString& name) {
    QColor c = mix(tileBase(name), skinColour(QStringLiteral("accent")), 0.18);
    const QColor window = skinColour(QStringLiteral("window"));
    // On a dark skin the tile is toned down a little as well.
    if (window.lightnessF() < 0.5) c = c.darker(110);
    return c;
}

// The factors 118 and 112 are repeated in inSkinColours(), so that gradients inside the big
// pictures match these tiles; change them together.
void paintTile(QPainter& p, const QRectF& r, const QColor& colour) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(118));
    g.setColorAt(1, colour.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() * 0.22, r.height() * 0.22);
    // A soft highlight across the top half.
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, 60));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    // One pixel in from the left, top and right, and cut off at half height, where the highlight
    // has faded to nothing.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), r.width() * 0.2, r.height() * 0.2);
}

void renderSvg(QPainter& p, const QString& svg, const QRectF& box) {
    QSvgRenderer renderer(svg.toUtf8());
    renderer.render(&p, box);
}

QPixmap transparentPixmap(const QSize& size) {
    // A new QPixmap has undefined contents, so it must be filled before anything is drawn on it.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

// The big pictures are drawn in the default look's colours; each is swapped for the skin's
// (with the lighter and darker shades the tiles' gradients use).
QString inSkinColours(QString svg) {
    const std::pair<QColor, QString> swaps[] = {
        {QColor(0x1d, 0x4e, 0x8f), QStringLiteral("topStart")},
        {QColor(0x2f, 0x86, 0xd6), QStringLiteral("topEnd")},
        {QColor(0xf0, 0x8a, 0x24), QStringLiteral("highlight")},
    };
    for (const auto& [from, key] : swaps) {
        const QColor to = skinColour(key);
        // QColor::name() gives lower-case #rrggbb, while the SVG may spell its colours in either
        // case.
        svg.replace(from.lighter(118).name(), to.lighter(118).name(), Qt::CaseInsensitive);
        svg.replace(from.darker(112).name(), to.darker(112).name(), Qt::CaseInsensitive);
        svg.replace(from.name(), to.name(), Qt::CaseInsensitive);
    }
    return svg;
}

QPixmap picture(const QString& name, const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderSvg(p, inSkinColours(readSvg(QStringLiteral(":/shell/art/") + name + QStringLiteral(".svg"))),
              QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

// An icon drawn at the size asked for, in the skin in use at the time.
class FeatureIconEngine : public QIconEngine {
public:
    FeatureIconEngine(const QString& key, bool pad) : key_(key), pad_(pad) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Asks for device pixels, so the icon stays sharp on scaled screens: a 24 x 24 rectangle
        // at ratio 1.5 fetches a 36 x 36 picture and draws it into the 24 x 24 space.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // The shorter side decides: for 40 x 24 the picture is 24 x 24, and with padding 16 empty
        // columns follow on its right.
        QPixmap pm = featurePicture(key_, qMin(size.width(), size.height()));
        if (pad_) {
            // The square picture on the left of the size asked for; the rest stays empty.
            QPixmap padded = transparentPixmap(size);
            QPainter p(&padded);
            p.drawPixmap(0, 0, pm);
            p.end();
            pm = padded;
        }
        if (mode != QIcon::Disabled) return pm;
        // Disabled: grey and faded, plainly not clickable.
        QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        // ARGB32 keeps colours unmultiplied by alpha, so alpha can be halved alone, and each pixel
        // is one QRgb. An opaque (200, 100, 50) becomes grey 126 with alpha 127.
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
            }
        }
        return QPixmap::fromImage(img);
    }
    // Padded icons report the full size, or the layout would lose the gap; others report the
    // square really drawn, 20 x 20 for 32 x 20.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (pad_) return size;
        const int s = qMin(size.width(), size.height());
        return QSize(s, s);
    }
    QIconEngine* clone() const override { return new FeatureIconEngine(key_, pad_); }
    QString key() const override { return QStringLiteral("jxc-feature"); }

private:
    QString key_;
    bool pad_ = false;
};

}  // namespace

bool hasFeatureIcon(const QString& key) { return QFile::exists(iconPath(key)); }

QPixmap featurePicture(const QString& key, int size) {
    static QHash<QString, QPixmap> cache;
    // The skin is part of the key because the tile colour depends on it; pictures of an earlier
    // skin stay and serve again when it returns.
    const QString cacheKey = key + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + currentSkin();
    if (const auto it = cache.constFind(cacheKey); it != cache.cend()) return *it;

    QString svg = readSvg(iconPath(hasFeatureIcon(key) ? key : QStringLiteral("cards")));
    static const QRegularExpression kTile(QStringLiteral("data-tile=\"([a-z]+)\""));
    const QString tile = kTile.match(svg).captured(1);
    QPixmap pm = transparentPixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A "none" picture brings its own background, so it gets neither a tile nor the colour
    // replacement.
    if (tile != QLatin1String("none")) {
        const QColor colour = tileColour(tile);
        paintTile(p, QRectF(size * 0.02, size * 0.02, size * 0.96, size * 0.96), colour);
        // Must happen before rendering: cut-outs in the symbol take the tile's own colour and look
        // like holes.
        svg.replace(QStringLiteral("currentColor"), colour.name());
    }
    renderSvg(p, svg, QRectF(0, 0, size, size));
    p.end();
    cache.insert(cacheKey, pm);
    return pm;
}

// QIcon takes ownership of the engine.
QIcon featureIcon(const QString& key, bool padRight) { return QIcon(new FeatureIconEngine(key, padRight)); }

QPixmap logo(int size) { return picture(QStringLiteral("logo"), QSize(size, size)); }
QPixmap splashPicture(const QSize& size) { return picture(QStringLiteral("splash"), size); }
QPixmap lockPicture(const QSize& size) { return picture(QStringLiteral("lock"), size); }
QPixmap aboutPicture(const QSize& size) { return picture(QStringLiteral("about"), size); }
QPixmap loginPicture(const QSize& size) { return picture(QStringLiteral("login"), size); }

QPixmap tipPicture(const QSize& size) {
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    // Leaves 8 pixels above the picture: in 60 x 40 it is 32 wide, at x = 14, and ends at the
    // bottom edge.
    const int s = qMin(size.width(), size.height()) - 8;
    p.drawPixmap(QPointF((size.width() - s) / 2.0, 8), featurePicture(QStringLiteral("tip"), s));
    return pm;
}

QPixmap backgroundTile() {
    // Faint lines only: the skin's window colour shows through.
    QPixmap pm = transparentPixmap(QSize(64, 64));
    QPainter p(&pm);
    p.setPen(QColor(120, 140, 170, 22));
    p.drawLine(0, 63, 63, 63);
    p.drawLine(63, 0, 63, 63);
    return pm;
}

}  // namespace jxc::art
