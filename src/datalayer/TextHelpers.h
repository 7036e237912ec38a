#pragma once
// Small text helpers used everywhere: pinyin short codes, amounts in Chinese capitals,
// the punctuation filters applied to stored user text, weekday names and key captions.
// None of them touches the database.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace jxc {

// Pinyin initials of a name, upper-case ("所有类别" -> "SYLB", "O'Brien电脑" -> "OBRIENDN"): every
// letter and digit is kept (letters upper-cased, full-width ones made plain), a Chinese character
// gives its initial, and only what is neither (blanks, punctuation, signs) is skipped.
QString getPyCode(const QString& name);
// Initial letter of one GBK double-byte character (two bytes); empty outside the level-1 ranges.
QString getPyChar(const QByteArray& gbkPair);
// The name in GBK; a character GBK cannot hold becomes "?", as the Windows conversion did.
QByteArray toGbk(const QString& text);

// An amount as decimal text ("-12.5") in Chinese capitals ("负壹拾贰元伍角"); empty for text that
// is not a plain decimal number, for an amount below one fen, and past 30 digit positions.
QString getDxMoney(const QString& amount);
// Capital numeral of one digit ("3" -> "叁"); empty for anything else.
QString getDxDigit(const QString& digit);
// Unit word of a digit position counted from the right, 1 = fen ("分", "角", "", "拾", ... "万").
QString getDxUnit(int position);

// A text as every list's search compares it: compatibility forms split (full-width letters, digits
// and punctuation as half-width ones), case folded and accents dropped ("ＬＥＤ" -> "led", "Écran" ->
// "ecran"). A search finds a row when the folded text of one of its searched fields holds the folded
// search, whether the list filters in memory or in the database. Folding twice changes nothing.
QString foldForSearch(const QString& text);
// The same in place, without a copy (a long list's rows tried one by one), for text of ASCII and
// the common ideographs; false, `text` left part folded, for any other character.
bool foldForSearchInPlace(QString& text);
// The same into `to` (room for text.size() units), `text` left as it is: false, `to` part written, for
// a text holding any other character (which foldForSearch folds).
bool foldForSearchInto(QStringView text, char16_t* to);
// Whether `text` folded holds `needle`, a folded search that is not empty: a text of ASCII and the
// common ideographs is compared where it lies, its capitals folded as it goes (no copy), any other
// is folded first. The same answer as foldForSearch(text).contains(needle).
bool foldedHolds(QStringView text, QStringView needle);
// The condition that one of `columns` (SQL expressions), folded as above, holds `text` folded, with
// its value appended to `params`. It calls jxc_holds, which every connection of the programs has
// (datalayer/GoodsSearch.h); a search over goods goes through goodssearch::condition instead.
QString foldedContains(const QStringList& columns, const QString& text, QVariantList* params);

// User text taken literally in a `like ... escape '\\'` pattern: \\, % and _ escaped.
QString likeLiteral(const QString& text);
// The pattern of a search for `text` anywhere in a column ("%text%", taken literally).
QString containsPattern(const QString& text);

// Replaces ASCII punctuation by its full-width form or drops it ("it's 50%" -> "it‘s 50％").
QString filterText(const QString& text);
// The same, keeping ( ) + - and /.
QString filterText2(const QString& text);

// Today's weekday with a trailing blank, "星期一 ".
QString getWeekName();
// Caption of a virtual-key code of the till's configurable keys ("F5", "Page Up"); empty if none.
QString getKeyName(int keyCode);

}  // namespace jxc
