#pragma once

// The floor of each benchmark: the same rows read or written with the SQLite C API and the
// same values decrypted or encrypted with OpenSSL directly, without the data layer's
// objects, as tight as the hardware allows: each statement prepared once, one cipher
// context per key and direction with only the initialisation vector reset per value, and
// buffers reused. The data layer's time over this floor is what the benchmarks report.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct evp_cipher_ctx_st;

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

// A statement prepared once and reset after every use.
class RawStatement
{
public:
    RawStatement(RawConnection& db, const char* sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The MD5 of the password's UTF-8 bytes with the terminator, as the wallet's key.
Key KeyOf(const std::string& utf8Password);

// AES-128-CBC with a zero initialisation vector under one key, Base64 coded: the contexts
// are keyed once, and every value only resets the vector.
class RawCipher
{
public:
    explicit RawCipher(const Key& key);
    ~RawCipher();
    RawCipher(const RawCipher&) = delete;
    RawCipher& operator=(const RawCipher&) = delete;

    // The plain text of stored value text into plain; empty when it is no value text.
    void decrypt(const unsigned char* stored, int length, std::string& plain);
    // The stored value text of plain into stored.
    void encrypt(std::string_view plain, std::string& stored);

private:
    struct ContextDeleter
    {
        void operator()(evp_cipher_ctx_st* context) const;
    };
    using Context = std::unique_ptr<evp_cipher_ctx_st, ContextDeleter>;

    Context m_encrypt;
    Context m_decrypt;
    std::string m_bytes;
};

// Reads every indexed column through each index and through its table, reads the "pwd" row and
// derives the key: what opening and logging in must do.
Key OpenAndCheckPassword(const std::filesystem::path& path, const std::string& utf8Password);

struct RawCard
{
    long long id = 0;
    std::string name;
    std::string notes;
    std::vector<std::string> values;
};

// Reads the cards of one wallet under one key with its statements prepared once.
class RawCardReader
{
public:
    RawCardReader(RawConnection& db, const Key& key);

    // Card ids and decrypted names, as the card headers load.
    std::vector<RawCard> headers();
    // Every card with its notes and values, decrypted.
    std::vector<RawCard> fullCards();

private:
    RawCipher m_cipher;
    RawStatement m_headers;
    RawStatement m_cards;
    RawStatement m_values;
};

// Writes cards of one wallet with its statements prepared once.
class RawCardWriter
{
public:
    explicit RawCardWriter(RawConnection& db);

    // Rewrites one card's row, notes and values in one transaction.
    void writeCard(RawCipher& cipher, const RawCard& card);

private:
    void writeCardRows(RawCipher& cipher, const RawCard& card);

    RawConnection& m_db;
    RawStatement m_updateCard;
    RawStatement m_deleteValues;
    RawStatement m_insertValue;
    std::string m_name;
    std::string m_notes;
    std::string m_value;
};

// Rewrites every encrypted column of a wallet where it lies, row by row, from the old key to
// the new one in one transaction, committed: the least work a password change can do.
class RawInPlaceReencryptor
{
public:
    explicit RawInPlaceReencryptor(RawConnection& db);

    void reencryptAll(RawCipher& oldCipher, RawCipher& newCipher);

private:
    // Reads each row's key and encrypted column(s) through read, then writes them back
    // re-encrypted through write (the encrypted columns bound first, the key last).
    void reencryptTable(RawStatement& read, RawStatement& write, int encryptedColumns,
                        RawCipher& oldCipher, RawCipher& newCipher);

    RawConnection& m_db;
    RawStatement m_readCategories;
    RawStatement m_writeCategory;
    RawStatement m_readCards;
    RawStatement m_writeCard;
    RawStatement m_readValues;
    RawStatement m_writeValue;
    std::string m_plain;
    std::vector<std::string> m_stored;
};

// Upper-cases text in place by the same rule as the wallet's case-insensitive search: each
// code unit through towupper_l of the UTF-8 locale.
void FoldCase(std::u16string& text);

} // namespace bench
