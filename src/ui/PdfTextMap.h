#pragma once
// The text a PDF carries for its glyphs. Qt's PDF engine files every embedded glyph under the lowest
// code point the face draws it for, and a CJK face draws an ideograph and its radical (金 and ⾦,
// 寸 and ⼨, 页 and ⻚), or a space and a tab, with one glyph: a PDF written by Qt reads back with
// radicals and tabs where the page shows ideographs and spaces, and its text cannot be searched.

#include <QString>

class QIODevice;

namespace jxc::report {

// Appends to the PDF (Qt's, whole) corrected text maps for the fonts whose maps file glyphs under
// such code points, as an update of the file: the pages stay as written. `pdf` is open for reading
// and writing. False, the file as it was, when it is no such PDF or cannot be written; true when
// nothing needed mending.
bool mendTextMaps(QIODevice* pdf);
bool mendTextMaps(const QString& path);

}  // namespace jxc::report
