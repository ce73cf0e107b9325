#pragma once

// Whether the wallet's tables are ones a save can rely on: no trigger acts on a write to them,
// no conflict clause makes one of their constraints drop or overwrite rows where the write
// should fail, and the names of MetaData are unique, as a key write needs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennic::detail {

class SqlDatabase;

enum class SchemaVerdict
{
    Sound,
    Damaged,
    // The schema could not be read.
    Unreadable,
};

struct SchemaCheck
{
    SchemaVerdict verdict = SchemaVerdict::Unreadable;
    // The schema version the verdict holds for.
    std::int64_t schemaVersion = 0;
    // The engine's result code of a read that failed.
    int engineCode = 0;
};

// Checks the wallet's tables as the file holds them now, in one read of the schema.
SchemaCheck CheckWalletSchema(SqlDatabase& database);

// The resolutions of the conflict clauses in a CREATE TABLE statement ("IGNORE",
// "REPLACE", ...), upper case, in the order they are written; words inside literals,
// quoted names and comments do not count.
std::vector<std::string> ConflictResolutions(std::string_view createTable);

} // namespace brennic::detail
