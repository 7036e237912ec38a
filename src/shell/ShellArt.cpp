#include "shell/ShellArt.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace jxc::art {

namespace {

// Symbols are drawn in a 100 x 100 box; the painter is scaled to the tile.
enum class Glyph {
    Cart, Truck, Box, Document, Magnifier, Bars, Pie, Line, Person, People, Gear, Wrench, House,
    Coin, Bell, Swap, Clipboard, Key, Podium, Pen, Calendar, Question, Info, Bulb, Door, Note,
    Alarm, Register, Chain, Scale, Book, Building, Refresh, Cards
};
enum class Badge { None, Return, Plus, Search, Chart, Minus, Clock };

struct Look {
    Glyph glyph;
    Badge badge;
    QColor colour;
};

const QColor kBlue(0x2f, 0x6d, 0xb5), kTeal(0x16, 0x94, 0x8f), kGreen(0x3a, 0x9a, 0x4a), kOrange(0xe0, 0x7b, 0x1f),
    kRed(0xc9, 0x3f, 0x3a), kPurple(0x7b, 0x52, 0xb8), kIndigo(0x3f, 0x51, 0xb5), kBrown(0x9a, 0x6a, 0x3a),
    kSlate(0x52, 0x63, 0x7a), kPink(0xc2, 0x4d, 0x86), kCyan(0x1f, 0x8f, 0xc4), kOlive(0x7c, 0x8c, 0x2a);

const QHash<QString, Look>& looks() {
    static const QHash<QString, Look> kLooks = {
        {QStringLiteral("shift"), {Glyph::People, Badge::Return, kTeal}},
        {QStringLiteral("docsearch"), {Glyph::Document, Badge::Search, kIndigo}},
        {QStringLiteral("analysis"), {Glyph::Line, Badge::None, kPurple}},
        {QStringLiteral("repair"), {Glyph::Wrench, Badge::None, kOrange}},
        {QStringLiteral("help"), {Glyph::Question, Badge::None, kCyan}},
        {QStringLiteral("note"), {Glyph::Note, Badge::None, kOlive}},
        {QStringLiteral("exit"), {Glyph::Door, Badge::None, kRed}},
        {QStringLiteral("purchase"), {Glyph::Truck, Badge::None, kBlue}},
        {QStringLiteral("purchase-return"), {Glyph::Truck, Badge::Return, kRed}},
        {QStringLiteral("ledger"), {Glyph::Book, Badge::None, kBrown}},
        {QStringLiteral("stock"), {Glyph::Box, Badge::Search, kTeal}},
        {QStringLiteral("warehouse"), {Glyph::House, Badge::None, kTeal}},
        {QStringLiteral("goods"), {Glyph::Box, Badge::None, kOrange}},
        {QStringLiteral("supplier"), {Glyph::Building, Badge::None, kBlue}},
        {QStringLiteral("warehouse-set"), {Glyph::House, Badge::Plus, kSlate}},
        {QStringLiteral("staff"), {Glyph::Person, Badge::None, kGreen}},
        {QStringLiteral("sale"), {Glyph::Cart, Badge::None, kGreen}},
        {QStringLiteral("pos"), {Glyph::Register, Badge::None, kIndigo}},
        {QStringLiteral("transfer-sale"), {Glyph::Cart, Badge::Return, kCyan}},
        {QStringLiteral("sale-return"), {Glyph::Cart, Badge::Minus, kRed}},
        {QStringLiteral("transfer"), {Glyph::Swap, Badge::None, kBlue}},
        {QStringLiteral("bundle"), {Glyph::Chain, Badge::None, kPurple}},
        {QStringLiteral("loss"), {Glyph::Scale, Badge::None, kOrange}},
        {QStringLiteral("stocktake"), {Glyph::Clipboard, Badge::None, kGreen}},
        {QStringLiteral("movement"), {Glyph::Refresh, Badge::None, kTeal}},
        {QStringLiteral("alarm"), {Glyph::Alarm, Badge::None, kRed}},
        {QStringLiteral("cost"), {Glyph::Coin, Badge::Chart, kBrown}},
        {QStringLiteral("supplier-stats"), {Glyph::Building, Badge::Chart, kBlue}},
        {QStringLiteral("purchase-stats"), {Glyph::Bars, Badge::None, kBlue}},
        {QStringLiteral("staff-stats"), {Glyph::Person, Badge::Chart, kGreen}},
        {QStringLiteral("customer-stats"), {Glyph::People, Badge::Chart, kPink}},
        {QStringLiteral("sale-stats"), {Glyph::Pie, Badge::None, kGreen}},
        {QStringLiteral("ranking"), {Glyph::Podium, Badge::None, kOrange}},
        {QStringLiteral("customer"), {Glyph::People, Badge::None, kPink}},
        {QStringLiteral("contract"), {Glyph::Pen, Badge::None, kBrown}},
        {QStringLiteral("quote"), {Glyph::Document, Badge::None, kCyan}},
        {QStringLiteral("lend"), {Glyph::Box, Badge::Return, kPurple}},
        {QStringLiteral("reminder"), {Glyph::Bell, Badge::None, kOrange}},
        {QStringLiteral("expense"), {Glyph::Coin, Badge::Minus, kRed}},
        {QStringLiteral("cash"), {Glyph::Coin, Badge::None, kGreen}},
        {QStringLiteral("asset"), {Glyph::Building, Badge::None, kSlate}},
        {QStringLiteral("report"), {Glyph::Bars, Badge::Search, kIndigo}},
        {QStringLiteral("operator"), {Glyph::Key, Badge::None, kSlate}},
        {QStringLiteral("settings"), {Glyph::Gear, Badge::None, kSlate}},
        {QStringLiteral("maintenance"), {Glyph::Wrench, Badge::Clock, kSlate}},
        {QStringLiteral("calendar"), {Glyph::Calendar, Badge::None, kOrange}},
        {QStringLiteral("tip"), {Glyph::Bulb, Badge::None, kOrange}},
        {QStringLiteral("about"), {Glyph::Info, Badge::None, kBlue}},
        {QStringLiteral("cards"), {Glyph::Cards, Badge::None, kBlue}},
    };
    return kLooks;
}

QPen stroke(qreal width, const QColor& c = Qt::white) {
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void drawGlyph(QPainter& p, Glyph g) {
    const QColor w = Qt::white;
    p.setPen(stroke(6));
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::Cart: {
        QPainterPath path;
        path.moveTo(12, 22);
        path.lineTo(24, 22);
        path.lineTo(34, 64);
        path.lineTo(78, 64);
        path.lineTo(86, 34);
        path.lineTo(28, 34);
        p.drawPath(path);
        p.setBrush(w);
        p.drawEllipse(QPointF(38, 78), 6, 6);
        p.drawEllipse(QPointF(72, 78), 6, 6);
        break;
    }
    case Glyph::Truck: {
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(10, 30, 50, 36), 4, 4);
        QPainterPath cab;
        cab.moveTo(62, 40);
        cab.lineTo(80, 40);
        cab.lineTo(90, 54);
        cab.lineTo(90, 66);
        cab.lineTo(62, 66);
        cab.closeSubpath();
        p.drawPath(cab);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRect(QRectF(68, 45, 12, 9));
        p.setBrush(w);
        p.setPen(stroke(4, QColor(0, 0, 0, 70)));
        p.drawEllipse(QPointF(28, 70), 9, 9);
        p.drawEllipse(QPointF(76, 70), 9, 9);
        break;
    }
    case Glyph::Box: {
        QPainterPath top;
        top.moveTo(50, 14);
        top.lineTo(84, 30);
        top.lineTo(50, 46);
        top.lineTo(16, 30);
        top.closeSubpath();
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        p.drawPath(top);
        QPainterPath left;
        left.moveTo(16, 36);
        left.lineTo(47, 51);
        left.lineTo(47, 88);
        left.lineTo(16, 72);
        left.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 215));
        p.drawPath(left);
        QPainterPath right;
        right.moveTo(84, 36);
        right.lineTo(53, 51);
        right.lineTo(53, 88);
        right.lineTo(84, 72);
        right.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawPath(right);
        break;
    }
    case Glyph::Document: {
        QPainterPath page;
        page.moveTo(24, 12);
        page.lineTo(62, 12);
        page.lineTo(78, 28);
        page.lineTo(78, 88);
        page.lineTo(24, 88);
        page.closeSubpath();
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        p.drawPath(page);
        p.setPen(stroke(5, QColor(0, 0, 0, 70)));
        for (int y : {38, 52, 66}) p.drawLine(QPointF(34, y), QPointF(68, y));
        break;
    }
    case Glyph::Magnifier:
        p.setPen(stroke(9));
        p.drawEllipse(QPointF(42, 42), 22, 22);
        p.drawLine(QPointF(59, 59), QPointF(82, 82));
        break;
    case Glyph::Bars:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(16, 54, 16, 30), 3, 3);
        p.drawRoundedRect(QRectF(42, 34, 16, 50), 3, 3);
        p.drawRoundedRect(QRectF(68, 16, 16, 68), 3, 3);
        break;
    case Glyph::Pie:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 190));
        p.drawEllipse(QRectF(14, 18, 66, 66));
        p.setBrush(w);
        p.drawPie(QRectF(20, 12, 66, 66), 0, 110 * 16);
        break;
    case Glyph::Line: {
        p.setPen(stroke(5, QColor(255, 255, 255, 150)));
        p.drawLine(QPointF(14, 86), QPointF(88, 86));
        p.drawLine(QPointF(14, 86), QPointF(14, 14));
        p.setPen(stroke(8));
        QPainterPath path;
        path.moveTo(22, 70);
        path.lineTo(42, 48);
        path.lineTo(58, 60);
        path.lineTo(84, 26);
        p.drawPath(path);
        break;
    }
    case Glyph::Person:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawEllipse(QPointF(50, 32), 17, 17);
        p.drawChord(QRectF(18, 54, 64, 60), 0, 180 * 16);
        break;
    case Glyph::People:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(66, 32), 13, 13);
        p.drawChord(QRectF(44, 50, 46, 44), 0, 180 * 16);
        p.setBrush(w);
        p.drawEllipse(QPointF(38, 38), 15, 15);
        p.drawChord(QRectF(10, 58, 56, 52), 0, 180 * 16);
        break;
    case Glyph::Gear: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            const double a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
            const double r = (i % 2 == 0) ? 38 : 29;
            const QPointF p0(50 + r * std::cos(a0), 50 + r * std::sin(a0));
            const QPointF p1(50 + r * std::cos(a1), 50 + r * std::sin(a1));
            if (i == 0) gear.moveTo(p0);
            else gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(50, 50), 12, 12);
        p.drawPath(gear.subtracted(hole));
        break;
    }
    case Glyph::Wrench: {
        p.setPen(stroke(13));
        p.drawLine(QPointF(30, 72), QPointF(62, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath head;
        head.addEllipse(QPointF(66, 34), 20, 20);
        QPainterPath notch;
        notch.addRect(QRectF(62, 8, 12, 26));
        QTransform t;
        t.translate(66, 34);
        t.rotate(45);
        t.translate(-66, -34);
        p.drawPath(head.subtracted(t.map(notch)));
        p.drawEllipse(QPointF(26, 76), 9, 9);
        break;
    }
    case Glyph::House: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath roof;
        roof.moveTo(50, 12);
        roof.lineTo(90, 40);
        roof.lineTo(10, 40);
        roof.closeSubpath();
        p.drawPath(roof);
        p.drawRect(QRectF(18, 40, 64, 46));
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(QRectF(38, 54, 24, 32));
        p.setPen(stroke(3, QColor(255, 255, 255, 200)));
        for (int y : {62, 70, 78}) p.drawLine(QPointF(38, y), QPointF(62, y));
        break;
    }
    case Glyph::Coin: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawEllipse(QPointF(50, 50), 36, 36);
        p.setPen(stroke(7, QColor(0, 0, 0, 90)));
        p.drawLine(QPointF(36, 28), QPointF(50, 48));
        p.drawLine(QPointF(64, 28), QPointF(50, 48));
        p.drawLine(QPointF(50, 48), QPointF(50, 74));
        p.drawLine(QPointF(37, 52), QPointF(63, 52));
        p.drawLine(QPointF(37, 63), QPointF(63, 63));
        break;
    }
    case Glyph::Bell: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath bell;
        bell.moveTo(20, 72);
        bell.cubicTo(30, 62, 26, 22, 50, 20);
        bell.cubicTo(74, 22, 70, 62, 80, 72);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(50, 80), 9, 9);
        p.drawEllipse(QPointF(50, 17), 6, 6);
        break;
    }
    case Glyph::Swap: {
        p.setPen(stroke(8));
        p.drawLine(QPointF(18, 36), QPointF(78, 36));
        p.drawLine(QPointF(64, 22), QPointF(80, 36));
        p.drawLine(QPointF(64, 50), QPointF(80, 36));
        p.drawLine(QPointF(82, 66), QPointF(22, 66));
        p.drawLine(QPointF(36, 52), QPointF(20, 66));
        p.drawLine(QPointF(36, 80), QPointF(20, 66));
        break;
    }
    case Glyph::Clipboard: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(20, 18, 60, 72), 6, 6);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawRoundedRect(QRectF(36, 10, 28, 16), 4, 4);
        p.setPen(stroke(7, QColor(0, 0, 0, 90)));
        p.drawLine(QPointF(34, 56), QPointF(46, 68));
        p.drawLine(QPointF(46, 68), QPointF(68, 42));
        break;
    }
    case Glyph::Key: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath ring;
        ring.addEllipse(QPointF(34, 40), 22, 22);
        QPainterPath hole;
        hole.addEllipse(QPointF(30, 36), 7, 7);
        p.drawPath(ring.subtracted(hole));
        p.setPen(stroke(10));
        p.drawLine(QPointF(48, 54), QPointF(82, 88));
        p.drawLine(QPointF(70, 76), QPointF(80, 66));
        p.drawLine(QPointF(62, 68), QPointF(70, 60));
        break;
    }
    case Glyph::Podium:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRect(QRectF(12, 58, 26, 28));
        p.drawRect(QRectF(62, 66, 26, 20));
        p.setBrush(w);
        p.drawRect(QRectF(37, 44, 26, 42));
        {
            QPainterPath star;
            for (int i = 0; i < 10; ++i) {
                const double a = -M_PI / 2 + i * M_PI / 5;
                const double r = (i % 2 == 0) ? 14 : 6;
                const QPointF pt(50 + r * std::cos(a), 24 + r * std::sin(a));
                if (i == 0) star.moveTo(pt);
                else star.lineTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        }
        break;
    case Glyph::Pen: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRect(QRectF(16, 14, 50, 70));
        p.setPen(stroke(4, QColor(0, 0, 0, 60)));
        for (int y : {30, 42, 54}) p.drawLine(QPointF(24, y), QPointF(58, y));
        p.setPen(stroke(10));
        p.drawLine(QPointF(50, 80), QPointF(84, 38));
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath tip;
        tip.moveTo(44, 88);
        tip.lineTo(46, 76);
        tip.lineTo(54, 82);
        tip.closeSubpath();
        p.drawPath(tip);
        break;
    }
    case Glyph::Calendar:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(14, 20, 72, 66), 8, 8);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(QRectF(14, 36, 72, 4));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) p.drawRect(QRectF(22 + c * 16, 46 + r * 12, 9, 7));
        p.setBrush(w);
        p.drawRoundedRect(QRectF(28, 12, 8, 16), 3, 3);
        p.drawRoundedRect(QRectF(64, 12, 8, 16), 3, 3);
        break;
    case Glyph::Question: {
        p.setPen(stroke(11));
        QPainterPath q;
        q.moveTo(32, 34);
        q.cubicTo(32, 14, 70, 12, 70, 34);
        q.cubicTo(70, 48, 50, 50, 50, 64);
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawEllipse(QPointF(50, 82), 7, 7);
        break;
    }
    case Glyph::Info:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawEllipse(QPointF(50, 22), 8, 8);
        p.drawRoundedRect(QRectF(42, 38, 16, 50), 5, 5);
        break;
    case Glyph::Bulb: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawEllipse(QPointF(50, 40), 26, 26);
        p.drawRect(QRectF(38, 58, 24, 16));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(40, 76, 20, 10), 3, 3);
        break;
    }
    case Glyph::Door: {
        p.setPen(stroke(7));
        p.drawLine(QPointF(58, 20), QPointF(28, 20));
        p.drawLine(QPointF(28, 20), QPointF(28, 80));
        p.drawLine(QPointF(28, 80), QPointF(58, 80));
        p.setPen(stroke(9));
        p.drawLine(QPointF(44, 50), QPointF(86, 50));
        p.drawLine(QPointF(70, 34), QPointF(86, 50));
        p.drawLine(QPointF(70, 66), QPointF(86, 50));
        break;
    }
    case Glyph::Note: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath sheet;
        sheet.moveTo(18, 16);
        sheet.lineTo(82, 16);
        sheet.lineTo(82, 64);
        sheet.lineTo(62, 86);
        sheet.lineTo(18, 86);
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.setBrush(QColor(0, 0, 0, 60));
        QPainterPath fold;
        fold.moveTo(82, 64);
        fold.lineTo(62, 64);
        fold.lineTo(62, 86);
        fold.closeSubpath();
        p.drawPath(fold);
        p.setPen(stroke(5, QColor(0, 0, 0, 70)));
        for (int y : {32, 46}) p.drawLine(QPointF(28, y), QPointF(72, y));
        p.drawLine(QPointF(28, 60), QPointF(52, 60));
        break;
    }
    case Glyph::Alarm: {
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath tri;
        tri.moveTo(50, 12);
        tri.lineTo(90, 84);
        tri.lineTo(10, 84);
        tri.closeSubpath();
        p.drawPath(tri);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(QRectF(45, 36, 10, 28), 4, 4);
        p.drawEllipse(QPointF(50, 73), 5, 5);
        break;
    }
    case Glyph::Register:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(22, 12, 56, 34), 5, 5);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(QRectF(28, 18, 44, 16));
        p.setBrush(w);
        p.drawRect(QRectF(44, 46, 12, 10));
        p.drawRoundedRect(QRectF(12, 56, 76, 30), 5, 5);
        p.setBrush(QColor(0, 0, 0, 70));
        for (int c = 0; c < 4; ++c) p.drawRect(QRectF(22 + c * 16, 63, 10, 6));
        p.drawRect(QRectF(22, 74, 58, 5));
        break;
    case Glyph::Chain:
        p.setPen(stroke(9));
        p.drawRoundedRect(QRectF(10, 34, 46, 30), 15, 15);
        p.drawRoundedRect(QRectF(44, 36, 46, 30), 15, 15);
        break;
    case Glyph::Scale:
        p.setPen(stroke(6));
        p.drawLine(QPointF(50, 14), QPointF(50, 82));
        p.drawLine(QPointF(30, 84), QPointF(70, 84));
        p.drawLine(QPointF(18, 28), QPointF(82, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawChord(QRectF(6, 40, 28, 22), 180 * 16, 180 * 16);
        p.drawChord(QRectF(66, 40, 28, 22), 180 * 16, 180 * 16);
        p.setPen(stroke(3));
        p.drawLine(QPointF(18, 28), QPointF(8, 50));
        p.drawLine(QPointF(18, 28), QPointF(32, 50));
        p.drawLine(QPointF(82, 28), QPointF(68, 50));
        p.drawLine(QPointF(82, 28), QPointF(92, 50));
        break;
    case Glyph::Book:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(20, 12, 60, 76), 5, 5);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(QRectF(28, 12, 6, 76));
        p.setPen(stroke(5, QColor(0, 0, 0, 70)));
        p.drawLine(QPointF(42, 34), QPointF(70, 34));
        p.drawLine(QPointF(42, 48), QPointF(64, 48));
        break;
    case Glyph::Building:
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        p.drawRect(QRectF(18, 20, 40, 68));
        p.setBrush(QColor(255, 255, 255, 190));
        p.drawRect(QRectF(58, 42, 26, 46));
        p.setBrush(QColor(0, 0, 0, 70));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) p.drawRect(QRectF(25 + c * 16, 28 + r * 14, 9, 8));
        p.drawRect(QRectF(64, 52, 14, 8));
        p.drawRect(QRectF(64, 66, 14, 8));
        break;
    case Glyph::Refresh: {
        p.setPen(stroke(9));
        p.drawArc(QRectF(20, 20, 60, 60), 30 * 16, 150 * 16);
        p.drawArc(QRectF(20, 20, 60, 60), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(w);
        QPainterPath a;
        a.moveTo(86, 22);
        a.lineTo(86, 46);
        a.lineTo(62, 40);
        a.closeSubpath();
        p.drawPath(a);
        QPainterPath b;
        b.moveTo(14, 78);
        b.lineTo(14, 54);
        b.lineTo(38, 60);
        b.closeSubpath();
        p.drawPath(b);
        break;
    }
    case Glyph::Cards:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawRoundedRect(QRectF(26, 14, 56, 40), 5, 5);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(16, 40, 56, 40), 5, 5);
        break;
    }
}

