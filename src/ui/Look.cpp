/*
 * Builds and styles the small shared pieces of feature windows: strips, margins, coloured labels
 * and narrow buttons. Looks travel two ways: a dynamic "role" property that the skin's style sheet
 * can match, and colours written directly from three file-wide tones. setTones() replaces those
 * tones but repaints nothing, so palettes and links coloured earlier keep the old colour until
 * their function is called again.
 */
#include "ui/Look.h"

#include "ui/Buttons.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>

namespace jxc::look {

namespace {
QColor g_emphasis(0xc0, 0x00, 0x00);
QColor g_good(0x00, 0x80, 0x00);
QColor g_inform(0x1d, 0x4e, 0x8f);

void colour(QWidget* widget, const char* role, const QColor& colour, bool bold) {
    // The skin's style sheet colours these roles; the palette serves when no skin is applied.
    widget->setProperty("role", QLatin1String(role));
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
    QFont f = widget->font();
    f.setBold(bold);
    widget->setFont(f);
}
}  // namespace

// The strip takes ownership of `row` through setLayout(), so `row` must not already be installed
// on another widget.
QFrame* toolStrip(QWidget* parent, QBoxLayout* row) {
    auto* strip = new QFrame(parent);
    strip->setProperty("role", QStringLiteral("strip"));
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    strip->setLayout(row);
    return strip;
}

void windowMargins(QBoxLayout* layout) {
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(8);
}

void emphasise(QWidget* widget, bool bold) { colour(widget, bold ? "amount" : "alert", g_emphasis, bold); }

void inform(QWidget* widget, bool bold) { colour(widget, bold ? "infoBold" : "info", g_inform, bold); }

void markGood(QWidget* widget) { colour(widget, "good", g_good, false); }

// Can be repeated on the same label: `[^>]*` swallows the style written by an earlier call, so the
// colour is replaced, not added twice. Attributes after href are dropped too.
void link(QLabel* label) {
    // A link takes its colour from its anchor: neither the style sheet nor the palette reach it.
    static const QRegularExpression anchor(QStringLiteral("<a href=\"([^\"]*)\"[^>]*>"));
    QString text = label->text();
    text.replace(anchor, QStringLiteral("<a href=\"\\1\" style=\"color:%1\">").arg(g_inform.name()));
    label->setText(text);
}

QPushButton* chooserButton(QWidget* parent, const QString& text) {
    QPushButton* b = plainButton(text, parent);
    // The floor is 30 pixels: a text 10 wide gives 30, one 20 wide gives 36.
    b->setProperty("role", QStringLiteral("chooser"));
    // The template gives it a narrow padding; the width follows the text and the font.
    b->setFixedWidth(qMax(30, b->fontMetrics().horizontalAdvance(text) + 16));
    return b;
}

QPushButton* hideButton(QWidget* panel) {
    QPushButton* b = chooserButton(panel, QStringLiteral("X"));
    QObject::connect(b, &QPushButton::clicked, panel, &QWidget::hide);
    return b;
}

// The row has no parent yet; the caller must add it to a layout, which then takes it over.
QHBoxLayout* tight(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

QPushButton* menuButton(QWidget* parent, QMenu* menu) {
    QPushButton* b = plainButton(QString(), parent);
    b->setProperty("role", QStringLiteral("menuOnly"));
    b->setFixedWidth(30);
    // setMenu() does not take ownership, so the menu's lifetime stays with the caller.
    b->setMenu(menu);
    return b;
}

QColor emphasisColour() { return g_emphasis; }
QColor goodColour() { return g_good; }
QColor informColour() { return g_inform; }

void setTones(const QColor& emphasis, const QColor& good, const QColor& inform) {
    g_emphasis = emphasis;
    g_good = good;
    g_inform = inform;
}

}  // namespace jxc::look
