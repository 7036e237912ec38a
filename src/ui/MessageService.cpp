#include "ui/MessageService.h"

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

namespace jxc::msg {

namespace {
Script* g_script = nullptr;

QWidget* parentWindow() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

// Room for the whole title in the title bar, and for a question of up to about 40 characters on
// one line, so that no line holds only its last character or two.
void fitText(QMessageBox& box, const QString& text, const QString& title) {
    const QFontMetrics fm(box.font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = qMax(widest, fm.horizontalAdvance(line));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(qMin(widest + 8, 560));
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(fm.horizontalAdvance(title) + 140, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

Answer showBox(QMessageBox::Icon icon, const QString& kind, const QString& text, const QString& title,
               Answer defaultAnswer = Answer::Ok) {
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
    } else {
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    }
    fitText(box, text, title);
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

void info(const QString& text, const QString& title) {
    if (g_script) {
        record(QStringLiteral("info"), text, title, Answer::Ok, Answer::Ok);
        return;
    }
    showBox(QMessageBox::Information, QStringLiteral("info"), text, title);
}

void warning(const QString& text, const QString& title) {
    if (g_script) {
        record(QStringLiteral("warning"), text, title, Answer::Ok, Answer::Ok);
        return;
    }
    showBox(QMessageBox::Warning, QStringLiteral("warning"), text, title);
}

void error(const QString& text, const QString& title) {
    if (g_script) {
        record(QStringLiteral("error"), text, title, Answer::Ok, Answer::Ok);
        return;
    }
    showBox(QMessageBox::Critical, QStringLiteral("error"), text, title);
}

bool ask(const QString& text, Answer defaultAnswer, const QString& title) {
    if (defaultAnswer != Answer::Yes) defaultAnswer = Answer::No;
    const Answer a = g_script ? record(QStringLiteral("ask"), text, title, Answer::No, defaultAnswer)
                              : showBox(QMessageBox::Question, QStringLiteral("ask"), text, title, defaultAnswer);
    return a == Answer::Yes;
}

Answer askYesNoCancel(const QString& text, Answer defaultAnswer, const QString& title) {
    if (defaultAnswer == Answer::Ok) defaultAnswer = Answer::Cancel;
    Answer a = g_script ? record(QStringLiteral("askYesNoCancel"), text, title, Answer::Cancel, defaultAnswer)
                        : showBox(QMessageBox::Question, QStringLiteral("askYesNoCancel"), text, title, defaultAnswer);
    return a == Answer::Ok ? Answer::Cancel : a;
}

Script::Script() : previous_(g_script) { g_script = this; }
Script::~Script() {
    g_script = previous_;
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