void drawBadge(QPainter& p, Badge b, const QColor& tile) {
    if (b == Badge::None) return;
    const QPointF c(78, 78);
    p.setPen(stroke(4, tile));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 19, 19);
    p.setPen(stroke(6, tile));
    p.setBrush(Qt::NoBrush);
    switch (b) {
    case Badge::Return: {
        QPainterPath path;
        path.moveTo(88, 84);
        path.cubicTo(88, 68, 76, 66, 68, 70);
        p.drawPath(path);
        p.drawLine(QPointF(68, 70), QPointF(75, 63));
        p.drawLine(QPointF(68, 70), QPointF(75, 77));
        break;
    }
    case Badge::Plus:
        p.drawLine(QPointF(68, 78), QPointF(88, 78));
        p.drawLine(QPointF(78, 68), QPointF(78, 88));
        break;
    case Badge::Minus:
        p.drawLine(QPointF(68, 78), QPointF(88, 78));
        break;
    case Badge::Search:
        p.setPen(stroke(4, tile));
        p.drawEllipse(QPointF(75, 75), 8, 8);
        p.drawLine(QPointF(81, 81), QPointF(88, 88));
        break;
    case Badge::Chart:
        p.setPen(Qt::NoPen);
        p.setBrush(tile);
        p.drawRect(QRectF(68, 78, 5, 9));
        p.drawRect(QRectF(76, 71, 5, 16));
        p.drawRect(QRectF(84, 66, 5, 21));
        break;
    case Badge::Clock:
        p.setPen(stroke(4, tile));
        p.drawLine(QPointF(78, 78), QPointF(78, 68));
        p.drawLine(QPointF(78, 78), QPointF(85, 82));
        break;
    case Badge::None:
        break;
    }
}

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
    p.drawRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), r.width() * 0.2, r.height() * 0.2);
}

