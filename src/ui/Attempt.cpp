/*
 * Turns an exception thrown by the action into a message and a false result.
 */
#include "ui/Attempt.h"

#include "ui/Application.h"

namespace jxc {

bool attempt(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

}  // namespace jxc
