// The management program.
#include "datalayer/Db.h"
#include "datalayer/Schema.h"
#include "ui/Application.h"
#include "ui/MessageService.h"

int main(int argc, char** argv) {
    jxc::Application app(argc, argv);
    jxc::installSchemaCreator();
    try {
        jxc::Db::connectDatabase();
    } catch (...) {
        jxc::showCurrentException();
        return 1;
    }
    return 0;
}
