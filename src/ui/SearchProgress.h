#pragma once
// A window's search with its statements run aside (datalayer StatementsAside): the window repaints
// while they run, a progress with 取消 (or Esc) shows once the search has run a moment, and a search
// stopped there leaves the window's lists as they were. Every query window's search comes here
// (QueryWindow::search, the period bar's 查询 and date menu, the account tabs' searches).

#include <functional>

class QWidget;

namespace jxc {

// Runs `search`; false when the user stopped it. Called within another search, it runs `search`
// as it is, under the outer one's progress.
bool searchWithProgress(QWidget* window, const std::function<void()>& search);

}  // namespace jxc
