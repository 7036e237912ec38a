#pragma once
// Runs a service call for a window and shows what went wrong: a Refusal as the system's message
// (msg::info under its title), a database error in the error box. Returns false then, so the window
// keeps its input and stays as it was.

#include <functional>

namespace jxc {

bool attempt(const std::function<void()>& action);

}  // namespace jxc
