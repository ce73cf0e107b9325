// The other process of the wizard's tests that kill a program mid-change:
//   palvane_child create PATH     commits a database of rows whose text is all "a"
//   palvane_child hold PATH       changes every row to "b" in one transaction, with a cache so
//                                 small that changed pages reach the file, says "ready" and
//                                 waits to be killed before it commits: a hot journal is left
//   palvane_child copy FROM TO    makes the copy of a move across file systems, says "ready"
//                                 and waits to be killed before placing it

#include "FileOperations.h"

#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kRows = 400;

bool Run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error != nullptr ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

[[noreturn]] void WaitToBeKilled()
{
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}

int HoldCopy(const char* from, const char* to)
{
    platform::UniqueFd held;
    if (FileOperations::defaultInstance().CopyToNewFile(QString::fromLocal8Bit(from),
                                                        QString::fromLocal8Bit(to), held) != 0) {
        return 1;
    }
    WaitToBeKilled();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        if (argc == 4 && std::strcmp(argv[1], "copy") == 0) {
            return HoldCopy(argv[2], argv[3]);
        }
        std::fprintf(stderr, "usage: %s create|hold PATH | copy FROM TO\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[2], &db) != SQLITE_OK) {
        return 1;
    }
    char fill[160];
    if (std::strcmp(argv[1], "create") == 0) {
        std::snprintf(fill, sizeof fill,
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "%d) INSERT INTO rows(text) SELECT printf('%%.2000c', 'a') FROM n;",
                      kRows);
        const bool ok = Run(db, "CREATE TABLE rows(id INTEGER PRIMARY KEY, text TEXT);") &&
                        Run(db, "BEGIN;") && Run(db, fill) && Run(db, "COMMIT;");
        sqlite3_close(db);
        return ok ? 0 : 1;
    }
    if (std::strcmp(argv[1], "hold") == 0) {
        if (!Run(db, "PRAGMA cache_size = 4;") || !Run(db, "BEGIN;") ||
            !Run(db, "UPDATE rows SET text = printf('%.2000c', 'b');")) {
            return 1;
        }
        WaitToBeKilled();
    }
    return 2;
}
