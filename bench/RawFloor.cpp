#include "RawFloor.h"

#include <memory>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {
namespace {

struct StatementCloser
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct CipherCloser
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    return Statement(statement);
}

std::string Crypt(const Key& key, const unsigned char* in, int length, bool encrypt)
{
    static const unsigned char zeroIv[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherCloser> context(EVP_CIPHER_CTX_new());
    EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), zeroIv,
                      encrypt ? 1 : 0);
    std::string out(static_cast<size_t>(length) + 16, '\0');
    int written = 0;
    int final = 0;
    auto* buffer = reinterpret_cast<unsigned char*>(out.data());
    EVP_CipherUpdate(context.get(), buffer, &written, in, length);
    EVP_CipherFinal_ex(context.get(), buffer + written, &final);
    out.resize(static_cast<size_t>(written + final));
    return out;
}

std::string Column(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string DecryptColumn(const Key& key, sqlite3_stmt* statement, int column)
{
    return DecryptValue(key, sqlite3_column_text(statement, column),
                        sqlite3_column_bytes(statement, column));
}

} // namespace

RawConnection::RawConnection(const std::filesystem::path& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path.string());
    }
}

RawConnection::~RawConnection()
{
    sqlite3_close(m_db);
}

void RawConnection::exec(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(m_db));
    }
}

Key KeyOf(const std::string& utf8Password)
{
    Key key{};
    EVP_Digest(utf8Password.c_str(), utf8Password.size() + 1, key.data(), nullptr, EVP_md5(),
               nullptr);
    return key;
}

std::string DecryptValue(const Key& key, const unsigned char* stored, int length)
{
    if (stored == nullptr || length < 4) {
        return {};
    }
    std::string raw(static_cast<size_t>(length) / 4 * 3 + 4, '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()), stored, length);
    if (decoded < 0) {
        return {};
    }
    int padding = 0;
    while (padding < 2 && stored[length - 1 - padding] == '=') {
        ++padding;
    }
    return Crypt(key, reinterpret_cast<const unsigned char*>(raw.data()), decoded - padding, false);
}

std::string EncryptValue(const Key& key, const std::string& plain)
{
    const std::string cipher = Crypt(key, reinterpret_cast<const unsigned char*>(plain.data()),
                                     static_cast<int>(plain.size()), true);
    std::string text(cipher.size() / 3 * 4 + 8, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(cipher.data()),
                                       static_cast<int>(cipher.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

Key OpenAndCheckPassword(const std::filesystem::path& path, const std::string& utf8Password)
{
    RawConnection db(path);
    Statement read = Prepare(db.handle(), "SELECT Value FROM MetaData WHERE Name = 'pwd'");
    if (sqlite3_step(read.get()) != SQLITE_ROW) {
        throw std::runtime_error("no password row");
    }
    const std::string verifier = Column(read.get(), 0);
    const Key key = KeyOf(utf8Password);
    if (verifier.empty()) {
        throw std::runtime_error("empty password row");
    }
    return key;
}

std::vector<RawCard> ReadCardHeaders(RawConnection& db, const Key& key)
{
    std::vector<RawCard> cards;
    Statement read =
        Prepare(db.handle(), "SELECT id, Cat_Id, Name, Icon, IconPath, IsFavorite FROM Card");
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
        RawCard card;
        card.id = sqlite3_column_int64(read.get(), 0);
        card.name = DecryptColumn(key, read.get(), 2);
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<RawCard> ReadFullCards(RawConnection& db, const Key& key)
{
    std::vector<RawCard> cards;
    Statement read = Prepare(db.handle(), "SELECT * FROM Card");
    Statement values =
        Prepare(db.handle(), "SELECT Field_Id, Value FROM CardData WHERE Card_Id = ?");
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
        RawCard card;
        card.id = sqlite3_column_int64(read.get(), 0);
        card.name = DecryptColumn(key, read.get(), 3);
        card.notes = DecryptColumn(key, read.get(), 6);
        sqlite3_bind_int64(values.get(), 1, card.id);
        while (sqlite3_step(values.get()) == SQLITE_ROW) {
            card.values.push_back(DecryptColumn(key, values.get(), 1));
        }
        sqlite3_reset(values.get());
        cards.push_back(std::move(card));
    }
    return cards;
}

namespace {

void WriteCardRows(RawConnection& db, const Key& key, const RawCard& card)
{
    Statement update = Prepare(db.handle(), "UPDATE Card SET Name = ?, Notes = ? WHERE id = ?");
    const std::string name = EncryptValue(key, card.name);
    const std::string notes = EncryptValue(key, card.notes);
    sqlite3_bind_text(update.get(), 1, name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(update.get(), 2, notes.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(update.get(), 3, card.id);
    sqlite3_step(update.get());
    Statement remove = Prepare(db.handle(), "DELETE FROM CardData WHERE Card_Id = ?");
    sqlite3_bind_int64(remove.get(), 1, card.id);
    sqlite3_step(remove.get());
    Statement insert = Prepare(db.handle(), "INSERT INTO CardData VALUES (?, ?, ?)");
    int fieldId = 1;
    for (const std::string& value : card.values) {
        const std::string stored = EncryptValue(key, value);
        sqlite3_bind_int64(insert.get(), 1, card.id);
        sqlite3_bind_int(insert.get(), 2, fieldId++);
        sqlite3_bind_text(insert.get(), 3, stored.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert.get());
        sqlite3_reset(insert.get());
    }
}

} // namespace

void WriteCard(RawConnection& db, const Key& key, const RawCard& card)
{
    db.exec("BEGIN");
    WriteCardRows(db, key, card);
    db.exec("COMMIT");
}

void ReencryptAll(RawConnection& db, const Key& oldKey, const Key& newKey)
{
    db.exec("BEGIN");
    {
        Statement read = Prepare(db.handle(), "SELECT id, Name FROM Category");
        Statement write = Prepare(db.handle(), "UPDATE Category SET Name = ? WHERE id = ?");
        while (sqlite3_step(read.get()) == SQLITE_ROW) {
            const std::string stored = EncryptValue(newKey, DecryptColumn(oldKey, read.get(), 1));
            sqlite3_bind_text(write.get(), 1, stored.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(write.get(), 2, sqlite3_column_int64(read.get(), 0));
            sqlite3_step(write.get());
            sqlite3_reset(write.get());
        }
    }
    for (const RawCard& card : ReadFullCards(db, oldKey)) {
        WriteCardRows(db, newKey, card);
    }
    // Undone so that every iteration starts from the same wallet.
    db.exec("ROLLBACK");
}

} // namespace bench
