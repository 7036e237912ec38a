#include "ui/MessageService.h"

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextLayout>
#include <QTimer>

#include <optional>

namespace jxc::msg {

namespace {
Script* g_script = nullptr;

QWidget* parentWindow() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

// The lines of one paragraph broken at `width` in `font`: at word boundaries, anywhere inside a
// word longer than the line (a long path).
QStringList linesAt(const QString& paragraph, const QFont& font, qreal width) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        lines << text;
    }
    layout.endLayout();
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

// The text as the box shows it: each paragraph longer than `limit` broken into lines of about
// equal width, so that no line holds only the last character or two.
QString wrapText(const QString& text, const QFont& font, int limit) {
    QStringList out;
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        QStringList lines = linesAt(paragraph, font, limit);
        if (lines.size() > 1) {
            // The narrowest width that still needs no more lines.
            int low = limit / int(lines.size()), high = limit;
            while (high - low > 2) {
                const int mid = (low + high) / 2;
                if (linesAt(paragraph, font, mid).size() > lines.size())
                    low = mid;
                else
                    high = mid;
            }
            lines = linesAt(paragraph, font, high);
        }
        out << lines;
    }
    return out.join(QLatin1Char('\n'));
}

// Sizes the text with the font the style sheet gives the label, so that every line is shown
// whole: long paragraphs are broken at about 36 characters (less on a narrow screen), and the
// label is given the width of its widest line; the title gets room in the title bar.
void fitText(QMessageBox& box, const QString& text, const QString& title) {
    box.setTextFormat(Qt::PlainText);
    box.ensurePolished();  // the style sheet's font, which the label shows its text in
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QFontMetrics fm(label->font());
    int limit = fm.horizontalAdvance(QString(36, QChar(0x4E2D)));
    if (const QScreen* screen = box.screen()) limit = qMin(limit, screen->availableGeometry().width() * 2 / 3);
    box.setText(wrapText(text, label->font(), limit));
    label->setWordWrap(false);
    // A few pixels more than the lines need: the wrapping label rounds its widths.
    label->setMinimumWidth(label->sizeHint().width() + 4);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(fm.horizontalAdvance(title) + 140, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// Presses `button` once `box` is the active window, for a script that shows its boxes.
void pressWhenActive(QMessageBox& box, QPushButton* button) {
    auto* timer = new QTimer(&box);
    QObject::connect(timer, &QTimer::timeout, &box, [&box, button, timer, ticks = 0]() mutable {
        // Pressed anyway after a while rather than waiting for an activation that never comes.
        if (!box.isActiveWindow() && ++ticks < 2000) return;
        timer->stop();
        button->click();
    });
    timer->start(1);
}

Answer showBox(QMessageBox::Icon icon, const QString& kind, const QString& text, const QString& title,
               Answer defaultAnswer = Answer::Ok, std::optional<Answer> press = std::nullopt) {
    QWidget* parent = parentWindow();
    // exec() makes the box modal over the window, so its closing does not run the window's
    // activation handler.
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    if (kind == QLatin1String("ask") || kind == QLatin1String("askYesNoCancel")) {
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        if (kind == QLatin1String("askYesNoCancel"))
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(defaultAnswer == Answer::No ? no : defaultAnswer == Answer::Cancel && cancel ? cancel : yes);
        box.setEscapeButton(cancel ? cancel : no);
    }
    QPushButton* ok = yes ? nullptr : box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    fitText(box, text, title);
    if (press) {
        QPushButton* button = ok;
        if (yes) button = *press == Answer::Yes ? yes : *press == Answer::Cancel && cancel ? cancel : no;
        pressWhenActive(box, button);
    }
    box.exec();
    if (!yes) return Answer::Ok;
    if (box.clickedButton() == yes) return Answer::Yes;
    if (cancel && box.clickedButton() == cancel) return Answer::Cancel;
    if (box.clickedButton() == no) return Answer::No;
    return cancel ? Answer::Cancel : Answer::No;
}
}  // namespace

Answer record(const QString& kind, const QString& text, const QString& title, Answer fallback, Answer defaultAnswer) {
    Script* s = g_script;
    s->messages_.append({kind, title, text, defaultAnswer});
    if (kind != QLatin1String("ask") && kind != QLatin1String("askYesNoCancel")) return Answer::Ok;
    if (s->answers_.isEmpty()) {
        ++s->unanswered_;
        s->unexpected_ << text;
        return fallback;
    }
    return s->answers_.dequeue();
}

namespace {
// A message a script records, and shows as well when it shows its boxes.
Answer scripted(QMessageBox::Icon icon, const QString& kind, const QString& text, const QString& title, Answer fallback,
                Answer defaultAnswer) {
    const Answer a = record(kind, text, title, fallback, defaultAnswer);
    if (g_script->showsBoxes()) showBox(icon, kind, text, title, defaultAnswer, a);
    return a;
}
}  // namespace

void info(const QString& text, const QString& title) {
    if (g_script) {
        scripted(QMessageBox::Information, QStringLiteral("info"), text, title, Answer::Ok, Answer::Ok);
        return;
    }
    showBox(QMessageBox::Information, QStringLiteral("info"), text, title);
}

void warning(const QString& text, const QString& title) {
    if (g_script) {
        scripted(QMessageBox::Warning, QStringLiteral("warning"), text, title, Answer::Ok, Answer::Ok);
        return;
    }
    showBox(QMessageBox::Warning, QStringLiteral("warning"), text, title);
}

void error(const QString& text, const QString& title) {
    if (g_script) {
        scripted(QMessageBox::Critical, QStringLiteral("error"), text, title, Answer::Ok, Answer::Ok);
        return;
    }
    showBox(QMessageBox::Critical, QStringLiteral("error"), text, title);
}

bool ask(const QString& text, Answer defaultAnswer, const QString& title) {
    if (defaultAnswer != Answer::Yes) defaultAnswer = Answer::No;
    const Answer a =
        g_script ? scripted(QMessageBox::Question, QStringLiteral("ask"), text, title, Answer::No, defaultAnswer)
                 : showBox(QMessageBox::Question, QStringLiteral("ask"), text, title, defaultAnswer);
    return a == Answer::Yes;
}

Answer askYesNoCancel(const QString& text, Answer defaultAnswer, const QString& title) {
    if (defaultAnswer == Answer::Ok) defaultAnswer = Answer::Cancel;
    Answer a = g_script ? scripted(QMessageBox::Question, QStringLiteral("askYesNoCancel"), text, title, Answer::Cancel,
                                   defaultAnswer)
                        : showBox(QMessageBox::Question, QStringLiteral("askYesNoCancel"), text, title, defaultAnswer);
    return a == Answer::Ok ? Answer::Cancel : a;
}

Script::Script() : previous_(g_script) { g_script = this; }
Script::~Script() {
    // Unlinked wherever it stands: a script replaced by a newer one (`s = make_unique<Script>()`)
    // dies before it, and the newer one must stay in charge, never point at the dead one.
    if (g_script == this) {
        g_script = previous_;
    } else {
        for (Script* s = g_script; s; s = s->previous_)
            if (s->previous_ == this) {
                s->previous_ = previous_;
                break;
            }
    }
    if (!unexpected_.isEmpty())
        qWarning().noquote() << "msg::Script: questions without a scripted answer:" << unexpected_.join(QStringLiteral(" | "));
    if (!answers_.isEmpty())
        qWarning().noquote() << "msg::Script:" << answers_.size() << "scripted answer(s) never asked for";
}

QStringList Script::texts() const {
    QStringList out;
    for (const Recorded& r : messages_) out << r.text;
    return out;
}

bool Script::contains(const QString& text) const {
    for (const Recorded& r : messages_)
        if (r.text == text) return true;
    return false;
}

Script* currentScript() { return g_script; }

}  // namespace jxc::msg
