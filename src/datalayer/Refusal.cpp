#include "datalayer/Refusal.h"

namespace jxc {

Refusal::Refusal(const QString& text) : std::runtime_error(text.toStdString()) {}

QString Refusal::text() const { return QString::fromUtf8(what()); }

}  // namespace jxc
