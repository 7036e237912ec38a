#include "ui/Attempt.h"

#include "datalayer/Refusal.h"
#include "ui/MessageService.h"

namespace jxc {

bool attempt(const std::function<void()>& call) {
    try {
        call();
    } catch (const Refusal& r) {
        msg::info(r.text());
        return false;
    }
    return true;
}

}  // namespace jxc
