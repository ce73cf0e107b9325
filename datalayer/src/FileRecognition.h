#pragma once

// The checks a wallet file passes before the engine opens it: its attributes and what
// its leading bytes say it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace brennic::detail {

enum class FileAttributes
{
    Missing,  // nothing at the path, or its attributes cannot be read
    ReadOnly, // a file without write permission, or one this process may not write
    Present,  // anything else (a writable file, a folder, ...)
};

FileAttributes ReadFileAttributes(const std::string& path);

enum class WalletFileKind
{
    Unopenable,      // not a regular file, or it cannot be opened for reading
    NotWallet,       // nothing readable, or no "SQLite" in the leading bytes
    OlderGeneration, // an SQLite 2.1 database
    Sqlite3,         // an SQLite 3 database, to be opened and checked further
};

// How many leading bytes decide what a file is.
constexpr std::size_t kLeadingByteCount = 44;

// Classifies the leading bytes, read as a zero-terminated text.
WalletFileKind ClassifyLeadingBytes(std::string_view leadingBytes);

// Reads up to kLeadingByteCount bytes of the file at path and classifies them.
WalletFileKind RecogniseWalletFile(const std::string& path);

} // namespace brennic::detail
