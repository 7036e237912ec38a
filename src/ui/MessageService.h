#pragma once
// Every message box of the system goes through here, so tests can answer and record them.

#include <QList>
#include <QQueue>
#include <QString>

class QWidget;

namespace jxc::msg {

enum class Answer { Yes, No, Cancel, Ok };

void info(const QString& text, const QString& title = QStringLiteral("系统提示"));
// Yes/No question; true for Yes. `defaultAnswer` is the button Enter presses, decided by the
// caller: Answer::No whenever Yes deletes, clears, overwrites or restores, so that Enter wipes
// nothing; Answer::Yes only for a save or a harmless continuation. Anything but Yes means No.
bool ask(const QString& text, Answer defaultAnswer, const QString& title = QStringLiteral("信息提醒"));
// Yes/No/Cancel question; Cancel also for Esc and closing. Answer::Ok as default means Cancel.
Answer askYesNoCancel(const QString& text, Answer defaultAnswer, const QString& title = QStringLiteral("信息提醒"));
void warning(const QString& text, const QString& title = QStringLiteral("系统提示"));
// The error box for an exception that left an event handler.
void error(const QString& text, const QString& title = QStringLiteral("错误"));

struct Recorded {
    QString kind;  // "info", "ask", "askYesNoCancel", "warning", "error"
    QString title;
    QString text;
    Answer defaultAnswer = Answer::Ok;  // the button Enter presses
};

// While alive, messages are not shown: they are recorded, and questions are answered from the
// queue. A question with nothing queued is answered No/Cancel and counted as unexpected; the
// script warns on stderr when it ends with unexpected questions or unused answers.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(Answer a) { answers_.enqueue(a); }
    void yes() { answer(Answer::Yes); }
    void no() { answer(Answer::No); }
    void cancel() { answer(Answer::Cancel); }

    const QList<Recorded>& messages() const { return messages_; }
    QStringList texts() const;
    QString lastText() const { return messages_.isEmpty() ? QString() : messages_.last().text; }
    bool contains(const QString& text) const;
    int unanswered() const { return unanswered_; }
    // Texts of the questions that came with nothing queued for them.
    QStringList unexpected() const { return unexpected_; }
    int pendingAnswers() const { return int(answers_.size()); }
    void clear() { messages_.clear(); }
    // Shows each message and question all the same, as the real box modal over the window it comes
    // from, and presses its answer once the box is the active window, as a user would: for tests of
    // what a box's opening and closing does to the windows below it. Recorded as without.
    void showBoxes(bool on = true) { showBoxes_ = on; }
    bool showsBoxes() const { return showBoxes_; }

private:
    friend Answer record(const QString&, const QString&, const QString&, Answer, Answer);
    QQueue<Answer> answers_;
    QList<Recorded> messages_;
    int unanswered_ = 0;
    QStringList unexpected_;
    bool showBoxes_ = false;
    Script* previous_ = nullptr;
};

Script* currentScript();

}  // namespace jxc::msg
