#pragma once
// Every jxc_ table with its seed rows, and the resets that rebuild them.

namespace jxc {

// Creates every table with its seed rows in the connected (empty) database.
void createSchema();
// Registers createSchema as the creator of a missing database file.
void installSchemaCreator();

}  // namespace jxc
