#pragma once

// The floor of each benchmark: the same rows read or written with the SQLite C API and
// the same values decrypted or encrypted with OpenSSL directly, without the data layer's
// objects. The data layer's time over this floor is what the benchmarks report.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace bench {

using Key = std::array<unsigned char, 16>;

// An open engine connection, closed on destruction.
class RawConnection
{
public:
    explicit RawConnection(const std::filesystem::path& path);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const char* sql);

private:
    sqlite3* m_db = nullptr;
};

// The MD5 of the password's UTF-8 bytes with the terminator, as the wallet's key.
Key KeyOf(const std::string& utf8Password);

std::string DecryptValue(const Key& key, const unsigned char* stored, int length);
std::string EncryptValue(const Key& key, const std::string& plain);

// Reads the "pwd" row and derives the key: what opening and logging in must do.
Key OpenAndCheckPassword(const std::filesystem::path& path, const std::string& utf8Password);

struct RawCard
{
    long long id = 0;
    std::string name;
    std::string notes;
    std::vector<std::string> values;
};

// Card ids, decrypted names and icons, as the card headers load.
std::vector<RawCard> ReadCardHeaders(RawConnection& db, const Key& key);
// Every card with its notes and values, decrypted.
std::vector<RawCard> ReadFullCards(RawConnection& db, const Key& key);
// Rewrites one card's row, notes and values in one transaction.
void WriteCard(RawConnection& db, const Key& key, const RawCard& card);
// Re-encrypts every category name and card text under a new key in one transaction.
void ReencryptAll(RawConnection& db, const Key& oldKey, const Key& newKey);

} // namespace bench
