#pragma once
// Every entry of the main window: top bar, the six pages and their bottom strips, in one table.

#include <QList>
#include <QString>

namespace jxc {

enum class MenuAction {
    OpenWindow,   // test the right (when one is given), then open the window by class name
    ShiftChange,  // the login again, as shift change
    Exit,         // the main window's close path
};

struct MenuEntry {
    const char* control;      // control name in the main window
    int page;                 // 0 = top bar, 1..6 = menu page
    const char* caption;      // what the button shows
    const char* sameAs;       // entry whose handler this one runs, or nullptr
    MenuAction action;
    const char* rightColumn;  // jxc_role column, or nullptr for no test
    int position;             // 1-based position in that column
    const char* className;    // window opened
    const char* refusal;      // text after "您没有权限进行"
    const char* iconKey;      // picture of the button
};

// The table, in the order the window lays the entries out.
const QList<MenuEntry>& mainMenuEntries();

// The entry with that control name, or nullptr.
const MenuEntry* findMenuEntry(const QString& control);

// The entry whose handler runs for `entry` (follows sameAs).
const MenuEntry& resolveMenuEntry(const MenuEntry& entry);

// Captions of the six page tabs (index 0 = page 1).
QString menuPageCaption(int page);

// "您没有权限进行" + refusal text.
QString refusalMessage(const MenuEntry& resolved);

}  // namespace jxc