QPixmap makePixmap(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

// The big warehouse picture of the menu pages: shelves full of boxes.
QPixmap warehouseBig(int size) {
    QPixmap pm = makePixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    const QColor wall(0x2f, 0x6d, 0xb5);
    QPainterPath roof;
    roof.moveTo(50, 8);
    roof.lineTo(94, 32);
    roof.lineTo(6, 32);
    roof.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(wall.darker(115));
    p.drawPath(roof);
    QLinearGradient g(QPointF(0, 30), QPointF(0, 94));
    g.setColorAt(0, wall.lighter(125));
    g.setColorAt(1, wall);
    p.setBrush(g);
    p.drawRect(QRectF(12, 32, 76, 60));
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRect(QRectF(22, 44, 56, 48));
    const QColor boxes[] = {QColor(0xe0, 0x9a, 0x3e), QColor(0xc9, 0x7f, 0x2a), QColor(0xd8, 0x8e, 0x33)};
    p.setPen(QPen(QColor(0x8a, 0x55, 0x1c), 0.8));
    for (int shelf = 0; shelf < 3; ++shelf) {
        const qreal y = 52 + shelf * 14;
        for (int i = 0; i < 4; ++i) {
            if ((shelf + i) % 5 == 4) continue;
            p.setBrush(boxes[(shelf + i) % 3]);
            p.drawRect(QRectF(25 + i * 13, y - 7, 11, 7));
        }
        p.setPen(QPen(QColor(0x6b, 0x7a, 0x8f), 1.6));
        p.drawLine(QPointF(22, y + 0.8), QPointF(78, y + 0.8));
        p.setPen(QPen(QColor(0x8a, 0x55, 0x1c), 0.8));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 7, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(QRectF(12, 32, 76, 12), Qt::AlignCenter, QStringLiteral("仓 库"));
    return pm;
}

void paintBrandBackground(QPainter& p, const QRectF& r, const QColor& from, const QColor& to) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(r, g);
    // Faint circuit lines: this is a shop for computers.
    p.setPen(QPen(QColor(255, 255, 255, 28), 2));
    for (int i = 0; i < 9; ++i) {
        const qreal y = r.top() + 20 + i * r.height() / 9;
        const qreal x = r.right() - 40 - (i * 37) % 160;
        p.drawLine(QPointF(x, y), QPointF(r.right(), y));
        p.drawEllipse(QPointF(x, y), 4, 4);
    }
    QRadialGradient glow(QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.3), r.height() * 0.9);
    glow.setColorAt(0, QColor(255, 255, 255, 50));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);
}

