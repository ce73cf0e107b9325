#pragma once

// Makes the reads of one load see one committed state of the wallet: outside a transaction
// a read transaction spans them, so that another program's save never lands between them;
// inside a transaction they see one state already.

namespace brennic::detail {

class SqlDatabase;

class ReadSnapshot
{
public:
    explicit ReadSnapshot(SqlDatabase& database);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    SqlDatabase& m_database;
    bool m_began = false;
};

} // namespace brennic::detail
