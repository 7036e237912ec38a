#pragma once
// How a service refuses: it throws Refusal with the text the user sees. Windows run service
// calls through jxc::attempt (ui/Attempt.h), which shows the text and reports false.

#include <QString>
#include <stdexcept>

namespace jxc {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& text);
    QString text() const;
};

}  // namespace jxc