void drawComputer(QPainter& p, const QRectF& box) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(8, 10, 74, 50), 4, 4);
    QLinearGradient screen(QPointF(0, 14), QPointF(0, 56));
    screen.setColorAt(0, QColor(0x5d, 0xa9, 0xe9));
    screen.setColorAt(1, QColor(0x1f, 0x5f, 0xa8));
    p.setBrush(screen);
    p.drawRect(QRectF(13, 15, 64, 40));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRect(QRectF(38, 60, 14, 10));
    p.drawRoundedRect(QRectF(26, 70, 38, 5), 2, 2);
    p.drawRoundedRect(QRectF(84, 22, 14, 53), 3, 3);
    p.setBrush(QColor(0x2f, 0x6d, 0xb5));
    p.drawEllipse(QPointF(91, 30), 2.5, 2.5);
    p.setBrush(QColor(255, 255, 255, 140));
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(20 + i * 18, 40 - i * 8, 10, 12 + i * 8));
    p.restore();
}

}  // namespace

QColor featureColour(const QString& key) { return looks().value(key, {Glyph::Cards, Badge::None, kBlue}).colour; }

QPixmap featurePicture(const QString& key, int size) {
    if (key == QLatin1String("warehouse-big")) return warehouseBig(size);
    const Look look = looks().value(key, {Glyph::Cards, Badge::None, kBlue});
    QPixmap pm = makePixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    paintTile(p, QRectF(2, 2, 96, 96), look.colour);
    p.save();
    p.translate(50, 50);
    p.scale(0.62, 0.62);
    p.translate(-50, -50);
    drawGlyph(p, look.glyph);
    p.restore();
    drawBadge(p, look.badge, look.colour);
    return pm;
}

