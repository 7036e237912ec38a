/*
 * Stores the message as UTF-8, which text() decodes back.
 */
#include "datalayer/Refusal.h"

namespace jxc {

Refusal::Refusal(const QString& text, const QString& title) : std::runtime_error(text.toStdString()), title_(title) {}

}  // namespace jxc
