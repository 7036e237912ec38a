#pragma once
// The application object: an exception that leaves an event handler is shown in an error box
// and the program goes on (an open Transaction has rolled back by then).

#include <QApplication>

namespace jxc {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of the exception in flight; for catch blocks in code that runs outside notify().
void showCurrentException();

}  // namespace jxc
