#include "ReadSnapshot.h"

#include "SqlDatabase.h"

#include <sqlite3.h>

namespace brennic::detail {

ReadSnapshot::ReadSnapshot(SqlDatabase& database) : m_database(database)
{
    // A deferred transaction takes its snapshot at the first read and writes nothing.
    m_began = sqlite3_get_autocommit(database.handle()) != 0 && database.execute("BEGIN");
}

ReadSnapshot::~ReadSnapshot()
{
    if (m_began && !m_database.execute("COMMIT")) {
        // Nothing was written: ending the read any way releases the snapshot.
        (void)m_database.execute("ROLLBACK");
    }
}

} // namespace brennic::detail
