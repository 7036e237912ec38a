#include "datalayer/Schema.h"

#include "datalayer/Db.h"

namespace jxc {

void createSchema() {}

void installSchemaCreator() { Db::setSchemaCreator(&createSchema); }

}  // namespace jxc