QIcon featureIcon(const QString& key) {
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128}) icon.addPixmap(featurePicture(key, s));
    return icon;
}

QPixmap logo(int size) {
    QPixmap pm = makePixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    paintTile(p, QRectF(2, 2, 96, 96), QColor(0xf0, 0x8a, 0x24));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath z;
    z.moveTo(24, 24);
    z.lineTo(76, 24);
    z.lineTo(76, 36);
    z.lineTo(44, 66);
    z.lineTo(76, 66);
    z.lineTo(76, 78);
    z.lineTo(24, 78);
    z.lineTo(24, 66);
    z.lineTo(56, 36);
    z.lineTo(24, 36);
    z.closeSubpath();
    p.drawPath(z);
    return pm;
}

QPixmap splashPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    paintBrandBackground(p, r, QColor(0x17, 0x3f, 0x7a), QColor(0x2f, 0x7f, 0xd0));
    drawComputer(p, QRectF(r.width() - 210, 70, 170, 150));
    p.drawPixmap(QPointF(40, 44), logo(64));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(31);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(120, 44, 460, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zorvek电脑行业管理系统"));
    QFont sub(QStringLiteral("Noto Sans CJK SC"));
    sub.setPixelSize(16);
    p.setFont(sub);
    p.setPen(QColor(0xdb, 0xe8, 0xf8));
    p.drawText(QRectF(122, 88, 460, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("进货 · 销售 · 库存 · 收银 · 往来 · 财务"));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(40, 140), QPointF(r.width() - 240, 140));
    QFont ver(QStringLiteral("Noto Sans CJK SC"));
    ver.setPixelSize(13);
    p.setFont(ver);
    p.setPen(QColor(0xc6, 0xd8, 0xf0));
    p.drawText(QRectF(40, 150, 400, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("版本 2012V1"));
    // A strip at the bottom for the loading text.
    p.fillRect(QRectF(0, r.height() - 70, r.width(), 70), QColor(0, 0, 0, 60));
    p.fillRect(QRectF(0, r.height() - 4, r.width(), 4), QColor(0xf0, 0x8a, 0x24));
    return pm;
}

QPixmap lockPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    paintBrandBackground(p, r, QColor(0x1b, 0x2f, 0x4f), QColor(0x2a, 0x5a, 0x96));
    // A padlock on the left.
    p.save();
    p.translate(34, 70);
    p.setPen(QPen(QColor(255, 255, 255, 230), 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(22, 0, 56, 70), 0, 180 * 16);
    p.drawLine(QPointF(22, 35), QPointF(22, 50));
    p.drawLine(QPointF(78, 35), QPointF(78, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0x8a, 0x24));
    p.drawRoundedRect(QRectF(6, 48, 88, 76), 10, 10);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(50, 78), 9, 9);
    p.drawRect(QRectF(46, 82, 8, 22));
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pm;
}

