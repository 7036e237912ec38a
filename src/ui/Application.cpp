#include "ui/Application.h"

#include "datalayer/Db.h"
#include "ui/MessageService.h"

#include <exception>

namespace jxc {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return false;
}

void showCurrentException() {
    try {
        throw;
    } catch (const DbError& e) {
        msg::error(e.text());
    } catch (const std::exception& e) {
        msg::error(QString::fromUtf8(e.what()));
    } catch (...) {
        msg::error(QStringLiteral("未知错误"));
    }
}

}  // namespace jxc
