#pragma once
// How a service refuses: it throws a Refusal carrying the system's message. An open Transaction
// rolls back as the exception leaves it, so a refusal found halfway through a posting applies
// nothing. Windows run service calls through attempt() (ui/Attempt.h), which shows the message.

#include <QString>

#include <stdexcept>

namespace jxc {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& text, const QString& title = QStringLiteral("系统提示"));
    QString text() const { return QString::fromUtf8(what()); }
    QString title() const { return title_; }

private:
    QString title_;
};

// Throws Refusal(text) when `condition` holds.
inline void refuseIf(bool condition, const QString& text) {
    if (condition) throw Refusal(text);
}

}  // namespace jxc
