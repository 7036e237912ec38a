#pragma once
// Runs a service call for a window: a Refusal is shown with msg::info and reported as false.

#include <functional>

namespace jxc {

bool attempt(const std::function<void()>& call);

}  // namespace jxc