QPixmap aboutPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    paintBrandBackground(p, r, QColor(0x17, 0x3f, 0x7a), QColor(0x2f, 0x7f, 0xd0));
    drawComputer(p, QRectF(r.width() - 160, 110, 130, 110));
    p.drawPixmap(QPointF(36, 36), logo(56));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(25);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(106, 36, 440, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zorvek电脑行业管理系统"));
    QFont body(QStringLiteral("Noto Sans CJK SC"));
    body.setPixelSize(14);
    p.setFont(body);
    p.setPen(QColor(0xdb, 0xe8, 0xf8));
    p.drawText(QRectF(38, 116, 360, 110), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("版本 2012V1\n面向电脑整机、配件与数码产品门店的进销存管理软件\n\n点击此处关闭"));
    return pm;
}

QPixmap loginPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    paintBrandBackground(p, r, QColor(0x1d, 0x4e, 0x8f), QColor(0x2f, 0x86, 0xd6));
    p.drawPixmap(QPointF((r.width() - 64) / 2, 40), logo(64));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 116, r.width(), 24), Qt::AlignCenter, QStringLiteral("Zorvek"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xdb, 0xe8, 0xf8));
    p.drawText(QRectF(0, 140, r.width(), 22), Qt::AlignCenter, QStringLiteral("电脑行业管理系统"));
    drawComputer(p, QRectF((r.width() - 80) / 2, 172, 80, 64));
    return pm;
}

QPixmap tipPicture(const QSize& size) {
    QPixmap pm = makePixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = qMin(size.width(), size.height()) - 8;
    p.drawPixmap(QPointF((size.width() - s) / 2.0, 8), featurePicture(QStringLiteral("tip"), s));
    return pm;
}

QPixmap backgroundTile() {
    // Faint lines only: the skin's window colour shows through.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(120, 140, 170, 22));
    p.drawLine(0, 63, 63, 63);
    p.drawLine(63, 0, 63, 63);
    return pm;
}

}  // namespace jxc::art
