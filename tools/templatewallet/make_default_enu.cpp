// Builds the empty template wallet from its SQL script:
//   make_default_enu <script.sql> <output file>
// The database is written beside the output under a temporary name and renamed
// over it only when the whole script ran, so a failed build never leaves a
// half-made template wallet behind.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <system_error>

namespace {

bool readFile(const std::filesystem::path& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return !in.bad();
}

bool buildDatabase(const std::string& script, const std::filesystem::path& output)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(output.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::cerr << "make_default_enu: cannot create " << output << ": "
                  << (db ? sqlite3_errmsg(db) : "out of memory") << '\n';
        sqlite3_close(db);
        return false;
    }
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) {
        std::cerr << "make_default_enu: script failed: " << (error ? error : "unknown error")
                  << '\n';
    }
    sqlite3_free(error);
    return sqlite3_close(db) == SQLITE_OK && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_default_enu <script.sql> <output file>\n";
        return 2;
    }
    const std::filesystem::path scriptPath = argv[1];
    const std::filesystem::path outputPath = argv[2];
    std::filesystem::path workPath = outputPath;
    workPath += ".building";

    std::string script;
    if (!readFile(scriptPath, script)) {
        std::cerr << "make_default_enu: cannot read " << scriptPath << '\n';
        return 1;
    }

    std::error_code ignored;
    std::filesystem::remove(workPath, ignored);
    if (!buildDatabase(script, workPath)) {
        std::filesystem::remove(workPath, ignored);
        return 1;
    }
    std::error_code renameError;
    std::filesystem::rename(workPath, outputPath, renameError);
    if (renameError) {
        std::cerr << "make_default_enu: cannot write " << outputPath << ": "
                  << renameError.message() << '\n';
        std::filesystem::remove(workPath, ignored);
        return 1;
    }
    return 0;
}
