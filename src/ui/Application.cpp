#include "ui/Application.h"

#include "datalayer/Db.h"
#include "datalayer/JobSteps.h"
#include "datalayer/Refusal.h"
#include "ui/MessageService.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

namespace jxc {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Chinese whatever the desktop's language: Qt's own texts (file dialog, the text boxes'
    // right-button menu, print preview) and the calendars' month and day names.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    else
        delete qtTexts;
}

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
    } catch (const JobCancelled&) {
        // Stopped by the user, who knows it.
    } catch (const Refusal& e) {
        msg::info(e.text(), e.title());
    } catch (const DbError& e) {
        // A stop the user chose is no error: said in words, as information.
        if (e.fault() == DbFault::Stopped)
            msg::info(userMessage(e));
        else
            msg::error(userMessage(e));
    } catch (const std::exception& e) {
        msg::error(QString::fromUtf8(e.what()));
    } catch (...) {
        msg::error(QStringLiteral("未知错误"));
    }
}

}  // namespace jxc
