#pragma once
// A refusal seen from the window that asked: the service gives the reason, the window says what
// failed ("备份失败！" and the reason).

#include "datalayer/Refusal.h"

#include <QString>

namespace jxc {

// Runs `action`; a refusal out of it comes out with `context` before its text.
template <class Action>
auto withRefusalContext(const QString& context, Action&& action) -> decltype(action()) {
    try {
        return action();
    } catch (const Refusal& r) {
        throw Refusal(context + r.text(), r.title());
    }
}

}  // namespace jxc
