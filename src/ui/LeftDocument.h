#pragma once
// A document the operator left in a program that ended (killed, crashed) is never discarded for
// them: the window of its kind asks, once an opening, whether to take it back. The default is 否,
// which keeps the document for the next opening, so no answer loses a line.

#include "engine/documents/DocumentDraft.h"

#include <optional>

namespace jxc {

// Asks "上次程序意外退出时，单据…还有…条商品未保存，是否恢复该单据？" about the oldest document of `kind`
// that `operatorName` left; 是 takes it back into this program (with its number and lines) and
// returns it. None when there is none, on 否, or when another program of the operator took it first.
std::optional<DocumentDraft> offerLeftDocument(const DocKind& kind, const QString& operatorName);

}  // namespace jxc
